// Standard error on a terminal: the diagnostic log is left out only on the
// null device, so on a pseudo-terminal every line appears, stamped, as it
// does in a file.

#include "run_tool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A pseudo-terminal in raw mode, so that its master reads back the bytes
// written to its slave unchanged (no carriage return added).
class Terminal {
public:
    Terminal() {
        termios raw{};
        ::cfmakeraw(&raw);
        if (::openpty(&master_, &slave_, nullptr, &raw, nullptr) != 0)
            ADD_FAILURE() << "openpty failed";
        ::fcntl(master_, F_SETFD, FD_CLOEXEC);
        ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
    }
    ~Terminal() {
        ::close(master_);
        ::close(slave_);
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    int master() const { return master_; }
    int slave() const { return slave_; }

private:
    int master_ = -1;
    int slave_ = -1;
};

// Reads the master until `done` is set and nothing more comes, for at most
// 20 seconds; the slave stays open, so the read never sees an end.
std::string drain(int master, const std::atomic<bool>& done) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{master, POLLIN, 0};
        int events = ::poll(&ready, 1, 100);
        if (events < 0 && errno == EINTR)
            continue;
        if (events <= 0) {
            if (done)
                return text;
            continue;
        }
        char bytes[4096];
        ssize_t got = ::read(master, bytes, sizeof bytes);
        if (got <= 0)
            return text;
        text.append(bytes, static_cast<std::size_t>(got));
    }
    ADD_FAILURE() << "the terminal was still written to after 20 s";
    return text;
}

// A run with standard error on a terminal; err holds what the terminal got.
ToolRun runOnTerminal(const std::string& program, const std::vector<std::string>& args) {
    Terminal terminal;
    std::atomic<bool> done = false;
    std::string shown;
    std::thread reader([&] { shown = drain(terminal.master(), done); });
    ToolRunOptions options;
    options.stderrFd = terminal.slave();
    ToolRun run = runTool(program, args, options);
    done = true;
    reader.join();
    run.err = shown;
    return run;
}

struct TerminalCase {
    std::string name;
    std::string program;
    std::vector<std::string> args;
    std::string firstMessage;
};

TEST(TerminalLog, ShowsEveryLineThatAFileGets) {
    const std::string missing = "/no/such/dump.txt";
    const std::string listing = std::string(FIXTURES_DIR) + "/worked_plain.txt";
    TempFile unparsed("gen_a:\naverage: n/a\naverage: 5\naverage: -\n", "slurm.out");
    const std::vector<TerminalCase> cases = {
        {"opsieve's trace", OPSIEVE_PATH, {listing}, "dump:     file format elf64-x86-64"},
        {"the usage", LAPSTAT_PATH, {}, "Usage: ./lapstat <path to slurm.OUT file>"},
        {"a fatal open", OPSIEVE_PATH, {missing}, "open " + missing + ": no such file or directory"},
        {"numbers that do not parse", LAPSTAT_PATH, {unparsed.path()},
         R"(Failed to parse number from line "average: n/a": parseNumber: parsing "": invalid syntax)"},
    };
    for (const TerminalCase& c : cases) {
        ToolRun inFile = runTool(c.program, c.args);
        ToolRun onTerminal = runOnTerminal(c.program, c.args);
        std::vector<std::string> messages = logMessages(onTerminal.err);
        ASSERT_FALSE(messages.empty()) << c.name << ": nothing on the terminal";
        EXPECT_EQ(messages.front(), c.firstMessage) << c.name;
        EXPECT_EQ(messages, logMessages(inFile.err)) << c.name;
        EXPECT_EQ(onTerminal.out, inFile.out) << c.name;
        EXPECT_EQ(onTerminal.exitStatus, inFile.exitStatus) << c.name;
    }
}

}  // namespace
