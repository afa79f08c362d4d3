// The block scan against the line handler: the classifiers byte for byte
// against their plain twin, the kind of a line read at its colons against
// the plain rules, and blocks of lines through BenchmarkScanner with each
// classifier against the same lines one by one through the line handler and
// through the plain rules.

#include "job_lines.h"
#include "block_lines.h"
#include "captured_log.h"
#include "classifier_variants.h"
#include "job_pieces.h"
#include "plain_job_lines.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

TEST(BenchmarkClasses, EveryClassifierAgreesWithThePlainTwin) {
    // The two bytes looked for and their neighbours, high bytes and zeros.
    expectEveryClassifierAgrees<BenchmarkClasses>(std::string("\n:\t\v9;\r x\x80\xff\xba\x8a") +
                                                  std::string(1, '\0'));
}

// The colons of a line of fewer than 64 bytes, as the block's mask gives them.
std::uint64_t colonsOf(std::string_view line) {
    std::uint64_t colons = 0;
    for (std::size_t i = 0; i < line.size(); ++i)
        colons |= std::uint64_t(line[i] == ':') << i;
    return colons;
}

LineKind kindByColons(std::string_view line) {
    const std::uint64_t colons = colonsOf(line);
    return colons == 0 ? LineKind::colonFree : classifyByColons(line, colons);
}

TEST(ClassifyByColons, AgreesWithThePlainRulesOnRandomLines) {
    RandomPieces pieces = jobLinePieces(31);
    for (int i = 0; i < 50000; ++i) {
        std::string line = pieces.text(12).substr(0, 63);
        ASSERT_EQ(kindByColons(line), classifyLine(line)) << testing::PrintToString(line);
    }
}

// Each marker is judged by the bytes before its colon, which may reach back
// to the line's start: every marker and part of one at every position of
// lines of every length up to 63 bytes.
TEST(ClassifyByColons, FindsEachMarkerAtEveryPosition) {
    for (std::string_view marker : {"Loop spin:", "average:", "median:", ":", "oop spin:",
                                    "op spin:", "verage:", "edian:", "Loop spin"}) {
        for (std::size_t size = marker.size(); size < 64; ++size) {
            for (std::size_t at = 0; at + marker.size() <= size; ++at) {
                for (char fill : {'x', ' ', ':'}) {
                    std::string line(size, fill);
                    line.replace(at, marker.size(), marker);
                    ASSERT_EQ(kindByColons(line), classifyLine(line))
                        << testing::PrintToString(line);
                }
            }
        }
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
    BenchmarkLineHandler handler(timings, captured.log());
    plain::LineHandler plainRules;
    plain::takeLineByLine(block, handler, plainRules);
    return {plain::difference(timings, handler.currentLabel(), plainRules), captured.messages()};
}

// The same lines as blocks cut where nextLines may cut them: after a line
// feed, and the rest as the last block.
Outcome asBlocks(std::string_view lines, const std::vector<std::size_t>& cuts,
                 Classifier<BenchmarkClasses> classify) {
    CapturedLog captured;
    Timings timings;
    BenchmarkLineHandler handler(timings, captured.log());
    BenchmarkScanner scanner(classify);
    std::size_t start = 0;
    for (std::size_t cut : cuts) {
        scanner.scanLines(lines.substr(start, cut - start), handler);
        start = cut;
    }
    scanner.scanLines(lines.substr(start), handler);
    plain::LineHandler plainRules;
    for (BlockLines split(lines); !split.done();)
        plainRules.take(split.next().text);
    return {plain::difference(timings, handler.currentLabel(), plainRules), captured.messages()};
}

void expectSameOutcome(const std::string& lines, const std::vector<std::size_t>& cuts) {
    static const std::vector<NamedClassifier<BenchmarkClasses>> variants =
        scanClassifiers<BenchmarkClasses>();
    // The bytes sit at the very end of their allocation, so that a read past
    // them is caught by the address sanitizer.
    const std::vector<char> exact(lines.begin(), lines.end());
    const std::string_view view(exact.data(), exact.size());
    const Outcome expected = linesOneByOne(view);
    ASSERT_EQ(expected.difference, "") << testing::PrintToString(lines);
    for (const auto& variant : variants) {
        const Outcome got = asBlocks(view, cuts, variant.classify);
        ASSERT_EQ(got.difference, "") << variant.name << testing::PrintToString(lines);
        ASSERT_EQ(got.log, expected.log) << variant.name << testing::PrintToString(lines);
    }
}

TEST(BenchmarkScanner, TakesTheLinesAsTheLineHandlerDoes) {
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

// Each classifier, and none, reads a word a letter away from a marker word
// as a label: the kind read at the colons must not take it for a marker.
TEST(BenchmarkScanner, TakesAWordALetterAwayFromAMarkerForALabel) {
    for (const auto& variant : scanClassifiers<BenchmarkClasses>()) {
        for (const std::string& word : nearMissMarkerWords) {
            std::string block;
            for (const std::string& line : nearMissJob(word))
                block += line + "\n";
            CapturedLog captured;
            Timings timings;
            BenchmarkLineHandler handler(timings, captured.log());
            BenchmarkScanner(variant.classify).scanLines(block, handler);
            EXPECT_EQ(nearMissDifference(word, timings, handler.currentLabel()), "") << variant.name;
        }
    }
}

// Lines from pieces that put markers, labels, numbers, colons, carriage
// returns and line feeds at every position of the 64-byte windows, in
// blocks cut after random line feeds.
TEST(BenchmarkScanner, AgreesWithTheLineHandlerOnRandomBlocks) {
    const std::vector<std::string> pieces = {
        "Loop spin: ", "average: ", "median: ", "gen_a: ", "kyber_decaps:", "NTT:",
        "kyber_encaps_derand: ", "x median:", "average", ":", "::", " ", "\t", "\r", "\r\n",
        "\n", "\n", "\n", "\n\n", "12", "007", "1.5", "9007199254740993", "x", "\xC2\xA0",
        "\xFF", std::string(1, '\0'), std::string(40, 'a'), std::string(63, ' '),
        std::string(70, 'm'),
    };
    RandomPieces random(pieces, 42);
    std::uniform_int_distribution<int> cutHere(0, 7);
    for (int i = 0; i < 3000; ++i) {
        const std::string lines = random.text(200);
        std::vector<std::size_t> cuts;
        for (std::size_t at = 0; at < lines.size(); ++at)
            if (lines[at] == '\n' && cutHere(random.random()) == 0)
                cuts.push_back(at + 1);
        expectSameOutcome(lines, cuts);
    }
}

}  // namespace
