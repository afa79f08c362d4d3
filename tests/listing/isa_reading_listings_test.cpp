// The ISA reading of real listings: kernels that gcc compiles here for each
// x86-64 level, each needing that level, disassembled in AT&T syntax, in
// Intel syntax and without raw bytes; and the system's own libraries, whose
// every mnemonic is in the table. Skipped where gcc does not emit x86-64 code
// or the libraries are not there.

#include "isa_counts.h"
#include "isa_reading.h"

#include "run_tool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Real compiler and library code is taken from objdump's text to a level here, so the mnemonic
// table and the line reader are tested together. Small C kernels are compiled, disassembled with
// several sets of options and counted for each function by countListing. The same kernels, packed
// into one archive, also go through the opsieve-functions program. A last test reads system
// libraries in both syntaxes side by side. Each test first asks withoutX86Compiler whether it can
// run at all, and all of them share this one table, built on first use.
const IsaTable& table() {
    static const IsaTable t;
    return t;
}

// gcc, objdump and ar all run through this helper. opsieve-functions is started with runTool's
// default options instead.
ToolRun hostRun(const std::string& program, const std::vector<std::string>& args) {
    ToolRunOptions onThisMachine;
    onThisMachine.hostProgram = true;
    return runTool(program, args, onThisMachine);
}

// Why gcc cannot make x86-64 kernels here, or "".
std::string withoutX86Compiler() {
    // Either path may be empty, and this is checked before the first run because an empty program
    // name cannot be started.
    const std::string gcc = GCC_PATH;
    const std::string objdump = OBJDUMP_PATH;
    if (gcc.empty() || objdump.empty())
        return "gcc and objdump are needed to make and read x86-64 kernels";
    // gcc prints its target here, such as x86_64-linux-gnu. The target decides and not the
    // processor, so a cross compiler for another architecture is turned away too.
    const ToolRun machine = hostRun(gcc, {"-dumpmachine"});
    if (!machine.out.starts_with("x86_64"))
        return "gcc builds for " + machine.out + ", not for x86-64";
    return "";
}

// The three listings objdump makes of an object.
const std::vector<std::vector<std::string>> listingOptions = {
    {"-d"}, {"-d", "-M", "intel"}, {"-d", "--no-show-raw-insn"}};

// Joins the options with single blanks for failure messages: {"-d", "-M", "intel"} becomes "-d -M
// intel".
std::string optionsText(const std::vector<std::string>& options) {
    std::string text;
    for (const std::string& o : options)
        text += (text.empty() ? "" : " ") + o;
    return text;
}

std::string listing(const std::vector<std::string>& options, const std::string& object) {
    std::vector<std::string> args = options;
    args.push_back(object);
    const ToolRun run = hostRun(OBJDUMP_PATH, args);
    // An ASSERT cannot stand in a function that returns a value, so a failed objdump is recorded
    // and the caller carries on with whatever text came out.
    EXPECT_EQ(run.exitStatus, 0) << "objdump " << optionsText(options) << " " << object << ": "
                                 << run.err;
    return run.out;
}

// The counts of a listing per function (by header line) and in all.
struct ListingCounts {
    // The key is the name between the angle brackets. Functions of the same name in one listing
    // add up under one key.
    std::map<std::string, IsaCounts> functions;
    IsaCounts all;
    std::set<std::string> unknown;
};

// "v3", the level alone, without the extensions it names.
std::string levelOf(const IsaCounts& counts) {
    return "v" + std::to_string(counts.level());
}

// Walks the listing once and adds each instruction both to the whole and to the function whose
// header came last.
ListingCounts countListing(const std::string& text) {
    ListingCounts counts;
    // Null until the first function header, so instructions before it count in the whole alone.
    // The pointer stays valid as functions are added, because a std::map does not move its
    // entries.
    IsaCounts* function = nullptr;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // Both conditions are needed: a call's operand such as <f+0x5> also has " <" before it,
        // but its line does not end in ">:".
        if (line.ends_with(">:") && line.find(" <") != std::string::npos) {
            const std::size_t open = line.find(" <");
            // For "0000000000000000 <dot>:" the size is 23 and open is 16, so the name starts at
            // 18 and is 23 - 16 - 4 = 3 characters long. The 4 stands for " <" and ">:".
            function = &counts.functions[line.substr(open + 2, line.size() - open - 4)];
            continue;
        }
        const InstructionText instruction = readInstruction(line, table());
        // Blank lines, headings and lines that only continue the raw bytes have no mnemonic and
        // must not count as unknown instructions.
        if (instruction.mnemonic.empty())
            continue;
        const IsaNeeds needs = isaNeeds(instruction);
        if (!needs.known)
            counts.unknown.insert(std::string(instruction.mnemonic));
        // Unknown instructions are added too, so the counts themselves know that their level is
        // only a lower bound.
        counts.all.add(needs);
        if (function != nullptr)
            function->add(needs);
    }
    return counts;
}

