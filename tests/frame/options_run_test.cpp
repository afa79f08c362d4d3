// Every program that takes options names the same ones in three places:
// its --help, the OPTIONS of its manual page, and its command line, which
// takes each of them, with an argument where the help shows one, and no
// other. Its help gives the exit statuses of its page's EXIT STATUS, among
// them those its runs end with. The programs, their options and their
// statuses are read from the built programs and the pages alone, so that an
// option added to, renamed in or dropped from one place fails here.

#include "run_tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// An option as "--name", or "--name=" when it takes an argument.
using Options = std::set<std::string>;
using Statuses = std::set<int>;

std::string withoutArgument(const std::string& option) {
    return option.substr(0, option.find('='));
}

// "--format=FORMAT" or "--format=" gives "--format="; "--isa" stays.
std::string optionOfWord(const std::string& word) {
    const std::size_t equals = word.find('=');
    return equals == std::string::npos ? word : word.substr(0, equals + 1);
}

// The text of a roff line as it reads: without its macro (.B, .BI, ...),
// quotes and font changes, "\-" as "-".
std::string roffText(const std::string& line) {
    std::string text =
        line.starts_with('.') ? line.substr(std::min(line.find(' '), line.size())) : line;
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '-') {
            plain += '-';
            ++i;
        } else if (text[i] == '\\' && i + 2 < text.size() && text[i + 1] == 'f') {
            i += 2;
        } else if (text[i] != '"') {
            plain += text[i];
        }
    }
    return plain;
}

// The lines of a section (.SH NAME) of a manual page, up to the next one.
std::vector<std::string> pageSection(const std::string& page, const std::string& name) {
    std::vector<std::string> lines;
    std::istringstream in(page);
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(".SH"))
            inside = roffText(line).substr(1) == name;
        else if (inside)
            lines.push_back(line);
    }
    return lines;
}

// The first words of the tagged paragraphs (.TP) of a section: the options
// of OPTIONS, the statuses of EXIT STATUS.
std::vector<std::string> paragraphTags(const std::vector<std::string>& section) {
    std::vector<std::string> tags;
    for (std::size_t i = 0; i + 1 < section.size(); ++i) {
        if (section[i] != ".TP")
            continue;
        std::istringstream words(roffText(section[i + 1]));
        std::string word;
        words >> word;
        tags.push_back(word);
    }
    return tags;
}

Options pageOptions(const std::string& page) {
    Options options;
    for (const std::string& tag : paragraphTags(pageSection(page, "OPTIONS")))
        options.insert(optionOfWord(tag));
    return options;
}

Statuses pageStatuses(const std::string& page) {
    Statuses statuses;
    for (const std::string& tag : paragraphTags(pageSection(page, "EXIT STATUS")))
        statuses.insert(std::stoi(tag));
    return statuses;
}

// The options of a help text: the words beginning with "--" at the start
// of an option line ("  --format=FORMAT  text or tsv"), up to the two
// blanks before its description.
Options helpOptions(const std::string& help) {
    Options options;
    std::istringstream in(help);
    for (std::string line; std::getline(in, line);) {
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos || line[start] != '-')
            continue;
        std::istringstream words(line.substr(start, line.find("  ", start) - start));
        for (std::string word; words >> word;)
            if (word.starts_with("--"))
                options.insert(optionOfWord(word.substr(0, word.find(','))));
    }
    return options;
}

// The statuses of the help's paragraph "Exit status: 0 when ...; 1 when
// ..., 2 on ...": the clauses (between ", " and "; ") that begin with a
// number.
Statuses helpStatuses(const std::string& help) {
    Statuses statuses;
    const std::size_t start = help.find("Exit status:");
    if (start == std::string::npos)
        return statuses;
    std::string paragraph = help.substr(start + 12, help.find("\n\n", start) - start - 12);
    std::replace(paragraph.begin(), paragraph.end(), '\n', ' ');
    for (std::size_t at = 0; at < paragraph.size();) {
        const std::size_t end = std::min(paragraph.find(", ", at), paragraph.find("; ", at));
        const std::string clause = paragraph.substr(at, end - at);
        const std::size_t first = clause.find_first_not_of(' ');
        const std::size_t digits = clause.find_first_not_of("0123456789", first);
        if (first != std::string::npos && digits != first && digits != std::string::npos &&
            clause[digits] == ' ')
            statuses.insert(std::stoi(clause.substr(first, digits - first)));
        at = end == std::string::npos ? paragraph.size() : end + 2;
    }
    return statuses;
}

// The operands of the usage line "Usage: name [OPTION]... BEFORE AFTER".
std::vector<std::string> usageOperands(const std::string& help) {
    std::istringstream words(help.substr(0, help.find('\n')));
    std::vector<std::string> operands;
    std::string word;
    words >> word >> word;  // "Usage:" and the name
    while (words >> word)
        if (!word.starts_with('['))
            operands.push_back(word);
    return operands;
}

