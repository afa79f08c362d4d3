// Both tools in hostile surroundings: standard output full, closed or a
// pipe nobody reads, slow non-blocking pipes, input from a FIFO that trickles
// in, an endless input. Each run is held against the same tool's run on
// plain files: the same report, the same log, the same exit status.

#include "run_tool.h"
#include "time_stamp.h"
#include "too_long_message.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A failed read or a line over the limit is logged and ends the run with
// status 1 in both tools; one of them still reports the lines before it.
struct Tool {
    std::string program;
    std::string input;           // makes the tool write a long report and log
    bool reportsAfterStopError;  // the report covers the lines read so far
};

std::string repeated(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

std::vector<Tool> tools() {
    const std::string run =
        "Loop spin: 1\ngen_a:\nmedian: 245\naverage: 248\n"
        "kyber_encaps:\naverage: n/a\t\"%s%n\"\naverage: 1.2.3\naverage: 12.5\n";
    return {{OPSIEVE_PATH, repeated(readFile(FIXTURES_DIR "/worked_raw.txt"), 400), false},
            {LAPSTAT_PATH, repeated(run, 2000), true}};
}

void PrintTo(const Tool& tool, std::ostream* out) {
    *out << tool.program;
}

// The text with every log line's time stamp replaced by one fixed mark, so
// that two runs can be compared whole.
std::string withoutTimeStamps(const std::string& text) {
    std::string result;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = std::min(text.find('\n', start), text.size() - 1) + 1;
        std::string_view line = std::string_view(text).substr(start, end - start);
        if (startsWithTimeStamp(line))
            result += "<stamp> " + std::string(line.substr(timeStampLength));
        else
            result += line;
        start = end;
    }
    return result;
}

// Reads both pipes to their end, a little at a time with pauses, so that the
// writer keeps meeting full pipes.
class SlowReader {
public:
    // `first`, if given, runs on the reader's thread before it reads at all.
    SlowReader(int outFd, int errFd, std::function<void()> first = {})
        : thread_([this, outFd, errFd, first] {
              if (first)
                  first();
              run(outFd, errFd);
          }) {}
    SlowReader(const SlowReader&) = delete;
    SlowReader& operator=(const SlowReader&) = delete;

    // Waits for both ends of input; the write ends must be closed by then.
    void finish() { thread_.join(); }
    const std::string& out() const { return out_; }
    const std::string& err() const { return err_; }

private:
    void run(int outFd, int errFd) {
        std::vector<pollfd> open = {{outFd, POLLIN, 0}};
        if (errFd >= 0)
            open.push_back({errFd, POLLIN, 0});
        while (!open.empty()) {
            if (::poll(open.data(), open.size(), -1) < 0) {
                if (errno == EINTR)
                    continue;
                ADD_FAILURE() << "poll: " << std::strerror(errno);
                return;
            }
            for (std::size_t i = open.size(); i-- > 0;) {
                if (open[i].revents == 0)
                    continue;
                char chunk[700];
                ssize_t got = ::read(open[i].fd, chunk, sizeof chunk);
                if (got > 0)
                    (open[i].fd == outFd ? out_ : err_)
                        .append(chunk, static_cast<std::size_t>(got));
                else if (got == 0 || errno != EINTR)
                    open.erase(open.begin() + static_cast<std::ptrdiff_t>(i));
            }
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    }

    std::string out_;
    std::string err_;
    std::thread thread_;
};

// A pipe whose write end the tool gets, non-blocking and only one page
// large, so that its writes meet EAGAIN again and again.
struct SmallPipe {
    int readEnd = -1;
    int writeEnd = -1;

    SmallPipe() {
        int ends[2];
        EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        readEnd = ends[0];
        writeEnd = ends[1];
        EXPECT_GT(::fcntl(writeEnd, F_SETPIPE_SZ, 4096), 0);
        EXPECT_EQ(::fcntl(writeEnd, F_SETFL, O_NONBLOCK), 0);
    }
    ~SmallPipe() {
        closeWriteEnd();
        ::close(readEnd);
    }
    SmallPipe(const SmallPipe&) = delete;
    SmallPipe& operator=(const SmallPipe&) = delete;

