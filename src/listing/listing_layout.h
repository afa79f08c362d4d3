#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

// How GNU objdump lays out the lines of a listing, for the census of each
// function (the headers that start and end one, the raw-bytes column) and
// the ISA reading (where an instruction line's instruction starts). Each
// test takes a line as the line reader hands it out (no line feed, one
// carriage return before it dropped).
//
//   kernels.o:     file format elf64-x86-64         a file header
//   Disassembly of section .text:                   a section heading
//   0000000000401000 <kernel>:                      a function header
//     401000:	f3 0f 1e fa          	endbr64      an instruction line
//     401029:	00 00 00                             its continuation
//
// An instruction line is blanks, the address in lowercase hexadecimal, a
// colon, a tab, the raw bytes (two hexadecimal digits and a blank each,
// filled up with blanks to a fixed width), a tab and the instruction; with
// --no-show-raw-insn, the instruction follows the address's tab.

// ---- Bytes

// What a byte is to the columns, looked up: one load in place of
// the comparisons, on the bytes of every address and raw byte.
inline constexpr unsigned char blankByte = 1;
inline constexpr unsigned char hexByte = 2;
inline constexpr unsigned char jumpArtByte = 3;  // see skipJumpArt
inline constexpr char escapeByte = '\x1b';

inline constexpr std::array<unsigned char, 256> listingByteKinds = [] {
    std::array<unsigned char, 256> kinds{};
    kinds[' '] = kinds['\t'] = blankByte;
    for (int c = '0'; c <= '9'; ++c)
        kinds[c] = hexByte;
    for (int c = 'a'; c <= 'f'; ++c)
        kinds[c] = hexByte;
    for (unsigned char c : std::string_view("|/\\-+>X\x1b"))
        kinds[c] = jumpArtByte;
    return kinds;
}();

// A blank or a tab.
inline bool isBlank(char c) {
    return listingByteKinds[static_cast<unsigned char>(c)] == blankByte;
}

// 0 to 9 and a to f: objdump writes addresses and bytes in lowercase.
inline bool isHexDigit(char c) {
    return listingByteKinds[static_cast<unsigned char>(c)] == hexByte;
}

// The position of the first byte at or after `pos` that is no blank, or
// text.size().
inline std::size_t skipBlanks(std::string_view text, std::size_t pos) {
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    return pos;
}

// The number of hexadecimal digits from `pos` on (none from the end on).
inline std::size_t hexRun(std::string_view line, std::size_t pos) {
    std::size_t end = pos;
    while (end < line.size() && isHexDigit(line[end]))
        ++end;
    return end - pos;
}

// ---- Instruction lines

// "401000:" at `pos`: the position after the address's colon, or npos.
inline std::size_t afterAddress(std::string_view line, std::size_t pos) {
    const std::size_t digits = hexRun(line, pos);
    if (digits == 0 || pos + digits >= line.size() || line[pos + digits] != ':')
        return std::string_view::npos;
    return pos + digits + 1;
}

// A raw byte at `pos`: two hexadecimal digits, then a blank or the line's end.
inline bool isRawByteAt(std::string_view line, std::size_t pos) {
    return pos + 1 < line.size() && isHexDigit(line[pos]) && isHexDigit(line[pos + 1]) &&
           (pos + 2 == line.size() || isBlank(line[pos + 2]));
}

// objdump --visualize-jumps draws the jumps between the address and the raw
// bytes: blanks and the bytes of | / \ - + > X, in colour with the escape
// sequences around them (ESC [ 33 m, ESC [ 38;5;162 m, ESC [ 0 m). No x86
// mnemonic and no raw byte begins with one of these bytes or ESC.
// The position after the jump art from `pos` on, blanks included.
inline std::size_t skipJumpArt(std::string_view line, std::size_t pos) {
    while (pos < line.size()) {
        const unsigned char kind = listingByteKinds[static_cast<unsigned char>(line[pos])];
        if (line[pos] == escapeByte && pos + 1 < line.size() && line[pos + 1] == '[')
            pos = std::min(line.find('m', pos), line.size() - 1) + 1;
        else if (kind == jumpArtByte || kind == blankByte)
            ++pos;
        else
            break;
    }
    return pos;
}

