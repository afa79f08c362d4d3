#pragma once

#include "block_masks.h"
#include "classifier_choice.h"
#include "log.h"
#include "number_text.h"
#include "quote.h"
#include "utf8.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

// lapstat's rules for the lines of a job output, top to bottom: the seven
// labels, what a line is (classifyLine), the line handler that takes one
// line, and the block scan that hands it many lines at once. What the
// handler fills, lapstat's Timings or lapstat-compare's JobValues, is
// job_values.h.

// ---- The labels

// The seven test labels, in the order of the report. Labels keep their final
// colon and are compared byte for byte.
inline constexpr std::size_t knownTestCount = 7;
inline constexpr std::array<std::string_view, knownTestCount> knownLabels = {
    "gen_a:",        "indcpa_keypair:", "indcpa_enc:",   "kyber_keypair_derand:",
    "kyber_keypair:", "kyber_encaps:",   "kyber_decaps:",
};

// A test's name as the reports show it: its label without the colon.
constexpr std::string_view testName(std::size_t known) {
    return knownLabels[known].substr(0, knownLabels[known].size() - 1);
}

// The index of a known label in knownLabels, or knownTestCount for any other.
inline std::size_t knownTestIndex(std::string_view label) {
    std::size_t known = 0;
    while (known < knownTestCount && knownLabels[known] != label)
        ++known;
    return known;
}

// Whether `text` holds `word` anywhere, byte for byte.
inline constexpr bool holds(std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
}

// No known label holds "average" or "median": for them the search can be
// left out.
static_assert(std::ranges::none_of(knownLabels, [](std::string_view label) {
    return holds(label, "average") || holds(label, "median");
}));

// ---- What a line is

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

// The rules written out plainly, for any line.
inline LineKind classifyLine(std::string_view line) {
    if (holds(line, runMarkerWord))
        return LineKind::runMarker;
    if (holds(line, valueWord))
        return LineKind::valueLine;
    if (holds(line, medianWord))
        return LineKind::medianLine;
    return holds(line, ":") ? LineKind::withColon : LineKind::colonFree;
}

// The same for a line of fewer than 64 bytes whose colons are known, as the
// block scan knows them: bit i of `colons` is set when byte i is a colon,
// and no other bit is. The three marker texts all end in a colon: each colon
// is judged by the bytes that end with it.
inline LineKind classifyByColons(std::string_view line, std::uint64_t colons) {
    bool average = false;
    bool median = false;
    for (; colons != 0; colons &= colons - 1) {
        const std::string_view upToColon(line.data(),
                                         static_cast<std::size_t>(std::countr_zero(colons)) + 1);
        if (upToColon.ends_with(runMarkerWord))
            return LineKind::runMarker;
        average = average || upToColon.ends_with(valueWord);
        median = median || upToColon.ends_with(medianWord);
    }
    if (average)
        return LineKind::valueLine;
    return median ? LineKind::medianLine : LineKind::withColon;
}

// ---- The line handler

// A line with a colon is a label line when, trimmed, it ends in the colon
// and holds neither "average" nor "median": then it becomes the current
// label.
inline void takeLabelLine(std::string_view localLine, std::string& currentLabel) {
    const std::string_view trimmed = trimWhiteSpace(localLine);
    if (!trimmed.ends_with(':'))
        return;
    const std::size_t known = knownTestIndex(trimmed);
    if (known == knownTestCount && (holds(trimmed, "average") || holds(trimmed, "median")))
        return;
    currentLabel.assign(trimmed);
}

// "Failed to parse number from line <line, quoted>: <error>", after `prefix`.
inline void logRejectedValue(Log& log, std::string_view prefix, std::string_view localLine,
                             const std::string& error) {
    if (!log.discards())
        log.line(std::string(prefix) + "Failed to parse number from line " + quoteLine(localLine) +
                 ": " + error);
}

// Which of the benchmark's two lines per run and test holds the values:
// "average:", as lapstat reads it, or "median:".
enum class ValueLine { average, median };

