/*
 * Holds the list of SIMD mnemonics and fills the hash table that answers whether a word is one of
 * them. The constructor passes keys one by one to the insertion, which uses the header's lookup to
 * skip repeats and its hash to pick the first slot to try. Keys are kept as views, not copies, so
 * their texts must outlive the table; the mnemonics are string literals, which last for the whole
 * run.
 */
#include "simd_instructions.h"

#include <algorithm>

namespace {

// One extension per paragraph, packed in rows.
// clang-format off
constexpr std::array<std::string_view, 254> mnemonics = {
    // MMX
    "packsswb", "packssdw", "packuswb", "paddb", "paddw", "paddd", "paddsb", "paddsw", "paddusb",
    "paddusw", "pand", "pandn", "pcmpeqb", "pcmpeqw", "pcmpeqd", "pcmpgtb", "pcmpgtw", "pcmpgtd",
    "pmaddwd", "pmulhw", "pmullw", "por", "psllw", "pslld", "psllq", "psraw", "psrad", "psrlw",
    "psrld", "psrlq", "psubb", "psubw", "psubd", "psubsb", "psubsw", "psubusb", "psubusw",
    "punpckhbw", "punpckhwd", "punpckhdq", "punpcklbw", "punpcklwd", "punpckldq", "pxor",
    // SSE
    "addps", "addss", "andps", "andnps", "cmpeqps", "cmpeqss", "cmpgeps", "cmpgess", "cmpgtps",
    "cmpgtss", "cmpleps", "cmpless", "cmpltps", "cmpltss", "cmpneqps", "cmpneqss", "cmpngeps",
    "cmpngess", "cmpngtps", "cmpngtss", "cmpnleps", "cmpnless", "cmpnltps", "cmpnltss", "cmpordps",
    "cmpordss", "cmpunordps", "cmpunordss", "divps", "divss", "maxps", "maxss", "minps", "minss",
    "movaps", "movss", "movups", "mulps", "mulss", "rcpps", "rcpss", "rsqrtps", "rsqrtss", "sqrtps",
    "sqrtss", "subps", "subss", "xorps",
    // SSE2
    "addpd", "addsd", "andpd", "andnpd", "cmpeqpd", "cmpeqsd", "cmpgepd", "cmpgesd", "cmpgtpd",
    "cmpgtsd", "cmplepd", "cmplesd", "cmpltpd", "cmpltsd", "cmpneqpd", "cmpneqsd", "cmpngepd",
    "cmpngesd", "cmpngtpd", "cmpngtsd", "cmpnlepd", "cmpnlesd", "cmpnltpd", "cmpnltsd", "cmpordpd",
    "cmpordsd", "cmpunordpd", "cmpunordsd", "divpd", "divsd", "maxpd", "maxsd", "minpd", "minsd",
    "movapd", "movsd", "movupd", "mulpd", "mulsd", "sqrtpd", "subpd", "subsd", "xorpd",
    // SSE3
    "addsubpd", "addsubps", "haddpd", "haddps", "hsubpd", "hsubps", "lddqu", "monitor", "mwait",
    "movddup", "movshdup", "movsldup",
    // SSSE3
    "pshufb", "phaddw", "phaddd", "phaddsw", "pmaddubsw", "phsubw", "phsubd", "phsubsw", "psignb",
    "psignw", "psignd", "pmulhrsw", "palignr",
    // SSE4.1
    "blendpd", "blendps", "blendvpd", "blendvps", "dppd", "dpps", "extractps", "insertps",
    "movntdqa", "mpsadbw", "packusdw", "pblendvb", "pblendw", "pcmpeqq", "pextrb", "pextrd",
    "pextrq", "phminposuw", "pinsrb", "pinsrd", "pinsrq", "pmuldq", "pmulld", "ptest", "roundpd",
    "roundps", "roundsd", "roundss",
    // SSE4.2
    "pcmpestri", "pcmpestrm", "pcmpistri", "pcmpistrm", "crc32", "popcnt",
    // AVX
    "vaddpd", "vaddps", "vaddsd", "vaddss", "vandpd", "vandps", "vandnpd", "vandnps", "vdivpd",
    "vdivps", "vdivsd", "vdivss", "vmaxpd", "vmaxps", "vmaxsd", "vmaxss", "vminpd", "vminps",
    "vminsd", "vminss", "vmulpd", "vmulps", "vmulsd", "vmulss", "vorpd", "vorps", "vsqrtpd",
    "vsqrtps", "vsqrtsd", "vsqrtss", "vsubpd", "vsubps", "vsubsd", "vsubss", "vxorpd", "vxorps",
    // AVX2
    "vpabsb", "vpabsw", "vpabsd", "vpaddb", "vpaddw", "vpaddd", "vpaddq", "vpaddsb", "vpaddsw",
    "vpaddusb", "vpaddusw", "vpalignr", "vpand", "vpandn", "vpavgb", "vpavgw", "vpblendd",
    "vpcmpeqb", "vpcmpeqw", "vpcmpeqd", "vpcmpeqq", "vpcmpgtb", "vpcmpgtw", "vpcmpgtd",
};
// clang-format on

}  // namespace

// Keys past the first 255 are ignored, and the cut is made before repeats are dropped, so a
// repeated key within them still uses up a place.
SimdTable::SimdTable(std::span<const std::string_view> keys) {
    for (std::string_view key : keys.first(std::min(keys.size(), capacity)))
        insert(key);
}

void SimdTable::insert(std::string_view key) {
    // Besides keeping keys unique, this leaves out empty texts, so an empty text is never found.
    if (key.empty() || contains(key))
        return;
    std::size_t slot = slotOf(key);
    // Linear probing: a taken slot sends the key to the next one, and the mask wraps slot 4095
    // round to 0. The loop ends because at most 255 of the 4096 slots are ever filled. The lookup
    // walks the same path and stops at the first free slot, so a key must go into the first free
    // one.
    while (slots_[slot] != 0)
        slot = (slot + 1) & (slotCount - 1);
    keys_[size_] = key;
    ++size_;
    // Stored after the increment, so the number is the key's index plus one: the first key sits at
    // index 0 and its slot holds 1, leaving 0 to mean free. The largest number, 255, just fits in
    // the byte; a greater capacity would need a wider slot type.
    slots_[slot] = static_cast<unsigned char>(size_);
}

const std::array<std::string_view, 254>& simdMnemonics() {
    return mnemonics;
}

SimdTable initSimdInstructions() {
    return SimdTable(mnemonics);
}
