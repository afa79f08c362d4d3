// The lines that start and end functions, the raw-bytes column and where
// an instruction starts, as objdump prints them and as other lines that come
// close look.

#include "listing_layout.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>

namespace {

struct HeaderCase {
    std::string line;
    std::optional<std::pair<std::string, std::string>> header;  // address, name
};

TEST(ListingLayout, FunctionHeaders) {
    using P = std::pair<std::string, std::string>;
    const HeaderCase cases[] = {
        {"0000000000401000 <main>:", P{"0000000000401000", "main"}},
        {"00401000 <_start>:", P{"00401000", "_start"}},
        {"0 <a>:", P{"0", "a"}},
        {"0000000000000000 <>:", P{"0000000000000000", ""}},
        // The name runs to the last ">:": blanks, brackets, quotes, colons.
        {"0000000000000040 <Box<float, 8>::sum() const>:",
         P{"0000000000000040", "Box<float, 8>::sum() const"}},
        {"0000000000000040 <operator\"\" _kb(unsigned long long)>:",
         P{"0000000000000040", "operator\"\" _kb(unsigned long long)"}},
        {"0000000000000040 <f>:>:", P{"0000000000000040", "f>:"}},
        {"0000000000001020 <printf@plt>:", P{"0000000000001020", "printf@plt"}},
        {"0000000000000010 <a\tb>:", P{"0000000000000010", "a\tb"}},
        // Not headers.
        {"<main>:", std::nullopt},                       // objdump --no-addresses
        {"0000000000401000 <main>", std::nullopt},       // no colon
        {"0000000000401000 <main>: ", std::nullopt},     // not at the end
        {"0000000000401000  <main>:", std::nullopt},     // two blanks
        {" 0000000000401000 <main>:", std::nullopt},     // indented
        {"000000000040100G <main>:", std::nullopt},      // not hexadecimal
        {"0000000000401000 <:", std::nullopt},           // too short for both brackets
        {"0000000000401000 <>", std::nullopt},
        {"0000000000401000:\te8 00 00 00 00 \tcall 0 <main>:", std::nullopt},
        {"ffffffff81000000:\t48 8d 05 00 00 00 00\tlea 0x0(%rip),%rax", std::nullopt},
        {"", std::nullopt},
    };
    for (const HeaderCase& c : cases) {
        std::optional<FunctionHeader> got = functionHeader(c.line);
        ASSERT_EQ(got.has_value(), c.header.has_value()) << c.line;
        if (got) {
            EXPECT_EQ(got->address, c.header->first) << c.line;
            EXPECT_EQ(got->name, c.header->second) << c.line;
        }
    }
}

TEST(ListingLayout, SectionHeadings) {
    const std::pair<std::string, bool> cases[] = {
        {"Disassembly of section .text:", true},
        {"Disassembly of section .text._ZNK3BoxIfLi8EE3sumEv:", true},
        {"Disassembly of section .plt.sec:", true},
        {"Disassembly of section .text", false},
        {"Disassembly of section:", false},
        {" Disassembly of section .text:", false},
        {"disassembly of section .text:", false},
    };
    for (const auto& [line, heading] : cases)
        EXPECT_EQ(isSectionHeading(line), heading) << line;
}

TEST(ListingLayout, FileHeaders) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"kernels.o:     file format elf64-x86-64", "kernels.o"},
        {"/usr/lib/libc.so.6:     file format elf64-x86-64", "/usr/lib/libc.so.6"},
        {"my dump.o:     file format elf32-i386", "my dump.o"},
        {"prog.exe:     file format pei-x86-64", "prog.exe"},
        {"a:     file format b:     file format elf64-x86-64", "a:     file format b"},
        {"dump:     file format elf64-littleaarch64", "dump"},
        {"\tb.o:     file format elf64-x86-64", "\tb.o"},  // a name that begins with a tab
        // Not headers.
        {":     file format elf64-x86-64", std::nullopt},
        {"kernels.o:     file format ", std::nullopt},
        {"kernels.o:     file format elf64 x86-64", std::nullopt},
        {"kernels.o:     file format elf64<", std::nullopt},
        {"kernels.o:    file format elf64-x86-64", std::nullopt},
        {"In archive libk.a:", std::nullopt},
        {"ffffffff81000000:\te8 00 00 00 00\tcall 0 <f:     file format x>", std::nullopt},
    };
    for (const auto& [line, name] : cases) {
        std::optional<std::string_view> got = fileHeaderName(line);
        ASSERT_EQ(got.has_value(), name.has_value()) << line;
        if (got) {
            EXPECT_EQ(*got, *name) << line;
        }
    }
}

// A line, and the text from where the instruction starts, or none where the
// line has no instruction column at all.
using StartCase = std::pair<std::string, std::optional<std::string>>;

void expectStarts(std::span<const StartCase> cases, std::size_t (*start)(std::string_view)) {
    for (const auto& [line, instruction] : cases) {
        const std::size_t at = start(line);
        ASSERT_EQ(at != std::string::npos, instruction.has_value()) << line;
        if (instruction) {
            EXPECT_EQ(line.substr(at), *instruction) << line;
        }
    }
}

