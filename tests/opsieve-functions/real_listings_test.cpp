// opsieve-functions on listings that gcc and objdump make here, of every
// shape the program meets: each function's row equals the census of that
// function's lines taken on their own (split here by hand and counted line
// by line by the plain rules), the lines outside functions likewise, and
// the totals equal opsieve's report on the whole listing.

#include "listing_lines.h"
#include "run_tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

// The build fixes these paths. An empty one makes SetUp skip the tests of the fixture instead of
// failing them.
const std::string gcc = GCC_PATH;
const std::string gxx = GXX_PATH;
const std::string objdump = OBJDUMP_PATH;
const std::string ar = AR_PATH;

// A row: member, address, name, simd, total.
using Row = std::tuple<std::string, std::string, std::string, std::int64_t, std::int64_t>;

// What the split by hand gives for check to compare with: functions in listing order, and the
// census of the lines before, between and after them.
struct Expected {
    std::vector<Row> functions;
    Census outside;
    // In bytes, without the line end. It decides in check whether opsieve can be run on the same
    // listing.
    std::size_t longestLine = 0;
};

// Splits at line feeds and drops one carriage return before each, so "a\r\n\nb" gives "a", "" and
// "b". A line feed at the very end adds no empty line after it.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        // Without a further line feed find gives npos, the largest value, so the minimum is the
        // text's end and the last line is kept whole.
        std::size_t end = std::min(text.find('\n', start), text.size());
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// The listing cut by hand at its function headers, section headings and
// file headers, each piece counted line by line by opsieve's plain rules.
Expected splitByHand(const std::string& listing) {
    const SimdTable simdInstr = initSimdInstructions();
    // handleListingLine needs a log, but its messages are no part of the comparison. The
    // descriptor stays open until the last line is counted.
    const int nullDevice = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    Log discarded(nullDevice);
    Expected expected;
    std::string member = "-";
    std::vector<Census> censuses;
    // The census that the current line goes to. Null stands for censuses.back(), looked up for
    // each line: a pointer to an element would dangle once the vector grows and moves.
    Census* piece = &expected.outside;
    for (const std::string& line : linesOf(listing)) {
        expected.longestLine = std::max(expected.longestLine, line.size());
        const std::size_t bracket = line.find(" <");
        // True if lower-case hex digits alone, at least one, stand before the first " <". In
        // "0000000000401000 <main>:" the first character that is no digit is the space at 16,
        // which is also bracket. An instruction line begins with a space and so fails.
        const bool hexBefore = bracket != std::string::npos && bracket > 0 &&
                               line.find_first_not_of("0123456789abcdef") == bracket;
        // Searched from the right, so that a file name which holds the same words is still cut at
        // the last of them.
        const std::size_t format = line.rfind(":     file format ");
        if (hexBefore && line.ends_with(">:")) {
            // Four characters fall away around the name, " <" and ">:". For "0000000000401000
            // <main>:", 24 long with bracket 16, that leaves 24 - 16 - 4 = 4, "main". The two
            // zeros are filled in after the loop.
            expected.functions.emplace_back(member, line.substr(0, bracket),
                                            line.substr(bracket + 2, line.size() - bracket - 4),
                                            0, 0);
            censuses.emplace_back();
            piece = nullptr;  // the last function's, found below
        } else if (line.starts_with("Disassembly of section ")) {
            // A section heading ends the function before it: this line and those up to the next
            // function header count outside.
            piece = &expected.outside;
        } else if (format != std::string::npos && format > 0 && line[0] != ' ' &&
                   line.find_first_of(" \t", format + 18) == std::string::npos) {
            // "k.o:     file format elf64-x86-64" gives "k.o". The marker is 18 characters long,
            // and the format after it must be one word without blanks. The member holds for the
            // functions that follow, until the next file header.
            member = line.substr(0, format);
            piece = &expected.outside;
        }
        // Counted after the switch above, so a header line goes to the piece it opens and not to
        // the one it closes.
        handleListingLine(line, simdInstr, piece ? *piece : censuses.back(), discarded);
    }
    ::close(nullDevice);
    // Both vectors grow together, one entry per function header, so an index means the same
    // function in each.
    for (std::size_t i = 0; i < censuses.size(); ++i) {
        std::get<3>(expected.functions[i]) = censuses[i].simd;
        std::get<4>(expected.functions[i]) = censuses[i].total;
    }
    return expected;
}

struct Report {
    std::vector<Row> functions;  // in the report's order
    Row outside, total;
};

// Empty fields between tabs are kept, but getline gives none after a tab at the end of the line.
// Such a row comes out one field short, and parseTsv's count shows it.
std::vector<std::string> tabFields(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t'))
        fields.push_back(field);
    return fields;
}

