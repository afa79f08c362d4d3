/*
 * Turns the counts and run lists gathered while a job output was read into warning sentences, and
 * writes per-test warnings to a log. Building goes in two passes: one over the facts of the whole
 * file, whose lines are stored complete, and one over the tests, which stores a test index and an
 * index into a list of shared messages. The full line of a per-test warning is put together only
 * when its text is asked for. Logging stands apart from this: it takes names and messages as views
 * and folds a message that many tests share into one line.
 */
#include "job_warnings.h"

#include "quote.h"

#include <array>
#include <map>
#include <numeric>
#include <string>
#include <unordered_map>

namespace {

std::string number(std::uint64_t n) {
    return std::to_string(n);
}

// "run 4", "runs 4, 8", "runs 4, 8, 9 and 5 more".
std::string runNames(const RunList& runs) {
    // A count of 0 would leave "runs " with nothing after it, so callers check the count first.
    std::string text = runs.count == 1 ? "run " : "runs ";
    // The count goes on past the few runs that are stored, so it must not bound the loop by
    // itself: with 8 runs counted, three are named and "and 5 more" follows.
    const std::size_t shown = runs.count < RunList::named ? runs.count : RunList::named;
    for (std::size_t i = 0; i < shown; ++i)
        text.append(i == 0 ? "" : ", ").append(number(runs.first[i]));
    if (runs.count > shown)
        text.append(" and ").append(number(runs.count - shown)).append(" more");
    return text;
}

// "kyber_encaps, kyber_decaps": up to testsWarnedOneByOne tests, each by
// name; beyond, the first few and the count of the others, as
// logTestWarnings names them ("gen_a, NTT, poly_add and 5997 more tests"):
// a job of thousands of labels cut short would name them all in each test's
// note.
std::string testNames(const JobValues& job, const std::vector<std::size_t>& tests) {
    // With 20 tests all are named; with 21 the first three are, and "and 18 more tests" follows,
    // so the plural is right whenever that ending is used.
    const std::size_t named = tests.size() <= testsWarnedOneByOne ? tests.size() : RunList::named;
    std::string text;
    for (std::size_t i = 0; i < named; ++i)
        text.append(text.empty() ? "" : ", ").append(job.test(tests[i]).name());
    if (named < tests.size())
        text += " and " + number(tests.size() - named) + " more tests";
    return text;
}

// Zero takes the plural form.
std::string plural(std::uint64_t n, std::string_view one, std::string_view many) {
    return number(n) + " " + std::string(n == 1 ? one : many);
}

// The tests with values before the first run marker.
std::vector<std::size_t> testsBeforeFirstRun(const JobValues& job) {
    // Spans are in run order, so run 0, where a test has it, is the first span and no other needs
    // a look.
    std::vector<std::size_t> tests;
    for (std::size_t test = 0; test < job.testCount(); ++test)
        if (!job.test(test).spans.empty() && job.test(test).spans.front().firstRun == 0)
            tests.push_back(test);
    return tests;
}

std::vector<std::size_t> allTests(const JobValues& job) {
    std::vector<std::size_t> tests(job.testCount());
    std::iota(tests.begin(), tests.end(), std::size_t{0});
    return tests;
}

}  // namespace

std::string JobWarnings::text(std::string_view path, const JobValues& job,
                              std::size_t warning) const {
    // File warnings take the low indexes: with two of them, warning 5 is entry 3 of `ofTests`.
    // Their text already begins with the path, so `path` is used only for a warning of one test.
    if (!ofOneTest(warning))
        return ofFile[warning].text;
    const TestMessage& ofTest = ofTests[warning - ofFile.size()];
    return std::string(path) + ": " + std::string(job.test(ofTest.test).name()) + ": " +
           messages[ofTest.message];
}

