#include "benchmark_rules.h"

#include "number_parser.h"
#include "number_text.h"
#include "quote.h"
#include "utf8.h"

namespace {

bool contains(std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
}

}  // namespace

LineKind classifyLine(std::string_view line) {
    if (contains(line, "Loop spin:"))
        return LineKind::runMarker;
    if (contains(line, "average:"))
        return LineKind::valueLine;
    if (contains(line, "median:"))
        return LineKind::medianLine;
    return contains(line, ":") ? LineKind::withColon : LineKind::colonFree;
}

std::size_t knownTestIndex(std::string_view label) {
    std::size_t known = 0;
    while (known < knownTestCount && knownLabels[known] != label)
        ++known;
    return known;
}

void BenchmarkReader::handleLine(std::string_view localLine, LineKind kind) {
    switch (kind) {
    case LineKind::runMarker:
        timings_.count += 1.0;
        return;
    case LineKind::valueLine:
        takeValue(localLine);
        return;
    case LineKind::medianLine:
    case LineKind::colonFree:
        return;
    case LineKind::withColon:
        break;
    }
    std::string_view trimmed = trimWhiteSpace(localLine);
    if (trimmed.ends_with(':') && !contains(trimmed, "average") && !contains(trimmed, "median"))
        takeLabel(trimmed);
}

// A job output names the same few labels in every run: a label is resolved
// to where its values go once, when it becomes current.
void BenchmarkReader::takeLabel(std::string_view trimmed) {
    if (trimmed == lastTest_)
        return;
    lastTest_.assign(trimmed);
    std::size_t known = knownTestIndex(trimmed);
    if (known != knownTestCount) {
        currentSum_ = &timings_.tests[known].sum;
        currentSamples_ = &timings_.tests[known].samples;
        return;
    }
    auto entry = timings_.otherSums.find(trimmed);
    currentSum_ = entry == timings_.otherSums.end() ? nullptr : &entry->second;
    currentSamples_ = nullptr;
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

void BenchmarkReader::addValue(double value) {
    if (currentSum_ == nullptr)
        currentSum_ = &timings_.otherSums.emplace(lastTest_, 0.0).first->second;
    *currentSum_ += value;
    if (currentSamples_ != nullptr)
        currentSamples_->push_back(value);
}
