/*
 * Builds repeatable text for the benchmarks from a seeded generator. Both functions append whole
 * groups of lines until the requested count is reached, then cut the list to exactly that count,
 * so the last group may be incomplete. Remainders of raw mt19937 values, whose sequence the C++
 * standard fixes, keep the text the same for a given seed.
 */
#include "sample_lines.h"

#include <array>
#include <cstdio>
#include <random>
#include <string_view>

namespace {

// Mnemonics roughly as often as in a compiled C++ library.
constexpr std::array<std::string_view, 20> mnemonics = {
    "mov",  "mov",  "mov", "lea",  "lea", "call", "jmp",   "movl",  "movq",   "push",
    "pop",  "add",  "cmp", "test", "je",  "jne",  "movaps", "paddd", "pxor", "vpand",
};
constexpr std::array<std::string_view, 8> operands = {
    "%rax,%rdi", "$0x8,%rsp", "0x10(%rsp),%rdx", "%xmm4,%xmm0", "%ymm4,%ymm5,%ymm6",
    "1f1da89 <_ZN4llvm22SimpleLoopSafetyInfoD2Ev+0x19>", "(%rbx)", "%eax,%eax",
};

}  // namespace

std::vector<std::string> listingLines(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::string> lines;
    lines.reserve(count);
    unsigned long address = 0x401000;
    char text[256];
    while (lines.size() < count) {
        unsigned kind = random() % 64;
        // One draw in 64 gives an empty line and a symbol heading, which leave the address alone;
        // the pair can overshoot count by one.
        if (kind == 0) {
            lines.emplace_back("");
            std::snprintf(text, sizeof text, "%016lx <_ZNSt6vectorIiSaIiEE9push_backEi%u>:", address,
                          unsigned(random() % 1000));
            lines.emplace_back(text);
            continue;
        }
        // One to seven bytes at three characters each take at most the 21 columns of the byte
        // field below, so the mnemonic column stays aligned.
        int byteCount = 1 + int(random() % 7);
        std::string bytes;
        for (int i = 0; i < byteCount; ++i) {
            std::snprintf(text, sizeof text, "%02x ", unsigned(random() % 256));
            bytes += text;
        }
        // Drawn independently of each other, so a pair need not be a valid instruction.
        std::string_view mnemonic = mnemonics[random() % mnemonics.size()];
        std::string_view operand = operands[random() % operands.size()];
        std::snprintf(text, sizeof text, "  %lx:\t%-21s\t%-6.*s %.*s", address, bytes.c_str(),
                      int(mnemonic.size()), mnemonic.data(), int(operand.size()), operand.data());
        lines.emplace_back(text);
        address += unsigned(byteCount);
    }
    lines.resize(count);
    return lines;
}

std::vector<std::string> benchmarkOutputLines(std::size_t count, unsigned seed) {
    constexpr std::array<std::string_view, 9> labels = {
        "gen_a: ",       "indcpa_keypair: ", "indcpa_enc: ",   "kyber_keypair_derand: ",
        "kyber_keypair: ", "kyber_encaps: ",   "kyber_decaps: ", "NTT: ",
        "kyber_encaps_derand: ",
    };
    std::mt19937 random(seed);
    std::vector<std::string> lines;
    lines.reserve(count);
    // A run is 1 + 9 * 4 = 37 lines; for 4096 lines, 111 runs make 4107 and the last 11 are cut.
    for (unsigned run = 1; lines.size() < count; ++run) {
        lines.push_back("Loop spin: " + std::to_string(run));
        for (std::string_view label : labels) {
            unsigned median = 200 + unsigned(random() % 100000);
            lines.emplace_back(label);
            lines.push_back("median: " + std::to_string(median) + " cycles/ticks");
            lines.push_back("average: " + std::to_string(median + random() % 50) + " cycles/ticks");
            lines.emplace_back("");
        }
    }
    lines.resize(count);
    return lines;
}
