#include "compare_report.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr std::string_view notAvailable = "n/a";

// What printf makes of the arguments, whatever its length: "%.4f" of 1e300
// has 301 digits before the point.
template <class... Numbers>
std::string printed(const char* format, Numbers... numbers) {
    const int length = std::snprintf(nullptr, 0, format, numbers...);
    if (length < 0)  // an encoding error, which no numeric conversion has
        return std::string(notAvailable);
    std::string text(static_cast<std::size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, format, numbers...);
    return text;
}

std::string pText(double p) {
    return std::isfinite(p) ? printed("%.3g", p) : std::string(notAvailable);
}

std::string ratioText(double ratio) {
    return std::isfinite(ratio) ? printed("%.4f", ratio) : std::string(notAvailable);
}

std::string count(std::uint64_t n) {
    return std::to_string(n);
}

// "95" for alpha 0.05, "97.5" for 0.025.
std::string levelPercent(double alpha) {
    return printed("%.6g", (1 - alpha) * 100);
}

// The warnings of both files that concern a test, joined.
std::string noteOf(const Report& report, std::size_t known) {
    std::string note;
    for (const JobRead* read : {&report.before, &report.after})
        for (const Warning& warning : read->warnings)
            if ((warning.tests & (1U << known)) != 0)
                note.append(note.empty() ? "" : "; ").append(warning.text);
    return note;
}

std::string intervalText(const TestSummary& summary) {
    if (!summary.interval)
        return std::string(notAvailable);
    return shortestText(summary.interval->low) + " to " + shortestText(summary.interval->high);
}

// One side of a row of the text table.
void appendSide(std::vector<std::string>& row, const TestSummary& summary, const JobValues& job,
                std::size_t known) {
    const TestValues& test = job.test(known);
    row.push_back(count(summary.n));
    row.push_back(count(job.runs()));
    row.push_back(count(runsWithoutValue(test)));
    row.push_back(count(runsWithSeveralValues(test)));
    row.push_back(shortestText(summary.median));
    row.push_back(intervalText(summary));
    row.push_back(sixDigits(summary.mean));
    row.push_back(sixDigits(summary.sd));
}

constexpr std::size_t sideColumns = 8;

// The rows laid out in columns two blanks apart, the first column flush
// left, the others flush right.
std::string alignedRows(const std::vector<std::vector<std::string>>& rows,
                        std::vector<std::size_t>& widths) {
    widths.assign(rows.front().size(), 0);
    for (const auto& row : rows)
        for (std::size_t column = 0; column < row.size(); ++column)
            widths[column] = std::max(widths[column], row[column].size());
    std::string text;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t column = 0; column < row.size(); ++column) {
            const std::string pad(widths[column] - row[column].size(), ' ');
            if (column == 0)
                line.append(row[column]).append(pad);
            else
                line.append("  ").append(pad).append(row[column]);
        }
        text.append(line).append("\n");
    }
    return text;
}

std::string jobTitle(std::string_view side, const JobRead& read) {
    const std::uint64_t runs = read.job.runs();
    return std::string(side) + ": " + read.path + ", " + count(runs) +
           (runs == 1 ? " run" : " runs");
}

std::string cell(double value) {
    return shortestText(value);
}

void appendTsvSide(std::string& line, const TestSummary& summary, const JobValues& job) {
    line.append("\t").append(count(summary.n));
    line.append("\t").append(count(job.runs()));
    line.append("\t").append(cell(summary.median));
    line.append("\t").append(summary.interval ? cell(summary.interval->low)
                                              : std::string(notAvailable));
    line.append("\t").append(summary.interval ? cell(summary.interval->high)
                                              : std::string(notAvailable));
    line.append("\t").append(cell(summary.mean));
    line.append("\t").append(cell(summary.sd));
}

}  // namespace

std::string sixDigits(double value) {
    if (!std::isfinite(value))
        return std::string(notAvailable);
    const int magnitude =
        value == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(value))));
    // Fixed notation would run to hundreds of digits far from 1.
    if (magnitude < -5 || magnitude >= 15)
        return printed("%.5e", value);
    const int decimals = magnitude >= 5 ? 0 : 5 - magnitude;
    return printed("%.*f", decimals, value);
}