// Every function named here has to need the level by itself, because the tests check each one and
// not just the object as a whole.
struct Kernel {
    std::string march;
    std::string level;
    std::string source;
    std::vector<std::string> functions;
};

// The order matters: a test below picks the v3 and v4 kernels by their indexes, 2 and 3. In the v4
// kernel one function works on 512-bit registers and the other on 256-bit ones, which is what
// separates AVX512F from AVX512VL.
const std::vector<Kernel> kernels = {
    {"x86-64", "v1", R"(
float dot(const float *x, const float *y, int n) {
    float s = 0;
    for (int i = 0; i < n; i++)
        s += x[i] * y[i];
    return s;
}
int lowest_bit(unsigned x) {
    return __builtin_ctz(x);  /* tzcnt, which runs as bsf without BMI1 */
}
)", {"dot", "lowest_bit"}},
    {"x86-64-v2", "v2", R"(
#include <nmmintrin.h>
int bits(const unsigned long long *x, int n) {
    int s = 0;
    for (int i = 0; i < n; i++)
        s += __builtin_popcountll(x[i]);
    return s;
}
int find_any(const char *text, const char *set) {
    __m128i t = _mm_loadu_si128((const __m128i *)text);
    __m128i s = _mm_loadu_si128((const __m128i *)set);
    return _mm_cmpistri(s, t, _SIDD_CMP_EQUAL_ANY);
}
)", {"bits", "find_any"}},
    {"x86-64-v3", "v3", R"(
#include <immintrin.h>
void add_ints(int *restrict y, const int *restrict x, int n) {
    for (int i = 0; i < n; i++)
        y[i] += x[i] * 3;
}
__m256 fused(__m256 a, __m256 b, __m256 c) {
    return _mm256_fmadd_ps(a, b, c);
}
)", {"add_ints", "fused"}},
    {"x86-64-v4", "v4", R"(
#include <immintrin.h>
__m512i masked_add(__m512i src, __m512i a, __m512i b) {
    __mmask16 m = _mm512_cmplt_epi32_mask(a, b);
    return _mm512_mask_add_epi32(src, m, a, b);
}
__m256i masked_max(__m256i src, __m256i a, __m256i b) {
    __mmask8 m = _mm256_cmpgt_epi32_mask(a, b);
    return _mm256_mask_max_epi32(src, m, a, b);
}
)", {"masked_add", "masked_max"}},
};

// A kernel compiled at -O3 for its level, the object in the source's folder;
// "" when gcc fails, with its message in `why`.
std::string compiled(const Kernel& k, const TempFile& source, std::string& why) {
    // The file is named after the level, so the four objects have different member names in an
    // archive; ar's r would replace a member by a later one of the same name. The object lies in
    // the source's folder, so callers hold on to the TempFile while they use it.
    const std::string object = source.folder() + "/" + k.march + ".o";
    // add_ints has no intrinsics and gets its AVX2 instructions only from gcc's vectoriser, which
    // -O3 turns on.
    const ToolRun cc =
        hostRun(GCC_PATH, {"-O3", "-march=" + k.march, "-c", source.path(), "-o", object});
    if (cc.exitStatus != 0) {
        why = "gcc -march=" + k.march + ": " + cc.err;
        return "";
    }
    return object;
}

