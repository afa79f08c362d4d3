#pragma once

// Job outputs in the Kyber speed benchmark's shape, made for the tests, and
// the values lapstat-compare keeps of them.

#include "job_lines.h"
#include "job_reading.h"
#include "job_values.h"
#include "log.h"

#include <charconv>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One run: its tests in order, each the label without its colon and the
// number text of its "average:" line.
using RunTests = std::vector<std::pair<std::string, std::string>>;

// A marker line per run, then per test a label line (with the benchmark's
// trailing blank), a median line, an average line and an empty line.
inline std::string jobOutput(const std::vector<RunTests>& runs) {
    std::string text;
    for (std::size_t run = 0; run < runs.size(); ++run) {
        text += "Loop spin: " + std::to_string(run + 1) + "\n";
        for (const auto& [label, number] : runs[run])
            text += label + ": \nmedian: " + number + " cycles/ticks\naverage: " + number +
                    " cycles/ticks\n\n";
    }
    return text;
}

// `runs` runs in which each of the seven tests has the value value(run,
// known), run from 1.
inline std::vector<RunTests> fullRuns(
    std::size_t runs, const std::function<double(std::size_t, std::size_t)>& value) {
    std::vector<RunTests> result(runs);
    for (std::size_t run = 1; run <= runs; ++run)
        for (std::size_t known = 0; known < knownTestCount; ++known) {
            char text[32];
            const auto end = std::to_chars(text, text + sizeof text, value(run, known)).ptr;
            result[run - 1].emplace_back(std::string(testName(known)), std::string(text, end));
        }
    return result;
}

// The values lapstat-compare keeps of `text`, read as `file` through the
// block scan and lapstat's line handler.
inline JobValues jobValues(std::string_view text, Log& log, const std::string& file = "job.out") {
    JobValues job;
    JobLineHandler handler(job, log, file + ": ");
    BenchmarkScanner scanner;
    takeLines(text, scanner, handler, job);
    job.finish();
    return job;
}
