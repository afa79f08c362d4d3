#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

// The lines of a text, without their line feeds.
inline std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A file the project holds against what its generator makes now: the first
// line that differs, or the number of lines.
inline void expectSameLines(const std::string& held, const std::string& generated,
                            const std::string& what) {
    const std::vector<std::string> heldLines = splitLines(held);
    const std::vector<std::string> generatedLines = splitLines(generated);
    for (std::size_t i = 0; i < std::min(generatedLines.size(), heldLines.size()); ++i)
        ASSERT_EQ(heldLines[i], generatedLines[i]) << "line " << i + 1 << " of " << what;
    EXPECT_EQ(heldLines.size(), generatedLines.size()) << "lines in " << what;
}
