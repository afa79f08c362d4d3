// lapstat-compare: compares two job outputs of the Kyber speed benchmark,
// before and after a change, test by test. Each file is read once with
// lapstat's own line rules, keeping every accepted value with its run; for
// each of the seven tests it shows per file the values, the median with its
// distribution-free interval, the mean and the sample standard deviation,
// and for the tests in both files the ratio of the medians, the Mann-Whitney
// and Welch p-values, Holm's adjustment and a verdict. What makes a file's
// numbers less than they seem is warned of on standard error.

#include "command_line.h"
#include "compare_report.h"
#include "comparison.h"
#include "job_reading.h"
#include "output.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

const ProgramText program{
    "lapstat-compare",
    "Usage: lapstat-compare [OPTION]... BEFORE AFTER\n",
    "Compares two job outputs of the Kyber speed benchmark, BEFORE and AFTER a\n"
    "change, test by test: for each file the values, runs, median with its\n"
    "distribution-free confidence interval, mean and sample standard deviation;\n"
    "for each test in both files the ratio of the medians after/before, the\n"
    "Mann-Whitney U and Welch's t p-values, the U p-values adjusted by Holm's\n"
    "method, and a verdict: faster, slower or ~ (no difference shown). A file\n"
    "named - is standard input (for one of the two).\n"
    "\n"
    "      --alpha=A        level of the verdicts and intervals (default 0.05):\n"
    "                       A bounds the chance of any false verdict\n"
    "      --format=FORMAT  text (an aligned table, the default) or tsv\n"
    "      --values         print every accepted value with its run instead\n"
    "      --help           display this help and exit\n"
    "      --version        output version information and exit\n"
    "\n"
    "Exit status: 0 when it compared, 1 when a file is missing, unreadable or\n"
    "empty, holds a line of 65,536 bytes or more or has no run marker, or when\n"
    "the output cannot be written; 2 on a usage error.\n",
};

struct Options {
    double alpha = 0.05;
    OutputFormat format = OutputFormat::text;
    bool values = false;
    const char* before = nullptr;
    const char* after = nullptr;
};

enum : int { alphaOption = 1, formatOption, valuesOption };

double alphaArgument(const char* text) {
    char* end = nullptr;
    const double alpha = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(alpha > 0 && alpha < 1))
        usageError(program, "invalid --alpha argument '" + std::string(text) +
                                "' (a number above 0 and below 1)");
    return alpha;
}

Options readCommandLine(int argc, char** argv) {
    static const option table[] = {
        {"alpha", required_argument, nullptr, alphaOption},
        {"format", required_argument, nullptr, formatOption},
        {"values", no_argument, nullptr, valuesOption},
    };
    Options options;
    const int first = readOptions(argc, argv, program, table, [&](int got, const char* argument) {
        if (got == alphaOption)
            options.alpha = alphaArgument(argument);
        else if (got == formatOption)
            options.format = readOutputFormat(program, argument);
        else if (got == valuesOption)
            options.values = true;
    });
    const int operands = argc - first;
    if (operands == 0)
        usageError(program, "missing operand");
    if (operands == 1)
        usageError(program, "missing operand after '" + std::string(argv[first]) + "'");
    if (operands > 2)
        usageError(program, "extra operand '" + std::string(argv[first + 2]) + "'");
    options.before = argv[first];
    options.after = argv[first + 1];
    // Standard input is read to its end for BEFORE: AFTER would be empty.
    if (std::string_view(options.before) == "-" && std::string_view(options.after) == "-")
        usageError(program, "standard input ('-') named for both files");
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    Log log(STDERR_FILENO);
    const Options options = readCommandLine(argc, argv);
    // --values prints no interval, so too few values for one is no warning.
    const std::size_t intervalCount = options.values ? 0 : smallestIntervalCount(options.alpha);
    const JobRead before = readJob(options.before, intervalCount, log);
    const JobRead after = readJob(options.after, intervalCount, log);

    auto write = [&log](std::string_view text) { writeReport(text, log); };
    if (options.values) {
        write(valuesHeader);
        writeValueRows(before, write);
        writeValueRows(after, write);
        return 0;
    }

    std::array<TestComparison, knownTestCount> tests;
    for (std::size_t known = 0; known < knownTestCount; ++known)
        tests[known] =
            compareTest(before.job.values(known), after.job.values(known), options.alpha);
    decideVerdicts(tests, options.alpha);

    const Report report{options.alpha, before, after, tests};
    write(options.format == OutputFormat::tsv ? tsvReport(report) : textReport(report));
    return 0;
}
