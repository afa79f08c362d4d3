#pragma once

#include <optional>
#include <string_view>

// The lines of an objdump listing that end a function, as objdump prints
// them, and the raw-bytes column. Each test takes a line as the line reader
// hands it out (no line feed, one carriage return before it dropped).

// "0000000000401000 <name>:": the address in hexadecimal digits, a blank,
// and the name in angle brackets up to the line's last ">:". The name is
// every byte between, blanks, brackets and quotes included.
struct FunctionHeader {
    std::string_view address;
    std::string_view name;
};
std::optional<FunctionHeader> functionHeader(std::string_view line);

// "Disassembly of section .text:".
bool isSectionHeading(std::string_view line);

// "kernels.o:     file format elf64-x86-64", the header of a file or of an
// archive's member: its name, the bytes before the last ":     file format "
// that is followed by one word (the object format) to the line's end.
std::optional<std::string_view> fileHeaderName(std::string_view line);

// An instruction line that shows its raw bytes: the address and its colon,
// a tab, and a byte of two hexadecimal digits with a blank after it
// ("  401000:\tf3 0f 1e fa  \tendbr64").
bool showsRawBytes(std::string_view line);
