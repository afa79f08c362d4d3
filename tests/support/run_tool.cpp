/*
 * Starts a program as a child process and gathers what it wrote, how it ended and how much memory
 * it took. runTool completes the command line and environment before the fork; the child then sets
 * up its descriptors, signals and privileges and calls execve, and a failed open, mount or execve
 * shows only as an exit status. The parent waits under a time limit and reads the capture files
 * after that wait, while their TempFile objects still hold the folders.
 */
#include "run_tool.h"

#include "time_stamp.h"

#include <gtest/gtest.h>

#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <linux/capability.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Names are compared up to the first '=': with LANG=de inherited and LANG=C in `extra`, just
// LANG=C is left. Otherwise a program could find the inherited entry first.
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string current = *entry;
        std::string name = current.substr(0, current.find('='));
        bool replaced = false;
        for (const std::string& added : extra)
            replaced = replaced || added.substr(0, added.find('=')) == name;
        if (!replaced)
            env.push_back(current);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// The pointers borrow the strings' own storage, so `texts` must not change or go away before
// execve has used them. The null entry marks the end for execve.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (std::string& text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

// Close-on-exec: the tool keeps only the copies made on 0, 1 and 2.
int openOrDie(const std::string& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0600);
    // _exit, not exit: the child must not run the test process's exit handlers or flush its copy
    // of unwritten stdio output.
    if (fd < 0)
        ::_exit(127);
    return fd;
}

