#pragma once

#include <functional>
#include <getopt.h>
#include <span>
#include <string_view>

// The command line of the programs that take options (opsieve-functions,
// lapstat-compare), by GNU's conventions: long options before, between or
// after the operands, "--" ending them, --help and --version on standard
// output with status 0, and a usage error on standard error with status 2.
// opsieve and lapstat keep their one-argument command line (input.h).

struct ProgramText {
    const char* name;        // "lapstat-compare"
    std::string_view usage;  // "Usage: lapstat-compare [OPTION]... BEFORE AFTER\n"
    std::string_view help;   // what --help prints after the usage line
};

// "<name>: <message>" (when the message is not empty) and "Try '<name>
// --help' for more information." on standard error; status 2.
[[noreturn]] void usageError(const ProgramText& program, std::string_view message = {});

// Reads the options of `options` (getopt_long's table without its closing
// zero entry) and --help and --version, which it answers itself. Every other
// option goes to `take` with getopt_long's value and its argument (or null);
// `take` ends the run with usageError on a bad argument. An unknown option,
// or one without its argument, is a usage error (getopt_long names it).
// Returns the index in argv of the first operand; the operands follow it.
int readOptions(int argc, char** argv, const ProgramText& program,
                std::span<const option> options,
                const std::function<void(int option, const char* argument)>& take);

// The argument of --format in the programs that print a table: "text"
// (aligned columns) or "tsv" (tab-separated); any other is a usage error.
enum class OutputFormat { text, tsv };
OutputFormat readOutputFormat(const ProgramText& program, std::string_view argument);
