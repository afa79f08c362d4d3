// Which function each line of a listing is counted in, fed through
// opsieve's block scan with each classifier and through the plain rules
// line by line: all must give the same rows.

#include "classifier_choice.h"
#include "function_census.h"
#include "listing_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A row as the test writes it: member ("-" for none), address, name, simd, total.
struct Row {
    // The address is the text of the header line, so its leading zeros count in the comparison.
    std::string member, address, name;
    std::int64_t simd, total;
    bool operator==(const Row&) const = default;
};

// GoogleTest prints a failed comparison through this operator, which it finds because it stands in
// the same namespace as Row.
std::ostream& operator<<(std::ostream& out, const Row& r) {
    return out << "{" << r.member << ", " << r.address << ", " << r.name << ", " << r.simd << ", "
               << r.total << "}";
}

struct Result {
    std::vector<Row> rows;  // in listing order, then the lines outside functions
    bool rawBytes;
    bool operator==(const Result&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Result& result) {
    for (const Row& row : result.rows)
        out << row << " ";
    return out << (result.rawBytes ? "raw bytes" : "no raw bytes");
}

// Flattens a census into plain values that can be compared as a whole: member indexes become
// names, and the counts outside functions become one more row at the end.
Result resultOf(const FunctionCensus& functions) {
    Result result{{}, functions.showsRawBytes()};
    for (const FunctionRow& row : functions.rows()) {
        // noMember marks a row that no file header came before. It is no index into members(), so
        // it is tested before the lookup.
        const std::string member =
            row.member == FunctionRow::noMember ? "-" : functions.members()[row.member];
        result.rows.push_back(
            {member, row.address, row.name, row.census.simd, row.census.total});
    }
    result.rows.push_back({"", "", "(outside)", functions.outside().simd, functions.outside().total});
    return result;
}

// The same listing through the plain rules line by line, and through the
// block scan of every classifier of this processor, in one block and cut
// into blocks at every line feed.
std::vector<Result> censusesOf(const std::string& listing) {
    const SimdTable simdInstr = initSimdInstructions();
    std::vector<Result> results;
    {
        // The first result comes from the plain rules alone, one line at a time, with no
        // ListingScanner involved. BlockLines splits the text, and takeListingLine feeds each line
        // to the census.
        FunctionCensus functions(simdInstr);
        for (BlockLines lines(listing); !lines.done();)
            takeListingLine(lines.next().text, functions);
        results.push_back(resultOf(functions));
    }
    // Each classifier adds two results, so n classifiers give 1 + 2n in all.
    for (const auto& variant : scanClassifiers<ListingClasses>()) {
        FunctionCensus whole(simdInstr);
        ListingScanner(variant.classify).scanLines(listing, whole);
        results.push_back(resultOf(whole));
        FunctionCensus cut(simdInstr);
        // One scanner and one census serve all the pieces, so the function and member that an
        // earlier piece opened must still hold when the next piece comes.
        ListingScanner scanner(variant.classify);
        for (std::size_t start = 0; start < listing.size();) {
            // A last line without a line feed makes find return npos, and min then picks the last
            // character. For "a\nbc" the pieces are "a\n" (feed 1) and "bc" (feed 3), and start
            // becomes 4, which ends the loop. The size is at least 1 inside the loop, so size() -
            // 1 cannot wrap.
            const std::size_t feed = std::min(listing.find('\n', start), listing.size() - 1);
            scanner.scanLines(std::string_view(listing).substr(start, feed + 1 - start), cut);
            start = feed + 1;
        }
        results.push_back(resultOf(cut));
    }
    return results;
}

// The text in what is only the failure message; expected lists the function rows in listing order
// and ends with the outside row.
struct Case {
    std::string what;
    std::string listing;
    Result expected;
};

// This line itself adds 1 to the total outside functions, which is why cases that begin with it
// expect at least 1 there.
const std::string fileHeader = "k.o:     file format elf64-x86-64\n";

TEST(FunctionCensus, CountsEachLineInTheFunctionItStandsIn) {
    // Not every line adds to a total. In the first case g has four instruction lines but a total
    // of 3, because endbr64 is not counted, and its simd count of 2 is paddd and pxor. Section
    // headings and the "In archive" line add nothing either. In the second case the outside counts
    // are therefore 1 and 2: the file header and the mulps after the heading make the total, and
    // mulps is the one simd line.
    const std::vector<Case> cases = {
        {"two functions; the file header counts outside (under its word k)",
         fileHeader + "\n\nDisassembly of section .text:\n\n"
                      "0000000000000000 <f>:\n"
                      "   0:\taddps  %xmm1,%xmm0\n"
                      "   3:\tret\n"
                      "\n"
                      "0000000000000010 <g>:\n"
                      "  10:\tendbr64\n"
                      "  14:\tpaddd  %xmm1,%xmm0\n"
                      "  18:\tpxor   %xmm1,%xmm0\n"
                      "  1c:\tret\n",
         {{{"k.o", "0000000000000000", "f", 1, 2}, {"k.o", "0000000000000010", "g", 2, 3},
           {"", "", "(outside)", 0, 1}},
          false}},
        {"a section heading ends a function; lines after it count outside",
         fileHeader + "0000000000000000 <f>:\n"
                      "   0:\taddps  %xmm1,%xmm0\n"
                      "Disassembly of section .text.hot:\n"
                      "   4:\tmulps  %xmm1,%xmm0\n"
                      "0000000000000008 <g>:\n"
                      "   8:\tret\n",
         {{{"k.o", "0000000000000000", "f", 1, 1}, {"k.o", "0000000000000008", "g", 0, 1},
           {"", "", "(outside)", 1, 2}},
          false}},
        {"a member header ends the function before it and counts outside",
         "In archive libk.a:\n\nm1.o:     file format elf64-x86-64\n\n"
         "0000000000000000 <f>:\n"
         "   0:\t0f 58 c1             \taddps  %xmm1,%xmm0\n"
         "\n"
         "m2.o:     file format elf64-x86-64\n\n"
         "0000000000000000 <f>:\n"
         "   0:\tc3                   \tret\n",
         {{{"m1.o", "0000000000000000", "f", 1, 1}, {"m2.o", "0000000000000000", "f", 0, 1},
           {"", "", "(outside)", 0, 2}},
          true}},
        {"a file header whose name begins with a tab is one all the same",
         "a.o:     file format elf64-x86-64\n"
         "0000000000000000 <f>:\n"
         "   0:\tret\n"
         "\tb.o:     file format elf64-x86-64\n"
         "0000000000000000 <g>:\n"
         "   0:\tret\n",
         {{{"a.o", "0000000000000000", "f", 0, 1}, {"\tb.o", "0000000000000000", "g", 0, 1},
           {"", "", "(outside)", 0, 2}},
          false}},
        {"CRLF line ends, as opsieve reads them",
         "k.o:     file format elf64-x86-64\r\n"
         "0000000000000000 <f>:\r\n"
         "   0:\taddps  %xmm1,%xmm0\r\n"
         "   3:\tret\r\n",
         {{{"k.o", "0000000000000000", "f", 1, 2}, {"", "", "(outside)", 0, 1}}, false}},
        {"lines before any header; no file header; a last line without a line feed",
         "  5:\tret\n"
         "0000000000000000 <f>:\n"
         "   0:\taddps  %xmm1,%xmm0",
         {{{"-", "0000000000000000", "f", 1, 1}, {"", "", "(outside)", 0, 1}}, false}},
        {"relocations, gap markers and continuation lines stay in their function",
         fileHeader + "0000000000000000 <f>:\n"
                      "   0:\te8 00 00 00 00       \tcall   5 <f+0x5>\n"
                      "\t\t\t1: R_X86_64_PLT32\tfoo-0x4\n"
                      "   5:\t66 2e 0f 1f 84 00 00 \tcs nopw 0x0(%rax,%rax,1)\n"
                      "   c:\t00 00 00 \n"
                      "\t...\n",
         // call, foo (the relocation) and cs count; the continuation does not.
         {{{"k.o", "0000000000000000", "f", 0, 3}, {"", "", "(outside)", 0, 1}}, true}},
        {"kernel addresses at the start of the line",
         fileHeader + "ffffffff81000000 <startup_64>:\n"
                      "ffffffff81000000:\tpxor   %xmm0,%xmm0\n"
                      "ffffffff81000004:\tret\n",
         {{{"k.o", "ffffffff81000000", "startup_64", 1, 2}, {"", "", "(outside)", 0, 1}}, false}},
        {"a header with no instruction line and a name with blanks and brackets",
         fileHeader + "0000000000000000 <Box<float, 8>::sum() const>:\n"
                      "0000000000000020 <g>:\n"
                      "  20:\tret\n",
         {{{"k.o", "0000000000000000", "Box<float, 8>::sum() const", 0, 0},
           {"k.o", "0000000000000020", "g", 0, 1},
           {"", "", "(outside)", 0, 1}},
          false}},
    };
    // Each result is held to the written rows, not just to the other results, so a mistake that
    // all the ways of reading share would still show.
    for (const Case& c : cases)
        for (const Result& result : censusesOf(c.listing))
            EXPECT_EQ(result, c.expected) << c.what;
}

TEST(FunctionCensus, ReadsALineOfAnyLength) {
    // 70,000 characters are more than 65,536, so a line length kept in 16 bits or a buffer of 64
    // KiB would not hold the name.
    const std::string name(70'000, 'n');
    // The long name stands in the function header, in a call's operand and in a relocation, so
    // each of these kinds of line is longer than 70,000 characters.
    const std::string listing = fileHeader + "0000000000000000 <" + name + ">:\n" +
                                "   0:\te8 00 00 00 00       \tcall   0 <" + name + ">\n" +
                                "\t\t\t1: R_X86_64_PLT32\t" + name + "_" + "-0x4\n" +
                                "   5:\tc5 f4 58 c8          \tvaddps %ymm0,%ymm1,%ymm1\n";
    // The total of 2 is call and vaddps, and vaddps is the simd one. The relocation does not count
    // here, unlike foo-0x4 in the cases above: its symbol ends in an underscore before the offset.
    const Result expected{{{"k.o", "0000000000000000", name, 1, 2}, {"", "", "(outside)", 0, 1}},
                          true};
    for (const Result& result : censusesOf(listing))
        EXPECT_EQ(result, expected);
}

// A function's ISA counts are kept compactly once the next header comes:
// each row must give back what its own lines counted, the unknown mnemonics
// and the tzcnt instructions apart from the extensions, whichever function
// holds them, the last one included.
TEST(FunctionCensus, KeepsTheIsaCountsOfEachFunction) {
    const SimdTable simdInstr = initSimdInstructions();
    // Declared before the census that is given its address, so it is destroyed after it. The
    // censuses of the tests above are built without such a table.
    const IsaTable isa;
    FunctionCensus functions(simdInstr, &isa);
    // frob is a made-up mnemonic that the table lacks. It stands in the first and the last
    // function but not in the middle one, so counts that slip into a neighbouring row show up.
    const std::string listing = fileHeader +
                                "0000000000000000 <ctz>:\n"
                                "   0:\ttzcnt  %edi,%eax\n"
                                "   4:\tfrob   %rax\n"
                                "   6:\tfrob   %rcx\n"
                                "   8:\tret\n"
                                "0000000000000010 <bits>:\n"
                                "  10:\tandn   %edx,%esi,%eax\n"
                                "  15:\ttzcnt  %edi,%eax\n"
                                "  19:\tvpaddd %ymm1,%ymm2,%ymm3\n"
                                "  1d:\tvaddsd %xmm1,%xmm2,%xmm3\n"
                                "Disassembly of section .text.cold:\n"
                                "  20:\t(bad)\n"
                                "0000000000000030 <last>:\n"
                                "  30:\tfrob   %rax\n"
                                "  32:\ttzcnt  %edi,%eax\n";
    ListingScanner().scanLines(listing, functions);
    // This has to stop the test on failure, because the loop below reads rows 0 to 2 by index.
    ASSERT_EQ(functions.rows().size(), 3u);
    struct Expected {
        std::int64_t unknown, tzcnt, bmi1;
        std::string levelText, extensionsText;
        std::int64_t instructions, vector, scalar;
        VectorWidth width;
    };
    // In <ctz> the one BMI1 instruction is tzcnt, which does not raise the level by itself, so it
    // stays at v1, with "at least" for the two frob lines. In <bits> andn does need BMI1, and the
    // level is v3. There vpaddd is the packed instruction that gives 256 bits, and vaddsd is the
    // scalar one. The instruction counts take in the unknown ones: 4, 4 and 2.
    const Expected expected[] = {
        {2, 1, 1, "at least v1", "base 1, BMI1 1, unknown 2", 4, 0, 0, VectorWidth::none},
        {0, 1, 2, "v3 (AVX, AVX2, BMI1 only)", "BMI1 2, AVX 1, AVX2 1", 4, 1, 1,
         VectorWidth::bits256},
        {1, 1, 1, "at least v1", "BMI1 1, unknown 1", 2, 0, 0, VectorWidth::none},
    };
    for (std::size_t row = 0; row < 3; ++row) {
        const IsaCounts counts = functions.isaOf(row);
        EXPECT_EQ(counts.unknown, expected[row].unknown) << functions.rows()[row].name;
        EXPECT_EQ(counts.tzcnt, expected[row].tzcnt) << functions.rows()[row].name;
        // The BMI1 count includes tzcnt, which is also counted by itself: <bits> has 2 for BMI1,
        // from andn and tzcnt, and 1 for tzcnt.
        EXPECT_EQ(counts.perExtension[indexOf(Extension::bmi1)], expected[row].bmi1)
            << functions.rows()[row].name;
        EXPECT_EQ(counts.levelText(), expected[row].levelText) << functions.rows()[row].name;
        EXPECT_EQ(counts.extensionsText(", ", " "), expected[row].extensionsText)
            << functions.rows()[row].name;
        EXPECT_EQ(counts.vectors.instructions, expected[row].instructions)
            << functions.rows()[row].name;
        EXPECT_EQ(counts.vectors.vector, expected[row].vector) << functions.rows()[row].name;
        EXPECT_EQ(counts.vectors.scalar, expected[row].scalar) << functions.rows()[row].name;
        EXPECT_EQ(counts.vectors.width, expected[row].width) << functions.rows()[row].name;
    }
    // The section heading ended <bits>: its (bad), data, counts outside
    // functions, and is no unknown mnemonic.
    EXPECT_EQ(functions.isaOutside().data, 1);
    EXPECT_EQ(functions.isaOutside().unknown, 0);
    // frob occurs three times in two functions and is listed once.
    EXPECT_EQ(functions.unknownMnemonics(), (std::vector<std::string>{"frob"}));
}

}  // namespace

namespace {

// Each member is read by the table of the architecture its file header
// names, whatever came before it: an aarch64 row after an x86-64 one keeps
// its own features, a RISC-V member is not read, and lines before any file
// header are x86-64's.
TEST(FunctionCensus, ReadsEachMemberByItsArchitecturesTable) {
    const SimdTable simdInstr = initSimdInstructions();
    const IsaTable isa;
    FunctionCensus functions(simdInstr, &isa);
    // The name frob and the kinds of line that cannot be decoded are spread over the members on
    // purpose: (bad) in the x86-64 one and .inst in the aarch64 one are both data, while frob is
    // an aarch64 line whose mnemonic is unknown.
    const std::string listing = "0000000000000000 <before>:\n"
                                "   0:\tvpaddd %ymm1,%ymm2,%ymm3\n"
                                "x.o:     file format elf64-x86-64\n"
                                "0000000000000000 <x>:\n"
                                "   0:\tvpaddd %ymm1,%ymm2,%ymm3\n"
                                "   4:\t(bad)\n"
                                "a.o:     file format elf64-littleaarch64\n"
                                "0000000000000000 <a>:\n"
                                "   0:\tld1w\t{z0.s}, p0/z, [x1, x0, lsl #2]\n"
                                "   4:\tadd\tx0, x1, x2\n"
                                "   8:\t.inst\t0x00000000 ; undefined\n"
                                "   c:\tfrob\tx0\n"
                                "r.o:     file format elf64-littleriscv\n"
                                "0000000000000000 <r>:\n"
                                "   0:\tadd\ta0,a0,a1\n";
    ListingScanner scanner;
    scanner.scanLines(listing, functions);
    ASSERT_EQ(functions.rows().size(), 4U);
    struct Expected {
        Architecture architecture;
        std::string level, extensions;
    };
    // The first two rows differ only by the (bad) line, which adds "data 1" and leaves the level
    // alone. In the aarch64 row ld1w gives SVE, add gives base, and frob puts "at least" before
    // the level. The RISC-V row has a dash for both texts, although its add is a mnemonic that
    // other tables know.
    const std::vector<Expected> expected = {
        {Architecture::x86_64, "v3 (AVX2 only)", "AVX2 1"},
        {Architecture::x86_64, "v3 (AVX2 only)", "AVX2 1, data 1"},
        {Architecture::aarch64, "at least armv8.2-a + sve", "base 1, SVE 1, unknown 1, data 1"},
        {Architecture::other, "-", "-"},
    };
    for (std::size_t row = 0; row < expected.size(); ++row) {
        const IsaCounts counts = functions.isaOf(row);
        const std::string& name = functions.rows()[row].name;
        EXPECT_EQ(functions.architectureOf(functions.rows()[row]), expected[row].architecture)
            << name;
        EXPECT_EQ(counts.levelText(), expected[row].level) << name;
        EXPECT_EQ(counts.extensionsText(", ", " "), expected[row].extensions) << name;
    }
    EXPECT_EQ(functions.unknownMnemonics(Architecture::aarch64), std::vector<std::string>{"frob"});
    // Called without an architecture, the list leaves out the aarch64 member's frob, so the two
    // calls must not be taken for the same list.
    EXPECT_TRUE(functions.unknownMnemonics().empty());
    // Lines before the first file header have no format word to go by, and the census reports
    // separately which architecture it read them as.
    EXPECT_EQ(functions.headerlessArchitecture(), Architecture::x86_64);
    EXPECT_TRUE(functions.readAnyArchitecture());
    // The x86-64 and aarch64 rows add up to counts of two architectures,
    // which no level describes.
    IsaCounts all = functions.isaOf(1);
    // Adding counts of another architecture is allowed and sets mixed. The level text is then a
    // dash, while the plain sums go on adding up.
    all.add(functions.isaOf(2));
    EXPECT_TRUE(all.mixed);
    EXPECT_EQ(all.levelText(), "-");
    // One from x, its vpaddd, and three from a: ld1w, add and frob. The (bad) and .inst lines are
    // data and do not count as instructions.
    EXPECT_EQ(all.vectors.instructions, 4);
}

}  // namespace
