/*
 * Compares the runs of a base job output with those of one or more others and renders the result.
 * Labels gathered by testLabels go to compareJobs, which fills a Report: a comparison for each
 * label and other file, then verdicts, the texts of verdicts out of reach and geometric means. The
 * text, wide and TSV forms and the log only read that Report. Throughout, files[0] is the base and
 * the other file numbered `other` is files[other + 1]. Raw values bypass the Report:
 * writeValueRows takes them straight from a file that was read.
 */
#include "compare_report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

namespace {

// Stands for a number that is not finite or does not exist, in all report forms alike.
constexpr std::string_view notAvailable = "n/a";

// The columns the text form fits in, for a pair of job outputs.
constexpr std::size_t tableWidth = 100;

// What printf's "%.<precision>f", "e" or "g" (by `form`) makes of the
// value, which std::to_chars is defined to write too, without printf's
// parsing of a format: "%.4f" of 1e300 has 301 digits before the point,
// and the widest, "%.10f" of the largest double, 320 characters.
std::string printed(double value, std::chars_format form, int precision) {
    // The largest precision asked for in this file is 10, by sixDigits, so 400 characters hold the
    // widest result and its sign. A larger precision at a new call needs this size checked again.
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value, form, precision);
    // std::to_chars reports a buffer that is too small instead of cutting the number short, so a
    // partial number is never shown.
    if (result.ec != std::errc())
        return std::string(notAvailable);
    // std::to_chars writes no terminating zero; the text ends at result.ptr.
    return std::string(text, result.ptr);
}

// Three significant digits in the manner of "%.3g": 0.012345 gives "0.0123" and 0.00001234 gives
// "1.23e-05". A p that is NaN, as for a test without a result, becomes "n/a".
std::string pText(double p) {
    return std::isfinite(p) ? printed(p, std::chars_format::general, 3) : std::string(notAvailable);
}

// Four decimals, kept even when they are zeros: 1.05 gives "1.0500".
std::string ratioText(double ratio) {
    return std::isfinite(ratio) ? printed(ratio, std::chars_format::fixed, 4)
                                : std::string(notAvailable);
}

std::string count(std::uint64_t n) {
    return std::to_string(n);
}

// Only exactly one takes the singular: 0 gives "0 tests", 1 gives "1 test".
std::string plural(std::uint64_t n, std::string_view one, std::string_view many) {
    return count(n) + " " + std::string(n == 1 ? one : many);
}

// "95" for alpha 0.05, "97.5" for 0.025.
std::string levelPercent(double alpha) {
    // Six significant digits hide the rounding error of the subtraction and the product, and the
    // general form drops trailing zeros: alpha 0.001 gives "99.9".
    return printed((1 - alpha) * 100, std::chars_format::general, 6);
}

// One test of one file: its values, and the test itself where the file
// holds it.
struct FileTest {
    // A view that owns nothing: it is valid only as long as the JobRead it came from, and empty
    // where the file lacks the test.
    std::span<const double> values;
    const TestValues* test;  // nullptr where the file holds no value line of it
};

// Looks the test up by label because its index may differ from file to file. A missing test is no
// error: the empty values go through the comparison like others, and the null pointer tells the
// counting functions below that there is nothing to read.
FileTest fileTest(const JobRead& read, std::string_view label) {
    const std::size_t test = read.job.testLabelled(label);
    if (test == JobValues::notKept)
        return {{}, nullptr};
    return {read.job.values(test), &read.job.test(test)};
}

// A file without the test had no value in any run.
std::uint64_t runsWithout(const FileTest& test, const JobRead& read) {
    return test.test == nullptr ? read.job.runs() : runsWithoutValue(*test.test);
}

// A run cannot hold several values of a test that the file lacks, hence 0 there, while runsWithout
// gives all runs.
std::uint64_t runsWithSeveral(const FileTest& test) {
    return test.test == nullptr ? 0 : runsWithSeveralValues(*test.test);
}

// "with 5 and 5 values no verdict can reach alpha 0.05 over 7 tests; 6 runs
// each can", `runs` those that can (0: none).
std::string unreachableText(const TestComparison& test, const Report& report,
                            std::size_t compared, std::size_t runs) {
    std::string text = "with " + count(test.before.n) + " and " + count(test.after.n) +
                       " values no verdict can reach alpha " + shortestText(report.alpha);
    // Without adjustment alpha applies to each comparison alone, so their number has no bearing on
    // what can be reached and is left out.
    if (report.adjustment != Adjustment::none)
        text += " over " + plural(compared, report.others() == 1 ? "test" : "comparison",
                                  report.others() == 1 ? "tests" : "comparisons");
    // 0 means that no number of runs was found to suffice, so the advice is dropped.
    if (runs != 0)
        text += "; " + count(runs) + " runs each can";
    return text;
}

