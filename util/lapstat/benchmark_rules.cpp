#include "benchmark_rules.h"

#include "number_text.h"
#include "quote.h"
#include "utf8.h"

#include <algorithm>
#include <bit>

namespace {

constexpr bool contains(std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
}

}  // namespace

// ---- The block scan, where a line starts

void BenchmarkScanner::handleLines(std::string_view lines, BenchmarkLineHandler& handler) {
    masks_.forEachLine(
        lines,
        [&](BlockLine line) {
            if (line.text.size() >= windowSize) {
                handler.handleLine(line.text);
                return;
            }
            const std::uint64_t colons =
                masks_.bits(BenchmarkClasses::colon, line.offset, line.text.size());
            if (colons != 0)
                handler.handleLine(line.text, classifyByColons(line.text, colons));
        },
        [&](std::string_view line) { handler.handleLine(line); });
}

// ---- What a line is

// The three marker texts all end in a colon: each colon is judged by the
// bytes that end with it.
LineKind classifyByColons(std::string_view line, std::uint64_t colons) {
    bool average = false;
    bool median = false;
    for (; colons != 0; colons &= colons - 1) {
        const std::string_view upToColon(line.data(),
                                         static_cast<std::size_t>(std::countr_zero(colons)) + 1);
        if (upToColon.ends_with(runMarkerWord))
            return LineKind::runMarker;
        average = average || upToColon.ends_with(valueWord);
        median = median || upToColon.ends_with(medianWord);
    }
    if (average)
        return LineKind::valueLine;
    return median ? LineKind::medianLine : LineKind::withColon;
}

LineKind classifyLine(std::string_view line) {
    if (contains(line, runMarkerWord))
        return LineKind::runMarker;
    if (contains(line, valueWord))
        return LineKind::valueLine;
    if (contains(line, medianWord))
        return LineKind::medianLine;
    return contains(line, ":") ? LineKind::withColon : LineKind::colonFree;
}

// ---- The line handler: a label line, then a value line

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
void BenchmarkLineHandler::takeLabelLine(std::string_view localLine) {
    const std::string_view trimmed = trimWhiteSpace(localLine);
    if (!trimmed.ends_with(':'))
        return;
    const std::size_t known = knownTestIndex(trimmed);
    if (known == knownTestCount && (contains(trimmed, "average") || contains(trimmed, "median")))
        return;
    currentLabel_.assign(trimmed);
}

void BenchmarkLineHandler::takeValue(std::string_view localLine) {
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
// other label, made at its first value. The label is looked up for each
// value: keeping its index from the label line gained 1 % (bench/RESULTS.md,
// 2026-12-25).
void BenchmarkLineHandler::addValue(double value) {
    const std::size_t known = knownTestIndex(currentLabel_);
    if (known != knownTestCount) {
        timings_.tests[known].sum += value;
        timings_.tests[known].samples.push_back(value);
        return;
    }
    timings_.otherSums.try_emplace(currentLabel_, 0.0).first->second += value;
}
