// opsieve-functions as a user runs it: the report on standard output, the
// messages on standard error (time-stamped, or GNU's usage lines), the exit
// status; inputs of every kind it may be given.

#include "extension.h"
#include "run_tool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const std::string fixtures = FIXTURES_DIR;

ToolRun functions(const std::vector<std::string>& args, const ToolRunOptions& options = {}) {
    return runTool(OPSIEVE_FUNCTIONS_PATH, args, options);
}

const std::string rawBytesWarning =
    ": the instruction lines show raw bytes, and a byte such as c5 or fd may stand in for a "
    "mnemonic; disassemble with objdump --no-show-raw-insn";

// The worked listing: its one function, and its file header outside.
TEST(OpsieveFunctionsRun, ReportsTheWorkedListingWithoutRawBytes) {
    const std::string path = fixtures + "/worked_plain.txt";
    ToolRun run = functions({path});
    EXPECT_EQ(run.out, "address           simd  total  share  name\n"
                       "0000000000401000     4      9  44.4%  kernel\n"
                       "-                    0      1   0.0%  (outside functions)\n"
                       "-                    4     10  40.0%  (total)\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitStatus, 0);
}

TEST(OpsieveFunctionsRun, WarnsOnceOfRawBytes) {
    const std::string path = fixtures + "/worked_raw.txt";
    ToolRun run = functions({"--format=tsv", path});
    EXPECT_EQ(run.out, "address\tmember\tsimd\ttotal\tshare\tname\n"
                       "0000000000401000\tdump\t2\t10\t20.0\tkernel\n"
                       "-\t-\t0\t1\t0.0\t(outside functions)\n"
                       "-\t-\t2\t11\t18.2\t(total)\n");
    EXPECT_EQ(logMessages(run.err), std::vector<std::string>{path + rawBytesWarning});
    EXPECT_EQ(run.exitStatus, 0);
}

// --isa: the columns and the closing sentence, the mnemonics the table
// lacks listed once on standard error, the census columns unchanged.
TEST(OpsieveFunctionsRun, ReadsTheInstructionSetsWithIsa) {
    TempFile listing("f.o:     file format elf64-x86-64\n"
                     "\n"
                     "Disassembly of section .text:\n"
                     "\n"
                     "0000000000000000 <fused>:\n"
                     "   0:\tvfmadd231ps %ymm1,%ymm2,%ymm3\n"
                     "   5:\tvpaddd %ymm1,%ymm2,%ymm3\n"
                     "   9:\t(bad)\n"
                     "   a:\tfrob   %rax\n"
                     "   c:\t(bad)\n"
                     "0000000000000010 <plain>:\n"
                     "  10:\tmov    %rdi,%rax\n"
                     "  13:\tret\n");
    ToolRun run = functions({"--isa", "--format=tsv", listing.path()});
    EXPECT_EQ(run.out,
              "address\tmember\tsimd\ttotal\tshare\tarchitecture\tlevel\textensions\tvector\tscalar"
              "\twidth\tname\n"
              "0000000000000000\tf.o\t1\t4\t25.0\tx86-64\tat least v3 (AVX2, FMA only)\t"
              "AVX2:1,FMA:1,unknown:1,data:2\t2\t0\t256\tfused\n"
              "0000000000000010\tf.o\t0\t2\t0.0\tx86-64\tv1\tbase:2\t0\t0\t-\tplain\n"
              "-\t-\t0\t1\t0.0\tx86-64\tv1\t\t0\t0\t-\t(outside functions)\n"
              "-\t-\t1\t7\t14.3\tx86-64\tat least v3 (AVX2, FMA only)\t"
              "base:2,AVX2:1,FMA:1,unknown:1,data:2\t2\t0\t256\t(total)\n");
    EXPECT_EQ(logMessages(run.err),
              std::vector<std::string>{listing.path() +
                                       ": instructions that the ISA table (GNU binutils "
                                       "2.40) does not know, counted as unknown: frob"});
    EXPECT_EQ(run.exitStatus, 0);
    // Without --isa the same rows, without the two columns.
    ToolRun census = functions({"--format=tsv", listing.path()});
    EXPECT_EQ(census.out, "address\tmember\tsimd\ttotal\tshare\tname\n"
                          "0000000000000000\tf.o\t1\t4\t25.0\tfused\n"
                          "0000000000000010\tf.o\t0\t2\t0.0\tplain\n"
                          "-\t-\t0\t1\t0.0\t(outside functions)\n"
                          "-\t-\t1\t7\t14.3\t(total)\n");
    EXPECT_EQ(census.err, "");
    ToolRun text = functions({listing.path(), "--isa"});
    EXPECT_TRUE(text.out.ends_with(
        "The listing needs at least x86-64-v3 (AVX2, FMA only); 1 of its 5 instructions is "
        "unknown to the ISA table; 2 lines are data that objdump does not decode as "
        "instructions; v3 is needed by 1 function: fused.\n"
        "1 of 2 functions uses packed vectors: 1 up to 256 bits (fused).\n"))
        << text.out;
}

TEST(OpsieveFunctionsRun, TakesTheFormatInEitherSpelling) {
    const std::string path = fixtures + "/worked_plain.txt";
    const ToolRun joined = functions({"--format=tsv", path});
    const ToolRun apart = functions({path, "--format", "tsv"});
    const ToolRun text = functions({"--format", "text", path});
    EXPECT_TRUE(joined.out.starts_with("address\tmember\t")) << joined.out;
    EXPECT_EQ(apart.out, joined.out);
    EXPECT_EQ(text.out, functions({path}).out);
    EXPECT_EQ(apart.exitStatus, 0);
}

// Standard input, /dev/stdin and a FIFO read as the file itself.
TEST(OpsieveFunctionsRun, ReadsStandardInputAndPipes) {
    const std::string path = fixtures + "/worked_plain.txt";
    const std::string expected = functions({path}).out;
    ToolRunOptions fromStdin;
    fromStdin.stdinPath = path;
    for (const std::string name : {"-", "/dev/stdin"}) {
        ToolRun run = functions({name}, fromStdin);
        EXPECT_EQ(run.out, expected) << name;
        EXPECT_EQ(run.exitStatus, 0) << name << ": " << run.err;
    }

    TempFile folder("");
    const std::string fifo = folder.folder() + "/listing.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The writer waits for the reader at most 20 s, so that a tool that never
    // opens the FIFO fails the test instead of blocking it.
    std::thread writer([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        int fd = -1;
        while ((fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && errno == ENXIO &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (fd < 0)
            return;
        ::fcntl(fd, F_SETFL, 0);
        const std::string contents = readFile(path);
        for (std::size_t done = 0; done < contents.size();) {
            const ssize_t put = ::write(fd, contents.data() + done, contents.size() - done);
            if (put <= 0)
                break;
            done += static_cast<std::size_t>(put);
        }
        ::close(fd);
    });
    ToolRun run = functions({fifo});
    writer.join();
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
}

// A call to a symbol whose name is longer than opsieve's 65,535-byte lines.
TEST(OpsieveFunctionsRun, ReadsLinesOfAnyLength) {
    const std::string name(70'001, 'x');
    TempFile listing("k.o:     file format elf64-x86-64\n"
                     "0000000000000000 <" + name + ">:\n"
                     "   0:\tcall   0 <" + name + ">\n"
                     "   5:\tpxor   %xmm0,%xmm0\n"
                     "0000000000000010 <caller>:\n"
                     "  10:\tjmp    0 <" + name + ">\n");
    ToolRun run = functions({"--format=tsv", listing.path()});
    EXPECT_EQ(run.out, "address\tmember\tsimd\ttotal\tshare\tname\n"
                       "0000000000000000\tk.o\t1\t2\t50.0\t" + name + "\n"
                       "0000000000000010\tk.o\t0\t1\t0.0\tcaller\n"
                       "-\t-\t0\t1\t0.0\t(outside functions)\n"
                       "-\t-\t1\t4\t25.0\t(total)\n");
    EXPECT_EQ(run.exitStatus, 0) << run.err;
}

// A line of 63 MiB from a pipe of one page, which hands the tool 4 KiB a
// read: each read's bytes are searched for the line feed once, so that the
// time grows with the line's length alone. Searching all of the line read
// so far again after each read makes that some 16,000 searches of 32 MiB
// on average, far past the limit here.
TEST(OpsieveFunctionsRun, ReadsALongLineFromAPipeInLinearTime) {
    const std::string listing =
        "0000000000000000 <f>:\n   0:\tcall   0 <" + std::string(63 << 20, 'x') + ">\n";
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    const int readEnd = ends[0];
    const int writeEnd = ends[1];
    ASSERT_GT(::fcntl(writeEnd, F_SETPIPE_SZ, 4096), 0);
    // Non-blocking, so that the writer sees `stop` while the pipe is full.
    ASSERT_EQ(::fcntl(writeEnd, F_SETFL, O_NONBLOCK), 0);
    std::atomic<bool> stop = false;
    std::thread writer([&] {
        for (std::size_t sent = 0; sent < listing.size() && !stop;) {
            pollfd room{writeEnd, POLLOUT, 0};
            if (::poll(&room, 1, 100) <= 0)
                continue;
            const ssize_t put = ::write(writeEnd, listing.data() + sent, listing.size() - sent);
            if (put < 0 && errno != EAGAIN && errno != EINTR) {
                ADD_FAILURE() << "write to the pipe: " << std::strerror(errno);
                break;
            }
            sent += put > 0 ? static_cast<std::size_t>(put) : 0;
        }
        ::close(writeEnd);
    });
    ToolRunOptions piped;
    piped.stdinPath = "/proc/self/fd/" + std::to_string(readEnd);
    piped.timeLimitSeconds = 20;
    const auto start = std::chrono::steady_clock::now();
    ToolRun run = functions({"--format=tsv", "-"}, piped);
    const auto took = std::chrono::steady_clock::now() - start;
    stop = true;
    writer.join();
    ::close(readEnd);
    EXPECT_LT(took, std::chrono::seconds(piped.timeLimitSeconds))
        << "a 63 MiB line took " << std::chrono::duration_cast<std::chrono::seconds>(took).count()
        << " s from a pipe: is all of it searched again after each read?";
    EXPECT_EQ(run.out, "address\tmember\tsimd\ttotal\tshare\tname\n"
                       "0000000000000000\t-\t0\t1\t0.0\tf\n"
                       "-\t-\t0\t0\t-\t(outside functions)\n"
                       "-\t-\t0\t1\t0.0\t(total)\n");
    EXPECT_EQ(run.exitStatus, 0) << run.err;
}

struct Refusal {
    std::string what;
    std::vector<std::string> args;  // "@" stands for the case's input file, "%" for its folder
    std::string contents;           // of that file
    std::string message;            // "@" and "%" as in the arguments
};

std::string withPath(std::string text, const TempFile& input) {
    for (std::size_t at; (at = text.find_first_of("@%")) != std::string::npos;)
        text.replace(at, 1, text[at] == '@' ? input.path() : input.folder());
    return text;
}

// Status 1, nothing on standard output, one time-stamped message naming the
// input.
TEST(OpsieveFunctionsRun, RefusesInputsWithoutAReport) {
    const std::string noHeader = ": no function header (such as 0000000000401000 <main>:) in the listing";
    const std::vector<Refusal> cases = {
        {"missing", {"@.missing"}, "", "open @.missing: no such file or directory"},
        {"empty", {"@"}, "", "@: empty file"},
        {"a directory", {"%"}, "", "read %: is a directory"},
        {"prose", {"@"}, "not a listing\nat all:  none\n", "@" + noHeader},
        {"objdump --no-addresses",
         {"@"},
         "k.o:     file format elf64-x86-64\n\n<f>:\n\t0f 58 c1\taddps  %xmm1,%xmm0\n",
         "@" + noHeader},
        {"blank lines only", {"@"}, "\n\n\r\n", "@" + noHeader},
        // The bound that keeps an input without line feeds (/dev/zero) from
        // taking all memory: 64 MiB with the line feed.
        {"a line over 64 MiB",
         {"@"},
         "0000000000000000 <f>:\n   0:\tcall   0 <" + std::string(64 << 20, 'x') + ">\n",
         "@: line reader: line exceeds 67108863 bytes: token too long"},
    };
    for (const Refusal& c : cases) {
        TempFile input(c.contents);
        std::vector<std::string> args;
        for (const std::string& arg : c.args)
            args.push_back(withPath(arg, input));
        ToolRun run = functions(args);
        EXPECT_EQ(run.exitStatus, 1) << c.what;
        EXPECT_EQ(run.out, "") << c.what;
        EXPECT_EQ(logMessages(run.err), std::vector<std::string>{withPath(c.message, input)})
            << c.what;
    }
}

TEST(OpsieveFunctionsRun, RefusesAFileItMayNotRead) {
    TempFile input("0000000000000000 <f>:\n");
    ASSERT_EQ(::chmod(input.path().c_str(), 0), 0);
    ToolRunOptions asUser;
    asUser.withoutFileOverride = true;
    ToolRun run = functions({input.path()}, asUser);
    if (run.exitStatus == 126)
        GTEST_SKIP() << "root cannot give up reading every file here (no CAP_SETPCAP)";
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(logMessages(run.err),
              std::vector<std::string>{"open " + input.path() + ": permission denied"});
}

// GNU's usage errors: two lines on standard error, no time stamp, status 2.
TEST(OpsieveFunctionsRun, RefusesABadCommandLineWithStatusTwo) {
    const std::string tryHelp = "Try 'opsieve-functions --help' for more information.\n";
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, "missing LISTING operand"},
        {{"a.txt", "b.txt"}, "extra operand 'b.txt'"},
        {{"--format=html", "a.txt"}, "invalid --format argument 'html' (text or tsv)"},
        {{"--format=", "a.txt"}, "invalid --format argument '' (text or tsv)"},
        {{"a.txt", "--format"}, "option '--format' requires an argument"},
        {{"--isas", "a.txt"}, "unrecognized option '--isas'"},
        {{"--isa=yes", "a.txt"}, "option '--isa' doesn't allow an argument"},
        {{"-f", "a.txt"}, "unrecognized option '-f'"},
    };
    for (const auto& [args, message] : cases) {
        ToolRun run = functions(args);
        EXPECT_EQ(run.exitStatus, 2) << message;
        EXPECT_EQ(run.out, "") << message;
        EXPECT_EQ(run.err, "opsieve-functions: " + message + "\n" + tryHelp);
    }
}

TEST(OpsieveFunctionsRun, AnswersHelpAndVersion) {
    ToolRun help = functions({"--help"});
    EXPECT_TRUE(help.out.starts_with("Usage: opsieve-functions [OPTION]... LISTING\n")) << help.out;
    EXPECT_NE(help.out.find("--format=FORMAT"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--isa"), std::string::npos) << help.out;
    EXPECT_EQ(help.exitStatus, 0);
    ToolRun version = functions({"--version"});
    EXPECT_TRUE(version.out.starts_with("opsieve-functions (opsieve-lapstat) ")) << version.out;
    EXPECT_EQ(version.exitStatus, 0);
    // "--" ends the options: a listing may be named like one.
    ToolRun dashed = functions({"--", "--help"});
    EXPECT_EQ(dashed.exitStatus, 1);
    EXPECT_EQ(logMessages(dashed.err),
              std::vector<std::string>{"open --help: no such file or directory"});
}

}  // namespace

namespace {

// Roff text as it reads: "\-" is a hyphen.
std::string unescaped(std::string text) {
    for (std::size_t at; (at = text.find("\\-")) != std::string::npos;)
        text.replace(at, 2, "-");
    return text;
}

// The example of the manual page after `command`, up to the end of its block.
std::string exampleOfPage(const std::string& command) {
    const std::string page = readFile(MANUAL_PAGE);
    const std::size_t start = page.find(command);
    if (start == std::string::npos)
        return "the manual page has no example " + command;
    const std::size_t end = page.find(".EE\n", start);
    return unescaped(page.substr(start + command.size(), end - start - command.size()));
}

// The manual page shows the program on the shipped example as it runs.
TEST(OpsieveFunctionsRun, PrintsWhatTheManualPageShows) {
    const std::string shown = exampleOfPage("$ opsieve\\-functions examples/kernel\\-no\\-raw.txt\n");
    ToolRun run = functions({std::string(EXAMPLES_DIR) + "/kernel-no-raw.txt"});
    EXPECT_EQ(run.out, shown);
    EXPECT_EQ(readFile(std::string(EXAMPLES_DIR) + "/kernel-no-raw.txt.functions.expected"), shown);
    const std::string isa =
        exampleOfPage("$ opsieve\\-functions \\-\\-isa examples/kernel\\-no\\-raw.txt\n");
    ToolRun isaRun = functions({"--isa", std::string(EXAMPLES_DIR) + "/kernel-no-raw.txt"});
    EXPECT_EQ(isaRun.out, isa);
    EXPECT_EQ(isaRun.err, "");
    const std::string aarch64 =
        exampleOfPage("$ opsieve\\-functions \\-\\-isa examples/kernels\\-aarch64.txt\n");
    ToolRun aarch64Run = functions({"--isa", std::string(EXAMPLES_DIR) + "/kernels-aarch64.txt"});
    EXPECT_EQ(aarch64Run.out, aarch64);
    EXPECT_EQ(aarch64Run.err, "");
}

// The manual page names every extension a report can show, and each level's.
TEST(OpsieveFunctionsRun, ManualPageNamesEveryExtension) {
    const std::string page = unescaped(readFile(MANUAL_PAGE));
    const std::size_t levels = page.find(".SS Levels\n");
    ASSERT_NE(levels, std::string::npos) << "the manual page has no section Levels";
    const std::string section = page.substr(levels, page.find(".SH", levels) - levels);
    for (std::size_t i = 1; i < extensionCount; ++i) {
        const std::string name(extensionName(static_cast<Extension>(i)));
        const std::regex word("[\n (;,]" + std::regex_replace(name, std::regex("[.+/|]"), "\\$&") +
                              "[\n ,;).]");
        EXPECT_TRUE(std::regex_search(section, word)) << name << " is not in the section Levels";
    }
}

}  // namespace

namespace {

// A listing of `functions` functions of `lines` instruction lines each.
std::string listingOf(int functions, int lines) {
    std::string listing = "k.o:     file format elf64-x86-64\n\nDisassembly of section .text:\n";
    const std::string line = "  401000:\tvpaddd %ymm1,%ymm2,%ymm3\n";
    for (int f = 0; f < functions; ++f) {
        listing += "\n0000000000401000 <function_" + std::to_string(f) + ">:\n";
        for (int i = 0; i < lines; ++i)
            listing += line;
    }
    return listing;
}

// Memory follows the functions it keeps, not the size of the listing: 40
// times the lines in as many functions take no more room.
TEST(OpsieveFunctionsRun, KeepsNoLineOfTheListing) {
    TempFile small(listingOf(20, 1'000));
    TempFile large(listingOf(20, 40'000));
    ToolRun smallRun = functions({small.path()});
    ToolRun largeRun = functions({large.path()});
    ASSERT_EQ(smallRun.exitStatus, 0) << smallRun.err;
    ASSERT_EQ(largeRun.exitStatus, 0) << largeRun.err;
    EXPECT_NE(largeRun.out.find("   40000   40000  100.0%  function_0\n"), std::string::npos) << largeRun.out;
    EXPECT_LT(largeRun.maxRssKb, smallRun.maxRssKb + 1024)
        << "a listing of " << readFile(large.path()).size() / 1'000'000 << " MB took "
        << largeRun.maxRssKb << " KiB, one of 1 MB " << smallRun.maxRssKb << " KiB";
}

// A report that did not reach its file is no census made: written to a full
// device, the run ends with the reason and status 1.
TEST(OpsieveFunctionsRun, EndsOnAFailedWrite) {
    if (::access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no writable /dev/full, the device that is always full";
    const std::string path = std::string(EXAMPLES_DIR) + "/kernel-no-raw.txt";
    for (const char* form : {"--format=text", "--format=tsv"}) {
        ToolRunOptions full;
        full.stdoutPath = "/dev/full";
        ToolRun run = functions({form, path}, full);
        EXPECT_EQ(logMessages(run.err),
                  std::vector<std::string>{"write standard output: no space left on device"})
            << form;
        EXPECT_EQ(run.exitStatus, 1) << form;
    }
}

}  // namespace
