#pragma once

#include <string_view>

// The filter and the word scan of one listing line, with the answers of
// isInstructionLine and firstMnemonic (listing_line.h).
struct ListingScan {
    bool instructionLine = false;
    std::string_view mnemonic;  // for an instruction line
};

// The scan classifies the line's bytes 64 at a time into bit masks (white
// space, colon, lowercase, word character, byte >= 0x80) and reads both
// answers from the masks, without a branch per byte or per word. What the
// masks cannot decide goes to the plain rules: a byte >= 0x80 where a field
// may begin or end (it may be Unicode white space), fields that reach past
// the first 64 bytes, a lowercase run that reaches past a window.
using ScanListingLine = ListingScan (*)(std::string_view line);

// The masks made byte by byte: the twin the vector scans are tested against,
// and the scan of processors other than x86-64.
ListingScan scanListingLinePlain(std::string_view line);

#if defined(__x86_64__)
// The masks made sixteen bytes at a time with SSE2, which every x86-64
// processor has.
ListingScan scanListingLineSse2(std::string_view line);

// Thirty-two bytes at a time with AVX2: only where processorHasAvx2().
ListingScan scanListingLineAvx2(std::string_view line);
#endif

// True when this processor, and its operating system, run AVX2 code.
bool processorHasAvx2();

// The fastest scan this processor runs.
ScanListingLine fastestListingScan();
