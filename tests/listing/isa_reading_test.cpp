// The ISA reading of single listing lines: which word is the mnemonic
// (after the address, the raw bytes and the prefixes), and what the
// instruction needs, its VEX or EVEX form read from the operands.

#include "isa_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const IsaTable& table() {
    static const IsaTable t;
    return t;
}

struct ReadingCase {
    std::string line;
    std::string mnemonic;  // "" for no instruction
    std::string operands = {};
    InstructionText::Pseudo pseudo = InstructionText::Pseudo::none;
};

TEST(ReadInstruction, TakesTheMnemonicColumnOfEveryLineShape) {
    using P = InstructionText::Pseudo;
    const std::vector<ReadingCase> cases = {
        // without raw bytes, AT&T and Intel
        {"  401000:\tendbr64", "endbr64", ""},
        {"  401004:\tsub    $0x8,%rsp", "sub", "$0x8,%rsp"},
        {"  401004:\tsub    rsp,0x8", "sub", "rsp,0x8"},
        {"  401018:\tcvtsi2sd %rdx,%xmm0", "cvtsi2sd", "%rdx,%xmm0"},
        // with raw bytes: a byte written in letters is no mnemonic
        {"  401000:\tf3 0f 1e fa          \tendbr64", "endbr64", ""},
        {"  401014:\tc5 d5 db f4          \tvpand  %ymm4,%ymm5,%ymm6", "vpand",
         "%ymm4,%ymm5,%ymm6"},
        {"   0:\t62 f2 6d 28 50 d9    \tvpdpbusd %ymm1,%ymm2,%ymm3", "vpdpbusd",
         "%ymm1,%ymm2,%ymm3"},
        // blanks in place of the tabs
        {"  401014:   c5 d5 db f4            vpand  %ymm4,%ymm5,%ymm6", "vpand",
         "%ymm4,%ymm5,%ymm6"},
        // prefixes and pseudo-prefixes come before the mnemonic
        {"  40101d:\tf0 48 0f c1 0a       \tlock xadd %rcx,(%rdx)", "xadd", "%rcx,(%rdx)"},
        {"  401022:\t66 2e 0f 1f 84 00 00 \tcs nopw 0x0(%rax,%rax,1)", "nopw",
         "0x0(%rax,%rax,1)"},
        {"  4010:\t66 66 2e 0f 1f 84 00 \tdata16 cs nopw 0x0(%rax,%rax,1)", "nopw",
         "0x0(%rax,%rax,1)"},
        {"  4010:\tf3 c3                \trepz ret", "ret", ""},
        {"  4010:\tf2 ff 25 e2 2f 00 00 \tbnd jmp *0x2fe2(%rip)", "jmp", "*0x2fe2(%rip)"},
        {"  4010:\t3e ff e0             \tnotrack jmp *%rax", "jmp", "*%rax"},
        {"  4010:\t48 ab                \trep stos %rax,%es:(%rdi)", "stos", "%rax,%es:(%rdi)"},
        {"  4010:\tf2 f0 83 00 01       \txacquire lock addl $0x1,(%rax)", "addl",
         "$0x1,(%rax)"},
        {"  4010:\t48 90                \trex.W xchg %ax,%ax", "xchg", "%ax,%ax"},
        {"  4010:\tc4 e2 6d 50 d9       \t{vex} vpdpbusd %ymm1,%ymm2,%ymm3", "vpdpbusd",
         "%ymm1,%ymm2,%ymm3", P::vex},
        {"  4010:\t62 f1 6d 08 fe d9    \t{evex} vpaddd %xmm1,%xmm2,%xmm3", "vpaddd",
         "%xmm1,%xmm2,%xmm3", P::evex},
        // objdump -M suffix: ".s" marks the other encoding of the same instruction
        {"  4010:\t89 c8                \tmovl.s %ecx,%eax", "movl", "%ecx,%eax"},
        {"  4010:\tc5 f9 7f c1          \tvmovdqa.s %xmm0,%xmm1", "vmovdqa", "%xmm0,%xmm1"},
        {"  4010:\t00 00                \tfrob.s %ecx,%eax", "frob.s", "%ecx,%eax"},
        // a prefix alone is the instruction
        {"  4010:\t2e                   \tcs", "cs", ""},
        {"  4010:\t48                   \trex.W", "rex.W", ""},
        {"  4010:\tf2                   \tbnd", "bnd", ""},
        {"  4010:\tc5                   \t{vex}", "{vex}", "", P::vex},
        {"  4010:\t62                   \t{evex}", "{evex}", "", P::evex},
        // objdump's own words
        {"  4010:\tdb e0                \tfneni(8087 only)", "fneni", "only)"},
        {"  4010:\t06                   \t(bad)", "(bad)", ""},
        {"  4010:\tf3 0f 1e fa          \tendbr64 # comment", "endbr64", "# comment"},
        // objdump --disassembler-color: escape sequences around the words
        {"  35:\t\x1b[33mvfmadd213ps \x1b[0m(\x1b[34m%rcx\x1b[0m),\x1b[34m%ymm1\x1b[0m", "vfmadd213ps",
         "\x1b[0m(\x1b[34m%rcx\x1b[0m),\x1b[34m%ymm1\x1b[0m"},
        {"  58:\t\x1b[33mvzeroupper\x1b[0m", "vzeroupper", "\x1b[0m"},
        {"  58:\t\x1b[33mlock\x1b[0m \x1b[33mxadd   \x1b[0m%rcx,(%rdx)", "xadd", "\x1b[0m%rcx,(%rdx)"},
        // no instruction: continuation, relocation, headers, gaps, address alone
        {"  401029:\t00 00 00 ", ""},
        {"  401029:\t00 00 00", ""},
        {"\t\t\t401005: R_X86_64_PLT32\tfoo-0x4", ""},
        {"0000000000401000 <kernel>:", ""},
        {"dump:     file format elf64-x86-64", ""},
        {"cafe:     file format elf64-x86-64", ""},
        {"Disassembly of section .text:", ""},
        {"\t...", ""},
        {"  401000:", ""},
        {"  401000:\t", ""},
        {"", ""},
        {"  40100G:\tret", ""},
        {"  40100g:\tret", ""},
        {"  ADDR:\tret", ""},
        // an all-capital word is no mnemonic (a relocation's type, say)
        {"  4010:\tADDPS  %xmm1,%xmm0", ""},
        {"  4010:\tZZZ", ""},
    };
    for (const ReadingCase& c : cases) {
        const InstructionText text = readInstruction(c.line, table());
        EXPECT_EQ(text.mnemonic, c.mnemonic) << c.line;
        if (!c.mnemonic.empty()) {
            EXPECT_EQ(text.operands, c.operands) << c.line;
            EXPECT_EQ(text.pseudo, c.pseudo) << c.line;
        }
    }
}

