// The reading of aarch64, POWER and s390x listing lines as objdump writes
// them, with raw bytes and without: mnemonic, features, vector use and
// width, data and unknown lines; and the level text of a set of features.

#include "arch_reading.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The names of a mask's features that are not levels alone, with spaces;
// "base" where there is no other.
std::string featureNames(const ArchTable& table, FeatureMask mask) {
    // A mask of 0, which the cases expect for data and unknown lines, is not equal to the base
    // bit, so it passes this return and leaves the loop below as an empty string. That keeps "no
    // features" apart from "base alone".
    if ((mask & ~table.levelFeatures) == baseFeature)
        return "base";
    // With another feature present the base bit adds nothing, so a mask of base and AdvSIMD gives
    // "AdvSIMD" and not "base AdvSIMD".
    mask &= ~baseFeature;
    std::string text;
    // Names come out in bit order, lowest first, whatever the instruction looks like. An expected
    // string with several features has to follow that order: "VSX MMA" holds because VSX has the
    // lower bit in the POWER table.
    for (std::size_t bit = 0; bit < table.features.size(); ++bit)
        if (((mask & ~table.levelFeatures) >> bit) & 1U)
            text.append(text.empty() ? "" : " ").append(table.features[bit].name);
    return text;
}

// Turns names back into feature bits. A feature answers to its level name or its plain name, so
// both "dotprod" and "DotProd" set the same bit; the comparison is exact, case and spaces
// included.
FeatureMask maskOf(const ArchTable& table, const std::vector<std::string>& names) {
    FeatureMask mask = 0;
    for (const std::string& n : names) {
        bool found = false;
        // The search does not stop at the first match: a name shared by several features sets the
        // bit of each.
        for (std::size_t bit = 0; bit < table.features.size(); ++bit)
            if (table.features[bit].levelName == n || table.features[bit].name == n) {
                mask |= FeatureMask{1} << bit;
                found = true;
            }
        // A misspelt name fails the test here, but the loop goes on and the mask comes back
        // without that bit, so a wrong level text may be reported as well. The ASSERT form would
        // not compile, as it returns without a value from a function that has to give one.
        EXPECT_TRUE(found) << "no feature " << n;
    }
    return mask;
}

// One instruction in objdump's two forms, with a single expected reading for both. A new case
// needs the same address, mnemonic and operands in both strings; only the raw byte column may
// differ.
struct LineCase {
    Architecture architecture;
    std::string withBytes;    // as objdump -d writes it
    std::string withoutBytes; // as objdump -d --no-show-raw-insn writes it
    ArchLineKind kind;
    // Filled for data and unknown lines too: ".inst" and "frobnicate" are expected back as
    // written, while their features stay empty.
    std::string mnemonic;
    std::string features;     // featureNames of the reading
    // Operands decide this as much as the mnemonic. The aarch64 ldr is none into x0, scalar into
    // s0 and packed into q0; a whole-register mov and a movi of zero are none although they need
    // AdvSIMD.
    VectorUse vector;
    // Anything but none goes with packed use only: a scalar instruction on a vector register, such
    // as fadd on s0, has no width here.
    VectorWidth width;
};

