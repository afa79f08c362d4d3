#pragma once

#include <string>
#include <vector>

// Lines in the shape of a GNU objdump listing with the raw-byte column: file
// header, section and symbol headings, instruction and continuation lines.
// The same seed gives the same lines.
std::vector<std::string> listingLines(std::size_t count, unsigned seed = 1);

// Lines in the shape of a Kyber speed benchmark's job output: per run a
// "Loop spin: N" line, then for each operation its label line, a median line,
// an average line and an empty line.
std::vector<std::string> benchmarkOutputLines(std::size_t count, unsigned seed = 1);
