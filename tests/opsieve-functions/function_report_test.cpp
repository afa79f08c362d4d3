// The report of the function census: exact text and TSV, the order of the
// rows, the member column, the share and the names as shown.

#include "block_lines.h"
#include "function_report.h"
#include "listing_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Feeds a whole listing to a census made without an ISA table and returns the finished report as
// one string, so a test can compare every byte: padding, row order and line ends. isaReportOf is
// its counterpart with the table.
std::string reportOf(const std::string& listing, OutputFormat format) {
    const SimdTable simdInstr = initSimdInstructions();
    FunctionCensus functions(simdInstr);
    // The loop header has no step: next() in the body moves on, so it must be called exactly once
    // per turn, or lines are skipped or the loop does not end.
    for (BlockLines lines(listing); !lines.done();)
        takeListingLine(lines.next().text, functions);
    return functionReport(functions, format);
}

// Instruction lines of `simd` SIMD and `other` other mnemonics.
std::string body(int simd, int other) {
    // The SIMD lines count towards the total as well, so body(2, 8) is a function of 10
    // instructions with a share of 20.0%. All lines carry address 0, since the tests count lines
    // and do not look at instruction addresses.
    std::string lines;
    for (int i = 0; i < simd; ++i)
        lines += "   0:\taddps  %xmm1,%xmm0\n";
    for (int i = 0; i < other; ++i)
        lines += "   0:\tmov    %eax,%ebx\n";
    return lines;
}

// Most instructions first; ties by address as a number, whatever its width,
// then in listing order.
const std::string sortedListing = "k.o:     file format elf64-x86-64\n"
                                  "0000000000000100 <small>:\n" + body(0, 1) +
                                  "0000000000000200 <tie_late>:\n" + body(1, 2) +
                                  "00000040 <tie_early>:\n" + body(0, 3) +
                                  "0000000000000040 <tie_same_address>:\n" + body(3, 0) +
                                  "0000000000000300 <most>:\n" + body(2, 8) +
                                  "0000000000000400 <empty>:\n";

// After most with 10 instructions come three functions of 3. As numbers 00000040 and
// 0000000000000040 are equal, so tie_early stays first by listing order, and both precede 0x200.
// Compared as strings, the longer addresses would come before 00000040 and the order would break.
TEST(FunctionReport, TextOrdersTheRowsAndAddsThemUp) {
    // The function rows add up to 6 of 20. The file format heading is the one line outside a
    // function that counts, which makes the total 21 and the share 6/21 = 28.6%. A function
    // without instructions keeps its row, with "-" because 0/0 has no share.
    EXPECT_EQ(reportOf(sortedListing, OutputFormat::text),
              "address           simd  total   share  name\n"
              "0000000000000300     2     10   20.0%  most\n"
              "00000040             0      3    0.0%  tie_early\n"
              "0000000000000040     3      3  100.0%  tie_same_address\n"
              "0000000000000200     1      3   33.3%  tie_late\n"
              "0000000000000100     0      1    0.0%  small\n"
              "0000000000000400     0      0       -  empty\n"
              "-                    0      1    0.0%  (outside functions)\n"
              "-                    6     21   28.6%  (total)\n");
}

// The rows and their order are those of the text report, but the member column is there even for a
// single object file, and shares carry no percent sign, so a reader of the TSV gets plain numbers
// in fixed columns.
TEST(FunctionReport, TsvHasItsHeadingAndOneRowPerFunction) {
    EXPECT_EQ(reportOf(sortedListing, OutputFormat::tsv),
              "address\tmember\tsimd\ttotal\tshare\tname\n"
              "0000000000000300\tk.o\t2\t10\t20.0\tmost\n"
              "00000040\tk.o\t0\t3\t0.0\ttie_early\n"
              "0000000000000040\tk.o\t3\t3\t100.0\ttie_same_address\n"
              "0000000000000200\tk.o\t1\t3\t33.3\ttie_late\n"
              "0000000000000100\tk.o\t0\t1\t0.0\tsmall\n"
              "0000000000000400\tk.o\t0\t0\t-\tempty\n"
              "-\t-\t0\t1\t0.0\t(outside functions)\n"
              "-\t-\t6\t21\t28.6\t(total)\n");
}

