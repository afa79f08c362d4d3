#pragma once

// Random job output made of the pieces that matter to lapstat's rules.

#include "random_pieces.h"

#include <random>
#include <string>
#include <vector>

// Lines of markers, their parts, colons, blanks, non-ASCII and invalid
// bytes, digits and labels.
inline RandomPieces jobLinePieces(unsigned seed) {
    return RandomPieces(
        {
            "Loop spin:", "Loop spin", "Loop", " spin:", "op spin:", "Lo", "average:", "average",
            "verage:", "median:", "median", "edian:", ":", "::", " ", "  ", "\t", "\r", "\v",
            "\xC2\xA0", "\xE2\x80\xA8", "\xC3\xA9", "\xFF", "\x80", std::string(1, '\0'), "x", "L",
            ".", "0", "7", "42", "00012", "123456789012345", "1234567890123456",
            "9007199254740993", "gen_a:", "kyber_encaps:", "NTT:", "kyber_encaps_derand:",
            "cycles/ticks", std::string(20, 'a'), std::string(17, ':'),
        },
        seed);
}

// A number text as job output may hold one: digits (leading zeros, 15 to
// 20 of them, past 2^53), a full stop or two, and what may follow.
inline std::string randomNumber(std::mt19937& random) {
    static const std::vector<std::string> numbers = {
        "", "0", "7", "248", "007", "000000000000000", "999999999999999", "1000000000000000",
        "9007199254740991", "9007199254740992", "9007199254740993", "18446744073709551616",
        "99999999999999999999", "12.5", "5.", ".5", ".", "1.2.3", "0.1",
        "123456789012345678901234567890",
    };
    static const std::vector<std::string> tails = {"", " cycles/ticks", "\r", "x", "e5", "-1",
                                                   "\xC2\xA0", "\xFF", " average: 3"};
    std::uniform_int_distribution<std::size_t> number(0, numbers.size() - 1);
    std::uniform_int_distribution<std::size_t> tail(0, tails.size() - 1);
    std::uniform_int_distribution<int> digits(1, 19);
    std::uniform_int_distribution<int> digit(0, 9);
    std::string text = numbers[number(random)];
    if (digit(random) < 3) {
        text.clear();
        for (int n = digits(random); n > 0; --n)
            text += char('0' + digit(random));
    }
    return text + tails[tail(random)];
}

// The n-th line of a random job output: a run marker, a label line (known
// labels and others, some with blanks, a carriage return or a no-break space
// around them, or a byte after the colon), a value or median line with a
// random number, or random pieces.
inline std::string randomJobLine(RandomPieces& pieces, int n) {
    static const std::vector<std::string> labels = {
        "gen_a: ", "indcpa_keypair:", " kyber_decaps:\r", "kyber_keypair_derand: ", "NTT: ",
        "kyber_encaps_derand:", "Gen_a:", "\xC2\xA0" "kyber_encaps:\xC2\xA0", "gen_a:x",
    };
    std::mt19937& random = pieces.random();
    std::uniform_int_distribution<int> shape(0, 9);
    std::uniform_int_distribution<std::size_t> label(0, labels.size() - 1);
    switch (shape(random)) {
    case 0:
        return "Loop spin: " + std::to_string(n);
    case 1:
    case 2:
        return labels[label(random)];
    case 3:
    case 4:
        return "average: " + randomNumber(random);
    case 5:
        return "median: " + randomNumber(random);
    default:
        return pieces.text(12);
    }
}