// Where the instruction of an instruction line starts: after blanks, the
// address, its colon, white space, jump art (skipJumpArt) and the raw bytes,
// if any; npos when the line does not start that way. Blanks may stand where
// objdump writes tabs. A line of raw bytes alone (a long instruction's
// continuation) ends there.
inline std::size_t instructionStart(std::string_view line) {
    const std::size_t colonEnd = afterAddress(line, skipBlanks(line, 0));
    if (colonEnd == std::string_view::npos || colonEnd == line.size() || !isBlank(line[colonEnd]))
        return std::string_view::npos;
    std::size_t pos = skipBlanks(line, colonEnd);
    if (pos < line.size() && listingByteKinds[static_cast<unsigned char>(line[pos])] == jumpArtByte)
        pos = skipJumpArt(line, pos);
    // objdump ends the raw bytes with a tab: the instruction follows it,
    // without a look at each byte.
    if (isRawByteAt(line, pos)) {
        const std::size_t tab = line.find('\t', pos);
        if (tab != std::string_view::npos)
            return skipBlanks(line, tab);
    }
    while (isRawByteAt(line, pos))
        pos = skipBlanks(line, pos + 2);
    return pos;
}

// A line of raw bytes alone, the continuation of a long instruction:
// pairs of hexadecimal digits with blanks between.
inline bool isRawBytesAlone(std::string_view text) {
    std::size_t pos = 0;
    while (isRawByteAt(text, pos))
        pos = skipBlanks(text, pos + 2);
    return pos != 0 && pos == text.size();
}

// The same on aarch64, POWER and s390x, whose listings have no jump art and
// whose raw bytes may be words ("8b020020 "): where the instruction starts
// (after blanks, the address, its colon, white space and the raw bytes, if
// any), or npos for a line that does not start so or holds raw bytes alone.
inline std::size_t archInstructionStart(std::string_view line) {
    const std::size_t colonEnd = afterAddress(line, skipBlanks(line, 0));
    if (colonEnd == std::string_view::npos || colonEnd == line.size() || !isBlank(line[colonEnd]))
        return std::string_view::npos;
    const std::size_t pos = skipBlanks(line, colonEnd + 1);
    // objdump ends the raw bytes with a blank and a tab: the instruction
    // follows them, without a look at each byte. A mnemonic may begin with a
    // hexadecimal digit too (add, bc), but none ends with a blank before a tab.
    const std::size_t tab = line.find('\t', pos);
    if (tab == std::string_view::npos)
        return isRawBytesAlone(line.substr(pos)) ? std::string_view::npos : pos;
    if (tab > pos && isHexDigit(line[pos]) && line[tab - 1] == ' ')
        return skipBlanks(line, tab + 1);
    return pos;
}

// An instruction line that shows its raw bytes as objdump writes them: the
// address and its colon after blanks alone, a tab, and a raw byte with a
// blank after it ("  401000:\tf3 0f 1e fa  \tendbr64").
inline bool showsRawBytes(std::string_view line) {
    std::size_t pos = 0;
    while (pos < line.size() && line[pos] == ' ')
        ++pos;
    const std::size_t colonEnd = afterAddress(line, pos);
    return colonEnd != std::string_view::npos && colonEnd + 3 < line.size() &&
           line[colonEnd] == '\t' && isRawByteAt(line, colonEnd + 1) && line[colonEnd + 3] == ' ';
}

// ---- The lines that end a function

// "0000000000401000 <name>:": the address in hexadecimal digits, a blank,
// and the name in angle brackets up to the line's last ">:". The name is
// every byte between, blanks, brackets and quotes included.
struct FunctionHeader {
    std::string_view address;
    std::string_view name;
};

inline std::optional<FunctionHeader> functionHeader(std::string_view line) {
    const std::size_t digits = hexRun(line, 0);
    if (digits == 0 || line.size() < digits + 4 || line.substr(digits, 2) != " <" ||
        !line.ends_with(">:"))
        return std::nullopt;
    return FunctionHeader{line.substr(0, digits),
                          line.substr(digits + 2, line.size() - digits - 4)};
}

// "Disassembly of section .text:".
inline bool isSectionHeading(std::string_view line) {
    return line.starts_with("Disassembly of section ") && line.ends_with(':');
}

// "kernels.o:     file format elf64-x86-64", the header of a file or of an
// archive's member: its name, the bytes before the last ":     file format "
// that is followed by one word (the object format) to the line's end.
struct FileHeader {
    std::string_view name;
    std::string_view format;
};

inline std::optional<FileHeader> fileHeader(std::string_view line) {
    constexpr std::string_view marker = ":     file format ";
    const std::size_t at = line.rfind(marker);
    if (at == std::string_view::npos || at == 0)
        return std::nullopt;
    const std::string_view format = line.substr(at + marker.size());
    const bool oneWord = std::ranges::none_of(
        format, [](char c) { return isBlank(c) || c == '\r' || c == '<' || c == '>'; });
    if (format.empty() || !oneWord)
        return std::nullopt;
    return FileHeader{line.substr(0, at), format};
}

inline std::optional<std::string_view> fileHeaderName(std::string_view line) {
    const std::optional<FileHeader> header = fileHeader(line);
    if (!header)
        return std::nullopt;
    return header->name;
}