// The names of what a line needs, in order, or "unknown".
std::vector<std::string> needsOf(const std::string& line) {
    const IsaNeeds needs = isaNeeds(readInstruction(line, table()));
    if (!needs.known)
        return {"unknown"};
    std::vector<std::string> names;
    for (Extension e : needs.extensions)
        if (e != Extension::none)
            names.emplace_back(extensionName(e));
    return names;
}

struct NeedsCase {
    std::string instruction;  // after "  4010:\t"
    std::vector<std::string> needs;
};

TEST(IsaNeeds, ReadTheFormFromTheOperands) {
    const std::vector<NeedsCase> cases = {
        {"mov    %rdi,%rax", {"base"}},
        {"movq   $0x0,(%rax)", {"base"}},             // AT&T suffix on mov
        {"movq   %xmm0,%rax", {"SSE2"}},              // the same word, an SSE2 move
        {"movq   %mm0,%rax", {"MMX"}},
        {"movslq %edi,%rdi", {"base"}},
        {"cltq", {"base"}},
        {"fldl   0x8(%rsp)", {"x87"}},
        {"fildll (%rax)", {"x87"}},
        {"fisttpll (%rax)", {"SSE3"}},
        {"endbr64", {"base"}},
        {"nopw   0x0(%rax,%rax,1)", {"base"}},
        {"lahf", {"LAHF/SAHF"}},
        {"cmpxchg16b (%rdi)", {"CMPXCHG16B"}},
        {"popcnt %rdi,%rax", {"POPCNT"}},
        {"lzcnt  %edi,%eax", {"LZCNT"}},
        {"tzcnt  %edi,%eax", {"BMI1"}},
        {"shlx   %rsi,%rdi,%rax", {"BMI2"}},
        {"movbe  (%rdi),%eax", {"MOVBE"}},
        {"crc32b (%rdi),%eax", {"SSE4.2"}},
        {"pcmpistri $0xc,(%rdi),%xmm0", {"SSE4.2"}},
        {"addps  %xmm1,%xmm0", {"SSE"}},
        {"cvtsi2sdl (%rax),%xmm1", {"SSE2"}},
        {"paddd  %mm1,%mm0", {"MMX"}},
        {"paddd  %xmm1,%xmm0", {"SSE2"}},
        {"pavgb  %mm1,%mm0", {"SSE|3DNOW"}},
        {"pshufb %xmm1,%xmm0", {"SSSE3"}},
        {"pextrw $0x1,%xmm0,%eax", {"SSE2"}},
        {"pextrw $0x1,%xmm0,(%rax)", {"SSE4.1"}},
        // VEX: the 128-bit integer forms are AVX, the 256-bit ones AVX2
        {"vpaddd %xmm1,%xmm2,%xmm3", {"AVX"}},
        {"vpaddd %ymm1,%ymm2,%ymm3", {"AVX2"}},
        {"vpaddd ymm3,ymm2,YMMWORD PTR [rax]", {"AVX2"}},
        {"vaddps %ymm1,%ymm2,%ymm3", {"AVX"}},
        {"vbroadcastss (%rax),%ymm0", {"AVX"}},
        {"vbroadcastss %xmm1,%ymm0", {"AVX2"}},
        {"vfmadd231ps %ymm1,%ymm2,%ymm3", {"FMA"}},
        {"vcvtph2ps %xmm1,%ymm0", {"F16C"}},
        {"vzeroupper", {"AVX"}},
        {"vaesenc %xmm1,%xmm2,%xmm3", {"AES", "AVX"}},
        {"vaesenc %ymm1,%ymm2,%ymm3", {"VAES"}},
        {"vpclmulqdq $0x0,%xmm1,%xmm2,%xmm3", {"AVX", "PCLMULQDQ"}},
        {"aesenc %xmm1,%xmm0", {"AES"}},
        {"sha256rnds2 %xmm0,%xmm1,%xmm2", {"SHA"}},
        {"adcx   %rax,%rbx", {"ADX"}},
        {"rdrand %rax", {"RDRAND"}},
        {"rdseed %rax", {"RDSEED"}},
        {"tdpbssd %tmm1,%tmm2,%tmm3", {"AMX-INT8"}},
        {"{vex} vpdpbusd %ymm1,%ymm2,%ymm3", {"AVX-VNNI"}},
        // EVEX, read from the operands
        {"vpaddd %zmm1,%zmm2,%zmm3", {"AVX512F"}},
        {"vpaddd %xmm1,%xmm2,%xmm3{%k1}{z}", {"AVX512F", "AVX512VL"}},
        {"vpaddd xmm3{k1}{z},xmm2,xmm1", {"AVX512F", "AVX512VL"}},
        {"vpaddd %ymm17,%ymm2,%ymm3", {"AVX512F", "AVX512VL"}},
        {"{evex} vpaddd %xmm1,%xmm2,%xmm3", {"AVX512F", "AVX512VL"}},
        {"vpaddb %zmm1,%zmm2,%zmm3", {"AVX512BW"}},
        {"vaddps (%rax){1to16},%zmm1,%zmm2", {"AVX512F"}},
        {"vaddps zmm2,zmm1,DWORD BCST [rax]", {"AVX512F"}},
        {"vaddps (%rax){1to4},%xmm1,%xmm2", {"AVX512F", "AVX512VL"}},
        {"vaddps {rn-sae},%zmm1,%zmm2,%zmm3", {"AVX512F"}},
        {"vaddsd {rn-sae},%xmm1,%xmm2,%xmm3", {"AVX512F"}},  // scalar: no VL
        {"vcmpltss {sae},%xmm1,%xmm2,%k3", {"AVX512F"}},
        {"vpbroadcastd %eax,%xmm17", {"AVX512F", "AVX512VL"}},
        {"vmovd  %xmm17,%eax", {"AVX512F"}},
        {"vextracti32x4 $0x1,%zmm0,%xmm1", {"AVX512F"}},
        {"vextracti32x4 $0x1,%ymm0,%xmm1", {"AVX512F", "AVX512VL"}},
        {"vpternlogd $0x96,%zmm1,%zmm2,%zmm3", {"AVX512F"}},
        {"vpternlogd $0x96,%xmm1,%xmm2,%xmm3", {"AVX512F", "AVX512VL"}},
        {"vmovdqu8 %zmm0,(%rax)", {"AVX512BW"}},
        {"vpconflictd %zmm0,%zmm1", {"AVX512CD"}},
        {"vcvtqq2pd %zmm0,%zmm1", {"AVX512DQ"}},
        {"kmovw  %k1,%eax", {"AVX512F"}},
        {"kmovw  eax,k1", {"AVX512F"}},
        {"kmovd  %k1,%eax", {"AVX512BW"}},
        {"kmovb  %k1,%eax", {"AVX512DQ"}},
        {"vaesenc %zmm1,%zmm2,%zmm3", {"AVX512F", "VAES"}},
        {"vaesenc %ymm17,%ymm2,%ymm3", {"AVX512F", "VAES", "AVX512VL"}},
        {"vgf2p8affineqb $0x1,%xmm1,%xmm2,%xmm3", {"AVX", "GFNI"}},
        {"vgf2p8affineqb $0x1,%xmm17,%xmm2,%xmm3", {"AVX512F", "GFNI", "AVX512VL"}},
        {"vpdpbusd %ymm1,%ymm2,%ymm3", {"AVX512VNNI", "AVX512VL"}},  // no {vex}
        {"vpmadd52luq %zmm1,%zmm2,%zmm3", {"AVX512IFMA"}},
        {"vpermb %zmm1,%zmm2,%zmm3", {"AVX512VBMI"}},
        {"vpopcntd %zmm1,%zmm2", {"AVX512VPOPCNTDQ"}},
        {"vaddph %zmm1,%zmm2,%zmm3", {"AVX512FP16"}},
        // AT&T: an unsuffixed memory form of the narrowing conversions is 512-bit EVEX
        {"vcvtpd2ps (%rax),%ymm1", {"AVX512F"}},
        {"vcvtpd2ps (%rax){1to8},%ymm1", {"AVX512F"}},
        {"vcvtpd2psy (%rax),%xmm1", {"AVX"}},
        {"vcvtpd2ps %ymm2,%xmm1", {"AVX"}},
        {"vcvtpd2ps ymm1,ZMMWORD PTR [rax]", {"AVX512F"}},
        {"vcvtpd2ps xmm1,YMMWORD PTR [rax]", {"AVX"}},
        // names in symbols and comments are not operands
        {"call   401020 <zmm1@plt>", {"base"}},
        {"mov    0x2fe2(%rip),%rax        # 404018 <k1>", {"base"}},
        // operands that come close to a register or a decoration
        {"vpcmpeqd %xmm1,%xmm2,%k1", {"AVX512F", "AVX512VL"}},  // a mask destination
        {"movq   %mm,%rax", {"base"}},                          // no MMX register
        {"vpaddd %xmm1,%xmm2,%xmm3{q}", {"AVX"}},
        {"vcvtpd2ps xmm1,YMMWORD PTR [rax", {"AVX"}},           // an unclosed [
        {"vcvtpd2ps ymm1,ZMMWORD PTR [rax", {"AVX512F"}},
        {"vbroadcastss ymm0,DWORD PTR [rax", {"AVX"}},
        // the same with colours: their escape sequences are no operands
        {"vpaddd \x1b[34m%zmm1\x1b[0m,\x1b[34m%zmm2\x1b[0m,\x1b[34m%zmm3\x1b[0m", {"AVX512F"}},
        {"vpbroadcastd \x1b[0m\x1b[34meax\x1b[0m,\x1b[34mxmm17\x1b[0m", {"AVX512F", "AVX512VL"}},
        {"vbroadcastss \x1b[0m\x1b[34mymm0\x1b[0m,\x1b[34mxmm1\x1b[0m", {"AVX2"}},
        // what binutils 2.40 never prints: APX's prefixes, registers and
        // promoted instructions; symbols and comments may name anything
        {"{nf} add %r16,%r17", {"unknown"}},
        {"{rex2} mov %rax,%rbx", {"unknown"}},
        {"add    %r16,%rax", {"unknown"}},
        {"addl   $0x1,%r31d", {"unknown"}},
        {"mov    r20w,ax", {"unknown"}},
        {"vpaddd %xmm1,%xmm2,%xmm3 # %r16", {"AVX"}},
        {"{evex} add $0x1,%rax,%rbx", {"unknown"}},
        {"call   401020 <r16@plt>", {"base"}},
        {"mov    %r15,%rax", {"base"}},
        {"mov    %r8d,%r9d", {"base"}},
        // a prefix alone, words objdump prints for bytes it cannot decode
        {"cs", {"base"}},
        {"rex.W", {"base"}},
        {"lock", {"base"}},
        {"notrack", {"base"}},
        {"bnd", {"base"}},
        {"{vex}", {"base"}},
        {"{evex}", {"base"}},
        {"(bad)", {"unknown"}},
        {".byte 0x62", {"unknown"}},
        {"frobnicate %rax", {"unknown"}},
    };
    for (const NeedsCase& c : cases)
        EXPECT_EQ(needsOf("  4010:\t" + c.instruction), c.needs) << c.instruction;
}