    void closeWriteEnd() {
        if (writeEnd >= 0)
            ::close(writeEnd);
        writeEnd = -1;
    }
};

class FaultRun : public testing::TestWithParam<Tool> {
protected:
    void SetUp() override { input_ = std::make_unique<TempFile>(GetParam().input); }

    const std::string& inputPath() const { return input_->path(); }
    // A directory: it opens, and its first read fails.
    const std::string& unreadablePath() const { return input_->folder(); }

    ToolRun run(const std::string& path, const ToolRunOptions& options = {}) const {
        return runTool(GetParam().program, {path}, options);
    }

private:
    std::unique_ptr<TempFile> input_;
};

struct BrokenStream {
    const char* what;
    ToolRunOptions options;
    bool stdoutWorks;
    bool stderrWorks;
};

std::vector<BrokenStream> brokenStreams() {
    std::vector<BrokenStream> cases(7);
    cases[0] = {"standard output full", {}, false, true};
    cases[0].options.stdoutPath = "/dev/full";
    cases[1] = {"standard output closed", {}, false, true};
    cases[1].options.closeStdout = true;
    cases[2] = {"standard error full", {}, true, false};
    cases[2].options.stderrPath = "/dev/full";
    cases[3] = {"standard error closed", {}, true, false};
    cases[3].options.closeStderr = true;
    // The input file then opens as descriptor 0, which is no failed open.
    cases[4] = {"standard input closed", {}, true, true};
    cases[4].options.closeStdin = true;
    cases[5] = {"standard input and output closed", {}, false, true};
    cases[5].options.closeStdin = true;
    cases[5].options.closeStdout = true;
    cases[6] = {"standard input and error closed", {}, true, false};
    cases[6].options.closeStdin = true;
    cases[6].options.closeStderr = true;
    return cases;
}

// One standard stream fails on every write, or is not there at all, or
// standard input is closed: each stream that works still carries all of its
// output, and the status is the one the run has with all three there, for a
// normal run and for one whose first read fails.
TEST_P(FaultRun, GoesOnWhenAStandardStreamFailsOrIsClosed) {
    for (const std::string& path : {inputPath(), unreadablePath()}) {
        ToolRun expected = run(path);
        for (const BrokenStream& broken : brokenStreams()) {
            ToolRun faulty = run(path, broken.options);
            SCOPED_TRACE(std::string(broken.what) + " on " + path);
            EXPECT_EQ(faulty.signal, 0);
            EXPECT_EQ(faulty.exitStatus, expected.exitStatus);
            if (broken.stdoutWorks) {
                EXPECT_EQ(faulty.out, expected.out);
            }
            if (broken.stderrWorks) {
                EXPECT_EQ(logMessages(faulty.err), logMessages(expected.err));
            }
        }
    }
}

// With both standard streams closed the input file takes descriptor 1; the
// output meant for it must not land in the file.
TEST_P(FaultRun, NeverWritesIntoTheInputWhenBothStreamsAreClosed) {
    ToolRunOptions closed;
    closed.closeStdout = true;
    closed.closeStderr = true;
    ToolRun expected = run(inputPath());
    ToolRun faulty = run(inputPath(), closed);
    EXPECT_EQ(faulty.signal, 0);
    EXPECT_EQ(faulty.exitStatus, expected.exitStatus);
    EXPECT_EQ(readFile(inputPath()), GetParam().input);
}

TEST_P(FaultRun, EndsByTheBrokenPipeSignalWhenTheReaderHasGone) {
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    ::close(ends[0]);
    ToolRunOptions broken;
    broken.stdoutFd = ends[1];
    ToolRun faulty = run(inputPath(), broken);
    EXPECT_EQ(faulty.signal, SIGPIPE);
    EXPECT_EQ(faulty.err, "") << "the opened message is the first write";

    // Ignored, the signal costs only the lost output.
    broken.ignoreSigpipe = true;
    ToolRun expected = run(inputPath());
    ToolRun ignored = run(inputPath(), broken);
    EXPECT_EQ(ignored.signal, 0);
    EXPECT_EQ(ignored.exitStatus, expected.exitStatus);
    EXPECT_EQ(logMessages(ignored.err), logMessages(expected.err));
    ::close(ends[1]);
}

TEST_P(FaultRun, LosesNothingOnSlowNonBlockingPipes) {
    ToolRun expected = run(inputPath());
    SmallPipe out;
    SmallPipe err;
    SlowReader reader(out.readEnd, err.readEnd);
    ToolRunOptions piped;
    piped.stdoutFd = out.writeEnd;
    piped.stderrFd = err.writeEnd;
    ToolRun slow = run(inputPath(), piped);
    out.closeWriteEnd();
    err.closeWriteEnd();
    reader.finish();
    EXPECT_EQ(slow.exitStatus, expected.exitStatus);
    EXPECT_EQ(reader.out(), expected.out);
    EXPECT_EQ(logMessages(reader.err()), logMessages(expected.err));
}

TEST_P(FaultRun, KeepsTheOrderOfBothStreamsOnOneSlowNonBlockingPipe) {
    ToolRunOptions merged;
    merged.mergeStreams = true;
    ToolRun expected = run(inputPath(), merged);
    SmallPipe both;
    SlowReader reader(both.readEnd, -1);
    merged.stdoutFd = both.writeEnd;
    ToolRun slow = run(inputPath(), merged);
    both.closeWriteEnd();
    reader.finish();
    EXPECT_EQ(slow.exitStatus, expected.exitStatus);
    EXPECT_EQ(withoutTimeStamps(reader.out()), withoutTimeStamps(expected.out));
}

// Opens the FIFO for writing once a reader has opened it, as a blocking
// open does, but gives up after `limit` (-1, errno ENXIO) rather than wait
// for ever for a reader that never comes.
int openFifoForWriting(const std::string& fifo, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            // The writes wait for the reader to make room.
            int flags = ::fcntl(fd, F_GETFL);
            if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
                ::close(fd);
                return -1;
            }
            return fd;
        }
        if ((errno != ENXIO && errno != EINTR) || std::chrono::steady_clock::now() > deadline)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// A FIFO delivers what its writer has written so far: lines arrive cut at
