// opsieve's line handler on one line: the counters grow together by at most
// one, the taken word is the first whole word of two or more lowercase
// letters, and the log holds exactly the line and then its word. Then the
// whole input as a block of lines through the mask scan, with each
// classifier this processor runs: the same counts and the same log as the
// line handler gives line by line.

#include "block_lines.h"
#include "fuzz_support.h"
#include "line_reader.h"
#include "classifier_choice.h"
#include "listing_lines.h"

#include <algorithm>
#include <cstdint>
#include <regex>
#include <string_view>

namespace {

bool isWordByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
}

// std::regex in the C locale has the same word characters and, in the ASCII
// range, the same white space; it is the independent reading of the pattern
// and of the field test. Its matcher recurses per byte, so short lines only.
constexpr std::size_t regexLineLimit = 1024;

std::string_view regexMnemonic(std::string_view line) {
    static const std::regex instrRegex("\\b([a-z]{2,6}[a-z]*)\\b");
    std::match_results<std::string_view::const_iterator> match;
    if (!std::regex_search(line.begin(), line.end(), match, instrRegex))
        return {};
    return line.substr(static_cast<std::size_t>(match.position(0)),
                       static_cast<std::size_t>(match.length(0)));
}

bool regexAccepts(std::string_view asciiLine) {
    static const std::regex twoFieldsColonFirst("^\\s*\\S*:\\S*\\s+\\S");
    return std::regex_search(asciiLine.begin(), asciiLine.end(), twoFieldsColonFirst);
}

void checkTakenWord(std::string_view line, std::string_view instr) {
    if (line.size() <= regexLineLimit)
        check(instr == regexMnemonic(line) &&
                  (instr.empty() || instr.data() == regexMnemonic(line).data()),
              "the taken word is the pattern's first match");
    if (instr.empty())
        return;
    check(instr.data() >= line.data() && instr.data() + instr.size() <= line.data() + line.size(),
          "the taken word lies inside the line");
    check(instr.size() >= 2, "the taken word has two letters or more");
    check(std::all_of(instr.begin(), instr.end(), [](char c) { return c >= 'a' && c <= 'z'; }),
          "the taken word holds lowercase letters only");
    std::size_t start = static_cast<std::size_t>(instr.data() - line.data());
    std::size_t end = start + instr.size();
    check(start == 0 || !isWordByte(line[start - 1]), "the taken word starts a word");
    check(end == line.size() || !isWordByte(line[end]), "the taken word ends a word");
}

void checkBlockScan(std::string_view block, const SimdTable& simdInstr, LogCapture& capture) {
    capture.clear();
    Census lineByLine;
    for (BlockLines lines(block); !lines.done();)
        handleListingLine(lines.next().text, simdInstr, lineByLine, capture.log());
    const std::vector<std::string> expected = capture.messages();

    for (const NamedClassifier<ListingClasses>& variant : scanClassifiers<ListingClasses>()) {
        capture.clear();
        Census census;
        TracedCensus traced(simdInstr, census, capture.log());
        ListingScanner(variant.classify).scanLines(block, traced);
        check(census.simd == lineByLine.simd && census.total == lineByLine.total,
              "the mask scan counts as the line handler does");
        check(capture.messages() == expected, "the mask scan logs as the line handler does");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const SimdTable simdInstr = initSimdInstructions();
    static LogCapture capture;

    // The line reader never hands out a line feed or more than 65,535 bytes.
    std::string_view line(reinterpret_cast<const char*>(data), size);
    line = line.substr(0, std::min(line.find('\n'), LineReader::bufferLimit - 1));

    capture.clear();
    Census census{3, 5};  // counts from earlier lines, which must only grow
    const Census before = census;
    handleListingLine(line, simdInstr, census, capture.log());

    const std::int64_t simdGrowth = census.simd - before.simd;
    const std::int64_t totalGrowth = census.total - before.total;
    check(census.simd <= census.total, "simd never exceeds total");
    check(totalGrowth == 0 || totalGrowth == 1, "total grows by at most one per line");
    check(simdGrowth == 0 || simdGrowth == 1, "simd grows by at most one per line");
    check(simdGrowth <= totalGrowth, "simd grows only with total");

    const std::string_view instr = firstMnemonic(line);
    checkTakenWord(line, instr);

    const std::vector<std::string> messages = capture.messages();
    const bool accepted = !messages.empty();
    if (accepted)
        check(messages[0] == line, "an accepted line is logged as it is");
    if (isAscii(line) && line.size() <= regexLineLimit)
        check(accepted == regexAccepts(line), "a line is taken when its first field has a colon");
    if (line.find(':') == std::string_view::npos)
        check(!accepted, "a line without a colon is passed over");

    const bool counted = accepted && !instr.empty();
    check(totalGrowth == (counted ? 1 : 0), "total counts the lines with a taken word");
    const std::size_t logged = counted ? 2 : accepted ? 1 : 0;
    check(messages.size() == logged, "the log holds the line, then its word");
    if (counted) {
        check(messages[1] == instr, "the taken word is logged after its line");
        const auto& keys = simdMnemonics();
        const bool isSimd = std::find(keys.begin(), keys.end(), instr) != keys.end();
        check(simdGrowth == (isSimd ? 1 : 0),
              "simd counts the taken words that are SIMD mnemonics");
    }
    checkBlockScan(std::string_view(reinterpret_cast<const char*>(data), size), simdInstr,
                   capture);
    return 0;
}
