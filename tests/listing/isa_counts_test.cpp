// The level rule of the x86-64 psABI and the texts of a set of counts.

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

TEST(ExtensionLevel, IsThePsAbisLevels) {
    using enum Extension;
    const std::vector<std::pair<int, std::vector<Extension>>> levels = {
        {1, {base, x87, mmx, sse, sse2}},
        {2, {cmpxchg16b, lahf_sahf, popcnt, sse3, ssse3, sse4_1, sse4_2}},
        {3, {avx, avx2, bmi1, bmi2, f16c, fma, lzcnt, movbe}},
        {4, {avx512f, avx512bw, avx512cd, avx512dq, avx512vl}},
    };
    std::size_t inLevels = 0;
    for (const auto& [level, extensions] : levels)
        for (Extension e : extensions) {
            EXPECT_EQ(extensionLevel(e), level) << extensionName(e);
            ++inLevels;
        }
    std::size_t total = 0;
    for (std::size_t i = 1; i < extensionCount; ++i)
        total += extensionLevel(static_cast<Extension>(i)) > 0;
    EXPECT_EQ(total, inLevels) << "extensions that a level includes";
}

TEST(ExtensionName, IsOneNamePerExtension) {
    std::vector<std::string> names;
    for (std::size_t i = 1; i < extensionCount; ++i) {
        std::string name(extensionName(static_cast<Extension>(i)));
        ASSERT_FALSE(name.empty()) << "extension " << i;
        EXPECT_EQ(name.find_first_of(" \t,:"), std::string::npos) << name;
        for (const std::string& other : names)
            EXPECT_NE(name, other);
        names.push_back(name);
    }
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