// The texts of verdicts that cannot be reached into the report, and each
// comparison's: found once for each pair of counts of values, which all the
// tests of a regular job share.
void findUnreachable(Report& report) {
    // Both numbers depend on the whole list of comparisons, so this runs once the list is
    // complete.
    const std::size_t compared = comparedCount(report.comparisons);
    const std::size_t runs = runsEachReaching(report.alpha, compared, report.adjustment);
    // From the two counts of values to an index into unreachableTexts. Alpha, the number compared
    // and the adjustment are the same for all comparisons here, so the first one with a pair of
    // counts answers for the later ones.
    std::map<std::pair<std::size_t, std::size_t>, std::size_t> byCounts;
    // Index 0 is the empty text and means that a verdict can be reached; readers of the report
    // test for it with empty(). Real texts therefore start at index 1.
    report.unreachableTexts.assign(1, "");
    report.unreachableOf.clear();
    report.unreachableOf.reserve(report.comparisons.size());
    for (const TestComparison& comparison : report.comparisons) {
        const auto counts = std::pair(comparison.before.n, comparison.after.n);
        auto found = byCounts.find(counts);
        if (found == byCounts.end()) {
            std::size_t text = 0;
            if (verdictUnreachable(comparison, report.alpha, compared, report.adjustment)) {
                text = report.unreachableTexts.size();
                report.unreachableTexts.push_back(
                    unreachableText(comparison, report, compared, runs));
            }
            // Index 0 is stored as well, so a pair of counts that can reach a verdict is not
            // examined again either.
            found = byCounts.emplace(counts, text).first;
        }
        // One entry for each comparison, in the same order, so that one index serves comparisons
        // and unreachableOf.
        report.unreachableOf.push_back(found->second);
    }
}

// The warnings of a file that concern a test, and of the pair.
void appendNotes(std::string& note, const JobRead& read, std::string_view label) {
    // The label is looked up in this file since warningsOf takes the file's own test index. A file
    // without the test adds nothing.
    const std::size_t test = read.job.testLabelled(label);
    if (test == JobValues::notKept)
        return;
    // The separator goes before a warning only when the note already has text, so notes from
    // several calls join as "a; b; c" with no stray "; " at either end.
    for (std::size_t warning : read.warningsOf(test))
        note.append(note.empty() ? "" : "; ").append(read.warningText(warning));
}

// The note column of a TSV row: the base file's warnings first, then the other file's, then the
// text of a verdict out of reach. It is empty when there are none.
std::string noteOf(const Report& report, std::size_t test, std::size_t other) {
    std::string note;
    appendNotes(note, report.files[0], report.labels[test]);
    appendNotes(note, report.files[other + 1], report.labels[test]);
    if (!report.unreachable(test, other).empty())
        note.append(note.empty() ? "" : "; ").append(unreachableWarning(report, test, other));
    return note;
}

// A label is the name with one more character at its end, which is cut off here. The result points
// into the label, so it must not outlive the string behind it.
std::string_view nameOf(std::string_view label) {
    return label.substr(0, label.size() - 1);
}

// Both ends in their shortest exact form, as in "1.5 to 2.25".
std::string intervalText(const TestSummary& summary) {
    if (!summary.interval)
        return std::string(notAvailable);
    return shortestText(summary.interval->low) + " to " + shortestText(summary.interval->high);
}

// A percentage with one decimal and its sign; one that rounds to zero is
// "+0.0", never "-0.0".
std::string signedPercent(double percent) {
    // A negative number brings its own "-" from printed, so only the others get a sign here. The
    // sign bit is tested rather than percent < 0 because -0.0 is printed with a "-" too.
    std::string text(std::signbit(percent) ? "" : "+");
    text += printed(percent, std::chars_format::fixed, 1);
    // Finds a negative number that rounded to zero: -0.04 is printed as "-0.0", which has no
    // character outside the set, and its sign is replaced. A text that starts with "+" stops the
    // search at once and stays as it is.
    if (text.find_first_not_of("-0.") == std::string::npos)
        text[0] = '+';
    return text;
}

using Row = std::vector<std::string>;

// The cells of a table, row by row, in one block: a job of thousands of
// tests makes a row of each.
class Table {
public:
    // The first row sets the number of columns, and the later rows must have as many cells: cell()
    // finds its place by arithmetic alone, so a shorter or longer row would shift all cells after
    // it.
    void add(const Row& row) {
        if (ends_.empty())
            columns_ = row.size();
        for (const std::string& cell : row) {
            cells_.append(cell);
            ends_.push_back(cells_.size());
        }
    }

