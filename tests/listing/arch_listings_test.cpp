// The reading of real aarch64, POWER and s390x listings, made in the test
// by Debian's cross compilers and their objdumps: kernels compiled at each
// level, every function at that level or below and the listing at the one
// expected, their widths those that gcc's -fopt-info-vec-optimized reports;
// and the cross C libraries, read without an unknown mnemonic. Raw bytes
// shown or not give the same reading. Skipped where a cross compiler is not
// installed.

#include "arch_reading.h"

#include "run_tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

ToolRun hostRun(const std::string& program, const std::vector<std::string>& args) {
    ToolRunOptions onThisMachine;
    onThisMachine.hostProgram = true;
    return runTool(program, args, onThisMachine);
}

struct Target {
    Architecture architecture;
    std::string triplet;  // aarch64-linux-gnu
};

const std::vector<Target> targets = {{Architecture::aarch64, "aarch64-linux-gnu"},
                                     {Architecture::power, "powerpc64le-linux-gnu"},
                                     {Architecture::s390x, "s390x-linux-gnu"}};

std::string program(const Target& t, const std::string& tool) {
    return std::string(CROSS_TOOL_DIR) + "/" + t.triplet + "-" + tool;
}

// Why the target's gcc and objdump cannot be run here, or "".
std::string withoutCrossTools(const Target& t) {
    for (const char* tool : {"gcc", "objdump"})
        if (!std::filesystem::exists(program(t, tool)))
            return program(t, tool) + " is not installed (Debian's gcc-" + t.triplet + ")";
    return "";
}

// The kernels, one function each on the lines the table gives: saxpy, a
// dot product, an int8 sum, a stencil, a rounding average (SVE2's urhadd),
// and a loop that stays scalar (a recurrence).
struct Kernel {
    std::string name;
    std::string text;
};

const std::vector<Kernel> kernels = {
    {"saxpy", "void saxpy(float *restrict y, const float *restrict x, float a, int n) {\n"
              "    for (int i = 0; i < n; i++) y[i] += a * x[i]; }\n"},
    {"dot", "int dot(const int *x, const int *y, int n) {\n"
            "    int s = 0; for (int i = 0; i < n; i++) s += x[i] * y[i]; return s; }\n"},
    {"sum8", "int sum8(const signed char *a, const signed char *b, int n) {\n"
             "    int s = 0; for (int i = 0; i < n; i++) s += a[i] * b[i]; return s; }\n"},
    {"stencil", "void stencil(double *restrict out, const double *restrict in, int n) {\n"
                "    for (int i = 1; i < n - 1; i++)\n"
                "        out[i] = 0.25 * in[i - 1] + 0.5 * in[i] + 0.25 * in[i + 1]; }\n"},
    {"average", "void average(unsigned char *restrict r, const unsigned char *a,\n"
                "             const unsigned char *b, int n) {\n"
                "    for (int i = 0; i < n; i++) r[i] = (a[i] + b[i] + 1) >> 1; }\n"},
    {"scalar", "void scalar(double *x, int n) {\n"
               "    for (int i = 1; i < n; i++) x[i] = 0.5 * x[i - 1] + x[i]; }\n"},
};

// The source, and the function each of its lines belongs to (from 1).
struct KernelSource {
    std::string text;
    std::vector<std::string> functionOfLine{""};
};

KernelSource kernelSource() {
    KernelSource source;
    for (const Kernel& k : kernels) {
        source.text += k.text;
        for (char c : k.text)
            if (c == '\n')
                source.functionOfLine.push_back(k.name);
    }
    return source;
}

// What a compiled kernel object is, as gcc says: the widest vector of each
// function's vectorised loops ("using 16 byte vectors": 128 bits,
// "variable length vectors": scalable).
struct Compiled {
    std::string object;
    std::map<std::string, VectorWidth> reportedWidths;
};

Compiled compile(const Target& t, const std::string& option, const TempFile& source,
                 const KernelSource& lines) {
    Compiled compiled;
    compiled.object = source.folder() + "/" + option.substr(option.find('=') + 1) + ".o";
    const ToolRun cc = hostRun(program(t, "gcc"), {"-O3", option, "-fopt-info-vec-optimized", "-c",
                                                   source.path(), "-o", compiled.object});
    EXPECT_EQ(cc.exitStatus, 0) << t.triplet << "-gcc " << option << ": " << cc.err;
    const std::regex report(R"(:(\d+):\d+: optimized: .* using (\d+ byte|variable length) vectors)");
    std::istringstream in(cc.out + cc.err);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, report))
            continue;
        const std::size_t at = std::stoul(m[1]);
        const std::string size = m[2];
        const VectorWidth width = size == "variable length"
                                      ? VectorWidth::scalable
                                      : static_cast<VectorWidth>(8 * std::stoi(size));
        VectorWidth& widest = compiled.reportedWidths[lines.functionOfLine.at(at)];
        widest = std::max(widest, width);
    }
    return compiled;
}