// Both members define f at address 0. Name and address together do not tell them apart, so the
// rows must stay separate by member; merging them would give one row of 1 of 5.
TEST(FunctionReport, TextNamesTheMemberOfEachRowWhenThereAreSeveral) {
    const std::string listing = "In archive libk.a:\n\n"
                                "first.o:     file format elf64-x86-64\n"
                                "0000000000000000 <f>:\n" + body(1, 1) +
                                "\nm2.o:     file format elf64-x86-64\n"
                                "0000000000000000 <f>:\n" + body(0, 3);
    // m2.o comes first because its f has 3 instructions against 2. The two instruction counts
    // outside functions match the two file format headings, giving 1/7 = 14.3%. Columns fit their
    // widest cell: without a 100.0% the share column is one character narrower than in the sorted
    // listing's report.
    EXPECT_EQ(reportOf(listing, OutputFormat::text),
              "address           member   simd  total  share  name\n"
              "0000000000000000  m2.o        0      3   0.0%  f\n"
              "0000000000000000  first.o     1      2  50.0%  f\n"
              "-                 -           0      2   0.0%  (outside functions)\n"
              "-                 -           1      7  14.3%  (total)\n");
}

// Bytes from 0x80 up pass unchanged, even 0xff, which is not valid UTF-8. Quotes inside a name, as
// in operator"", do not matter either, but a name that itself stands in quotes is escaped, since
// it would otherwise look like the quoted form of another name.
TEST(FunctionReport, ShowsNamesByteForByteUnlessTheyHoldControlBytes) {
    // The name with a NUL needs its length of 5 spelled out: built from the bare literal, the
    // string would end after "nul" and the case would test no control byte.
    const std::pair<std::string, std::string> cases[] = {
        {"main", "main"},
        {"Box<float, 8>::sum() const", "Box<float, 8>::sum() const"},
        {"operator\"\" _kb(unsigned long long)", "operator\"\" _kb(unsigned long long)"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
        {"bad\xff", "bad\xff"},
        {"a\tb", "\"a\\tb\""},
        {"cr\r", "\"cr\\r\""},
        {std::string("nul\0x", 5), "\"nul\\x00x\""},
        {"del\x7f", "\"del\\x7f\""},
        {"us\x1f", "\"us\\x1f\""},  // the last control byte before the blank
        {"\"quoted\"", "\"\\\"quoted\\\"\""},
        {"", ""},
    };
    for (const auto& [name, shown] : cases)
        EXPECT_EQ(shownName(name), shown) << name;
}

// Each Census is written as {simd, total}. An empty one gives "-", which keeps "no instructions"
// apart from "no SIMD among 5", shown as 0.0. A small share can round to nothing: 1 of 1000 is
// still 0.1, while 1 of 2001 is 0.04998 and prints 0.0.
TEST(FunctionReport, SharesHaveOneDecimal) {
    const std::pair<Census, std::string> cases[] = {
        {{0, 0}, "-"},     {{0, 5}, "0.0"},    {{5, 5}, "100.0"}, {{1, 3}, "33.3"},
        {{2, 3}, "66.7"},  {{13, 74}, "17.6"}, {{1, 1000}, "0.1"}, {{1, 2001}, "0.0"},
        {{1, 8}, "12.5"},  // 12.5 exactly: printed as it is, not rounded
        {{3, 8}, "37.5"},
    };
    for (const auto& [census, share] : cases)
        EXPECT_EQ(sharePercent(census), share) << census.simd << " of " << census.total;
}

}  // namespace

// --- With the ISA reading (--isa) ------------------------------------------

std::string isaReportOf(const std::string& listing, OutputFormat format) {
    // Both tables are declared before the census that is given them. Locals are destroyed in
    // reverse order, so the tables outlive it and the pointer to the ISA table stays valid while
    // the report is made.
    const SimdTable simdInstr = initSimdInstructions();
    const IsaTable isa;
    // The second argument is what adds the ISA columns and, in the text format, the closing
    // sentences; the listing is fed in just as in reportOf.
    FunctionCensus functions(simdInstr, &isa);
    for (BlockLines lines(listing); !lines.done();)
        takeListingLine(lines.next().text, functions);
    return functionReport(functions, format);
}

