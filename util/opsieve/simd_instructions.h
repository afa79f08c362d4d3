#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

// The set of SIMD mnemonics: a small open-addressing hash table with room for
// all keys from the start. Lookups compare whole texts byte for byte. The
// slots hold one-byte key numbers, sixteen times as many slots as keys, so
// that a text that is no key almost always meets an empty slot at once.
class SimdTable {
public:
    static constexpr std::size_t capacity = 255;

    // Up to `capacity` keys; repeated keys are entered once.
    explicit SimdTable(std::span<const std::string_view> keys);

    bool contains(std::string_view text) const;
    std::size_t size() const { return size_; }

private:
    static constexpr std::size_t slotCount = 4096;  // a power of two

    static std::size_t slotOf(std::string_view text);
    void insert(std::string_view key);

    std::array<std::string_view, capacity> keys_{};
    std::array<unsigned char, slotCount> slots_{};  // key number + 1; 0: free slot
    std::size_t size_ = 0;
    std::size_t shortest_ = slotCount;
    std::size_t longest_ = 0;
};

// The 254 MMX, SSE, SSE2, SSE3, SSSE3, SSE4.1, SSE4.2, AVX and AVX2
// mnemonics, in the order of their extensions.
const std::array<std::string_view, 254>& simdMnemonics();

// A new table holding every SIMD mnemonic.
SimdTable initSimdInstructions();
