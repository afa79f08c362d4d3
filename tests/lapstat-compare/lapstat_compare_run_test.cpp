// lapstat-compare as a user runs it: the table, the TSV and the values of a
// small hand-made pair, the warnings of job outputs made to show each, the
// usage errors (status 2) and the files it refuses (status 1).

#include "compare_report.h"
#include "job_output.h"
#include "run_tool.h"
#include "tsv_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The tests below all start the tool through here, as a program of its own, and judge it by its
// output, its error output and its exit status alone.
ToolRun compare(const std::vector<std::string>& args, const ToolRunOptions& options = {}) {
    return runTool(LAPSTAT_COMPARE_PATH, args, options);
}

// The hand-made pair: eight runs each; gen_a 10 % faster after, kyber_decaps
// 5 % slower, the other tests drawn alike.
constexpr std::array<double, knownTestCount> bases = {10500, 30600, 36400, 34500,
                                                      34700, 41500, 45700};
constexpr std::array<double, 8> beforeOffsets = {12, 40, 3, 95, 27, 61, 8, 150};
// Sorted: 1, 5, 20, 30, 35, 70, 88, 140, with the median 32.5 and the mean 48.625. Both lie close
// to those of the before side, so a test whose base is unchanged gets a ratio near 1 and the
// verdict "~".
constexpr std::array<double, 8> afterOffsets = {20, 35, 1, 88, 30, 70, 5, 140};

// The callback gets runs counted from 1 and tests from 0, hence the subtraction for the offsets
// only.
std::string beforeJob() {
    return jobOutput(fullRuns(8, [](std::size_t run, std::size_t known) {
        return bases[known] + beforeOffsets[run - 1];
    }));
}

// `indcpaEncLower` takes that much off each indcpa_enc value.
std::string afterJob(double indcpaEncLower = 0) {
    return jobOutput(fullRuns(8, [=](std::size_t run, std::size_t known) {
        const double scale = known == 0 ? 0.9 : known == 6 ? 1.05 : 1.0;
        return bases[known] * scale + afterOffsets[run - 1] - (known == 2 ? indcpaEncLower : 0);
    }));
}

// The two files of a comparison in one folder, named as a user names them.
struct JobPair {
    TempFile before;
    TempFile after;
    JobPair(const std::string& beforeText, const std::string& afterText)
        : before(beforeText, "before.out"), after(afterText, "after.out") {}
};

// The log's messages, each line's time stamp checked.
std::vector<std::string> messages(const ToolRun& run) {
    // For output made of log lines. The usage errors carry no time stamp, so their test compares
    // run.err directly.
    return logMessages(run.err);
}

TEST(LapstatCompareRun, ListsEveryValueWithItsRun) {
    JobPair pair(jobOutput({{{"gen_a", "100"}, {"NTT", "5"}, {"kyber_decaps", "0.1"}},
                            {{"gen_a", "101.25"}, {"gen_a", "99"}}}),
                 jobOutput({{{"indcpa_enc", "12345678901234567890"}}}));
    ToolRun run = compare({"--values", pair.before.path(), pair.after.path()});
    EXPECT_EQ(run.out, "file\ttest\trun\tvalue\n" + pair.before.path() + "\tgen_a\t1\t100\n" +
                           pair.before.path() + "\tgen_a\t2\t101.25\n" + pair.before.path() +
                           "\tgen_a\t2\t99\n" + pair.before.path() + "\tkyber_decaps\t1\t0.1\n" +
                           pair.before.path() + "\tNTT\t1\t5\n" + pair.after.path() +
                           "\tindcpa_enc\t1\t12345678901234567168\n");
    EXPECT_EQ(run.exitStatus, 0);
    // No interval is shown, so too few values for one is no warning here.
    for (const std::string& message : messages(run))
        EXPECT_EQ(message.find("interval"), std::string::npos) << message;
}

TEST(LapstatCompareRun, ReadsStandardInputForADash) {
    JobPair pair(beforeJob(), afterJob());
    ToolRunOptions fromStdin;
    fromStdin.stdinPath = pair.before.path();
    // The job comes in on standard input and the same file is then named outright. The two outputs
    // may differ only in the first column, which shows the dash where the path would stand.
    ToolRun run = compare({"--values", "-", pair.after.path()}, fromStdin);
    ToolRun named = compare({"--values", pair.before.path(), pair.after.path()});
    EXPECT_EQ(run.exitStatus, 0);
    // The multiline flag lets ^ match at the start of each line and not just at the start of the
    // text. The tab after the path keeps the replacement to the first column, and rows of the
    // after file stay as they are.
    EXPECT_EQ(
        std::regex_replace(
            named.out, std::regex("^" + pair.before.path() + "\t", std::regex::multiline), "-\t"),
        run.out);
}

// The wide table of the hand-made pair. The header line of the files is
// made from their paths; the rest does not depend on them.
const std::string pairWideTable =
    R"(                      before                                                                 after
test                  n  runs  no value  several   median    95% interval     mean       sd  n  runs  no value  several   median    95% interval     mean       sd  after/before       p_u   p_welch  p_adjusted  verdict
gen_a                 8     8         0        0  10533.5  10503 to 10650  10549.5  50.9762  8     8         0        0   9482.5    9451 to 9590  9498.62  47.6293        0.9002  0.000155  3.67e-16     0.00109   faster
indcpa_keypair        8     8         0        0  30633.5  30603 to 30750  30649.5  50.9762  8     8         0        0  30632.5  30601 to 30740  30648.6  47.6293        1.0000     0.959     0.972           1        ~
indcpa_enc            8     8         0        0  36433.5  36403 to 36550  36449.5  50.9762  8     8         0        0  36432.5  36401 to 36540  36448.6  47.6293        1.0000     0.959     0.972           1        ~
kyber_keypair_derand  8     8         0        0  34533.5  34503 to 34650  34549.5  50.9762  8     8         0        0  34532.5  34501 to 34640  34548.6  47.6293        1.0000     0.959     0.972           1        ~
kyber_keypair         8     8         0        0  34733.5  34703 to 34850  34749.5  50.9762  8     8         0        0  34732.5  34701 to 34840  34748.6  47.6293        1.0000     0.959     0.972           1        ~
kyber_encaps          8     8         0        0  41533.5  41503 to 41650  41549.5  50.9762  8     8         0        0  41532.5  41501 to 41640  41548.6  47.6293        1.0000     0.959     0.972           1        ~
kyber_decaps          8     8         0        0  45733.5  45703 to 45850  45749.5  50.9762  8     8         0        0  48017.5  47986 to 48125  48033.6  47.6293        1.0499  0.000155  7.64e-21     0.00109   slower
verdict faster or slower where p_adjusted is below alpha 0.05: the chance of any false verdict among the 7 tests compared is at most 0.05
n: values; runs: run markers; no value, several: runs with no value or more than one; median with its distribution-free 95% interval from order statistics (n/a below 6 values); mean; sd: sample standard deviation (n - 1); p_u: two-sided Mann-Whitney U; p_welch: two-sided Welch's t; p_adjusted: p_u by Holm's method over the tests compared
)";

