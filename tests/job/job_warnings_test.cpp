// The warnings of a job output: job outputs made to show each, and the
// tests each concerns.

#include "job_warnings.h"
#include "captured_log.h"
#include "job_output.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Bits 0 to 6, one for each of the seven tests that fullRuns puts in a run, gen_a at bit 0 and
// kyber_decaps at bit 6. A further label takes the next bit, as NTT does with 1U << 7.
constexpr unsigned allTests = 0x7F;

// `warnings` and `tests` run in parallel: entry i of `tests` holds the bits of warning i. The
// order counts, since both are compared as whole vectors.
struct WarningCase {
    std::string name;
    std::string text;
    std::vector<std::string> warnings;  // without the "job.out: " before each
    std::vector<unsigned> tests;        // the tests each concerns, as bits
    // Left out, it means the reading must log nothing, because the log is compared in each case.
    std::vector<std::string> log = {};  // lines the reading logged
};

// GoogleTest finds this by the argument's type and prints the name in place of the struct's
// contents.
void PrintTo(const WarningCase& c, std::ostream* out) {
    *out << c.name;
}

// This fixture has the same name as the type jobWarnings returns. Inside this namespace the plain
// name means the fixture, so the tests write ::JobWarnings for the other.
class JobWarnings : public testing::TestWithParam<WarningCase> {};

// The tests a warning concerns as bits by index among the job's tests.
unsigned bitsOf(std::span<const std::size_t> tests) {
    // Index 2 gives 0b100, and an empty span gives 0, which is what a warning about values under
    // no test expects. An index must be below the width of unsigned, so the test with thousands of
    // labels compares the span's size instead.
    unsigned bits = 0;
    for (std::size_t test : tests)
        bits |= 1U << test;
    return bits;
}

TEST_P(JobWarnings, NameTheFileAndTheTests) {
    // The text is read first, with its log captured, and the warnings are then made from the
    // values read. A case thus checks both what the reading logged and what the warnings say of
    // the result.
    const WarningCase& c = GetParam();
    CapturedLog log;
    const JobValues job = jobValues(c.text, log.log());
    EXPECT_EQ(log.messages(), c.log);
    std::vector<std::string> texts;
    std::vector<unsigned> tests;
    // The 6 is the number of values a test needs before the warning "fewer than the 6 the median's
    // interval needs" stays away. Cases that expect that text depend on it.
    const ::JobWarnings warnings = jobWarnings("job.out", job, 6);
    for (std::size_t warning = 0; warning < warnings.size(); ++warning) {
        const std::string text = warnings.text("job.out", job, warning);
        // An ASSERT, since the next line cuts off the nine characters of "job.out: " and substr
        // would throw on a shorter text.
        ASSERT_TRUE(text.starts_with("job.out: ")) << text;
        texts.push_back(text.substr(9));
        tests.push_back(bitsOf(warnings.tests(warning)));
    }
    // Comparing after the loop makes a missing, extra or reordered warning fail, and shows the
    // whole list when it does.
    EXPECT_EQ(texts, c.warnings);
    EXPECT_EQ(tests, c.tests);
}

// A last run cut short of thousands of labels names the first three and
// counts the others, as the log does; up to 20, every one.
TEST(JobWarningsOfManyTests, NameTheFirstTestsCutFromTheLastRunAndCountTheOthers) {
    // One label, t0, is in the last run, so labels - 1 are missing. With 22 labels 21 are missing,
    // one over the limit of 20: three are named and 18 counted. With 21 labels 20 are missing and
    // each is named. With 5001 it is three and 4997.
    for (const auto& [labels, names] :
         {std::pair<int, std::string>{22, "t1, t2, t3 and 18 more tests"},
          {5001, "t1, t2, t3 and 4997 more tests"},
          {21, "t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17, "
               "t18, t19, t20"}}) {
        std::string text = "Loop spin: 1\n";
        for (int t = 0; t < labels; ++t)
            text += "t" + std::to_string(t) + ":\naverage: 5\n";
        // The second run stops after t0, which makes t1 and those after it the missing ones, in
        // the order of their labels in the first run.
        text += "Loop spin: 2\nt0:\naverage: 5\n";
        CapturedLog log;
        const JobValues job = jobValues(text, log.log());
        // A needed count of 1 is met by each label's value in the first run, so no warning about
        // too few values is due here.
        const ::JobWarnings warnings = jobWarnings("job.out", job, 1);
        ASSERT_GE(warnings.size(), 1U);
        EXPECT_EQ(warnings.text("job.out", job, 0),
                  "job.out: the last run, run 2, has no value for " + names + " (cut short?)");
        // The text shortens the list of names, but the tests behind the warning are still listed
        // in full.
        EXPECT_EQ(warnings.tests(0).size(), static_cast<std::size_t>(labels - 1));
    }
}

