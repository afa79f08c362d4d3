// opsieve as a user runs it: the census report, the trace on standard error,
// the exit status.

#include "run_tool.h"
#include "too_long_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The tool prints this line to standard output before the first read, so runs that fail later, on
// a directory or an overlong line, still show it.
const std::string opened = "Successfully opened object dump. Investigating...\n";

// The closing block of a run that reaches the end of its input. A failed run leaves it out, which
// is why the failure tests expect `opened` alone.
std::string report(int simd, int total) {
    return "The result is:\n" + std::to_string(simd) + " SIMD instructions\n" +
           std::to_string(total) + " Total instructions\n";
}

ToolRun opsieve(const std::string& path, const ToolRunOptions& options = {}) {
    return runTool(OPSIEVE_PATH, {path}, options);
}

// The temporary file lives until this function returns, and runTool waits for the tool to end, so
// the listing is there for the whole run.
ToolRun opsieveOn(const std::string& contents) {
    TempFile listing(contents);
    return opsieve(listing.path());
}

using Messages = std::vector<std::string>;

const std::string fixtures = FIXTURES_DIR;

// A line's word is its first run of two or more lowercase letters with no digit touching it. Raw
// bytes stand before the mnemonic and can supply that word: "66 0f fe c4" gives "fe" and paddd is
// passed over, while "66 0f 74 c8" has no such run and lets pcmpeqb through. Eleven of the twelve
// logged lines have a word, and only pcmpeqb and addsd are SIMD.
TEST(OpsieveRun, CountsTheWorkedListingWithRawBytes) {
    ToolRun run = opsieve(fixtures + "/worked_raw.txt");
    EXPECT_EQ(run.out, opened + report(2, 11));
    EXPECT_EQ(run.exitStatus, 0);
    const Messages expected = {
        "dump:     file format elf64-x86-64", "dump",
        "  401000:\tf3 0f 1e fa          \tendbr64", "fa",
        "  401004:\t48 83 ec 08          \tsub    $0x8,%rsp", "ec",
        "  401008:\t66 0f fe c4          \tpaddd  %xmm4,%xmm0", "fe",
        "  40100c:\t66 0f 74 c8          \tpcmpeqb %xmm0,%xmm1", "pcmpeqb",
        "  401010:\tf2 0f 58 c2          \taddsd  %xmm2,%xmm0", "addsd",
        "  401014:\tc5 d5 db f4          \tvpand  %ymm4,%ymm5,%ymm6", "db",
        "  401018:\tf2 48 0f 2a c2       \tcvtsi2sd %rdx,%xmm0", "rdx",
        "  40101d:\tf0 48 0f c1 0a       \tlock xadd %rcx,(%rdx)", "lock",
        "  401022:\t66 2e 0f 1f 84 00 00 \tcs nopw 0x0(%rax,%rax,1)", "cs",
        "  401029:\t00 00 00 ",
        "  40102c:\tc3                   \tret", "ret",
    };
    EXPECT_EQ(logMessages(run.err), expected);
}

// Without raw bytes paddd and vpand are reached, so the SIMD count rises from 2 to 4. endbr64
// yields no word because digits follow its letters, which leaves 10 words from 11 logged lines.
TEST(OpsieveRun, CountsTheWorkedListingWithoutRawBytes) {
    ToolRun run = opsieve(fixtures + "/worked_plain.txt");
    EXPECT_EQ(run.out, opened + report(4, 10));
    EXPECT_EQ(run.exitStatus, 0);
    const Messages expected = {
        "dump:     file format elf64-x86-64", "dump",
        "  401000:\tendbr64",
        "  401004:\tsub    $0x8,%rsp", "sub",
        "  401008:\tpaddd  %xmm4,%xmm0", "paddd",
        "  40100c:\tpcmpeqb %xmm0,%xmm1", "pcmpeqb",
        "  401010:\taddsd  %xmm2,%xmm0", "addsd",
        "  401014:\tvpand  %ymm4,%ymm5,%ymm6", "vpand",
        "  401018:\tcvtsi2sd %rdx,%xmm0", "rdx",
        "  40101d:\tlock xadd %rcx,(%rdx)", "lock",
        "  401022:\tcs nopw 0x0(%rax,%rax,1)", "cs",
        "  40102c:\tret", "ret",
    };
    EXPECT_EQ(logMessages(run.err), expected);
}

