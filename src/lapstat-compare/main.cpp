// lapstat-compare: compares job outputs of the Kyber speed benchmark, before
// and after a change, test by test: every test the files hold, each other
// file against the first. Each file is read once with lapstat's own line
// rules, keeping every accepted value with its run; for each test it shows
// the medians, the change after/before estimated by Hodges-Lehmann with its
// distribution-free interval, the Mann-Whitney p-value adjusted over the
// tests compared and a verdict, and the geometric mean of the change over
// the tests. What makes a file's numbers less than they seem, and a verdict
// that no p could reach, is warned of on standard error.

#include "command_line.h"
#include "compare_report.h"
#include "comparison.h"
#include "job_reading.h"
#include "output.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <regex>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

const ProgramText program{
    "lapstat-compare",
    "Usage: lapstat-compare [OPTION]... BEFORE AFTER...\n",
    "Compares job outputs of the Kyber speed benchmark, BEFORE and AFTER a\n"
    "change, test by test, for every test the files hold (each AFTER file against\n"
    "BEFORE): the medians, the change after/before (the Hodges-Lehmann estimate,\n"
    "the median of the pairwise ratios) with its distribution-free confidence\n"
    "interval, the Mann-Whitney U p-value adjusted over the tests compared, and a\n"
    "verdict: faster, slower or ~ (no difference shown); and the geometric mean\n"
    "of the change over the tests every file holds. A file named - is standard\n"
    "input (for one of them).\n"
    "\n"
    "      --alpha=A        level of the verdicts and intervals (default 0.05)\n"
    "      --adjust=METHOD  holm (the default: A bounds the chance of any false\n"
    "                       verdict), fdr (Benjamini-Hochberg: A bounds the\n"
    "                       expected share of false verdicts among those given)\n"
    "                       or none (A bounds each test's alone)\n"
    "      --test=REGEX     compare only the tests whose name REGEX matches\n"
    "                       (ECMAScript syntax, anywhere in the name); repeatable\n"
    "      --value=LINE     average (the default, as lapstat reads it) or median:\n"
    "                       which of the benchmark's lines per run holds the value\n"
    "      --format=FORMAT  text (an aligned table, the default), wide (the table\n"
    "                       with every number per file) or tsv\n"
    "      --values         print every accepted value with its run instead\n"
    "      --help           display this help and exit\n"
    "      --version        output version information and exit\n"
    "\n"
    "Exit status: 0 when it compared, 1 when a file is missing, unreadable or\n"
    "empty, holds a line of 65,536 bytes or more or has no run marker, when no\n"
    "test matches --test, or when the output cannot be written; 2 on a usage\n"
    "error.\n",
};

enum class Form { text, wide, tsv, values };

struct Options {
    double alpha = 0.05;
    Adjustment adjustment = Adjustment::holm;
    ValueLine valueLine = ValueLine::average;
    Form form = Form::text;
    std::vector<std::regex> tests;
    std::vector<const char*> files;
};

enum : int { alphaOption = 1, adjustOption, testOption, valueOption, formatOption, valuesOption };

double alphaArgument(const char* text) {
    char* end = nullptr;
    const double alpha = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(alpha > 0 && alpha < 1))
        usageError(program, "invalid --alpha argument '" + std::string(text) +
                                "' (a number above 0 and below 1)");
    return alpha;
}

// The word of `choices` that `text` is, for --`option`; any other word is a
// usage error that lists them ("(holm, fdr or none)").
template <class Choice>
Choice choiceArgument(std::string_view option, std::string_view text,
                      std::initializer_list<std::pair<std::string_view, Choice>> choices) {
    std::string words;
    std::size_t index = 0;
    for (const auto& [word, choice] : choices) {
        if (word == text)
            return choice;
        words.append(index == 0 ? "" : index + 1 == choices.size() ? " or " : ", ").append(word);
        ++index;
    }
    usageError(program, "invalid --" + std::string(option) + " argument '" + std::string(text) +
                            "' (" + words + ")");
}

std::regex testArgument(const char* text) {
    try {
        return std::regex(text, std::regex::ECMAScript | std::regex::nosubs);
    } catch (const std::regex_error& error) {
        usageError(program,
                   "invalid --test argument '" + std::string(text) + "' (" + error.what() + ")");
    }
}

Options readCommandLine(int argc, char** argv) {
    static const option table[] = {
        {"alpha", required_argument, nullptr, alphaOption},
        {"adjust", required_argument, nullptr, adjustOption},
        {"test", required_argument, nullptr, testOption},
        {"value", required_argument, nullptr, valueOption},
        {"format", required_argument, nullptr, formatOption},
        {"values", no_argument, nullptr, valuesOption},
    };
    Options options;
    bool values = false;
    const int first = readOptions(argc, argv, program, table, [&](int got, const char* argument) {
        if (got == alphaOption)
            options.alpha = alphaArgument(argument);
        else if (got == adjustOption)
            options.adjustment = choiceArgument<Adjustment>(
                "adjust", argument,
                {{"holm", Adjustment::holm}, {"fdr", Adjustment::fdr}, {"none", Adjustment::none}});
        else if (got == testOption)
            options.tests.push_back(testArgument(argument));
        else if (got == valueOption)
            options.valueLine = choiceArgument<ValueLine>(
                "value", argument,
                {{"average", ValueLine::average}, {"median", ValueLine::median}});
        else if (got == formatOption)
            options.form = choiceArgument<Form>(
                "format", argument,
                {{"text", Form::text}, {"wide", Form::wide}, {"tsv", Form::tsv}});
        else if (got == valuesOption)
            values = true;
    });
    if (values)
        options.form = Form::values;
    const int operands = argc - first;
    if (operands == 0)
        usageError(program, "missing operand");
    if (operands == 1)
        usageError(program, "missing operand after '" + std::string(argv[first]) + "'");
    int dashes = 0;
    for (int operand = first; operand < argc; ++operand) {
        options.files.push_back(argv[operand]);
        dashes += std::string_view(argv[operand]) == "-" ? 1 : 0;
    }
    // Standard input is read to its end for the first: the others would be
    // empty.
    if (dashes > 1)
        usageError(program, "standard input ('-') named for more than one file");
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    Log log(STDERR_FILENO);
    const Options options = readCommandLine(argc, argv);
    const auto shown = [&options](std::string_view name) {
        if (options.tests.empty())
            return true;
        const std::string text(name);
        return std::ranges::any_of(options.tests,
                                   [&text](const std::regex& test) { return std::regex_search(text, test); });
    };
    JobReading reading;
    reading.valueLine = options.valueLine;
    // --values prints no interval, so too few values for one is no warning.
    reading.intervalCount = options.form == Form::values ? 0 : smallestIntervalCount(options.alpha);
    reading.shown = shown;
    std::vector<JobRead> files;
    for (const char* file : options.files)
        files.push_back(readJob(file, reading, log));

    std::vector<std::string> labels = testLabels(files, shown);
    if (labels.empty())
        log.fatal("no test of the files matches --test");

    auto write = [&log](std::string_view text) { writeReport(text, log); };
    if (options.form == Form::values) {
        write(valuesHeader);
        for (const JobRead& read : files)
            writeValueRows(read, labels, write);
        return 0;
    }

    const Report report = compareJobs(files, std::move(labels), options.alpha, options.adjustment);
    logUnreachable(report, log);
    write(options.form == Form::tsv    ? tsvReport(report)
          : options.form == Form::wide ? wideReport(report)
                                       : textReport(report));
    return 0;
}
