// The block entry against the line handler: the line feed and colon masks
// byte for byte against their plain twin, and blocks of lines through
// handleBenchmarkLines against the same lines one by one through
// handleBenchmarkLine and through the plain rules.

#include "benchmark_log.h"
#include "captured_log.h"
#include "feed_colon_masks.h"
#include "line_reader.h"
#include "plain_benchmark_rules.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

TEST(FeedColonMasks, AgreesWithThePlainTwin) {
    // The two bytes looked for and their neighbours, high bytes and zeros.
    static const std::string alphabet =
        std::string("\n:\t\v9;\r x\x80\xff\xba\x8a") + std::string(1, '\0');
    std::mt19937 random(41);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    for (int i = 0; i < 20000; ++i) {
        std::vector<char> bytes(64);
        for (char& byte : bytes)
            byte = alphabet[pick(random)];
        const FeedColonMasks got = feedColonMasks(bytes.data());
        const FeedColonMasks expected = feedColonMasksPlain(bytes.data());
        ASSERT_EQ(got.feeds, expected.feeds) << testing::PrintToString(bytes);
        ASSERT_EQ(got.colons, expected.colons) << testing::PrintToString(bytes);
    }
}

struct Outcome {
    std::string difference;  // from the plain rules, empty when none
    std::vector<std::string> log;
};

// The lines of a block as the line reader would hand them out one by one.
Outcome linesOneByOne(std::string_view block) {
    CapturedLog captured;
    Timings timings;
    plain::Reader reader;
    std::size_t start = 0;
    for (std::size_t feed; (feed = block.find('\n', start)) != std::string_view::npos;
         start = feed + 1) {
        std::string_view line = withoutCarriageReturn(block.substr(start, feed - start));
        handleBenchmarkLine(line, timings, captured.log());
        reader.take(line);
    }
    if (start < block.size()) {
        std::string_view line = withoutCarriageReturn(block.substr(start));
        handleBenchmarkLine(line, timings, captured.log());
        reader.take(line);
    }
    return {plain::difference(timings, reader), captured.messages()};
}

// The same lines as blocks cut where nextLines may cut them: after a line
// feed, and the rest as the last block.
Outcome asBlocks(std::string_view lines, const std::vector<std::size_t>& cuts) {
    CapturedLog captured;
    Timings timings;
    std::size_t start = 0;
    for (std::size_t cut : cuts) {
        handleBenchmarkLines(lines.substr(start, cut - start), timings, captured.log());
        start = cut;
    }
    handleBenchmarkLines(lines.substr(start), timings, captured.log());
    plain::Reader reader;
    std::size_t from = 0;
    for (std::size_t feed; (feed = lines.find('\n', from)) != std::string_view::npos;
         from = feed + 1)
        reader.take(withoutCarriageReturn(lines.substr(from, feed - from)));
    if (from < lines.size())
        reader.take(withoutCarriageReturn(lines.substr(from)));
    return {plain::difference(timings, reader), captured.messages()};
}

void expectSameOutcome(const std::string& lines, const std::vector<std::size_t>& cuts) {
    // The bytes sit at the very end of their allocation, so that a read past
    // them is caught by the address sanitizer.
    const std::vector<char> exact(lines.begin(), lines.end());
    const std::string_view view(exact.data(), exact.size());
    const Outcome expected = linesOneByOne(view);
    ASSERT_EQ(expected.difference, "") << testing::PrintToString(lines);
    const Outcome got = asBlocks(view, cuts);
    ASSERT_EQ(got.difference, "") << testing::PrintToString(lines);
    ASSERT_EQ(got.log, expected.log) << testing::PrintToString(lines);
}

TEST(HandleBenchmarkLines, TakesTheLinesAsTheLineHandlerDoes) {
    const std::string job =
        "Loop spin: 1\ngen_a: \nmedian: 245 cycles/ticks\naverage: 248 cycles/ticks\n\n"
        "NTT: \r\naverage: 12.5.5\r\n\nLoop spin: 2\r\nNTT: \naverage: 7";
    const std::vector<std::string> blocks = {
        "",
        "\n",
        "\r\n\r",
        ":",
        "average: 5",
        job,
        // The marker's colon at either side of a window's end, and lines of
        // 64 and 65 bytes.
        "gen_a:\n" + std::string(55, ' ') + "average: 1\n" + std::string(54, ' ') + "average: 2\n",
        "gen_a:\n" + std::string(54, 'x') + "average: 3\n" + std::string(55, 'x') + "average: 4\n" +
            std::string(56, 'x') + "average: 5\n",
        "gen_a:\n" + std::string(200, ':') + "average: 6\n" + std::string(130, 'y') + "\nNTT:",
    };
    for (const std::string& block : blocks)
        expectSameOutcome(block, {});
    std::vector<std::size_t> everyLine;
    for (std::size_t at = 0; at < job.size(); ++at)
        if (job[at] == '\n')
            everyLine.push_back(at + 1);
    expectSameOutcome(job, everyLine);
}

// Lines from pieces that put markers, labels, numbers, colons, carriage
// returns and line feeds at every position of the 64-byte windows, in
// blocks cut after random line feeds.
TEST(HandleBenchmarkLines, AgreesWithTheLineHandlerOnRandomBlocks) {
    const std::vector<std::string> pieces = {
        "Loop spin: ", "average: ", "median: ", "gen_a: ", "kyber_decaps:", "NTT:",
        "kyber_encaps_derand: ", "x median:", "average", ":", "::", " ", "\t", "\r", "\r\n",
        "\n", "\n", "\n", "\n\n", "12", "007", "1.5", "9007199254740993", "x", "\xC2\xA0",
        "\xFF", std::string(1, '\0'), std::string(40, 'a'), std::string(63, ' '),
        std::string(70, 'm'),
    };
    std::mt19937 random(42);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    std::uniform_int_distribution<int> count(0, 200);
    std::uniform_int_distribution<int> cutHere(0, 7);
    for (int i = 0; i < 3000; ++i) {
        std::string lines;
        std::vector<std::size_t> cuts;
        for (int n = count(random); n > 0; --n) {
            lines += pieces[piece(random)];
            if (lines.back() == '\n' && cutHere(random) == 0)
                cuts.push_back(lines.size());
        }
        expectSameOutcome(lines, cuts);
    }
}

}  // namespace
