// The per-line work of the tools, on lines held in memory. Each benchmark
// walks the same sample lines again and again; "items" are lines.
//
//     build/bench/micro_benchmarks [--benchmark_filter=REGEX]

#include "isa_reading.h"
#include "job_lines.h"
#include "job_values.h"
#include "listing_lines.h"
#include "log.h"
#include "plain_classifier.h"
#include "sample_lines.h"
#include "simd_instructions.h"
#include "statistics.h"
#include "utf8.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <random>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

const std::vector<std::string>& listing() {
    static const std::vector<std::string> lines = listingLines(4096);
    return lines;
}

// Runs `work` on every sample line per iteration.
template <typename Work>
void overLines(benchmark::State& state, const std::vector<std::string>& lines, Work work) {
    for (auto _ : state)
        for (const std::string& line : lines)
            work(std::string_view(line));
    state.SetItemsProcessed(state.iterations() * std::int64_t(lines.size()));
}

void BM_nextField(benchmark::State& state) {
    overLines(state, listing(), [](std::string_view line) {
        std::size_t pos = 0;
        benchmark::DoNotOptimize(nextField(line, pos));
        benchmark::DoNotOptimize(nextField(line, pos));
    });
}
BENCHMARK(BM_nextField);

void BM_isInstructionLine(benchmark::State& state) {
    overLines(state, listing(),
              [](std::string_view line) { benchmark::DoNotOptimize(isInstructionLine(line)); });
}
BENCHMARK(BM_isInstructionLine);

void BM_firstMnemonic(benchmark::State& state) {
    overLines(state, listing(),
              [](std::string_view line) { benchmark::DoNotOptimize(firstMnemonic(line)); });
}
BENCHMARK(BM_firstMnemonic);

void BM_simdTableLookup(benchmark::State& state) {
    const SimdTable table = initSimdInstructions();
    std::vector<std::string> words;
    for (const std::string& line : listing())
        words.emplace_back(firstMnemonic(line));
    overLines(state, words,
              [&](std::string_view word) { benchmark::DoNotOptimize(table.contains(word)); });
}
BENCHMARK(BM_simdTableLookup);

// The whole handler with the log on the null device, as in a run whose
// standard error goes to /dev/null.
void BM_handleListingLine(benchmark::State& state) {
    int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    Log log(null);
    const SimdTable table = initSimdInstructions();
    Census census;
    overLines(state, listing(),
              [&](std::string_view line) { handleListingLine(line, table, census, log); });
    benchmark::DoNotOptimize(census);
    ::close(null);
}
BENCHMARK(BM_handleListingLine);

// Lines in blocks of whole lines of at most 4 KiB, as the line reader hands
// them out.
std::vector<std::string> asBlocks(const std::vector<std::string>& lines) {
    std::vector<std::string> blocks(1);
    for (const std::string& line : lines) {
        if (blocks.back().size() + line.size() + 1 > 4096)
            blocks.emplace_back();
        blocks.back() += line + '\n';
    }
    return blocks;
}

// The classifier of state.range(0) among scanClassifiers (plain, SSE2, AVX2
// where it runs, none), named in the benchmark's label; skipped past the
// last.
template <class Classes>
bool takeClassifier(benchmark::State& state, Classifier<Classes>& classify) {
    const std::vector<NamedClassifier<Classes>> all = scanClassifiers<Classes>();
    const auto at = static_cast<std::size_t>(state.range(0));
    if (at >= all.size()) {
        state.SkipWithError("this processor runs no such classifier");
        return false;
    }
    state.SetLabel(std::string(all[at].name));
    classify = all[at].classify;
    return true;
}

// The same lines through the mask scan, with each classifier.
void BM_listingScanner(benchmark::State& state) {
    const std::vector<std::string> blocks = asBlocks(listing());
    Classifier<ListingClasses> classify = nullptr;
    if (!takeClassifier<ListingClasses>(state, classify))
        return;
    int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    Log log(null);
    const SimdTable table = initSimdInstructions();
    Census census;
    TracedCensus traced(table, census, log);
    ListingScanner scanner(classify);
    for (auto _ : state)
        for (const std::string& block : blocks)
            scanner.scanLines(block, traced);
    benchmark::DoNotOptimize(census);
    state.SetItemsProcessed(state.iterations() * std::int64_t(listing().size()));
    ::close(null);
}
BENCHMARK(BM_listingScanner)->DenseRange(0, 3);

