#pragma once

#include "census.h"
#include "log.h"
#include "simd_instructions.h"

#include <string_view>

// The rules for one listing line, written out plainly, byte by byte. The
// tool runs the faster ListingScanner (listing_scan.h), which gives the same
// answers and falls back on these where its masks cannot decide.

// Logs an instruction line and its mnemonic, and counts the mnemonic.
// Other lines are passed over in silence.
void handleListingLine(std::string_view localLine, const SimdTable& simdInstr, Census& census,
                       Log& log);

// The plain rules for one line, for any census of a scan (listing_scan.h):
// sink.everyLine(line), then sink.instructionLine(line, its mnemonic) when
// it is an instruction line.
template <class Sink>
void takeListingLine(std::string_view line, Sink& sink);

// An instruction line has at least two fields (split at White_Space) and a
// colon somewhere in its first field.
bool isInstructionLine(std::string_view line);

// The first word of the line made only of two or more lowercase ASCII
// letters, or an empty view. Words are maximal runs of [A-Za-z0-9_]; every
// other byte, each byte >= 0x80 included, separates words. A word holding an
// uppercase letter, a digit or an underscore is skipped whole.
std::string_view firstMnemonic(std::string_view line);

template <class Sink>
void takeListingLine(std::string_view line, Sink& sink) {
    sink.everyLine(line);
    if (isInstructionLine(line))
        sink.instructionLine(line, firstMnemonic(line));
}