    std::size_t columns() const { return columns_; }
    // A table without rows has no columns yet; the test keeps the division from dividing by zero.
    std::size_t rows() const { return columns_ == 0 ? 0 : ends_.size() / columns_; }
    std::string_view cell(std::size_t row, std::size_t column) const {
        // A cell runs from the end of the one before it to its own end. After "a" and "bc" the
        // ends are 1 and 3, so cell 1 is the two characters from 1. The view points into cells_
        // and does not survive a later add().
        const std::size_t at = row * columns_ + column;
        const std::size_t start = at == 0 ? 0 : ends_[at - 1];
        return std::string_view(cells_).substr(start, ends_[at] - start);
    }

private:
    std::string cells_;
    std::vector<std::size_t> ends_;  // of each cell in cells_
    std::size_t columns_ = 0;
};

// The text's lines broken at blanks so that each fits `width` columns where
// its words do; a line of the table it leaves as it is.
std::string wrapped(std::string_view text, std::size_t width) {
    std::string lines;
    while (!text.empty()) {
        const std::size_t feed = text.find('\n');
        std::string_view line = text.substr(0, feed);
        // Takes the line and its line feed off the text. A last line without a feed is taken
        // whole, and gets a feed below like the others.
        text.remove_prefix(feed == std::string_view::npos ? text.size() : feed + 1);
        while (line.size() > width) {
            // The search includes position `width` itself: a blank there leaves exactly `width`
            // characters before it, which still fits.
            std::size_t blank = line.rfind(' ', width);
            // No usable blank within the width: a break at position 0 would only give an empty
            // line. The next blank further on is taken instead, so a long word, such as a path,
            // stays whole and overruns the width.
            if (blank == std::string_view::npos || blank == 0)
                blank = line.find(' ', width);
            // The rest of the line is one word; it is appended whole after the loop.
            if (blank == std::string_view::npos)
                break;
            lines.append(line.substr(0, blank)).append("\n");
            // The blank at the break is dropped, so the next line does not start with it.
            line.remove_prefix(blank + 1);
        }
        lines.append(line).append("\n");
    }
    return lines;
}

// The rows laid out in columns two blanks apart, the first column flush
// left, the others flush right; `widths` gets each column's width.
std::string alignedRows(const Table& rows, std::vector<std::size_t>& widths) {
    // A first pass finds the widest cell of each column, since the padding of the first row may
    // depend on the last one.
    widths.assign(rows.columns(), 0);
    for (std::size_t row = 0; row < rows.rows(); ++row)
        for (std::size_t column = 0; column < rows.columns(); ++column)
            widths[column] = std::max(widths[column], rows.cell(row, column).size());
    // A line feed and two blanks between neighbouring columns. It is an upper bound used only to
    // reserve the text at once, as trailing blanks are removed below.
    std::size_t lineWidth = 1 + 2 * (widths.size() - 1);
    for (std::size_t width : widths)
        lineWidth += width;
    std::string text;
    text.reserve(rows.rows() * lineWidth);
    for (std::size_t row = 0; row < rows.rows(); ++row) {
        const std::size_t start = text.size();
        for (std::size_t column = 0; column < rows.columns(); ++column) {
            const std::string_view cell = rows.cell(row, column);
            // Cannot wrap below zero: the width is the maximum over this very column.
            const std::size_t pad = widths[column] - cell.size();
            if (column == 0)
                text.append(cell).append(pad, ' ');
            else
                text.append(2 + pad, ' ').append(cell);
        }
        // Empty cells at the end of a row, as in the geomean row, would leave only padding there.
        while (text.size() > start && text.back() == ' ')
            text.pop_back();
        text.append("\n");
    }
    return text;
}

// A line with each title over the first column of its group: group g
// begins at column starts[g] of the table.
std::string groupTitles(const std::vector<std::size_t>& widths,
                        const std::vector<std::size_t>& starts,
                        const std::vector<std::string>& titles) {
    std::string line;
    for (std::size_t group = 0; group < titles.size(); ++group) {
        // Adds up the columns before the group, which ends one gap of two blanks short of the
        // group's first column. With widths 6, 2 and 4, a group starting at column 1 gets at = 6
        // and its title at position 8; one starting at column 3 gets 6 + 4 + 6 = 16 and position
        // 18.
        std::size_t at = widths[0];
        for (std::size_t column = 1; column < starts[group]; ++column)
            at += 2 + widths[column];
        // Where an earlier title, such as a long path, already reaches this position, one blank
        // parts the two and the title moves right.
        line.append(at + 2 > line.size() ? at + 2 - line.size() : 1, ' ');
        line.append(titles[group]);
    }
    return line + "\n";
}

