#pragma once

#include "command_line.h"
#include "function_census.h"

#include <cstdint>
#include <string>
#include <string_view>

// The report of a FunctionCensus: one row per function, most instructions
// first, ties by address, then in listing order; then the row of the lines
// outside functions and the row of the totals, which are opsieve's census of
// the whole listing. Each row gives the address, the member (text: only when
// the listing has two file headers or more), the SIMD count, the total, the
// SIMD share in per cent and the name, last.
//   text: a heading line, then aligned columns;
//   tsv:  the line "address member simd total share name", then the rows,
//         fields separated by tabs, the share without its per cent sign.
// A field a row has not (the totals' address) is "-", and so is the share of
// a row without instructions.
// With the census's ISA reading (--isa), the columns architecture (tsv
// always, text only for a listing of two or more), level ("v3 + AES",
// "armv8.2-a + sve") and extensions (text "AVX2 120, FMA 12", tsv
// "AVX2:120,FMA:12") follow the share, then the vector columns, and the
// text form ends with sentences: the level the listing needs (one per
// architecture in a listing of two or more) and the functions that need
// that level, then the functions that use vectors.
std::string functionReport(const FunctionCensus& functions, OutputFormat format);

// The functions whose extensions no single processor has
// (IsaCounts::noSingleProcessor): their level is marked "(no single
// processor)". 0 without the ISA reading.
std::size_t rowsWithoutSingleProcessor(const FunctionCensus& functions);

// A name or member as the report shows it: byte for byte, or, when it holds
// a control byte or begins with a double quote, quoted as lapstat quotes a
// line (quote.h), so that it stays on its row and can be read back.
std::string shownName(std::string_view name);

// True when shownName quotes the name.
bool needsQuotes(std::string_view name);

// "17.6" for 13 of 74 (one decimal, rounded), "-" for a total of 0.
std::string sharePercent(const Census& census);
std::string percentText(std::int64_t part, std::int64_t whole);