// The raw byte column differs by architecture, and the reading has to step over each form: one
// word of eight hex digits for aarch64, four byte pairs for POWER, and two, four or six pairs for
// s390x, padded to the same width. POWER also parts the mnemonic from its operands with spaces
// where the others use a tab. Addresses may repeat among the cases, since each line is read by
// itself.
const std::vector<LineCase> lineCases = {
    {Architecture::aarch64, "   0:\t8b020020 \tadd\tx0, x1, x2", "   0:\tadd\tx0, x1, x2",
     ArchLineKind::instruction, "add", "base", VectorUse::none, VectorWidth::none},
    {Architecture::aarch64, "   4:\t4ea28420 \tadd\tv0.4s, v1.4s, v2.4s",
     "   4:\tadd\tv0.4s, v1.4s, v2.4s", ArchLineKind::instruction, "add", "AdvSIMD",
     VectorUse::packed, VectorWidth::bits128},
    {Architecture::aarch64, "   8:\t0ea28420 \tadd\tv0.2s, v1.2s, v2.2s",
     "   8:\tadd\tv0.2s, v1.2s, v2.2s", ArchLineKind::instruction, "add", "AdvSIMD",
     VectorUse::packed, VectorWidth::bits64},
    {Architecture::aarch64, "   c:\t04a20020 \tadd\tz0.s, z1.s, z2.s",
     "   c:\tadd\tz0.s, z1.s, z2.s", ArchLineKind::instruction, "add", "SVE", VectorUse::packed,
     VectorWidth::scalable},
    {Architecture::aarch64, "  10:\t1e222820 \tfadd\ts0, s1, s2", "  10:\tfadd\ts0, s1, s2",
     ArchLineKind::instruction, "fadd", "FP", VectorUse::scalar, VectorWidth::none},
    {Architecture::aarch64, "  14:\t4e829420 \tsdot\tv0.4s, v1.16b, v2.16b",
     "  14:\tsdot\tv0.4s, v1.16b, v2.16b", ArchLineKind::instruction, "sdot", "DotProd",
     VectorUse::packed, VectorWidth::bits128},
    {Architecture::aarch64, "  18:\t4ea11c20 \tmov\tv0.16b, v1.16b", "  18:\tmov\tv0.16b, v1.16b",
     ArchLineKind::instruction, "mov", "AdvSIMD", VectorUse::none, VectorWidth::none},
    {Architecture::aarch64, "  1c:\t6f00e400 \tmovi\tv0.2d, #0x0", "  1c:\tmovi\tv0.2d, #0x0",
     ArchLineKind::instruction, "movi", "AdvSIMD", VectorUse::none, VectorWidth::none},
    {Architecture::aarch64, "  20:\t0e043c20 \tmov\tw0, v1.s[0]", "  20:\tmov\tw0, v1.s[0]",
     ArchLineKind::instruction, "mov", "AdvSIMD", VectorUse::scalar, VectorWidth::none},
    // binutils gives the loads of SIMD&FP registers no feature of their own
    // A target's address is no register: d14 and b20 are hexadecimal.
    {Architecture::aarch64, "  28:\t58000060 \tldr\tx0, d14 <table>", "  28:\tldr\tx0, d14 <table>",
     ArchLineKind::instruction, "ldr", "base", VectorUse::none, VectorWidth::none},
    {Architecture::aarch64, "  2c:\t1c000060 \tldr\ts0, b20 <c>", "  2c:\tldr\ts0, b20 <c>",
     ArchLineKind::instruction, "ldr", "base", VectorUse::scalar, VectorWidth::none},
    {Architecture::aarch64, "  24:\t3dc00000 \tldr\tq0, [x0]", "  24:\tldr\tq0, [x0]",
     ArchLineKind::instruction, "ldr", "base", VectorUse::packed, VectorWidth::bits128},
    // The stack pointer is a general register; a register after it, or
    // before a symbol name or a comment, is read.
    {Architecture::aarch64, "  3c:\t910043ff \tadd\tsp, sp, #0x10", "  3c:\tadd\tsp, sp, #0x10",
     ArchLineKind::instruction, "add", "base", VectorUse::none, VectorWidth::none},
    {Architecture::aarch64, "  40:\tfd0007e0 \tstr\td0, [sp, #8]", "  40:\tstr\td0, [sp, #8]",
     ArchLineKind::instruction, "str", "base", VectorUse::scalar, VectorWidth::none},
    {Architecture::aarch64, "  44:\t3d8007e0 \tstr\tq0, [sp, #16]", "  44:\tstr\tq0, [sp, #16]",
     ArchLineKind::instruction, "str", "base", VectorUse::packed, VectorWidth::bits128},
    {Architecture::aarch64, "  48:\t3d8003e0 \tstr\tq0, [sp]", "  48:\tstr\tq0, [sp]",
     ArchLineKind::instruction, "str", "base", VectorUse::packed, VectorWidth::bits128},
    {Architecture::aarch64, "  4c:\t90000000 \tadrp\tx0, 0 <sys_sigabbrev@GLIBC_2.17>",
     "  4c:\tadrp\tx0, 0 <sys_sigabbrev@GLIBC_2.17>", ArchLineKind::instruction, "adrp", "base",
     VectorUse::none, VectorWidth::none},
    {Architecture::aarch64, "  50:\td2800020 \tmov\tx0, #0x1                   \t// #1",
     "  50:\tmov\tx0, #0x1                   \t// #1", ArchLineKind::instruction, "mov", "base",
     VectorUse::none, VectorWidth::none},
    {Architecture::aarch64, "  28:\t04a0e3e4 \tcntw\tx4", "  28:\tcntw\tx4",
     ArchLineKind::instruction, "cntw", "SVE", VectorUse::none, VectorWidth::none},
    {Architecture::aarch64, "  2c:\t54ffff41 \tb.ne\t20 <f+0x20>  // b.any",
     "  2c:\tb.ne\t20 <f+0x20>  // b.any", ArchLineKind::instruction, "b.ne", "base",
     VectorUse::none, VectorWidth::none},
    {Architecture::aarch64, "  30:\t00000000 \tudf\t#0", "  30:\tudf\t#0",
     ArchLineKind::instruction, "udf", "base", VectorUse::none, VectorWidth::none},
    {Architecture::aarch64, "  34:\t12345678 \t.inst\t0x12345678 ; undefined",
     "  34:\t.inst\t0x12345678 ; undefined", ArchLineKind::data, ".inst", "", VectorUse::none,
     VectorWidth::none},
    {Architecture::aarch64, "  38:\t12345678 \tfrobnicate\tx0", "  38:\tfrobnicate\tx0",
     ArchLineKind::unknown, "frobnicate", "", VectorUse::none, VectorWidth::none},
    {Architecture::power, "  44:\t08 02 8b f1 \txvmaddasp vs12,vs11,vs0",
     "  44:\txvmaddasp vs12,vs11,vs0", ArchLineKind::instruction, "xvmaddasp", "VSX",
     VectorUse::packed, VectorWidth::bits128},
    {Architecture::power, "   0:\t00 00 06 2c \tcmpwi   r6,0", "   0:\tcmpwi   r6,0",
     ArchLineKind::instruction, "cmpwi", "base", VectorUse::none, VectorWidth::none},
    {Architecture::power, "  14:\t2c 0c 00 f0 \txscvdpspn vs0,vs1", "  14:\txscvdpspn vs0,vs1",
     ArchLineKind::instruction, "xscvdpspn", "VSX", VectorUse::scalar, VectorWidth::none},
    {Architecture::power, "   c:\td6 18 02 ec \tdmxvf32gerpp a0,vs34,vs35",
     "   c:\tdmxvf32gerpp a0,vs34,vs35", ArchLineKind::instruction, "dmxvf32gerpp", "VSX MMA",
     VectorUse::packed, VectorWidth::bits512},
    {Architecture::power, "   8:\t00 00 00 00 \t.long 0x0", "   8:\t.long 0x0", ArchLineKind::data,
     ".long", "", VectorUse::none, VectorWidth::none},
    {Architecture::s390x, "  3c:\te7 22 62 00 40 8f \tvfmasb\t%v2,%v2,%v6,%v4",
     "  3c:\tvfmasb\t%v2,%v2,%v6,%v4", ArchLineKind::instruction, "vfmasb",
     "Vector Enhancements Facility 1", VectorUse::packed, VectorWidth::bits128},
    {Architecture::s390x, "  2c:\te7 00 40 00 20 8f \twfmadb\t%v0,%v0,%v4,%v2",
     "  2c:\twfmadb\t%v0,%v0,%v4,%v2", ArchLineKind::instruction, "wfmadb", "Vector Facility",
     VectorUse::scalar, VectorWidth::none},
    {Architecture::s390x, "  1e:\ta7 19 00 00       \tlghi\t%r1,0", "  1e:\tlghi\t%r1,0",
     ArchLineKind::instruction, "lghi", "base", VectorUse::none, VectorWidth::none},
    {Architecture::s390x, "  5a:\t07 8e             \tber\t%r14", "  5a:\tber\t%r14",
     ArchLineKind::instruction, "ber", "base", VectorUse::none, VectorWidth::none},
};