// One function of each level, one beyond its level, and a mnemonic the
// table lacks; raw bytes on some lines, which the ISA reading passes over.
const std::string levelsListing =
    "0000000000000000 <scalar>:\n"
    "   0:\tmov    %rdi,%rax\n"
    "   3:\taddsd  %xmm1,%xmm0\n"
    "0000000000000010 <counts>:\n"
    "  10:\tf3 48 0f b8 c7       \tpopcnt %rdi,%rax\n"
    "  15:\tret\n"
    "0000000000000020 <wide>:\n"
    "  20:\tc5 ed fe cb          \tvpaddd %ymm3,%ymm2,%ymm1\n"
    "  24:\tvfmadd231ps %ymm1,%ymm2,%ymm3\n"
    "  29:\tvzeroupper\n"
    "0000000000000030 <masked>:\n"
    "  30:\tvpaddd %zmm1,%zmm2,%zmm3{%k1}\n"
    "0000000000000040 <crypto>:\n"
    "  40:\tvaesenc %xmm1,%xmm2,%xmm3\n"
    "  45:\tvpclmulqdq $0x0,%xmm1,%xmm2,%xmm3\n"
    "  4b:\tfrob\n";

// Operands decide the extension: vpaddd counts as AVX2 on ymm and as AVX512F on zmm. The vector
// share has its own denominator, the ISA table's 11 instructions, not the census's 10, so the
// total is 5/11 = 45.5%. In crypto the unknown frob stays in the denominator, giving 2/3 = 66.7%,
// and turns the level into "at least". In wide, vzeroupper is AVX but no vector work, so that is
// 2/3 too.
TEST(FunctionReport, TextWithIsaGivesLevelsExtensionsAndTheListingsSentence) {
    // The census columns keep opsieve's rules: a raw byte such as ed is the
    // census's word, vfmadd231ps none.
    EXPECT_EQ(isaReportOf(levelsListing, OutputFormat::text),
              "address           simd  total   share  vector  width  level"
              "                                     extensions                            name\n"
              "0000000000000040     0      3    0.0%   66.7%    128  at least v3 (AVX only) + AES + "
              "PCLMULQDQ  AVX 2, AES 1, PCLMULQDQ 1, unknown 1  crypto\n"
              "0000000000000000     1      2   50.0%    0.0%      -  v1"
              "                                        base 1, SSE2 1                        scalar\n"
              "0000000000000010     1      2   50.0%    0.0%      -  v2 (POPCNT only)"
              "                          base 1, POPCNT 1                      counts\n"
              "0000000000000020     0      2    0.0%   66.7%    256  v3 (AVX, AVX2, FMA only)"
              "                  AVX 1, AVX2 1, FMA 1                  wide\n"
              "0000000000000030     1      1  100.0%  100.0%    512  v4 (AVX512F only)"
              "                         AVX512F 1                             masked\n"
              "-                    0      0       -       -      -  v1"
              "                                                                              "
              "(outside functions)\n"
              "-                    3     10   30.0%   45.5%    512  at least v4 (AVX512F only) + "
              "AES + PCLMULQDQ  AVX 3, base 2, SSE2 1, POPCNT 1, AVX2 1, FMA 1, AVX512F 1, AES 1, "
              "PCLMULQDQ 1, unknown 1  (total)\n"
              "The listing needs at least x86-64-v4 (AVX512F only) + AES + PCLMULQDQ; 1 of its 11 "
              "instructions is unknown to the ISA table; v4 is needed by 1 function: masked.\n"
              "3 of 5 functions use packed vectors: 1 up to 512 bits (masked), 1 up to 256 bits "
              "(wide), 1 up to 128 bits (crypto).\n");
}

