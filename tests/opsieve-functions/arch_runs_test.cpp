// opsieve-functions --isa run as a user runs it on listings of the other
// processors, made in the test by Debian's cross compilers and binutils:
// aarch64, POWER and s390x kernels at their levels, an x86-64 and an aarch64
// listing in one file, each read by its own table, and RISC-V, which no
// table covers. Skipped where a cross tool is not installed.

#include "run_tool.h"
#include "tsv_rows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

ToolRun hostRun(const std::string& program, const std::vector<std::string>& args) {
    ToolRunOptions onThisMachine;
    onThisMachine.hostProgram = true;
    return runTool(program, args, onThisMachine);
}

std::string crossTool(const std::string& triplet, const std::string& tool) {
    return std::string(CROSS_TOOL_DIR) + "/" + triplet + "-" + tool;
}

// Why the tools cannot be run here, or "".
std::string without(const std::vector<std::string>& programs) {
    for (const std::string& program : programs)
        if (program.empty() || !std::filesystem::exists(program))
            return (program.empty() ? "a build machine's tool" : program) + " is not installed";
    return "";
}

const std::string kernelSource =
    "void saxpy(float *restrict y, const float *restrict x, float a, int n) {\n"
    "    for (int i = 0; i < n; i++) y[i] += a * x[i]; }\n"
    "int dot(const int *x, const int *y, int n) {\n"
    "    int s = 0; for (int i = 0; i < n; i++) s += x[i] * y[i]; return s; }\n"
    "void scalar(double *x, int n) {\n"
    "    for (int i = 1; i < n; i++) x[i] = 0.5 * x[i - 1] + x[i]; }\n";

// The rows of a TSV report by the file name of their member and their name
// ("arm.o saxpy", "- (total)"), each row's fields by heading.
using Rows = std::map<std::string, TsvRow>;

Rows tsvRowsByName(const std::string& tsv) {
    Rows rows;
    for (TsvRow& row : tsvRows(tsv))
        rows[std::filesystem::path(row["member"]).filename().string() + " " + row["name"]] = row;
    return rows;
}

class ArchRuns : public ::testing::Test {
protected:
    // The listing of `source` compiled by `gcc` with `option`, disassembled by
    // `objdump -d`.
    std::string listingOf(const std::string& gcc, const std::string& objdump,
                          const std::string& option, const std::string& name) {
        TempFile source(kernelSource, name + ".c");
        const std::string object = folder_.folder() + "/" + name + ".o";
        const ToolRun cc = hostRun(gcc, {"-O3", option, "-c", source.path(), "-o", object});
        EXPECT_EQ(cc.exitStatus, 0) << gcc << " " << option << ": " << cc.err;
        const ToolRun dump = hostRun(objdump, {"-d", "--no-show-raw-insn", object});
        EXPECT_EQ(dump.exitStatus, 0) << objdump << ": " << dump.err;
        return dump.out;
    }

    ToolRun isa(const std::string& listing, const std::string& format) {
        TempFile file(listing, "listing.txt");
        return runTool(OPSIEVE_FUNCTIONS_PATH, {"--isa", format, file.path()});
    }

    TempFile folder_{""};
};

struct KernelCase {
    std::string triplet;
    std::string option;
    std::string architecture;  // as the rows name it
    std::string level;         // of the listing
    std::string saxpyWidth;
};

// Each listing read by its architecture's table: the rows name it, the
// listing reads at the level it was compiled for, saxpy's width is that of
// the processor's vectors, the scalar loop has none, and no mnemonic is
// unknown.
TEST_F(ArchRuns, ReadEachProcessorsKernelsByItsOwnTable) {
    const std::vector<KernelCase> cases = {
        {"aarch64-linux-gnu", "-march=armv8-a", "aarch64", "armv8-a", "128"},
        {"aarch64-linux-gnu", "-march=armv8.2-a+sve", "aarch64", "armv8.2-a + sve", "scalable"},
        {"powerpc64le-linux-gnu", "-mcpu=power9", "POWER", "ISA 3.0 (POWER9)", "128"},
        {"s390x-linux-gnu", "-march=z14", "s390x", "z14", "128"},
    };
    for (const KernelCase& c : cases) {
        const std::string gcc = crossTool(c.triplet, "gcc");
        const std::string objdump = crossTool(c.triplet, "objdump");
        if (const std::string why = without({gcc, objdump}); !why.empty())
            GTEST_SKIP() << why;
        const std::string where = c.triplet + "-gcc " + c.option;
        const std::string listing = listingOf(gcc, objdump, c.option, "kernels");
        const ToolRun tsv = isa(listing, "--format=tsv");
        EXPECT_EQ(tsv.exitStatus, 0) << where << ": " << tsv.err;
        EXPECT_EQ(tsv.err, "") << where;
        Rows rows = tsvRowsByName(tsv.out);
        for (const char* name : {"kernels.o saxpy", "kernels.o dot", "kernels.o scalar", "- (total)"})
            EXPECT_EQ(rows[name]["architecture"], c.architecture)
                << where << ", " << name << ":\n" << tsv.out;
        EXPECT_EQ(rows["- (total)"]["level"], c.level) << where << ":\n" << tsv.out;
        EXPECT_EQ(rows["kernels.o saxpy"]["width"], c.saxpyWidth) << where << ":\n" << tsv.out;
        EXPECT_EQ(rows["kernels.o scalar"]["vector"], "0") << where << ":\n" << tsv.out;
        EXPECT_EQ(rows["- (total)"]["extensions"].find("unknown"), std::string::npos)
            << where << ":\n" << tsv.out;
        const ToolRun text = isa(listing, "--format=text");
        // "armv8-a, which every aarch64 processor runs." or "z14; z14 is needed by"
        const std::size_t sentence = text.out.find("\nThe listing needs " + c.level);
        ASSERT_NE(sentence, std::string::npos) << where << ":\n" << text.out;
        const char after = text.out[sentence + 19 + c.level.size()];
        EXPECT_TRUE(after == ';' || after == ',') << where << ":\n" << text.out;
    }
}

