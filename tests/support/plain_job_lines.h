#pragma once

// lapstat's line handling read plainly, for the tests and fuzz targets to
// hold the tool's fast paths against (the number text read with its value,
// the kind of a line read at its colons, the block scan): every number
// through the general parser, a line's kind found by searching it, the
// current label looked up in an ordered map of the seven labels' running
// sums. It keeps what lapstat keeps: the sums and sample lists of the seven
// tests, the run count and the current label. The rules give every other
// label a sum of its own too, which nothing reads and lapstat does not keep.

#include "job_lines.h"
#include "job_values.h"
#include "block_lines.h"
#include "number_text.h"
#include "quote.h"
#include "utf8.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plain {

inline bool contains(std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
}

// From the tenth byte on, the digits and full stops up to the first other
// byte.
inline std::string_view numberText(std::string_view line) {
    if (line.size() <= 9)
        return {};
    std::string_view rest = line.substr(9);
    std::size_t end = rest.find_first_not_of("0123456789.");
    return rest.substr(0, end);
}

// The state the handler keeps, and the one log message a line may cost.
struct LineHandler {
    std::map<std::string, double, std::less<>> sums;  // of the seven labels
    std::string currentLabel = "none";
    double runCount = 0.0;
    std::array<std::vector<double>, knownTestCount> samples;

    LineHandler() {
        for (std::string_view label : knownLabels)
            sums.emplace(label, 0.0);
    }

    // The message the line would log, if any.
    std::optional<std::string> take(std::string_view line) {
        switch (classifyLine(line)) {
        case LineKind::runMarker:
            runCount += 1.0;
            return std::nullopt;
        case LineKind::valueLine:
            return takeValue(line);
        case LineKind::medianLine:
            return std::nullopt;
        case LineKind::withColon:
        case LineKind::colonFree:
            break;
        }
        std::string_view trimmed = trimWhiteSpace(line);
        if (trimmed.ends_with(':') && !contains(trimmed, "average") &&
            !contains(trimmed, "median"))
            currentLabel = trimmed;
        return std::nullopt;
    }

    std::optional<std::string> takeValue(std::string_view line) {
        ParsedNumber add = parseNumber(numberText(line));
        if (!add.ok())
            return "Failed to parse number from line " + quoteLine(line) + ": " + add.error;
        const auto sum = sums.find(currentLabel);
        if (sum == sums.end())
            return std::nullopt;  // a label outside the seven
        sum->second += add.value;
        for (std::size_t i = 0; i < knownTestCount; ++i)
            if (currentLabel == knownLabels[i])
                samples[i].push_back(add.value);
        return std::nullopt;
    }
};

inline bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The first difference between the handler's state and the plain rules',
// or an empty text when there is none: sums compared bit for bit.
inline std::string difference(const Timings& timings, std::string_view currentLabel,
                              const LineHandler& plainRules) {
    if (currentLabel != plainRules.currentLabel)
        return "current label " + std::string(currentLabel) + " against " + plainRules.currentLabel;
    if (!sameBits(timings.runCount, plainRules.runCount))
        return "run count";
    for (std::size_t i = 0; i < knownTestCount; ++i) {
        if (!sameBits(timings.tests[i].sum, plainRules.sums.find(knownLabels[i])->second))
            return "sum under " + std::string(knownLabels[i]);
        const std::span<const double> list = timings.tests[i].samples.values();
        const std::vector<double>& expected = plainRules.samples[i];
        if (list.size() != expected.size() ||
            !std::equal(list.begin(), list.end(), expected.begin(), sameBits))
            return "sample list of " + std::string(knownLabels[i]);
    }
    return {};
}

// The lines of `block`, one by one as the line reader would hand them out,
// through the line handler and through the plain rules.
inline void takeLineByLine(std::string_view block, BenchmarkLineHandler& handler,
                           LineHandler& plainRules) {
    for (BlockLines lines(block); !lines.done();) {
        const std::string_view line = lines.next().text;
        handler.handleLine(line);
        plainRules.take(line);
    }
}

}  // namespace plain