TEST(IsaListings, GiveEachKernelTheLevelItWasCompiledFor) {
    if (const std::string why = withoutX86Compiler(); !why.empty())
        GTEST_SKIP() << why;
    std::vector<std::string> objects;
    // Holds the sources, and with them the folders of the objects, until the archive has been made
    // after the loop.
    std::vector<std::unique_ptr<TempFile>> sources;
    for (const Kernel& k : kernels) {
        sources.push_back(std::make_unique<TempFile>(k.source, "kernel.c"));
        std::string why;
        const std::string object = compiled(k, *sources.back(), why);
        ASSERT_NE(object, "") << why;
        objects.push_back(object);
        for (const std::vector<std::string>& options : listingOptions) {
            const ListingCounts counts = countListing(listing(options, object));
            const std::string where = "-march=" + k.march + ", objdump " + optionsText(options);
            // Only the level is compared and not the extensions, since which instructions gcc
            // picks within a level can differ from one gcc to another.
            EXPECT_EQ(levelOf(counts.all), k.level) << where << ": "
                                                    << counts.all.extensionsText(", ", " ");
            EXPECT_TRUE(counts.unknown.empty()) << where;
            for (const std::string& name : k.functions) {
                // Checked before at(), which would throw for a missing name and end the test
                // without saying where.
                ASSERT_TRUE(counts.functions.contains(name)) << where << ": no function " << name;
                EXPECT_EQ(levelOf(counts.functions.at(name)), k.level)
                    << where << ", " << name << ": "
                    << counts.functions.at(name).extensionsText(", ", " ");
            }
        }
    }
    // All four in one listing: the highest level, each function its own.
    TempFile archiveFolder("");
    // The TempFile is empty and is there only for its folder.
    const std::string archive = archiveFolder.folder() + "/kernels.a";
    // With r, ar puts the objects into the archive, and c keeps it from warning that it had to
    // create it.
    std::vector<std::string> arArgs = {"rc", archive};
    arArgs.insert(arArgs.end(), objects.begin(), objects.end());
    const ToolRun ar = hostRun(AR_PATH, arArgs);
    ASSERT_EQ(ar.exitStatus, 0) << ar.err;
    for (const std::vector<std::string>& options : listingOptions) {
        ListingCounts counts = countListing(listing(options, archive));
        // The v1 to v3 code beside it does not lower the result: the sum needs whatever its most
        // demanding member needs.
        EXPECT_EQ(levelOf(counts.all), "v4") << optionsText(options);
        for (const Kernel& k : kernels)
            for (const std::string& name : k.functions)
                EXPECT_EQ(levelOf(counts.functions[name]), k.level) << name;
    }
}

// The same through opsieve-functions --isa: each function's level column,
// and the listing's sentence.
TEST(IsaListings, OpsieveFunctionsReportsTheKernelsLevels) {
    if (const std::string why = withoutX86Compiler(); !why.empty())
        GTEST_SKIP() << why;
    std::vector<std::unique_ptr<TempFile>> sources;
    std::vector<std::string> arArgs = {"rc"};
    TempFile archiveFolder("");
    const std::string archive = archiveFolder.folder() + "/kernels.a";
    // ar wants the archive's name before its members, so it goes in before the loop adds the
    // objects.
    arArgs.push_back(archive);
    for (const Kernel& k : kernels) {
        sources.push_back(std::make_unique<TempFile>(k.source, "kernel.c"));
        std::string why;
        const std::string object = compiled(k, *sources.back(), why);
        ASSERT_NE(object, "") << why;
        arArgs.push_back(object);
    }
    ASSERT_EQ(hostRun(AR_PATH, arArgs).exitStatus, 0);
    for (const std::vector<std::string>& options : listingOptions) {
        // The program is given a file to read, so objdump's text is saved first.
        TempFile text(listing(options, archive), "kernels.txt");
        const ToolRun tsv = runTool(OPSIEVE_FUNCTIONS_PATH, {"--isa", "--format=tsv", text.path()});
        ASSERT_EQ(tsv.exitStatus, 0) << tsv.err;
        std::map<std::string, std::string> levels;  // name -> level column
        std::istringstream rows(tsv.out);
        for (std::string row; std::getline(rows, row);) {
            std::vector<std::string> fields;
            std::istringstream cells(row);
            for (std::string cell; std::getline(cells, cell, '\t');)
                fields.push_back(cell);
            // Every row has 12 cells, the heading and the total included. getline yields no cell
            // after a final tab, so a row whose last cell was empty would give 11 and fail here.
            ASSERT_EQ(fields.size(), 12U) << row;
            // The heading row starts with "address" and is the one row whose sixth cell is a title
            // instead of an architecture.
            if (fields[0] != "address") {
                EXPECT_EQ(fields[5], "x86-64") << row;
            }
            // The cell is cut at its first blank, so "v4 (AVX512F only)" becomes "v4". A plain
            // "v1" has no blank; find then returns npos and the whole cell is kept.
            levels[fields[11]] = fields[6].substr(0, fields[6].find(' '));
        }
        for (const Kernel& k : kernels)
            for (const std::string& name : k.functions)
                EXPECT_EQ(levels[name], k.level) << optionsText(options) << ": " << name;
        EXPECT_EQ(levels["(total)"], "v4") << optionsText(options);
        // Without --format the program writes its report for readers. The sentence takes its
        // extensions from all four kernels together, but its functions only from those that reach
        // v4.
        const ToolRun report = runTool(OPSIEVE_FUNCTIONS_PATH, {"--isa", text.path()});
        EXPECT_NE(report.out.find("The listing needs x86-64-v4 (AVX512F, AVX512VL only); v4 is "
                                  "needed by 2 functions: masked_add and masked_max.\n"),
                  std::string::npos)
            << optionsText(options) << ":\n" << report.out;
    }
}