// every place, and the run must come out as from the regular file.
TEST_P(FaultRun, ReadsAFifoFedInSmallPiecesWithPauses) {
    const std::string contents = GetParam().input.substr(0, 20000);
    TempFile regular(contents);
    const std::string fifo = regular.folder() + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] {
        // A tool that ends before reading everything makes a write fail
        // with EPIPE, rather than end the test with the broken-pipe signal.
        sigset_t brokenPipe;
        sigemptyset(&brokenPipe);
        sigaddset(&brokenPipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);
        const std::chrono::seconds limit(30);
        int fd = openFifoForWriting(fifo, limit);
        ASSERT_GE(fd, 0) << "the tool did not open " << fifo << " for reading within "
                         << limit.count() << " s: " << std::strerror(errno);
        std::string_view rest = contents;
        for (std::size_t i = 0; !rest.empty(); ++i) {
            std::size_t piece = std::min<std::size_t>(1 + i % 37, rest.size());
            ASSERT_EQ(::write(fd, rest.data(), piece), static_cast<ssize_t>(piece))
                << "write to " << fifo << ": " << std::strerror(errno);
            rest.remove_prefix(piece);
            if (i % 8 == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        ::close(fd);
    });
    ToolRun trickled = run(fifo);
    writer.join();
    ToolRun expected = run(regular.path());
    EXPECT_EQ(trickled.exitStatus, expected.exitStatus);
    EXPECT_EQ(trickled.out, expected.out);
    EXPECT_EQ(logMessages(trickled.err), logMessages(expected.err));
}

// An endless input of NUL bytes is one line over the limit: the reader stops
// after 65,536 bytes, exactly as on a file that holds such a line, and the
// memory stays that of a short run.
TEST_P(FaultRun, StopsAtOnceOnAnEndlessInput) {
    TempFile longLine(std::string(70000, '\0') + "\n");
    TempFile empty("");
    ToolRun expected = run(longLine.path());
    ToolRun small = run(empty.path());
    ToolRun endless = run("/dev/zero");
    EXPECT_EQ(endless.signal, 0);
    EXPECT_EQ(endless.exitStatus, 1);
    EXPECT_EQ(expected.exitStatus, 1);
    EXPECT_EQ(endless.out, expected.out);
    EXPECT_EQ(logMessages(endless.err), logMessages(expected.err));
    EXPECT_LT(endless.maxRssKb, small.maxRssKb + 8 * 1024);
}

// The tool's own lines joined by blanks into one line of `length` bytes.
std::string oneLongLine(const std::string& lines, std::size_t length) {
    std::string line;
    while (line.size() < length)
        line += lines;
    line.resize(length);
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
}

