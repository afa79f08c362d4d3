// opsieve-functions --isa on listings that this machine's gcc and clang
// make in the test: the vector columns against what gcc says it vectorised,
// loops left scalar, a level of part of v4, objdump's jump art, either-or
// and AMX extensions. Skipped where gcc does not emit x86-64 code.

#include "run_tool.h"
#include "tsv_rows.h"

#include <gtest/gtest.h>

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

// Why the kernels cannot be made here, or "".
std::string withoutX86Compilers() {
    if (std::string(GCC_PATH).empty() || std::string(CLANG_PATH).empty() ||
        std::string(OBJDUMP_PATH).empty())
        return "gcc, clang and objdump are needed to make and read x86-64 kernels";
    const ToolRun machine = hostRun(GCC_PATH, {"-dumpmachine"});
    if (!machine.out.starts_with("x86_64"))
        return "gcc builds for " + machine.out + ", not for x86-64";
    return "";
}

// The kernels, one function each, on lines of their own.
struct Kernel {
    std::string name;
    bool floatingPoint;
    std::string source;
};

const std::vector<Kernel> kernels = {
    {"saxpy", true,
     "void saxpy(float *restrict y, const float *restrict x, float a, int n) {\n"
     "    for (int i = 0; i < n; i++)\n"
     "        y[i] += a * x[i];\n"
     "}\n"},
    {"dot", true,
     "double dot(const double *x, const double *y, int n) {\n"
     "    double s = 0;\n"
     "    for (int i = 0; i < n; i++)\n"
     "        s += x[i] * y[i];\n"
     "    return s;\n"
     "}\n"},
    {"sum8", false,
     "int sum8(const signed char *x, int n) {\n"
     "    int s = 0;\n"
     "    for (int i = 0; i < n; i++)\n"
     "        s += x[i];\n"
     "    return s;\n"
     "}\n"},
    {"stencil", true,
     "void stencil(float *restrict y, const float *restrict x, int n) {\n"
     "    for (int i = 1; i < n - 1; i++)\n"
     "        y[i] = 0.25f * x[i - 1] + 0.5f * x[i] + 0.25f * x[i + 1];\n"
     "}\n"},
    // A data-dependent square root: clang leaves it scalar.
    {"roots", true,
     "double roots(const double *x, int n) {\n"
     "    double s = 0;\n"
     "    for (int i = 0; i < n; i++)\n"
     "        if (x[i] > 0)\n"
     "            s += __builtin_sqrt(x[i]);\n"
     "    return s;\n"
     "}\n"},
};

// The kernels in one source, and the first line of each.
struct Source {
    std::string text;
    std::vector<int> firstLines;
};

Source kernelSource() {
    Source source;
    int line = 1;
    for (const Kernel& k : kernels) {
        source.firstLines.push_back(line);
        source.text += k.source;
        line += static_cast<int>(std::count(k.source.begin(), k.source.end(), '\n'));
    }
    return source;
}

// The kernel that stands on a line of the source.
const Kernel& kernelAt(const Source& source, int line) {
    std::size_t k = 0;
    while (k + 1 < kernels.size() && source.firstLines[k + 1] <= line)
        ++k;
    return kernels[k];
}

// The rows of a TSV report by name, each row's fields by heading.
using Rows = std::map<std::string, TsvRow>;

Rows tsvRowsByName(const std::string& tsv) {
    Rows rows;
    for (TsvRow& row : tsvRows(tsv))
        rows[row["name"]] = row;
    return rows;
}

