#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

// What lapstat gathers from a benchmark job's output: a record for each of
// the seven tests that the summary covers, the sums of every other label, and
// the run count. Only the line handler (benchmark_rules.h) changes it; the
// summary report reads the records and the run count.

// The seven test labels, in the order of the report. Labels keep their final
// colon and are compared byte for byte.
inline constexpr std::size_t knownTestCount = 7;
inline constexpr std::array<std::string_view, knownTestCount> knownLabels = {
    "gen_a:",        "indcpa_keypair:", "indcpa_enc:",   "kyber_keypair_derand:",
    "kyber_keypair:", "kyber_encaps:",   "kyber_decaps:",
};

// The accepted values of one test, in input order. A deque grows by blocks
// of its own and never moves what it holds, so a list costs about eight
// bytes a value at every moment; a vector that doubles would need three
// times its size while it copies.
using SampleList = std::deque<double>;

// One of the seven tests: the running sum of the values accepted under its
// label and the list of those values. Both receive the same values in the
// same order, so the sum is the sum of the list taken from 0.0 in list order.
struct TestRecord {
    double sum = 0.0;
    SampleList samples;
};

// Looks labels up by string_view, so that a lookup allocates nothing.
struct LabelHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view label) const {
        return std::hash<std::string_view>{}(label);
    }
};

// Label -> running sum, for the labels outside the seven.
using TestSums = std::unordered_map<std::string, double, LabelHash, std::equal_to<>>;

// What lapstat's line handler (benchmark_rules.h) fills for the summary.
struct Timings {
    void countRun() { count += 1.0; }

    // The value goes to the record of a known label, else to the sum of the
    // other label, made at its first value.
    void addValue(std::size_t known, std::string_view label, double value) {
        if (known != knownTestCount) {
            tests[known].sum += value;
            tests[known].samples.push_back(value);
            return;
        }
        auto other = otherSums.find(label);
        if (other == otherSums.end())
            other = otherSums.emplace(label, 0.0).first;
        other->second += value;
    }

    // A rejected number changes nothing.
    void countRejected(std::size_t /*known*/) {}

    std::array<TestRecord, knownTestCount> tests;  // in the order of knownLabels
    // The sum under every other label that was current when a value was
    // accepted, the start label "none" included. Never reported.
    TestSums otherSums;
    double count = 0.0;  // run markers seen: lines holding "Loop spin:"
};
