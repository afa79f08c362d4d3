// fast_paths LISTING JOB_OUTPUT SMALL_JOB_OUTPUT [ROUNDS]
//
// What each fast path of the tools pays: the code as the tools run it
// against its plain twin, each over the same page-cached file, read as the
// tools read it (LineReader::nextLines) and handed to the same rules, with
// the log on the null device. A pass is one such run without the process
// around it; the small job output is passed over 1,000 times per timing, so
// that a timing is long beside the clock's resolution. Times are the thread's processor time, user and
// system. The code and its twin run in turn, ROUNDS times
// (default 15), the first of them alternating; the ratio is the median
// over the rounds of the twin's time over the code's, so that a change in
// the machine's load touches both sides of a round alike. Every pass of a
// twin must give the code's answer (the counts, the sums bit for bit);
// otherwise the program says so and ends with status 1.
//
// Prints a Markdown table; bench/run runs it on its inputs.

#include "block_lines.h"
#include "classifier_choice.h"
#include "isa_counts.h"
#include "isa_reading.h"
#include "job_lines.h"
#include "job_values.h"
#include "listing_layout.h"
#include "line_reader.h"
#include "listing_lines.h"
#include "log.h"
#include "number_text.h"
#include "plain_classifier.h"
#include "simd_instructions.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <string>
#include <string_view>
#include <time.h>
#include <tuple>
#include <unistd.h>
#include <unordered_set>
#include <vector>

#if defined(__x86_64__)
#include "x86_classifiers.h"
#endif

namespace {

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "fast_paths: %s\n", message.c_str());
    std::exit(1);
}

// The log of a run whose standard error goes to the null device: nothing
// is built.
Log& nullLog() {
    static const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0)
        fail("cannot open /dev/null");
    static Log log(null);
    return log;
}

// Hands each buffer of whole lines of the file to `take`, as a tool's loop
// does.
template <class Take>
void forEachBlock(const std::string& path, Take take) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail("cannot open " + path);
    LineReader reader(fd);
    while (std::optional<std::string_view> lines = reader.nextLines())
        take(*lines);
    if (reader.stop() != LineReader::Stop::endOfInput)
        fail("cannot read " + path + " to its end");
    ::close(fd);
}

// A pass gives its answer as text, for the check that a twin gives the
// code's.
using Pass = std::function<std::string()>;

std::string censusAnswer(const Census& census) {
    return std::to_string(census.simd) + " SIMD of " + std::to_string(census.total);
}

// ---- opsieve and opsieve-functions

// opsieve's census of a listing by a scanner made with `classify` (null:
// the plain rules alone).
Pass listingScan(const std::string& path, Classifier<ListingClasses> classify) {
    return [path, classify] {
        const SimdTable table = initSimdInstructions();
        Census census;
        TracedCensus traced(table, census, nullLog());
        ListingScanner scanner(classify);
        forEachBlock(path, [&](std::string_view lines) { scanner.scanLines(lines, traced); });
        return censusAnswer(census);
    };
}

// The census of a scan's instruction lines looked up in any set of texts.
template <class Set>
class CensusIn {
public:
    explicit CensusIn(const Set& set) : set_(set) {}

    void otherLine(std::string_view /*line*/) {}
    void instructionLine(std::string_view /*line*/, std::string_view mnemonic) {
        if (mnemonic.empty())
            return;
        census.simd += set_.contains(mnemonic) ? 1 : 0;
        ++census.total;
    }

    Census census;

private:
    const Set& set_;
};

template <class Set>
Pass listingLookups(const std::string& path, std::function<Set()> makeSet) {
    return [path, makeSet] {
        const Set set = makeSet();
        CensusIn<Set> census(set);
        ListingScanner scanner;
        forEachBlock(path, [&](std::string_view lines) { scanner.scanLines(lines, census); });
        return censusAnswer(census.census);
    };
}

// opsieve-functions --isa's reading of every line of a listing, with
// `needsOf` deciding what each instruction needs.
Pass isaReading(const std::string& path, IsaNeeds (*needsOf)(const InstructionText&)) {
    return [path, needsOf] {
        const IsaTable table;
        IsaCounts counts;
        forEachBlock(path, [&](std::string_view block) {
            for (BlockLines lines(block); !lines.done();) {
                const InstructionText instruction = readInstruction(lines.next().text, table);
                if (!instruction.mnemonic.empty())
                    counts.add(needsOf(instruction));
            }
        });
        return counts.extensionsText(", ", " ") + ", tzcnt " + std::to_string(counts.tzcnt);
    };
}

