#include "benchmark_log.h"

#include "number_parser.h"
#include "number_text.h"
#include "quote.h"
#include "trim_line.h"

#include <cstdint>
#include <cstring>

namespace {

bool contains(std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
}

template <class Word>
Word load(const char* p) {
    Word bytes = 0;
    std::memcpy(&bytes, p, sizeof bytes);
    return bytes;
}

// Labels are a few words long: they are compared a word at a time, the last
// word overlapping the one before, in place of a call to memcmp.
bool sameBytes(const char* x, const char* y, std::size_t size) {
    if (size >= 8) {
        for (std::size_t at = 0; at + 8 < size; at += 8)
            if (load<std::uint64_t>(x + at) != load<std::uint64_t>(y + at))
                return false;
        return load<std::uint64_t>(x + size - 8) == load<std::uint64_t>(y + size - 8);
    }
    if (size >= 4)
        return load<std::uint32_t>(x) == load<std::uint32_t>(y) &&
               load<std::uint32_t>(x + size - 4) == load<std::uint32_t>(y + size - 4);
    for (std::size_t i = 0; i < size; ++i)
        if (x[i] != y[i])
            return false;
    return true;
}

// Texts of different lengths, most pairs, are told apart without a call.
inline bool sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && sameBytes(a.data(), b.data(), a.size());
}

void addValue(Timings& timings, double value) {
    if (timings.currentSum == nullptr) {
        auto entry = timings.testSums.emplace(timings.lastTest, 0.0).first;
        timings.lastTest = entry->first;
        timings.currentSum = &entry->second;
    }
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

// `label` must outlive the line: see Timings::lastTest.
void makeCurrent(Timings& timings, std::string_view label, double* sum, SampleList* samples) {
    timings.lastTest = label;
    timings.currentSum = sum;
    timings.currentSamples = samples;
}

Timings::RecentLabel* recentLabel(Timings& timings, std::string_view label) {
    for (Timings::RecentLabel& recent : timings.recentLabels)
        if (recent.label.size() == label.size() && recent.sum != nullptr &&
            sameText(recent.label, label))
            return &recent;
    return nullptr;
}

void rememberLabel(Timings& timings, std::string_view label, double* sum) {
    timings.recentLabels[timings.nextRecent] = {label, sum};
    timings.nextRecent = (timings.nextRecent + 1) % Timings::recentCount;
}

// A trimmed line that ends in a colon becomes the current label unless it
// names an average or a median. The same label again changes nothing; the
// seven known labels name neither and their entries are at hand, and so are
// those of the other labels seen recently: none of them needs a search.
void takeLabelLine(std::string_view trimmed, Timings& timings) {
    if (sameText(trimmed, timings.lastTest))
        return;
    std::size_t known = knownTestIndex(trimmed);
    if (known != knownTestCount) {
        makeCurrent(timings, knownLabels[known], timings.knownSums[known], &timings.samples[known]);
        return;
    }
    if (Timings::RecentLabel* recent = recentLabel(timings, trimmed)) {
        makeCurrent(timings, recent->label, recent->sum, nullptr);
        return;
    }
    if (contains(trimmed, "average") || contains(trimmed, "median"))
        return;
    auto entry = timings.testSums.find(trimmed);
    if (entry == timings.testSums.end()) {
        timings.labelText.assign(trimmed);
        makeCurrent(timings, timings.labelText, nullptr, nullptr);
        return;
    }
    rememberLabel(timings, entry->first, &entry->second);
    makeCurrent(timings, entry->first, &entry->second, nullptr);
}

constexpr std::size_t encaps = 5;
constexpr std::size_t decaps = 6;

constexpr std::size_t longestKnown = 21;

constexpr bool onlyEncapsAndDecapsShareALength() {
    for (std::size_t i = 0; i < knownTestCount; ++i) {
        if (knownLabels[i].size() > longestKnown)
            return false;
        for (std::size_t j = i + 1; j < knownTestCount; ++j)
            if (knownLabels[i].size() == knownLabels[j].size() && (i != encaps || j != decaps))
                return false;
    }
    return knownLabels[encaps] == "kyber_encaps:" && knownLabels[decaps] == "kyber_decaps:";
}

}  // namespace

Timings::Timings() {
    for (std::size_t known = 0; known < knownTestCount; ++known)
        knownSums[known] = &testSums.find(knownLabels[known])->second;
}

std::size_t knownTestIndex(std::string_view label) {
    // The seven differ in length but for kyber_encaps: and kyber_decaps:,
    // which differ in their seventh byte: those pick the one label to
    // compare with.
    static_assert(onlyEncapsAndDecapsShareALength());
    static constexpr std::array<std::uint8_t, longestKnown + 1> byLength = [] {
        std::array<std::uint8_t, longestKnown + 1> index{};
        index.fill(knownTestCount);
        for (std::size_t i = 0; i < knownTestCount; ++i)
            index[knownLabels[i].size()] = std::uint8_t(i);
        return index;
    }();
    if (label.size() >= byLength.size())
        return knownTestCount;
    std::size_t i = byLength[label.size()];
    if (i == knownTestCount)
        return knownTestCount;
    if (i == decaps && label[6] == 'e')
        i = encaps;
    return sameText(knownLabels[i], label) ? i : knownTestCount;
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
    handleClassifiedLine(localLine, classifyLine(localLine), timings, log);
}

void handleClassifiedLine(std::string_view localLine, LineKind kind, Timings& timings, Log& log) {
    switch (kind) {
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
