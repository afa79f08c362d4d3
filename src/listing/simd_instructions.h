#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// The set of SIMD mnemonics: a small open-addressing hash table with room for
// all keys from the start. Lookups compare whole texts byte for byte. The
// slots hold one-byte key numbers, sixteen times as many slots as keys, so
// that a text that is no key almost always meets an empty slot at once: the
// census of a real library's listing takes 1.32 times as long with a
// std::unordered_set (bench/RESULTS.md, 2026-12-31).
class SimdTable {
public:
    static constexpr std::size_t capacity = 255;

    // Up to `capacity` keys; repeated keys are entered once.
    explicit SimdTable(std::span<const std::string_view> keys);

    bool contains(std::string_view text) const;
    std::size_t size() const { return size_; }  // keys held; for the tests

private:
    static constexpr std::size_t slotCount = 4096;  // a power of two

    static std::size_t slotOf(std::string_view text);
    void insert(std::string_view key);

    std::array<std::string_view, capacity> keys_{};
    std::array<unsigned char, slotCount> slots_{};  // key number + 1; 0: free slot
    std::size_t size_ = 0;
};

// Inline: the census looks up a word on nearly every line.
// Hashes the first two bytes, the middle one, the last two and the length.
// The census looks up words of two bytes or more, which pass the one test of
// the length below; a shorter text hashes its one byte, if any. Most words
// that are no key meet an empty slot at once.
inline std::size_t SimdTable::slotOf(std::string_view text) {
    auto byte = [&](std::size_t i) { return std::uint64_t(static_cast<unsigned char>(text[i])); };
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    std::uint64_t middle = 0;
    if (text.size() >= 2) {
        head = byte(0) | byte(1) << 8;
        tail = byte(text.size() - 2) | byte(text.size() - 1) << 8;
        middle = byte(text.size() / 2);
    } else if (!text.empty()) {
        head = byte(0);
    }
    std::uint64_t hash = head * 0x9E3779B97F4A7C15ULL ^ tail * 0xC2B2AE3D27D4EB4FULL ^
                         (middle + (std::uint64_t(text.size()) << 8)) * 0x165667B19E3779F9ULL;
    static_assert(slotCount == 4096, "the top twelve bits pick the slot");
    return static_cast<std::size_t>(hash >> 52);
}

inline bool SimdTable::contains(std::string_view text) const {
    for (std::size_t slot = slotOf(text); slots_[slot] != 0; slot = (slot + 1) & (slotCount - 1))
        if (keys_[slots_[slot] - 1] == text)
            return true;
    return false;
}

// The 254 MMX, SSE, SSE2, SSE3, SSSE3, SSE4.1, SSE4.2, AVX and AVX2
// mnemonics, in the order of their extensions.
const std::array<std::string_view, 254>& simdMnemonics();

// A new table holding every SIMD mnemonic.
SimdTable initSimdInstructions();
