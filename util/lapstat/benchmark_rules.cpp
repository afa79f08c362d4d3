#include "benchmark_rules.h"

#include "number_parser.h"
#include "number_text.h"
#include "quote.h"
#include "utf8.h"

#include <algorithm>

namespace {

constexpr bool contains(std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
}

}  // namespace

LineKind classifyLine(std::string_view line) {
    if (contains(line, runMarkerWord))
        return LineKind::runMarker;
    if (contains(line, valueWord))
        return LineKind::valueLine;
    if (contains(line, medianWord))
        return LineKind::medianLine;
    return contains(line, ":") ? LineKind::withColon : LineKind::colonFree;
}

std::size_t knownTestIndex(std::string_view label) {
    std::size_t known = 0;
    while (known < knownTestCount && knownLabels[known] != label)
        ++known;
    return known;
}

// No known label holds "average" or "median": for them the search can be
// left out.
static_assert(std::ranges::none_of(knownLabels, [](std::string_view label) {
    return contains(label, "average") || contains(label, "median");
}));

// A line with a colon is a label line when, trimmed, it ends in the colon
// and holds neither "average" nor "median".
void BenchmarkReader::takeLabelLine(std::string_view localLine) {
    const std::string_view trimmed = trimWhiteSpace(localLine);
    if (!trimmed.ends_with(':') || trimmed == lastTest_)
        return;
    const std::size_t known = knownTestIndex(trimmed);
    if (known == knownTestCount && (contains(trimmed, "average") || contains(trimmed, "median")))
        return;
    lastTest_.assign(trimmed);
    lastKnown_ = known;
}

void BenchmarkReader::takeValue(std::string_view localLine) {
    NumberText number = numberText(localLine);
    if (number.exactValue) {
        addValue(*number.exactValue);
        return;
    }
    ParsedNumber add = parseNumber(number.text);
    if (add.ok()) {
        addValue(add.value);
        return;
    }
    if (!log_.discards())
        log_.line("Failed to parse number from line " + quoteLine(localLine) + ": " + add.error);
}

// The value goes to the record of a known label, else to the sum of the
// other label, made at its first value.
void BenchmarkReader::addValue(double value) {
    if (lastKnown_ != knownTestCount) {
        timings_.tests[lastKnown_].sum += value;
        timings_.tests[lastKnown_].samples.push_back(value);
        return;
    }
    timings_.otherSums.try_emplace(lastTest_, 0.0).first->second += value;
}