std::string listing(const Target& t, const std::vector<std::string>& options,
                    const std::string& file) {
    std::vector<std::string> args = options;
    args.push_back(file);
    const ToolRun run = hostRun(program(t, "objdump"), args);
    EXPECT_EQ(run.exitStatus, 0) << t.triplet << "-objdump " << file << ": " << run.err;
    return run.out;
}

// What a listing reads as, per function and in all.
struct FunctionReading {
    FeatureMask features = 0;
    VectorWidth width = VectorWidth::none;
    long packed = 0;
    long scalar = 0;
};

struct ListingReading {
    std::map<std::string, FunctionReading> functions;
    FeatureMask features = 0;
    std::map<std::string, long> unknown;  // mnemonic -> lines
    long instructions = 0;
    long data = 0;
    std::vector<std::string> readings;  // each line's reading, for a comparison
};

ListingReading readListing(const ArchReading& reading, const std::string& text) {
    ListingReading result;
    FunctionReading* function = nullptr;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.ends_with(">:") && line.find(" <") != std::string::npos) {
            const std::size_t open = line.find(" <");
            function = &result.functions[line.substr(open + 2, line.size() - open - 4)];
            continue;
        }
        const ArchInstruction i = reading.read(line);
        if (i.kind == ArchLineKind::none)
            continue;
        result.readings.push_back(std::string(i.mnemonic) + " " + std::to_string(i.features) +
                                  " " + std::to_string(static_cast<int>(i.vector)) + " " +
                                  std::to_string(static_cast<int>(i.width)) + " " +
                                  std::to_string(static_cast<int>(i.kind)));
        if (i.kind == ArchLineKind::unknown)
            ++result.unknown[std::string(i.mnemonic)];
        if (i.kind == ArchLineKind::data)
            ++result.data;
        if (i.kind != ArchLineKind::instruction)
            continue;
        ++result.instructions;
        result.features |= i.features;
        if (function != nullptr) {
            function->features |= i.features;
            function->width = std::max(function->width, i.width);
            function->packed += i.vector == VectorUse::packed;
            function->scalar += i.vector == VectorUse::scalar;
        }
    }
    return result;
}

std::string unknownText(const ListingReading& r) {
    std::string text;
    for (const auto& [mnemonic, lines] : r.unknown)
        text += " " + mnemonic + " (" + std::to_string(lines) + ")";
    return text;
}

// The features a level's name and its extensions allow ("armv8.2-a",
// {"dotprod"}): those of the level and the named ones.
FeatureMask allowedBy(const ArchTable& table, const std::string& level,
                      const std::vector<std::string>& extensions) {
    FeatureMask allowed = 0;
    for (const ArchLevel& l : table.levels)
        if (l.name == level)
            allowed = l.includes;
    EXPECT_NE(allowed, 0U) << "no level " << level;
    for (std::size_t bit = 0; bit < table.features.size(); ++bit)
        for (const std::string& e : extensions)
            if (table.features[bit].levelName == e)
                allowed |= FeatureMask{1} << bit;
    return allowed;
}

struct Compilation {
    Target target;
    std::string option;              // -march=armv8.2-a+sve
    std::string level;               // the level it allows
    std::vector<std::string> extras; // and the features beyond it
    std::string listingLevel;        // what the whole listing reads as
};

const std::vector<Compilation> compilations = {
    {targets[0], "-march=armv8-a", "armv8-a", {}, "armv8-a"},
    {targets[0], "-march=armv8.2-a+dotprod", "armv8.2-a", {"dotprod"}, "armv8.2-a + dotprod"},
    {targets[0], "-march=armv8.2-a+sve", "armv8.2-a", {"sve"}, "armv8.2-a + sve"},
    {targets[0], "-march=armv9-a", "armv9-a", {}, "armv8.2-a + sve + sve2"},
    {targets[1], "-mcpu=power8", "ISA 2.07 (POWER8)", {}, "ISA 2.07 (POWER8)"},
    {targets[1], "-mcpu=power9", "ISA 3.0 (POWER9)", {}, "ISA 3.0 (POWER9)"},
    {targets[1], "-mcpu=power10", "ISA 3.1 (POWER10)", {"MMA"}, "ISA 3.1 (POWER10)"},
    {targets[2], "-march=z13", "z13", {}, "z13"},
    {targets[2], "-march=z14", "z14", {}, "z14"},
    {targets[2], "-march=z15", "z15", {}, "z14"},  // gcc 12 uses none of z15's own here
};

