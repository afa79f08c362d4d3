// The line rules of job_lines.h: a test's name; the line handler, what each
// kind of line does to the state, case by case and against the rules read
// plainly on random job output; then the block scan against the line
// handler: the classifiers byte for byte against their plain twin, the kind
// of a line read at its colons against the plain rules, and blocks of lines
// through BenchmarkScanner with each classifier against the same lines one
// by one through the line handler and the plain rules.

#include "job_lines.h"

#include "block_lines.h"
#include "captured_log.h"
#include "classifiers_agree.h"
#include "job_pieces.h"
#include "job_values.h"
#include "plain_job_lines.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

TEST(TestName, IsTheLabelWithoutItsColon) {
    EXPECT_EQ(testName(0), "gen_a");
    EXPECT_EQ(testName(6), "kyber_decaps");
}

// Lines handed to the line handler from a fresh state, and the state and
// log messages they leave. `list` is the gen_a sample list; the other six
// tests receive nothing.
struct HandlerCase {
    std::string name;
    std::vector<std::string> lines;
    std::string currentLabel;
    double runCount;
    std::vector<double> list;
    std::vector<std::string> messages;
};

std::vector<double> listOf(const ValueList& list) {
    return {list.values().begin(), list.values().end()};
}

void PrintTo(const HandlerCase& c, std::ostream* out) {
    *out << c.name;
}

class HandleBenchmarkLine : public testing::TestWithParam<HandlerCase> {};

TEST_P(HandleBenchmarkLine, ChangesStateAsTheLineSays) {
    const HandlerCase& c = GetParam();
    CapturedLog captured;
    Timings timings;
    BenchmarkLineHandler handler(timings, captured.log());
    for (const std::string& line : c.lines)
        handler.handleLine(line);

    EXPECT_EQ(handler.currentLabel(), c.currentLabel);
    EXPECT_EQ(timings.runCount, c.runCount);
    EXPECT_EQ(listOf(timings.tests[0].samples), c.list);
    double listSum = 0.0;
    for (double value : c.list)
        listSum += value;
    EXPECT_EQ(timings.tests[0].sum, listSum);
    for (std::size_t known = 1; known < knownTestCount; ++known)
        EXPECT_TRUE(timings.tests[known].samples.empty() && timings.tests[known].sum == 0.0)
            << knownLabels[known];
    EXPECT_EQ(captured.messages(), c.messages);
}

std::string rejected(const std::string& quotedLine, const std::string& numberText,
                     const std::string& reason = "invalid syntax") {
    return "Failed to parse number from line " + quotedLine + ": parseNumber: parsing \"" +
           numberText + "\": " + reason;
}

const std::string digits310 = "1" + std::string(309, '0');