namespace {

// The warnings of the whole file, each with the tests it concerns.
void addFileWarnings(JobWarnings& found, std::string_view path, const JobValues& job) {
    const std::string file = std::string(path) + ": ";
    auto add = [&](const std::string& text, std::vector<std::size_t> tests) {
        found.ofFile.push_back({file + text, std::move(tests)});
    };

    // The empty test list marks a warning that concerns no test.
    if (const std::uint64_t unlabelled = job.unlabelledValues(); unlabelled != 0)
        add(plural(unlabelled, "value", "values") +
                " before the first label line, under no test; the first: " +
                quoteLine(job.firstUnlabelledValue()),
            {});
    if (const std::uint64_t early = job.valuesBeforeFirstRun(); early != 0)
        add(plural(early, "value", "values") + " before the first run marker, counted as run 0",
            testsBeforeFirstRun(job));
    if (const RunList& empty = job.emptyRuns(); empty.count != 0)
        add(runNames(empty) + (empty.count == 1 ? " has" : " have") +
                " no values: run markers with nothing between them (a doubled marker?)",
            allTests(job));
    if (const std::vector<std::size_t>& cut = job.cutFromLastRun(); !cut.empty())
        add("the last run, run " + number(job.runs()) + ", has no value for " +
                testNames(job, cut) + " (cut short?)",
            cut);

    // Test 0 is a valid index, so absence is told by `notKept` and not by zero.
    if (const std::size_t unended = job.unendedLastValue(); unended != JobValues::notKept)
        add("the last line, a value of " + std::string(job.test(unended).name()) +
                ", has no line feed: its number may be cut short",
            {unended});
}

// The warnings of one test each.
void addTestWarnings(JobWarnings& found, const JobValues& job, std::size_t intervalCount) {
    // A test's message is made once for each kind of warning and the
    // numbers it gives: the tests of a job with thousands of labels share a
    // few. `make` makes it.
    using Key = std::array<std::uint64_t, 5>;  // the kind, then the numbers
    std::map<Key, std::size_t> messageOf;
    auto addOfTest = [&](std::size_t test, const Key& key, const auto& make) {
        // The size before the push is the index the new message will get, so the push must follow
        // at once. For a key already present `make` is not called, and no text is built.
        const auto [entry, added] = messageOf.try_emplace(key, found.messages.size());
        if (added)
            found.messages.push_back(make());
        found.ofTests.push_back({test, entry->second});
    };
    // Holds all that the run text depends on: runs 4 and 8 missing give {1, 2, 4, 8, 0}. Tests
    // whose later runs differ may share a key, since the text names only the first three and the
    // count.
    auto runsKey = [](std::uint64_t kind, const RunList& runs) {
        return Key{kind, runs.count, runs.first[0], runs.first[1], runs.first[2]};
    };

    for (std::size_t index = 0; index < job.testCount(); ++index) {
        const TestValues& test = job.test(index);
        // A test without values gets this message alone in place of a list of its missing runs.
        if (test.values.empty())
            addOfTest(index, Key{0}, [] { return std::string("no values"); });
        else if (test.missing.count != 0)
            addOfTest(index, runsKey(1, test.missing), [&] {
                return "no value in " + runNames(test.missing) +
                       (test.missing.count == 1 ? ", which has" : ", which have") +
                       " values of other tests";
            });
        if (test.several.count != 0)
            addOfTest(index, runsKey(2, test.several),
                      [&] { return "more than one value in " + runNames(test.several); });
        if (test.unreadable != 0)
            addOfTest(index, Key{3, test.unreadable}, [&] {
                return plural(test.unreadable, "value line", "value lines") +
                       " whose number could not be read";
            });
        // With its own first line: the test's alone.
        if (test.cutNumbers != 0)
            addOfTest(index, Key{4, index}, [&] {
                return plural(test.cutNumbers, "value line", "value lines") +
                       " whose number goes on as an exponent, a thousands separator or "
                       "a decimal comma would, read only up to there; the first: " +
                       quoteLine(test.firstCutNumber);
            });
        // An `intervalCount` of 0 turns this off, as no size is below it. The count is the same
        // for every test of the call, so the key needs only the size.
        if (!test.values.empty() && test.values.size() < intervalCount)
            addOfTest(index, Key{5, test.values.size()}, [&] {
                return plural(test.values.size(), "value", "values") + ", fewer than the " +
                       number(intervalCount) + " the median's interval needs";
            });
    }
}

}  // namespace

// The job must have been finished first: closing the last run is what fills the tests cut from it
// and brings each test's missing runs up to date.
JobWarnings jobWarnings(std::string_view path, const JobValues& job, std::size_t intervalCount) {
    JobWarnings found;
    addFileWarnings(found, path, job);
    addTestWarnings(found, job, intervalCount);
    return found;
}

void logTestWarnings(std::span<const TestWarning> warnings, std::string_view prefix, Log& log) {
    struct Shared {
        std::size_t tests = 0;
        std::string firstNames;  // of the first RunList::named tests
        bool logged = false;
    };
    // Keyed by views, so the messages must outlive the call. Pointers to the map's elements stay
    // valid when it rehashes, which lets `sharedOf` keep them while entries are still being added.
    std::unordered_map<std::string_view, Shared> byMessage;
    std::vector<Shared*> sharedOf;  // each warning's, so that a message is looked up once
    sharedOf.reserve(warnings.size());
    // Counting takes a pass of its own, because the first line of a message already depends on how
    // many tests share it.
    for (const TestWarning& warning : warnings) {
        Shared& shared = byMessage[warning.message];
        if (shared.tests++ < RunList::named)
            shared.firstNames.append(shared.firstNames.empty() ? "" : ", ").append(warning.name);
        sharedOf.push_back(&shared);
    }
    std::string line(prefix);
    for (std::size_t index = 0; index < warnings.size(); ++index) {
        const TestWarning& warning = warnings[index];
        Shared& shared = *sharedOf[index];
        // Cuts the line back to the prefix, reusing its buffer.
        line.resize(prefix.size());
        if (shared.tests <= testsWarnedOneByOne) {
            line.append(warning.name);
        } else if (!shared.logged) {
            shared.logged = true;
            line.append(shared.firstNames)
                .append(" and ")
                .append(number(shared.tests - RunList::named))
                .append(" more tests");
        } else {
            // The message's one line has been written at its first test.
            continue;
        }
        log.line(line.append(": ").append(warning.message));
    }
}
