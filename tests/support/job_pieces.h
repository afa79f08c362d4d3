#pragma once

// Random job output made of the pieces that matter to lapstat's rules.

#include "random_pieces.h"
#include "job_lines.h"
#include "job_values.h"

#include <random>
#include <string>
#include <string_view>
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

// Words a letter away from a marker word (a letter changed, a letter added,
// another case), none holding "average" or "median": each makes a label line,
// as any other line that ends in a colon does. Real median lines cannot show
// a wrong median word, since the word "median" keeps them from being labels
// all the same; these lines can.
inline const std::vector<std::string> nearMissMarkerWords = {
    "nedian:",  "medisn:",  "mediam:",   "meddian:",  "mediaan:", "Median:",
    "MEDIAN:",  "mEdian:",  "averagf:",  "avarage:",  "averrage:", "avferage:",
    "Average:", "AVERAGE:", "averAge:",  "Loop spim:", "Looop spin:", "loop spin:",
};

// A run in which such a word stands between a label and a value.
inline std::vector<std::string> nearMissJob(const std::string& word) {
    return {"Loop spin: 1", "gen_a:", word, "average: 100"};
}

// What is wrong with the state that nearMissJob(word) leaves, or nothing:
// one run, the word the current label, and the value under it, in none of
// the seven tests.
inline std::string nearMissDifference(const std::string& word, const Timings& timings,
                                      std::string_view currentLabel) {
    if (currentLabel != word)
        return word + " is no label: the current label is " + std::string(currentLabel);
    for (std::size_t known = 0; known < knownTestCount; ++known)
        if (!timings.tests[known].samples.empty() || timings.tests[known].sum != 0.0)
            return std::string(knownLabels[known]) + " took the value after " + word;
    if (timings.runCount != 1.0)
        return word + " changed the run count";
    return "";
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