// Here vector and scalar are counts, not shares. An instruction may be neither: addsd gives scalar
// 1, while popcnt leaves both at 0. Width is "-" without vectors, and the row outside functions
// has an empty extensions field that must still be written, or the later columns would shift.
TEST(FunctionReport, TsvWithIsaHasTheLevelAndExtensionsColumnsAfterTheShare) {
    EXPECT_EQ(isaReportOf(levelsListing, OutputFormat::tsv),
              "address\tmember\tsimd\ttotal\tshare\tarchitecture\tlevel\textensions\tvector\tscalar\twidth"
              "\tname\n"
              "0000000000000040\t-\t0\t3\t0.0\tx86-64\tat least v3 (AVX only) + AES + PCLMULQDQ\t"
              "AVX:2,AES:1,PCLMULQDQ:1,unknown:1\t2\t0\t128\tcrypto\n"
              "0000000000000000\t-\t1\t2\t50.0\tx86-64\tv1\tbase:1,SSE2:1\t0\t1\t-\tscalar\n"
              "0000000000000010\t-\t1\t2\t50.0\tx86-64\tv2 (POPCNT only)\tbase:1,POPCNT:1\t0\t0\t-\tcounts\n"
              "0000000000000020\t-\t0\t2\t0.0\tx86-64\tv3 (AVX, AVX2, FMA only)\tAVX:1,AVX2:1,FMA:1\t2\t0\t"
              "256\twide\n"
              "0000000000000030\t-\t1\t1\t100.0\tx86-64\tv4 (AVX512F only)\tAVX512F:1\t1\t0\t512\tmasked\n"
              "-\t-\t0\t0\t-\tx86-64\tv1\t\t0\t0\t-\t(outside functions)\n"
              "-\t-\t3\t10\t30.0\tx86-64\tat least v4 (AVX512F only) + AES + PCLMULQDQ\tAVX:3,base:2,SSE2:1,"
              "POPCNT:1,AVX2:1,FMA:1,AVX512F:1,AES:1,PCLMULQDQ:1,unknown:1\t5\t1\t512\t(total)\n");
}

// tzcnt runs as bsf without BMI1: a function whose only BMI1 instruction it
// is needs v1, and so does the listing when no other needs more.
TEST(FunctionReport, TotalKeepsTheLevelOfAFunctionWhoseOnlyBmi1InstructionIsTzcnt) {
    // The exception for tzcnt touches the level, not the count: BMI1:1 still appears among the
    // extensions of ctz and of the total. The total's base:2 is the two ret instructions.
    EXPECT_EQ(isaReportOf("0000000000000000 <ctz>:\n"
                          "   0:\ttzcnt  %edi,%eax\n"
                          "   4:\tret\n"
                          "0000000000000010 <f>:\n"
                          "  10:\tret\n",
                          OutputFormat::tsv),
              "address\tmember\tsimd\ttotal\tshare\tarchitecture\tlevel\textensions\tvector\tscalar\twidth"
              "\tname\n"
              "0000000000000000\t-\t0\t2\t0.0\tx86-64\tv1\tbase:1,BMI1:1\t0\t0\t-\tctz\n"
              "0000000000000010\t-\t0\t1\t0.0\tx86-64\tv1\tbase:1\t0\t0\t-\tf\n"
              "-\t-\t0\t0\t-\tx86-64\tv1\t\t0\t0\t-\t(outside functions)\n"
              "-\t-\t0\t3\t0.0\tx86-64\tv1\tbase:2,BMI1:1\t0\t0\t-\t(total)\n");
}

// A row whose extensions no single processor has is marked, the totals too.
TEST(FunctionReport, MarksTheRowsThatNoSingleProcessorRuns) {
    // Both instructions of dispatch are known to the table; it is their combination, AVX512F with
    // XOP, that no processor offers. plain needs only the base set and shows that the mark stays
    // with its row.
    const std::string listing = "0000000000000000 <dispatch>:\n"
                                "   0:\tvpaddd %zmm1,%zmm2,%zmm3\n"
                                "   6:\tvpcmov %xmm1,%xmm2,%xmm3,%xmm4\n"
                                "0000000000000010 <plain>:\n"
                                "  10:\tret\n";
    // One report serves three searches. The tabs inside the searched strings tie them to whole
    // fields, so a longer level or extension list cannot match by accident.
    const std::string tsv = isaReportOf(listing, OutputFormat::tsv);
    EXPECT_NE(tsv.find("\tv4 (AVX512F only) + XOP (no single processor)\tAVX512F:1,XOP:1\t"),
              std::string::npos)
        << tsv;
    // "v1" directly followed by a tab proves that plain has no mark after its level.
    EXPECT_NE(tsv.find("\tv1\tbase:1\t0\t0\t-\tplain\n"), std::string::npos) << tsv;
    // The search starts in the middle of the total's level field: the mark, the summed extensions
    // and the two vector instructions matter here, not the wording before them.
    EXPECT_NE(tsv.find("(no single processor)\tbase:1,AVX512F:1,XOP:1\t2\t0\t512\t(total)\n"),
              std::string::npos)
        << tsv;
    // isaReportOf hands back only the text, so the census is built once more for the function that
    // counts the marked rows.
    const SimdTable simdInstr = initSimdInstructions();
    const IsaTable isa;
    FunctionCensus functions(simdInstr, &isa);
    for (BlockLines lines(listing); !lines.done();)
        takeListingLine(lines.next().text, functions);
    // The report marks two rows, dispatch and the total, but the count is of functions: the total
    // must not be added to it.
    EXPECT_EQ(rowsWithoutSingleProcessor(functions), 1U);
}

