/*
 * Pins the mnemonic table from two sides: the list returned by simdMnemonics() and the SimdTable
 * built by initSimdInstructions() must agree in size and content, and lookups must match whole,
 * case-sensitive keys. A last case builds a small table directly from an array.
 */
#include "simd_instructions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(SimdInstructions, HoldsExactlyThe254DistinctKeys) {
    const SimdTable table = initSimdInstructions();
    EXPECT_EQ(table.size(), 254u);
    // The set drops repeats, so 254 here means 254 different keys; with each of them found in a
    // table of size 254, there is no room for an extra entry.
    std::set<std::string_view> distinct(simdMnemonics().begin(), simdMnemonics().end());
    EXPECT_EQ(distinct.size(), 254u);
    for (std::string_view key : simdMnemonics())
        EXPECT_TRUE(table.contains(key)) << key;
    // Order matters too: a key inserted ahead of addps would shift it from index 44 to 45.
    EXPECT_EQ(simdMnemonics().front(), "packsswb");
    EXPECT_EQ(simdMnemonics()[44], "addps");   // SSE starts at position 45
    EXPECT_EQ(simdMnemonics()[92], "addpd");   // SSE2 at 93
    EXPECT_EQ(simdMnemonics()[194], "vaddpd"); // AVX at 195
    EXPECT_EQ(simdMnemonics().back(), "vpcmpgtd");
}

TEST(SimdInstructions, AnswersOnlyForWholeKeysWithTheirCase) {
    const SimdTable table = initSimdInstructions();
    for (std::string_view key : {"packsswb", "vpcmpgtd", "por", "phminposuw", "crc32", "monitor",
                                 "mwait", "popcnt", "sqrtpd", "vorps", "vorpd", "andnpd"})
        EXPECT_TRUE(table.contains(key)) << key;
    // Real mnemonics left out of the table, then near misses: "po" is only the start of the key
    // "por".
    for (std::string_view text : {"sqrtsd", "orps", "orpd", "paddq", "pmuludq", "movd", "movq",
                                  "emms", "movdqa", "movdqu", "pshufd", "shufps", "unpcklps",
                                  "cvtsi2sd", "pabsb", "pcmpgtq", "vmovaps", "vpxor", "vpor",
                                  "vpshufb", "vzeroupper", "vfmadd231ps", "ADDPS", "Addps",
                                  "addps ", " addps", "padd", "paddds", "", "p", "po"})
        EXPECT_FALSE(table.contains(text)) << '"' << text << '"';
    EXPECT_EQ(table.size(), 254u);
}

TEST(SimdTable, EntersARepeatedKeyOnce) {
    // Three entries, two distinct, so the size is 2.
    const std::string_view keys[] = {"addps", "addps", "por"};
    SimdTable table(keys);
    EXPECT_EQ(table.size(), 2u);
    EXPECT_TRUE(table.contains("addps"));
    EXPECT_FALSE(table.contains("addpd"));
}

}  // namespace
