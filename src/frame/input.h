#pragma once

#include "line_reader.h"
#include "log.h"

#include <cstddef>
#include <optional>
#include <string_view>

// A program's input file: its path, its opening, its reading and its
// closing.
//
// opsieve and lapstat run checkArguments, openInput, their opened message
// (writeOut), their own set-up, readInput, their report and closeInput.
// opsieve-functions reads its command line with readOptions
// (command_line.h), then runs openNamedInput, readInput, its report
// (writeReport, output.h) and closeInput; lapstat-compare runs
// openNamedInput, readInput and closeInput (not on standard input) for each
// of its two files (readJob, job_reading.h), then its report. A failing
// step ends the run through log.fatal (status 1); what a stop of the reading
// does is the program's ReadPolicy.

// The input path (argument 1). Fewer than two arguments, an empty argument
// vector included, end the run with the usage message. Further arguments are
// ignored; a leading dash is part of the path.
const char* checkArguments(int argc, char** argv, Log& log, std::string_view usage);

// Opens the path read-only and close-on-exec, or ends the run with
// "open <path>: <system error text>".
int openInput(const char* path, Log& log);

// Opens the input named on the command line: "-" is standard input, any
// other path is opened as openInput does (a FIFO, /dev/stdin and
// <(command) included), or the run ends with "open <path>: <error>".
int openNamedInput(const char* path, Log& log);

// What a program makes of a reading that stopped short of the input's end
// (a failed read, a line over the limit) and of an empty input.
enum class ReadPolicy {
    // opsieve: an empty input is no error; a stop ends the run with the
    // reader's message, "read <path>: <error>" or the too-long text.
    stopIsFatal,
    // lapstat: an empty input is no error; a stop is logged with the same
    // message and readInput answers false: the program still reports the
    // lines read before it, and ends with status 1.
    stopIsLogged,
    // opsieve-functions and lapstat-compare, which must not report on part
    // of a file: the run ends with "<path>: empty file",
    // "<path>: <too-long text>" or "read <path>: <error>".
    emptyOrStopIsFatal,
};

// The end of readInput: settles the reader's stop, and an empty input, by
// `policy`; ends the run, or answers whether the input was read to its end.
bool settleStop(const LineReader& reader, const char* path, bool empty, ReadPolicy policy,
                Log& log);

// Reads the open input to its end, handing each block of whole lines that
// LineReader::nextLines gives (lines of at most limit - 1 bytes) to
// `handleLines`, then settles a stop or an empty input by `policy`. True
// when the input was read to its end; false only under stopIsLogged, once
// the stop is logged. A template, so that the program's line handling is
// compiled into its loop.
template <class HandleLines>
bool readInput(int fd, const char* path, std::size_t limit, ReadPolicy policy, Log& log,
               HandleLines handleLines) {
    LineReader reader(fd, limit);
    // The first block is looked at once for an empty input, so that the
    // loop keeps no flag of its own.
    std::optional<std::string_view> lines = reader.nextLines();
    const bool empty = !lines;
    for (; lines; lines = reader.nextLines())
        handleLines(*lines);
    return settleStop(reader, path, empty, policy, log);
}

// Closing is best effort: its result does not change the run.
void closeInput(int fd);