// opsieve-functions --isa's reading of a line: its instruction, looked up
// in the table of mnemonics.
void BM_readInstruction(benchmark::State& state) {
    const IsaTable table;
    overLines(state, listing(), [&](std::string_view line) {
        benchmark::DoNotOptimize(readInstruction(line, table));
    });
}
BENCHMARK(BM_readInstruction);

// What each instruction needs: 0 isaNeeds, which reads the operands only
// for a mnemonic of several forms; 1 its plain twin, which reads them for
// every mnemonic.
void BM_isaNeeds(benchmark::State& state) {
    const IsaTable table;
    std::vector<InstructionText> instructions;
    for (const std::string& line : listing())
        if (InstructionText text = readInstruction(line, table); !text.mnemonic.empty())
            instructions.push_back(text);
    IsaNeeds (*needsOf)(const InstructionText&) = state.range(0) == 0 ? isaNeeds : isaNeedsOfOperands;
    for (auto _ : state)
        for (const InstructionText& instruction : instructions)
            benchmark::DoNotOptimize(needsOf(instruction));
    state.SetItemsProcessed(state.iterations() * std::int64_t(instructions.size()));
}
BENCHMARK(BM_isaNeeds)->DenseRange(0, 1);

// lapstat's handler over job output, the log on the null device.
void BM_handleBenchmarkLine(benchmark::State& state) {
    static const std::vector<std::string> lines = benchmarkOutputLines(4096);
    int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    Log log(null);
    for (auto _ : state) {
        state.PauseTiming();
        Timings timings;  // fresh sample lists: their growth is no per-line cost
        BenchmarkLineHandler handler(timings, log);
        state.ResumeTiming();
        for (const std::string& line : lines)
            handler.handleLine(line);
        benchmark::DoNotOptimize(timings);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(lines.size()));
    ::close(null);
}
BENCHMARK(BM_handleBenchmarkLine);

// The same lines through the block scan, with each classifier.
void BM_benchmarkScanner(benchmark::State& state) {
    static const std::vector<std::string> lines = benchmarkOutputLines(4096);
    const std::vector<std::string> blocks = asBlocks(lines);
    Classifier<BenchmarkClasses> classify = nullptr;
    if (!takeClassifier<BenchmarkClasses>(state, classify))
        return;
    int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    Log log(null);
    BenchmarkScanner scanner(classify);
    for (auto _ : state) {
        state.PauseTiming();
        Timings timings;
        BenchmarkLineHandler handler(timings, log);
        state.ResumeTiming();
        for (const std::string& block : blocks)
            scanner.scanLines(block, handler);
        benchmark::DoNotOptimize(timings);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(lines.size()));
    ::close(null);
}
BENCHMARK(BM_benchmarkScanner)->DenseRange(0, 2);  // lapstat has no AVX2 classifier

void BM_trimWhiteSpace(benchmark::State& state) {
    static const std::vector<std::string> lines = benchmarkOutputLines(4096);
    overLines(state, lines,
              [](std::string_view line) { benchmark::DoNotOptimize(trimWhiteSpace(line)); });
}
BENCHMARK(BM_trimWhiteSpace);

// lapstat-compare's change with its 95 % interval for state.range(0) runs
// against as many, all distinct: the exact distribution of U up to 50 each,
// the normal one beyond; the ratios of the larger found by selection, never
// all stored.
void BM_hodgesLehmannChange(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::mt19937_64 random(30);
    std::lognormal_distribution<double> cycles(std::log(15836.0), 0.3);
    std::vector<double> before(n);
    std::vector<double> after(n);
    for (double& value : before)
        value = cycles(random);
    for (double& value : after)
        value = 0.9 * cycles(random);
    const SortedValues sortedBefore(before);
    const SortedValues sortedAfter(after);
    for (auto _ : state)
        benchmark::DoNotOptimize(hodgesLehmannChange(sortedBefore, sortedAfter, 0.05));
}
BENCHMARK(BM_hodgesLehmannChange)->Arg(5)->Arg(50)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
