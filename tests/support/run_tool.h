#pragma once

#include <optional>
#include <string>
#include <vector>

// What one run of a tool left behind.
struct ToolRun {
    std::string out;     // standard output (both streams when merged)
    std::string err;     // standard error
    int exitStatus = -1; // -1 when a signal ended the process, or it never ran
    int signal = 0;      // the signal that ended it, or 0
    long maxRssKb = 0;   // the largest resident set the process reached (see ownPeakMemory)
};

struct ToolRunOptions {
    // Standard error into the same file as standard output.
    bool mergeStreams = false;
    // The whole argument vector, entry 0 included; by default {program, args...}.
    std::optional<std::vector<std::string>> argv;
    // "NAME=value" entries added to (or replacing in) the environment.
    std::vector<std::string> env;
    // Standard input; /dev/null by default.
    std::string stdinPath = "/dev/null";
    // Standard error to this path instead of a captured file (err stays empty).
    std::string stderrPath;
    // Standard output to this path instead of a captured file (out stays empty).
    std::string stdoutPath;
    // Standard output or error to a descriptor the test prepared, such as a
    // pipe (out or err stays empty); -1 keeps the default.
    int stdoutFd = -1;
    int stderrFd = -1;
    // Start the tool with standard input, output or error closed.
    bool closeStdin = false;
    bool closeStdout = false;
    bool closeStderr = false;
    // Start the tool with the broken-pipe signal ignored; otherwise it has
    // its default action, whatever the test process does with it.
    bool ignoreSigpipe = false;
    // Start the tool without the capabilities that let root read any file,
    // so that permission bits hold for it too; it ends with status 126
    // where the process cannot give them up.
    bool withoutFileOverride = false;
    // Start the tool in a mount namespace of its own whose /dev is an empty
    // folder, as in a minimal container or a chroot without devices; it ends
    // with status 125 where the process may not make one (it needs root).
    bool withoutDevices = false;
    // Start the tool through GNU time, which forks it from its own small
    // image: maxRssKb is then the tool's own peak (under an emulator, the
    // emulator's), where a tool forked from the test also counts the test's
    // image, which the fork copies. A signal that ends the tool then shows
    // as the exit status 128 + the signal. Without GNU time (Debian's time)
    // maxRssKb is -1.
    bool ownPeakMemory = false;
    // A program of the build machine (python3, say), started as it is in a
    // cross build too.
    bool hostProgram = false;
    // The longest the tool may run before it is killed and the test fails:
    // by default far beyond any run of the tests, also under an emulator, so
    // that a tool that hangs fails its test instead of holding it until
    // CTest's own time limit.
    int timeLimitSeconds = 60;
};

// Runs the program with the arguments after its path and waits for it; in a
// cross build a tool goes through the emulator, which takes the path and
// arguments.
ToolRun runTool(const std::string& program, const std::vector<std::string>& args,
                const ToolRunOptions& options = {});

// Whether runTool starts the tools through an emulator (a cross build).
// qemu-user hands a program at least its own path as entry 0, so no test
// can start a tool with an empty argument vector there.
bool toolsRunUnderEmulator();

// The messages of a diagnostic log, one per line. Every line must begin with
// a "YYYY/MM/DD hh:mm:ss " time stamp; a line without one fails the test.
std::vector<std::string> logMessages(const std::string& err);

// A file in a fresh temporary folder, removed with the object.
class TempFile {
public:
    explicit TempFile(const std::string& contents, const std::string& name = "input.txt");
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& path() const { return path_; }
    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
    std::string path_;
};

std::string readFile(const std::string& path);
