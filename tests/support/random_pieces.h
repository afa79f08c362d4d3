#pragma once

#include <random>
#include <string>
#include <vector>

// Random texts made of the pieces that matter to a rule: a test names the
// pieces (markers, words, blanks, line ends, bytes next to a class's
// borders), and their joins put each piece at every position of a line or of
// a 64-byte window.
class RandomPieces {
public:
    RandomPieces(std::vector<std::string> pieces, unsigned seed)
        : pieces_(std::move(pieces)), random_(seed) {}

    // 0 to `most` pieces joined.
    std::string text(int most) {
        std::uniform_int_distribution<std::size_t> piece(0, pieces_.size() - 1);
        std::uniform_int_distribution<int> count(0, most);
        std::string joined;
        for (int n = count(random_); n > 0; --n)
            joined += pieces_[piece(random_)];
        return joined;
    }

    std::mt19937& random() { return random_; }

private:
    std::vector<std::string> pieces_;
    std::mt19937 random_;
};