std::string jobTitle(std::string_view side, const JobRead& read) {
    const std::uint64_t runs = read.job.runs();
    return std::string(side) + ": " + read.path + ", " + count(runs) +
           (runs == 1 ? " run" : " runs");
}

// With one other file its side is "after"; with more they are numbered from 1, as in "after 1" and
// "after 2", the same numbers that head the blocks of textReport.
std::string filesTitle(const Report& report) {
    std::string text = jobTitle("before", report.files[0]);
    for (std::size_t other = 0; other < report.others(); ++other)
        text += "; " + jobTitle(report.others() == 1 ? "after" : "after " + count(other + 1),
                                report.files[other + 1]);
    return text + "\n";
}

// With several other files a test is compared more than once, so the unit changes from tests to
// comparisons.
std::string comparedWord(const Report& report, std::size_t compared) {
    if (report.others() == 1)
        return plural(compared, "test", "tests") + " compared";
    return plural(compared, "comparison", "comparisons");
}

// What alpha bounds under the adjustment, `p` the column it is read from.
std::string alphaLine(const Report& report, std::string_view p) {
    // Counts the comparisons the adjustment was made over, not the rows of the table.
    const std::size_t compared = comparedCount(report.comparisons);
    const std::string alpha = shortestText(report.alpha);  // as given, all its digits
    std::string text =
        "verdict faster or slower where " + std::string(p) + " is below alpha " + alpha + ": ";
    switch (report.adjustment) {
    case Adjustment::holm:
        return text + "the chance of any false verdict among the " +
               comparedWord(report, compared) + " is at most " + alpha + "\n";
    case Adjustment::fdr:
        return text + "the expected share of false verdicts among those given, over the " +
               comparedWord(report, compared) + ", is at most " + alpha + "\n";
    // Left to the return after the switch: alpha then bounds each comparison alone, and the text
    // says so.
    case Adjustment::none:
        break;
    }
    return text + "the chance of a false verdict is at most " + alpha + " for each of the " +
           comparedWord(report, compared) + ", not for all of them\n";
}

std::string adjustmentWords(Adjustment adjustment) {
    if (adjustment == Adjustment::holm)
        return "adjusted by Holm's method";
    return adjustment == Adjustment::fdr ? "adjusted by Benjamini and Hochberg's method"
                                         : "not adjusted";
}

// The notes under the text table: each text of a verdict that cannot be
// reached, with the tests it holds for; beyond testsWarnedOneByOne of them,
// the first few and the count of the others, as the log has them.
std::string unreachableNotes(const Report& report) {
    struct Note {
        std::string text;
        std::vector<std::string_view> tests;  // the first testsWarnedOneByOne
        // Counts all tests of the note, also those whose names are no longer kept in `tests`.
        std::size_t count = 0;
    };
    std::vector<Note> notes;
    // From a text to its index in notes. The vector keeps the notes in the order of their first
    // test, which the unordered map would not.
    std::unordered_map<std::string, std::size_t> noteOfText;
    for (std::size_t other = 0; other < report.others(); ++other)
        for (std::size_t test = 0; test < report.labels.size(); ++test) {
            const std::string& unreachable = report.unreachable(test, other);
            if (unreachable.empty())
                continue;
            // With several other files the path is part of the text, so tests of different files
            // never share a note even where the reason is the same.
            std::string text =
                report.others() > 1 ? report.files[other + 1].path + ": " + unreachable
                                    : unreachable;
            // The text may have been moved into the map, so the new note copies it from the key,
            // not from `text`.
            const auto [found, added] = noteOfText.try_emplace(std::move(text), notes.size());
            if (added)
                notes.push_back({found->first, {}, 0});
            Note& note = notes[found->second];
            // The count goes up for each test, while names are kept only up to the limit, so a job
            // of thousands of tests does not gather them all.
            if (note.count++ < testsWarnedOneByOne)
                note.tests.push_back(nameOf(report.labels[test]));
        }
    std::string lines;
    for (Note& note : notes) {
        const bool many = note.count > testsWarnedOneByOne;
        // Cuts the names to the number shown in a shortened list. This relies on RunList::named
        // not being above testsWarnedOneByOne; otherwise resize would add empty names.
        if (many)
            note.tests.resize(RunList::named);
        lines += "note: " + note.text + " (";
        for (std::size_t name = 0; name < note.tests.size(); ++name)
            lines.append(name == 0 ? "" : ", ").append(note.tests[name]);
        // Named and counted tests add up to the total: if 3 were named out of 12, this would give
        // "and 9 more".
        if (many)
            lines += " and " + count(note.count - RunList::named) + " more";
        lines += ")\n";
    }
    return lines;
}

