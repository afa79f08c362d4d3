#pragma once

#include "log.h"
#include "number_parser.h"
#include "number_text.h"
#include "timings.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

// lapstat's rules for one line of job output, written out plainly. The tool
// runs them through BenchmarkScanner (benchmark_scan.h), which finds the
// kind of most lines from the block's colon mask and gives the same answers.

// What a line of job output is to lapstat, decided by the first rule that
// holds: it contains "Loop spin:" (a run marker), else "average:" (a value
// line), else "median:" (a median line), anywhere and with case. Any other
// line may still be a label line if it holds a colon; a colon-free line
// cannot be one, nor anything else that matters.
enum class LineKind { runMarker, valueLine, medianLine, withColon, colonFree };

// The words that make a line each of the first three kinds.
inline constexpr std::string_view runMarkerWord = "Loop spin:";
inline constexpr std::string_view valueWord = "average:";
inline constexpr std::string_view medianWord = "median:";

LineKind classifyLine(std::string_view line);

// The index of a known label in knownLabels, or knownTestCount for any other.
std::size_t knownTestIndex(std::string_view label);

// The current label: the last label line seen, trimmed, and its index in
// knownLabels (knownTestCount for any other label).
class CurrentLabel {
public:
    // A line with a colon is a label line when, trimmed, it ends in the
    // colon and holds neither "average" nor "median".
    void takeLabelLine(std::string_view localLine);

    std::string_view text() const { return text_; }
    std::size_t known() const { return known_; }

private:
    std::string text_ = "none";  // the label the next values go under
    std::size_t known_ = knownTestCount;
};

// "Failed to parse number from line <quoted line>: <error>", after `prefix`.
void logRejectedValue(Log& log, std::string_view prefix, std::string_view localLine,
                      const std::string& error);

// The line handler: takes the lines of a job output in order and hands
// what they mean to `Sink`: a run marker to countRun(), the number of a
// value line to addValue(known, label, value) under the current label. A
// number that does not parse costs one diagnostic line (after `logPrefix`)
// and a countRejected(known), and changes nothing else. lapstat fills a
// Timings (timings.h); lapstat-compare keeps every value with its run.
template <class Sink>
class BasicBenchmarkReader {
public:
    BasicBenchmarkReader(Sink& sink, Log& log, std::string logPrefix = {})
        : sink_(sink), log_(log), logPrefix_(std::move(logPrefix)) {}
    BasicBenchmarkReader(const BasicBenchmarkReader&) = delete;
    BasicBenchmarkReader& operator=(const BasicBenchmarkReader&) = delete;

    void handleLine(std::string_view localLine) { handleLine(localLine, classifyLine(localLine)); }

    // The same for a line whose kind is known. Inline: the block scan calls
    // it for every line with a colon.
    void handleLine(std::string_view localLine, LineKind kind) {
        switch (kind) {
        case LineKind::runMarker:
            sink_.countRun();
            return;
        case LineKind::valueLine:
            takeValue(localLine);
            return;
        case LineKind::medianLine:
        case LineKind::colonFree:
            return;
        case LineKind::withColon:
            label_.takeLabelLine(localLine);
            return;
        }
    }

    // The current label: the last label line seen, trimmed.
    std::string_view lastTest() const { return label_.text(); }

private:
    void takeValue(std::string_view localLine) {
        NumberText number = numberText(localLine);
        if (number.exactValue) {
            sink_.addValue(label_.known(), label_.text(), *number.exactValue);
            return;
        }
        ParsedNumber add = parseNumber(number.text);
        if (add.ok()) {
            sink_.addValue(label_.known(), label_.text(), add.value);
            return;
        }
        sink_.countRejected(label_.known());
        logRejectedValue(log_, logPrefix_, localLine, add.error);
    }

    Sink& sink_;
    Log& log_;
    std::string logPrefix_;
    CurrentLabel label_;
};

// lapstat's line handler, which fills the summary's Timings.
using BenchmarkReader = BasicBenchmarkReader<Timings>;