// Memory stays near the reader's 64 KiB buffer whatever the lines are: one
// of 65,000 bytes, lines that grow the buffer step by step from 4 KiB to
// 64 KiB, and 2 MB of short ones. Each run's own peak is held against the
// run on an empty file, with room for the code a run touches and for
// lapstat's sample lists; masks sized by a line's length times 64, or the
// file kept whole, pass it by megabytes.
#if !defined(SANITIZED_TOOLS)
TEST_P(FaultRun, KeepsItsMemoryNearTheBufferWhateverTheLineLengths) {
    const std::string& lines = GetParam().input;
    const std::string someLines = lines.substr(0, lines.find('\n', 3000) + 1);
    std::string growing;
    for (std::size_t length : {4000, 8000, 16000, 32000, 65000})
        growing += someLines + oneLongLine(lines, length) + "\n";
    const std::vector<std::pair<const char*, std::string>> inputs = {
        {"one line of 65,000 bytes", oneLongLine(lines, 65000)},
        {"lines from 4,000 to 65,000 bytes", growing},
        {"2 MB of short lines", repeated(lines, int(2000000 / lines.size()) + 1)},
    };
    ToolRunOptions measured;
    measured.ownPeakMemory = true;
    TempFile empty("");
    const long emptyRunKb = run(empty.path(), measured).maxRssKb;
    if (emptyRunKb < 0)
        GTEST_SKIP() << "GNU time (Debian's time), which measures a tool's own peak, is not installed";
    constexpr long marginKb = 1024;
    for (const auto& [what, contents] : inputs) {
        TempFile input(contents);
        ToolRun peak = run(input.path(), measured);
        EXPECT_EQ(peak.exitStatus, 0) << what;
        EXPECT_LT(peak.maxRssKb, emptyRunKb + marginKb)
            << what << ": a peak " << peak.maxRssKb - emptyRunKb
            << " KiB above the run on an empty file, where " << marginKb << " KiB would do";
    }
}
#endif

#ifdef QEMU_X86_64
// Older cluster nodes have no AVX2: on an emulated processor without it
// (Nehalem) and on one with it (qemu's "max", which has AVX2 and, unlike
// Haswell, nothing the emulator warns about), the tool gives the report and
// the log of its run on this processor, and never an illegal instruction.
TEST_P(FaultRun, RunsAlikeOnProcessorsWithAndWithoutAvx2) {
    const std::string emulator = QEMU_X86_64;
    if (emulator.empty())
        GTEST_SKIP() << "qemu-x86_64 (Debian's qemu-user) is not installed";
    const ToolRun here = run(inputPath());
    ToolRunOptions fromTheHost;
    fromTheHost.hostProgram = true;
    for (const char* processor : {"Nehalem", "max"}) {
        SCOPED_TRACE(std::string("on an emulated ") + processor);
        ToolRun emulated =
            runTool(emulator, {"-cpu", processor, GetParam().program, inputPath()}, fromTheHost);
        EXPECT_EQ(emulated.signal, 0) << strsignal(emulated.signal);
        EXPECT_EQ(emulated.exitStatus, here.exitStatus);
        EXPECT_EQ(emulated.out, here.out);
        EXPECT_EQ(logMessages(emulated.err), logMessages(here.err));
    }
}
#endif

// Thousands of good lines, then one of 65,536 bytes: everything before it is
// handled, nothing from it on, and the too-long message ends the log.
TEST_P(FaultRun, HandlesEveryLineBeforeALineTooLong) {
    const std::string good = GetParam().input;
    TempFile withLongLine(good + std::string(65536, 'a') + "\n" + good);
    TempFile goodOnly(good);
    ToolRun expected = run(goodOnly.path());
    ToolRun stopped = run(withLongLine.path());
    EXPECT_EQ(stopped.exitStatus, 1);
    std::vector<std::string> messages = logMessages(stopped.err);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), expectedTooLongMessage);
    messages.pop_back();
    EXPECT_EQ(messages, logMessages(expected.err));
    const std::string opened = expected.out.substr(0, expected.out.find('\n') + 1);
    EXPECT_EQ(stopped.out, GetParam().reportsAfterStopError ? expected.out : opened);
}