// The test's index gives the thousands and the run the units, so a value shows where it came from:
// index 6 in run 6 gives 1000 * 7 + 6 = 7006.
double anyValue(std::size_t run, std::size_t known) {
    return static_cast<double>(1000 * (known + 1) + run);
}

// Six full runs, changed by `change`.
std::string sixRuns(const std::function<void(std::vector<RunTests>&)>& change) {
    // `change` edits the runs before they become text. Its indexes start at 0 while the warnings
    // count runs from 1, so runs[2] is "run 3".
    std::vector<RunTests> runs = fullRuns(6, anyValue);
    change(runs);
    return jobOutput(runs);
}

// The run with the marker line doubled (each marker twice, as bash -x
// prints it, when `every`).
std::string doubledMarkers(bool every) {
    std::string text;
    for (std::size_t run = 1; run <= 6; ++run) {
        const std::string marker = "Loop spin: " + std::to_string(run) + "\n";
        // Runs are counted by markers, not by the number printed in them. Doubling the third
        // leaves run 3 empty and moves its values to run 4. Doubling each gives twelve runs with
        // the odd ones empty, hence "runs 1, 3, 5 and 3 more".
        text += (every || run == 3) ? marker + marker : marker;
        // The one-run output starts with its own marker, "Loop spin: 1", which is cut off here by
        // the length of this run's marker. That fits only while run numbers have one digit; at run
        // 10 one character too many would go.
        text += jobOutput({fullRuns(1, anyValue).front()}).substr(marker.size());
    }
    return text;
}