// Two listings in one file, an x86-64 and an aarch64 one: each member is
// read by its own table, the rows name their architecture, and each
// architecture has its own sentence.
TEST_F(ArchRuns, ReadAListingOfTwoArchitecturesEachByItsOwnTable) {
    const std::string gcc = crossTool("aarch64-linux-gnu", "gcc");
    const std::string objdump = crossTool("aarch64-linux-gnu", "objdump");
    if (const std::string why = without({gcc, objdump, GCC_PATH, OBJDUMP_PATH}); !why.empty())
        GTEST_SKIP() << why;
    if (!hostRun(GCC_PATH, {"-dumpmachine"}).out.starts_with("x86_64"))
        GTEST_SKIP() << "gcc does not build for x86-64 here";
    const std::string listing =
        listingOf(GCC_PATH, OBJDUMP_PATH, "-march=x86-64-v3", "x86") +
        listingOf(gcc, objdump, "-march=armv8.2-a+sve", "arm");
    const ToolRun tsv = isa(listing, "--format=tsv");
    EXPECT_EQ(tsv.exitStatus, 0) << tsv.err;
    Rows rows = tsvRowsByName(tsv.out);
    for (const char* name : {"saxpy", "dot", "scalar"}) {
        EXPECT_EQ(rows["x86.o " + std::string(name)]["architecture"], "x86-64") << tsv.out;
        EXPECT_EQ(rows["arm.o " + std::string(name)]["architecture"], "aarch64") << tsv.out;
        EXPECT_TRUE(rows["x86.o " + std::string(name)]["level"].starts_with("v")) << tsv.out;
        EXPECT_TRUE(rows["arm.o " + std::string(name)]["level"].starts_with("armv8")) << tsv.out;
    }
    EXPECT_EQ(rows["arm.o saxpy"]["level"], "armv8.2-a + sve") << tsv.out;
    EXPECT_EQ(rows["x86.o saxpy"]["width"], "256") << tsv.out;
    EXPECT_EQ(rows["arm.o saxpy"]["width"], "scalable") << tsv.out;
    // The totals of two architectures have no level.
    EXPECT_EQ(rows["- (total)"]["architecture"], "-") << tsv.out;
    EXPECT_EQ(rows["- (total)"]["level"], "-") << tsv.out;
    const ToolRun text = isa(listing, "--format=text");
    EXPECT_EQ(text.exitStatus, 0) << text.err;
    EXPECT_TRUE(std::regex_search(
        text.out, std::regex("^address +member +simd +total +share +vector +width +architecture "
                             "+level +extensions +name\n")))
        << text.out;
    EXPECT_TRUE(std::regex_search(
        text.out, std::regex("\nThe listing's x86-64 code needs x86-64-v3 [^\n]*; v3 is needed by "
                             "\\d functions: [^\n]*\\.\n"
                             "The listing's aarch64 code needs armv8\\.2-a \\+ sve; armv8\\.2-a "
                             "is needed by 2 functions: (dot and saxpy|saxpy and dot)\\.\n")))
        << text.out;
}

