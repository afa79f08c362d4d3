#include "listing_line.h"

#include "utf8.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// What a byte is to the mnemonic pattern: a lowercase letter, another word
// character (A-Z, 0-9, _), or a separator (everything else, bytes >= 0x80 too).
enum class WordClass : unsigned char { separator, lower, otherWord };

constexpr std::array<WordClass, 256> wordClasses = [] {
    std::array<WordClass, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        if (c >= 'a' && c <= 'z')
            classes[c] = WordClass::lower;
        else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')
            classes[c] = WordClass::otherWord;
    }
    return classes;
}();

WordClass wordClass(char c) {
    return wordClasses[static_cast<unsigned char>(c)];
}

// The first mnemonic at or after `pos`, which is the start of the line or
// follows a separator, byte by byte.
std::string_view scanWords(std::string_view line, std::size_t pos) {
    const std::size_t end = line.size();
    while (pos < end) {
        while (pos < end && wordClass(line[pos]) == WordClass::separator)
            ++pos;
        std::size_t start = pos;
        while (pos < end && wordClass(line[pos]) == WordClass::lower)
            ++pos;
        bool wholeWord = pos == end || wordClass(line[pos]) == WordClass::separator;
        if (wholeWord && pos - start >= 2)
            return line.substr(start, pos - start);
        while (pos < end && wordClass(line[pos]) != WordClass::separator)
            ++pos;
    }
    return {};
}

// The classes of up to 64 bytes of a line as bit masks, bit i for byte i.
constexpr std::size_t windowSize = 64;

struct WindowMasks {
    std::uint64_t word = 0;   // any word character
    std::uint64_t lower = 0;  // a to z
};

#if defined(__SSE2__)
// The classes of the sixteen bytes at `bytes`. Compared as signed bytes,
// those >= 0x80 are negative and so fall in no class.
WindowMasks classify16(const char* bytes) {
    auto inRange = [](__m128i v, char low, char high) {
        return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(low - 1))),
                             _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(high + 1))));
    };
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    __m128i lower = inRange(v, 'a', 'z');
    __m128i word = _mm_or_si128(_mm_or_si128(lower, inRange(v, 'A', 'Z')),
                                _mm_or_si128(inRange(v, '0', '9'),
                                             _mm_cmpeq_epi8(v, _mm_set1_epi8('_'))));
    return {std::uint64_t(unsigned(_mm_movemask_epi8(word))),
            std::uint64_t(unsigned(_mm_movemask_epi8(lower)))};
}
#else
WindowMasks classify16(const char* bytes) {
    WindowMasks masks;
    for (std::size_t i = 0; i < 16; ++i) {
        WordClass c = wordClass(bytes[i]);
        masks.word |= std::uint64_t(c != WordClass::separator) << i;
        masks.lower |= std::uint64_t(c == WordClass::lower) << i;
    }
    return masks;
}
#endif

// The masks of the (up to) 64 bytes of `line` from `base` on; bytes past its
// end are separators. Loads stay inside the line: a last piece shorter than
// sixteen bytes is loaded as the last sixteen bytes of the line and shifted
// into place, and only a line shorter than sixteen bytes is copied.
WindowMasks classify(std::string_view line, std::size_t base) {
    std::size_t length = std::min(windowSize, line.size() - base);
    WindowMasks masks;
    for (std::size_t at = 0; at < length; at += 16) {
        std::size_t left = length - at;
        WindowMasks piece;
        if (left >= 16) {
            piece = classify16(line.data() + base + at);
        } else if (line.size() >= 16) {
            piece = classify16(line.data() + line.size() - 16);
            piece.word >>= 16 - left;
            piece.lower >>= 16 - left;
        } else {
            char copy[16] = {};
            std::memcpy(copy, line.data() + base + at, left);
            piece = classify16(copy);
        }
        masks.word |= piece.word << at;
        masks.lower |= piece.lower << at;
    }
    return masks;
}

}  // namespace

bool isInstructionLine(std::string_view line) {
    std::size_t pos = 0;
    std::string_view first = nextField(line, pos);
    bool secondField = skipWhiteSpace(line, pos) < line.size();
    // A plain loop: the first field is a few bytes, too short to pay for memchr.
    return secondField && std::ranges::find(first, ':') != first.end();
}

// Looks at the line 64 bytes at a time through bit masks, so that the many
// short words of a listing (addresses, instruction bytes) cost no branch each.
// A mnemonic candidate is a lowercase byte after a non-word byte; it is taken
// when its lowercase run has two or more bytes and a non-word byte after it.
// A run that reaches the end of the window is left to the byte-by-byte scan.
std::string_view firstMnemonic(std::string_view line) {
    bool wordBefore = false;  // the byte before the window is a word character
    for (std::size_t base = 0; base < line.size(); base += windowSize) {
        WindowMasks masks = classify(line, base);

        std::uint64_t candidates = masks.lower & ~((masks.word << 1) | std::uint64_t(wordBefore));
        for (; candidates != 0; candidates &= candidates - 1) {
            int start = std::countr_zero(candidates);
            int length = std::countr_one(masks.lower >> start);
            if (start + length >= static_cast<int>(windowSize))
                return scanWords(line, base + static_cast<std::size_t>(start));
            bool wholeWord = ((masks.word >> (start + length)) & 1) == 0;
            if (wholeWord && length >= 2)
                return line.substr(base + static_cast<std::size_t>(start),
                                   static_cast<std::size_t>(length));
        }
        wordBefore = (masks.word >> 63) != 0;
    }
    return {};
}