// Has no line feed, because it stands inside a sentence of the text report and as a cell of the
// TSV report.
std::string geomeanLine(const Report& report) {
    return "geomean: the geometric mean of the change over the " +
           plural(report.geomeanTests, "test", "tests") + " that every file holds";
}

std::string cell(double value) {
    return shortestText(value);
}

// One side of a row of the wide table.
void appendWideSide(Row& row, const TestSummary& summary, const FileTest& test,
                    const JobRead& read) {
    // Eight cells, in the order of the `side` headings in wideReport; a change to one needs the
    // same change to the other.
    row.push_back(count(summary.n));
    row.push_back(count(read.job.runs()));
    row.push_back(count(runsWithout(test, read)));
    row.push_back(count(runsWithSeveral(test)));
    row.push_back(shortestText(summary.median));
    row.push_back(intervalText(summary));
    row.push_back(sixDigits(summary.mean));
    row.push_back(sixDigits(summary.sd));
}

void appendTsvSide(std::string& line, const TestSummary& summary, const JobRead& read) {
    // Each cell brings the tab before it, so the line must already hold its first cell. The seven
    // cells of a side are n, runs, median, the two ends of its interval, mean and sd.
    line.append("\t").append(count(summary.n));
    line.append("\t").append(count(read.job.runs()));
    line.append("\t").append(cell(summary.median));
    line.append("\t").append(summary.interval ? cell(summary.interval->low)
                                              : std::string(notAvailable));
    line.append("\t").append(summary.interval ? cell(summary.interval->high)
                                              : std::string(notAvailable));
    line.append("\t").append(cell(summary.mean));
    line.append("\t").append(cell(summary.sd));
}

}  // namespace

// Gives the labels in the order of the first file, then those that only later files hold, each in
// the order of the file that brings it. This order becomes the row order of the reports. The
// filter `shown` is asked about the name, whereas files are matched by label.
std::vector<std::string> testLabels(std::span<const JobRead> files,
                                    const std::function<bool(std::string_view)>& shown) {
    std::vector<std::string> labels;
    for (std::size_t file = 0; file < files.size(); ++file) {
        const JobValues& job = files[file].job;
        // A label of a file before is taken already.
        const auto earlier = [&](std::string_view label) {
            // Searches only the files before this one, so a label is taken from the first file
            // that has it. For the first file the range is empty.
            return std::any_of(files.begin(), files.begin() + static_cast<std::ptrdiff_t>(file),
                               [label](const JobRead& before) {
                                   return before.job.testLabelled(label) != JobValues::notKept;
                               });
        };
        for (std::size_t test = 0; test < job.testCount(); ++test) {
            const TestValues& values = job.test(test);
            if (shown(values.name()) && !earlier(values.label))
                labels.push_back(values.label);
        }
    }
    return labels;
}

// Needs at least the base in files[0]. The labels decide what is compared: a label missing from a
// file still gets its comparison, made with no values on that side.
Report compareJobs(std::span<const JobRead> files, std::vector<std::string> labels, double alpha,
                   Adjustment adjustment) {
    Report report{alpha, adjustment, files, std::move(labels), {}, {}, {}, {}, 0};
    report.comparisons.reserve(report.labels.size() * report.others());
    // Label by label, and within a label file by file: report.at(test, other) must index this same
    // order.
    for (const std::string& label : report.labels) {
        const FileTest before = fileTest(files[0], label);
        for (std::size_t other = 1; other < files.size(); ++other)
            report.comparisons.push_back(
                compareTest(before.values, fileTest(files[other], label).values, alpha));
    }
    // The adjusted p-values depend on all comparisons together, so verdicts wait until the list is
    // complete.
    decideVerdicts(report.comparisons, alpha, adjustment);
    findUnreachable(report);

    // The tests with a change in every file compared.
    std::vector<std::size_t> everywhere;
    // The same set of tests goes into the mean of every file, so the means can be set against each
    // other. A test that lacks a usable ratio in just one file is left out for all.
    for (std::size_t test = 0; test < report.labels.size(); ++test) {
        bool all = true;
        for (std::size_t other = 0; other < report.others(); ++other) {
            const double ratio = report.comparisons[report.at(test, other)].change.ratio;
            // A geometric mean rests on logarithms, so zero cannot take part, nor can NaN or
            // infinity.
            all = all && std::isfinite(ratio) && ratio > 0;
        }
        if (all)
            everywhere.push_back(test);
    }
    report.geomeanTests = everywhere.size();
    for (std::size_t other = 0; other < report.others(); ++other) {
        std::vector<double> ratios;
        ratios.reserve(everywhere.size());
        for (std::size_t test : everywhere)
            ratios.push_back(report.comparisons[report.at(test, other)].change.ratio);
        // A mean of ratios: 0.5 and 2 give 1, no change overall, where the arithmetic mean would
        // give 1.25. If no test qualified, the list passed here is empty.
        report.geomeans.push_back(geometricMean(ratios));
    }
    return report;
}