// apxRegister passes over most operands eight bytes at a time: the same
// answer as its byte scan, with the register at every position of those
// eight bytes and at the text's ends, and near misses beside it.
TEST(ApxRegister, IsWhatTheByteScanFinds) {
    const std::vector<std::string> texts = {
        "%r16,%rax", "$0x1,%r31d", "rax,r20w", "%r15,%r14", "%r10d,%r13d", "%r8,%r9",
        "%r32,%r1", "0x10(%r17,%r18,4),%xmm0", "*0x3b6c22(%rip)        # 47bcd8 <r16>",
        "401020 <str2buf_r20@plt>", "%xr16,%r160", "r", "r1", "r19", "%r3",
        "mov %rax,%rbx # r21"};
    const std::string padding = "0x0(%rax,%rax,1)";
    for (const std::string& text : texts)
        for (std::size_t before = 0; before <= 9; ++before)
            for (std::size_t after = 0; after <= 9; ++after) {
                const std::string operands =
                    padding.substr(0, before) + (before > 0 ? "," : "") + text +
                    (after > 0 ? "," : "") + padding.substr(0, after);
                EXPECT_EQ(apxRegister(operands), apxRegisterByBytes(operands)) << operands;
            }
    EXPECT_EQ(apxRegister("0x0(%rax,%rax,1),%r16"), "%r16");
    EXPECT_EQ(apxRegister("0x0(%rax,%rax,1),%r15"), "");
}

