#pragma once

// The check that every byte classifier this processor runs for a tool's
// classes (classifiersHere) gives what the plain twin gives.

#include "classifier_choice.h"
#include "plain_classifier.h"

#include <gtest/gtest.h>

#include <iostream>
#include <random>
#include <string>
#include <vector>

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
#if defined(__x86_64__)
    if (Classes::avx2Pays && !processorHasAvx2())
        std::cout << "[   NOTE   ] the AVX2 classifier is not tested: this processor lacks it\n";
#endif
    for (const NamedClassifier<Classes>& variant : classifiersHere<Classes>()) {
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
