// The extensions' names and the x86-64 psABI's levels.

#include "extension.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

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

}  // namespace