// The line `fromEnd` lines before the last of a text report (0: the last).
std::string lineOfReport(const std::string& listing, std::size_t fromEnd) {
    // Finds the line by walking back over newlines. The report must end in a newline and have more
    // than `fromEnd` lines. With "ab\ncd\n" and 0, `end` is 5 and `start` is 2, so substr(3, 3)
    // returns "cd\n".
    const std::string report = isaReportOf(listing, OutputFormat::text);
    std::size_t end = report.size() - 1;
    // Searching from end - 1 steps over the newline already found; searching from `end` would find
    // the same one again and the loop would stand still.
    for (std::size_t i = 0; i < fromEnd; ++i)
        end = report.rfind('\n', end - 1);
    const std::size_t start = report.rfind('\n', end - 1);
    // The length end - start takes in the closing newline, which is why the expected sentences end
    // in one. For the first line `start` is npos, and the unsigned arithmetic wraps to position 0
    // and length end + 1, which is still right.
    return report.substr(start + 1, end - start);
}

// The sentence on the level, before the last one on vectors.
std::string sentenceOf(const std::string& listing) {
    return lineOfReport(listing, 1);
}

// Takes the sentence through its variants: a full list of names, a shortened one, no names at all,
// needs outside functions, and the clauses on unknown instructions and data lines.
TEST(FunctionReport, SentenceNamesTheFunctionsOfTheListingsLevel) {
    const std::string v3 = "   0:\tvpaddd %ymm3,%ymm2,%ymm1\n";
    const std::string v1 = "   0:\tmov    %rdi,%rax\n";
    std::string many;
    // Every fourth function (f3, f7, f11) has only the v1 line, which leaves 9 of 12 at v3. f0 and
    // f1 get a second instruction and so are the largest. Counting from 100 keeps each address at
    // 16 digits, and the numbers still rise when read as hexadecimal.
    for (int i = 0; i < 12; ++i)
        many += "0000000000000" + std::to_string(100 + i) + " <f" + std::to_string(i) + ">:\n" +
                (i % 4 == 3 ? v1 : v3 + std::string(i < 2 ? v1 : ""));
    // Nine names are written out in full, the last joined by "and".
    EXPECT_EQ(sentenceOf(many), "The listing needs x86-64-v3 (AVX2 only); v3 is needed by 9 "
                                "functions: f0, f1, f2, f4, f5, f6, f8, f9 and f10.\n");
    std::string more;
    for (int i = 0; i < 13; ++i)
        more += "00000000000001" + std::to_string(10 + i) + " <g" + std::to_string(i) + ">:\n" + v3;
    // Thirteen names are too many: ten are given and the rest become a number, 13 - 10 = 3.
    EXPECT_EQ(sentenceOf(more), "The listing needs x86-64-v3 (AVX2 only); v3 is needed by 13 "
                                "functions: g0, g1, g2, g3, g4, g5, g6, g7, g8, g9 and 3 more.\n");
    // The promise about every processor is made only for plain v1 with nothing unknown; the cases
    // below each take away one of these conditions or keep both.
    EXPECT_EQ(sentenceOf("0000000000000000 <f>:\n" + v1),
              "The listing needs x86-64-v1, which every x86-64 processor runs.\n");
    // RDRAND belongs to no level, so it is added after v1, and the promise about every processor
    // has to go.
    EXPECT_EQ(sentenceOf("0000000000000000 <f>:\n   0:\trdrand %rax\n"),
              "The listing needs x86-64-v1 + RDRAND.\n");
    // The v3 line stands before the first function label, so no function can be named even though
    // the listing as a whole needs v3.
    EXPECT_EQ(sentenceOf("Disassembly of section .text:\n" + v3 + "0000000000000000 <f>:\n" + v1),
              "The listing needs x86-64-v3 (AVX2 only); v3 is needed only by lines outside "
              "functions.\n");
    // Names in the sentence are escaped as in the rows, so a tab in a symbol cannot break the
    // line.
    EXPECT_EQ(sentenceOf("0000000000000000 <tab\there>:\n" + v3),
              "The listing needs x86-64-v3 (AVX2 only); v3 is needed by 1 function: "
              "\"tab\\there\".\n");
    // Unknown instructions: never every processor's.
    EXPECT_EQ(sentenceOf("0000000000000000 <f>:\n" + v1 + "   3:\tfrob\n   4:\tgrok\n"),
              "The listing needs at least x86-64-v1; 2 of its 3 instructions are unknown to the "
              "ISA table.\n");
    // objdump's data words are no instructions, unknown or known: they need
    // no level.
    EXPECT_EQ(sentenceOf("0000000000000000 <f>:\n" + v1 + "   3:\t(bad)\n   4:\t.byte 0x62\n"),
              "The listing needs x86-64-v1, which every x86-64 processor runs; 2 lines are data "
              "that objdump does not decode as instructions.\n");
    // All clauses together fix their order: unknown instructions, data lines, then the functions.
    // The (bad) line is left out of the denominator, hence 1 of 2 and not 1 of 3.
    EXPECT_EQ(sentenceOf("0000000000000000 <f>:\n" + v3 + "   3:\t(bad)\n   4:\tfrob\n"),
              "The listing needs at least x86-64-v3 (AVX2 only); 1 of its 2 instructions is "
              "unknown to the ISA table; 1 line is data that objdump does not decode as "
              "instructions; v3 is needed by 1 function: f.\n");
    // An unknown mnemonic stays unknown even with zmm operands: it is counted in the unknown
    // clause, and the level still comes from vpaddd alone.
    EXPECT_EQ(sentenceOf("0000000000000000 <f>:\n   0:\tvpaddd %zmm1,%zmm2,%zmm3{%k1}\n"
                         "   6:\tfrob   %zmm1,%zmm2\n"),
              "The listing needs at least x86-64-v4 (AVX512F only); 1 of its 2 instructions is "
              "unknown to the ISA table; v4 is needed by 1 function: f.\n");
}