TEST(ArchReading, ReadsEachLineAlikeWithRawBytesAndWithout) {
    for (const LineCase& c : lineCases) {
        const ArchReading reading(c.architecture);
        for (const std::string& line : {c.withBytes, c.withoutBytes}) {
            const ArchInstruction i = reading.read(line);
            // The enums are compared as int so that a failure prints plain numbers; GoogleTest has
            // no readable form for a scoped enum without a printer.
            EXPECT_EQ(static_cast<int>(i.kind), static_cast<int>(c.kind)) << line;
            EXPECT_EQ(i.mnemonic, c.mnemonic) << line;
            // Compared by name, which leaves out the bits that only mark a level. A wrong level
            // bit therefore does not show here; the tests that go through levelText cover those.
            EXPECT_EQ(featureNames(*reading.table(), i.features), c.features) << line;
            EXPECT_EQ(static_cast<int>(i.vector), static_cast<int>(c.vector)) << line;
            EXPECT_EQ(static_cast<int>(i.width), static_cast<int>(c.width)) << line;
        }
    }
}

// Every mnemonic of each table is found, and a word one byte away from one
// (its last byte changed, one byte more or less) only where that word is a
// mnemonic too: the lookup tells apart mnemonics that share their first or
// last 16 bytes.
TEST(ArchReading, FindsEveryMnemonicOfItsTableAndNoWordNextToOne) {
    for (Architecture a : {Architecture::aarch64, Architecture::power, Architecture::s390x}) {
        const ArchReading reading(a);
        // A table may list a mnemonic in several entries; the set keeps one of each, and also
        // answers below whether a neighbouring word is a mnemonic itself.
        std::set<std::string, std::less<>> mnemonics;
        for (const ArchEntry& e : reading.table()->entries)
            mnemonics.emplace(e.mnemonic);
        // The line is built without raw bytes and with a lone "0" as operand, so the kind has to
        // follow from the mnemonic, whether or not the operand suits it. The kind is returned by
        // value, so nothing refers to the temporary line once the call ends.
        const auto kindOf = [&](const std::string& word) {
            return reading.read("   0:\t" + word + "\t0").kind;
        };
        for (const std::string& m : mnemonics) {
            EXPECT_EQ(static_cast<int>(kindOf(m)), static_cast<int>(ArchLineKind::instruction))
                << architectureName(a) << " " << m;
            std::string changed = m;
            // The replacement has to differ from the byte it replaces, hence y where the word
            // already ends in z. For "add" the three neighbours are "adz", "addz" and "ad".
            changed.back() = changed.back() == 'z' ? 'y' : 'z';
            for (const std::string& near : {changed, m + "z", m.substr(0, m.size() - 1)}) {
                // Three neighbours prove nothing and are passed over: the empty word left by
                // shortening a one-letter mnemonic, a word with a leading dot, which may read as
                // data like .long, and a word that is in the table, as "adds" shortened to "add".
                if (near.empty() || near[0] == '.' || mnemonics.contains(near))
                    continue;
                EXPECT_EQ(static_cast<int>(kindOf(near)), static_cast<int>(ArchLineKind::unknown))
                    << architectureName(a) << " " << near << " beside " << m;
            }
        }
    }
}