Report parseTsv(const std::string& out) {
    std::vector<std::string> lines = linesOf(out);
    Report report;
    // The least a report holds is the column heads and the rows for outside and total. An ASSERT
    // cannot be used here, as it returns no value, so the early return follows by hand.
    EXPECT_GE(lines.size(), 3u) << out;
    if (lines.size() < 3)
        return report;
    EXPECT_EQ(lines[0], "address\tmember\tsimd\ttotal\tshare\tname");
    std::vector<Row> rows;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> f = tabFields(lines[i]);
        EXPECT_EQ(f.size(), 6u) << lines[i];
        if (f.size() != 6)
            continue;
        // The report puts the address before the member, a Row the other way round. The share,
        // f[4], is left out.
        rows.emplace_back(f[1], f[0], f[5], std::stoll(f[2]), std::stoll(f[3]));
    }
    // The two closing rows are taken off from the back, the total first because it is last; what
    // remains is the functions in the report's order.
    report.total = rows.back();
    rows.pop_back();
    report.outside = rows.back();
    rows.pop_back();
    report.functions = rows;
    return report;
}

// The census numbers of opsieve's report.
Census opsieveCensus(const std::string& path) {
    ToolRun run = runTool(OPSIEVE_PATH, {path});
    // Shows at most the last 300 bytes of the messages. The minimum keeps the start from wrapping
    // below zero when there are fewer.
    EXPECT_EQ(run.exitStatus, 0) << run.err.substr(run.err.size() - std::min<std::size_t>(run.err.size(), 300));
    Census census;
    std::istringstream in(run.out);
    std::string line;
    while (std::getline(in, line)) {
        // stoll reads the number at the start of the line and stops at the words after it.
        if (line.ends_with(" SIMD instructions"))
            census.simd = std::stoll(line);
        if (line.ends_with(" Total instructions"))
            census.total = std::stoll(line);
    }
    return census;
}

// Each test compiles or writes its sources in a folder of its own, has objdump list the objects,
// and passes the saved listing to check, which holds the program against splitByHand and opsieve.
class RealListings : public ::testing::Test {
protected:
    // A skip in SetUp also keeps the test's body from running.
    void SetUp() override {
        for (const std::string* program : {&gcc, &gxx, &objdump, &ar})
            if (program->empty())
                GTEST_SKIP() << "gcc, g++, objdump and ar are needed (Debian: gcc, g++, binutils)";
    }

    std::string path(const std::string& name) const { return folder_.folder() + "/" + name; }

    void write(const std::string& name, const std::string& text) const {
        // Binary mode keeps the line ends as given, which the CRLF test needs. The stream is a
        // temporary, closed at the end of the statement, so the file is complete before another
        // program opens it.
        std::ofstream(path(name), std::ios::binary) << text;
    }

    // Runs a program of this machine; its standard output, or a failure.
    std::string run(const std::string& program, const std::vector<std::string>& args) const {
        ToolRunOptions here;
        here.hostProgram = true;
        ToolRun done = runTool(program, args, here);
        EXPECT_EQ(done.exitStatus, 0) << program << ": " << done.err;
        return done.out;
    }

    // The listing of objdump with `args`, saved as `name`.
    std::string disassemble(const std::string& name, std::vector<std::string> args) const {
        const std::string listing = run(objdump, args);
        write(name, listing);
        return path(name);
    }

    // The program's rows against the hand split; the totals against opsieve
    // where opsieve reads the listing. Returns the rows.
    Report check(const std::string& listingPath, bool rawBytes) const {
        // Tests call check several times; the trace makes a failure in here name its listing.
        SCOPED_TRACE(listingPath);
        const std::string listing = readFile(listingPath);
        const Expected expected = splitByHand(listing);
        ToolRun done = runTool(OPSIEVE_FUNCTIONS_PATH, {"--format=tsv", listingPath});
        EXPECT_EQ(done.exitStatus, 0) << done.err;
        const std::vector<std::string> messages = logMessages(done.err);
        // One warning is due however many lines show raw bytes, and none without them; a further
        // message of another kind fails too.
        EXPECT_EQ(messages.size(), rawBytes ? 1u : 0u) << done.err;
        if (rawBytes && messages.size() == 1) {
            EXPECT_NE(messages[0].find("raw bytes"), std::string::npos) << messages[0];
        }
        Report report = parseTsv(done.out);

        // The report sorts by size and the hand split follows the listing, so sorted copies are
        // compared. Duplicate rows must match in number too. report.functions keeps its order for
        // the check below.
        std::vector<Row> got = report.functions;
        std::vector<Row> want = expected.functions;
        std::ranges::sort(got);
        std::ranges::sort(want);
        EXPECT_EQ(got, want);
        // Two empty lists would be equal and prove nothing.
        EXPECT_FALSE(want.empty());

        // Most instructions first, ties by address.
        for (std::size_t i = 1; i < report.functions.size(); ++i) {
            const Row& a = report.functions[i - 1];
            const Row& b = report.functions[i];
            // Addresses are compared as numbers, and equal ones are allowed: functions from
            // different object files can both start at 0.
            EXPECT_TRUE(std::get<4>(a) > std::get<4>(b) ||
                        (std::get<4>(a) == std::get<4>(b) &&
                         std::stoull(std::get<1>(a), nullptr, 16) <=
                             std::stoull(std::get<1>(b), nullptr, 16)))
                << std::get<2>(a) << " before " << std::get<2>(b);
        }

        EXPECT_EQ(std::get<3>(report.outside), expected.outside.simd);
        EXPECT_EQ(std::get<4>(report.outside), expected.outside.total);
        // The total row must cover the lines outside functions as well as the functions' own.
        Census sum = expected.outside;
        for (const Row& row : want) {
            sum.simd += std::get<3>(row);
            sum.total += std::get<4>(row);
        }
        EXPECT_EQ(std::get<3>(report.total), sum.simd);
        EXPECT_EQ(std::get<4>(report.total), sum.total);
        // opsieve reads lines of up to 65,535 bytes, so a listing with a longer one is held
        // against the hand split alone.
        if (expected.longestLine <= 65535) {
            const Census whole = opsieveCensus(listingPath);
            EXPECT_EQ(std::get<3>(report.total), whole.simd);
            EXPECT_EQ(std::get<4>(report.total), whole.total);
        }
        return report;
    }

