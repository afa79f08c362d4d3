// The command-line failures both tools share: usage and open errors.

#include "run_tool.h"
#include "time_stamp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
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

// The program of that name in a folder of PATH, or an empty text.
std::string findProgram(const std::string& name) {
    std::string_view folders = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    while (!folders.empty()) {
        std::size_t colon = std::min(folders.find(':'), folders.size());
        std::string path = std::string(folders.substr(0, colon)) + "/" + name;
        if (::access(path.c_str(), X_OK) == 0)
            return path;
        folders.remove_prefix(std::min(colon + 1, folders.size()));
    }
    return "";
}

// What starts a program as the user nobody: root reads every file whatever
// its mode. Nothing when neither setpriv nor runuser is installed.
std::optional<std::vector<std::string>> asNobody() {
    if (std::string setpriv = findProgram("setpriv"); !setpriv.empty())
        return std::vector<std::string>{setpriv, "--reuid=65534", "--regid=65534",
                                        "--clear-groups"};
    if (std::string runuser = findProgram("runuser"); !runuser.empty())
        return std::vector<std::string>{runuser, "-u", "nobody", "--"};
    return std::nullopt;
}

TEST_P(FrameRun, ReportsAFileWithoutReadPermission) {
    std::vector<std::string> command;  // put before the tool to drop root
    if (::geteuid() == 0) {
        std::optional<std::vector<std::string>> drop = asNobody();
        if (!drop)
            GTEST_SKIP() << "root reads every file, and neither setpriv nor runuser is "
                            "installed to run the tool as another user";
        command = *drop;
    }
    command.push_back(GetParam().program);
    auto run = [&](const std::string& path) {
        std::vector<std::string> args(command.begin() + 1, command.end());
        args.push_back(path);
        return runTool(command.front(), args);
    };

    // The user can reach the folder and read a file in it: only the mode of
    // the locked file itself stops the open.
    using std::filesystem::perms;
    TempFile readable("", "readable.txt");
    std::filesystem::permissions(readable.folder(),
                                 perms::owner_all | perms::group_read | perms::group_exec |
                                     perms::others_read | perms::others_exec);
    std::filesystem::permissions(readable.path(),
                                 perms::owner_read | perms::group_read | perms::others_read);
    ToolRun opened = run(readable.path());
    EXPECT_TRUE(opened.out.starts_with(GetParam().opened)) << opened.err;
    EXPECT_EQ(opened.exitStatus, 0);

    const std::string locked = readable.folder() + "/locked.txt";
    std::ofstream(locked) << "secret";
    std::filesystem::permissions(locked, perms::none);
    expectFatal(run(locked), "open " + locked + ": permission denied");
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