TEST(LapstatCompareRun, PrintsTheWideTableOfAPair) {
    JobPair pair(beforeJob(), afterJob());
    ToolRun run = compare({"--format=wide", pair.before.path(), pair.after.path()});
    EXPECT_EQ(run.out, "before: " + pair.before.path() + ", 8 runs; after: " + pair.after.path() +
                           ", 8 runs\n" + pairWideTable);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitStatus, 0);
}

// --alpha sets the verdicts' level, the intervals' and what the last lines
// say; at 0.001 eight values a side cannot show a difference.
TEST(LapstatCompareRun, TakesItsLevelFromAlpha) {
    JobPair pair(beforeJob(), afterJob());
    ToolRun run =
        compare({"--alpha=0.001", "--format=wide", pair.before.path(), pair.after.path()});
    EXPECT_NE(run.out.find("  99.9% interval  "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nverdict faster or slower where p_adjusted is below alpha 0.001: the "
                           "chance of any false verdict among the 7 tests compared is at most "
                           "0.001\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("99.9% interval from order statistics (n/a below 11 values)"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("faster\n"), std::string::npos) << "p_adjusted 0.00109 is above 0.001";
    EXPECT_EQ(run.out.find("slower\n"), std::string::npos);
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 13)
        << "the table and a note that no verdict can be reached";
    EXPECT_EQ(messages(run).size(), 21U)
        << "eight values, fewer than 11, in each test of each file, and no verdict reachable "
           "in any test";
    EXPECT_EQ(run.exitStatus, 0);
}

// The level the last lines say is the one given, every digit of it.
TEST(LapstatCompareRun, SaysItsAlphaAsGiven) {
    JobPair pair(beforeJob(), afterJob());
    ToolRun run =
        compare({"--alpha=0.0001234567", "--format=wide", pair.before.path(), pair.after.path()});
    EXPECT_NE(run.out.find("\nverdict faster or slower where p_adjusted is below alpha "
                           "0.0001234567: the chance of any false verdict among the 7 tests "
                           "compared is at most 0.0001234567\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.exitStatus, 0);
}

// Keeps empty fields, which the tests rely on: a row with an empty note still has its last field,
// and output ending in a line feed yields one empty string at the end. Text without the separator
// comes back as a single field.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    // The loop ends at the last separator, and start moves past each one found. What is left after
    // it, possibly nothing, is added below.
    for (std::size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
        fields.push_back(text.substr(start, end - start));
    fields.push_back(text.substr(start));
    return fields;
}

// The TSV of the hand-made pair, every number in full. p_welch comes from
// the maths library's exp and log, whose last bit may differ between
// processors: it is held to 1e-12 (SciPy's value agrees to 2e-14).
TEST(LapstatCompareRun, PrintsTheTsvOfAPair) {
    JobPair pair(beforeJob(), afterJob());
    ToolRun run = compare({"--format=tsv", pair.before.path(), pair.after.path()});
    const std::vector<std::string> expected = {
        "test\tbefore_n\tbefore_runs\tbefore_median\tbefore_ci_low\tbefore_ci_high\tbefore_mean\t"
        "before_sd\tafter_n\tafter_runs\tafter_median\tafter_ci_low\tafter_ci_high\tafter_mean\t"
        "after_sd\tratio\tp_u\tp_welch\tp_adjusted\tverdict\tnote\tchange\tchange_low\tchange_"
        "high\tbefore_no_value\tbefore_several\tafter_no_value\tafter_several\tafter_file",
        "gen_a\t8\t8\t10533.5\t10503\t10650\t10549.5\t50.97618491581562\t8\t8\t9482."
        "5\t9451\t9590\t9498.625\t47.62933519826381\t0.9002230977357953\t0.0001554001554001554\t3."
        "6699332601829993e-16\t0.0010878010878010878\tfaster\t"
        "\t0.9002274726652626\t0.8955868544600939\t0.9051439358187825\t0\t0\t0\t0\tAFTER",
        "indcpa_keypair\t8\t8\t30633.5\t30603\t30750\t30649.5\t50.97618491581562\t8\t8\t30632."
        "5\t30601\t30740\t30648.625\t47.62933519826381\t0.9999673559991512\t0.9591297591297592\t0."
        "9722044689991942\t1\t~\t"
        "\t0.9999183165360611\t0.9981735755520041\t1.0015665796344648\t0\t0\t0\t0\tAFTER",
        "indcpa_enc\t8\t8\t36433.5\t36403\t36550\t36449.5\t50.97618491581562\t8\t8\t36432."
        "5\t36401\t36540\t36448.625\t47.62933519826381\t0.9999725527330616\t0.9591297591297592\t0."
        "9722044689991942\t1\t~\t"
        "\t0.9999313299059829\t0.9984641123392117\t1.001317233809001\t0\t0\t0\t0\tAFTER",
        "kyber_keypair_derand\t8\t8\t34533.5\t34503\t34650\t34549.5\t50."
        "97618491581562\t8\t8\t34532.5\t34501\t34640\t34548.625\t47.62933519826381\t0."
        "9999710426107982\t0.9591297591297592\t0.9722044689991942\t1\t~\t"
        "\t0.9999275487268041\t0.9983796765139897\t1.0013896931094384\t0\t0\t0\t0\tAFTER",
        "kyber_keypair\t8\t8\t34733.5\t34703\t34850\t34749.5\t50.97618491581562\t8\t8\t34732."
        "5\t34701\t34840\t34748.625\t47.62933519826381\t0.9999712093512028\t0.9591297591297592\t0."
        "9722044689991942\t1\t~\t"
        "\t0.9999279662418054\t0.9983889991657318\t1.0013816925734025\t0\t0\t0\t0\tAFTER",
        "kyber_encaps\t8\t8\t41533.5\t41503\t41650\t41549.5\t50.97618491581562\t8\t8\t41532."
        "5\t41501\t41640\t41548.625\t47.62933519826381\t0.999975923050068\t0.9591297591297592\t0."
        "9722044689991942\t1\t~\t"
        "\t0.9999397676716918\t0.9986525829503621\t1.0011555127587868\t0\t0\t0\t0\tAFTER",
        "kyber_decaps\t8\t8\t45733.5\t45703\t45850\t45749.5\t50.97618491581562\t8\t8\t48017."
        "5\t47986\t48125\t48033.625\t47.62933519826381\t1.0499415089595154\t0."
        "0001554001554001554\t7.6380929578381e-21\t0.0010878010878010878\tslower\t"
        "\t1.0499392858651562\t1.048709599877625\t1.05100568430258\t0\t0\t0\t0\tAFTER",
        "geomean\tn/a\tn/a\tn/a\tn/a\tn/a\tn/a\tn/a\tn/a\tn/a\tn/a\tn/a\tn/a\tn/a\tn/a\tn/a\tn/"
        "a\tn/a\tn/a\tn/a\tgeomean: the geometric mean of the change over the 7 tests that every "
        "file holds\t0.9919283883420675\tn/a\tn/a\tn/a\tn/a\tn/a\tn/a\tAFTER",
        "",
    };
    const std::vector<std::string> lines = split(run.out, '\n');
    ASSERT_EQ(lines.size(), expected.size()) << run.out;
    constexpr std::size_t pWelch = 17;
    for (std::size_t line = 0; line < lines.size(); ++line) {
        std::vector<std::string> got = split(lines[line], '\t');
        std::vector<std::string> want = split(
            std::regex_replace(expected[line], std::regex("AFTER$"), pair.after.path()), '\t');
        ASSERT_EQ(got.size(), want.size()) << lines[line];
        if (line != 0 && got[0] != "geomean" && got.size() > pWelch) {
            const double value = std::stod(got[pWelch]);
            const double reference = std::stod(want[pWelch]);
            EXPECT_NEAR(value, reference, 1e-12 * reference) << lines[line];
            got[pWelch] = want[pWelch];
        }
        EXPECT_EQ(got, want) << "line " << line;
    }
    EXPECT_EQ(run.exitStatus, 0);
}

// Warnings of both files on standard error, time-stamped, in the order of
// the files, and in the note of each test they concern.
TEST(LapstatCompareRun, WarnsOfWhatMakesTheNumbersLessThanTheySeem) {
    std::vector<RunTests> cut = fullRuns(
        8, [](std::size_t run, std::size_t known) { return bases[known] + afterOffsets[run - 1]; });
    cut.back().resize(5);
    cut[2][0].second = "n/a";
    JobPair pair("Loop spin: 1\n" + beforeJob(), jobOutput(cut));
    ToolRun run = compare({"--format=tsv", pair.before.path(), pair.after.path()});
    const std::string b = pair.before.path() + ": ";
    const std::string a = pair.after.path() + ": ";
    const std::vector<std::string> warnings = {
        b + "run 1 has no values: run markers with nothing between them (a doubled marker?)",
        a + "the last run, run 8, has no value for kyber_encaps, kyber_decaps (cut short?)",
        a + "gen_a: no value in run 3, which has values of other tests",
        a + "gen_a: 1 value line whose number could not be read",
    };
    std::vector<std::string> expectedLog = {
        a +
        "Failed to parse number from line \"average: n/a cycles/ticks\": parseNumber: parsing "
        "\"\": invalid syntax"};
    expectedLog.insert(expectedLog.begin(), warnings[0]);
    expectedLog.insert(expectedLog.end(), warnings.begin() + 1, warnings.end());
    EXPECT_EQ(messages(run), expectedLog);

    const std::vector<std::string> lines = split(run.out, '\n');
    ASSERT_EQ(lines.size(), 10U) << run.out;
    constexpr std::size_t note = 20;
    const std::vector<std::string> notes = {
        warnings[0] + "; " + warnings[2] + "; " + warnings[3],
        warnings[0],
        warnings[0],
        warnings[0],
        warnings[0],
        warnings[0] + "; " + warnings[1],
        warnings[0] + "; " + warnings[1],
    };
    for (std::size_t known = 0; known < knownTestCount; ++known)
        EXPECT_EQ(split(lines[known + 1], '\t')[note], notes[known]) << lines[known + 1];
    EXPECT_EQ(split(lines[1], '\t')[1], "8") << "n of gen_a before";
    EXPECT_EQ(split(lines[1], '\t')[2], "9") << "runs before, the doubled marker's included";
    EXPECT_EQ(split(lines[1], '\t')[8], "7") << "n of gen_a after";
    EXPECT_EQ(run.exitStatus, 0);
}

// The row of the text table that begins with `name` and a blank.
std::string rowOf(const std::string& table, const std::string& name) {
    for (const std::string& line : split(table, '\n'))
        if (line.starts_with(name + " "))
            return line;
    return "";
}

// The cells of a row of the text table: columns stand two blanks or more
// apart, and no cell holds two blanks.
std::vector<std::string> cellsOf(const std::string& row) {
    static const std::regex gap(" {2,}");
    std::vector<std::string> cells;
    std::sregex_token_iterator cell(row.begin(), row.end(), gap, -1);
    for (; cell != std::sregex_token_iterator(); ++cell)
        cells.push_back(*cell);
    return cells;
}

// A ratio is printed whole however many digits it has: 2^193 has 59 before
// the point, which with the point and four decimals make 64 characters, and
// 2^200 has 61.
TEST(LapstatCompareRun, PrintsAHugeRatioWhole) {
    const struct {
        const char* after;
        const char* ratio;
    } cases[] = {
        {"12554203470773361527671578846415332832204710888928069025792",
         "12554203470773361527671578846415332832204710888928069025792.0000"},
        {"1606938044258990275541962092341162602522202993782792835301376",
         "1606938044258990275541962092341162602522202993782792835301376.0000"},
    };
    for (const auto& c : cases) {
        JobPair pair(jobOutput({{{"gen_a", "1"}}}), jobOutput({{{"gen_a", c.after}}}));
        ToolRun run = compare({"--format=wide", pair.before.path(), pair.after.path()});
        const std::vector<std::string> cells = cellsOf(rowOf(run.out, "gen_a"));
        EXPECT_NE(std::ranges::find(cells, c.ratio), cells.end()) << rowOf(run.out, "gen_a");
        EXPECT_EQ(run.exitStatus, 0);
    }
}

// The words of a comparison of one run each, with one test on one side only
// and one in both: "1 run", "1 test", and n/a for every number of the test
// that is not compared.
TEST(LapstatCompareRun, SaysOneRunAndOneTest) {
    JobPair pair(jobOutput({{{"gen_a", "10"}, {"indcpa_keypair", "20"}}}),
                 jobOutput({{{"gen_a", "12"}}}));
    ToolRun run = compare({"--format=wide", pair.before.path(), pair.after.path()});
    EXPECT_TRUE(run.out.starts_with("before: " + pair.before.path() +
                                    ", 1 run; after: " + pair.after.path() + ", 1 run\n"))
        << run.out;
    EXPECT_NE(run.out.find("among the 1 test compared is at most 0.05\n"), std::string::npos)
        << run.out;
    const std::vector<std::string> cells = cellsOf(rowOf(run.out, "indcpa_keypair"));
    ASSERT_GE(cells.size(), 5U) << rowOf(run.out, "indcpa_keypair");
    EXPECT_EQ(std::vector<std::string>(cells.end() - 5, cells.end()),
              std::vector<std::string>(5, "n/a"))
        << "after/before, p_u, p_welch, p_adjusted and verdict of a test only before";
    EXPECT_EQ(run.exitStatus, 0);
}

// Up to 20 tests with one warning get a line each; more share one line per
// file (and per pair for the verdict), naming the first three tests, as the
// table's note does.
TEST(LapstatCompareRun, WarnsOfManyTestsInOneLinePerText) {
    const struct {
        std::size_t tests;
        std::string runsEachCan;
    } cases[] = {{20, "6"}, {21, "6"}, {60, "7"}};
    for (const auto& c : cases) {
        std::vector<RunTests> runs = fullRuns(5, [](std::size_t run, std::size_t known) {
            return static_cast<double>(1000 * known + run);
        });
        for (RunTests& run : runs)
            for (std::size_t test = knownTestCount; test < c.tests; ++test)
                run.emplace_back("poly_" + std::to_string(test), "200");
        JobPair pair(jobOutput(runs), jobOutput(runs));
        ToolRun run = compare({pair.before.path(), pair.after.path()});
        const std::string few = ": 5 values, fewer than the 6 the median's interval needs";
        const std::string unreachable = ": with 5 and 5 values no verdict can reach alpha 0.05 "
                                        "over " + std::to_string(c.tests) + " tests; " +
                                        c.runsEachCan + " runs each can";
        const std::string pairPrefix = pair.before.path() + ", " + pair.after.path() + ": ";
        std::vector<std::string> expected;
        std::string noted;
        if (c.tests <= 20) {
            for (const std::string& prefix :
                 {pair.before.path() + ": ", pair.after.path() + ": ", pairPrefix})
                for (std::size_t test = 0; test < c.tests; ++test) {
                    const std::string name = test < knownTestCount
                                                 ? std::string(testName(test))
                                                 : "poly_" + std::to_string(test);
                    expected.push_back(prefix + name + (prefix == pairPrefix ? unreachable : few));
                    if (prefix == pairPrefix)
                        noted += (test == 0 ? "" : ", ") + name;
                }
        } else {
            const std::string first = "gen_a, indcpa_keypair, indcpa_enc";
            const std::string more = " and " + std::to_string(c.tests - 3) + " more";
            expected = {pair.before.path() + ": " + first + more + " tests" + few,
                        pair.after.path() + ": " + first + more + " tests" + few,
                        pairPrefix + first + more + " tests" + unreachable};
            noted = first + more;
        }
        EXPECT_EQ(messages(run), expected) << c.tests << " tests";
        const std::string note = "note" + unreachable + " (" + noted + ")";
        // The note is wrapped at 100 columns: its words are those of the line.
        std::string words = run.out.substr(run.out.find("\nnote: ") + 1);
        words = words.substr(0, words.find("\nverdict "));
        std::ranges::replace(words, '\n', ' ');
        EXPECT_EQ(words, note) << c.tests << " tests";
        EXPECT_EQ(run.exitStatus, 0);
    }
}

// Values before any label line belong to no test: one warning names the
// first of them, whatever the tests shown, and they change no number.
TEST(LapstatCompareRun, WarnsOnceOfValuesBeforeAnyLabel) {
    JobPair pair("Running ./test_speed768\naverage: 7 cycles/ticks\naverage: 9\n" + beforeJob(),
                 afterJob());
    JobPair clean(beforeJob(), afterJob());
    for (const char* test : {"--test=.", "--test=gen_a"}) {
        ToolRun run = compare({"--format=tsv", test, pair.before.path(), pair.after.path()});
        ToolRun plain = compare({"--format=tsv", test, clean.before.path(), clean.after.path()});
        const std::vector<std::string> logged = messages(run);
        EXPECT_EQ(std::ranges::count(logged, pair.before.path() +
                                                 ": 2 values before the first label line, under "
                                                 "no test; the first: \"average: 7 "
                                                 "cycles/ticks\""),
                  1)
            << run.err;
        EXPECT_EQ(logged.size(), messages(plain).size() + 1) << run.err;
        std::string out = run.out;
        for (std::size_t at; (at = out.find(pair.before.path())) != std::string::npos;)
            out.replace(at, pair.before.path().size(), clean.before.path());
        for (std::size_t at; (at = out.find(pair.after.path())) != std::string::npos;)
            out.replace(at, pair.after.path().size(), clean.after.path());
        EXPECT_EQ(out, plain.out);
        EXPECT_EQ(run.exitStatus, 0);
    }
}

// Values before the first run marker are warned of in the note of their
// test; a job whose only values stand before its first marker, followed by
// empty runs, is read and compared like any other.
TEST(LapstatCompareRun, KeepsTheWarningOfEarlyValuesInTheNote) {
    JobPair pair("gen_a:\naverage: 5\nLoop spin: 1\nLoop spin: 2\n", jobOutput({{{"gen_a", "6"}}}));
    ToolRun run = compare({"--format=tsv", pair.before.path(), pair.after.path()});
    const std::string b = pair.before.path() + ": ";
    const std::string early = b + "1 value before the first run marker, counted as run 0";
    std::vector<std::string> expected = {
        early,
        b + "run 1 has no values: run markers with nothing between them (a doubled marker?)",
        b + "the last run, run 2, has no value for gen_a (cut short?)",
        b + "gen_a: 1 value, fewer than the 6 the median's interval needs",
    };
    for (std::size_t known = 1; known < knownTestCount; ++known)
        expected.push_back(b + std::string(testName(known)) + ": no values");
    expected.push_back(pair.after.path() +
                       ": gen_a: 1 value, fewer than the 6 the median's interval needs");
    for (std::size_t known = 1; known < knownTestCount; ++known)
        expected.push_back(pair.after.path() + ": " + std::string(testName(known)) + ": no values");
    expected.push_back(
        pair.before.path() + ", " + pair.after.path() +
        ": gen_a: with 1 and 1 values no verdict can reach alpha 0.05 over 1 test; 4 "
        "runs each can");
    EXPECT_EQ(messages(run), expected);
    const std::vector<std::string> lines = split(run.out, '\n');
    ASSERT_EQ(lines.size(), 10U) << run.out;
    const std::string note = split(lines[1], '\t')[20];
    EXPECT_TRUE(note.starts_with(early + "; ")) << note;
    EXPECT_EQ(split(lines[1], '\t')[1], "1") << "n of gen_a before";
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.signal, 0);
}


// The default table fits 100 columns, long names cut to 20 characters (in
// full in the TSV), with a value of seven digits, 60 runs and five more
// tests than lapstat's seven, one of them with a name of 30 characters.
TEST(LapstatCompareRun, FitsTheTableInAHundredColumns) {
    auto job = [](double scale) {
        std::vector<RunTests> runs = fullRuns(60, [=](std::size_t run, std::size_t known) {
            return (1234567.5 + static_cast<double>(run % 13) * 1000) * (known == 3 ? scale : 1);
        });
        for (RunTests& run : runs)
            for (const char* label :
                 {"NTT", "INVNTT", "poly_tomsg", "poly_frommsg", "polyvec_basemul_acc_montgomery"})
                run.emplace_back(label, std::to_string(1000 + run.size()));
        return jobOutput(runs);
    };
    JobPair pair(job(1), job(2.5));
    ToolRun run = compare({pair.before.path(), pair.after.path()});
    const std::vector<std::string> lines = split(run.out, '\n');
    ASSERT_GT(lines.size(), 14U) << run.out;
    for (std::size_t line = 1; line < lines.size(); ++line)
        EXPECT_LE(lines[line].size(), 100U) << "line " << line << ": " << lines[line];
    EXPECT_NE(rowOf(run.out, "polyvec_basemul_a..."), "") << run.out;
    EXPECT_NE(rowOf(run.out, "kyber_keypair_derand"), "") << "20 characters stay whole";
    EXPECT_EQ(cellsOf(rowOf(run.out, "kyber_keypair_derand"))[3], "+150.0 % (+149.8 to +150.2)");
    EXPECT_EQ(cellsOf(rowOf(run.out, "kyber_keypair_derand"))[5], "slower");
    ToolRun tsv = compare({"--format=tsv", pair.before.path(), pair.after.path()});
    const auto rows = tsvRows(tsv.out);
    ASSERT_EQ(rows.size(), 13U) << tsv.out;
    EXPECT_EQ(rows[11].at("test"), "polyvec_basemul_acc_montgomery");
    EXPECT_EQ(rows[12].at("test"), "geomean");
    EXPECT_EQ(run.exitStatus, 0);
}

// --adjust as a user gives it: a test whose p_u is 0.0148 among seven, two
// of them with a p_u of 0.000155, shows its change under Benjamini-Hochberg
// (0.0148 * 7 / 3 = 0.034) and without an adjustment, not under Holm's
// (0.0148 * 5 = 0.074); the closing line says what alpha bounds.
TEST(LapstatCompareRun, AdjustsAsAsked) {
    JobPair pair(beforeJob(), afterJob(70));
    const struct {
        std::vector<std::string> option;
        std::string verdict;
        std::string bound;
    } cases[] = {
        {{}, "~", "the chance of any false verdict among the 7 tests compared is at most 0.05"},
        {{"--adjust=holm"},
         "~",
         "the chance of any false verdict among the 7 tests compared is at most 0.05"},
        {{"--adjust=fdr"},
         "faster",
         "the expected share of false verdicts among those given, over the 7 tests compared, is "
         "at most 0.05"},
        {{"--adjust", "none"},
         "faster",
         "the chance of a false verdict is at most 0.05 for each of the 7 tests compared, not "
         "for all of them"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.option;
        args.insert(args.end(), {"--format=wide", pair.before.path(), pair.after.path()});
        ToolRun run = compare(args);
        const std::string options = c.option.empty() ? "no option" : c.option.front();
        EXPECT_EQ(cellsOf(rowOf(run.out, "indcpa_enc")).back(), c.verdict) << options;
        EXPECT_EQ(cellsOf(rowOf(run.out, "gen_a")).back(), "faster") << options;
        EXPECT_EQ(cellsOf(rowOf(run.out, "kyber_decaps")).back(), "slower") << options;
        EXPECT_NE(run.out.find("\nverdict faster or slower where p_adjusted is below alpha 0.05: " +
                               c.bound + "\n"),
                  std::string::npos)
            << options << "\n"
            << run.out;
        EXPECT_EQ(run.exitStatus, 0) << options;
    }
}

// --test picks the tests whose name a pattern matches anywhere, the seven
// first and the others in the order first seen; the adjustment runs over
// those alone, and the warnings of the others are not given.
TEST(LapstatCompareRun, ComparesTheTestsAsked) {
    auto job = [](double offset) {
        std::vector<RunTests> runs = fullRuns(
            8, [=](std::size_t run, std::size_t known) { return bases[known] + offset + run; });
        for (RunTests& run : runs) {
            run.insert(run.begin(), {"NTT", std::to_string(500 + run.size())});
            run.emplace_back("INVNTT", std::to_string(600 + run.size()));
        }
        runs[3].pop_back();                  // no INVNTT in run 4
        runs[4].erase(runs[4].begin() + 1);  // no gen_a in run 5
        return jobOutput(runs);
    };
    JobPair pair(job(0), job(3));
    ToolRun run = compare({"--test=NTT", "--format=tsv", "--test", "^kyber_(en|de)caps$",
                           pair.before.path(), pair.after.path()});
    std::vector<std::string> tests;
    for (const auto& row : tsvRows(run.out))
        tests.push_back(row.at("test"));
    EXPECT_EQ(tests, (std::vector<std::string>{"kyber_encaps", "kyber_decaps", "NTT", "INVNTT",
                                               "geomean"}));
    EXPECT_NE(tsvRows(run.out).back().at("note").find("over the 4 tests that every file holds"),
              std::string::npos);
    const std::string invntt = ": INVNTT: no value in run 4, which has values of other tests";
    EXPECT_EQ(messages(run),
              (std::vector<std::string>{pair.before.path() + invntt, pair.after.path() + invntt}))
        << "gen_a, missing from run 5, is not compared";
    ToolRun wide = compare({"--test=NTT", "--test=^kyber_(en|de)caps$", "--format=wide",
                            pair.before.path(), pair.after.path()});
    EXPECT_NE(wide.out.find("among the 4 tests compared is at most 0.05\n"), std::string::npos)
        << wide.out;

    ToolRun none = compare({"--test=^frobnicate$", pair.before.path(), pair.after.path()});
    EXPECT_EQ(messages(none), std::vector<std::string>{"no test of the files matches --test"});
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.exitStatus, 1);
}

// --value=median reads the benchmark's "median:" lines, from the length of
// "median: " on, in place of its "average:" lines.
TEST(LapstatCompareRun, ReadsTheMedianLinesAsAsked) {
    const std::string job =
        "Loop spin: 1\ngen_a: \nmedian: 941 cycles/ticks\naverage: 944 "
        "cycles/ticks\nLoop spin: 2\ngen_a: \nmedian:  7\naverage: 950\n";
    JobPair pair(job, job);
    ToolRun average = compare({"--values", "--test=gen_a", pair.before.path(), pair.after.path()});
    ToolRun median = compare(
        {"--values", "--value=median", "--test=gen_a", pair.before.path(), pair.after.path()});
    const std::string b = pair.before.path() + "\tgen_a\t";
    const std::string a = pair.after.path() + "\tgen_a\t";
    EXPECT_EQ(average.out, "file\ttest\trun\tvalue\n" + b + "1\t944\n" + b + "2\t950\n" + a +
                               "1\t944\n" + a + "2\t950\n");
    // The second number text is empty, as lapstat's rule makes " 7" after
    // "average:".
    EXPECT_EQ(median.out, "file\ttest\trun\tvalue\n" + b + "1\t941\n" + a + "1\t941\n");
    EXPECT_EQ(median.exitStatus, 0);
}

// Each file after the first against it: a row per test and file in the
// TSV, the file named last, the adjustment over every comparison, and the
// geometric mean of the change per file.
TEST(LapstatCompareRun, ComparesEveryFileWithTheFirst) {
    TempFile base(beforeJob(), "base.out");
    TempFile same(beforeJob(), "same.out");
    TempFile changed(afterJob(), "changed.out");
    ToolRun run = compare({"--format=tsv", base.path(), same.path(), changed.path()});
    const auto rows = tsvRows(run.out);
    ASSERT_EQ(rows.size(), 16U) << run.out;
    EXPECT_EQ(rows[0].at("test"), "gen_a");
    EXPECT_EQ(rows[0].at("after_file"), same.path());
    EXPECT_EQ(rows[0].at("verdict"), "~");
    EXPECT_EQ(rows[1].at("test"), "gen_a");
    EXPECT_EQ(rows[1].at("after_file"), changed.path());
    EXPECT_EQ(rows[1].at("verdict"), "faster");
    EXPECT_EQ(rows[1].at("p_adjusted"), shortestText(std::stod(rows[1].at("p_u")) * 14))
        << "Holm over 14 comparisons";
    EXPECT_EQ(rows[14].at("test"), "geomean");
    EXPECT_EQ(rows[14].at("change"), "1");
    EXPECT_EQ(rows[15].at("after_file"), changed.path());
    ToolRun wide = compare({"--format=wide", base.path(), same.path(), changed.path()});
    EXPECT_NE(wide.out.find("among the 14 comparisons is at most 0.05\n"), std::string::npos)
        << wide.out;
    EXPECT_EQ(run.exitStatus, 0);
}

// The text has a block per other file, each the table of the pair, so that
// it fits 100 columns however many files there are.
TEST(LapstatCompareRun, LaysSeveralFilesOutInBlocksOfAHundredColumns) {
    TempFile base(beforeJob(), "base.out");
    TempFile same(beforeJob(), "same.out");
    TempFile changed(afterJob(), "changed.out");
    ToolRun text = compare({base.path(), same.path(), changed.path(), changed.path()});
    const std::vector<std::string> lines = split(text.out, '\n');
    ASSERT_GT(lines.size(), 40U) << text.out;
    EXPECT_EQ(lines[0], "before: " + base.path() + ", 8 runs; after 1: " + same.path() +
                            ", 8 runs; after 2: " + changed.path() + ", 8 runs; after 3: " +
                            changed.path() + ", 8 runs");
    for (std::size_t line = 1; line < lines.size(); ++line)
        EXPECT_LE(lines[line].size(), 100U) << "line " << line << ": " << lines[line];
    // Each block: a blank line, the file, the pair's header and its rows.
    const std::vector<std::pair<std::string, std::string>> files = {
        {same.path(), "~"}, {changed.path(), "faster"}, {changed.path(), "faster"}};
    std::size_t at = 0;
    for (std::size_t block = 0; block < files.size(); ++block) {
        const std::string title =
            "\nafter " + std::to_string(block + 1) + ": " + files[block].first + "\n";
        at = text.out.find(title, at);
        ASSERT_NE(at, std::string::npos) << title << text.out;
        const std::string rest = text.out.substr(at + title.size());
        EXPECT_EQ(cellsOf(rest.substr(0, rest.find('\n'))),
                  (std::vector<std::string>{"test", "before", "after", "change (95% interval)",
                                            "p", "verdict", "n"}));
        const std::vector<std::string> gen_a = cellsOf(rowOf(rest, "gen_a"));
        ASSERT_EQ(gen_a.size(), 7U) << rest;
        EXPECT_EQ(gen_a[5], files[block].second) << "block " << block + 1;
        EXPECT_EQ(gen_a[6], "8/8");
        EXPECT_NE(rowOf(rest, "geomean"), "") << rest;
        at += title.size();
    }
    EXPECT_EQ(text.exitStatus, 0);
}

// A job of `runs` runs of the speed stand-in, "Loop spin: N" before each
// run's blocks as the job script prints it; `scale` is its SPEED_SCALE.
std::string speedJob(std::size_t runs, const std::string& scale) {
    TempFile copies("", "unused");
    std::string job;
    for (std::size_t run = 1; run <= runs; ++run) {
        ToolRunOptions options;
        options.env = {"SPEED_COPY_DIR=" + copies.folder()};
        if (!scale.empty())
            options.env.push_back("SPEED_SCALE=" + scale);
        ToolRun stand = runTool(SPEED_STAND_IN_PATH, {}, options);
        EXPECT_EQ(stand.exitStatus, 0) << stand.err;
        job += "Loop spin: " + std::to_string(run) + "\n" + stand.out;
    }
    return job;
}

// Five runs each, kyber_decaps doing a third of its work after: the change
// is about threefold and its interval excludes no change, but with 5 and 5
// values no p adjusted over the ten tests can reach 0.05 (2/252 * 10), and
// each test, its row's note and the table say so. The runs' medians are
// compared: on a loaded machine a run's average can take in a long wait.
TEST(LapstatCompareRun, SaysWhenNoVerdictCanBeReached) {
    JobPair pair(speedJob(5, ""), speedJob(5, "kyber_decaps:33"));
    ToolRun run = compare({"--format=tsv", "--value=median", pair.before.path(), pair.after.path()});
    const std::string unreachable =
        "with 5 and 5 values no verdict can reach alpha 0.05 over 10 tests; 6 runs each can";
    const auto rows = tsvRows(run.out);
    ASSERT_EQ(rows.size(), 11U) << run.out;
    std::vector<std::string> expected;
    for (std::size_t row = 0; row < 10; ++row) {
        const std::string warning = pair.before.path() + ", " + pair.after.path() + ": " +
                                    rows[row].at("test") + ": " + unreachable;
        expected.push_back(warning);
        EXPECT_TRUE(rows[row].at("note").ends_with("; " + warning)) << rows[row].at("note");
        EXPECT_EQ(rows[row].at("verdict"), "~") << rows[row].at("test");
    }
    std::vector<std::string> logged = messages(run);
    ASSERT_GE(logged.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(logged.end() - 10, logged.end()), expected)
        << "after the files' own warnings";
    const auto decaps = rows[6];
    ASSERT_EQ(decaps.at("test"), "kyber_decaps");
    EXPECT_LT(std::stod(decaps.at("change")), 0.5) << "a third of the work";
    EXPECT_LT(std::stod(decaps.at("change_high")), 1.0) << "the interval excludes no change";
    EXPECT_GT(std::stod(decaps.at("p_u")), 0.0079) << "2/252 at the least";

    ToolRun text = compare({"--value=median", pair.before.path(), pair.after.path()});
    // The notes are wrapped at 100 columns, like every line under the table.
    std::string unwrapped = text.out;
    std::ranges::replace(unwrapped, '\n', ' ');
    EXPECT_NE(unwrapped.find(" note: " + unreachable + " (gen_a, indcpa_keypair, indcpa_enc,"),
              std::string::npos)
        << text.out;
    EXPECT_EQ(text.exitStatus, 0);
}

// A usage error: the message and the pointer to --help, status 2, nothing
// on standard output and no time stamp (the GNU tools' form).
struct UsageCase {
    std::string name;
    // BEFORE and AFTER stand for the paths of two real files, which are known only once the test
    // runs. Only an argument that is exactly one of these words is replaced; anything else is
    // passed on as written.
    std::vector<std::string> args;
    // The text after the program's name and a colon. BEFORE may occur in it as well and is
    // replaced by the path.
    std::string message;
};

void PrintTo(const UsageCase& c, std::ostream* out) {
    *out << c.name;
}

class LapstatCompareUsage : public testing::TestWithParam<UsageCase> {};

TEST_P(LapstatCompareUsage, EndsWithStatusTwo) {
    const UsageCase& c = GetParam();
    JobPair pair(beforeJob(), afterJob());
    std::vector<std::string> args;
    for (const std::string& arg : c.args)
        args.push_back(arg == "BEFORE"  ? pair.before.path()
                       : arg == "AFTER" ? pair.after.path()
                                        : arg);
    ToolRun run = compare(args);
    std::string message = std::regex_replace(c.message, std::regex("BEFORE"), pair.before.path());
    // The reason a pattern is refused is the regular expression library's.
    try {
        std::regex refused("(gen");
    } catch (const std::regex_error& error) {
        message = std::regex_replace(message, std::regex("REGEXERROR"), error.what());
    }
    EXPECT_EQ(run.err, "lapstat-compare: " + message +
                           "\nTry 'lapstat-compare --help' for more information.\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.exitStatus, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LapstatCompareUsage,
    testing::Values(UsageCase{"NoFile", {}, "missing operand"},
                    UsageCase{"OneFile", {"BEFORE"}, "missing operand after 'BEFORE'"},
                    // Standard input is read to its end for BEFORE: AFTER would be empty.
                    UsageCase{"StandardInputTwice",
                              {"-", "-"},
                              "standard input ('-') named for more than one file"},
                    UsageCase{"StandardInputAgainLater",
                              {"BEFORE", "-", "AFTER", "-"},
                              "standard input ('-') named for more than one file"},
                    UsageCase{"UnknownOption",
                              {"--frobnicate", "BEFORE", "AFTER"},
                              "unrecognized option '--frobnicate'"},
                    UsageCase{"ShortOption", {"-a", "BEFORE", "AFTER"}, "unrecognized option '-a'"},
                    UsageCase{"AlphaWithoutArgument",
                              {"BEFORE", "AFTER", "--alpha"},
                              "option '--alpha' requires an argument"},
                    UsageCase{"AlphaZero",
                              {"--alpha=0", "BEFORE", "AFTER"},
                              "invalid --alpha argument '0' (a number above 0 and below 1)"},
                    UsageCase{"AlphaOne",
                              {"--alpha", "1", "BEFORE", "AFTER"},
                              "invalid --alpha argument '1' (a number above 0 and below 1)"},
                    UsageCase{"AlphaNotANumber",
                              {"--alpha=nan", "BEFORE", "AFTER"},
                              "invalid --alpha argument 'nan' (a number above 0 and below 1)"},
                    UsageCase{"AlphaWithATail",
                              {"--alpha=0.05x", "BEFORE", "AFTER"},
                              "invalid --alpha argument '0.05x' (a number above 0 and below 1)"},
                    UsageCase{"AlphaEmpty",
                              {"--alpha=", "BEFORE", "AFTER"},
                              "invalid --alpha argument '' (a number above 0 and below 1)"},
                    UsageCase{"UnknownFormat",
                              {"--format=csv", "BEFORE", "AFTER"},
                              "invalid --format argument 'csv' (text, wide or tsv)"},
                    UsageCase{"UnknownAdjustment",
                              {"--adjust=bonferroni", "BEFORE", "AFTER"},
                              "invalid --adjust argument 'bonferroni' (holm, fdr or none)"},
                    UsageCase{"UnknownValueLine",
                              {"--value=mean", "BEFORE", "AFTER"},
                              "invalid --value argument 'mean' (average or median)"},
                    UsageCase{"TestNotARegex",
                              {"--test=(gen", "BEFORE", "AFTER"},
                              "invalid --test argument '(gen' (REGEXERROR)"}),
    [](const testing::TestParamInfo<UsageCase>& info) { return info.param.name; });

TEST(LapstatCompareRun, AnswersHelpAndVersion) {
    ToolRun help = compare({"--help"});
    EXPECT_TRUE(help.out.starts_with("Usage: lapstat-compare [OPTION]... BEFORE AFTER...\n"))
        << help.out;
    EXPECT_NE(help.out.find("--alpha=A"), std::string::npos) << help.out;
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.exitStatus, 0);
    ToolRun version = compare({"--version"});
    EXPECT_TRUE(std::regex_match(
        version.out, std::regex(R"(lapstat-compare \(opsieve-lapstat\) \d+\.\d+\.\d+\n)")))
        << version.out;
    EXPECT_EQ(version.exitStatus, 0);
}

// A file it refuses: one time-stamped message naming the file, status 1,
// nothing on standard output. `which` says which of the two is bad.
struct RefusedCase {
    std::string name;
    std::string contents;  // of the bad file; "" with `missing` for none
    // At most one of missing and directory is set in a case. With both false the bad file itself,
    // with its contents, is what the tool gets.
    bool missing;
    bool directory;
    std::string message;  // with FILE for the bad file's path
    // Puts the bad file second, after a good one, to show that the after file is checked as well
    // and that nothing has been printed by then.
    bool afterIsBad = false;
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

class LapstatCompareRefuses : public testing::TestWithParam<RefusedCase> {};

TEST_P(LapstatCompareRefuses, AFileWithStatusOne) {
    const RefusedCase& c = GetParam();
    TempFile good(beforeJob(), "good.out");
    // Written even for the cases that do not use it, because its folder supplies the path of a
    // missing file and of a directory.
    TempFile bad(c.contents, "bad.out");
    std::string path = bad.path();
    // The folder exists and only the name in it does not, so the error is about the file and not
    // about the path to it.
    if (c.missing)
        path = bad.folder() + "/missing.out";
    // A directory can be opened but not read, which is why its message begins with "read" where
    // that of a missing file begins with "open".
    if (c.directory)
        path = bad.folder();
    ToolRun run = c.afterIsBad ? compare({good.path(), path}) : compare({path, good.path()});
    // One message and no more: the good file has eight full runs and so adds no warning of its
    // own.
    EXPECT_EQ(messages(run),
              std::vector<std::string>{std::regex_replace(c.message, std::regex("FILE"), path)});
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.exitStatus, 1);
}

// The cases tell a file with nothing in it from one that has a value but no marker. The long line
// is 70000 characters, past the limit of 65535 bytes that the message gives; the marker before it
// leaves the length as the only fault.
INSTANTIATE_TEST_SUITE_P(
    Cases, LapstatCompareRefuses,
    testing::Values(
        RefusedCase{"Missing", "", true, false, "open FILE: no such file or directory"},
        RefusedCase{"MissingAfter", "", true, false, "open FILE: no such file or directory", true},
        RefusedCase{"Directory", "", false, true, "read FILE: is a directory"},
        RefusedCase{"Empty", "", false, false, "FILE: empty file"},
        RefusedCase{"EmptyAfter", "", false, false, "FILE: empty file", true},
        RefusedCase{"NoRunMarker", "gen_a:\naverage: 5\n", false, false,
                    "FILE: no run marker (a line holding \"Loop spin:\")"},
        RefusedCase{"ALineOverTheLimit", "Loop spin: 1\n" + std::string(70000, 'x') + "\n", false,
                    false, "FILE: line reader: line exceeds 65535 bytes: token too long"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

TEST(LapstatCompareRun, RefusesAFileItMayNotRead) {
    TempFile good(beforeJob(), "good.out");
    TempFile bad(beforeJob(), "bad.out");
    // Takes away all permissions, the owner's too. The path and the folder stay in reach, so it is
    // the opening that fails.
    ASSERT_EQ(::chmod(bad.path().c_str(), 0), 0);
    ToolRunOptions options;
    // A superuser may read a file whatever its mode, and the tool would then simply succeed. The
    // run has to go without that privilege for the permissions to count.
    options.withoutFileOverride = true;
    ToolRun run = compare({good.path(), bad.path()}, options);
    // Status 126 is taken to mean that the privilege could not be given up. The case then cannot
    // be shown on this system, so it is skipped and not failed.
    if (run.exitStatus == 126)
        GTEST_SKIP() << "this process cannot give up reading every file";
    EXPECT_EQ(messages(run),
              std::vector<std::string>{"open " + bad.path() + ": permission denied"});
    EXPECT_EQ(run.exitStatus, 1);
}

// Output that did not reach its file is no comparison made: each form,
// written to a full device, ends with the reason and status 1.
TEST(LapstatCompareRun, EndsOnAFailedWrite) {
    // The device is a feature of some systems only, Linux among them. Each write to it fails for
    // lack of space.
    if (::access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no writable /dev/full, the device that is always full";
    JobPair pair(beforeJob(), afterJob());
    // The three forms are run one by one, and the checks do not stop the test, so a failure in one
    // still lets the others be tried. The form is added to the message to tell them apart.
    for (const char* form : {"--format=text", "--format=tsv", "--values"}) {
        ToolRunOptions full;
        full.stdoutPath = "/dev/full";
        ToolRun run = compare({form, pair.before.path(), pair.after.path()}, full);
        // Output this short may sit in a buffer until it is flushed at the end, so the error can
        // come as late as that. The message and the status show that such a late failure is
        // noticed too.
        EXPECT_EQ(messages(run),
                  std::vector<std::string>{"write standard output: no space left on device"})
            << form;
        EXPECT_EQ(run.exitStatus, 1) << form;
    }
}

}  // namespace