    // kernels.o (a loop gcc vectorises, one it cannot) and other.o.
    void compileKernels() const {
        // In saxpy each step stands alone, so gcc can do several at once. In chase each index is
        // the value just loaded, which forces one step at a time.
        write("kernels.c",
              "void saxpy(int n, float a, const float *x, float *y) {\n"
              "    for (int i = 0; i < n; i++)\n"
              "        y[i] = a * x[i] + y[i];\n"
              "}\n"
              "long chase(const long *next, long i, int steps) {\n"
              "    while (steps-- > 0)\n"
              "        i = next[i];\n"
              "    return i;\n"
              "}\n");
        write("other.c", "int twice(int x) { return 2 * x; }\n"
                         "int sum(const int *v, int n) { int s = 0; for (int i = 0; i < n; i++) s += v[i]; return s; }\n");
        run(gcc, {"-O3", "-c", path("kernels.c"), "-o", path("kernels.o")});
        run(gcc, {"-O3", "-c", path("other.c"), "-o", path("other.o")});
    }

    TempFile folder_{"", "unused"};
};

// The row of the function of that name.
std::optional<Row> rowOf(const Report& report, const std::string& name) {
    // Gives the first match in the report's order. The row is a copy, and a missing name gives
    // nullopt, which callers test before they read it.
    for (const Row& row : report.functions)
        if (std::get<2>(row) == name)
            return row;
    return std::nullopt;
}

TEST_F(RealListings, OneObjectInEveryLayout) {
    compileKernels();
    const std::string object = path("kernels.o");
    const Report plain = check(disassemble("plain.txt", {"-d", "--no-show-raw-insn", object}), false);
    check(disassemble("raw.txt", {"-d", object}), true);
    check(disassemble("intel.txt", {"-d", "-M", "intel", "--no-show-raw-insn", object}), false);
    check(disassemble("intel-raw.txt", {"-d", "-M", "intel", object}), true);
    // With -r, relocation lines stand among the instructions, and both counts must treat them
    // alike.
    check(disassemble("relocations.txt", {"-dr", object}), true);
    check(disassemble("relocations-plain.txt", {"-dr", "--no-show-raw-insn", object}), false);
    const std::optional<Row> saxpy = rowOf(plain, "saxpy");
    const std::optional<Row> chase = rowOf(plain, "chase");
    ASSERT_TRUE(saxpy && chase);
    EXPECT_GT(std::get<4>(*saxpy), std::get<4>(*chase));
    EXPECT_EQ(std::get<3>(*chase), 0) << "the pointer chase has no SIMD instruction";
#if defined(__x86_64__)
    // Only for x86-64, where SSE belongs to the base set and gcc uses it without a further option.
    EXPECT_GT(std::get<3>(*saxpy), 0) << "gcc vectorised saxpy with SSE";
#endif
}

TEST_F(RealListings, CrlfLineEndsGiveTheSameReport) {
    compileKernels();
    const std::string listing = run(objdump, {"-d", "--no-show-raw-insn", path("kernels.o")});
    std::string crlf;
    // Each line feed becomes a carriage return and a line feed; all other bytes stay as they are.
    for (char c : listing)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    write("crlf.txt", crlf);
    write("lf.txt", listing);
    check(path("crlf.txt"), false);
    // The whole text reports must be equal: a carriage return left in a name or a count would show
    // here.
    EXPECT_EQ(runTool(OPSIEVE_FUNCTIONS_PATH, {path("crlf.txt")}).out,
              runTool(OPSIEVE_FUNCTIONS_PATH, {path("lf.txt")}).out);
}