// What the command line says on standard error to `word` alone.
std::string answerTo(const std::string& program, const std::string& word) {
    return runTool(program, {word}).err;
}

// Whether the answer takes the word, as an option or as the abbreviation of
// one, or refuses it as no option (when none, or several, begin so).
bool takes(const std::string& answer) {
    return answer.find("unrecognized option") == std::string::npos &&
           answer.find("ambiguous") == std::string::npos;
}

// How many of the named options begin with `start`.
std::ptrdiff_t namesBeginningWith(const std::set<std::string>& names, const std::string& start) {
    return std::ranges::count_if(names, [&](const std::string& n) { return n.starts_with(start); });
}

// The words whose answer tells whether the program takes an option its
// help does not name: every beginning of each named option, and the
// beginnings one letter past the empty word, past each named option and
// past each beginning that several share. Under the command line's rule
// (an option's unique beginning stands for it), an option beside the named
// ones makes one of these answers differ from what the named ones predict.
std::set<std::string> probes(const std::set<std::string>& names) {
    std::set<std::string> starts{"--"};
    std::set<std::string> words;
    for (const std::string& name : names)
        for (std::size_t length = 3; length <= name.size(); ++length) {
            const std::string start = name.substr(0, length);
            words.insert(start);
            if (length == name.size() || namesBeginningWith(names, start) > 1)
                starts.insert(start);
        }
    const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789-";
    for (const std::string& start : starts)
        for (char letter : letters)
            words.insert(start + letter);
    return words;
}

// Whether the named options predict that `word` is taken: it is one, or
// the beginning of exactly one.
bool predictedTaken(const std::set<std::string>& names, const std::string& word) {
    return names.contains(word) || namesBeginningWith(names, word) == 1;
}

struct Program {
    std::string name;
    std::string path;
    std::string page;  // the manual page's text
};

// Every program with a manual page in the source tree.
std::vector<Program> programs() {
    std::vector<Program> found;
    for (const auto& entry : std::filesystem::directory_iterator(MANUAL_DIR)) {
        if (entry.path().extension() != ".1")
            continue;
        const std::string name = entry.path().stem().string();
        found.push_back({name, std::string(PROGRAMS_DIR) + "/" + name, readFile(entry.path())});
    }
    std::ranges::sort(found, {}, &Program::name);
    return found;
}

TEST(Options, AreTheSameInTheHelpTheManualPageAndTheCommandLine) {
    const std::vector<Program> all = programs();
    ASSERT_FALSE(all.empty()) << "no manual page in " << MANUAL_DIR;
    int withOptions = 0;
    for (const Program& program : all) {
        SCOPED_TRACE(program.name);
        const ToolRun help = runTool(program.path, {"--help"});
        const bool answersHelp =
            help.exitStatus == 0 && help.out.starts_with("Usage: " + program.name + " ");
        // A program without options takes --help as an input path.
        EXPECT_EQ(answersHelp, !pageOptions(program.page).empty())
            << "--help answered with status " << help.exitStatus << ", and the manual page "
            << (answersHelp ? "has no" : "has") << " OPTIONS";
        if (!answersHelp)
            continue;
        ++withOptions;

        const Options listed = helpOptions(help.out);
        EXPECT_EQ(listed, pageOptions(program.page)) << "the help's options, and the page's";
        std::set<std::string> names;
        for (const std::string& option : listed) {
            const std::string name = withoutArgument(option);
            names.insert(name);
            const std::string answer = answerTo(program.path, name);
            EXPECT_TRUE(takes(answer))
                << "the help names " << name << ", which the command line refuses: " << answer;
            EXPECT_EQ(answer.find("requires an argument") != std::string::npos,
                      option.ends_with('='))
                << "the help shows " << option << "; the command line takes " << name
                << (option.ends_with('=') ? " without" : " with") << " an argument";
        }
        std::vector<std::string> unforeseen;
        for (const std::string& word : probes(names))
            if (takes(answerTo(program.path, word)) != predictedTaken(names, word))
                unforeseen.push_back(word + (predictedTaken(names, word) ? " refused" : " taken"));
        EXPECT_EQ(unforeseen, std::vector<std::string>{})
            << "the command line answers these otherwise than the help's options predict: an "
               "option that the help does not name, or that the program lacks";

        const Statuses statuses = helpStatuses(help.out);
        EXPECT_EQ(statuses, pageStatuses(program.page))
            << "the help's exit statuses, and the page's EXIT STATUS";
        std::vector<std::string> missingFiles;
        for (const std::string& operand : usageOperands(help.out))
            missingFiles.push_back("missing-" + operand);
        const ToolRun refused = runTool(program.path, {"--no-such-option"});
        const ToolRun unopened = runTool(program.path, missingFiles);
        for (const ToolRun* run : {&help, &refused, &unopened})
            EXPECT_TRUE(statuses.contains(run->exitStatus))
                << "a run ended with status " << run->exitStatus
                << ", which the help does not give: " << run->err;
    }
    EXPECT_GT(withOptions, 0) << "no program answered --help";
}

}  // namespace
