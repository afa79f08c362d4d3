#pragma once

#include "line_kind.h"
#include "log.h"

#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

// The seven test labels the summary covers, in the order initTestSums enters
// them. Labels keep their final colon and are compared byte for byte.
inline constexpr std::size_t knownTestCount = 7;
inline constexpr std::array<std::string_view, knownTestCount> knownLabels = {
    "gen_a:",        "indcpa_keypair:", "indcpa_enc:",   "kyber_keypair_derand:",
    "kyber_keypair:", "kyber_encaps:",   "kyber_decaps:",
};

// The index of a known label in knownLabels, or knownTestCount for any other.
std::size_t knownTestIndex(std::string_view label);

// Looks labels up by string_view, so that a lookup allocates nothing.
struct LabelHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view label) const {
        return std::hash<std::string_view>{}(label);
    }
};

// Label -> running sum of the values accepted under it, in input order.
using TestSums = std::unordered_map<std::string, double, LabelHash, std::equal_to<>>;

// The seven known labels, each at 0.0.
TestSums initTestSums();

// The running sum under `label`; 0.0 for a label that has received nothing.
double runningSum(const TestSums& testSums, std::string_view label);

// The accepted values of one known label, in input order. A deque grows by
// blocks of its own and never moves what it holds, so a list costs about
// eight bytes a value at every moment; a vector that doubles would need
// three times its size while it copies.
using SampleList = std::deque<double>;

// What lapstat gathers from a benchmark job's output. Only the line handler
// changes it; the summary report reads it.
struct Timings {
    TestSums testSums = initTestSums();
    // The last label line seen, trimmed. Its bytes are those of a known
    // label, of a key of testSums (which keep their address) or, for a label
    // without an entry yet, of labelText: a label that comes back costs no
    // copy.
    std::string_view lastTest = "none";
    std::string labelText;
    double count = 0.0;             // run markers seen: lines holding "Loop spin:"

    // The accepted values of each known label, in input order and in the
    // order of knownLabels: gen_a, indcpa_keypair, indcpa_enc,
    // keypair_derand, keypair, encaps, decaps. For each known label, its
    // running sum is the sum of its list taken from 0.0 in list order.
    std::array<SampleList, knownTestCount> samples;

    // Where the values under lastTest go, found when the label changes and
    // not again for each value: its entry in testSums (null until its first
    // value makes one) and its sample list (null for a label outside the
    // seven). Entries of an unordered_map keep their address, so the
    // pointers hold while labels are added; they point into this object,
    // which is therefore never copied.
    double* currentSum = nullptr;
    SampleList* currentSamples = nullptr;
    std::array<double*, knownTestCount> knownSums;  // the seven entries of testSums

    // Labels outside the seven that came back after their first value, with
    // their entries: a job output repeats the same few labels in every run,
    // and these are found again without hashing. The keys are those of the
    // entries, which keep their address as well. Replaced oldest first.
    struct RecentLabel {
        std::string_view label;
        double* sum = nullptr;
    };
    static constexpr std::size_t recentCount = 4;
    std::array<RecentLabel, recentCount> recentLabels{};
    std::size_t nextRecent = 0;  // the slot to replace next

    Timings();
    Timings(const Timings&) = delete;
    Timings& operator=(const Timings&) = delete;
};

// Takes one line of the job output: a run marker counts a run, a label line
// makes its label current, and the number of an "average:" line is added
// under the current label. A number that does not parse costs one diagnostic
// line and changes nothing.
void handleBenchmarkLine(std::string_view localLine, Timings& timings, Log& log);

// handleBenchmarkLine for a line whose kind is already known, as
// classifyLine gives it.
void handleClassifiedLine(std::string_view localLine, LineKind kind, Timings& timings, Log& log);

// handleBenchmarkLine on each line of `lines` in turn, as LineReader::nextLines
// hands them out: split at the line feeds, a carriage return dropped at each
// line's end, the bytes after the last line feed (if any) the last line. The
// line feeds and colons are found for the whole block in one pass, so that a
// colon-free line costs nothing and no line is searched again for its kind.
void handleBenchmarkLines(std::string_view lines, Timings& timings, Log& log);