// These lines have to give none and not unknown, because a reader that counts unknown mnemonics
// would otherwise count headings and relocations. The hardest is "401029:" followed by bytes
// alone: it has an address and a byte column like an instruction, but no mnemonic, and "00" must
// not be taken for one.
TEST(ArchReading, HoldsNoInstructionInOtherLines) {
    const ArchReading reading(Architecture::aarch64);
    for (const std::string& line :
         {std::string("0000000000000000 <saxpy>:"), std::string("Disassembly of section .text:"),
          std::string("k.o:     file format elf64-littleaarch64"), std::string("\t..."),
          std::string("\t\t\t8: R_AARCH64_CALL26\tmemcpy"), std::string("  401029:\t00 00 00"),
          std::string("")})
        EXPECT_EQ(static_cast<int>(reading.read(line).kind), static_cast<int>(ArchLineKind::none))
            << line;
}

TEST(ArchReading, ArchitecturesWithoutATableReadEveryMnemonicAsUnknown) {
    EXPECT_FALSE(ArchReading::covers(Architecture::other));
    EXPECT_FALSE(ArchReading::covers(Architecture::x86_64));
    // A reading can still be made and used for an architecture that covers() denies.
    const ArchReading riscv(Architecture::other);
    // The line has the shape of an instruction, so it is unknown and not none, even though "add"
    // is a mnemonic in other tables.
    EXPECT_EQ(static_cast<int>(riscv.read("   0:\t00b50533 \tadd\ta0,a0,a1").kind),
              static_cast<int>(ArchLineKind::unknown));
    // With no levels to choose from the text is empty, even for the base feature that gives
    // "armv8-a" on aarch64.
    EXPECT_EQ(riscv.levelText(baseFeature), "");
}

