/*
 * Decides for one listing line whether it is an instruction line and where its mnemonic lies. Each
 * scan turns the line into class masks, bytewise or with vectors, and hands what the masks leave
 * undecided to plainInstructionLine and plainMnemonic. fastestListingScan picks the scan by
 * processor.
 */
#include "listing_scan.h"

#include "listing_line.h"
#include "listing_scan_masks.h"

bool plainInstructionLine(const char* line, std::size_t size) {
    return isInstructionLine(std::string_view(line, size));
}

WordSpan plainMnemonic(const char* line, std::size_t size, std::size_t from) {
    std::string_view mnemonic = firstMnemonic(std::string_view(line, size).substr(from));
    return {static_cast<std::size_t>(mnemonic.data() - line), mnemonic.size()};
}

namespace {

struct PlainClassify {
    // Bits past the line's end stay clear, so a run ending there counts as ended: with size 70 and
    // base 64, only bits 0 to 5 can be set.
    static WindowClasses window(const char* line, std::size_t size, std::size_t base) {
        WindowClasses classes;
        for (std::size_t i = 0; i < windowSize && base + i < size; ++i) {
            // Where char is signed, bytes from 0x80 up would be negative and never reach the high
            // mask.
            auto byte = static_cast<unsigned char>(line[base + i]);
            std::uint64_t bit = std::uint64_t(1) << i;
            bool lower = byte >= 'a' && byte <= 'z';
            bool upper = byte >= 'A' && byte <= 'Z';
            bool digit = byte >= '0' && byte <= '9';
            if (byte == ' ' || (byte >= '\t' && byte <= '\r'))
                classes.space |= bit;
            if (byte == ':')
                classes.colon |= bit;
            if (lower)
                classes.lower |= bit;
            // Lowercase must count as word too, or each letter inside a run would look like a word
            // start.
            if (lower || upper || digit || byte == '_')
                classes.word |= bit;
            if (byte >= 0x80)
                classes.high |= bit;
        }
        return classes;
    }
};

// The mnemonic views the caller's bytes, so it lasts only as long as they do.
ListingScan toListingScan(std::string_view line, MaskScan scan) {
    return {scan.instructionLine, line.substr(scan.mnemonic.start, scan.mnemonic.length)};
}

}  // namespace

ListingScan scanListingLinePlain(std::string_view line) {
    return toListingScan(line, scanWithMasks<PlainClassify>(line.data(), line.size()));
}

#if defined(__x86_64__)
MaskScan scanWithAvx2(const char* line, std::size_t size);  // listing_scan_avx2.cpp

// Call only where processorHasAvx2() is true.
ListingScan scanListingLineAvx2(std::string_view line) {
    return toListingScan(line, scanWithAvx2(line.data(), line.size()));
}
#endif

bool processorHasAvx2() {
#if defined(__x86_64__)
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
}

ScanListingLine fastestListingScan() {
#if defined(__x86_64__)
    return processorHasAvx2() ? scanListingLineAvx2 : scanListingLineSse2;
#else
    return scanListingLinePlain;
#endif
}
