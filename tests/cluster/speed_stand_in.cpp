// Stands in for the Kyber speed benchmark in the Slurm job tests. It times
// real work with the system's steady clock, in nanoseconds (the benchmark
// counts the processor's cycles, which no portable interface reads), and
// prints, in the benchmark's shape, a label line and a "median:" and an "average:" line in
// cycles/ticks for each operation. The timings differ from run to run, so
// each run also keeps a copy of what it printed in the folder named by
// SPEED_COPY_DIR, as run-1.txt, run-2.txt, ... (the first name not taken).
//
// With SPEED_STALL_RUN=N the N-th run prints its first block and then waits
// for a signal, so that a test can cancel a job in the middle of a run.
//
// With SPEED_SCALE=LABEL:PERCENT the operation LABEL does PERCENT % of its
// work, as a change to its code would: a job before and one after it make a
// pair for lapstat-compare.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

// The benchmark's labels in its order: the seven that lapstat reports and
// three it passes over. The number is the amount of work timed.
struct Operation {
    const char* label;
    int rounds;
};
constexpr Operation operations[] = {
    {"gen_a", 400},           {"NTT", 60},
    {"indcpa_keypair", 1100}, {"indcpa_enc", 1300},
    {"indcpa_dec", 300},      {"kyber_keypair_derand", 1200},
    {"kyber_keypair", 1250},  {"kyber_encaps_derand", 1400},
    {"kyber_encaps", 1450},   {"kyber_decaps", 1600},
};
constexpr int repetitions = 101;

// Where each timed result goes, so that the work is not optimised away.
volatile std::uint64_t sink = 1;

std::uint64_t ticks() {
    auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count());
}

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        text.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

[[noreturn]] void die(const std::string& what) {
    std::string line = "speed_stand_in: " + what + ": " + std::strerror(errno) + "\n";
    writeAll(2, line);
    std::exit(1);
}

// Opens run-<n>.txt for the first n not yet taken; n is this run's number.
int openCopy(const std::string& folder, int& run) {
    for (run = 1;; ++run) {
        std::string path = folder + "/run-" + std::to_string(run) + ".txt";
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST && errno != EINTR)
            die("open " + path);
    }
}

// A chain of multiply-xorshift steps the compiler cannot fold away.
std::uint64_t work(int rounds, std::uint64_t seed) {
    for (int i = 0; i < rounds; ++i) {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed *= 0x2545F4914F6CDD1DULL;
    }
    return seed;
}

// The rounds of an operation, SPEED_SCALE applied.
int roundsOf(const Operation& operation) {
    const char* scale = std::getenv("SPEED_SCALE");
    if (scale == nullptr)
        return operation.rounds;
    const std::string_view setting(scale);
    const std::size_t colon = setting.rfind(':');
    if (colon == std::string_view::npos || setting.substr(0, colon) != operation.label)
        return operation.rounds;
    return operation.rounds * std::atoi(scale + colon + 1) / 100;
}

// The block the benchmark prints for one operation.
std::string timeOperation(const Operation& operation) {
    std::vector<std::uint64_t> cycles(repetitions);
    const int rounds = roundsOf(operation);
    for (auto& c : cycles) {
        std::uint64_t start = ticks();
        sink = work(rounds, sink + 1);
        c = ticks() - start;
    }
    std::uint64_t total = 0;
    for (auto c : cycles)
        total += c;
    std::nth_element(cycles.begin(), cycles.begin() + repetitions / 2, cycles.end());
    return std::string(operation.label) + ": \n" +
           "median: " + std::to_string(cycles[repetitions / 2]) + " cycles/ticks\n" +
           "average: " + std::to_string(total / repetitions) + " cycles/ticks\n\n";
}

}  // namespace

int main() {
    const char* folder = std::getenv("SPEED_COPY_DIR");
    if (folder == nullptr) {
        writeAll(2, "speed_stand_in: SPEED_COPY_DIR not set\n");
        return 1;
    }
    const char* stall = std::getenv("SPEED_STALL_RUN");
    int run = 0;
    int copy = openCopy(folder, run);

    for (const Operation& operation : operations) {
        std::string block = timeOperation(operation);
        if (!writeAll(1, block))
            die("write standard output");
        if (!writeAll(copy, block))
            die("write copy");
        if (stall != nullptr && std::atoi(stall) == run)
            for (;;)
                ::pause();
    }
    if (::close(copy) != 0)
        die("close copy");
    return 0;
}