struct LevelCase {
    Architecture architecture;
    std::vector<std::string> features;  // level names of features, levels alone included
    // The level's name, then " + " and the level name of each feature that the level does not
    // include.
    std::string level;
};

// The pairs show what moves the level and what is only added to it. On aarch64, lse alone stays
// "armv8-a + lse", but with v8.1 set the level is armv8.1-a, which includes lse, so the suffix
// goes. Likewise v8.5 with v9 fits armv9-a, while v8.6 with v9 needs armv9.1-a. MMA stays a suffix
// even at POWER10, as that level does not include it.
TEST(ArchReading, NamesTheLowestLevelAndTheFeaturesBeyondIt) {
    const std::vector<LevelCase> cases = {
        {Architecture::aarch64, {"base"}, "armv8-a"},
        {Architecture::aarch64, {"base", "fp", "simd"}, "armv8-a"},
        {Architecture::aarch64, {"base", "v8.2", "dotprod"}, "armv8.2-a + dotprod"},
        {Architecture::aarch64, {"base", "v8.2", "sve"}, "armv8.2-a + sve"},
        {Architecture::aarch64, {"base", "lse"}, "armv8-a + lse"},
        {Architecture::aarch64, {"base", "v8.1", "lse"}, "armv8.1-a"},
        {Architecture::aarch64, {"base", "v8.5", "v9", "sve2"}, "armv9-a"},
        {Architecture::aarch64, {"base", "v8.6", "v9", "sve2"}, "armv9.1-a"},
        {Architecture::power, {"base"}, "ISA 2.01 (POWER4)"},
        {Architecture::power, {"base", "VMX"}, "ISA 2.01 (POWER4) + VMX"},
        {Architecture::power, {"base", "ISA 2.07 (POWER8)", "VMX", "VSX"}, "ISA 2.07 (POWER8)"},
        {Architecture::power, {"base", "ISA 3.1 (POWER10)", "VSX", "MMA"}, "ISA 3.1 (POWER10) + MMA"},
        {Architecture::s390x, {"base"}, "z900"},
        {Architecture::s390x, {"base", "z13", "Vector Facility"}, "z13"},
        {Architecture::s390x, {"base", "z14", "Vector Enhancements Facility 1"}, "z14"},
    };
    for (const LevelCase& c : cases) {
        const ArchReading reading(c.architecture);
        // Names are looked up in the table of the case's own architecture, so the same word, such
        // as "base", may stand for a level of its own in each.
        EXPECT_EQ(reading.levelText(maskOf(*reading.table(), c.features)), c.level)
            << architectureName(c.architecture) << ", " << c.level;
    }
}

}  // namespace

namespace {

// Arm's architecture lets SVE, FP16, BF16, RCpc and the complex-number
// instructions be built from Armv8.2-A on, where binutils names no version:
// code that uses one reads armv8.2-a at least, the features built on SVE too.
TEST(ArchReading, ReadsTheFeaturesOfArmv82AtArmv82) {
    const ArchReading reading(Architecture::aarch64);
    // Here the features come from reading a line, not from names as in the level cases above, so
    // this checks that the reading itself sets the v8.2 bit. Without it the level would stay below
    // armv8.2-a. The SVE2 urhadd is expected as "+ sve2" alone, with no "+ sve" beside it.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"  10:\ta540a020 \tld1w\t{z0.s}, p0/z, [x1, x0, lsl #2]", "armv8.2-a + sve"},
        {"  14:\t65a00c20 \tfmla\tz0.s, p3/m, z1.s, z2.s", "armv8.2-a + sve"},
        {"  18:\t4543d441 \turhadd\tz1.b, p5/m, z1.b, z2.b", "armv8.2-a + sve2"},
        {"  20:\tb8bfc020 \tldapr\tw0, [x1]", "armv8.2-a + rcpc"},
    };
    for (const auto& [line, level] : cases) {
        const ArchInstruction i = reading.read(line);
        EXPECT_EQ(static_cast<int>(i.kind), static_cast<int>(ArchLineKind::instruction)) << line;
        EXPECT_EQ(reading.levelText(i.features), level) << line;
    }
}

}  // namespace
