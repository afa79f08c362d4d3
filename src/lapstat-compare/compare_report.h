#pragma once

#include "comparison.h"
#include "job_reading.h"

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The two job outputs, each with its warnings, and their comparison.
struct Report {
    double alpha;
    const JobRead& before;
    const JobRead& after;
    std::span<const TestComparison> tests;  // by index in knownLabels
};

// The aligned table: a line naming both files with their runs, a header, a
// row per test with before and after side by side, the line that says what
// alpha bounds and the line that says what the columns are.
std::string textReport(const Report& report);

// A header line, then a row per test, tab-separated; "n/a" where a number
// does not exist, and the warnings that concern the test in its note.
std::string tsvReport(const Report& report);

inline constexpr std::string_view tsvHeader =
    "test\tbefore_n\tbefore_runs\tbefore_median\tbefore_ci_low\tbefore_ci_high\tbefore_mean\t"
    "before_sd\tafter_n\tafter_runs\tafter_median\tafter_ci_low\tafter_ci_high\tafter_mean\t"
    "after_sd\tratio\tp_u\tp_welch\tp_adjusted\tverdict\tnote\n";

inline constexpr std::string_view valuesHeader = "file\ttest\trun\tvalue\n";

// Hands the rows of --values, "<path>\t<test>\t<run>\t<value>", to `write`
// in pieces of a few tens of kB.
void writeValueRows(const JobRead& read, const std::function<void(std::string_view)>& write);

// Six significant digits, for a table a reader scans: in fixed notation
// ("15843.2", "41.5300", "0.00781250"), and with an exponent below 10^-5
// and from 10^15 on ("1.50000e-07"); "n/a" for not-a-number and the
// infinities.
std::string sixDigits(double value);

// The shortest text that reads back as the same double ("15836", "0.1",
// "1e+300"); "n/a" for not-a-number and the infinities.
std::string shortestText(double value);

// A TSV cell: a tab, line feed, carriage return or backslash inside it is
// written \t, \n, \r or \\, so that a cell never splits a row.
std::string tsvCell(std::string_view text);
