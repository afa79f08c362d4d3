// The report of the function census: exact text and TSV, the order of the
// rows, the member column, the share and the names as shown.

#include "block_lines.h"
#include "function_report.h"
#include "listing_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string reportOf(const std::string& listing, ReportFormat format) {
    const SimdTable simdInstr = initSimdInstructions();
    FunctionCensus functions(simdInstr);
    for (BlockLines lines(listing); !lines.done();)
        takeListingLine(lines.next().text, functions);
    return functionReport(functions, format);
}

// Instruction lines of `simd` SIMD and `other` other mnemonics.
std::string body(int simd, int other) {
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

TEST(FunctionReport, TextOrdersTheRowsAndAddsThemUp) {
    EXPECT_EQ(reportOf(sortedListing, ReportFormat::text),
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

TEST(FunctionReport, TsvHasItsHeadingAndOneRowPerFunction) {
    EXPECT_EQ(reportOf(sortedListing, ReportFormat::tsv),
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

TEST(FunctionReport, TextNamesTheMemberOfEachRowWhenThereAreSeveral) {
    const std::string listing = "In archive libk.a:\n\n"
                                "first.o:     file format elf64-x86-64\n"
                                "0000000000000000 <f>:\n" + body(1, 1) +
                                "\nm2.o:     file format elf64-x86-64\n"
                                "0000000000000000 <f>:\n" + body(0, 3);
    EXPECT_EQ(reportOf(listing, ReportFormat::text),
              "address           member   simd  total  share  name\n"
              "0000000000000000  m2.o        0      3   0.0%  f\n"
              "0000000000000000  first.o     1      2  50.0%  f\n"
              "-                 -           0      2   0.0%  (outside functions)\n"
              "-                 -           1      7  14.3%  (total)\n");
}

TEST(FunctionReport, ShowsNamesByteForByteUnlessTheyHoldControlBytes) {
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
        {"\"quoted\"", "\"\\\"quoted\\\"\""},
        {"", ""},
    };
    for (const auto& [name, shown] : cases)
        EXPECT_EQ(shownName(name), shown) << name;
}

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