TEST(ListingLayout, InstructionStart) {
    const StartCase cases[] = {
        {"  401000:\tf3 0f 1e fa          \tendbr64", "endbr64"},
        {"  401004:\tsub    $0x8,%rsp", "sub    $0x8,%rsp"},
        {"  401000:\tfa                   \tcli", "cli"},
        // blanks where objdump writes tabs: the bytes are read one by one
        {"  401014:   c5 d5 db f4            vpand  %ymm4,%ymm5,%ymm6", "vpand  %ymm4,%ymm5,%ymm6"},
        {"\t401000: 90 nop", "nop"},
        // "add" is no byte: two hexadecimal letters, then a third
        {"  401000:\tadd    %eax,%eax", "add    %eax,%eax"},
        {"   0:\td503201f \tnop", "d503201f \tnop"},
        // objdump --visualize-jumps: the art before the raw bytes, plain and in colour
        {"   5:\t/-------------- 0f 8e df 00 00 00    \tjle    ea <saxpy+0xea>",
         "jle    ea <saxpy+0xea>"},
        {"  30:\t|  |        /-> c5 fc 10 0c 06       \tvmovups (%rsi,%rax,1),%ymm1",
         "vmovups (%rsi,%rax,1),%ymm1"},
        {"  47:\t|  |        \\-- 75 e7                \tjne    30 <saxpy+0x30>",
         "jne    30 <saxpy+0x30>"},
        {"  5b:\t|  |  |  +----> 41 89 d0             \tmov    %edx,%r8d", "mov    %edx,%r8d"},
        {"  60:\t|  X--|-------> 90                   \tnop", "nop"},
        {"   5:\t/-------------- jle    ea <saxpy+0xea>", "jle    ea <saxpy+0xea>"},
        {"   b:\t|               lea    -0x1(%rdx),%eax", "lea    -0x1(%rdx),%eax"},
        {"   0:\t                mov    %rdi,%rcx", "mov    %rdi,%rcx"},
        {"  11:\t\x1b[33m|\x1b[0m  \x1b[31m/-----------\x1b[0m jbe    f4 <saxpy+0xf4>",
         "jbe    f4 <saxpy+0xf4>"},
        {"   b:\t\x1b[38;5;162m|\x1b[0m               8d 42 ff             \tlea    -0x1(%rdx),%eax",
         "lea    -0x1(%rdx),%eax"},
        {"   5:\t\x1b[38;5;162m/\x1b[38;5;162m-\x1b[38;5;162m-\x1b[0m 0f 8e df 00 00 00    \tjle    ea",
         "jle    ea"},
        // a continuation line holds raw bytes alone
        {"  401029:\t00 00 00 ", ""},
        {"  401029:\t00 00 00", ""},
        {"  401000:\t", ""},
        {"  2e:\t|  |            00 00 ", ""},
        // no address, or no blank after its colon
        {"  401000:", std::nullopt},
        {"  401000:nop", std::nullopt},
        {"  40100G:\tret", std::nullopt},
        {"  :\tret", std::nullopt},
        {"0000000000401000 <kernel>:", std::nullopt},
        {"Disassembly of section .text:", std::nullopt},
        {"\t...", std::nullopt},
        {"", std::nullopt},
    };
    expectStarts(cases, instructionStart);
}

TEST(ListingLayout, ArchInstructionStart) {
    const StartCase cases[] = {
        {"   0:\t8b020020 \tadd\tx0, x1, x2", "add\tx0, x1, x2"},
        {"  44:\t08 02 8b f1 \txvmaddasp vs12,vs11,vs0", "xvmaddasp vs12,vs11,vs0"},
        {"  3c:\te7 22 62 00 40 8f \tvfmasb\t%v2,%v2,%v6,%v4", "vfmasb\t%v2,%v2,%v6,%v4"},
        {"  1e:\ta7 19 00 00       \tlghi\t%r1,0", "lghi\t%r1,0"},
        // without raw bytes: mnemonics of hexadecimal letters, tabs after them
        {"   0:\tadd\tx0, x1, x2", "add\tx0, x1, x2"},
        {"   4:\tbc\t15,0(%r1)", "bc\t15,0(%r1)"},
        {"   8:\tadd     r3,r4,r5", "add     r3,r4,r5"},
        {"   c:\tmov\tx0, #0x1                   \t// #1", "mov\tx0, #0x1                   \t// #1"},
        {"   8:\t.long 0x0", ".long 0x0"},
        // a continuation line holds raw bytes alone: no instruction
        {"  2e:\t00 00 00 00", std::nullopt},
        // a relocation reads as one; its capitals tell it apart later
        {"\t\t\t8: R_AARCH64_CALL26\tmemcpy", "R_AARCH64_CALL26\tmemcpy"},
        // no address, or no blank after its colon
        {"  401000:nop", std::nullopt},
        {"  /usr/src/k.c:12 (discriminator 1)", std::nullopt},
        {"0000000000000000 <saxpy>:", std::nullopt},
        {"", std::nullopt},
    };
    expectStarts(cases, archInstructionStart);
}

TEST(ListingLayout, RawBytes) {
    const std::pair<std::string, bool> cases[] = {
        {"  401000:\tf3 0f 1e fa          \tendbr64", true},
        {"   0:\t48 63 c7             \tmovslq %edi,%rax", true},
        {"  401029:\t00 00 00 ", true},
        {"ffffffff81000000:\tc3                   \tret", true},
        {"  401000:\tendbr64", false},
        {"  401004:\tsub    $0x8,%rsp", false},
        {"  401000:\tadd    %eax,%eax", false},  // two hex letters, then a third
        {"   0:\td503201f \tnop", false},           // a 32-bit word, not bytes
        {"\t\t\t5: R_X86_64_PLT32\tfoo-0x4", false},
        {"  401000: f3 0f 1e fa  endbr64", false},  // blanks where objdump writes tabs
        {"dump:     file format elf64-x86-64", false},
        {"\tf3 0f 1e fa          \tendbr64", false},  // --no-addresses
    };
    for (const auto& [line, raw] : cases)
        EXPECT_EQ(showsRawBytes(line), raw) << line;
}

}  // namespace