// The sentence on vectors: the functions by their widest vector, widest
// first, each width with its largest function.
TEST(FunctionReport, SentenceCountsTheFunctionsThatUsePackedVectors) {
    const std::string zmm = "   0:\tvpaddd %zmm1,%zmm2,%zmm3\n";
    const std::string xmm = "   0:\tpaddd  %xmm1,%xmm0\n";
    // Neither line is vector work: addsd handles a single value, and pxor of a register with
    // itself merely sets it to zero, although it is a packed instruction by name.
    const std::string scalar = "   0:\taddsd  %xmm1,%xmm0\n   0:\tpxor   %xmm0,%xmm0\n";
    const std::string listing = "0000000000000000 <small_xmm>:\n" + xmm +
                                "0000000000000010 <big_xmm>:\n" + xmm + xmm + xmm +
                                "0000000000000020 <wide>:\n" + zmm + xmm +
                                "0000000000000030 <no_vectors>:\n" + scalar;
    // wide also has an xmm instruction but is counted once, under its widest vector. Where a width
    // has one function its name stands alone; with two, the larger is named: big_xmm with 3
    // instructions against 1.
    EXPECT_EQ(lineOfReport(listing, 0),
              "3 of 4 functions use packed vectors: 1 up to 512 bits (wide), 2 up to 128 bits "
              "(the largest big_xmm).\n");
    // A listing with a single function has wording of its own, without a count or a name.
    EXPECT_EQ(lineOfReport("0000000000000000 <f>:\n" + scalar, 0),
              "The function uses no packed vectors.\n");
    // g has no instructions at all and still counts as one of the 2 functions.
    EXPECT_EQ(lineOfReport("0000000000000000 <f>:\n" + scalar + "0000000000000010 <g>:\n", 0),
              "None of the 2 functions uses packed vectors.\n");
    EXPECT_EQ(lineOfReport("0000000000000000 <f>:\n" + xmm, 0),
              "The function uses packed vectors up to 128 bits.\n");
}
