/*
 * Checks two functions that read one line of a disassembly listing, isInstructionLine and
 * firstMnemonic, against tables of literal lines. Each test walks its table with EXPECT_EQ, so a
 * failing row does not hide later ones, and prints the line with unusual bytes escaped. The
 * functions are tested apart: firstMnemonic also gets lines the filter rejects, such as "ab",
 * which has no colon.
 */
#include "listing_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct FilterCase {
    std::string line;
    bool accepted;
};

TEST(IsInstructionLine, NeedsTwoFieldsAndAColonInTheFirst) {
    // Literals are split after a hex escape because "\xA0addps" would read the a and the d's as
    // further hex digits. The NUL row passes its length, 6, since the string would otherwise end
    // at "1:" and test a single field instead.
    const std::vector<FilterCase> cases = {
        {"  401000:\tf3 0f 1e fa          \tendbr64", true},
        {"dump:     file format elf64-x86-64", true},
        {"my dump:     file format elf64-x86-64", false},  // colon in the second field
        {"Disassembly of section .text:", false},
        {"0000000000401000 <kernel>:", false},
        {"\t...", false},
        {"", false},
        {"  401000:", false},                                 // one field
        {"  401000:   \t ", false},
        {"x: y", true},
        {"a:b c", true},
        {":x y", true},
        {"  401000:\xC2\xA0" "addps", true},                   // no-break space separates
        {"  401000:\xA0" "addps", false},                      // a lone 0xA0 does not
        {"  401000:\xE3\x80\x80" "addps", true},
        {"\xC2\xA0\xC2\xA0" "1:\tnop", true},
        {std::string("1:\0nop", 6), false},                  // NUL is no white space
    };
    for (const FilterCase& c : cases)
        EXPECT_EQ(isInstructionLine(c.line), c.accepted) << testing::PrintToString(c.line);
}

struct WordCase {
    std::string line;
    std::string mnemonic;
};

TEST(FirstMnemonic, TakesTheFirstWordOfTwoOrMoreLowercaseLetters) {
    // The mnemonic is not always the instruction: in the first row the encoding byte fe is the
    // first all-lowercase word, and cvtsi2sd is passed over for its digit, leaving rdx.
    const std::vector<WordCase> cases = {
        {"  401008:\t66 0f fe c4          \tpaddd  %xmm4,%xmm0", "fe"},
        {"  40100c:\t66 0f 74 c8          \tpcmpeqb %xmm0,%xmm1", "pcmpeqb"},
        {"  401018:\tf2 48 0f 2a c2       \tcvtsi2sd %rdx,%xmm0", "rdx"},
        {"  40101d:\tlock xadd %rcx,(%rdx)", "lock"},
        {"  401029:\t00 00 00 ", ""},
        {"      fa:\t90                   \tnop", "fa"},                // address of an object file
        {"     abc:\tnop", "abc"},
        {"  401000:\tendbr64", ""},
        {"  401000:\tADDPS  %XMM1,%XMM0", ""},
        {"  401000:\tcall   401020 <foo_bar>", "call"},
        {"  401000:\tcall   401020 <_init>", "call"},
        {"  401000:\txmm0 foo_bar _init r8 0x8 0xff aB Ab", ""},
        {"   4: R_X86_64_PLT32\tfoo-0x4", "foo"},
        {"1: \xC3\xA9" "addps", "addps"},                            // é ends the word before
        {"1: addps\xC3\xA9", "addps"},
        {"1: a b c de", "de"},
        {"1: x", ""},
        {"1:\tverylongwordwithoutanydigits", "verylongwordwithoutanydigits"},
        {"%s%n: addps", "addps"},
        {"", ""},
        {"ab", "ab"},
        {"_ab ab", "ab"},
    };
    for (const WordCase& c : cases)
        EXPECT_EQ(firstMnemonic(c.line), c.mnemonic) << testing::PrintToString(c.line);
}

}  // namespace
