// The command-line failures both tools share: usage and open errors.

#include "run_tool.h"
#include "time_stamp.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <unistd.h>

namespace {

struct Tool {
    std::string program;
    std::string usage;
    // What standard output begins with once the file is open.
    std::string opened;
};

std::vector<Tool> tools() {
    return {{OPSIEVE_PATH, "Usage: ./opsieve <path to .txt from objdump>",
             "Successfully opened object dump. Investigating...\n"},
            {LAPSTAT_PATH, "Usage: ./lapstat <path to slurm.OUT file>",
             "Successfully opened slurm STDOUT\n"}};
}

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter, so a
// failure names the program only.
void PrintTo(const Tool& tool, std::ostream* out) {
    *out << tool.program;
}

class FrameRun : public testing::TestWithParam<Tool> {};

// A fatal run: nothing on standard output, one log line, status 1.
void expectFatal(const ToolRun& run, const std::string& message) {
    EXPECT_EQ(run.out, "");
    // Comparing with a list of one also fails a run that logs a second line.
    EXPECT_EQ(logMessages(run.err), std::vector<std::string>{message});
    EXPECT_EQ(run.exitStatus, 1);
}

TEST_P(FrameRun, WritesTheUsageWithoutAPathArgument) {
    expectFatal(runTool(GetParam().program, {}), GetParam().usage);
    if (toolsRunUnderEmulator())
        return;  // the emulator hands the tool its path as entry 0
    // Here the argument vector has no entries, not even the program's name, and the usage must
    // still come out.
    ToolRunOptions emptyVector;
    emptyVector.argv = std::vector<std::string>{};
    expectFatal(runTool(GetParam().program, {}, emptyVector), GetParam().usage);
}

TEST_P(FrameRun, NamesThePathAsTypedWhenTheOpenFails) {
    // The file itself is not used; it provides a folder in which the names below do not exist.
    TempFile folder("");
    const std::string missing = folder.folder() + "/dump.txt";
    const std::string dangling = folder.folder() + "/link";
    // The link exists but its target does not, so the open fails while the message must name the
    // link and not the target.
    std::filesystem::create_symlink(missing, dangling);
    // A name of 300 bytes is over the usual limit of 255 for one path component, so the open fails
    // for its length before the file's absence matters.
    const std::string tooLong = folder.folder() + "/" + std::string(300, 'n');

    expectFatal(runTool(GetParam().program, {missing}), "open " + missing + ": no such file or directory");
    expectFatal(runTool(GetParam().program, {dangling}), "open " + dangling + ": no such file or directory");
    expectFatal(runTool(GetParam().program, {tooLong}), "open " + tooLong + ": file name too long");
    expectFatal(runTool(GetParam().program, {""}), "open : no such file or directory");
    // There are no options: a word with a dash is opened like any other path.
    expectFatal(runTool(GetParam().program, {"-h"}), "open -h: no such file or directory");
    // Conversion specifiers and a byte that is not valid UTF-8 must come back unchanged, so the
    // path may not be used as a format string.
    expectFatal(runTool(GetParam().program, {"%s%n\xFF"}), "open %s%n\xFF: no such file or directory");
}

TEST_P(FrameRun, ReportsAFileWithoutReadPermission) {
    TempFile locked("secret");
    std::filesystem::permissions(locked.path(), std::filesystem::perms::none);
    ToolRunOptions options;
    // Root may read files whatever their permission bits say, so a run as root has to give up that
    // right for the open to fail.
    options.withoutFileOverride = ::geteuid() == 0;
    ToolRun run = runTool(GetParam().program, {locked.path()}, options);
    // Status 126 stands for a run that could not drop the right; a tool that fails to open its
    // file ends with 1.
    if (options.withoutFileOverride && run.exitStatus == 126)
        GTEST_SKIP() << "root cannot give up reading every file here (no CAP_SETPCAP)";
    expectFatal(run, "open " + locked.path() + ": permission denied");
}

TEST_P(FrameRun, UsesOnlyTheFirstArgument) {
    TempFile empty("");
    // The second path does not exist, so opening it as well would show up as an error.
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
        // In a POSIX TZ value the offset is what is added to local time to get UTC, so -14 means
        // 14 hours ahead.
        ahead.env = {"TZ=<+14>-14"};
        std::string inUtc = runTool(GetParam().program, {}, utc).err;
        std::string inAhead = runTool(GetParam().program, {}, ahead).err;
        ASSERT_TRUE(startsWithTimeStamp(inUtc) && startsWithTimeStamp(inAhead)) << inUtc << inAhead;
        // The hour stands at characters 11 and 12, after the date and a separator; the assertion
        // above makes sure the stamp is there before it is cut.
        int utcHour = std::stoi(inUtc.substr(11, 2));
        int aheadHour = std::stoi(inAhead.substr(11, 2));
        // With 15 in UTC the other run must show (15 + 14) % 24 = 5. If the first run is at 09:59
        // and the second at 10:00 UTC, 23 is expected but 0 is stamped, and the next attempt
        // decides.
        if ((utcHour + 14) % 24 == aheadHour)
            return;
    }
    ADD_FAILURE() << "the TZ setting does not change the stamped hour";
}