std::string shortestText(double value) {
    if (!std::isfinite(value))
        return std::string(notAvailable);
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string tsvCell(std::string_view text) {
    std::string cell;
    cell.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\t':
            cell += "\\t";
            break;
        case '\n':
            cell += "\\n";
            break;
        case '\r':
            cell += "\\r";
            break;
        case '\\':
            cell += "\\\\";
            break;
        default:
            cell += c;
        }
    }
    return cell;
}

std::string textReport(const Report& report) {
    const std::string level = levelPercent(report.alpha) + "% interval";
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> header{"test"};
    for (int side = 0; side < 2; ++side)
        header.insert(header.end(),
                      {"n", "runs", "no value", "several", "median", level, "mean", "sd"});
    header.insert(header.end(), {"after/before", "p_u", "p_welch", "p_adjusted", "verdict"});
    rows.push_back(header);
    for (std::size_t known = 0; known < knownTestCount; ++known) {
        const TestComparison& test = report.tests[known];
        std::vector<std::string> row{std::string(testName(known))};
        appendSide(row, test.before, report.before.job, known);
        appendSide(row, test.after, report.after.job, known);
        row.push_back(ratioText(test.ratio));
        row.push_back(pText(test.rank.p));
        row.push_back(pText(test.welch.p));
        row.push_back(pText(test.pAdjusted));
        row.push_back(std::string(verdictText(test.verdict)));
        rows.push_back(row);
    }
    std::vector<std::size_t> widths;
    const std::string table = alignedRows(rows, widths);

    // "before" and "after" over the first column of their side.
    std::size_t beforeColumn = widths[0];
    std::size_t afterColumn = beforeColumn;
    for (std::size_t column = 1; column <= sideColumns; ++column)
        afterColumn += 2 + widths[column];
    std::string sides(beforeColumn + 2, ' ');
    sides.append("before");
    sides.append(afterColumn + 2 - sides.size(), ' ');
    sides.append("after");

    const std::size_t compared = comparedCount(report.tests);
    const std::string alpha = shortestText(report.alpha);  // as given, all its digits
    std::string text =
        jobTitle("before", report.before) + "; " + jobTitle("after", report.after) + "\n";
    text += sides + "\n" + table;
    text += "verdict faster or slower where p_adjusted is below alpha " + alpha +
            ": the chance of any false verdict among the " + count(compared) +
            (compared == 1 ? " test" : " tests") + " compared is at most " + alpha + "\n";
    text +=
        "n: values; runs: run markers; no value, several: runs with no value or more than one;"
        " median with its distribution-free " +
        level + " from order statistics (n/a below " + count(smallestIntervalCount(report.alpha)) +
        " values); mean; sd: sample standard"
        " deviation (n - 1); p_u: two-sided Mann-Whitney U; p_welch: two-sided Welch's t;"
        " p_adjusted: p_u by Holm's method over the tests compared\n";
    return text;
}

std::string tsvReport(const Report& report) {
    std::string text(tsvHeader);
    for (std::size_t known = 0; known < knownTestCount; ++known) {
        const TestComparison& test = report.tests[known];
        std::string line(testName(known));
        appendTsvSide(line, test.before, report.before.job);
        appendTsvSide(line, test.after, report.after.job);
        line.append("\t").append(cell(test.ratio));
        line.append("\t").append(cell(test.rank.p));
        line.append("\t").append(cell(test.welch.p));
        line.append("\t").append(cell(test.pAdjusted));
        line.append("\t").append(verdictText(test.verdict));
        line.append("\t").append(tsvCell(noteOf(report, known)));
        text.append(line).append("\n");
    }
    return text;
}

void writeValueRows(const JobRead& read, const std::function<void(std::string_view)>& write) {
    constexpr std::size_t piece = 1 << 16;
    const std::string file = tsvCell(read.path) + "\t";
    std::string rows;
    rows.reserve(piece + 256);
    for (std::size_t known = 0; known < knownTestCount; ++known) {
        const std::string prefix = file + std::string(testName(known)) + "\t";
        forEachValue(read.job.test(known), [&](std::uint64_t run, double value) {
            rows.append(prefix);
            char text[48];
            char* end = std::to_chars(text, text + sizeof text, run).ptr;
            *end++ = '\t';
            end = std::to_chars(end, text + sizeof text, value).ptr;
            *end++ = '\n';
            rows.append(text, end);
            if (rows.size() >= piece) {
                write(rows);
                rows.clear();
            }
        });
    }
    if (!rows.empty())
        write(rows);
}
