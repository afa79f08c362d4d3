#pragma once

#include "job_values.h"
#include "log.h"

// Reads the job output named on the command line ("-": standard input) once,
// line by line with lapstat's line handler, and keeps every value accepted
// under the seven tests with its run. A number that does not parse is
// logged as lapstat logs it, after the file's name. A file that cannot be
// opened or read, an empty one, one with a line over the reader's limit and
// one without a run marker end the run with status 1 and a message naming
// the file.
JobValues readJob(const char* path, Log& log);