INSTANTIATE_TEST_SUITE_P(
    Cases, HandleBenchmarkLine,
    testing::Values(
        HandlerCase{"Empty", {}, "none", 0.0, {}, {}},
        HandlerCase{"RunMarkerAndLabel",
                    {"Loop spin: 1", "gen_a: ", "median: 245 cycles/ticks",
                     "average: 248 cycles/ticks", "", "Loop spin: 2", "average: 252"},
                    "gen_a:", 2.0, {248.0, 252.0}, {}},
        HandlerCase{"MarkerWithValueIsOnlyAMarker",
                    {"gen_a:", "Loop spin: 3 average: 5", "median: 4 Loop spin:"},
                    "gen_a:", 2.0, {}, {}},
        HandlerCase{"AverageBeforeMedianWhereverTheyStand",
                    {"gen_a:", "median:  1234 average:", "xmedian: 150 average:"}, "gen_a:", 0.0,
                    {1234.0, 150.0}, {}},
        HandlerCase{"MarkersNeedTheirColon",
                    {"gen_a:", "Loop spin 1", "Loop spinning: 2", "average 7", "median 8"},
                    "gen_a:", 0.0, {}, {}},
        HandlerCase{"UnitWordIgnored", {"gen_a:", "average: 12.5 cycles"}, "gen_a:", 0.0,
                    {12.5}, {}},
        HandlerCase{"NoBlankLosesAByte", {"gen_a:", "average:1234"}, "gen_a:", 0.0, {234.0}, {}},
        HandlerCase{"NineByteLine", {"gen_a:", "average:5"}, "gen_a:", 0.0, {},
                    {rejected(R"("average:5")", "")}},
        HandlerCase{"EightByteLine", {"gen_a:", "average:", "average: 3"}, "gen_a:", 0.0, {3.0},
                    {rejected(R"("average:")", "")}},
        HandlerCase{"TwoBlanks", {"gen_a:", "average:  7", " average: 7"}, "gen_a:", 0.0, {},
                    {rejected(R"("average:  7")", ""), rejected(R"(" average: 7")", "")}},
        HandlerCase{"TenthByteWhereverAverageStands", {"gen_a:", "lap 000042 average: 88"},
                    "gen_a:", 0.0, {2.0}, {}},
        HandlerCase{"SignEndsTheNumber", {"gen_a:", "average: -5", "average: +5"}, "gen_a:", 0.0,
                    {}, {rejected(R"("average: -5")", ""), rejected(R"("average: +5")", "")}},
        HandlerCase{"NoExponent", {"gen_a:", "average: 1e5"}, "gen_a:", 0.0, {1.0}, {}},
        HandlerCase{"NonAsciiEndsTheNumber",
                    {"gen_a:", "average: 4\xc2\xa0" "5", "average: 6\xff" "7"}, "gen_a:", 0.0,
                    {4.0, 6.0}, {}},
        HandlerCase{"RejectedThenTaken",
                    {"gen_a:", "average: 1.2.3", "average: .", "average: " + digits310,
                     "average: 9"},
                    "gen_a:", 0.0, {9.0},
                    {rejected(R"("average: 1.2.3")", "1.2.3"), rejected(R"("average: .")", "."),
                     rejected("\"average: " + digits310 + "\"", digits310,
                              "value out of range")}},
        HandlerCase{"NotApplicable", {"average: n/a"}, "none", 0.0, {},
                    {rejected(R"("average: n/a")", "")}},
        HandlerCase{"ValuesBeforeTheFirstLabelGoToNoTest",
                    {"average: 5", "average: 6", "gen_a:"}, "gen_a:", 0.0, {}, {}},
        HandlerCase{"LabelTrimmed",
                    {" \tgen_a: \xc2\xa0", "average: 1", "gen_a:\r", "average: 2\r"}, "gen_a:",
                    0.0, {1.0, 2.0}, {}},
        HandlerCase{"NoLabelAfterTheColon",
                    {"gen_a:", "indcpa_enc:.", "indcpa_enc: x", "indcpa_enc:\xff", "average: 3"},
                    "gen_a:", 0.0, {3.0}, {}},
        HandlerCase{"HeadingsAboutAveragesAreNoLabels",
                    {"gen_a:", "The average over all runs:", "median of the runs:",
                     "averages:", "average: 3"},
                    "gen_a:", 0.0, {3.0}, {}},
        HandlerCase{"OtherLabelsValuesGoToNoTest",
                    {"gen_a:", "average: 1", "kyber_encaps_derand:", "average: 40000",
                     "average: 40002", "gen_a:", "average: 2"},
                    "gen_a:", 0.0, {1.0, 2.0}, {}},
        HandlerCase{"CaseMatters", {"Gen_a:", "average: 5", "Average: 6", "AVERAGE: 7"},
                    "Gen_a:", 0.0, {}, {}},
        HandlerCase{"LabelSurvivesRunMarkers",
                    {"Loop spin: 1", "gen_a:", "average: 1", "Loop spin: 2", "average: 2",
                     "", "median: 9"},
                    "gen_a:", 2.0, {1.0, 2.0}, {}},
        HandlerCase{"TabAndQuoteQuoted", {"average: \t\"x\""}, "none", 0.0, {},
                    {rejected(R"("average: \t\"x\"")", "")}},
        HandlerCase{"InvalidBytesQuoted", {"gen_a:", "average: \xff\xc2\xa0\xef\xbf\xbd"},
                    "gen_a:", 0.0, {},
                    {rejected("\"average: \\xff\\u00a0\xef\xbf\xbd\"", "")}}));

// Between a label and a value, a word a letter away from a marker word
// (job_pieces.h) is the next label, and the value is not the first label's.
TEST(HandleBenchmarkLine, TakesAWordALetterAwayFromAMarkerForALabel) {
    for (const std::string& word : nearMissMarkerWords) {
        CapturedLog captured;
        Timings timings;
        BenchmarkLineHandler handler(timings, captured.log());
        for (const std::string& line : nearMissJob(word))
            handler.handleLine(line);
        EXPECT_EQ(nearMissDifference(word, timings, handler.currentLabel()), "");
        EXPECT_EQ(captured.messages(), std::vector<std::string>{}) << word;
    }
}

TEST(HandleBenchmarkLine, FeedsEachKnownLabelItsOwnList) {
    CapturedLog captured;
    Timings timings;
    BenchmarkLineHandler handler(timings, captured.log());
    for (std::size_t known = 0; known < knownTestCount; ++known) {
        handler.handleLine(std::string(knownLabels[known]) + " ");
        handler.handleLine("average: " + std::to_string(known + 1));
    }
    for (std::size_t known = 0; known < knownTestCount; ++known) {
        EXPECT_EQ(listOf(timings.tests[known].samples), std::vector<double>{double(known + 1)})
            << knownLabels[known];
        EXPECT_EQ(timings.tests[known].sum, double(known + 1));
    }
}

TEST(HandleBenchmarkLine, AgreesWithThePlainRulesOnRandomJobOutput) {
    RandomPieces pieces = jobLinePieces(34);
    for (int job = 0; job < 200; ++job) {
        CapturedLog captured;
        Timings timings;
        BenchmarkLineHandler handler(timings, captured.log());
        plain::LineHandler plainRules;
        std::vector<std::string> messages;
        for (int n = 0; n < 200; ++n) {
            const std::string line = randomJobLine(pieces, n);
            handler.handleLine(line);
            if (std::optional<std::string> message = plainRules.take(line))
                messages.push_back(*message);
            ASSERT_EQ(plain::difference(timings, handler.currentLabel(), plainRules), "")
                << testing::PrintToString(line);
        }
        ASSERT_EQ(captured.messages(), messages);
    }
}

// Labels outside the seven and known ones, some a byte apart from a known
// label or from each other at either end, in a random order with values
// between: each value goes to the test of the label in force, or to none.
TEST(HandleBenchmarkLine, KeepsTheValuesOfManyLabelsApart) {
    static const std::vector<std::string> labels = {
        ":", "a:", "ab:", "abc:", "NTT:", "abcdef:", "gen_b:", "gen_a:", "hen_a:",
        "abcdefg:", "abcdefgh:", "bbcdefgh:", "kyber_encaps:", "kyber_decaps:", "kyber_dncaps:",
        "abcdefghijklmno:", "abcdefghijklmnp:", "kyber_keypair_derand:", "kyber_keypair_deranc:",
        "kyber_encaps_derand:", "average_x:", "x median:",
    };
    std::mt19937 random(35);
    std::uniform_int_distribution<std::size_t> label(0, labels.size() - 1);
    std::uniform_int_distribution<int> value(0, 3);
    for (int job = 0; job < 50; ++job) {
        CapturedLog captured;
        Timings timings;
        BenchmarkLineHandler handler(timings, captured.log());
        plain::LineHandler plainRules;
        for (int n = 0; n < 400; ++n) {
            std::string line = labels[label(random)];
            if (value(random) != 0)
                line = "average: " + std::to_string(n);
            handler.handleLine(line);
            plainRules.take(line);
            ASSERT_EQ(plain::difference(timings, handler.currentLabel(), plainRules), "")
                << testing::PrintToString(line);
        }
        EXPECT_EQ(captured.messages(), std::vector<std::string>{});
    }
}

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
