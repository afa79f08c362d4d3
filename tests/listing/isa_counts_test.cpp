// The level of a set of counts by the x86-64 psABI, and their texts.

#include "isa_counts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

IsaCounts countsOf(const std::vector<std::vector<Extension>>& instructions) {
    IsaCounts counts;
    for (const std::vector<Extension>& extensions : instructions) {
        IsaNeeds needs;
        needs.known = true;
        for (std::size_t i = 0; i < extensions.size(); ++i)
            needs.extensions.at(i) = extensions[i];
        counts.add(needs);
    }
    return counts;
}

struct LevelCase {
    std::vector<std::vector<Extension>> instructions;
    std::string levelText;
    std::string extensionsText;
};

TEST(IsaCounts, GiveTheLevelAndTheExtensionsBeyondIt) {
    using enum Extension;
    const std::vector<LevelCase> cases = {
        {{}, "v1", ""},
        {{{base}, {base}, {sse2}}, "v1", "base 2, SSE2 1"},
        {{{base}, {popcnt}, {sse4_2}, {sse4_2}}, "v2", "SSE4.2 2, base 1, POPCNT 1"},
        {{{avx2}, {fma}, {sse2}}, "v3", "SSE2 1, AVX2 1, FMA 1"},
        {{{avx512f, avx512vl}, {avx2}}, "v4", "AVX2 1, AVX512F 1, AVX512VL 1"},
        {{{aes, avx}, {avx, pclmulqdq}, {avx2}}, "v3 + AES + PCLMULQDQ",
         "AVX 2, AVX2 1, AES 1, PCLMULQDQ 1"},
        {{{base}, {rdrand}}, "v1 + RDRAND", "base 1, RDRAND 1"},
        {{{avx512vnni, avx512vl}}, "v4 + AVX512VNNI", "AVX512VL 1, AVX512VNNI 1"},
        // An extension beyond the levels raises the level to what it builds on.
        {{{base}, {avx512vnni}}, "v4 + AVX512VNNI", "base 1, AVX512VNNI 1"},
        {{{avx512fp16}}, "v4 + AVX512FP16", "AVX512FP16 1"},
        {{{avx_vnni}}, "v3 + AVX-VNNI", "AVX-VNNI 1"},
        {{{vaes}, {sse2}}, "v3 + VAES", "SSE2 1, VAES 1"},
        {{{xop}}, "v3 + XOP", "XOP 1"},
        {{{sse4a}}, "v2 + SSE4A", "SSE4A 1"},
        {{{aes}, {sha}, {gfni}}, "v1 + AES + GFNI + SHA", "AES 1, GFNI 1, SHA 1"},
        {{{system}, {sse3}}, "v2 + system", "SSE3 1, system 1"},
    };
    for (const LevelCase& c : cases) {
        const IsaCounts counts = countsOf(c.instructions);
        EXPECT_EQ(counts.levelText(), c.levelText);
        EXPECT_EQ(counts.extensionsText(", ", " "), c.extensionsText);
    }
}

TEST(IsaCounts, NeedBmi1ForTzcntOnlyWithAnotherBmi1Instruction) {
    using enum Extension;
    IsaNeeds tzcnt;
    tzcnt.known = true;
    tzcnt.extensions[0] = bmi1;
    tzcnt.tzcnt = true;
    IsaCounts counts = countsOf({{base}});
    counts.add(tzcnt);
    EXPECT_EQ(counts.levelText(), "v1");
    EXPECT_EQ(counts.extensionsText(", ", " "), "base 1, BMI1 1");
    IsaCounts withAndn = countsOf({{bmi1}});  // andn: no processor without BMI1 runs it
    withAndn.add(counts);
    EXPECT_EQ(withAndn.levelText(), "v3");
    EXPECT_EQ(withAndn.extensionsText(", ", " "), "BMI1 2, base 1");
}

TEST(IsaCounts, CountUnknownMnemonicsApartAndAddUp) {
    using enum Extension;
    IsaCounts a = countsOf({{avx2}, {avx2}});
    a.add(IsaNeeds{});  // a mnemonic the table lacks
    EXPECT_EQ(a.unknown, 1);
    EXPECT_EQ(a.levelText(), "v3");
    EXPECT_EQ(a.extensionsText(",", ":"), "AVX2:2,unknown:1");

    IsaCounts b = countsOf({{avx512bw}, {avx2}});
    b.add(a);
    EXPECT_EQ(b.levelText(), "v4");
    EXPECT_EQ(b.extensionsText(",", ":"), "AVX2:3,AVX512BW:1,unknown:1");
}

}  // namespace
