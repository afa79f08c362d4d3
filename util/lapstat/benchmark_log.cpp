#include "benchmark_log.h"

#include "line_kind.h"
#include "number_parser.h"
#include "number_text.h"
#include "quote.h"
#include "trim_line.h"

namespace {

bool contains(std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
}

void addValue(Timings& timings, double value) {
    if (timings.currentSum == nullptr)
        timings.currentSum = &timings.testSums.emplace(timings.lastTest, 0.0).first->second;
    *timings.currentSum += value;
    if (timings.currentSamples != nullptr)
        timings.currentSamples->push_back(value);
}

void handleValueLine(std::string_view line, Timings& timings, Log& log) {
    NumberText number = numberText(line);
    if (number.exactValue) {
        addValue(timings, *number.exactValue);
        return;
    }
    ParsedNumber add = parseNumber(number.text);
    if (add.ok()) {
        addValue(timings, add.value);
        return;
    }
    if (!log.discards())
        log.line("Failed to parse number from line " + quoteLine(line) + ": " + add.error);
}

// A trimmed line that ends in a colon becomes the current label unless it
// names an average or a median. The seven known labels name neither, and
// their entries are at hand: they need no search at all.
void takeLabelLine(std::string_view trimmed, Timings& timings) {
    std::size_t known = knownTestIndex(trimmed);
    if (known != knownTestCount) {
        timings.lastTest.assign(trimmed);
        timings.currentSum = timings.knownSums[known];
        timings.currentSamples = &timings.samples[known];
        return;
    }
    if (contains(trimmed, "average") || contains(trimmed, "median"))
        return;
    timings.lastTest.assign(trimmed);
    auto entry = timings.testSums.find(trimmed);
    timings.currentSum = entry == timings.testSums.end() ? nullptr : &entry->second;
    timings.currentSamples = nullptr;
}

}  // namespace

Timings::Timings() {
    for (std::size_t known = 0; known < knownTestCount; ++known)
        knownSums[known] = &testSums.find(knownLabels[known])->second;
}

std::size_t knownTestIndex(std::string_view label) {
    for (std::size_t i = 0; i < knownTestCount; ++i)
        if (knownLabels[i] == label)
            return i;
    return knownTestCount;
}

TestSums initTestSums() {
    TestSums testSums;
    for (std::string_view label : knownLabels)
        testSums.emplace(label, 0.0);
    return testSums;
}

double runningSum(const TestSums& testSums, std::string_view label) {
    auto entry = testSums.find(label);
    return entry == testSums.end() ? 0.0 : entry->second;
}

void handleBenchmarkLine(std::string_view localLine, Timings& timings, Log& log) {
    switch (classifyLine(localLine)) {
    case LineKind::runMarker:
        timings.count += 1.0;
        return;
    case LineKind::valueLine:
        handleValueLine(localLine, timings, log);
        return;
    case LineKind::medianLine:
    case LineKind::colonFree:
        return;
    case LineKind::withColon:
        break;
    }
    std::string_view trimmed = trimLine(localLine);
    if (trimmed.ends_with(':'))
        takeLabelLine(trimmed, timings);
}
