/*
 * Decides byte by byte whether a listing line is an instruction line and which of its words is the
 * mnemonic. The word scan takes the class of each byte from a table built at compile time.
 * handleListingLine binds the SIMD table, the counts and the log into a TracedCensus and hands it
 * to takeListingLine with the line.
 */
#include "listing_rules.h"

#include "utf8.h"

#include <algorithm>
#include <array>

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
    // Where char is signed, a byte of 0x80 or more would be a negative index without the cast.
    return wordClasses[static_cast<unsigned char>(c)];
}

}  // namespace

bool isInstructionLine(std::string_view line) {
    std::size_t pos = 0;
    std::string_view first = nextField(line, pos);
    bool secondField = skipWhiteSpace(line, pos) < line.size();
    return secondField && std::ranges::find(first, ':') != first.end();
}

std::string_view firstMnemonic(std::string_view line) {
    const std::size_t end = line.size();
    std::size_t pos = 0;
    while (pos < end) {
        while (pos < end && wordClass(line[pos]) == WordClass::separator)
            ++pos;
        std::size_t start = pos;
        while (pos < end && wordClass(line[pos]) == WordClass::lower)
            ++pos;
        bool wholeWord = pos == end || wordClass(line[pos]) == WordClass::separator;
        if (wholeWord && pos - start >= 2)
            return line.substr(start, pos - start);
        // Skips the rest of a rejected word, so that its tail is not tried as a word: in "r8d mov"
        // the run stops at "8", "8d" is passed over and "mov" is returned.
        while (pos < end && wordClass(line[pos]) != WordClass::separator)
            ++pos;
    }
    return {};
}

void handleListingLine(std::string_view localLine, const SimdTable& simdInstr, Census& census,
                       Log& log) {
    TracedCensus traced(simdInstr, census, log);
    takeListingLine(localLine, traced);
}