// A report names an unknown instruction by the word that binutils 2.40
// never prints, or else by its mnemonic.
TEST(UnknownWord, NamesWhatTheTableDoesNotKnow) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"frobnicate %rax", "frobnicate"},
        {"(bad)", "(bad)"},
        {"{nf} add %r16,%r17", "{nf}"},
        {"add    %r16,%rax", "%r16"},
        {"addl   $0x1,%r31d", "%r31d"},
        {"mov    rax,r20w", "r20w"},
        {"{evex} add $0x1,%rax,%rbx", "{evex}"},
    };
    for (const auto& [instruction, word] : cases)
        EXPECT_EQ(unknownWord(readInstruction("  4010:\t" + instruction, table())), word)
            << instruction;
}

struct VectorCase {
    std::string instruction;  // after "  4010:\t"
    VectorUse use;
    VectorWidth width;
};

// Packed, scalar or neither, and the width of a packed instruction: the
// register copies and zeroing idioms that scalar code has too are no
// vector work, in either syntax.
TEST(IsaNeeds, TellPackedFromScalarAndReadTheWidth) {
    using enum VectorUse;
    using W = VectorWidth;
    const std::vector<VectorCase> cases = {
        {"mov    %rdi,%rax", none, W::none},
        {"addps  %xmm1,%xmm0", packed, W::bits128},
        {"addss  %xmm1,%xmm0", scalar, W::none},
        {"vaddsd %xmm1,%xmm2,%xmm3", scalar, W::none},
        {"vsqrtsd %xmm1,%xmm1,%xmm0", scalar, W::none},
        {"vucomisd %xmm1,%xmm0", scalar, W::none},
        {"cvtsi2sd %rax,%xmm0", scalar, W::none},
        {"movq   %xmm0,%rax", scalar, W::none},
        {"movd   %mm0,%eax", scalar, W::none},
        {"paddd  %mm1,%mm0", packed, W::bits64},
        {"vmovups (%rsi,%rax,1),%ymm1", packed, W::bits256},
        {"vmovups %ymm1,(%rcx,%rax,1)", packed, W::bits256},
        {"vmovups ymm1,YMMWORD PTR [rsi+rax*1]", packed, W::bits256},
        {"vfmadd231ps %zmm1,%zmm2,%zmm3", packed, W::bits512},
        {"vaddps (%rax){1to16},%zmm1,%zmm2", packed, W::bits512},
        {"vpaddd %xmm1,%xmm2,%xmm3{%k1}{z}", packed, W::bits128},
        {"vpaddd %ymm17,%ymm2,%ymm3", packed, W::bits256},
        {"vbroadcastss %xmm0,%ymm2", packed, W::bits256},
        {"vextractf128 $0x1,%ymm0,%xmm1", packed, W::bits256},
        {"vcvtpd2ps (%rax),%ymm1", packed, W::bits512},  // AT&T: the 512-bit memory form
        {"vcvtpd2psy (%rax),%xmm1", packed, W::bits256},
        {"vcvtpd2ps %ymm2,%xmm1", packed, W::bits256},
        {"vcvtpd2ps ymm1,ZMMWORD PTR [rax]", packed, W::bits512},
        // copies from one vector register to another
        {"movaps %xmm1,%xmm0", none, W::none},
        {"vmovdqa64 %zmm1,%zmm0", none, W::none},
        {"vmovaps ymm0,ymm1", none, W::none},
        {"movq   %mm1,%mm0", none, W::none},
        {"movaps (%rax),%xmm0", packed, W::bits128},                    // a load
        {"vmovdqa64 %zmm1,%zmm0{%k1}", packed, W::bits512},             // a blend
        {"vmovdqu8 \x1b[34m%zmm1\x1b[0m,\x1b[34m%zmm0\x1b[0m", none, W::none},  // in colour
        // zeroing idioms: one register as both sources
        {"pxor   %xmm0,%xmm0", none, W::none},
        {"pxor   %xmm1,%xmm0", packed, W::bits128},
        {"vpxor  %xmm1,%xmm1,%xmm0", none, W::none},
        {"vpxor  %xmm1,%xmm0,%xmm0", packed, W::bits128},
        {"vxorps xmm0,xmm1,xmm1", none, W::none},  // Intel: the sources come last
        {"vxorps xmm0,xmm0,xmm1", packed, W::bits128},
        {"vpcmpeqd %ymm2,%ymm2,%ymm2", none, W::none},
        {"vpxord %zmm0,%zmm0,%zmm0", none, W::none},
        {"pxor   (%rax),%xmm0", packed, W::bits128},
    };
    for (const VectorCase& c : cases) {
        const IsaNeeds needs = isaNeeds(readInstruction("  4010:\t" + c.instruction, table()));
        EXPECT_EQ(needs.vector, c.use) << c.instruction;
        if (needs.vector == VectorUse::packed) {
            EXPECT_EQ(needs.width, c.width) << c.instruction;
        }
    }
}

