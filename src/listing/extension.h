#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// The instruction-set extensions an x86-64 instruction can need, as the ISA
// reading names them. `base` is what every x86-64 processor runs; `system`
// gathers the instructions that only an operating system or a hypervisor
// runs (VMX, SVM, SGX, TDX and the like).
//
// An either-or extension (hle_or_rtm, printed "HLE|RTM") stands for a form
// that a processor with either of two extensions runs: binutils gives such a
// form both CPU flags, and its assembler takes either one as enough.
enum class Extension : std::uint8_t {
    none,  // no extension: an unused place in a list
    base, x87, mmx, sse, sse2,
    sse3, ssse3, sse4_1, sse4_2, popcnt, cmpxchg16b, lahf_sahf,
    avx, avx2, bmi1, bmi2, f16c, fma, lzcnt, movbe, xsave,
    avx512f, avx512bw, avx512cd, avx512dq, avx512vl,
    avx512vnni, avx512ifma, avx512vbmi, avx512vbmi2, avx512bitalg, avx512vpopcntdq,
    avx512bf16, avx512fp16, avx512er, avx512pf, avx512_4fmaps, avx512_4vnniw,
    avx512vp2intersect,
    avx_vnni, avx_ifma, avx_vnni_int8, avx_ne_convert,
    aes, vaes, pclmulqdq, vpclmulqdq, gfni, sha, adx, rdrand, rdseed,
    amx_tile, amx_int8, amx_bf16, amx_fp16,
    sse4a, fma4, xop, tbm, amd3dnow,
    xsaveopt, xsavec, rdtscp, rdpid, fsgsbase, clflushopt, clwb, cldemote,
    movdiri, movdir64b, enqcmd, serialize, tsxldtrk, hle, rtm, waitpkg, shstk, ptwrite,
    prefetchw, prefetchwt1, prefetchi, uintr, kl, widekl, cmpccxadd, rao_int, lwp,
    mwaitx, clzero, rdpru, mpx, padlock, pku,
    hle_or_rtm, sse_or_amd3dnow, amd3dnow_or_prefetchw,
    system,
    count
};

constexpr std::size_t extensionCount = static_cast<std::size_t>(Extension::count);

constexpr std::size_t indexOf(Extension e) {
    return static_cast<std::size_t>(e);
}

// The name a report prints, such as "SSE4.1", "LAHF/SAHF", "AVX512VL" or,
// for an either-or extension, "HLE|RTM".
std::string_view extensionName(Extension e);

// The x86-64 microarchitecture level (psABI) that includes the extension:
// 1 to 4, or 0 for an extension that no level includes. An either-or
// extension has the lowest level of its alternatives' (SSE|3DNOW: 1).
int extensionLevel(Extension e);

// The level an extension presupposes: its own, or for one that no level
// includes, that of the extensions it builds on, as binutils' dependencies
// give them: AVX512VNNI builds on AVX512F (4), VAES and AVX-VNNI on AVX2 (3),
// AMX-TILE on XSAVE (3), SSE4A on SSE3 (2), AES on SSE2 (1). An either-or
// extension presupposes the lowest of its alternatives' levels.
int presupposedLevel(Extension e);

// The extensions that level `level` (1 to 4) adds to the one below, as the
// psABI lists them, in the order of the enumeration; level 1 is the
// baseline. Empty for any other number.
std::span<const Extension> levelExtensions(int level);

// The two alternatives of an either-or extension (hle_or_rtm: hle, rtm), or
// {none, none} for any other.
std::array<Extension, 2> alternativesOf(Extension e);

// Up to two extensions that one form of an instruction needs.
using ExtensionPair = std::array<Extension, 2>;