// What a pipe holds once every write end is closed, read for at most
// `limit`: a writer that never lets go fails the test instead of hanging it.
std::string drainPipe(int readEnd, std::chrono::seconds limit) {
    std::string text;
    // The deadline is set once, so a writer that keeps sending small pieces cannot extend it.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{readEnd, POLLIN, 0};
        // A negative timeout would make poll wait without end, so time that has run out counts as
        // 0.
        const int events = ::poll(&ready, 1, static_cast<int>(std::max<long>(left.count(), 0)));
        if (events < 0 && errno == EINTR)
            continue;
        if (events <= 0) {
            ADD_FAILURE() << "the pipe was still open after " << limit.count() << " s";
            return text;
        }
        char chunk[4096];
        const ssize_t got = ::read(readEnd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        // poll also wakes for a hang-up, though only POLLIN is asked for; the closed pipe then
        // shows as a read of 0 bytes.
        if (got <= 0)
            return text;
        text.append(chunk, static_cast<std::size_t>(got));
    }
}

// In a minimal container or a chroot without devices /dev/null cannot be
// looked up; that is no reason to leave the log out: on a pipe it carries
// every line.
TEST_P(FrameRun, LogsWhenTheNullDeviceCannotBeLookedUp) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a run an empty /dev of its own (a mount namespace)";
    TempFile folder("");
    const std::string missing = folder.folder() + "/dump.txt";
    int ends[2];
    // With O_CLOEXEC no started program keeps a stray copy of the write end, which would hold the
    // pipe open.
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    ToolRunOptions withoutDevices;
    withoutDevices.withoutDevices = true;
    withoutDevices.stderrFd = ends[1];
    const ToolRun withoutPath = runTool(GetParam().program, {}, withoutDevices);
    const ToolRun failedOpen = runTool(GetParam().program, {missing}, withoutDevices);
    ::close(ends[1]);
    // Our own write end had to be closed first, or the pipe would not end before the limit.
    const std::string err = drainPipe(ends[0], std::chrono::seconds(20));
    ::close(ends[0]);
    // Status 125 stands for a failed set-up of the empty /dev. It is looked at only now, so that
    // skipping leaves neither pipe end open.
    if (withoutPath.exitStatus == 125 || failedOpen.exitStatus == 125)
        GTEST_SKIP() << "this root may not mount an empty /dev in a mount namespace (no CAP_SYS_ADMIN)";
    EXPECT_EQ(withoutPath.out, "");
    EXPECT_EQ(withoutPath.exitStatus, 1);
    EXPECT_EQ(failedOpen.out, "");
    EXPECT_EQ(failedOpen.exitStatus, 1);
    // Both runs wrote to the same pipe one after the other, so their messages stand in that order.
    EXPECT_EQ(logMessages(err), (std::vector<std::string>{
                                    GetParam().usage, "open " + missing + ": no such file or directory"}));
}

INSTANTIATE_TEST_SUITE_P(Tools, FrameRun, testing::ValuesIn(tools()),
                         [](const testing::TestParamInfo<Tool>& info) {
                             // Test names may not contain slashes, so the program's file name is
                             // used without its folders.
                             return std::filesystem::path(info.param.program).filename().string();
                         });

}  // namespace
