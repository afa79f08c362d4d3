#pragma once

#include "block_lines.h"
#include "classifier_choice.h"
#include "window_masks.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The bits of class `c` for the first min(length, 64) bytes of the block
// from byte `pos` on, which must be one of the block's bytes: two
// neighbouring windows joined, the shift in two steps so that it stays
// defined when `pos` falls on a window's start.
template <class Classes>
std::uint64_t classBits(const WindowMasks<Classes>* windows, std::size_t c, std::size_t pos,
                        std::size_t length) {
    const WindowMasks<Classes>* low = &windows[pos / windowSize];
    const unsigned down = pos % windowSize;
    return ((low[0][c] >> down) | (low[1][c] << 1 << (windowSize - 1 - down))) & bitsBelow(length);
}

// A tool's masks of one block at a time (window_masks.h), made by one
// classifier into windows that are kept from block to block, and the lines
// of the block found at the line feeds of its feed mask.
//
// Without a classifier (a null one, as on processors other than x86-64)
// there are no masks: every line goes to the tool's plain rules.
template <class Classes>
class BlockMasks {
public:
    explicit BlockMasks(Classifier<Classes> classify = vectorClassifier<Classes>())
        : classify_(classify) {}

    // Hands each line of `block` in order, as BlockLines would, to `masked`
    // (a BlockLine, whose bytes it may read in the masks with bits()), or,
    // without a classifier, its text to `plain`.
    template <class Masked, class Plain>
    void forEachLine(std::string_view block, Masked masked, Plain plain) {
        if (classify_ == nullptr) {
            for (BlockLines lines(block); !lines.done();)
                plain(lines.next().text);
            return;
        }
        const std::size_t needed = block.size() / windowSize + 2;
        if (windows_.size() < needed)
            windows_.resize(needed);
        classify_(block.data(), block.size(), windows_.data());
        BlockLines lines(block);
        for (std::size_t w = 0; w * windowSize < block.size(); ++w)
            for (std::uint64_t feeds = windows_[w][Classes::feed]; feeds != 0; feeds &= feeds - 1)
                masked(lines.lineTo(w * windowSize +
                                    static_cast<std::size_t>(std::countr_zero(feeds))));
        if (!lines.done())
            masked(lines.lineTo(block.size()));
    }

    // The bits of class `c` for the first min(length, 64) bytes from `pos`,
    // a byte of the block.
    std::uint64_t bits(std::size_t c, std::size_t pos, std::size_t length) const {
        return classBits<Classes>(windows_.data(), c, pos, length);
    }

private:
    Classifier<Classes> classify_;
    std::vector<WindowMasks<Classes>> windows_;
};

// The block scan of an input format: its masks, kept from block to block,
// and each line of a block handed to the format's rules, read in the masks
// or, without a classifier, by the plain rules. `Rules` names the format's
// byte classes and its two ways to take a line:
//
//     struct Rules {
//         using Classes = ...;
//         template <class Sink>
//         static void takeMasked(const BlockMasks<Classes>& masks, BlockLine line, Sink& sink);
//         template <class Sink>
//         static void takePlain(std::string_view line, Sink& sink);
//     };
template <class Rules>
class BlockScanner {
public:
    using Classes = typename Rules::Classes;

    explicit BlockScanner(Classifier<Classes> classify = vectorClassifier<Classes>())
        : masks_(classify) {}

    // Each line of `lines`, in order, to the rules, which hand what it means
    // to `sink`.
    template <class Sink>
    void scanLines(std::string_view lines, Sink& sink) {
        masks_.forEachLine(
            lines, [&](BlockLine line) { Rules::takeMasked(masks_, line, sink); },
            [&](std::string_view line) { Rules::takePlain(line, sink); });
    }

private:
    BlockMasks<Classes> masks_;
};