// Takes the lines of a job output in order and hands what they mean to what
// it fills, a `Sink`: a run marker to countRun(), the number of a value line
// to addValue(test, value, line, number text), `test` what the sink's
// testOf gives for the current label, unless that is Sink::notKept (then to
// addUnkept(line)). A
// number that does not parse costs one diagnostic line (after `logPrefix`),
// under any label, and for a test kept a countRejected(test); it changes
// nothing else. lapstat fills a Timings, which keeps the seven tests alone;
// lapstat-compare keeps every value with its run. The sink's calls are
// inline, so lapstat runs as fast as with the Timings written in.
//
// The value lines are those holding "average:", as lapstat has them; with
// ValueLine::median they are the lines that lapstat takes for median lines,
// their number read after the length of "median: ", and the "average:"
// lines are passed over.
template <class Sink>
class BasicBenchmarkLineHandler {
public:
    BasicBenchmarkLineHandler(Sink& sink, Log& log, std::string logPrefix = {},
                              ValueLine valueLine = ValueLine::average)
        : sink_(sink), log_(log), logPrefix_(std::move(logPrefix)), valueLine_(valueLine) {}
    BasicBenchmarkLineHandler(const BasicBenchmarkLineHandler&) = delete;
    BasicBenchmarkLineHandler& operator=(const BasicBenchmarkLineHandler&) = delete;

    void handleLine(std::string_view localLine) { handleLine(localLine, classifyLine(localLine)); }

    // The same for a line whose kind is known. Inline: the block scan calls
    // it for every line with a colon.
    void handleLine(std::string_view localLine, LineKind kind) {
        switch (kind) {
        case LineKind::runMarker:
            sink_.countRun();
            return;
        case LineKind::valueLine:
            if (valueLine_ == ValueLine::average)
                takeValue(localLine, averageNumberStart);
            return;
        case LineKind::medianLine:
            if (valueLine_ == ValueLine::median)
                takeValue(localLine, medianNumberStart);
            return;
        case LineKind::colonFree:
            return;
        case LineKind::withColon:
            takeLabelLine(localLine, currentLabel_);
            return;
        }
    }

    // The current label: the last label line seen, trimmed.
    std::string_view currentLabel() const { return currentLabel_; }
    ValueLine valueLine() const { return valueLine_; }

private:
    // The label is looked up for each value.
    void takeValue(std::string_view localLine, std::size_t numberStart) {
        const std::size_t test = sink_.testOf(currentLabel_);
        const bool kept = test != Sink::notKept;
        NumberText number = numberText(localLine, numberStart);
        if (number.exactValue) {
            if (kept)
                sink_.addValue(test, *number.exactValue, localLine, number.text);
            else
                sink_.addUnkept(localLine);
            return;
        }
        ParsedNumber add = parseNumber(number.text);
        if (add.ok()) {
            if (kept)
                sink_.addValue(test, add.value, localLine, number.text);
            else
                sink_.addUnkept(localLine);
            return;
        }
        if (kept)
            sink_.countRejected(test);
        logRejectedValue(log_, logPrefix_, localLine, add.error);
    }

    Sink& sink_;
    Log& log_;
    std::string logPrefix_;
    ValueLine valueLine_;
    std::string currentLabel_ = "none";  // the label the next values go under
};

// ---- The block scan

// What the bytes of job output are to the block scan: every line that
// matters to lapstat holds a colon, and its kind is read at its colons.
struct BenchmarkClasses {
    enum : std::size_t { feed, colon, count };

    template <class Bytes>
    static std::array<Bytes, count> of(Bytes b) {
        return {b == '\n', b == ':'};
    }

    // Not for two classes: AVX2 is no faster than SSE2 on job output (SSE2
    // takes 0.98 of its time), and the look at the processor adds 39 µs to
    // a start, 2.6 % of a run over a real job output of 30 kB
    // (bench/RESULTS.md, 2026-12-31).
    static constexpr bool avx2Pays = false;
};

// The line handler over many lines at once, as LineReader::nextLines hands
// them out: the same as BenchmarkLineHandler::handleLine on each line in
// turn. The line feeds and colons of the block are found in one pass
// (block_masks.h), so that a colon-free line costs nothing and a line's kind
// is read at its colons, without a search: on x86-64, 1.42 times as fast as
// the plain rules on job output (bench/RESULTS.md, 2026-12-31). A line of
// 64 bytes or more, which no job output holds, goes to the plain rules whole.
//
// Each line goes to handler.handleLine(line, kind) where its kind is read at
// its colons, else to handler.handleLine(line).
struct BenchmarkRules {
    using Classes = BenchmarkClasses;

    template <class Handler>
    static void takeMasked(const BlockMasks<BenchmarkClasses>& masks, BlockLine line,
                           Handler& handler) {
        if (line.text.size() >= windowSize) {
            handler.handleLine(line.text);
            return;
        }
        const std::uint64_t colons =
            masks.bits(BenchmarkClasses::colon, line.offset, line.text.size());
        if (colons != 0)
            handler.handleLine(line.text, classifyByColons(line.text, colons));
    }

    template <class Handler>
    static void takePlain(std::string_view line, Handler& handler) {
        handler.handleLine(line);
    }
};

using BenchmarkScanner = BlockScanner<BenchmarkRules>;
