// The command-line failures both tools share: usage and open errors.

#include "run_tool.h"
#include "time_stamp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

struct Tool {
    std::string program;
    std::string usage;
    std::string opened;
};

std::vector<Tool> tools() {
    return {{OPSIEVE_PATH, "Usage: ./opsieve <path to .txt from objdump>",
             "Successfully opened object dump. Investigating...\n"},
            {LAPSTAT_PATH, "Usage: ./lapstat <path to slurm.OUT file>",
             "Successfully opened slurm STDOUT\n"}};
}

void PrintTo(const Tool& tool, std::ostream* out) {
    *out << tool.program;
}

class FrameRun : public testing::TestWithParam<Tool> {};

// A fatal run: nothing on standard output, one log line, status 1.
void expectFatal(const ToolRun& run, const std::string& message) {
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(logMessages(run.err), std::vector<std::string>{message});
    EXPECT_EQ(run.exitStatus, 1);
}

TEST_P(FrameRun, WritesTheUsageWithoutAPathArgument) {
    expectFatal(runTool(GetParam().program, {}), GetParam().usage);
    if (toolsRunUnderEmulator())
        return;  // the emulator hands the tool its path as entry 0
    ToolRunOptions emptyVector;
    emptyVector.argv = std::vector<std::string>{};
    expectFatal(runTool(GetParam().program, {}, emptyVector), GetParam().usage);
}

TEST_P(FrameRun, NamesThePathAsTypedWhenTheOpenFails) {
    TempFile folder("");
    const std::string missing = folder.folder() + "/dump.txt";
    const std::string dangling = folder.folder() + "/link";
    std::filesystem::create_symlink(missing, dangling);
    const std::string tooLong = folder.folder() + "/" + std::string(300, 'n');

    expectFatal(runTool(GetParam().program, {missing}), "open " + missing + ": no such file or directory");
    expectFatal(runTool(GetParam().program, {dangling}), "open " + dangling + ": no such file or directory");
    expectFatal(runTool(GetParam().program, {tooLong}), "open " + tooLong + ": file name too long");
    expectFatal(runTool(GetParam().program, {""}), "open : no such file or directory");
    expectFatal(runTool(GetParam().program, {"-h"}), "open -h: no such file or directory");
    expectFatal(runTool(GetParam().program, {"%s%n\xFF"}), "open %s%n\xFF: no such file or directory");
}

TEST_P(FrameRun, ReportsAFileWithoutReadPermission) {
    TempFile locked("secret");
    std::filesystem::permissions(locked.path(), std::filesystem::perms::none);
    ToolRunOptions options;
    options.withoutFileOverride = ::geteuid() == 0;
    ToolRun run = runTool(GetParam().program, {locked.path()}, options);
    if (options.withoutFileOverride && run.exitStatus == 126)
        GTEST_SKIP() << "root cannot give up reading every file here (no CAP_SETPCAP)";
    expectFatal(run, "open " + locked.path() + ": permission denied");
}

TEST_P(FrameRun, UsesOnlyTheFirstArgument) {
    TempFile empty("");
    ToolRun run = runTool(GetParam().program, {empty.path(), "/no/such/file", "-v"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_TRUE(run.out.starts_with(GetParam().opened)) << run.out;
    EXPECT_EQ(run.err, "");
}

TEST_P(FrameRun, StampsTheLogInTheLocalTimeZone) {
    // Two zones 14 hours apart: the stamped hours differ by 14 (mod 24)
    // unless the runs straddle an hour, which the retry absorbs.
    for (int attempt = 0; attempt < 3; ++attempt) {
        ToolRunOptions utc;
        utc.env = {"TZ=UTC0"};
        ToolRunOptions ahead;
        ahead.env = {"TZ=<+14>-14"};
        std::string inUtc = runTool(GetParam().program, {}, utc).err;
        std::string inAhead = runTool(GetParam().program, {}, ahead).err;
        ASSERT_TRUE(startsWithTimeStamp(inUtc) && startsWithTimeStamp(inAhead)) << inUtc << inAhead;
        int utcHour = std::stoi(inUtc.substr(11, 2));
        int aheadHour = std::stoi(inAhead.substr(11, 2));
        if ((utcHour + 14) % 24 == aheadHour)
            return;
    }
    ADD_FAILURE() << "the TZ setting does not change the stamped hour";
}

INSTANTIATE_TEST_SUITE_P(Tools, FrameRun, testing::ValuesIn(tools()),
                         [](const testing::TestParamInfo<Tool>& info) {
                             return std::filesystem::path(info.param.program).filename().string();
                         });

}  // namespace
