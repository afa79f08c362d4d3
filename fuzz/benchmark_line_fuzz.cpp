// lapstat's line handler on the lines of a fuzz input, one state carried
// across them: each line changes at most one thing, the sum of every known
// label stays bit for bit the sum of its list, accepted values are finite
// and not negative, and a rejected value costs exactly one log line. Next
// to it the same lines go through the rules read plainly, without the
// handler's fast paths: state and log must agree after every line. Last, the
// whole input goes through the block entry: the same state and log again.

#include "benchmark_log.h"
#include "fuzz_support.h"
#include "line_reader.h"
#include "plain_benchmark_rules.h"
#include "quote.h"
#include "utf8.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

bool contains(std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
}

bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// What one line may change, seen from outside.
struct Snapshot {
    double count;
    std::string lastTest;
    std::array<std::size_t, knownTestCount> sampleCounts;
    std::size_t labelCount;
    double currentSum;  // under lastTest

    explicit Snapshot(const Timings& t)
        : count(t.count),
          lastTest(t.lastTest),
          labelCount(t.testSums.size()),
          currentSum(runningSum(t.testSums, t.lastTest)) {
        for (std::size_t i = 0; i < knownTestCount; ++i)
            sampleCounts[i] = t.samples[i].size();
    }
};

void checkSumsMatchLists(const Timings& timings) {
    for (std::size_t i = 0; i < knownTestCount; ++i) {
        check(timings.testSums.contains(knownLabels[i]), "the known labels are always there");
        double sum = 0.0;
        for (double value : timings.samples[i])
            sum += value;
        check(sameBits(runningSum(timings.testSums, knownLabels[i]), sum),
              "a known label's sum is the sum of its list in list order");
    }
}

void checkRejection(std::string_view line, const std::vector<std::string>& messages) {
    check(messages.size() == 1, "a rejected value costs one log line");
    const std::string head = "Failed to parse number from line " + quoteLine(line) + ": ";
    const std::string& message = messages[0];
    check(message.starts_with(head), "the log line quotes the whole line");
    std::string_view error = std::string_view(message).substr(head.size());
    check(error.starts_with("parseNumber: parsing \""), "the parser's error follows");
    check(error.ends_with("\": invalid syntax") || error.ends_with("\": value out of range"),
          "the error gives its reason");
}

void checkLine(std::string_view line, const Snapshot& before, const Timings& after,
               const std::vector<std::string>& messages) {
    std::size_t grownLists = 0;
    for (std::size_t i = 0; i < knownTestCount; ++i) {
        std::size_t grown = after.samples[i].size() - before.sampleCounts[i];
        check(grown <= 1, "a list grows by at most one value per line");
        grownLists += grown;
        if (grown == 1) {
            double value = after.samples[i].back();
            check(std::isfinite(value) && !std::signbit(value), "a value is finite, not negative");
            check(after.lastTest == knownLabels[i], "a value goes to the current label's list");
        }
    }
    const bool valueTaken = grownLists == 1 || after.testSums.size() > before.labelCount;

    if (contains(line, "Loop spin:")) {
        check(after.count == before.count + 1.0, "a run marker counts one run");
        check(!valueTaken && messages.empty() && after.lastTest == before.lastTest,
              "a run marker changes nothing else");
        return;
    }
    check(after.count == before.count, "only a run marker counts a run");
    if (contains(line, "average:")) {
        check(after.lastTest == before.lastTest, "a value line keeps the label");
        if (!messages.empty()) {
            checkRejection(line, messages);
            check(!valueTaken &&
                      sameBits(runningSum(after.testSums, after.lastTest), before.currentSum),
                  "a rejected value changes nothing");
        } else if (knownTestIndex(after.lastTest) != knownTestCount) {
            check(grownLists == 1, "an accepted value joins the known label's list");
        }
        return;
    }
    check(grownLists == 0 && messages.empty(), "only a value line takes a value or logs");
    if (after.lastTest != before.lastTest) {
        check(!contains(line, "median:"), "a median line keeps the label");
        check(after.lastTest == trimWhiteSpace(line), "the label is the trimmed line");
        check(after.lastTest.ends_with(':'), "a label ends with a colon");
        check(!contains(after.lastTest, "average") && !contains(after.lastTest, "median"),
              "a label names no average or median");
    }
}

// The whole input as the line reader hands it out, a carriage return dropped
// at each line's end: as blocks through the block entry, cut after the line
// feed nearest the middle as nextLines may cut them, and line by line through
// the line handler and the plain rules. State and log must agree.
void checkBlocks(std::string_view input, LogCapture& capture) {
    capture.clear();
    Timings byLine;
    plain::Reader reader;
    for (std::string_view rest = input; !rest.empty();) {
        std::size_t feed = rest.find('\n');
        std::string_view line = withoutCarriageReturn(rest.substr(0, feed));
        rest.remove_prefix(feed == std::string_view::npos ? rest.size() : feed + 1);
        handleBenchmarkLine(line, byLine, capture.log());
        reader.take(line);
    }
    const std::vector<std::string> expected = capture.messages();
    check(plain::difference(byLine, reader).empty(), "the line handler agrees with the plain rules");

    capture.clear();
    Timings byBlock;
    std::size_t feed = input.find('\n', input.size() / 2);
    std::size_t cut = feed == std::string_view::npos ? input.size() : feed + 1;
    handleBenchmarkLines(input.substr(0, cut), byBlock, capture.log());
    handleBenchmarkLines(input.substr(cut), byBlock, capture.log());
    check(capture.messages() == expected, "the block entry logs as the lines one by one");
    check(plain::difference(byBlock, reader).empty(), "the block entry agrees with the plain rules");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static LogCapture capture;
    Timings timings;
    plain::Reader reader;
    const std::string_view whole(reinterpret_cast<const char*>(data), size);
    std::string_view input = whole;
    while (!input.empty()) {
        std::size_t feed = input.find('\n');
        std::string_view line = input.substr(0, feed);
        input.remove_prefix(feed == std::string_view::npos ? input.size() : feed + 1);

        capture.clear();
        const Snapshot before(timings);
        handleBenchmarkLine(line, timings, capture.log());
        const std::vector<std::string> messages = capture.messages();
        checkLine(line, before, timings, messages);
        checkSumsMatchLists(timings);

        std::optional<std::string> message = reader.take(line);
        check(messages == (message ? std::vector<std::string>{*message} : std::vector<std::string>{}),
              "the log agrees with the plain rules");
        check(plain::difference(timings, reader).empty(), "the state agrees with the plain rules");
    }
    checkBlocks(whole, capture);
    return 0;
}
