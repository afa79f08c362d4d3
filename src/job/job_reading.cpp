/*
 * Reads a job output into a JobValues, then works out its warnings, indexes them by test and logs
 * those that concern the tests shown. Input arrives in blocks of lines, which takeLines passes
 * through the scanner to the handler that fills the job. One handler serves every block, so a
 * label seen in one still applies to values in the next.
 */
#include "job_reading.h"

#include "input.h"
#include "job_lines.h"
#include "line_reader.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <unistd.h>
#include <utility>

void takeLines(std::string_view lines, BenchmarkScanner& scanner, JobLineHandler& handler,
               JobValues& job) {
    scanner.scanLines(lines, handler);
    if (lines.ends_with('\n'))
        return;
    const std::size_t feed = lines.rfind('\n');
    const std::string_view last = feed == std::string_view::npos ? lines : lines.substr(feed + 1);
    // Asked after the scan: a value line leaves the current label alone, so this is still the test
    // its number was filed under.
    const std::size_t test = job.testLabelled(handler.currentLabel());
    const bool median = handler.valueLine() == ValueLine::median;
    const LineKind valueKind = median ? LineKind::medianLine : LineKind::valueLine;
    if (classifyLine(last) != valueKind || test == JobValues::notKept)
        return;
    // A number followed by anything ("1234 cycles/ticks") is whole.
    const std::string_view number =
        numberText(last, median ? medianNumberStart : averageNumberStart).text;
    // A number that touches the end of an unended line may have lost digits: "average: 12" could
    // be the start of 1234. The pointers can be compared because the number is a view into the
    // line.
    if (number.data() + number.size() == last.data() + last.size())
        job.markUnendedLastValue(test);
}

JobRead readJob(const char* path, const JobReading& reading, Log& log) {
    const std::string file(path);
    const int fd = openNamedInput(path, log);
    JobValues job;
    JobLineHandler handler(job, log, file + ": ", reading.valueLine);
    BenchmarkScanner scanner;
    // Values read up to a failed read or an over-long line are not the
    // file's: no comparison is made of part of it.
    readInput(fd, path, LineReader::bufferLimit, ReadPolicy::emptyOrStopIsFatal, log,
              [&](std::string_view lines) { takeLines(lines, scanner, handler, job); });
    if (job.runs() == 0)
        log.fatal(file + ": no run marker (a line holding \"" + std::string(runMarkerWord) + "\")");
    if (fd != STDIN_FILENO)
        closeInput(fd);
    job.finish();
    // From here on the values live in read.job; `job` has been moved from, and the handler still
    // refers to it.
    JobRead read{file, std::move(job), {}, {}, {}};
    read.warnings = jobWarnings(file, read.job, reading.intervalCount);
    const JobWarnings& warnings = read.warnings;
    // Counted first, then placed: two flat lists however many tests.
    read.firstWarningOf.assign(read.job.testCount() + 1, 0);
    for (std::size_t warning = 0; warning < warnings.size(); ++warning)
        for (std::size_t test : warnings.tests(warning))
            ++read.firstWarningOf[test + 1];
    // Counts sit one place late, so the sums become start positions: counts 2, 0, 1 are stored as
    // 0, 2, 0, 1 and turn into 0, 2, 2, 3. Test t owns the entries from firstWarningOf[t] up to
    // firstWarningOf[t + 1].
    std::partial_sum(read.firstWarningOf.begin(), read.firstWarningOf.end(),
                     read.firstWarningOf.begin());
    read.warningsByTest.resize(read.firstWarningOf.back());
    // A copy of the starts serves as write positions, which leaves firstWarningOf intact; each
    // test's warnings end up in ascending order.
    std::vector<std::size_t> placed(read.firstWarningOf.begin(), read.firstWarningOf.end() - 1);
    for (std::size_t warning = 0; warning < warnings.size(); ++warning)
        for (std::size_t test : warnings.tests(warning))
            read.warningsByTest[placed[test]++] = warning;
    // A warning of the file as a whole is logged whatever the tests shown.
    for (const Warning& warning : warnings.ofFile) {
        const bool shown =
            warning.tests.empty() || std::ranges::any_of(warning.tests, [&](std::size_t test) {
                return reading.shown(read.job.test(test).name());
            });
        if (shown)
            log.line(warning.text);
    }
    std::vector<TestWarning> ofTests;
    for (const TestMessage& warning : warnings.ofTests) {
        const std::string_view name = read.job.test(warning.test).name();
        // This limits the log alone: warnings of tests not shown stay in the returned read.
        if (reading.shown(name))
            ofTests.push_back({name, warnings.messages[warning.message]});
    }
    logTestWarnings(ofTests, file + ": ", log);
    return read;
}
