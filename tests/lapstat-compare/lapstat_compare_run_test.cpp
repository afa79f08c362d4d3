// lapstat-compare as a user runs it: the table, the TSV and the values of a
// small hand-made pair, the warnings of job outputs made to show each, the
// usage errors (status 2) and the files it refuses (status 1).

#include "job_output.h"
#include "run_tool.h"

#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

ToolRun compare(const std::vector<std::string>& args, const ToolRunOptions& options = {}) {
    return runTool(LAPSTAT_COMPARE_PATH, args, options);
}

// The hand-made pair: eight runs each; gen_a 10 % faster after, kyber_decaps
// 5 % slower, the other tests drawn alike.
constexpr std::array<double, knownTestCount> bases = {10500, 30600, 36400, 34500,
                                                      34700, 41500, 45700};
constexpr std::array<double, 8> beforeOffsets = {12, 40, 3, 95, 27, 61, 8, 150};
constexpr std::array<double, 8> afterOffsets = {20, 35, 1, 88, 30, 70, 5, 140};

std::string beforeJob() {
    return jobOutput(fullRuns(8, [](std::size_t run, std::size_t known) {
        return bases[known] + beforeOffsets[run - 1];
    }));
}

std::string afterJob() {
    return jobOutput(fullRuns(8, [](std::size_t run, std::size_t known) {
        const double scale = known == 0 ? 0.9 : known == 6 ? 1.05 : 1.0;
        return bases[known] * scale + afterOffsets[run - 1];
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
    return logMessages(run.err);
}

TEST(LapstatCompareRun, ListsEveryValueWithItsRun) {
    JobPair pair(jobOutput({{{"gen_a", "100"}, {"NTT", "5"}, {"kyber_decaps", "0.1"}},
                            {{"gen_a", "101.25"}, {"gen_a", "99"}}}),
                 jobOutput({{{"indcpa_enc", "12345678901234567890"}}}));
    ToolRun run = compare({"--values", pair.before.path(), pair.after.path()});
    EXPECT_EQ(run.out, "file\ttest\trun\tvalue\n" +
                           pair.before.path() + "\tgen_a\t1\t100\n" +
                           pair.before.path() + "\tgen_a\t2\t101.25\n" +
                           pair.before.path() + "\tgen_a\t2\t99\n" +
                           pair.before.path() + "\tkyber_decaps\t1\t0.1\n" +
                           pair.after.path() + "\tindcpa_enc\t1\t12345678901234567168\n");
    EXPECT_EQ(run.exitStatus, 0);
}

TEST(LapstatCompareRun, ReadsStandardInputForADash) {
    JobPair pair(beforeJob(), afterJob());
    ToolRunOptions fromStdin;
    fromStdin.stdinPath = pair.before.path();
    ToolRun run = compare({"--values", "-", pair.after.path()}, fromStdin);
    ToolRun named = compare({"--values", pair.before.path(), pair.after.path()});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(std::regex_replace(named.out, std::regex("^" + pair.before.path() + "\t",
                                                       std::regex::multiline),
                                 "-\t"),
              run.out);
}

// A usage error: the message and the pointer to --help, status 2, nothing
// on standard output and no time stamp (the GNU tools' form).
struct UsageCase {
    std::string name;
    std::vector<std::string> args;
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
        args.push_back(arg == "BEFORE" ? pair.before.path() : arg == "AFTER" ? pair.after.path() : arg);
    ToolRun run = compare(args);
    const std::string message = std::regex_replace(c.message, std::regex("BEFORE"), pair.before.path());
    EXPECT_EQ(run.err, "lapstat-compare: " + message +
                           "\nTry 'lapstat-compare --help' for more information.\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.exitStatus, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LapstatCompareUsage,
    testing::Values(
        UsageCase{"NoFile", {}, "missing operand"},
        UsageCase{"OneFile", {"BEFORE"}, "missing operand after 'BEFORE'"},
        UsageCase{"ThreeFiles", {"BEFORE", "AFTER", "third.out"}, "extra operand 'third.out'"},
        UsageCase{"UnknownOption", {"--frobnicate", "BEFORE", "AFTER"},
                  "unrecognized option '--frobnicate'"},
        UsageCase{"ShortOption", {"-a", "BEFORE", "AFTER"}, "unrecognized option '-a'"},
        UsageCase{"AlphaWithoutArgument", {"BEFORE", "AFTER", "--alpha"},
                  "option '--alpha' requires an argument"},
        UsageCase{"AlphaZero", {"--alpha=0", "BEFORE", "AFTER"},
                  "invalid --alpha argument '0' (a number above 0 and below 1)"},
        UsageCase{"AlphaOne", {"--alpha", "1", "BEFORE", "AFTER"},
                  "invalid --alpha argument '1' (a number above 0 and below 1)"},
        UsageCase{"AlphaNotANumber", {"--alpha=nan", "BEFORE", "AFTER"},
                  "invalid --alpha argument 'nan' (a number above 0 and below 1)"},
        UsageCase{"AlphaWithATail", {"--alpha=0.05x", "BEFORE", "AFTER"},
                  "invalid --alpha argument '0.05x' (a number above 0 and below 1)"},
        UsageCase{"AlphaEmpty", {"--alpha=", "BEFORE", "AFTER"},
                  "invalid --alpha argument '' (a number above 0 and below 1)"},
        UsageCase{"UnknownFormat", {"--format=csv", "BEFORE", "AFTER"},
                  "invalid --format argument 'csv' (text or tsv)"}),
    [](const testing::TestParamInfo<UsageCase>& info) { return info.param.name; });

TEST(LapstatCompareRun, AnswersHelpAndVersion) {
    ToolRun help = compare({"--help"});
    EXPECT_TRUE(help.out.starts_with("Usage: lapstat-compare [OPTION]... BEFORE AFTER\n")) << help.out;
    EXPECT_NE(help.out.find("--alpha=A"), std::string::npos) << help.out;
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.exitStatus, 0);
    ToolRun version = compare({"--version"});
    EXPECT_TRUE(std::regex_match(version.out,
                                 std::regex(R"(lapstat-compare \(opsieve-lapstat\) \d+\.\d+\.\d+\n)")))
        << version.out;
    EXPECT_EQ(version.exitStatus, 0);
}

// A file it refuses: one time-stamped message naming the file, status 1,
// nothing on standard output. `which` says which of the two is bad.
struct RefusedCase {
    std::string name;
    std::string contents;  // of the bad file; "" with `missing` for none
    bool missing;
    bool directory;
    std::string message;  // with FILE for the bad file's path
    bool afterIsBad = false;
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

class LapstatCompareRefuses : public testing::TestWithParam<RefusedCase> {};

TEST_P(LapstatCompareRefuses, AFileWithStatusOne) {
    const RefusedCase& c = GetParam();
    TempFile good(beforeJob(), "good.out");
    TempFile bad(c.contents, "bad.out");
    std::string path = bad.path();
    if (c.missing)
        path = bad.folder() + "/missing.out";
    if (c.directory)
        path = bad.folder();
    ToolRun run = c.afterIsBad ? compare({good.path(), path}) : compare({path, good.path()});
    EXPECT_EQ(messages(run),
              std::vector<std::string>{std::regex_replace(c.message, std::regex("FILE"), path)});
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.exitStatus, 1);
}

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
        RefusedCase{"ALineOverTheLimit",
                    "Loop spin: 1\n" + std::string(70000, 'x') + "\n", false, false,
                    "FILE: line reader: line exceeds 65535 bytes: token too long"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

TEST(LapstatCompareRun, RefusesAFileItMayNotRead) {
    TempFile good(beforeJob(), "good.out");
    TempFile bad(beforeJob(), "bad.out");
    ASSERT_EQ(::chmod(bad.path().c_str(), 0), 0);
    ToolRunOptions options;
    options.withoutFileOverride = true;
    ToolRun run = compare({good.path(), bad.path()}, options);
    if (run.exitStatus == 126)
        GTEST_SKIP() << "this process cannot give up reading every file";
    EXPECT_EQ(messages(run),
              std::vector<std::string>{"open " + bad.path() + ": permission denied"});
    EXPECT_EQ(run.exitStatus, 1);
}

}  // namespace
