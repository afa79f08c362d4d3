// The extensions' names and the x86-64 psABI's levels.

#include "extension.h"

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The psABI's lists, XSAVE (its OSXSAVE) in v3: each level adds these, and no
// plain extension beyond them has a level.
TEST(ExtensionLevel, IsThePsAbisLevels) {
    using enum Extension;
    // Each row holds only what its level adds to the one below, in the order levelExtensions gives
    // it, because vectors compare element by element.
    const std::vector<std::pair<int, std::vector<Extension>>> levels = {
        {1, {base, x87, mmx, sse, sse2}},
        {2, {sse3, ssse3, sse4_1, sse4_2, popcnt, cmpxchg16b, lahf_sahf}},
        {3, {avx, avx2, bmi1, bmi2, f16c, fma, lzcnt, movbe, xsave}},
        {4, {avx512f, avx512bw, avx512cd, avx512dq, avx512vl}},
    };
    // Ends at 5 + 7 + 9 + 5 = 26, the extensions of the four rows.
    std::size_t inLevels = 0;
    for (const auto& [level, extensions] : levels) {
        const std::span<const Extension> added = levelExtensions(level);
        EXPECT_EQ(std::vector<Extension>(added.begin(), added.end()), extensions)
            << "the extensions v" << level << " adds";
        for (Extension e : extensions) {
            EXPECT_EQ(extensionLevel(e), level) << extensionName(e);
            EXPECT_EQ(presupposedLevel(e), level) << extensionName(e);
            ++inLevels;
        }
    }
    // Levels run from 1 to 4; a number on either side gives an empty span.
    EXPECT_TRUE(levelExtensions(0).empty());
    EXPECT_TRUE(levelExtensions(5).empty());
    std::size_t total = 0;
    for (std::size_t i = 1; i < extensionCount; ++i) {
        const auto e = static_cast<Extension>(i);
        // Either-or extensions are left out of this sum: sse_or_amd3dnow has level 1 but stands in
        // none of the rows above, and would make it 27. The comparison adds 1 or 0.
        total += extensionLevel(e) > 0 && alternativesOf(e)[0] == none;
    }
    EXPECT_EQ(total, inLevels) << "plain extensions that a level includes";
}

// An either-or extension is named for both alternatives and needs no more
// than the one a lower level has.
TEST(EitherOrExtension, IsNamedForBothAndHasTheLowerLevel) {
    using enum Extension;
    struct Case {
        Extension e;
        std::string_view name;
        std::array<Extension, 2> alternatives;
        // A level of 0 means that no level includes the extension. The presupposed level is still
        // at least 1 in these cases.
        int level, presupposed;
    };
    const Case cases[] = {
        {hle_or_rtm, "HLE|RTM", {hle, rtm}, 0, 1},
        {sse_or_amd3dnow, "SSE|3DNOW", {sse, amd3dnow}, 1, 1},
        {amd3dnow_or_prefetchw, "3DNOW|PREFETCHW", {amd3dnow, prefetchw}, 0, 1},
    };
    std::size_t eitherOr = 0;
    for (std::size_t i = 1; i < extensionCount; ++i)
        eitherOr += alternativesOf(static_cast<Extension>(i))[0] != none;
    // An either-or extension added without a case here makes this count differ.
    EXPECT_EQ(eitherOr, std::size(cases)) << "either-or extensions";
    for (const Case& c : cases) {
        EXPECT_EQ(extensionName(c.e), c.name);
        EXPECT_EQ(alternativesOf(c.e), c.alternatives) << c.name;
        EXPECT_EQ(extensionLevel(c.e), c.level) << c.name;
        EXPECT_EQ(presupposedLevel(c.e), c.presupposed) << c.name;
    }
    // A plain extension has none in both places, which is what the loops of these tests check to
    // tell the two kinds apart.
    EXPECT_EQ(alternativesOf(hle), (std::array<Extension, 2>{none, none}));
}

TEST(ExtensionName, IsOneNamePerExtension) {
    std::vector<std::string> names;
    for (std::size_t i = 1; i < extensionCount; ++i) {
        std::string name(extensionName(static_cast<Extension>(i)));
        ASSERT_FALSE(name.empty()) << "extension " << i;
        // Names are printed in lists such as "AVX2:2,unknown:1" and "base 1, BMI1 1", where a
        // blank, comma or colon inside a name could not be told from a separator.
        EXPECT_EQ(name.find_first_of(" \t,:"), std::string::npos) << name;
        // Each name is compared with those before it, so every pair is compared once.
        for (const std::string& other : names)
            EXPECT_NE(name, other);
        names.push_back(name);
    }
}

}  // namespace