TEST(IsaNeeds, AreTheSameWithRawBytes) {
    EXPECT_EQ(needsOf("  4010:\t62 f1 6d 89 fe d9    \tvpaddd %xmm1,%xmm2,%xmm3{%k1}{z}"),
              (std::vector<std::string>{"AVX512F", "AVX512VL"}));
    EXPECT_EQ(needsOf("  4010:\tc5 f8 93 c1          \tkmovw  %k1,%eax"),
              (std::vector<std::string>{"AVX512F"}));
}

// isaNeeds skips the operands of a mnemonic with one form: the same answer
// as reading them, for every mnemonic of the table and operands of every kind.
TEST(IsaNeeds, AreWhatTheOperandsGiveForEveryMnemonic) {
    const std::vector<std::string> operandTexts = {
        "",          "%rax,%rbx",        "(%rax),%eax",        "%mm1,%mm0",
        "%xmm1,%xmm0", "(%rdi),%xmm1",   "%ymm1,%ymm2,%ymm3",  "%zmm1,%zmm2,%zmm3{%k1}{z}",
        "%xmm17,%xmm1", "(%rax){1to8},%ymm1", "{rn-sae},%zmm1,%zmm2", "xmm0,XMMWORD PTR [rax]",
        "ymm1,ZMMWORD PTR [rax]", "k1,eax", "%k1,%eax"};
    using P = InstructionText::Pseudo;
    for (const IsaEntry& entry : isaEntries)
        for (const std::string& operands : operandTexts)
            for (P pseudo : {P::none, P::vex, P::evex}) {
                InstructionText text;
                text.mnemonic = entry.mnemonic;
                text.operands = operands;
                text.pseudo = pseudo;
                text.entry = &entry;
                const IsaNeeds fast = isaNeeds(text);
                const IsaNeeds plain = isaNeedsOfOperands(text);
                ASSERT_EQ(fast.extensions, plain.extensions) << entry.mnemonic << " " << operands;
                ASSERT_EQ(fast.tzcnt, plain.tzcnt) << entry.mnemonic << " " << operands;
                ASSERT_EQ(fast.known, plain.known) << entry.mnemonic;
                ASSERT_EQ(fast.vector, plain.vector) << entry.mnemonic << " " << operands;
                ASSERT_EQ(fast.width, plain.width) << entry.mnemonic << " " << operands;
            }
}

TEST(IsaNeeds, MarkTzcntAloneOfTheBmi1Instructions) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"  4010:\ttzcnt  %edi,%eax", true},
        {"  4010:\ttzcntq (%rdi),%rax", true},
        {"  4010:\tf3 48 0f bc c7 \ttzcnt  %rdi,%rax", true},
        {"  4010:\ttzcnt  rax,rdi", true},
        {"  4010:\tandn   %edx,%esi,%eax", false},
        {"  4010:\tblsr   %edi,%eax", false},
        {"  4010:\tlzcnt  %edi,%eax", false},
        {"  4010:\tbsf    %edi,%eax", false},
    };
    for (const auto& [line, tzcnt] : cases)
        EXPECT_EQ(isaNeeds(readInstruction(line, table())).tzcnt, tzcnt) << line;
}

TEST(IsaTable, FindsEveryEntryAndNothingElse) {
    for (const IsaEntry& entry : isaEntries)
        ASSERT_EQ(table().find(entry.mnemonic), &entry) << entry.mnemonic;
    for (const char* word : {"", "x", "vpadd", "vpadddd", "ADDPS", "addps ", "(bad)"})
        EXPECT_EQ(table().find(word), nullptr) << word;
}

}  // namespace
