#include "extension.h"

namespace {

struct ExtensionInfo {
    std::string_view name;
    int level;
};

// In the order of the enumeration. The levels are the x86-64 psABI's: v1 is
// the baseline (x87, MMX, SSE, SSE2 and the base instructions); v2 adds
// CMPXCHG16B, LAHF/SAHF, POPCNT, SSE3, SSSE3, SSE4.1 and SSE4.2; v3 adds AVX,
// AVX2, BMI1, BMI2, F16C, FMA, LZCNT and MOVBE; v4 adds AVX512F, BW, CD, DQ
// and VL.
constexpr std::array<ExtensionInfo, extensionCount> infos{{
    {"", 0},
    {"base", 1}, {"x87", 1}, {"MMX", 1}, {"SSE", 1}, {"SSE2", 1},
    {"SSE3", 2}, {"SSSE3", 2}, {"SSE4.1", 2}, {"SSE4.2", 2}, {"POPCNT", 2},
    {"CMPXCHG16B", 2}, {"LAHF/SAHF", 2},
    {"AVX", 3}, {"AVX2", 3}, {"BMI1", 3}, {"BMI2", 3}, {"F16C", 3}, {"FMA", 3},
    {"LZCNT", 3}, {"MOVBE", 3},
    {"AVX512F", 4}, {"AVX512BW", 4}, {"AVX512CD", 4}, {"AVX512DQ", 4}, {"AVX512VL", 4},
    {"AVX512VNNI", 0}, {"AVX512IFMA", 0}, {"AVX512VBMI", 0}, {"AVX512VBMI2", 0},
    {"AVX512BITALG", 0}, {"AVX512VPOPCNTDQ", 0}, {"AVX512BF16", 0}, {"AVX512FP16", 0},
    {"AVX512ER", 0}, {"AVX512PF", 0}, {"AVX512_4FMAPS", 0}, {"AVX512_4VNNIW", 0},
    {"AVX512VP2INTERSECT", 0},
    {"AVX-VNNI", 0}, {"AVX-IFMA", 0}, {"AVX-VNNI-INT8", 0}, {"AVX-NE-CONVERT", 0},
    {"AES", 0}, {"VAES", 0}, {"PCLMULQDQ", 0}, {"VPCLMULQDQ", 0}, {"GFNI", 0}, {"SHA", 0},
    {"ADX", 0}, {"RDRAND", 0}, {"RDSEED", 0}, {"AMX", 0},
    {"SSE4A", 0}, {"FMA4", 0}, {"XOP", 0}, {"TBM", 0}, {"3DNOW", 0},
    {"XSAVE", 0}, {"XSAVEOPT", 0}, {"XSAVEC", 0}, {"RDTSCP", 0}, {"RDPID", 0},
    {"FSGSBASE", 0}, {"CLFLUSHOPT", 0}, {"CLWB", 0}, {"CLDEMOTE", 0},
    {"MOVDIRI", 0}, {"MOVDIR64B", 0}, {"ENQCMD", 0}, {"SERIALIZE", 0}, {"TSXLDTRK", 0},
    {"HLE", 0}, {"RTM", 0}, {"WAITPKG", 0}, {"SHSTK", 0}, {"PTWRITE", 0},
    {"PREFETCHW", 0}, {"PREFETCHWT1", 0}, {"PREFETCHI", 0}, {"UINTR", 0}, {"KL", 0},
    {"WIDEKL", 0}, {"CMPCCXADD", 0}, {"RAO-INT", 0}, {"LWP", 0},
    {"MWAITX", 0}, {"CLZERO", 0}, {"RDPRU", 0}, {"MPX", 0}, {"PADLOCK", 0}, {"PKU", 0},
    {"system", 0},
}};

}  // namespace

std::string_view extensionName(Extension e) {
    return infos[indexOf(e)].name;
}

int extensionLevel(Extension e) {
    return infos[indexOf(e)].level;
}

int presupposedLevel(Extension e) {
    using enum Extension;
    if (extensionLevel(e) != 0)
        return extensionLevel(e);
    switch (e) {
    case avx512vnni: case avx512ifma: case avx512vbmi: case avx512vbmi2: case avx512bitalg:
    case avx512vpopcntdq: case avx512bf16: case avx512fp16: case avx512er: case avx512pf:
    case avx512_4fmaps: case avx512_4vnniw: case avx512vp2intersect:
        return 4;
    case avx_vnni: case avx_ifma: case avx_vnni_int8: case avx_ne_convert: case vaes:
    case vpclmulqdq: case fma4: case xop:
        return 3;
    case sse4a:
        return 2;
    default:
        return 1;
    }
}