// A RISC-V listing: no table reads it. The rows keep their census and have
// no level, a message names the architecture and those there are, and with
// nothing read at all the status is 1; beside an x86-64 listing, that one
// is read and the status is 0.
TEST_F(ArchRuns, RefuseAnArchitectureWithoutATable) {
    const std::string as = crossTool("riscv64-linux-gnu", "as");
    const std::string objdump = crossTool("riscv64-linux-gnu", "objdump");
    if (const std::string why = without({as, objdump}); !why.empty())
        GTEST_SKIP() << why << " (Debian's binutils-riscv64-linux-gnu)";
    TempFile source("\t.text\n\t.globl add3\nadd3:\n\tadd a0, a0, a1\n\tadd a0, a0, a2\n\tret\n"
                    "\t.globl twice\ntwice:\n\tslli a0, a0, 1\n\tret\n",
                    "rv.s");
    const std::string object = source.folder() + "/rv.o";
    ASSERT_EQ(hostRun(as, {source.path(), "-o", object}).exitStatus, 0);
    const ToolRun dump = hostRun(objdump, {"-d", "--no-show-raw-insn", object});
    ASSERT_EQ(dump.exitStatus, 0) << dump.err;
    TempFile listing(dump.out, "rv.txt");
    const ToolRun run = runTool(OPSIEVE_FUNCTIONS_PATH, {"--isa", listing.path()});
    EXPECT_EQ(run.out,
              "address           simd  total  share  vector  width  level  extensions  name\n"
              "0000000000000000     0      3   0.0%       -      -  -      -           add3\n"
              "000000000000000c     0      2   0.0%       -      -  -      -           twice\n"
              "-                    0      1   0.0%       -      -  -      -           "
              "(outside functions)\n"
              "-                    0      6   0.0%       -      -  -      -           (total)\n"
              "The listing holds no code of an architecture that the ISA reading knows.\n");
    EXPECT_EQ(logMessages(run.err),
              std::vector<std::string>{listing.path() + ": " + object +
                                       ": file format elf64-littleriscv, an architecture without "
                                       "an instruction table (the ISA reading knows x86-64, "
                                       "aarch64, POWER and s390x): no level for its functions"});
    EXPECT_EQ(run.exitStatus, 1);
    // Without --isa, the census alone, as ever.
    const ToolRun census = runTool(OPSIEVE_FUNCTIONS_PATH, {listing.path()});
    EXPECT_EQ(census.exitStatus, 0) << census.err;
    EXPECT_EQ(census.err, "");
    // Beside x86-64 code, which is read.
    TempFile both("k.o:     file format elf64-x86-64\n\n"
                  "0000000000000000 <f>:\n   0:\tvpaddd %ymm1,%ymm2,%ymm3\n   4:\tret\n" +
                      dump.out,
                  "both.txt");
    const ToolRun mixed = runTool(OPSIEVE_FUNCTIONS_PATH, {"--isa", "--format=tsv", both.path()});
    EXPECT_EQ(mixed.exitStatus, 0) << mixed.err;
    EXPECT_EQ(logMessages(mixed.err).size(), 1U) << mixed.err;
    Rows rows = tsvRowsByName(mixed.out);
    EXPECT_EQ(rows["k.o f"]["level"], "v3 (AVX2 only)") << mixed.out;
    EXPECT_EQ(rows["rv.o add3"]["architecture"], "elf64-littleriscv") << mixed.out;
    EXPECT_EQ(rows["rv.o add3"]["level"], "-") << mixed.out;
    EXPECT_EQ(rows["rv.o add3"]["total"], "3") << mixed.out;
}

// Lines without a file header are read as x86-64, unless most of their
// instructions are unknown to x86-64's table and known to another's: an
// aarch64 listing cut from its header gets a message and no level.
TEST_F(ArchRuns, ReadNoOtherArchitecturesListingAsX86WithoutItsHeader) {
    const std::string gcc = crossTool("aarch64-linux-gnu", "gcc");
    const std::string objdump = crossTool("aarch64-linux-gnu", "objdump");
    if (const std::string why = without({gcc, objdump}); !why.empty())
        GTEST_SKIP() << why;
    std::string listing;
    std::istringstream lines(listingOf(gcc, objdump, "-march=armv8.2-a+sve", "arm"));
    for (std::string line; std::getline(lines, line);)
        if (line.find("file format") == std::string::npos)
            listing += line + "\n";
    const ToolRun run = isa(listing, "--format=tsv");
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    const std::vector<std::string> messages = logMessages(run.err);
    ASSERT_EQ(messages.size(), 1U) << run.err;
    EXPECT_TRUE(std::regex_search(
        messages[0], std::regex(": no file format line \\(objdump's \"file format "
                                "elf64-x86-64\"\\), and \\d+ of its \\d+ instructions are unknown "
                                "to the x86-64 table but \\d+ of those are aarch64 instructions: "
                                "no level for its functions")))
        << messages[0];
    Rows rows = tsvRowsByName(run.out);
    EXPECT_EQ(rows["- saxpy"]["level"], "-") << run.out;
    EXPECT_EQ(rows["- saxpy"]["architecture"], "-") << run.out;
}

}  // namespace
