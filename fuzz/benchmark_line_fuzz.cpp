// lapstat's line handler on the lines of a fuzz input, one state carried
// across them: each line changes at most one thing, the sum of every known
// label stays bit for bit the sum of its list, accepted values are finite
// and not negative, and a rejected value costs exactly one log line. Next
// to it the same lines go through the rules read plainly, without the
// handler's fast paths: state and log must agree after every line. Last, the
// whole input goes through the block scan: the same state and log again.

#include "job_lines.h"
#include "job_values.h"
#include "block_lines.h"
#include "fuzz_support.h"
#include "plain_job_lines.h"
#include "plain_classifier.h"
#include "quote.h"
#include "utf8.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using plain::contains;
using plain::sameBits;

// What one line may change, seen from outside.
struct Snapshot {
    double runCount;
    std::string currentLabel;
    std::array<std::size_t, knownTestCount> sampleCounts;
    std::array<double, knownTestCount> sums;

    Snapshot(const Timings& t, const BenchmarkLineHandler& handler)
        : runCount(t.runCount), currentLabel(handler.currentLabel()) {
        for (std::size_t i = 0; i < knownTestCount; ++i) {
            sampleCounts[i] = t.tests[i].samples.size();
            sums[i] = t.tests[i].sum;
        }
    }

    bool sameSums(const Snapshot& other) const {
        return std::equal(sums.begin(), sums.end(), other.sums.begin(), sameBits);
    }
};

void checkSumsMatchLists(const Timings& timings) {
    for (std::size_t i = 0; i < knownTestCount; ++i) {
        double sum = 0.0;
        for (double value : timings.tests[i].samples.values())
            sum += value;
        check(sameBits(timings.tests[i].sum, sum),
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
               const Snapshot& now, const std::vector<std::string>& messages) {
    std::size_t grownLists = 0;
    for (std::size_t i = 0; i < knownTestCount; ++i) {
        std::size_t grown = after.tests[i].samples.size() - before.sampleCounts[i];
        check(grown <= 1, "a list grows by at most one value per line");
        grownLists += grown;
        if (grown == 1) {
            double value = after.tests[i].samples.values().back();
            check(std::isfinite(value) && !std::signbit(value), "a value is finite, not negative");
            check(now.currentLabel == knownLabels[i], "a value goes to the current label's list");
        }
    }
    const bool valueTaken = grownLists == 1;

    if (contains(line, "Loop spin:")) {
        check(after.runCount == before.runCount + 1.0, "a run marker counts one run");
        check(!valueTaken && messages.empty() && now.currentLabel == before.currentLabel,
              "a run marker changes nothing else");
        return;
    }
    check(after.runCount == before.runCount, "only a run marker counts a run");
    if (contains(line, "average:")) {
        check(now.currentLabel == before.currentLabel, "a value line keeps the label");
        if (!messages.empty()) {
            checkRejection(line, messages);
            check(!valueTaken && now.sameSums(before), "a rejected value changes nothing");
        } else if (knownTestIndex(now.currentLabel) != knownTestCount) {
            check(grownLists == 1, "an accepted value joins the known label's list");
        } else {
            check(!valueTaken && now.sameSums(before),
                  "a value under another label is kept nowhere");
        }
        return;
    }
    check(grownLists == 0 && messages.empty(), "only a value line takes a value or logs");
    if (now.currentLabel != before.currentLabel) {
        check(!contains(line, "median:"), "a median line keeps the label");
        check(now.currentLabel == trimWhiteSpace(line), "the label is the trimmed line");
        check(now.currentLabel.ends_with(':'), "a label ends with a colon");
        check(!contains(now.currentLabel, "average") && !contains(now.currentLabel, "median"),
              "a label names no average or median");
    }
}

// The whole input as the line reader hands it out, a carriage return dropped
// at each line's end: as blocks through the block scan with each classifier,
// cut after the line feed nearest the middle as nextLines may cut them, and
// line by line through the line handler and the plain rules. State and log
// must agree.
void checkBlocks(std::string_view input, LogCapture& capture) {
    capture.clear();
    Timings byLine;
    BenchmarkLineHandler handler(byLine, capture.log());
    plain::LineHandler plainRules;
    plain::takeLineByLine(input, handler, plainRules);
    const std::vector<std::string> expected = capture.messages();
    check(plain::difference(byLine, handler.currentLabel(), plainRules).empty(),
          "the line handler agrees with the plain rules");

    for (const NamedClassifier<BenchmarkClasses>& variant : scanClassifiers<BenchmarkClasses>()) {
        capture.clear();
        Timings byBlock;
        BenchmarkLineHandler blockHandler(byBlock, capture.log());
        BenchmarkScanner scanner(variant.classify);
        std::size_t feed = input.find('\n', input.size() / 2);
        std::size_t cut = feed == std::string_view::npos ? input.size() : feed + 1;
        scanner.scanLines(input.substr(0, cut), blockHandler);
        scanner.scanLines(input.substr(cut), blockHandler);
        check(capture.messages() == expected, "the block scan logs as the lines one by one");
        check(plain::difference(byBlock, blockHandler.currentLabel(), plainRules).empty(),
              "the block scan agrees with the plain rules");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static LogCapture capture;
    Timings timings;
    BenchmarkLineHandler handler(timings, capture.log());
    plain::LineHandler plainRules;
    const std::string_view whole(reinterpret_cast<const char*>(data), size);
    std::string_view input = whole;
    while (!input.empty()) {
        std::size_t feed = input.find('\n');
        std::string_view line = input.substr(0, feed);
        input.remove_prefix(feed == std::string_view::npos ? input.size() : feed + 1);

        capture.clear();
        const Snapshot before(timings, handler);
        handler.handleLine(line);
        const std::vector<std::string> messages = capture.messages();
        checkLine(line, before, timings, Snapshot(timings, handler), messages);
        checkSumsMatchLists(timings);

        std::optional<std::string> message = plainRules.take(line);
        check(messages == (message ? std::vector<std::string>{*message} : std::vector<std::string>{}),
              "the log agrees with the plain rules");
        check(plain::difference(timings, handler.currentLabel(), plainRules).empty(),
              "the state agrees with the plain rules");
    }
    checkBlocks(whole, capture);
    return 0;
}
