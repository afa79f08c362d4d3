// lapstat: summarises the output of a Slurm job that ran the Kyber speed
// benchmark several times: for seven operations, the average of their
// "average:" timings over the runs and the population standard deviation.
// Numbers that do not parse are logged on standard error.

#include "input.h"
#include "job_lines.h"
#include "job_values.h"
#include "line_reader.h"
#include "output.h"
#include "summary_report.h"

#include <unistd.h>

int main(int argc, char** argv) {
    Log log(STDERR_FILENO);
    const char* path = checkArguments(argc, argv, log, "Usage: ./lapstat <path to slurm.OUT file>");
    int outRaw = openInput(path, log);
    writeOut("Successfully opened slurm STDOUT\n");

    Timings timings;
    BenchmarkLineHandler handler(timings, log);
    BenchmarkScanner scanner;
    // A failed read or a line over the limit still gets the summary of the
    // lines read so far, but it must not pass for a summary of the whole
    // file: the reason is logged and the run ends with status 1.
    const bool readToTheEnd =
        readInput(outRaw, path, LineReader::bufferLimit, ReadPolicy::stopIsLogged, log,
                  [&](std::string_view lines) { scanner.scanLines(lines, handler); });

    writeSummaryReport(timings);
    closeInput(outRaw);
    return readToTheEnd ? 0 : 1;
}