// A mount namespace of the calling process's own with an empty tmpfs over
// /dev. Its mounts are made private first, so that the new one cannot
// propagate back to the system's.
bool mountEmptyDevFolder() {
    if (::unshare(CLONE_NEWNS) != 0)
        return false;
    // In a chroot "/" is no mount point, but /dev, bound in, is one.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 &&
        ::mount(nullptr, "/dev", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    return ::mount("tmpfs", "/dev", "tmpfs", MS_NOSUID | MS_NOEXEC, "size=64k,mode=755") == 0;
}

// The figure that GNU time wrote last, in KiB, or -1.
long peakKb(std::string report) {
    while (!report.empty() && report.back() == '\n')
        report.pop_back();
    // For a report of one line rfind gives npos, and npos + 1 is 0, so the whole text is taken;
    // "x\n5120\n" gives "5120".
    const std::string figure = report.substr(report.rfind('\n') + 1);
    long kb = -1;
    if (std::from_chars(figure.data(), figure.data() + figure.size(), kb).ec != std::errc())
        ADD_FAILURE() << "GNU time wrote no figure: " << report;
    return kb;
}

// The emulator's command line in a cross build, empty in a native one.
const std::vector<std::string> toolEmulator{TOOL_EMULATOR};

// Waits for the tool to end, killing it once it has run past the limit.
// (Without pidfd_open, before Linux 5.3, the wait has no limit.)
int waitForTool(pid_t child, const std::string& program, int timeLimitSeconds, rusage& usage) {
    // The descriptor turns readable when the child ends but does not reap it: the pid stays taken
    // until wait4, so the kill below cannot hit another process.
    int exitNotice = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    if (exitNotice >= 0) {
        pollfd ended{exitNotice, POLLIN, 0};
        int ready;
        while ((ready = ::poll(&ended, 1, timeLimitSeconds * 1000)) < 0 && errno == EINTR) {
        }
        if (ready == 0) {
            ADD_FAILURE() << program << " had not ended after " << timeLimitSeconds
                          << " s and was killed";
            ::kill(child, SIGKILL);
        }
        ::close(exitNotice);
    }
    int status = 0;
    // wait4 gives the usage of this one child, where getrusage would give the largest figure of
    // all children waited for so far.
    while (::wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    return status;
}

}  // namespace

bool toolsRunUnderEmulator() {
    return !toolEmulator.empty();
}

ToolRun runTool(const std::string& program, const std::vector<std::string>& args,
                const ToolRunOptions& options) {
    TempFile out("", "stdout");
    TempFile err("", "stderr");

    std::vector<std::string> argv = options.argv.value_or(std::vector<std::string>{program});
    if (!options.argv)
        argv.insert(argv.end(), args.begin(), args.end());
    std::string executable = program;
    // The emulator goes in front of the tool, and GNU time later in front of both: the final order
    // is time, emulator, tool path, tool arguments.
    if (toolsRunUnderEmulator() && !options.hostProgram) {
        if (options.argv)
            ADD_FAILURE() << "under an emulator the tool's argument vector begins with its path";
        executable = toolEmulator.front();
        argv.insert(argv.begin(), toolEmulator.begin(), toolEmulator.end());
    }
    const std::string timeProgram = TIME_PROGRAM;
    std::optional<TempFile> peak;
    if (options.ownPeakMemory && !timeProgram.empty()) {
        if (options.argv)
            ADD_FAILURE() << "GNU time starts the tool with its path as entry 0";
        peak.emplace("", "peak");
        // -o keeps the figure out of the tool's standard error, where GNU time writes by default.
        argv.insert(argv.begin(), {timeProgram, "-q", "-f", "%M", "-o", peak->path()});
        executable = timeProgram;
    }
    std::vector<std::string> env = mergedEnvironment(options.env);
    // Taken once both vectors are final, as a later insert could move the strings; made before the
    // fork, so that the child has nothing to allocate.
    std::vector<char*> argvPointers = pointers(argv);
    std::vector<char*> envPointers = pointers(env);

    pid_t child = ::fork();
    if (child < 0) {
        // No child to wait for: a wait would take any other child, or none.
        const int error = errno;
        ADD_FAILURE() << "fork: " << std::strerror(error);
        return ToolRun{};
    }
    if (child == 0) {
        int in = openOrDie(options.stdinPath, O_RDONLY);
        int outFd = options.stdoutFd >= 0 ? options.stdoutFd
                    : options.stdoutPath.empty()
                        ? openOrDie(out.path(), O_WRONLY | O_TRUNC)
                        : openOrDie(options.stdoutPath, O_WRONLY | O_CREAT | O_TRUNC);
        // Merged streams share one open file and so one offset; opening the path twice would let
        // each stream write over the other.
        int errFd = options.mergeStreams    ? outFd
                    : options.stderrFd >= 0 ? options.stderrFd
                    : options.stderrPath.empty()
                        ? openOrDie(err.path(), O_WRONLY | O_TRUNC)
                        : openOrDie(options.stderrPath, O_WRONLY | O_CREAT | O_TRUNC);
        ::dup2(in, STDIN_FILENO);
        ::dup2(outFd, STDOUT_FILENO);
        ::dup2(errFd, STDERR_FILENO);
        // Closing comes after all three dup2 calls, which would open the descriptors again. Merged
        // standard error stays open when only standard output is closed.
        if (options.closeStdin)
            ::close(STDIN_FILENO);
        if (options.closeStdout)
            ::close(STDOUT_FILENO);
        if (options.closeStderr)
            ::close(STDERR_FILENO);
        ::signal(SIGPIPE, options.ignoreSigpipe ? SIG_IGN : SIG_DFL);
        // Out of the bounding set, the two are not granted again at execve.
        // Only root holds them, and only root may drop them.
        if (options.withoutFileOverride && ::geteuid() == 0 &&
            (::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE) != 0 ||
             ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH) != 0))
            ::_exit(126);
        // This comes after the opens above, which may need the real /dev: the default standard
        // input is /dev/null.
        if (options.withoutDevices && !mountEmptyDevFolder())
            ::_exit(125);
        ::execve(executable.c_str(), argvPointers.data(), envPointers.data());
        ::_exit(127);
    }

    rusage usage{};
    int status = waitForTool(child, program, options.timeLimitSeconds, usage);
    ToolRun run;
    run.maxRssKb = usage.ru_maxrss;
    if (options.ownPeakMemory)
        run.maxRssKb = peak ? peakKb(readFile(peak->path())) : -1;
    run.out = readFile(out.path());
    run.err = readFile(err.path());
    // Only one of the two tests holds, and the other field keeps its default: exit 3 gives
    // exitStatus 3 and signal 0, while a tool started directly and killed at the limit gives
    // exitStatus -1 and signal 9.
    if (WIFEXITED(status))
        run.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        run.signal = WTERMSIG(status);
    return run;
}

std::vector<std::string> logMessages(const std::string& err) {
    std::vector<std::string> messages;
    std::size_t start = 0;
    while (start < err.size()) {
        std::size_t end = err.find('\n', start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "log line without line feed: " << err.substr(start);
            end = err.size();
        }
        std::string line = err.substr(start, end - start);
        // A line without a stamp is left out of the result, so later messages move up one place.
        if (startsWithTimeStamp(line))
            messages.push_back(line.substr(timeStampLength));
        else
            ADD_FAILURE() << "log line without time stamp: " << line;
        start = end + 1;
    }
    return messages;
}

TempFile::TempFile(const std::string& contents, const std::string& name) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tooltest.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
    folder_ = pattern;
    path_ = folder_ + "/" + name;
    // The stream closes at the end of the constructor, so the contents are written out before a
    // tool opens the path.
    std::ofstream file(path_, std::ios::binary);
    file << contents;
}

TempFile::~TempFile() {
    std::error_code ignored;
    // The error_code form reports a failed removal without throwing, which in a destructor would
    // end the test process.
    std::filesystem::remove_all(folder_, ignored);
}

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    // A file that cannot be opened gives an empty string, the same as an empty file.
    contents << file.rdbuf();
    return contents.str();
}