// The masked AVX-512 kernel needs what its instructions name: AVX512F, and
// AVX512VL for the 256-bit one; the v3 one FMA and AVX2.
TEST(IsaListings, NameTheExtensionsOfTheKernels) {
    if (const std::string why = withoutX86Compiler(); !why.empty())
        GTEST_SKIP() << why;
    // The indexes of the v3 and v4 kernels in the list above.
    for (std::size_t i : {2U, 3U}) {
        const Kernel& k = kernels[i];
        TempFile source(k.source, "kernel.c");
        std::string why;
        const std::string object = compiled(k, source, why);
        ASSERT_NE(object, "") << why;
        const ListingCounts counts = countListing(listing({"-d"}, object));
        // at() throws when the listing lacks the function, so a missing kernel is not mistaken for
        // one without the extension.
        auto has = [&](const std::string& function, Extension e) {
            return counts.functions.at(function).perExtension[indexOf(e)] > 0;
        };
        if (i == 2) {
            EXPECT_TRUE(has("add_ints", Extension::avx2));
            EXPECT_TRUE(has("fused", Extension::fma));
        } else {
            EXPECT_TRUE(has("masked_add", Extension::avx512f));
            // The 512-bit function must not be charged with AVX512VL, which AVX-512 instructions
            // need only on 128-bit and 256-bit registers.
            EXPECT_FALSE(has("masked_add", Extension::avx512vl));
            EXPECT_TRUE(has("masked_max", Extension::avx512vl));
        }
    }
}

// Every line of the listings of a few system libraries has a mnemonic of
// the table, and reads the same in AT&T and Intel syntax. objdump writes
// "(bad)" and ".byte" for bytes it cannot decode (tables that assembly code
// keeps in .text): they are counted as unknown and are no mnemonics.
TEST(IsaListings, KnowEveryMnemonicOfTheSystemLibraries) {
    if (const std::string why = withoutX86Compiler(); !why.empty())
        GTEST_SKIP() << why;
    std::vector<std::string> libraries;
    // The names carry their version numbers, and those not found are passed over, so one library
    // is enough for the test to run.
    for (const char* name : {"libc.so.6", "libm.so.6", "libstdc++.so.6", "libcrypto.so.3"}) {
        const std::string path = std::string(SYSTEM_LIBRARY_DIR) + "/" + name;
        if (std::filesystem::exists(path))
            libraries.push_back(path);
    }
    if (libraries.empty())
        GTEST_SKIP() << "none of libc, libm, libstdc++ and libcrypto is in " << SYSTEM_LIBRARY_DIR;
    for (const std::string& library : libraries) {
        const std::string att = listing({"-d"}, library);
        // This listing differs from the first in more than syntax: it has no raw bytes and so no
        // continuation lines. The two therefore cannot be matched line by line.
        const std::string intel = listing({"-d", "-M", "intel", "--no-show-raw-insn"}, library);
        std::istringstream attLines(att);
        std::istringstream intelLines(intel);
        std::set<std::string> unknown;
        std::size_t instructions = 0;
        std::size_t differing = 0;
        std::string a;
        std::string b;
        while (std::getline(attLines, a)) {
            const InstructionText ia = readInstruction(a, table());
            if (ia.mnemonic.empty())
                continue;
            const IsaNeeds na = isaNeeds(ia);
            // The two markers are left out of the set of missing mnemonics, but they still go
            // through the comparison of the two syntaxes below.
            if (!na.known && ia.mnemonic != "(bad)" && ia.mnemonic != ".byte")
                unknown.insert(std::string(ia.mnemonic));
            ++instructions;
            InstructionText ib;
            // Moves on to the next Intel line that has a mnemonic, which pairs the n-th
            // instruction of one listing with the n-th of the other. If the Intel text runs out,
            // ib keeps its empty mnemonic.
            while (ib.mnemonic.empty() && std::getline(intelLines, b))
                ib = readInstruction(b, table());
            const IsaNeeds nb = isaNeeds(ib);
            // The needs are compared and not the mnemonics, which the syntaxes may spell
            // differently, as with movl and mov.
            if (nb.extensions != na.extensions || nb.known != na.known) {
                // The first five differences are printed with both lines and the rest are only
                // counted, because one instruction too many on either side would shift all the
                // pairs after it.
                if (differing++ < 5)
                    ADD_FAILURE() << library << ": AT&T and Intel differ:\n" << a << "\n" << b;
            }
        }
        // An empty or cut-off listing has no differences and no unknown mnemonics, and would
        // otherwise pass.
        EXPECT_GT(instructions, 10000U) << library;
        EXPECT_EQ(differing, 0U) << library << ": lines read differently in the two syntaxes";
        std::string list;
        for (const std::string& m : unknown)
            list += " " + m;
        EXPECT_TRUE(unknown.empty()) << library << ": mnemonics not in the table:" << list;
    }
}

}  // namespace
