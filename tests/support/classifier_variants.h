#pragma once

// Every byte classifier this processor runs, for a tool's classes, and the
// check that each gives what the plain twin gives.

#include "classifier_choice.h"
#include "plain_classifier.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

template <class Classes>
struct ClassifierVariant {
    std::string name;
    Classifier<Classes> classify;
};

// The plain twin first; on x86-64 also SSE2, and AVX2 where the tool has
// one and the processor runs it (a note says when it is left out).
template <class Classes>
std::vector<ClassifierVariant<Classes>> classifiersHere() {
    std::vector<ClassifierVariant<Classes>> here = {{"plain", classifyBytesPlain<Classes>}};
#if defined(__x86_64__)
    here.push_back({"SSE2", classifyBytesSse2<Classes>});
    if constexpr (Classes::avx2Pays) {
        if (processorHasAvx2())
            here.push_back({"AVX2", classifyBytesAvx2<Classes>});
        else
            std::cout << "[   NOTE   ] the AVX2 classifier is not tested: this processor lacks it\n";
    }
#endif
    return here;
}

// What a block scan may be given: every classifier here, and none, with
// which it takes every line by the plain rules (as on processors other than
// x86-64).
template <class Classes>
std::vector<ClassifierVariant<Classes>> scannerVariants() {
    std::vector<ClassifierVariant<Classes>> variants = classifiersHere<Classes>();
    variants.push_back({"none", nullptr});
    return variants;
}

// Random bytes from `alphabet`, of every size up to 200 and of some sizes
// near the line reader's buffers, through each classifier against the plain
// twin: every window written, the one after the last clear, and nothing
// past that (the next window, for which there is room, stays as it was).
template <class Classes>
void expectEveryClassifierAgrees(const std::string& alphabet) {
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::vector<std::size_t> sizes;
    for (std::size_t size = 0; size <= 200; ++size)
        sizes.push_back(size);
    for (std::size_t size : {4095, 4096, 65535, 65536})
        sizes.push_back(size);
    const WindowMasks<Classes> unwritten = [] {
        WindowMasks<Classes> masks;
        masks.fill(~std::uint64_t(0));
        return masks;
    }();
    for (const ClassifierVariant<Classes>& variant : classifiersHere<Classes>()) {
        for (std::size_t size : sizes) {
            // The bytes sit at the very end of their allocation, so that a
            // read past them is caught by the address sanitizer.
            std::vector<char> bytes(size);
            for (char& byte : bytes)
                byte = alphabet[pick(random)];
            const std::size_t written = (size + windowSize - 1) / windowSize + 1;
            std::vector<WindowMasks<Classes>> expected(written + 1, unwritten);
            std::vector<WindowMasks<Classes>> got = expected;
            classifyBytesPlain<Classes>(bytes.data(), size, expected.data());
            variant.classify(bytes.data(), size, got.data());
            for (std::size_t w = 0; w < written; ++w)
                ASSERT_EQ(got[w], expected[w]) << variant.name << " size " << size << " window " << w;
            ASSERT_EQ(expected[written - 1], WindowMasks<Classes>{}) << "the window after the last";
            ASSERT_EQ(got[written], unwritten)
                << variant.name << " size " << size << ": a window past the last";
        }
    }
}
