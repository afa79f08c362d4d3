#pragma once

// lapstat's line rules read plainly, for the tests and fuzz targets to hold
// the line handler's fast paths against: substring searches for the line
// kinds, the decoding trim, the number text byte by byte and every number
// through the general parser, an ordered map for the sums.

#include "benchmark_log.h"
#include "line_kind.h"
#include "number_parser.h"
#include "quote.h"
#include "utf8.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plain {

inline bool contains(std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
}

inline LineKind classifyLine(std::string_view line) {
    if (contains(line, "Loop spin:"))
        return LineKind::runMarker;
    if (contains(line, "average:"))
        return LineKind::valueLine;
    if (contains(line, "median:"))
        return LineKind::medianLine;
    return contains(line, ":") ? LineKind::withColon : LineKind::colonFree;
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
struct Reader {
    std::map<std::string, double, std::less<>> sums;
    std::string lastTest = "none";
    double count = 0.0;
    std::array<std::vector<double>, knownTestCount> samples;

    Reader() {
        for (std::string_view label : knownLabels)
            sums.emplace(label, 0.0);
    }

    // The message the line would log, if any.
    std::optional<std::string> take(std::string_view line) {
        switch (classifyLine(line)) {
        case LineKind::runMarker:
            count += 1.0;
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
            lastTest = trimmed;
        return std::nullopt;
    }

    std::optional<std::string> takeValue(std::string_view line) {
        ParsedNumber add = parseNumber(numberText(line));
        if (!add.ok())
            return "Failed to parse number from line " + quoteLine(line) + ": " + add.error;
        sums[lastTest] += add.value;
        for (std::size_t i = 0; i < knownTestCount; ++i)
            if (lastTest == knownLabels[i])
                samples[i].push_back(add.value);
        return std::nullopt;
    }
};

inline bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The first difference between the handler's state and the plain reader's,
// or an empty text when there is none: sums compared bit for bit.
inline std::string difference(const Timings& timings, const Reader& reader) {
    if (timings.lastTest != reader.lastTest)
        return "current label " + std::string(timings.lastTest) + " against " + reader.lastTest;
    if (!sameBits(timings.count, reader.count))
        return "run count";
    if (timings.testSums.size() != reader.sums.size())
        return "number of labels with a sum";
    for (const auto& [label, sum] : reader.sums) {
        auto entry = timings.testSums.find(label);
        if (entry == timings.testSums.end() || !sameBits(entry->second, sum))
            return "sum under " + label;
    }
    for (std::size_t i = 0; i < knownTestCount; ++i) {
        const SampleList& list = timings.samples[i];
        const std::vector<double>& expected = reader.samples[i];
        if (list.size() != expected.size() ||
            !std::equal(list.begin(), list.end(), expected.begin(), sameBits))
            return "sample list of " + std::string(knownLabels[i]);
    }
    return {};
}

}  // namespace plain