class OpsieveFunctionsIsa : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string why = withoutX86Compilers(); !why.empty())
            GTEST_SKIP() << why;
    }

    // Compiles `source` with `compiler` and `flags` into an object; its
    // standard error (gcc's -fopt-info) in `messages`.
    std::string compile(const std::string& compiler, const std::string& source,
                        const std::vector<std::string>& flags, std::string* messages = nullptr) {
        const std::string object = folder_.folder() + "/k" + std::to_string(objects_++) + ".o";
        TempFile file(source, "k" + std::to_string(objects_) + ".c");
        std::vector<std::string> args = flags;
        args.insert(args.end(), {"-c", file.path(), "-o", object});
        const ToolRun cc = hostRun(compiler, args);
        EXPECT_EQ(cc.exitStatus, 0) << compiler << ": " << cc.err;
        if (messages != nullptr)
            *messages = cc.err;
        return object;
    }

    // opsieve-functions --isa on objdump's listing of `object`.
    ToolRun report(const std::string& object, std::vector<std::string> objdumpOptions,
                   const std::string& format = "--format=tsv") {
        objdumpOptions.push_back(object);
        const ToolRun objdump = hostRun(OBJDUMP_PATH, objdumpOptions);
        EXPECT_EQ(objdump.exitStatus, 0) << objdump.err;
        TempFile listing(objdump.out, "listing.txt");
        ToolRun run = runTool(OPSIEVE_FUNCTIONS_PATH, {"--isa", format, listing.path()});
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        return run;
    }

    Rows rowsOf(const std::string& object) {
        return tsvRowsByName(report(object, {"-d", "--no-show-raw-insn"}).out);
    }

    TempFile folder_{""};
    int objects_ = 0;
};

// Each function's width is the widest vector that gcc reports for its loops
// ("loop vectorized using 32 byte vectors": 256), "-" where it reports none;
// vector instructions where it vectorised.
TEST_F(OpsieveFunctionsIsa, WidthIsTheWidestVectorGccReportsPerFunction) {
    const Source source = kernelSource();
    const std::vector<std::vector<std::string>> targets = {
        {"-march=x86-64-v2"},
        {"-march=x86-64-v3"},
        {"-march=x86-64-v4"},
        {"-march=x86-64-v4", "-mprefer-vector-width=128"},
        {"-march=x86-64-v4", "-mprefer-vector-width=256"},
        {"-march=x86-64-v4", "-mprefer-vector-width=512"},
    };
    const std::regex vectorised(R"(:(\d+):\d+: optimized: .*vectorized using (\d+) byte vectors)");
    for (const std::vector<std::string>& target : targets) {
        std::vector<std::string> flags = {"-O3", "-fopt-info-vec-optimized"};
        flags.insert(flags.end(), target.begin(), target.end());
        std::string messages;
        const std::string object = compile(GCC_PATH, source.text, flags, &messages);
        std::map<std::string, int> widest;  // per function, in bits
        for (std::sregex_iterator m(messages.begin(), messages.end(), vectorised), end; m != end;
             ++m) {
            const Kernel& k = kernelAt(source, std::stoi((*m)[1]));
            widest[k.name] = std::max(widest[k.name], 8 * std::stoi((*m)[2]));
        }
        ASSERT_FALSE(widest.empty()) << "gcc vectorised nothing:\n" << messages;
        const Rows rows = rowsOf(object);
        const std::string where = target.back();
        for (const Kernel& k : kernels) {
            ASSERT_TRUE(rows.contains(k.name)) << where << ": no row " << k.name;
            const auto& row = rows.at(k.name);
            const std::string expected = widest.contains(k.name) ? std::to_string(widest[k.name]) : "-";
            EXPECT_EQ(row.at("width"), expected) << where << ", " << k.name << "\n" << messages;
            EXPECT_EQ(row.at("vector") != "0", widest.contains(k.name)) << where << ", " << k.name;
        }
    }
}

// Without gcc's vectorisers the floating-point loops have no vector work:
// their scalar instructions, copies and zeroing idioms are no vectors.
TEST_F(OpsieveFunctionsIsa, LoopsLeftScalarHaveNoVectorInstructions) {
    for (const std::string march : {"-march=x86-64-v2", "-march=x86-64-v3", "-march=x86-64-v4"}) {
        const std::string object =
            compile(GCC_PATH, kernelSource().text,
                    {"-O3", march, "-fno-tree-vectorize", "-fno-tree-slp-vectorize"});
        const Rows rows = rowsOf(object);
        for (const Kernel& k : kernels) {
            if (!k.floatingPoint)
                continue;
            EXPECT_EQ(rows.at(k.name).at("vector"), "0") << march << ", " << k.name;
            EXPECT_EQ(rows.at(k.name).at("width"), "-") << march << ", " << k.name;
            EXPECT_NE(rows.at(k.name).at("scalar"), "0") << march << ", " << k.name;
        }
    }
    // clang vectorises the others but leaves the square roots scalar: vsqrtsd,
    // vucomisd and vmovsd are scalar, not vector work.
    const Rows clang = rowsOf(compile(CLANG_PATH, kernelSource().text, {"-O3", "-march=x86-64-v3"}));
    EXPECT_EQ(clang.at("roots").at("vector"), "0");
    EXPECT_NE(clang.at("roots").at("scalar"), "0");
    EXPECT_NE(clang.at("saxpy").at("vector"), "0");
    EXPECT_EQ(clang.at("saxpy").at("width"), "256");
}

