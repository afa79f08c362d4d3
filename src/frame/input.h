#pragma once

#include "log.h"

#include <string_view>

// The steps every tool runs around its own work, in this order:
// checkArguments, openInput, writeOut(opened message), the tool's own set-up,
// a LineReader loop, the tool's decision on the stop error, its report,
// closeInput, and its exit status: 0 when the input was read to its end. A
// failing step ends the run through log.fatal (status 1), and so does a stop
// error in opsieve; lapstat reports the lines read so far, logs the stop
// error and ends with status 1.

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

// Closing is best effort: its result does not change the run.
void closeInput(int fd);
