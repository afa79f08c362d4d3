// The aarch64, POWER and s390x tables held to binutils' source: each is
// what its generator makes of the source it names, sorted and unique, with
// levels that each include the one below.

#include "arch_table.h"

#include "held_lines.h"
#include "run_tool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// All three tests walk one shared list that ties a generator script and a checked-in source file
// to the table compiled into this program. The first test reruns the script and compares its
// output with the text of that file. The other two look at the compiled data alone, so they still
// run where the source archive or python3 is absent.
struct Generated {
    std::string generator;  // in tools/
    std::string table;      // in src/listing/
    const ArchTable* data;
};

const std::vector<Generated> generated = {
    {"gen_aarch64_table.py", "aarch64_table.cpp", &aarch64Table},
    {"gen_power_table.py", "power_table.cpp", &powerTable},
    {"gen_s390_table.py", "s390_table.cpp", &s390Table},
};

TEST(ArchTableSource, IsWhatEachGeneratorMakesOfBinutils) {
    for (const Generated& g : generated) {
        // The version is what follows the last blank of the table's source text, so "binutils
        // 2.40" would give "2.40". Without a blank, rfind returns npos, npos + 1 wraps to 0, and
        // the whole text is taken.
        const std::string version(g.data->source.substr(g.data->source.rfind(' ') + 1));
        const std::string tarball = std::string(BINUTILS_SOURCE_DIR) + "/binutils-" + version + ".tar.xz";
        if (!std::filesystem::exists(tarball))
            GTEST_SKIP() << "the source of binutils " << version
                         << " (Debian's binutils-source) is not in " << BINUTILS_SOURCE_DIR;
        const std::string python = PYTHON3_PATH;
        if (python.empty())
            GTEST_SKIP() << "python3 is not installed";
        ToolRunOptions onThisMachine;
        onThisMachine.hostProgram = true;
        const ToolRun run =
            runTool(python, {std::string(TOOLS_DIR) + "/" + g.generator, tarball}, onThisMachine);
        ASSERT_EQ(run.exitStatus, 0) << g.generator << ": " << run.err;
        expectSameLines(readFile(std::string(LISTING_SOURCE_DIR) + "/" + g.table), run.out, g.table);
    }
}

TEST(ArchTableEntries, AreSortedUniqueAndEachHasAForm) {
    for (const Generated& g : generated) {
        const auto entries = g.data->entries;
        ASSERT_GT(entries.size(), 1000U) << g.table;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (i > 0) {
                // One strict less-than between neighbours covers both order and uniqueness, since
                // two equal mnemonics fail it as well.
                EXPECT_LT(entries[i - 1].mnemonic, entries[i].mnemonic) << g.table << ", entry " << i;
            }
            bool hasForm = false;
            for (FeatureMask needs : entries[i].needs) {
                // A zero in needs is an unused slot. At least one slot must be filled, and each
                // filled one must carry the base bit.
                hasForm |= needs != 0;
                EXPECT_TRUE(needs == 0 || (needs & baseFeature) != 0)
                    << g.table << ": " << entries[i].mnemonic << " lacks the base bit";
            }
            EXPECT_TRUE(hasForm) << g.table << ": " << entries[i].mnemonic;
        }
    }
}

TEST(ArchTableLevels, EachIncludesTheOneBelowAndNamesItsOwnBit) {
    for (const Generated& g : generated) {
        const auto levels = g.data->levels;
        ASSERT_GT(levels.size(), 2U) << g.table;
        EXPECT_LE(g.data->features.size(), 64U) << g.table << ": more features than a mask holds";
        for (std::size_t i = 1; i < levels.size(); ++i) {
            const bool aarch64After85 = g.data == &aarch64Table && levels[i].name == "armv9-a";
            // armv9-a builds on armv8.5-a, not on armv8.8-a before it
            if (!aarch64After85) {
                // The expression keeps the bits of the level below that this one lacks: 0b011 &
                // ~0b111 is 0 and passes, while 0b011 & ~0b101 leaves 0b010 and fails.
                EXPECT_EQ(levels[i - 1].includes & ~levels[i].includes, 0U)
                    << g.table << ": " << levels[i].name << " lacks some of " << levels[i - 1].name;
            }
            EXPECT_NE(levels[i].includes & g.data->levelFeatures & ~levels[i - 1].includes, 0U)
                << g.table << ": " << levels[i].name << " names no level feature of its own";
        }
    }
}

}  // namespace
