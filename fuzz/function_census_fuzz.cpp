// opsieve-functions' census of a block of listing lines: the same rows from
// the plain rules line by line and from the mask scan with each classifier;
// the rows and the lines outside functions add up to opsieve's census of
// the block; each row's address and name come from a function header line;
// and the TSV report keeps every row on one line of six fields, whatever
// bytes the names hold.

#include "block_lines.h"
#include "function_census.h"
#include "function_report.h"
#include "fuzz_support.h"
#include "classifier_choice.h"
#include "listing_layout.h"
#include "listing_lines.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

using Row = std::tuple<std::string, std::string, std::size_t, std::int64_t, std::int64_t>;

std::vector<Row> rowsOf(const FunctionCensus& functions) {
    std::vector<Row> rows;
    for (const FunctionRow& row : functions.rows())
        rows.emplace_back(row.address, row.name, row.member, row.census.simd, row.census.total);
    rows.emplace_back("", "", 0, functions.outside().simd, functions.outside().total);
    return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const SimdTable simdInstr = initSimdInstructions();
    static LogCapture capture;
    const std::string_view block(reinterpret_cast<const char*>(data), size);

    FunctionCensus plain(simdInstr);
    std::vector<std::string_view> headers;
    for (BlockLines lines(block); !lines.done();) {
        const std::string_view line = lines.next().text;
        if (functionHeader(line))
            headers.push_back(line);
        takeListingLine(line, plain);
    }
    const std::vector<Row> expected = rowsOf(plain);

    for (const NamedClassifier<ListingClasses>& variant : scanClassifiers<ListingClasses>()) {
        FunctionCensus scanned(simdInstr);
        ListingScanner(variant.classify).scanLines(block, scanned);
        check(rowsOf(scanned) == expected, "the mask scan fills the rows the plain rules fill");
        check(scanned.showsRawBytes() == plain.showsRawBytes(), "both see the raw bytes alike");
    }

    capture.clear();
    Census whole;
    TracedCensus traced(simdInstr, whole, capture.log());
    ListingScanner().scanLines(block, traced);
    Census sum = plain.outside();
    for (const FunctionRow& row : plain.rows()) {
        sum.simd += row.census.simd;
        sum.total += row.census.total;
    }
    check(sum.simd == whole.simd && sum.total == whole.total,
          "the rows add up to opsieve's census");

    check(plain.rows().size() == headers.size(), "one row per function header");
    for (std::size_t i = 0; i < headers.size(); ++i) {
        const std::string_view header = headers[i];
        const FunctionRow& row = plain.rows()[i];
        check(row.address + " <" + row.name + ">:" == header,
              "a row's address and name are its header's");
    }

    const std::string tsv = functionReport(plain, OutputFormat::tsv);
    std::size_t lines = 0;
    for (BlockLines split(tsv); !split.done(); ++lines) {
        const std::string_view line = split.next().text;
        check(std::count(line.begin(), line.end(), '\t') == 5, "a row has six fields");
        check(line.find('\r') == std::string_view::npos, "no carriage return inside a row");
    }
    check(lines == plain.rows().size() + 3, "one line per row, the heading and two more");
    return 0;
}