// Both streams share one open file and so one write position. The opening line must be flushed
// before the first log message and the report written after the last one, or the text would come
// out in another order.
TEST(OpsieveRun, KeepsTheStreamsInOrderInOneFile) {
    ToolRunOptions merged;
    merged.mergeStreams = true;
    ToolRun run = opsieve(fixtures + "/worked_plain.txt", merged);
    ASSERT_TRUE(run.out.starts_with(opened)) << run.out;
    ASSERT_TRUE(run.out.ends_with(report(4, 10))) << run.out;
    std::string between = run.out.substr(opened.size(), run.out.size() - opened.size() - report(4, 10).size());
    // The 11 lines and the 10 words of the plain listing, each a message of its own.
    EXPECT_EQ(logMessages(between).size(), 21u);
}

TEST(OpsieveRun, ReportsZeroForAnEmptyListing) {
    ToolRun run = opsieveOn("");
    EXPECT_EQ(run.out, opened + report(0, 0));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitStatus, 0);
}

// One input line with its expected effects. A line counts at most once, by its first word, so
// `total` is 0 or 1 here.
struct LineCase {
    std::string line;
    Messages messages;  // what the line logs
    int simd;
    int total;
};

TEST(OpsieveRun, LogsAndCountsEachKindOfLine) {
    // A line is logged only if its first field has a colon with something after it, so "my dump:"
    // and a bare address log nothing. A logged line without a word, such as "x: y", adds nothing
    // to the counts. The literals are split after \xA0 and \xA9 because the hex escape would
    // otherwise swallow the letters "add", and the line with a NUL is given its length of 10 so
    // that it is not cut there.
    const std::vector<LineCase> cases = {
        {"paddd.o:     file format elf64-x86-64", {"paddd.o:     file format elf64-x86-64", "paddd"}, 1, 1},
        {"X1.BIN:     file format elf64-x86-64", {"X1.BIN:     file format elf64-x86-64", "file"}, 0, 1},
        {"my dump:     file format elf64-x86-64", {}, 0, 0},
        {"  401000:", {}, 0, 0},
        {"0000000000401000 <kernel>:", {}, 0, 0},
        {"x: y", {"x: y"}, 0, 0},
        {"a:b c", {"a:b c"}, 0, 0},
        {" \t 401000:\taddps  %xmm1,%xmm0", {" \t 401000:\taddps  %xmm1,%xmm0", "addps"}, 1, 1},
        {"  401000:\tADDPS  %XMM1,%XMM0", {"  401000:\tADDPS  %XMM1,%XMM0"}, 0, 0},
        {"      fa:\t90\tnop", {"      fa:\t90\tnop", "fa"}, 0, 1},
        {"   4: R_X86_64_PLT32\tfoo-0x4", {"   4: R_X86_64_PLT32\tfoo-0x4", "foo"}, 0, 1},
        {"  401000:\xC2\xA0" "addps", {"  401000:\xC2\xA0" "addps", "addps"}, 1, 1},
        {"  401000:\xA0" "addps", {}, 0, 0},
        {"  1:\t\xC3\xA9" "addps", {"  1:\t\xC3\xA9" "addps", "addps"}, 1, 1},
        {"  1:\t%s%n%x addps", {"  1:\t%s%n%x addps", "addps"}, 1, 1},
        {"  1:\tcrc32  %eax,%ebx", {"  1:\tcrc32  %eax,%ebx", "eax"}, 0, 1},
        {std::string("  1:\tpor\0x", 10), {std::string("  1:\tpor\0x", 10), "por"}, 1, 1},
        {"  1:\tpaddd \xFF\xFE\r", {"  1:\tpaddd \xFF\xFE", "paddd"}, 1, 1},
    };
    for (const LineCase& c : cases) {
        ToolRun run = opsieveOn(c.line + "\n");
        // PrintToString makes control and non-ASCII bytes readable in a failure message.
        EXPECT_EQ(run.out, opened + report(c.simd, c.total)) << testing::PrintToString(c.line);
        EXPECT_EQ(logMessages(run.err), c.messages) << testing::PrintToString(c.line);
        EXPECT_EQ(run.exitStatus, 0);
    }
}

// The 3000 good lines log two messages each, 6000 in all, and the error makes 6001. The ret line
// after the overlong one must leave no trace, and no report follows.
TEST(OpsieveRun, FailsOnALineTooLongAfterLoggingTheLinesBeforeIt) {
    std::string listing;
    for (int i = 0; i < 3000; ++i)
        listing += "  401000:\taddps  %xmm1,%xmm0\n";
    listing += "  401000:\t" + std::string(65536, 'a') + "\n  401004:\tret\n";
    ToolRun run = opsieveOn(listing);
    EXPECT_EQ(run.out, opened);
    EXPECT_EQ(run.exitStatus, 1);
    Messages messages = logMessages(run.err);
    ASSERT_EQ(messages.size(), 6001u);
    EXPECT_EQ(messages[5999], "addps");
    EXPECT_EQ(messages.back(), expectedTooLongMessage);
}

