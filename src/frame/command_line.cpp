/*
 * Scans a command line with getopt_long and ends the run on a usage error. readOptions completes
 * the caller's table, answers help and version itself and passes other matched options to the
 * caller's function until the scan ends. Bad words and bad format names all end in usageError,
 * which exits, so nothing after a call to it runs.
 */
#include "command_line.h"

#include "output.h"

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#ifndef PROJECT_VERSION
#error "PROJECT_VERSION names the release"
#endif

namespace {

// Values from 0x100 up lie above every character code, so they cannot be mistaken for the ':' and
// '?' that getopt_long returns. A caller's own options must avoid both values too.
enum : int { helpOption = 0x100, versionOption };

// An option without arguments given one ("--name=value") is no unknown
// option: GNU's tools say what is wrong with it.
std::string unknownOptionMessage(std::string_view word, const std::vector<option>& table) {
    const std::size_t equals = word.find('=');
    if (word.starts_with("--") && equals != std::string_view::npos) {
        // For "--help=now" the '=' is at 6, so the name is the 4 characters from 2 on, "help".
        const std::string_view name = word.substr(2, equals - 2);
        for (const option& known : table)
            if (known.name != nullptr && known.name == name && known.has_arg == no_argument)
                return "option '--" + std::string(name) + "' doesn't allow an argument";
    }
    return "unrecognized option '" + std::string(word) + "'";
}

}  // namespace

void usageError(const ProgramText& program, std::string_view message) {
    std::string text;
    if (!message.empty())
        text.append(program.name).append(": ").append(message).append("\n");
    text.append("Try '").append(program.name).append(" --help' for more information.\n");
    writeAll(STDERR_FILENO, text);
    std::exit(2);
}

int readOptions(int argc, char** argv, const ProgramText& program,
                std::span<const option> options,
                const std::function<void(int option, const char* argument)>& take) {
    std::vector<option> table(options.begin(), options.end());
    table.push_back({"help", no_argument, nullptr, helpOption});
    table.push_back({"version", no_argument, nullptr, versionOption});
    // getopt_long finds the table's end by this zero entry; unknownOptionMessage, which walks it
    // too, skips it by its null name.
    table.push_back({nullptr, 0, nullptr, 0});
    // Long options only; the leading ':' reports a missing argument as ':'.
    optind = 1;
    for (;;) {
        const int got = getopt_long(argc, argv, ":", table.data(), nullptr);
        if (got == -1)
            return optind;
        if (got == helpOption) {
            writeOut(std::string(program.usage).append(program.help));
            std::exit(0);
        }
        if (got == versionOption) {
            writeOut(std::string(program.name).append(" (opsieve-lapstat) " PROJECT_VERSION "\n"));
            std::exit(0);
        }
        // optind already points past the word just scanned, so the word at fault is the one before
        // it.
        if (got == ':')
            usageError(program, "option '" + std::string(argv[optind - 1]) + "' requires an argument");
        if (got == '?')
            usageError(program, unknownOptionMessage(argv[optind - 1], table));
        take(got, optarg);
    }
}

OutputFormat readOutputFormat(const ProgramText& program, std::string_view argument) {
    if (argument == "text")
        return OutputFormat::text;
    if (argument == "tsv")
        return OutputFormat::tsv;
    // No return is needed here, since usageError does not come back.
    usageError(program, "invalid --format argument '" + std::string(argument) + "' (text or tsv)");
}