TEST_F(RealListings, AnArchiveAndTwoObjectsNameTheMemberOfEachFunction) {
    compileKernels();
    run(ar, {"rc", path("libk.a"), path("kernels.o"), path("other.o")});
    const Report archive = check(disassemble("archive.txt", {"-d", path("libk.a")}), true);
    const Report objects =
        check(disassemble("objects.txt", {"-d", "--no-show-raw-insn", path("kernels.o"),
                                          path("other.o")}), false);
    // Function names are unique across the two objects, so the name alone can be the key. A
    // function missing from the report reads as an empty member and fails the comparison.
    std::map<std::string, std::string> memberOf;
    for (const Row& row : archive.functions)
        memberOf[std::get<2>(row)] = std::get<0>(row);
    EXPECT_EQ(memberOf["saxpy"], "kernels.o");
    EXPECT_EQ(memberOf["twice"], "other.o");
    // An archive keeps the bare file names, while objdump heads a plain object with the path it
    // was given; hence the full path here.
    for (const Row& row : objects.functions)
        EXPECT_EQ(std::get<0>(row), path(std::get<2>(row) == "twice" || std::get<2>(row) == "sum"
                                             ? "other.o"
                                             : "kernels.o"));
    // Each member header counts outside, once per object.
    EXPECT_EQ(std::get<4>(objects.outside), 2);
}

TEST_F(RealListings, CppNamesAreWhole) {
    write("templates.cpp",
          "#include <cstddef>\n"
          "template <class T, int N> struct Box {\n"
          "    T v[N];\n"
          "    T sum() const { T s{}; for (int i = 0; i < N; ++i) s += v[i]; return s; }\n"
          "};\n"
          "template struct Box<float, 8>;\n"
          "template struct Box<double, 3>;\n"
          "unsigned long long operator\"\"_kb(unsigned long long x) { return x * 1024; }\n"
          "namespace { int hidden(int x) { return x + 1; } }\n"
          "template <class F> int apply(F f, int x) { return f(x); }\n"
          "template int apply<int (*)(int)>(int (*)(int), int);\n"
          "int use(int x) { return apply(hidden, x) + static_cast<int>(operator\"\"_kb(2)); }\n");
    // The explicit instantiations in the source make gcc emit the template functions, though
    // nothing calls the Box ones.
    run(gxx, {"-O2", "-c", path("templates.cpp"), "-o", path("templates.o")});
    const Report report =
        check(disassemble("cpp.txt", {"-d", "-C", "--no-show-raw-insn", path("templates.o")}), false);
    std::vector<std::string> names;
    for (const Row& row : report.functions)
        names.push_back(std::get<2>(row));
    // These names hold blanks, commas, angle brackets and parentheses, at which a careless cut
    // would end them early. The demangler writes the return type before a function template's
    // name, hence the leading "int".
    for (const std::string name : {"Box<float, 8>::sum() const", "operator\"\" _kb(unsigned long long)",
                                   "int apply<int (*)(int)>(int (*)(int), int)"})
        EXPECT_NE(std::ranges::find(names, name), names.end()) << name;
}

TEST_F(RealListings, ASymbolNameOver70000Bytes) {
    // 70,001 bytes, past opsieve's limit, so check leaves opsieve out here. noinline keeps the
    // call, and with it the long name, in the lines of caller too.
    const std::string name = "f" + std::string(70'000, 'n');
    write("long.c", "__attribute__((noinline)) int " + name + "(int x) { return x * 3; }\n" +
                        "int caller(int x) { return " + name + "(x) + 1; }\n");
    run(gcc, {"-O1", "-c", path("long.c"), "-o", path("long.o")});
    const Report report = check(disassemble("long.txt", {"-dr", path("long.o")}), true);
    EXPECT_TRUE(rowOf(report, name)) << "no row for the long name";
    EXPECT_TRUE(rowOf(report, "caller"));
}

TEST_F(RealListings, NoAddressesMeansNoFunctionHeader) {
    compileKernels();
    // Headers then read "<saxpy>:" with no digits before them. check would not do, since it
    // expects at least one function.
    const std::string listing =
        disassemble("no-addresses.txt", {"-d", "--no-addresses", path("kernels.o")});
    ToolRun done = runTool(OPSIEVE_FUNCTIONS_PATH, {listing});
    EXPECT_EQ(done.exitStatus, 1);
    EXPECT_EQ(done.out, "");
    EXPECT_EQ(logMessages(done.err),
              std::vector<std::string>{listing + ": no function header (such as "
                                                 "0000000000401000 <main>:) in the listing"});
}

}  // namespace