// The ISA reading's check for APX's registers, `find`, on the instruction
// text of every line of a listing.
Pass apxCheck(const std::string& path, std::string_view (*find)(std::string_view)) {
    return [path, find] {
        std::size_t found = 0;
        forEachBlock(path, [&](std::string_view block) {
            for (BlockLines lines(block); !lines.done();) {
                const std::string_view line = lines.next().text;
                const std::size_t start = instructionStart(line);
                if (start != std::string_view::npos)
                    found += find(line.substr(start)).empty() ? 0 : 1;
            }
        });
        return "lines with an APX register " + std::to_string(found);
    };
}

// ---- lapstat and lapstat-compare

// Everything the Timings hold, the sums bit for bit.
std::string timingsAnswer(const Timings& timings) {
    char text[64];
    std::string answer = "runs " + std::to_string(timings.runCount);
    for (const TestRecord& test : timings.tests) {
        std::snprintf(text, sizeof text, " %a/%zu", test.sum, test.samples.size());
        answer += text;
    }
    return answer;
}

// Hands a file's lines to lapstat's line handler through a scanner made
// with `classify`; `repeat` times over.
Pass jobScan(const std::string& path, Classifier<BenchmarkClasses> classify, int repeat = 1) {
    return [path, classify, repeat] {
        std::string answer;
        for (int r = 0; r < repeat; ++r) {
            Timings timings;
            BenchmarkLineHandler handler(timings, nullLog());
            BenchmarkScanner scanner(classify);
            forEachBlock(path, [&](std::string_view lines) { scanner.scanLines(lines, handler); });
            answer = timingsAnswer(timings);
        }
        return answer;
    };
}

// The numbers of a job output's value lines, each read as lapstat's line
// handler reads it: `exactDigits`, a digits-only number taken on the way
// (numberText's exactValue, else parseNumber), or parseNumber for every
// value. The sum of the values, bit for bit, is the answer.
Pass valueNumbers(const std::string& path, bool exactDigits) {
    return [path, exactDigits] {
        double sum = 0.0;
        std::size_t values = 0;
        forEachBlock(path, [&](std::string_view block) {
            for (BlockLines lines(block); !lines.done();) {
                const std::string_view line = lines.next().text;
                if (classifyLine(line) != LineKind::valueLine)
                    continue;
                const NumberText number = numberText(line);
                if (exactDigits && number.exactValue) {
                    sum += *number.exactValue;
                } else {
                    const ParsedNumber parsed = parseNumber(number.text);
                    sum += parsed.ok() ? parsed.value : 0.0;
                }
                ++values;
            }
        });
        char text[64];
        std::snprintf(text, sizeof text, "%zu values, sum %a", values, sum);
        return std::string(text);
    };
}

// ---- Timing

