#pragma once

// What the tests of the mask scan share: the classifier variants, a log kept
// in memory, and a census run over a block of lines.

#include "census.h"
#include "listing_scan.h"
#include "simd_instructions.h"
#include "window_classes.h"

#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

struct Variant {
    const char* name;
    ClassifyBytes classify;
    bool runsHere;
};

inline std::vector<Variant> variants() {
    std::vector<Variant> all = {{"plain", classifyBytesPlain, true}};
#if defined(__x86_64__)
    all.push_back({"SSE2", classifyBytesSse2, true});
    all.push_back({"AVX2", classifyBytesAvx2, processorHasAvx2()});
#endif
    return all;
}

// A log in memory, read back without its time stamps.
class CapturedLog {
public:
    CapturedLog() : fd_(::memfd_create("listing-scan-log", 0)), log_(fd_) {}
    ~CapturedLog() { ::close(fd_); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    Log& log() { return log_; }

    std::vector<std::string> messages() const {
        std::string text;
        char chunk[65536];
        off_t offset = 0;
        for (ssize_t got; (got = ::pread(fd_, chunk, sizeof chunk, offset)) > 0; offset += got)
            text.append(chunk, static_cast<std::size_t>(got));
        std::vector<std::string> result;
        for (std::size_t start = 0; start < text.size();) {
            std::size_t feed = text.find('\n', start);
            result.push_back(text.substr(start + 20, feed - start - 20));
            start = feed + 1;
        }
        return result;
    }

private:
    int fd_;
    Log log_;
};

struct Outcome {
    std::int64_t simd;
    std::int64_t total;
    std::vector<std::string> log;
};

inline Outcome asOneBlock(const std::string& block, ClassifyBytes classify) {
    static const SimdTable simdInstr = initSimdInstructions();
    CapturedLog captured;
    Census census;
    ListingScanner scanner(classify);
    scanner.handleLines(block, simdInstr, census, captured.log());
    return {census.simd, census.total, captured.messages()};
}

