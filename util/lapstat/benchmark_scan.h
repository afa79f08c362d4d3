#pragma once

#include "benchmark_rules.h"
#include "block_masks.h"
#include "block_lines.h"
#include "byte_classes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// What the bytes of job output are to the block scan: every line that
// matters to lapstat holds a colon, and its kind is read at its colons.
struct BenchmarkClasses {
    enum : std::size_t { feed, colon, count };

    template <class Bytes>
    static std::array<Bytes, count> of(Bytes b) {
        return {b == '\n', b == ':'};
    }

    // Not for two classes: AVX2 is no faster than SSE2 on job output
    // (1.01), and the look at the processor costs 7 % of a run over a real
    // job output of 30 kB.
    static constexpr bool avx2Pays = false;
};

// The kind of a line of fewer than 64 bytes whose colons are known: bit i of
// `colons` is set when byte i is a colon, and no other bit is.
LineKind classifyByColons(std::string_view line, std::uint64_t colons);

// The line handler over many lines at once, as LineReader::nextLines hands
// them out: the same as BenchmarkReader::handleLine on each line in turn.
// The line feeds and colons of the block are found in one pass
// (byte_classes.h), so that a colon-free line costs nothing and a line's
// kind is read at its colons, without a search: on x86-64, 1.43 times as
// fast as the plain rules on job output. A line of 64 bytes or more, which no
// job output holds, goes to the plain rules whole. Without a vector
// classifier (a null one, as on processors other than x86-64) every line
// goes to the plain rules.
class BenchmarkScanner {
public:
    explicit BenchmarkScanner(Classifier<BenchmarkClasses> classify =
                                  vectorClassifier<BenchmarkClasses>())
        : masks_(classify) {}

    template <class Reader>
    void handleLines(std::string_view lines, Reader& reader) {
        if (!masks_.classifies()) {
            for (BlockLines split(lines); !split.done();)
                reader.handleLine(split.next().text);
            return;
        }
        masks_.forEachLine(lines, [&](BlockLine line) {
            if (line.text.size() >= windowSize) {
                reader.handleLine(line.text);
                return;
            }
            const std::uint64_t colons =
                masks_.bits(BenchmarkClasses::colon, line.offset, line.text.size());
            if (colons != 0)
                reader.handleLine(line.text, classifyByColons(line.text, colons));
        });
    }

private:
    BlockMasks<BenchmarkClasses> masks_;
};

