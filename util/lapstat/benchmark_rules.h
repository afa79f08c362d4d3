#pragma once

#include "log.h"
#include "timings.h"

#include <cstddef>
#include <string>
#include <string_view>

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

// The line handler: takes the lines of a job output in order and gathers
// them into a Timings. A run marker counts a run, a label line makes its
// label current, and the number of a value line is added under the current
// label. A number that does not parse costs one diagnostic line and changes
// nothing.
class BenchmarkReader {
public:
    BenchmarkReader(Timings& timings, Log& log) : timings_(timings), log_(log) {}
    BenchmarkReader(const BenchmarkReader&) = delete;
    BenchmarkReader& operator=(const BenchmarkReader&) = delete;

    void handleLine(std::string_view localLine) { handleLine(localLine, classifyLine(localLine)); }

    // The same for a line whose kind is known. Inline: the block scan calls
    // it for every line with a colon.
    void handleLine(std::string_view localLine, LineKind kind) {
        switch (kind) {
        case LineKind::runMarker:
            timings_.count += 1.0;
            return;
        case LineKind::valueLine:
            takeValue(localLine);
            return;
        case LineKind::medianLine:
        case LineKind::colonFree:
            return;
        case LineKind::withColon:
            takeLabelLine(localLine);
            return;
        }
    }

    // The current label: the last label line seen, trimmed.
    std::string_view lastTest() const { return lastTest_; }

private:
    void takeLabelLine(std::string_view localLine);
    void takeValue(std::string_view localLine);
    void addValue(double value);

    Timings& timings_;
    Log& log_;
    std::string lastTest_ = "none";  // the label the next values go under
    std::size_t lastKnown_ = knownTestCount;  // its index in knownLabels, if it is one
};
