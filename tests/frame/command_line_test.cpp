/*
 * Checks how a command line is split into options and operands, and how the process ends when the
 * words are wrong or ask for help. The helper read builds an argument vector, hands it to
 * readOptions and records what the callback receives and what is left over. Cases that end the
 * process run as death tests, which compare a child's exit status and standard error with a
 * pattern.
 */
#include "command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

const ProgramText program{"prog", "Usage: prog [--format F] FILE\n", "Counts.\n"};

// The letters are only the values handed to the callback, not short options: -q is refused below.
enum : int { formatOption = 'f', quietOption = 'q' };
const option options[] = {
    {"format", required_argument, nullptr, formatOption},
    {"quiet", no_argument, nullptr, quietOption},
};

// What readOptions made of a command line: the options taken, in order,
// and the operands after them.
struct Read {
    std::vector<std::pair<int, std::string>> taken;
    std::vector<std::string> operands;
};

// Takes the words by value, because argv points into these strings and readOptions gets them as
// writable text.
Read read(std::vector<std::string> words) {
    words.insert(words.begin(), "prog");
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    Read result;
    const int argc = static_cast<int>(words.size());
    const int first = readOptions(argc, argv.data(), program, options,
                                  [&](int got, const char* argument) {
                                      // An option without an argument arrives with a null pointer,
                                      // which must not reach the std::string constructor; it is
                                      // recorded as "".
                                      result.taken.emplace_back(got, argument ? argument : "");
                                  });
    // The result of readOptions is the index of the first operand, even where operands stood
    // before options. In the first test four of the seven entries belong to options, so the
    // operands are entries 5 and 6.
    for (int i = first; i < argc; ++i)
        result.operands.emplace_back(argv[i]);
    return result;
}

TEST(ReadOptions, TakesOptionsAnywhereAndKeepsTheOperandsInOrder) {
    const Read got = read({"a.txt", "--format=tsv", "b.txt", "--quiet", "--format", "text"});
    const std::vector<std::pair<int, std::string>> taken = {
        {formatOption, "tsv"}, {quietOption, ""}, {formatOption, "text"}};
    EXPECT_EQ(got.taken, taken);
    EXPECT_EQ(got.operands, (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST(ReadOptions, TakesWhatFollowsTwoDashesAndALoneDashAsOperands) {
    const Read got = read({"-", "--", "--quiet", "-x"});
    EXPECT_TRUE(got.taken.empty());
    EXPECT_EQ(got.operands, (std::vector<std::string>{"-", "--quiet", "-x"}));
}

TEST(ReadOptions, AnswersHelpAndVersionOnStandardOutput) {
    EXPECT_EXIT(read({"--help"}), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(read({"x", "--version"}), testing::ExitedWithCode(0), "");
}

// GNU's form of a usage error: the program, the fault, where help is.
TEST(ReadOptions, EndsWithStatusTwoOnAnOptionItDoesNotKnowOrLacksItsArgument) {
    const std::string tryHelp = "Try 'prog --help' for more information\\.";
    EXPECT_EXIT(read({"--bogus"}), testing::ExitedWithCode(2),
                "^prog: unrecognized option '--bogus'\n" + tryHelp + "\n$");
    EXPECT_EXIT(read({"-q"}), testing::ExitedWithCode(2),
                "^prog: unrecognized option '-q'\n" + tryHelp);
    EXPECT_EXIT(read({"f", "--format"}), testing::ExitedWithCode(2),
                "^prog: option '--format' requires an argument\n" + tryHelp);
    // A known option is named without its value, while an unknown one, as in the next case, is
    // quoted with it.
    EXPECT_EXIT(read({"--quiet=yes"}), testing::ExitedWithCode(2),
                "^prog: option '--quiet' doesn't allow an argument\n" + tryHelp);
    EXPECT_EXIT(read({"--quietly=yes"}), testing::ExitedWithCode(2),
                "^prog: unrecognized option '--quietly=yes'\n" + tryHelp);
}

TEST(ReadOutputFormat, TakesTextOrTsvAndNothingElse) {
    EXPECT_EQ(readOutputFormat(program, "text"), OutputFormat::text);
    EXPECT_EQ(readOutputFormat(program, "tsv"), OutputFormat::tsv);
    // The match is exact: case and a trailing space count, and an empty argument is refused too.
    for (const char* bad : {"", "TSV", "csv", "tsv "})
        EXPECT_EXIT(readOutputFormat(program, bad), testing::ExitedWithCode(2),
                    "^prog: invalid --format argument '" + std::string(bad) + "' \\(text or tsv\\)\n");
}

TEST(UsageError, WithoutAMessageOnlyPointsToTheHelp) {
    EXPECT_EXIT(usageError(program), testing::ExitedWithCode(2),
                "^Try 'prog --help' for more information\\.\n$");
}

}  // namespace
