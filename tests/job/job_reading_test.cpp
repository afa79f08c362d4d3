// A job output read from its file: the values with their runs, and the
// warnings kept with the job, logged after the lines the reading logged.

#include "job_reading.h"

#include "captured_log.h"
#include "job_output.h"
#include "run_tool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One unreadable number in an otherwise regular three-run job has to yield two warnings for the
// same test: run 2 lacks a value, and one value line was rejected.
TEST(ReadJob, KeepsTheJobsWarningsAndLogsThemAfterItsLines) {
    std::vector<RunTests> runs = fullRuns(3, [](std::size_t run, std::size_t) { return run; });
    runs[1][6].second = "n/a";  // kyber_decaps of run 2
    const TempFile file(jobOutput(runs), "job.out");
    CapturedLog log;
    const JobRead read = readJob(file.path().c_str(), JobReading{}, log.log());

    EXPECT_EQ(read.path, file.path());
    EXPECT_EQ(read.job.runs(), 3U);
    // The rejected line adds no value, so kyber_decaps keeps 2 values while the job still counts 3
    // runs.
    EXPECT_EQ(read.job.values(0).size(), 3U);
    EXPECT_EQ(read.job.values(6).size(), 2U);
    const std::string prefix = file.path() + ": ";
    const std::vector<std::string> warnings = {
        prefix + "kyber_decaps: no value in run 2, which has values of other tests",
        prefix + "kyber_decaps: 1 value line whose number could not be read",
    };
    std::vector<std::string> texts;
    for (std::size_t warning = 0; warning < read.warnings.size(); ++warning) {
        texts.push_back(read.warningText(warning));
        const std::span<const std::size_t> tests = read.warnings.tests(warning);
        EXPECT_EQ(std::vector(tests.begin(), tests.end()), std::vector<std::size_t>{6})
            << texts.back();
    }
    // begin and end come from separate calls, so warningsOf must return a view of storage that
    // read keeps, not a fresh container. Its elements are indices into read.warnings.
    EXPECT_EQ(std::vector(read.warningsOf(6).begin(), read.warningsOf(6).end()),
              (std::vector<std::size_t>{0, 1}));
    EXPECT_TRUE(read.warningsOf(0).empty());
    EXPECT_EQ(texts, warnings);
    // The quoted number text is empty because the number would start at the line's tenth byte,
    // here the "n" of "n/a".
    std::vector<std::string> logged = {prefix +
                                       "Failed to parse number from line \"average: n/a "
                                       "cycles/ticks\": parseNumber: parsing \"\": invalid syntax"};
    logged.insert(logged.end(), warnings.begin(), warnings.end());
    EXPECT_EQ(log.messages(), logged);
}

// The interval's count is the reader's: none asked for, none warned of.
TEST(ReadJob, WarnsOfTooFewValuesOnlyForAnIntervalShown) {
    const TempFile file(jobOutput(fullRuns(3, [](std::size_t run, std::size_t) { return run; })));
    CapturedLog log;
    JobReading reading;
    // The same file is read twice, so only the changed setting can account for the different
    // warning counts.
    EXPECT_TRUE(readJob(file.path().c_str(), reading, log.log()).warnings.size() == 0);
    reading.intervalCount = 6;
    // With 3 values per test against an interval count of 6, every known test falls short, which
    // makes one warning for each.
    EXPECT_EQ(readJob(file.path().c_str(), reading, log.log()).warnings.size(), knownTestCount);
}

}  // namespace
