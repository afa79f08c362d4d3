#pragma once

#include "comparison.h"
#include "job_reading.h"

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The job outputs compared, each other file against the first, and what
// the comparison found, test by test.
struct Report {
    double alpha;
    Adjustment adjustment;
    std::span<const JobRead> files;   // the base first, then each file compared with it
    std::vector<std::string> labels;  // the tests shown, with their colons
    // Test by test, each test against every other file in turn.
    std::vector<TestComparison> comparisons;
    // What the warnings that no verdict can be reached say after the files
    // and the test ("with 5 and 5 values no verdict ..."), each once, the
    // first "" (none); per comparison, the index of its own.
    std::vector<std::string> unreachableTexts;
    std::vector<std::size_t> unreachableOf;
    // Per other file: the geometric mean of the change over the tests that
    // every file holds, geomeanTests of them.
    std::vector<double> geomeans;
    std::size_t geomeanTests = 0;

    std::size_t others() const { return files.size() - 1; }
    std::size_t at(std::size_t test, std::size_t other) const { return test * others() + other; }
    const std::string& unreachable(std::size_t test, std::size_t other) const {
        return unreachableTexts[unreachableOf[at(test, other)]];
    }
};

// The tests of the files: the seven of lapstat's summary in its order, then
// every other label in the order first seen, the first file's first; those
// whose name `shown` takes.
std::vector<std::string> testLabels(std::span<const JobRead> files,
                                    const std::function<bool(std::string_view)>& shown);

// The warning of a verdict that cannot be reached, as logged and noted:
// "<base>, <other>: <test>: " and its text.
std::string unreachableWarning(const Report& report, std::size_t test, std::size_t other);

// Logs the warnings of verdicts that cannot be reached, file by file, those
// of many tests with one text in one line (logTestWarnings).
void logUnreachable(const Report& report, Log& log);

// Compares every test of `labels` of each file after the first with the
// first, at level 1 - alpha, the p-values adjusted over every comparison.
Report compareJobs(std::span<const JobRead> files, std::vector<std::string> labels, double alpha,
                   Adjustment adjustment);

// The table for a reader: a line naming the files with their runs, a header
// and a row per test with the medians, the change with its interval, the
// adjusted p, the verdict and the counts, 100 columns wide for a pair; then
// the geometric mean of the change, the notes of verdicts that cannot be
// reached, the line that says what alpha bounds and the line that says what
// the columns are.
std::string textReport(const Report& report);

// The same with every number per file: runs, runs with no or several
// values, median with its interval, mean and deviation, and the ratio of
// the medians with both p-values.
std::string wideReport(const Report& report);

// A header line, then a row per test and other file and one per other file
// with the geometric mean, tab-separated; "n/a" where a number does not
// exist, and the warnings that concern the test in its note.
std::string tsvReport(const Report& report);

inline constexpr std::string_view tsvHeader =
    "test\tbefore_n\tbefore_runs\tbefore_median\tbefore_ci_low\tbefore_ci_high\tbefore_mean\t"
    "before_sd\tafter_n\tafter_runs\tafter_median\tafter_ci_low\tafter_ci_high\tafter_mean\t"
    "after_sd\tratio\tp_u\tp_welch\tp_adjusted\tverdict\tnote\tchange\tchange_low\tchange_high\t"
    "before_no_value\tbefore_several\tafter_no_value\tafter_several\tafter_file\n";

inline constexpr std::string_view valuesHeader = "file\ttest\trun\tvalue\n";

// Hands the rows of --values, "<path>\t<test>\t<run>\t<value>", for the
// tests of `labels`, to `write` in pieces of a few tens of kB.
void writeValueRows(const JobRead& read, std::span<const std::string> labels,
                    const std::function<void(std::string_view)>& write);

// Six significant digits, for a table a reader scans: in fixed notation
// ("15843.2", "41.5300", "0.00781250"), and with an exponent below 10^-5
// and from 10^15 on ("1.50000e-07"); "n/a" for not-a-number and the
// infinities.
std::string sixDigits(double value);

// The shortest text that reads back as the same double ("15836", "0.1",
// "1e+300"); "n/a" for not-a-number and the infinities.
std::string shortestText(double value);

// A change after / before as a percentage with one decimal and its sign
// ("-68.1 %" for 0.319, "+0.0 %" for one that rounds to no change); "n/a"
// where there is none.
std::string percentChange(double ratio);

// The change with its interval, its ends signed likewise: "-68.1 %
// (-75.0 to -60.2)"; "(n/a)" for an interval without ends.
std::string changeText(const ChangeEstimate& change);

// A test's name for the text table: at most 20 characters, a longer one
// cut to its first 17 and "...".
std::string shortName(std::string_view name);

// A TSV cell: a tab, line feed, carriage return or backslash inside it is
// written \t, \n, \r or \\, so that a cell never splits a row.
std::string tsvCell(std::string_view text);
