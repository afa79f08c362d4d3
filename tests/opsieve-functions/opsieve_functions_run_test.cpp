// opsieve-functions as a user runs it: the report on standard output, the
// messages on standard error (time-stamped, or GNU's usage lines), the exit
// status; inputs of every kind it may be given.

#include "run_tool.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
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
        {"empty", {"@"}, "", "@: the listing is empty"},
        {"a directory", {"%"}, "", "read %: is a directory"},
        {"prose", {"@"}, "not a listing\nat all:  none\n", "@" + noHeader},
        {"objdump --no-addresses",
         {"@"},
         "k.o:     file format elf64-x86-64\n\n<f>:\n\t0f 58 c1\taddps  %xmm1,%xmm0\n",
         "@" + noHeader},
        {"blank lines only", {"@"}, "\n\n\r\n", "@" + noHeader},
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
        {{"--format=html", "a.txt"}, "invalid format 'html' (text or tsv)"},
        {{"--format=", "a.txt"}, "invalid format '' (text or tsv)"},
        {{"a.txt", "--format"}, "option '--format' requires an argument"},
        {{"--isa", "a.txt"}, "unrecognized option '--isa'"},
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

// The manual page shows the program on the shipped example as it runs.
TEST(OpsieveFunctionsRun, PrintsWhatTheManualPageShows) {
    const std::string page = readFile(MANUAL_PAGE);
    const std::string command = "$ opsieve\\-functions examples/kernel\\-no\\-raw.txt\n";
    const std::size_t start = page.find(command);
    ASSERT_NE(start, std::string::npos) << "the manual page has no example on kernel-no-raw.txt";
    const std::size_t end = page.find(".EE\n", start);
    std::string shown = page.substr(start + command.size(), end - start - command.size());
    for (std::size_t at; (at = shown.find("\\-")) != std::string::npos;)
        shown.replace(at, 2, "-");
    ToolRun run = functions({std::string(EXAMPLES_DIR) + "/kernel-no-raw.txt"});
    EXPECT_EQ(run.out, shown);
    EXPECT_EQ(readFile(std::string(EXAMPLES_DIR) + "/kernel-no-raw.txt.functions.expected"), shown);
}

}  // namespace