TEST(OpsieveRun, AcceptsTheLongestLine) {
    // The text before the filler is 14 bytes long, so the line has exactly 65535 without its line
    // feed. The b's form a lowercase run too, but "nop" comes first and is the word counted.
    std::string line = "  401000:\tnop " + std::string(65535 - 14, 'b');
    ToolRun run = opsieveOn(line + "\n");
    EXPECT_EQ(run.out, opened + report(0, 1));
    EXPECT_EQ(logMessages(run.err), (Messages{line, "nop"}));
    EXPECT_EQ(run.exitStatus, 0);
}

// A first read fills the 4,096-byte buffer with whole lines; the last line,
// without a line feed, then comes at the buffer's start, and after it stand
// the bytes that the first read left there, lowercase letters. Its
// one-letter word, wherever it falls in the 64-byte windows, is no mnemonic.
TEST(OpsieveRun, EndsTheLastLineWhereTheFileEnds) {
    // These lines have no colon, so they add neither messages nor counts.
    std::string passedOver;
    while (passedOver.size() < 4096)
        passedOver += "b\n";
    // The last lines are 4, 64 and 128 bytes long, so two of them end exactly at a window's edge.
    // The stale byte after the x is a "b" each time: a scan running past the end would see the
    // word "xb" and count 1 instead of 0.
    for (std::size_t blanks : {1, 61, 125}) {
        const std::string last = "a:" + std::string(blanks, ' ') + "x";
        ToolRun run = opsieveOn(passedOver + last);
        EXPECT_EQ(run.out, opened + report(0, 0)) << last.size() << " bytes";
        EXPECT_EQ(logMessages(run.err), Messages{last});
        EXPECT_EQ(run.exitStatus, 0);
    }
}

// Opening a directory for reading succeeds, so the failure comes only after the opening line is
// out.
TEST(OpsieveRun, FailsOnADirectoryAtTheFirstRead) {
    TempFile inFolder("");
    ToolRun run = opsieve(inFolder.folder());
    EXPECT_EQ(run.out, opened);
    EXPECT_EQ(logMessages(run.err), Messages{"read " + inFolder.folder() + ": is a directory"});
    EXPECT_EQ(run.exitStatus, 1);
}

TEST(OpsieveRun, GivesTheSameReportWhenTheLogGoesToTheNullDevice) {
    ToolRunOptions discarded;
    discarded.stderrPath = "/dev/null";
    ToolRun run = opsieve(fixtures + "/worked_raw.txt", discarded);
    EXPECT_EQ(run.out, opened + report(2, 11));
    EXPECT_EQ(run.exitStatus, 0);

    // At 70000 bytes the line is over the limit, so the failing path is also run with the log
    // discarded.
    TempFile longLine(std::string(70000, 'z'));
    ToolRun failed = opsieve(longLine.path(), discarded);
    EXPECT_EQ(failed.out, opened);
    EXPECT_EQ(failed.exitStatus, 1);
}

// The log skips all its work when standard error is the null device; the
// report and the exit status must be those of a run that keeps the log.
TEST(OpsieveRun, ReportsAndEndsAlikeWhetherTheLogIsKeptOrThrownAway) {
    TempFile mixed("x.o:     file format elf64-x86-64\n"
                   "  401000:\t66 0f 58 c1          \taddps  %xmm1,%xmm0\n"
                   "  401004:\xC2\xA0paddd %xmm1,%xmm0\n"
                   "  401008:\xA0pxor\n"
                   "  40100c:\tADDPS  %XMM1,%XMM0\r\n"
                   "     abc:\tnop\n");
    // A good line before the overlong one gives the kept log something to hold besides the error.
    TempFile longLine("  1:\tpor\n" + std::string(70000, 'z'));
    TempFile folder("");
    const std::vector<std::string> inputs = {
        fixtures + "/worked_raw.txt", fixtures + "/worked_plain.txt", mixed.path(),
        longLine.path(), folder.folder(),
    };
    for (const std::string& input : inputs) {
        ToolRunOptions discarded;
        discarded.stderrPath = "/dev/null";
        TempFile log("", "log.txt");
        ToolRunOptions kept;
        kept.stderrPath = log.path();

        ToolRun withoutLog = opsieve(input, discarded);
        ToolRun withLog = opsieve(input, kept);
        EXPECT_EQ(withoutLog.out, withLog.out) << input;
        EXPECT_EQ(withoutLog.exitStatus, withLog.exitStatus) << input;
        // An empty log would mean that both runs had thrown it away, and the comparison above
        // would prove nothing. The directory qualifies too, through its error message.
        EXPECT_FALSE(readFile(log.path()).empty()) << input;
    }
}

}  // namespace
