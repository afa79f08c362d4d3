#pragma once

#include <string_view>

class Log;

// Hands all of `bytes` to the system: a short write is continued, a write
// interrupted by a signal is retried, and a non-blocking descriptor that is
// full is waited on. A write that fails is given up, and false returned with
// errno telling why: opsieve and lapstat ignore output errors by design,
// opsieve-functions and lapstat-compare end on one (writeReport). A reader
// that has gone raises the broken-pipe signal as usual.
bool writeAll(int fd, std::string_view bytes);

// One message on standard output, in one write; false as writeAll.
bool writeOut(std::string_view text);

// Writes the report of opsieve-functions or lapstat-compare on standard
// output. A report that did not reach its file must not pass for one made:
// a failed write ends the run with "write standard output: <error>" and
// status 1 (opsieve and lapstat ignore output errors instead).
void writeReport(std::string_view text, Log& log);