std::string unreachableWarning(const Report& report, std::size_t test, std::size_t other) {
    return report.files[0].path + ", " + report.files[other + 1].path + ": " +
           std::string(nameOf(report.labels[test])) + ": " + report.unreachable(test, other);
}

void logUnreachable(const Report& report, Log& log) {
    // One batch of warnings for each pair of files, as the prefix of a batch names both.
    for (std::size_t other = 0; other < report.others(); ++other) {
        std::vector<TestWarning> warnings;
        for (std::size_t test = 0; test < report.labels.size(); ++test)
            if (const std::string& text = report.unreachable(test, other); !text.empty())
                warnings.push_back({nameOf(report.labels[test]), text});
        logTestWarnings(warnings, report.files[0].path + ", " + report.files[other + 1].path + ": ",
                        log);
    }
}

std::string sixDigits(double value) {
    if (!std::isfinite(value))
        return std::string(notAvailable);
    // The decimal exponent: 3 for 1234.5, -3 for 0.0012345. Zero is handled apart because its
    // logarithm is minus infinity, which has no int value.
    const int magnitude =
        value == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(value))));
    // Fixed notation would run to hundreds of digits far from 1.
    if (magnitude < -5 || magnitude >= 15)
        return printed(value, std::chars_format::scientific, 5);
    // Leaves six significant digits in all: 1234.5 has magnitude 3 and two decimals, "1234.50".
    // From 100000 up there are no decimals and the whole integer part is written. Rounding can add
    // a digit: 9.999999 gives "10.00000".
    const int decimals = magnitude >= 5 ? 0 : 5 - magnitude;
    return printed(value, std::chars_format::fixed, decimals);
}

