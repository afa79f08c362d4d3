// The level of a set of counts by the x86-64 psABI, and their texts.

#include "isa_counts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Counts are built here from hand-written extension lists, one inner list for each instruction, so
// the rules for levels and texts are tested without a listing or a mnemonic table. This helper
// marks each instruction as known and adds it to the counts. Tests that need tzcnt, a vector width
// or an unknown mnemonic fill in an IsaNeeds themselves, and one left as constructed stands for a
// mnemonic that is not in the table. The tests then read the sums back as text and numbers, also
// after one set of counts is added to another.
IsaCounts countsOf(const std::vector<std::vector<Extension>>& instructions) {
    IsaCounts counts;
    for (const std::vector<Extension>& extensions : instructions) {
        IsaNeeds needs;
        needs.known = true;
        // Slots past the end of the list keep their default, and at() throws if a case names more
        // extensions than the array holds.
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
    // The highest level wins, and the brackets name only what was used of that level: {avx512f,
    // avx512vl} with {avx2} gives v4 and names no AVX2. No brackets means that all of the level's
    // additions were used or none of them, as in "v4 + AVX512VNNI". An instruction with two
    // extensions counts under both. The extension text puts larger counts first and keeps a fixed
    // order among equal ones, whatever order the instructions came in.
    const std::vector<LevelCase> cases = {
        {{}, "v1", ""},
        {{{base}, {base}, {sse2}}, "v1", "base 2, SSE2 1"},
        {{{base}, {popcnt}, {sse4_2}, {sse4_2}}, "v2 (SSE4.2, POPCNT only)", "SSE4.2 2, base 1, POPCNT 1"},
        {{{avx2}, {fma}, {sse2}}, "v3 (AVX2, FMA only)", "SSE2 1, AVX2 1, FMA 1"},
        {{{avx512f, avx512vl}, {avx2}}, "v4 (AVX512F, AVX512VL only)", "AVX2 1, AVX512F 1, AVX512VL 1"},
        // the whole of what a level adds: no part named
        {{{sse3}, {ssse3}, {sse4_1}, {sse4_2}, {popcnt}, {cmpxchg16b}, {lahf_sahf}}, "v2",
         "SSE3 1, SSSE3 1, SSE4.1 1, SSE4.2 1, POPCNT 1, CMPXCHG16B 1, LAHF/SAHF 1"},
        {{{avx512f}, {avx512bw}, {avx512cd}, {avx512dq, avx512vl}}, "v4",
         "AVX512F 1, AVX512BW 1, AVX512CD 1, AVX512DQ 1, AVX512VL 1"},
        {{{avx512f}, {avx}}, "v4 (AVX512F only)", "AVX 1, AVX512F 1"},
        {{{avx}, {sse4_1}}, "v3 (AVX only)", "SSE4.1 1, AVX 1"},
        // XSAVE is v3's; an either-or extension needs one of its two
        {{{xsave}, {base}}, "v3 (XSAVE only)", "base 1, XSAVE 1"},
        {{{hle_or_rtm}, {base}}, "v1 + HLE|RTM", "base 1, HLE|RTM 1"},
        {{{aes, avx}, {avx, pclmulqdq}, {avx2}}, "v3 (AVX, AVX2 only) + AES + PCLMULQDQ",
         "AVX 2, AVX2 1, AES 1, PCLMULQDQ 1"},
        {{{base}, {rdrand}}, "v1 + RDRAND", "base 1, RDRAND 1"},
        {{{avx512vnni, avx512vl}}, "v4 (AVX512VL only) + AVX512VNNI", "AVX512VL 1, AVX512VNNI 1"},
        // An extension beyond the levels raises the level to what it builds on.
        {{{base}, {avx512vnni}}, "v4 + AVX512VNNI", "base 1, AVX512VNNI 1"},
        {{{avx512fp16}}, "v4 + AVX512FP16", "AVX512FP16 1"},
        {{{avx_vnni}}, "v3 + AVX-VNNI", "AVX-VNNI 1"},
        {{{vaes}, {sse2}}, "v3 + VAES", "SSE2 1, VAES 1"},
        {{{xop}}, "v3 + XOP", "XOP 1"},
        {{{sse4a}}, "v2 + SSE4A", "SSE4A 1"},
        {{{aes}, {sha}, {gfni}}, "v1 + AES + GFNI + SHA", "AES 1, GFNI 1, SHA 1"},
        {{{system}, {sse3}}, "v2 (SSE3 only) + system", "SSE3 1, system 1"},
    };
    for (const LevelCase& c : cases) {
        const IsaCounts counts = countsOf(c.instructions);
        EXPECT_EQ(counts.levelText(), c.levelText);
        // The first argument goes between entries, the second between a name and its count.
        EXPECT_EQ(counts.extensionsText(", ", " "), c.extensionsText);
    }
}

TEST(IsaCounts, NeedBmi1ForTzcntOnlyWithAnotherBmi1Instruction) {
    using enum Extension;
    // Filled in by hand because countsOf never sets the tzcnt flag.
    IsaNeeds tzcnt;
    tzcnt.known = true;
    tzcnt.extensions[0] = bmi1;
    tzcnt.tzcnt = true;
    IsaCounts counts = countsOf({{base}});
    counts.add(tzcnt);
    // The one BMI1 count is a tzcnt, so nothing here requires BMI1 and the level stays at v1,
    // though the extension text still lists it.
    EXPECT_EQ(counts.levelText(), "v1");
    EXPECT_EQ(counts.extensionsText(", ", " "), "base 1, BMI1 1");
    IsaCounts withAndn = countsOf({{bmi1}});  // andn: no processor without BMI1 runs it
    // The sum holds two BMI1 counts of which one is tzcnt. The other, andn, requires BMI1, so the
    // level is worked out anew from the sum and becomes v3.
    withAndn.add(counts);
    EXPECT_EQ(withAndn.levelText(), "v3 (BMI1 only)");
    EXPECT_EQ(withAndn.extensionsText(", ", " "), "BMI1 2, base 1");
}

TEST(IsaCounts, CountUnknownMnemonicsApartAndAddUp) {
    using enum Extension;
    IsaCounts a = countsOf({{avx2}, {avx2}});
    a.add(IsaNeeds{});  // a mnemonic the table lacks
    EXPECT_EQ(a.unknown, 1);
    EXPECT_EQ(a.levelText(), "at least v3 (AVX2 only)");
    // The flag writes the level with its x86-64- prefix and changes nothing else in the text.
    EXPECT_EQ(a.levelText(true), "at least x86-64-v3 (AVX2 only)");
    EXPECT_EQ(a.extensionsText(",", ":"), "AVX2:2,unknown:1");

    IsaCounts b = countsOf({{avx512bw}, {avx2}});
    b.add(a);
    // AVX2 adds up to 1 + 2 = 3 but leaves the brackets, since the level is now 4 and AVX2 belongs
    // to level 3. The unknown instruction came over from a, and "at least" with it.
    EXPECT_EQ(b.levelText(), "at least v4 (AVX512BW only)");
    EXPECT_EQ(b.extensionsText(",", ":"), "AVX2:3,AVX512BW:1,unknown:1");
}

// Only unknown instructions: the level is the least it can be, never
// every processor's.
TEST(IsaCounts, ReadAtLeastWithOnlyUnknownInstructions) {
    IsaCounts counts;
    counts.add(IsaNeeds{});
    EXPECT_EQ(counts.levelText(), "at least v1");
    EXPECT_EQ(counts.level(), 1);
}

TEST(IsaCounts, KnowWhenNoSingleProcessorHasTheExtensions) {
    using enum Extension;
    // The flag is true where AVX-512 meets XOP, FMA4, 3DNow! or PadLock. Each of those passes
    // without AVX-512, as PadLock with AVX2 shows, and an either-or extension is met by whichever
    // alternative fits.
    const std::vector<std::pair<std::vector<std::vector<Extension>>, bool>> cases = {
        {{{avx512f}, {xop}}, true},
        {{{avx512bw}, {fma4}}, true},
        {{{avx512vnni}, {amd3dnow}}, true},
        {{{avx512f, avx512vl}, {padlock}}, true},
        {{{avx2}, {xop}, {fma4}}, false},         // Bulldozer
        {{{avx512f}, {sse4a}}, false},            // Zen 4
        {{{avx512f}, {sse_or_amd3dnow}}, false},  // either one: SSE
        {{{avx512f}, {amd3dnow_or_prefetchw}}, false},
        {{{padlock}, {avx2}}, false},
    };
    for (const auto& [instructions, none] : cases)
        EXPECT_EQ(countsOf(instructions).noSingleProcessor(), none)
            << countsOf(instructions).extensionsText(", ", " ");
}

// The vector columns: packed and scalar instructions counted, the width the
// widest of the packed ones alone; two counts add up.
TEST(IsaCounts, CountVectorWorkAndItsWidestRegister) {
    // The extension is AVX throughout, because these columns depend only on the vector use and the
    // width.
    auto instruction = [](VectorUse use, VectorWidth width) {
        IsaNeeds needs;
        needs.known = true;
        needs.extensions[0] = Extension::avx;
        needs.vector = use;
        needs.width = width;
        return needs;
    };
    IsaCounts a;
    a.add(instruction(VectorUse::packed, VectorWidth::bits128));
    a.add(instruction(VectorUse::scalar, VectorWidth::bits512));  // a scalar widens nothing
    a.add(instruction(VectorUse::none, VectorWidth::none));
    a.add(instruction(VectorUse::packed, VectorWidth::bits256));
    // Four instructions: two packed, one scalar and one that is neither. The width is the larger
    // of the packed 128 and 256, not the scalar's 512.
    EXPECT_EQ(a.vectors.instructions, 4);
    EXPECT_EQ(a.vectors.vector, 2);
    EXPECT_EQ(a.vectors.scalar, 1);
    EXPECT_EQ(a.vectors.width, VectorWidth::bits256);
    IsaCounts b;
    b.add(instruction(VectorUse::packed, VectorWidth::bits64));
    b.add(IsaNeeds{});
    b.add(a);
    // Two of its own plus four from a. The unknown one counts as an instruction but not as vector
    // work, so vector is 1 + 2 = 3, and the width grows from 64 to 256.
    EXPECT_EQ(b.vectors.instructions, 6);
    EXPECT_EQ(b.vectors.vector, 3);
    EXPECT_EQ(b.vectors.width, VectorWidth::bits256);
}

TEST(VectorWidthText, IsBitsOrADash) {
    const std::vector<std::pair<VectorWidth, std::string>> cases = {
        {VectorWidth::none, "-"},        {VectorWidth::bits64, "64"},
        {VectorWidth::bits128, "128"},   {VectorWidth::bits256, "256"},
        {VectorWidth::bits512, "512"},   {VectorWidth::scalable, "scalable"},
    };
    for (const auto& [width, text] : cases)
        EXPECT_EQ(vectorWidthText(width), text);
}

}  // namespace
