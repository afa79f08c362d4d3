#include "extension.h"

#include <algorithm>

namespace {

struct ExtensionInfo {
    std::string_view name;
    int level;
};

// In the order of the enumeration. The levels are the x86-64 psABI's: v1 is
// the baseline (x87, MMX, SSE, SSE2 and the base instructions); v2 adds
// CMPXCHG16B, LAHF/SAHF, POPCNT, SSE3, SSSE3, SSE4.1 and SSE4.2; v3 adds AVX,
// AVX2, BMI1, BMI2, F16C, FMA, LZCNT, MOVBE and XSAVE (the psABI's OSXSAVE);
// v4 adds AVX512F, BW, CD, DQ and VL. An either-or extension's level is
// worked out from its alternatives (levelOf).
constexpr std::array<ExtensionInfo, extensionCount> infos{{
    {"", 0},
    {"base", 1}, {"x87", 1}, {"MMX", 1}, {"SSE", 1}, {"SSE2", 1},
    {"SSE3", 2}, {"SSSE3", 2}, {"SSE4.1", 2}, {"SSE4.2", 2}, {"POPCNT", 2},
    {"CMPXCHG16B", 2}, {"LAHF/SAHF", 2},
    {"AVX", 3}, {"AVX2", 3}, {"BMI1", 3}, {"BMI2", 3}, {"F16C", 3}, {"FMA", 3},
    {"LZCNT", 3}, {"MOVBE", 3}, {"XSAVE", 3},
    {"AVX512F", 4}, {"AVX512BW", 4}, {"AVX512CD", 4}, {"AVX512DQ", 4}, {"AVX512VL", 4},
    {"AVX512VNNI", 0}, {"AVX512IFMA", 0}, {"AVX512VBMI", 0}, {"AVX512VBMI2", 0},
    {"AVX512BITALG", 0}, {"AVX512VPOPCNTDQ", 0}, {"AVX512BF16", 0}, {"AVX512FP16", 0},
    {"AVX512ER", 0}, {"AVX512PF", 0}, {"AVX512_4FMAPS", 0}, {"AVX512_4VNNIW", 0},
    {"AVX512VP2INTERSECT", 0},
    {"AVX-VNNI", 0}, {"AVX-IFMA", 0}, {"AVX-VNNI-INT8", 0}, {"AVX-NE-CONVERT", 0},
    {"AES", 0}, {"VAES", 0}, {"PCLMULQDQ", 0}, {"VPCLMULQDQ", 0}, {"GFNI", 0}, {"SHA", 0},
    {"ADX", 0}, {"RDRAND", 0}, {"RDSEED", 0},
    {"AMX-TILE", 0}, {"AMX-INT8", 0}, {"AMX-BF16", 0}, {"AMX-FP16", 0},
    {"SSE4A", 0}, {"FMA4", 0}, {"XOP", 0}, {"TBM", 0}, {"3DNOW", 0},
    {"XSAVEOPT", 0}, {"XSAVEC", 0}, {"RDTSCP", 0}, {"RDPID", 0},
    {"FSGSBASE", 0}, {"CLFLUSHOPT", 0}, {"CLWB", 0}, {"CLDEMOTE", 0},
    {"MOVDIRI", 0}, {"MOVDIR64B", 0}, {"ENQCMD", 0}, {"SERIALIZE", 0}, {"TSXLDTRK", 0},
    {"HLE", 0}, {"RTM", 0}, {"WAITPKG", 0}, {"SHSTK", 0}, {"PTWRITE", 0},
    {"PREFETCHW", 0}, {"PREFETCHWT1", 0}, {"PREFETCHI", 0}, {"UINTR", 0}, {"KL", 0},
    {"WIDEKL", 0}, {"CMPCCXADD", 0}, {"RAO-INT", 0}, {"LWP", 0},
    {"MWAITX", 0}, {"CLZERO", 0}, {"RDPRU", 0}, {"MPX", 0}, {"PADLOCK", 0}, {"PKU", 0},
    {"HLE|RTM", 0}, {"SSE|3DNOW", 0}, {"3DNOW|PREFETCHW", 0},
    {"system", 0},
}};

using enum Extension;

// Each level's extensions, as the enumeration orders them.
constexpr std::array level1{base, x87, mmx, sse, sse2};
constexpr std::array level2{sse3, ssse3, sse4_1, sse4_2, popcnt, cmpxchg16b, lahf_sahf};
constexpr std::array level3{avx, avx2, bmi1, bmi2, f16c, fma, lzcnt, movbe, xsave};
constexpr std::array level4{avx512f, avx512bw, avx512cd, avx512dq, avx512vl};

// The level of a plain extension; for an either-or one, the lowest level
// that includes one of its alternatives, or 0.
int levelOf(Extension e) {
    const std::array<Extension, 2> alternatives = alternativesOf(e);
    if (alternatives[0] == none)
        return infos[indexOf(e)].level;
    int lowest = 0;
    for (Extension a : alternatives)
        if (const int level = levelOf(a); level != 0)
            lowest = lowest == 0 ? level : std::min(lowest, level);
    return lowest;
}

}  // namespace

std::string_view extensionName(Extension e) {
    return infos[indexOf(e)].name;
}

int extensionLevel(Extension e) {
    return levelOf(e);
}

std::array<Extension, 2> alternativesOf(Extension e) {
    switch (e) {
    case hle_or_rtm: return {hle, rtm};
    case sse_or_amd3dnow: return {sse, amd3dnow};
    case amd3dnow_or_prefetchw: return {amd3dnow, prefetchw};
    default: return {none, none};
    }
}

std::span<const Extension> levelExtensions(int level) {
    switch (level) {
    case 1: return level1;
    case 2: return level2;
    case 3: return level3;
    case 4: return level4;
    default: return {};
    }
}

int presupposedLevel(Extension e) {
    if (const std::array<Extension, 2> alternatives = alternativesOf(e); alternatives[0] != none)
        return std::min(presupposedLevel(alternatives[0]), presupposedLevel(alternatives[1]));
    if (extensionLevel(e) != 0)
        return extensionLevel(e);
    switch (e) {
    case avx512vnni: case avx512ifma: case avx512vbmi: case avx512vbmi2: case avx512bitalg:
    case avx512vpopcntdq: case avx512bf16: case avx512fp16: case avx512er: case avx512pf:
    case avx512_4fmaps: case avx512_4vnniw: case avx512vp2intersect:
        return 4;
    // VAES and the AVX-VNNI family build on AVX2, FMA4 and XOP on AVX; the
    // AMX subsets, XSAVEOPT, XSAVEC, LWP, MPX and PKU on XSAVE.
    case avx_vnni: case avx_ifma: case avx_vnni_int8: case avx_ne_convert: case vaes:
    case vpclmulqdq: case fma4: case xop:
    case amx_tile: case amx_int8: case amx_bf16: case amx_fp16:
    case xsaveopt: case xsavec: case lwp: case mpx: case pku:
        return 3;
    case sse4a:
        return 2;
    default:
        return 1;
    }
}