// The small pipe is one page. Holding one byte less, it takes the single
// byte of a write one page and one byte long that fits into the page it has,
// and the rest only after the reader has made room.
constexpr std::size_t pipePage = 4096;
const std::string pipeFiller(pipePage - 1, '#');

bool pipesTakeOneByteOfAPageAndAByte() {
    SmallPipe probe;
    const std::string longer(pipePage + 1, 'x');
    return ::write(probe.writeEnd, pipeFiller.data(), pipeFiller.size()) ==
               static_cast<ssize_t>(pipeFiller.size()) &&
           ::write(probe.writeEnd, longer.data(), longer.size()) == 1;
}

// Waits until the pipe holds `bytes` bytes; false when `done` comes first, or
// a minute, so that a writer that never writes cannot hang the test.
bool waitUntilHolding(int readEnd, std::size_t bytes, const std::atomic<bool>& done) {
    for (int waited = 0; waited < 60000 && !done; ++waited) {
        int held = 0;
        if (::ioctl(readEnd, FIONREAD, &held) == 0 && static_cast<std::size_t>(held) >= bytes)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Standard error takes one byte of a log line, then, once the reader has
// drained the pipe, the rest: the line arrives whole, and so does the next.
TEST(OpsieveFault, WritesTheRestOfALogLineWhenTheSystemTookOneByte) {
    if (!pipesTakeOneByteOfAPageAndAByte())
        GTEST_SKIP() << "the pipes of this system do not take one byte of a longer write";
    // Stamp, line and line feed: one page and one byte.
    const std::string instruction = "  401000:\tnop  ";
    const std::string line =
        instruction + std::string(pipePage - timeStampLength - instruction.size(), '.');
    TempFile listing(line + "\n");
    SmallPipe err;
    ASSERT_EQ(::write(err.writeEnd, pipeFiller.data(), pipeFiller.size()),
              static_cast<ssize_t>(pipeFiller.size()));
    std::atomic<bool> done = false;
    bool tookOneByte = false;
    SlowReader reader(err.readEnd, -1,
                      [&] { tookOneByte = waitUntilHolding(err.readEnd, pipePage, done); });
    ToolRunOptions piped;
    piped.stderrFd = err.writeEnd;
    ToolRun run = runTool(OPSIEVE_PATH, {listing.path()}, piped);
    done = true;
    err.closeWriteEnd();
    reader.finish();
    EXPECT_TRUE(tookOneByte) << "the pipe never held the first byte of the line alone";
    ASSERT_TRUE(reader.out().starts_with(pipeFiller));
    EXPECT_EQ(logMessages(reader.out().substr(pipeFiller.size())),
              (std::vector<std::string>{line, "nop"}));
    EXPECT_EQ(run.exitStatus, 0);
}

// lapstat logs a rejected line quoted: conversions stay text, NUL bytes,
// control bytes and invalid UTF-8 become escapes, and the longest line
// comes out whole in one log line however long its quoting grows.
TEST(LapstatFault, QuotesHostileBytesInTheLogWhole) {
    const std::string rejected = ": parseNumber: parsing \"\": invalid syntax";
    constexpr char hostileBytes[] = "average: %s%n%x\0\xFF\xC3(\"q\"\\\t";
    const std::string hostile(hostileBytes, sizeof hostileBytes - 1);
    const std::string longest = "average: " + std::string(65535 - 9, '\x01');
    std::string longestQuoted = "\"average: ";
    for (std::size_t i = 9; i < longest.size(); ++i)
        longestQuoted += "\\x01";
    longestQuoted += '"';

    TempFile input(hostile + "\n" + longest + "\n");
    ToolRun run = runTool(LAPSTAT_PATH, {input.path()});
    const std::vector<std::string> expected = {
        R"(Failed to parse number from line "average: %s%n%x\x00\xff\xc3(\"q\"\\\t")" + rejected,
        "Failed to parse number from line " + longestQuoted + rejected,
    };
    EXPECT_EQ(logMessages(run.err), expected);
    EXPECT_EQ(run.exitStatus, 0);
}

INSTANTIATE_TEST_SUITE_P(Tools, FaultRun, testing::ValuesIn(tools()),
                         [](const testing::TestParamInfo<Tool>& info) {
                             return std::filesystem::path(info.param.program).filename().string();
                         });

}  // namespace
