#include "job_warnings.h"

#include <string>

namespace {

constexpr unsigned allTests = (1U << knownTestCount) - 1;

std::string number(std::uint64_t n) {
    return std::to_string(n);
}

// "run 4", "runs 4, 8", "runs 4, 8, 9 and 5 more".
std::string runNames(const RunList& runs) {
    std::string text = runs.count == 1 ? "run " : "runs ";
    const std::size_t shown = runs.count < RunList::named ? runs.count : RunList::named;
    for (std::size_t i = 0; i < shown; ++i)
        text.append(i == 0 ? "" : ", ").append(number(runs.first[i]));
    if (runs.count > shown)
        text.append(" and ").append(number(runs.count - shown)).append(" more");
    return text;
}

// "kyber_encaps, kyber_decaps".
std::string testNames(unsigned tests) {
    std::string text;
    for (std::size_t known = 0; known < knownTestCount; ++known)
        if ((tests & (1U << known)) != 0)
            text.append(text.empty() ? "" : ", ").append(testName(known));
    return text;
}

std::string plural(std::uint64_t n, std::string_view one, std::string_view many) {
    return number(n) + " " + std::string(n == 1 ? one : many);
}

// The tests with values before the first run marker, as bits.
unsigned testsBeforeFirstRun(const JobValues& job) {
    unsigned tests = 0;
    for (std::size_t known = 0; known < knownTestCount; ++known)
        if (!job.test(known).spans.empty() && job.test(known).spans.front().firstRun == 0)
            tests |= 1U << known;
    return tests;
}

}  // namespace

std::vector<Warning> jobWarnings(std::string_view path, const JobValues& job,
                                 std::size_t intervalCount) {
    std::vector<Warning> warnings;
    const std::string file = std::string(path) + ": ";
    auto add = [&](const std::string& text, unsigned tests) {
        warnings.push_back({file + text, tests});
    };

    if (const std::uint64_t early = job.valuesBeforeFirstRun(); early != 0)
        add(plural(early, "value", "values") + " before the first run marker, counted as run 0",
            testsBeforeFirstRun(job));
    if (const RunList& empty = job.emptyRuns(); empty.count != 0)
        add(runNames(empty) + (empty.count == 1 ? " has" : " have") +
                " no values: run markers with nothing between them (a doubled marker?)",
            allTests);
    if (const unsigned cut = job.cutFromLastRun(); cut != 0)
        add("the last run, run " + number(job.runs()) + ", has no value for " + testNames(cut) +
                " (cut short?)",
            cut);

    if (const unsigned unended = job.unendedLastValue(); unended != 0)
        add("the last line, a value of " + testNames(unended) +
                ", has no line feed: its number may be cut short",
            unended);

    for (std::size_t known = 0; known < knownTestCount; ++known) {
        const TestValues& test = job.test(known);
        const std::string name(testName(known));
        const unsigned bit = 1U << known;
        if (test.values.empty())
            add(name + ": no values", bit);
        else if (test.missing.count != 0)
            add(name + ": no value in " + runNames(test.missing) +
                    (test.missing.count == 1 ? ", which has" : ", which have") +
                    " values of other tests",
                bit);
        if (test.several.count != 0)
            add(name + ": more than one value in " + runNames(test.several), bit);
        if (test.unreadable != 0)
            add(name + ": " + plural(test.unreadable, "value line", "value lines") +
                    " whose number could not be read",
                bit);
        if (!test.values.empty() && test.values.size() < intervalCount)
            add(name + ": " + plural(test.values.size(), "value", "values") + ", fewer than the " +
                    number(intervalCount) + " the median's interval needs",
                bit);
    }
    return warnings;
}