// The lambda at the end turns each name into part of a test's name, so names must be unique and
// hold only letters, digits or underscores. In ACutLastRun, resize(2) keeps tests 0 and 1 of run
// 6: bits 2 to 6 are missing there, and those five tests are left with 5 values each, one short of
// 6.
INSTANTIATE_TEST_SUITE_P(
    Cases, JobWarnings,
    testing::Values(
        WarningCase{"NoneOnACleanJob", sixRuns([](auto&) {}), {}, {}},
        WarningCase{"ACutLastRun",
                    sixRuns([](auto& runs) { runs.back().resize(2); }),
                    {"the last run, run 6, has no value for indcpa_enc, kyber_keypair_derand, "
                     "kyber_keypair, kyber_encaps, kyber_decaps (cut short?)",
                     "indcpa_enc: 5 values, fewer than the 6 the median's interval needs",
                     "kyber_keypair_derand: 5 values, fewer than the 6 the median's interval needs",
                     "kyber_keypair: 5 values, fewer than the 6 the median's interval needs",
                     "kyber_encaps: 5 values, fewer than the 6 the median's interval needs",
                     "kyber_decaps: 5 values, fewer than the 6 the median's interval needs"},
                    {0b1111100, 1U << 2, 1U << 3, 1U << 4, 1U << 5, 1U << 6}},
        WarningCase{
            "AMarkerAtTheEnd",
            sixRuns([](auto&) {}) + "Loop spin: 7\n",
            {"the last run, run 7, has no value for gen_a, indcpa_keypair, indcpa_enc, "
             "kyber_keypair_derand, kyber_keypair, kyber_encaps, kyber_decaps (cut short?)"},
            {allTests}},
        WarningCase{"ADoubledMarker",
                    doubledMarkers(false),
                    {"run 3 has no values: run markers with nothing between them (a doubled "
                     "marker?)"},
                    {allTests}},
        WarningCase{"EveryMarkerTwice",
                    doubledMarkers(true),
                    {"runs 1, 3, 5 and 3 more have no values: run markers with nothing between "
                     "them (a doubled marker?)"},
                    {allTests}},
        WarningCase{"ATestMissingFromSomeRuns",
                    sixRuns([](auto& runs) {
                        // Index 2 is indcpa_enc. Taking it from runs 2 and 5 leaves 4 of its 6
                        // values, so one change brings two warnings for the same test.
                        runs[1].erase(runs[1].begin() + 2);
                        runs[4].erase(runs[4].begin() + 2);
                    }),
                    {"indcpa_enc: no value in runs 2, 5, which have values of other tests",
                     "indcpa_enc: 4 values, fewer than the 6 the median's interval needs"},
                    {1U << 2, 1U << 2}},
        WarningCase{"ATestMissingFromOneRun",
                    sixRuns([](auto& runs) { runs[0].pop_back(); }),
                    {"kyber_decaps: no value in run 1, which has values of other tests",
                     "kyber_decaps: 5 values, fewer than the 6 the median's interval needs"},
                    {1U << 6, 1U << 6}},
        WarningCase{"ATestMissingEverywhere",
                    sixRuns([](auto& runs) {
                        // With no value in any run, the single warning "no values" stands in place
                        // of the ones about missing runs and too few values.
                        for (RunTests& run : runs)
                            run.pop_back();
                    }),
                    {"kyber_decaps: no values"},
                    {1U << 6}},
        WarningCase{"TwoValuesInARun",
                    sixRuns([](auto& runs) { runs[3].push_back(runs[3].front()); }),
                    {"gen_a: more than one value in run 4"},
                    {1U}},
        WarningCase{"AnUnreadableValue",
                    sixRuns([](auto& runs) { runs[2][1].second = "n/a"; }),
                    {"indcpa_keypair: no value in run 3, which has values of other tests",
                     "indcpa_keypair: 1 value line whose number could not be read",
                     "indcpa_keypair: 5 values, fewer than the 6 the median's interval needs"},
                    {1U << 1, 1U << 1, 1U << 1},
                    {"job.out: Failed to parse number from line \"average: n/a cycles/ticks\": "
                     "parseNumber: parsing \"\": invalid syntax"}},
        // The job ended inside kyber_decaps's 7006 of run 6, which reads 70.
        WarningCase{"ALastValueCutShort",
                    [] {
                        const std::string text = sixRuns([](auto&) {});
                        // "average: " has nine characters, so 11 keeps two digits of the last
                        // value. The shortened number still counts as a value, so kyber_decaps has
                        // its six and no second warning follows.
                        return text.substr(0, text.rfind("average: ") + 11);
                    }(),
                    {"the last line, a value of kyber_decaps, has no line feed: its number may "
                     "be cut short"},
                    {1U << 6}},
        WarningCase{"ALastValueWholeWithoutALineFeed",
                    [] {
                        const std::string text = sixRuns([](auto&) {});
                        // The cut takes the line feed but leaves text after the number, which
                        // shows the number is whole. The cases that do warn end right after a
                        // digit.
                        return text.substr(0, text.size() - 2);
                    }(),
                    {},
                    {}},
        // Every label is a test: NTT's last value may be cut short too.
        WarningCase{"ALastValueOfAnotherLabelWithoutALineFeed",
                    sixRuns([](auto&) {}) + "NTT:\naverage: 12",
                    {"the last line, a value of NTT, has no line feed: its number may be cut short",
                     "NTT: no value in runs 1, 2, 3 and 2 more, which have values of other tests",
                     "NTT: 1 value, fewer than the 6 the median's interval needs"},
                    {1U << 7, 1U << 7, 1U << 7}},
        // Numbers that go on past what the rule reads: the first line of each
        // test is named. "1.5e" and "7," go on with no digit, a trailing
        // letter or comma; "-5" is read as no number at all.
        WarningCase{"NumbersReadOnlyInPart",
                    sixRuns([](auto& runs) {
                        // Read up to the "e", this still gives a value, 1.0234. The changed lines
                        // therefore leave both tests with six values, and no warning about too few
                        // is expected.
                        runs[0][0].second = "1.0234e+04";
                        runs[1][0].second = "10,234";
                        runs[2][0].second = "1.5e";
                        runs[3][1].second = "10.234,5";
                        // A capital E counts as an exponent too: this is read as 1, and with
                        // "10.234,5" makes the 2 lines named for indcpa_keypair.
                        runs[4][1].second = "1E7";
                        runs[5][1].second = "7,";
                    }),
                    {"gen_a: 2 value lines whose number goes on as an exponent, a thousands "
                     "separator or a decimal comma would, read only up to there; the first: "
                     "\"average: 1.0234e+04 cycles/ticks\"",
                     "indcpa_keypair: 2 value lines whose number goes on as an exponent, a "
                     "thousands separator or a decimal comma would, read only up to there; the "
                     "first: \"average: 10.234,5 cycles/ticks\""},
                    {1U, 1U << 1}},
        // A value before the first label line is under no test: warned of
        // once for the file, with the first such line.
        WarningCase{"ValuesBeforeTheFirstMarker",
                    "average: 6\ngen_a:\naverage: 5\n" + sixRuns([](auto&) {}),
                    {"1 value before the first label line, under no test; the first: "
                     "\"average: 6\"",
                     "1 value before the first run marker, counted as run 0"},
                    {0U, 1U}},
        WarningCase{"ValuesBeforeAnyLabel",
                    "average: 7 x\naverage: 8\n" + sixRuns([](auto&) {}),
                    {"2 values before the first label line, under no test; the first: "
                     "\"average: 7 x\""},
                    {0U}},
        WarningCase{"TwoValuesBeforeTheFirstMarker",
                    "gen_a:\naverage: 5\nindcpa_enc:\naverage: 6\n" + sixRuns([](auto&) {}),
                    {"2 values before the first run marker, counted as run 0"},
                    {0b101U}}),
    [](const testing::TestParamInfo<WarningCase>& info) { return info.param.name; });

}  // namespace