std::string featureText(const ArchTable& table, FeatureMask mask) {
    std::string text;
    for (std::size_t bit = 0; bit < table.features.size(); ++bit)
        if ((mask >> bit) & 1U)
            text += " " + std::string(table.features[bit].name);
    return text;
}

TEST(ArchListings, ReadEachKernelAtTheLevelItWasCompiledForOrBelow) {
    const KernelSource lines = kernelSource();
    TempFile source(lines.text, "kernels.c");
    for (const Compilation& c : compilations) {
        if (const std::string why = withoutCrossTools(c.target); !why.empty())
            GTEST_SKIP() << why;
        const ArchReading reading(c.target.architecture);
        const ArchTable& table = *reading.table();
        const Compiled compiled = compile(c.target, c.option, source, lines);
        const FeatureMask allowed = allowedBy(table, c.level, c.extras);
        std::vector<std::string> plainReadings;
        for (const std::vector<std::string>& options :
             {std::vector<std::string>{"-d"}, std::vector<std::string>{"-d", "--no-show-raw-insn"}}) {
            const std::string where = c.target.triplet + "-gcc " + c.option + ", objdump" +
                                      (options.size() == 1 ? " -d" : " -d --no-show-raw-insn");
            const ListingReading r = readListing(reading, listing(c.target, options, compiled.object));
            EXPECT_TRUE(r.unknown.empty()) << where << ": unknown mnemonics" << unknownText(r);
            EXPECT_EQ(r.data, 0) << where;
            EXPECT_EQ(reading.levelText(r.features), c.listingLevel)
                << where << ":" << featureText(table, r.features);
            for (const Kernel& k : kernels) {
                ASSERT_TRUE(r.functions.contains(k.name)) << where << ": no function " << k.name;
                const FunctionReading& f = r.functions.at(k.name);
                EXPECT_EQ(f.features & ~allowed, 0U)
                    << where << ", " << k.name << " needs" << featureText(table, f.features & ~allowed)
                    << " beyond " << c.level;
                const auto reported = compiled.reportedWidths.find(k.name);
                const VectorWidth gccWidth =
                    reported == compiled.reportedWidths.end() ? VectorWidth::none : reported->second;
                EXPECT_EQ(static_cast<int>(f.width), static_cast<int>(gccWidth))
                    << where << ", " << k.name << ": the widest vector against gcc's report";
                if (gccWidth != VectorWidth::none) {
                    EXPECT_GT(f.packed, 0)
                        << where << ", " << k.name << ": vectorised, no packed instruction";
                }
            }
            EXPECT_EQ(r.functions.at("scalar").packed, 0) << where << ": the scalar loop";
            if (plainReadings.empty()) {
                plainReadings = r.readings;
            } else {
                EXPECT_TRUE(r.readings == plainReadings) << where << ": raw bytes change the reading";
            }
        }
    }
}

// Every line of the cross C libraries' listings is an instruction of the
// table or objdump's data (POWER's .long words in libc's text among them):
// no unknown mnemonic. Raw bytes shown or not read alike.
TEST(ArchListings, KnowEveryMnemonicOfTheCrossCLibraries) {
    for (const Target& t : targets) {
        if (const std::string why = withoutCrossTools(t); !why.empty())
            GTEST_SKIP() << why;
        const ArchReading reading(t.architecture);
        for (const char* name : {"libc.so.6", "libm.so.6"}) {
            const std::string library = "/usr/" + t.triplet + "/lib/" + name;
            if (!std::filesystem::exists(library)) {
                ADD_FAILURE() << library << " is missing (Debian's libc6-" << t.triplet << "-cross)";
                continue;
            }
            const ListingReading r = readListing(reading, listing(t, {"-d"}, library));
            EXPECT_GT(r.instructions, 10000) << library;
            EXPECT_TRUE(r.unknown.empty()) << library << ": unknown mnemonics" << unknownText(r);
            const ListingReading plain =
                readListing(reading, listing(t, {"-d", "--no-show-raw-insn"}, library));
            EXPECT_TRUE(plain.readings == r.readings) << library << ": raw bytes change the reading";
            // POWER's libc keeps tables in its text, which objdump prints as .long.
            if (t.architecture == Architecture::power) {
                EXPECT_GT(r.data, 1000) << library << ": its .long words read as data";
            }
        }
    }
}

}  // namespace