// Without a precision std::to_chars writes the fewest digits that read back as the same double, so
// 0.1 stays "0.1" and nothing is lost to a program that reads the output.
std::string shortestText(double value) {
    if (!std::isfinite(value))
        return std::string(notAvailable);
    char text[32];  // the shortest form of a double has at most 24 characters
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// The ratio is after/before, so 1 is no change: 1.05 gives "+5.0 %" and 0.9 gives "-10.0 %".
std::string percentChange(double ratio) {
    if (!std::isfinite(ratio))
        return std::string(notAvailable);
    return signedPercent((ratio - 1) * 100) + " %";
}

// Has three forms: "n/a" alone without a ratio, "+5.0 % (n/a)" where the ratio has no complete
// interval, and "+5.0 % (+3.1 to +7.0)" in full.
std::string changeText(const ChangeEstimate& change) {
    std::string text = percentChange(change.ratio);
    if (!std::isfinite(change.ratio))
        return text;
    if (!std::isfinite(change.low) || !std::isfinite(change.high))
        return text + " (n/a)";
    return text + " (" + signedPercent((change.low - 1) * 100) + " to " +
           signedPercent((change.high - 1) * 100) + ")";
}

std::string shortName(std::string_view name) {
    constexpr std::size_t widest = 20;
    // A name of 20 bytes stays whole; one of 21 keeps its first 17 and gets "...", 20 again. Only
    // the text table shortens names; the wide and TSV forms carry them in full.
    if (name.size() <= widest)
        return std::string(name);
    return std::string(name.substr(0, widest - 3)) + "...";
}

// Keeps a name or path from breaking the row it stands in, since a raw tab or line feed would
// begin a new cell or row. The backslash is escaped as well, so that a written escape can be told
// from the same characters in the name.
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

namespace {

// The table of one other file against the base: a row per test with the
// medians, the change with its interval, the adjusted p, the verdict and
// the counts, and the geometric mean's row.
std::string pairTable(const Report& report, std::size_t other, const std::string& level) {
    Table rows;
    // Sets the seven columns of the table; the test rows and the geomean row below must have seven
    // cells too, empty ones included.
    rows.add({"test", "before", "after", "change (" + level + ")", "p", "verdict", "n"});
    for (std::size_t test = 0; test < report.labels.size(); ++test) {
        const TestComparison& comparison = report.comparisons[report.at(test, other)];
        rows.add({shortName(nameOf(report.labels[test])), shortestText(comparison.before.median),
                  shortestText(comparison.after.median), changeText(comparison.change),
                  pText(comparison.pAdjusted), std::string(verdictText(comparison.verdict)),
                  count(comparison.before.n) + "/" + count(comparison.after.n)});
    }
    rows.add({"geomean", "", "", percentChange(report.geomeans[other]), "", "", ""});
    // Only alignedRows needs the widths here; wideReport also places its titles by them.
    std::vector<std::size_t> widths;
    return alignedRows(rows, widths);
}

}  // namespace

// Several files: a block per other file, each the table of the pair, so
// that every block fits 100 columns as a pair's table does.
std::string textReport(const Report& report) {
    const std::string level = levelPercent(report.alpha) + "% interval";
    std::string text = filesTitle(report);
    if (report.others() == 1)
        text += pairTable(report, 0, level);
    else
        for (std::size_t other = 0; other < report.others(); ++other)
            text += "\nafter " + count(other + 1) + ": " + report.files[other + 1].path + "\n" +
                    pairTable(report, other, level);
    // Only this prose is wrapped, never the tables, whose columns a break would destroy. The notes
    // and the alpha line end in line feeds, so each starts a line of its own.
    std::string prose = unreachableNotes(report) + alphaLine(report, "p");
    prose +=
        "before, after: the medians; change: after/before, the median of the ratios of "
        "every after value to every before value (Hodges-Lehmann), with its "
        "distribution-free " +
        level + " from the rank test; p: the two-sided Mann-Whitney U p-value " +
        adjustmentWords(report.adjustment) + " over the " +
        (report.others() == 1 ? "tests compared" : "comparisons") + "; n: values before/after; " +
        geomeanLine(report) + "; --format=wide shows every number\n";
    return text.append(wrapped(prose, tableWidth));
}

std::string wideReport(const Report& report) {
    const std::string level = levelPercent(report.alpha) + "% interval";
    // The headings for one side, used for the base and again for each other file, in the order in
    // which appendWideSide fills the cells.
    const std::vector<std::string> side{"n",      "runs", "no value", "several",
                                        "median", level,  "mean",     "sd"};
    Table rows;
    Row header{"test"};
    header.insert(header.end(), side.begin(), side.end());
    // Column 0 holds the test names, so the base's group starts at column 1.
    std::vector<std::size_t> starts{1};
    std::vector<std::string> titles{"before"};
    for (std::size_t other = 0; other < report.others(); ++other) {
        // The header's size before the group is added is the group's first column: 9 for the first
        // other file (the name and eight cells), 22 for the second, as a group has eight cells and
        // five more.
        starts.push_back(header.size());
        titles.push_back(report.others() == 1 ? "after" : "after: " + report.files[other + 1].path);
        header.insert(header.end(), side.begin(), side.end());
        header.insert(header.end(), {"after/before", "p_u", "p_welch", "p_adjusted", "verdict"});
    }
    rows.add(header);
    for (std::size_t test = 0; test < report.labels.size(); ++test) {
        const std::string& label = report.labels[test];
        // The base side is the same in all comparisons of a test, so the first one supplies it;
        // this takes at least one other file.
        const TestComparison& first = report.comparisons[report.at(test, 0)];
        Row row{std::string(nameOf(label))};
        appendWideSide(row, first.before, fileTest(report.files[0], label), report.files[0]);
        for (std::size_t other = 0; other < report.others(); ++other) {
            const TestComparison& comparison = report.comparisons[report.at(test, other)];
            const JobRead& read = report.files[other + 1];
            appendWideSide(row, comparison.after, fileTest(read, label), read);
            row.push_back(ratioText(comparison.ratio));
            row.push_back(pText(comparison.rank.p));
            row.push_back(pText(comparison.welch.p));
            row.push_back(pText(comparison.pAdjusted));
            row.push_back(std::string(verdictText(comparison.verdict)));
        }
        rows.add(row);
    }
    std::vector<std::size_t> widths;
    // Must come before the text is put together: alignedRows fills the widths by which groupTitles
    // places the titles.
    const std::string table = alignedRows(rows, widths);

    std::string text = filesTitle(report) + groupTitles(widths, starts, titles) + table +
                       unreachableNotes(report) + alphaLine(report, "p_adjusted");
    // This legend is not wrapped, as the wide form keeps to no line width.
    text +=
        "n: values; runs: run markers; no value, several: runs with no value or more than one;"
        " median with its distribution-free " +
        level + " from order statistics (n/a below " + count(smallestIntervalCount(report.alpha)) +
        " values); mean; sd: sample standard"
        " deviation (n - 1); p_u: two-sided Mann-Whitney U; p_welch: two-sided Welch's t;"
        " p_adjusted: p_u " +
        (report.adjustment == Adjustment::holm ? std::string("by Holm's method")
                                               : adjustmentWords(report.adjustment)) +
        " over the " + (report.others() == 1 ? "tests compared" : "comparisons") + "\n";
    return text;
}

// One line for each test and other file, the lines of a test next to each other. A line has 29
// cells, and their order has to match tsvHeader.
std::string tsvReport(const Report& report) {
    std::string text(tsvHeader);
    for (std::size_t test = 0; test < report.labels.size(); ++test)
        for (std::size_t other = 0; other < report.others(); ++other) {
            const std::string& label = report.labels[test];
            const TestComparison& comparison = report.comparisons[report.at(test, other)];
            const JobRead& base = report.files[0];
            const JobRead& read = report.files[other + 1];
            const FileTest before = fileTest(base, label);
            const FileTest after = fileTest(read, label);
            std::string line = tsvCell(nameOf(label));
            appendTsvSide(line, comparison.before, base);
            appendTsvSide(line, comparison.after, read);
            line.append("\t").append(cell(comparison.ratio));
            line.append("\t").append(cell(comparison.rank.p));
            line.append("\t").append(cell(comparison.welch.p));
            line.append("\t").append(cell(comparison.pAdjusted));
            line.append("\t").append(verdictText(comparison.verdict));
            // The note is cell 21. It can hold paths and warning texts, hence the escaping.
            line.append("\t").append(tsvCell(noteOf(report, test, other)));
            line.append("\t").append(cell(comparison.change.ratio));
            line.append("\t").append(cell(comparison.change.low));
            line.append("\t").append(cell(comparison.change.high));
            line.append("\t").append(count(runsWithout(before, base)));
            line.append("\t").append(count(runsWithSeveral(before)));
            line.append("\t").append(count(runsWithout(after, read)));
            line.append("\t").append(count(runsWithSeveral(after)));
            line.append("\t").append(tsvCell(read.path));
            text.append(line).append("\n");
        }
    // The geometric mean: its change alone, and what it is over in the note.
    for (std::size_t other = 0; other < report.others(); ++other) {
        std::string line = "geomean";
        // With the name these make 20 cells, so that the note and the change fall into cells 21
        // and 22 as in the test lines.
        for (int column = 0; column < 19; ++column)
            line.append("\t").append(notAvailable);
        line.append("\t").append(geomeanLine(report));
        line.append("\t").append(cell(report.geomeans[other]));
        // Fills the two ends of the change's interval and the four run counts, which leaves the
        // path in cell 29.
        for (int column = 0; column < 6; ++column)
            line.append("\t").append(notAvailable);
        line.append("\t").append(tsvCell(report.files[other + 1].path));
        text.append(line).append("\n");
    }
    return text;
}

// Writes a row of path, test name, run and value for each value, without a header. The output goes
// out in pieces, so memory stays bounded however many values there are.
void writeValueRows(const JobRead& read, std::span<const std::string> labels,
                    const std::function<void(std::string_view)>& write) {
    constexpr std::size_t piece = 1 << 16;
    const std::string file = tsvCell(read.path) + "\t";
    std::string rows;
    // The buffer passes the piece size by at most the row that fills it; the extra 256 bytes let a
    // row of ordinary length fit without another allocation.
    rows.reserve(piece + 256);
    for (const std::string& label : labels) {
        const std::size_t test = read.job.testLabelled(label);
        if (test == JobValues::notKept)
            continue;
        // Path and name are the same in all rows of a test, so they are escaped once and not for
        // each value.
        const std::string prefix = file + tsvCell(nameOf(label)) + "\t";
        forEachValue(read.job.test(test), [&](std::uint64_t run, double value) {
            rows.append(prefix);
            char text[48];  // a run's 20 digits at most, a tab, a value's 24 and a line feed
            // The most it can need is 20 + 1 + 24 + 1 = 46 characters, so the results are used
            // without a check for errors.
            char* end = std::to_chars(text, text + sizeof text, run).ptr;
            *end++ = '\t';
            end = std::to_chars(end, text + sizeof text, value).ptr;
            *end++ = '\n';
            rows.append(text, end);
            // Tested only after a complete row, so a piece never ends inside one. The buffer is
            // cleared right after the call, so `write` must be done with the view when it returns.
            if (rows.size() >= piece) {
                write(rows);
                rows.clear();
            }
        });
    }
    // Hands over the last, shorter piece; without any values `write` is not called at all.
    if (!rows.empty())
        write(rows);
}