// The processor time of this thread, user and system: on a machine shared
// with other work, the time a pass was not running does not count.
double threadSeconds() {
    timespec now{};
    if (::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0)
        fail("cannot read the thread's processor time");
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double secondsOf(const Pass& pass, std::string& answer) {
    const double start = threadSeconds();
    answer = pass();
    return threadSeconds() - start;
}

double median(std::vector<double> values) {
    std::ranges::sort(values);
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Comparison {
    std::string code;   // what the tool runs
    std::string twin;   // its plain twin
    std::string input;  // the file's name, and how often a pass reads it
    Pass codePass;
    Pass twinPass;
    int repeat = 1;
};

bool allAgreed = true;

void run(const Comparison& c, int rounds) {
    std::string codeAnswer;
    std::string twinAnswer;
    secondsOf(c.codePass, codeAnswer);  // warm-up
    secondsOf(c.twinPass, twinAnswer);
    std::vector<double> codeTimes;
    std::vector<double> twinTimes;
    std::vector<double> ratios;
    for (int r = 0; r < rounds; ++r) {
        std::string code;
        std::string twin;
        double codeSeconds = 0;
        double twinSeconds = 0;
        if (r % 2 == 0) {
            codeSeconds = secondsOf(c.codePass, code);
            twinSeconds = secondsOf(c.twinPass, twin);
        } else {
            twinSeconds = secondsOf(c.twinPass, twin);
            codeSeconds = secondsOf(c.codePass, code);
        }
        if (code != codeAnswer || twin != codeAnswer)
            twinAnswer = twin;
        codeTimes.push_back(codeSeconds / c.repeat);
        twinTimes.push_back(twinSeconds / c.repeat);
        ratios.push_back(twinSeconds / codeSeconds);
    }
    std::printf("| %s | %s | %s | %.3f | %.3f | %.2f |\n", c.code.c_str(), c.twin.c_str(),
                c.input.c_str(), 1e3 * median(codeTimes), 1e3 * median(twinTimes), median(ratios));
    std::fflush(stdout);
    if (twinAnswer != codeAnswer) {
        std::fprintf(stderr, "fast_paths: %s and %s disagree on %s:\n  %s\n  %s\n", c.code.c_str(),
                     c.twin.c_str(), c.input.c_str(), codeAnswer.c_str(), twinAnswer.c_str());
        allAgreed = false;
    }
}

std::string baseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: fast_paths LISTING JOB_OUTPUT SMALL_JOB_OUTPUT [ROUNDS]\n");
        return 2;
    }
    const std::string listing = argv[1];
    const std::string job = argv[2];
    const std::string smallJob = argv[3];
    const int rounds = argc == 5 ? std::atoi(argv[4]) : 15;
    if (rounds < 1)
        fail("ROUNDS must be 1 or more");
    const int smallRepeat = 1000;
    const std::string listingName = baseName(listing);
    const std::string jobName = baseName(job);
    const std::string smallName = baseName(smallJob) + ", " + std::to_string(smallRepeat) + " times";

    const Classifier<ListingClasses> listingClassifier = vectorClassifier<ListingClasses>();
    const Classifier<BenchmarkClasses> jobClassifier = vectorClassifier<BenchmarkClasses>();
    const bool avx2 = processorHasAvx2();
    std::vector<Comparison> comparisons;
    if (listingClassifier != nullptr) {
        const std::string scan = std::string("opsieve's block scan, ") + (avx2 ? "AVX2" : "SSE2");
        comparisons.push_back({scan, "the plain rules alone (no classifier)", listingName,
                               listingScan(listing, listingClassifier), listingScan(listing, nullptr)});
    }
#if defined(__x86_64__)
    if (avx2)
        comparisons.push_back({"opsieve's AVX2 classifier", "the SSE2 classifier", listingName,
                               listingScan(listing, classifyBytesAvx2<ListingClasses>),
                               listingScan(listing, classifyBytesSse2<ListingClasses>)});
#endif
    comparisons.push_back({"opsieve on other processors: the plain rules alone",
                           "the block scan, masks made byte by byte", listingName,
                           listingScan(listing, nullptr),
                           listingScan(listing, classifyBytesPlain<ListingClasses>)});
    comparisons.push_back(
        {"opsieve's census looked up in its SimdTable", "in a std::unordered_set of simdMnemonics()",
         listingName, listingLookups<SimdTable>(listing, initSimdInstructions),
         listingLookups<std::unordered_set<std::string_view>>(listing, [] {
             const auto& keys = simdMnemonics();
             return std::unordered_set<std::string_view>(keys.begin(), keys.end());
         })});
    comparisons.push_back({"opsieve-functions --isa: readInstruction, isaNeeds",
                           "readInstruction, isaNeedsOfOperands (operands read on every line)",
                           listingName, isaReading(listing, isaNeeds),
                           isaReading(listing, isaNeedsOfOperands)});
    comparisons.push_back({"opsieve-functions --isa: apxRegister, eight bytes at a time",
                           "apxRegisterByBytes", listingName, apxCheck(listing, apxRegister),
                           apxCheck(listing, apxRegisterByBytes)});

    if (jobClassifier != nullptr)
        for (const auto& [path, name, repeat] :
             {std::tuple(job, jobName, 1), std::tuple(smallJob, smallName, smallRepeat)})
            comparisons.push_back({"lapstat's block scan, SSE2", "the plain rules alone (no classifier)",
                                   name, jobScan(path, jobClassifier, repeat),
                                   jobScan(path, nullptr, repeat), repeat});
#if defined(__x86_64__)
    if (avx2)
        for (const auto& [path, name, repeat] :
             {std::tuple(job, jobName, 1), std::tuple(smallJob, smallName, smallRepeat)})
            comparisons.push_back(
                {"lapstat's SSE2 classifier", "an AVX2 classifier of its classes (in bench/ only)", name,
                 jobScan(path, classifyBytesSse2<BenchmarkClasses>, repeat),
                 jobScan(path, classifyBytesAvx2<BenchmarkClasses>, repeat),
                 repeat});
#endif
    comparisons.push_back({"lapstat on other processors: the plain rules alone",
                           "the block scan, masks made byte by byte", jobName,
                           jobScan(job, nullptr), jobScan(job, classifyBytesPlain<BenchmarkClasses>)});
    comparisons.push_back({"lapstat's value numbers: digits-only ones read on the way",
                           "parseNumber for every value", jobName, valueNumbers(job, true),
                           valueNumbers(job, false)});

    std::printf("| the code runs | its twin | input | code ms | twin ms | twin ÷ code |\n");
    std::printf("|---|---|---|---:|---:|---:|\n");
    for (const Comparison& c : comparisons)
        run(c, rounds);
    return allAgreed ? 0 : 1;
}
