// The architecture of objdump's object format words, and the format read
// from a file header.

#include "architecture.h"
#include "listing_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Format words go through architectureOfFormat, and whole listing lines through fileHeader, whose
// format part is then handed to the same lookup. Near misses are among the words:
// elf64-x86-64-extra must give other although it begins like a known format, and so must the empty
// string.
TEST(Architecture, OfEachObjectFormat) {
    const std::vector<std::pair<std::string, Architecture>> cases = {
        {"elf64-x86-64", Architecture::x86_64},        {"pei-x86-64", Architecture::x86_64},
        {"elf32-x86-64", Architecture::x86_64},        {"elf64-littleaarch64", Architecture::aarch64},
        {"elf64-bigaarch64", Architecture::aarch64},   {"pei-aarch64-little", Architecture::aarch64},
        {"elf64-powerpcle", Architecture::power},      {"elf64-powerpc", Architecture::power},
        {"elf32-powerpc", Architecture::power},        {"aixcoff64-rs6000", Architecture::power},
        {"elf64-s390", Architecture::s390x},           {"elf32-s390", Architecture::s390x},
        {"elf32-i386", Architecture::other},           {"pei-i386", Architecture::other},
        {"elf64-littleriscv", Architecture::other},    {"elf32-littlearm", Architecture::other},
        {"elf64-x86-64-extra", Architecture::other},   {"", Architecture::other},
    };
    // Both sides are turned into names, so a failure prints the two architectures as words.
    for (const auto& [format, architecture] : cases)
        EXPECT_EQ(architectureName(architectureOfFormat(format)), architectureName(architecture))
            << format;
}

TEST(Architecture, FormatOfAFileHeader) {
    // The archive's name and its bracketed member stay together as one name, and the colon and
    // blanks after them belong to neither part.
    const auto header = fileHeader("libc.a(printf.o):     file format elf64-littleaarch64");
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->name, "libc.a(printf.o)");
    EXPECT_EQ(architectureOfFormat(header->format), Architecture::aarch64);
    // An instruction line has a colon after its address too, so a colon alone must not make a file
    // header.
    EXPECT_FALSE(fileHeader("   0:\t8b020020 \tadd\tx0, x1, x2").has_value());
    EXPECT_EQ(fileHeaderName("k.o:     file format elf64-s390"), "k.o");
}

}  // namespace