// AVX512F alone, with none of BW, CD, DQ and VL: the level says so.
TEST_F(OpsieveFunctionsIsa, Avx512fAloneIsThatPartOfV4) {
    for (const std::string& compiler : {std::string(GCC_PATH), std::string(CLANG_PATH)}) {
        const Rows rows = rowsOf(
            compile(compiler, kernels[0].source, {"-O3", "-march=x86-64", "-mavx512f"}));
        EXPECT_EQ(rows.at("saxpy").at("level"), "v4 (AVX512F only)") << compiler;
        EXPECT_EQ(rows.at("saxpy").at("width"), "512") << compiler;
    }
}

// objdump --visualize-jumps, plain and in colour, with and without the raw
// bytes: the ISA columns and the closing sentences are the plain listing's.
TEST_F(OpsieveFunctionsIsa, JumpArtGivesThePlainListingsAnswer) {
    const std::string object = compile(GCC_PATH, kernelSource().text, {"-O3", "-march=x86-64-v3"});
    auto isaColumns = [](const std::string& tsv) {
        Rows rows = tsvRowsByName(tsv);
        for (auto& [name, fields] : rows)
            for (const char* census : {"simd", "total", "share"})
                fields.erase(census);
        return rows;
    };
    auto sentences = [](const std::string& text) {
        const std::size_t last = text.rfind('\n', text.size() - 2);
        return text.substr(text.rfind('\n', last - 1) + 1);
    };
    const ToolRun plainTsv = report(object, {"-d", "--no-show-raw-insn"});
    const ToolRun plainText = report(object, {"-d", "--no-show-raw-insn"}, "--format=text");
    ASSERT_NE(plainText.out.find("The listing needs x86-64-v3"), std::string::npos)
        << plainText.out;
    for (const std::string art :
         {"--visualize-jumps", "--visualize-jumps=color", "--visualize-jumps=extended-color"}) {
        for (const std::vector<std::string>& options :
             std::vector<std::vector<std::string>>{{"-d", art}, {"-d", "--no-show-raw-insn", art}}) {
            const std::string where = options.back() + (options.size() == 3 ? " (no raw bytes)" : "");
            const ToolRun tsv = report(object, options);
            EXPECT_EQ(isaColumns(tsv.out), isaColumns(plainTsv.out)) << where << ":\n" << tsv.out;
            EXPECT_EQ(tsv.err.find("counted as unknown"), std::string::npos) << where << tsv.err;
            const ToolRun text = report(object, options, "--format=text");
            EXPECT_EQ(sentences(text.out), sentences(plainText.out)) << where;
        }
    }
}

// xtest runs on a processor with HLE or with RTM; the AMX subsets stay apart.
TEST_F(OpsieveFunctionsIsa, NameEitherOrExtensionsAndTheAmxSubsets) {
    const std::string source = "#include <immintrin.h>\n"
                               "int in_transaction(void) { return _xtest(); }\n"
                               "void tiles(const void *a, const void *b, void *c) {\n"
                               "    _tile_loadd(1, a, 64);\n"
                               "    _tile_loadd(2, b, 64);\n"
                               "    _tile_loadd(0, c, 64);\n"
                               "    _tile_dpbssd(0, 1, 2);\n"
                               "    _tile_dpbf16ps(0, 1, 2);\n"
                               "    _tile_stored(0, c, 64);\n"
                               "    _tile_release();\n"
                               "}\n";
    const Rows rows = rowsOf(compile(
        GCC_PATH, source, {"-O2", "-mrtm", "-mamx-tile", "-mamx-int8", "-mamx-bf16"}));
    EXPECT_EQ(rows.at("in_transaction").at("level"), "v1 + HLE|RTM");
    EXPECT_NE(rows.at("in_transaction").at("extensions").find("HLE|RTM:1"), std::string::npos);
    EXPECT_EQ(rows.at("tiles").at("level"), "v3 + AMX-TILE + AMX-INT8 + AMX-BF16");
}

}  // namespace
