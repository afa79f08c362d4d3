// The mnemonic table held to binutils' own opcode table: regenerated from
// the binutils source it was made from, and read by a small reader of
// opcodes/i386-opc.tbl of its own (its #define words, templates and
// continuation lines), which checks that every extension the table gives a
// mnemonic is one that binutils gives it, and that every SIMD mnemonic of
// binutils is in the table; and the level each extension beyond the levels
// presupposes held to binutils' dependencies of its CPU flags.

#include "isa_reading.h"
#include "isa_table.h"

#include "held_lines.h"
#include "run_tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The binutils source tarball whose version the table names, or "" with the
// reason in `why`.
std::string binutilsTarball(std::string& why) {
    const std::string folder = BINUTILS_SOURCE_DIR;
    const std::string version = std::string(isaTableSource.substr(isaTableSource.rfind(' ') + 1));
    const std::string tarball = folder + "/binutils-" + version + ".tar.xz";
    if (!std::filesystem::exists(tarball)) {
        why = "the source of binutils " + version + " (Debian's binutils-source) is not in " +
              folder;
        return "";
    }
    return tarball;
}

// One file of that source (such as opcodes/i386-opc.tbl) unpacked into
// `scratch`, by its path; "" with the reason in `why` when the source is not
// there, or when tar fails, which fails the test as well.
std::string unpackedBinutilsFile(const TempFile& scratch, const std::string& file, std::string& why) {
    const std::string tarball = binutilsTarball(why);
    if (tarball.empty())
        return "";
    ToolRunOptions onThisMachine;
    onThisMachine.hostProgram = true;
    const ToolRun untar = runTool(
        TAR_PATH, {"-xJf", tarball, "-C", scratch.folder(), "--wildcards", "*/" + file}, onThisMachine);
    if (untar.exitStatus != 0) {
        why = "tar -xJf " + tarball + ": " + untar.err;
        ADD_FAILURE() << why;
        return "";
    }
    const std::string version = std::string(isaTableSource.substr(isaTableSource.rfind(' ') + 1));
    return scratch.folder() + "/binutils-" + version + "/" + file;
}

TEST(IsaTableSource, IsWhatTheGeneratorMakesOfBinutils) {
    std::string why;
    const std::string tarball = binutilsTarball(why);
    if (tarball.empty())
        GTEST_SKIP() << why;
    const std::string python = PYTHON3_PATH;
    if (python.empty())
        GTEST_SKIP() << "python3 is not installed";
    ToolRunOptions onThisMachine;
    onThisMachine.hostProgram = true;
    const ToolRun run = runTool(python, {ISA_GENERATOR, tarball}, onThisMachine);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    expectSameLines(readFile(ISA_TABLE), run.out, "the table");
}

TEST(IsaTableEntries, AreSortedAndUnique) {
    ASSERT_GT(isaEntries.size(), 2000U);
    for (std::size_t i = 1; i < isaEntries.size(); ++i)
        EXPECT_LT(isaEntries[i - 1].mnemonic, isaEntries[i].mnemonic) << "entry " << i;
}

// --- A reader of i386-opc.tbl ---------------------------------------------

std::string trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(trim(part));
    return parts;
}

struct Template {
    std::vector<std::string> params;
    std::vector<std::pair<std::string, std::vector<std::string>>> instances;  // name, args
};

struct OpcodeEntry {
    std::string mnemonic;
    std::set<std::string> cpu;  // the CPU flags, #define words replaced
    std::string modifiers;
    // Each operand's words as the table writes them (RegXMM|Dword|BaseIndex).
    std::vector<std::set<std::string>> operands;
};

class OpcodeTableReader {
public:
    std::vector<OpcodeEntry> read(const std::string& text) {
        std::string pending;
        for (const std::string& raw : splitLines(text)) {
            std::string line = trim(pending + raw.substr(0, raw.find("//")));
            pending.clear();
            if (!line.empty() && line.back() == '+') {
                pending = line.substr(0, line.size() - 1) + " ";
                continue;
            }
            if (line.empty())
                continue;
            if (line[0] == '#')
                directive(line);
            else if (line[0] == '<')
                templateLine(line);
            else
                expand(line);
        }
        return entries_;
    }

private:
    void directive(const std::string& line) {
        std::smatch m;
        static const std::regex define(R"(#\s*define\s+(\w+)\s*(.*))");
        static const std::regex undef(R"(#\s*undef\s+(\w+))");
        if (std::regex_match(line, m, define))
            defines_[m[1]] = trim(m[2]);
        else if (std::regex_match(line, m, undef))
            defines_.erase(m[1]);
    }

    void templateLine(const std::string& line) {
        const std::string body = line.substr(1, line.rfind('>') - 1);
        if (body.find(',') == std::string::npos) {
            templates_.erase(trim(body));
            return;
        }
        std::vector<std::string> parts = split(body, ',');
        std::vector<std::string> head = split(parts[0], ':');
        Template t;
        t.params.assign(head.begin() + 1, head.end());
        for (std::size_t i = 1; i < parts.size(); ++i) {
            std::vector<std::string> args = split(parts[i], ':');
            args.resize(t.params.size() + 1);
            std::string name = args[0].starts_with('$') ? "" : args[0];
            t.instances.emplace_back(name, std::vector<std::string>(args.begin() + 1, args.end()));
        }
        templates_[head[0]] = t;
    }

    void expand(const std::string& line) {
        const std::string name = line.substr(0, line.find(','));
        const std::size_t open = name.find('<');
        if (open == std::string::npos) {
            entry(line);
            return;
        }
        const std::size_t close = name.find('>', open);
        const std::string id = name.substr(open + 1, close - open - 1);
        const Template& t = templates_.at(id);
        for (const auto& [instance, args] : t.instances) {
            std::string text = line.substr(0, open) + instance + line.substr(close + 1);
            for (std::size_t p = 0; p < t.params.size(); ++p)
                text = std::regex_replace(
                    text, std::regex("<\\s*" + id + "\\s*:\\s*" + t.params[p] + "\\s*>"), args[p]);
            expand(text);
        }
    }

    std::string substitute(const std::string& word, std::set<std::string> seen) const {
        auto found = defines_.find(word);
        if (found == defines_.end() || seen.contains(word))
            return word;
        seen.insert(word);
        std::string out;
        for (const std::string& part : split(found->second, '|'))
            out += (out.empty() ? "" : "|") + substitute(part, seen);
        return out;
    }

    void entry(const std::string& line) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (int i = 0; i < 4; ++i) {
            const std::size_t comma = line.find(',', start);
            fields.push_back(trim(line.substr(start, comma - start)));
            start = comma + 1;
        }
        OpcodeEntry e;
        e.mnemonic = fields[0];
        for (const std::string& flag : split(fields[2], '|'))
            for (const std::string& word : split(substitute(flag, {}), '|'))
                if (!word.empty())
                    e.cpu.insert(word);
        e.modifiers = "|" + fields[3] + "|";
        const std::size_t open = line.find('{', start);
        const std::size_t close = line.rfind('}');
        if (open != std::string::npos && close != std::string::npos && close > open)
            for (const std::string& operand : split(line.substr(open + 1, close - open - 1), ','))
                if (!operand.empty()) {
                    const std::vector<std::string> words = split(operand, '|');
                    e.operands.emplace_back(words.begin(), words.end());
                }
        entries_.push_back(e);
    }

    std::map<std::string, std::string> defines_;
    std::map<std::string, Template> templates_;
    std::vector<OpcodeEntry> entries_;
};

// The CPU flags of binutils that stand for one of the table's extensions,
// where the name is not the flag's own (upper case, without '_', '.', '-').
const std::map<std::string, std::set<std::string>> flagsOfName = {
    {"BASE", {"0", "No64", "186", "286", "386", "486", "586", "686", "64", "Nop", "CMOV",
              "SYSCALL", "FXSR", "Clflush", "IBT"}},
    {"X87", {"8087", "287", "387", "687"}},
    {"SSE3", {"SSE3", "FISTTP"}},
    {"BMI1", {"BMI"}},
    {"CMPXCHG16B", {"CX16"}},
    {"PCLMULQDQ", {"PCLMUL"}},
    {"RDRAND", {"RdRnd"}},
    {"3DNOW", {"3dnow", "3dnowA"}},
    {"PREFETCHW", {"PRFCHW"}},
    {"PKU", {"OSPKE"}},
    {"SYSTEM", {"VMX", "SVME", "SMX", "SE1", "TDX", "SNP", "SEV_ES", "EPT", "VMFUNC", "RMPQUERY",
                "PCONFIG", "INVPCID", "INVLPGB", "TLBSYNC", "SMAP", "XSAVES", "WBNOINVD",
                "MSRLIST", "WRMSRNS", "HRESET", "MCOMMIT"}},
};

std::string normalised(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != '_' && c != '.' && c != '-' && c != '/')
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// An either-or extension is given by a template that has the flags of both
// its alternatives (xtest's HLE|RTM).
bool binutilsGives(Extension e, const std::set<std::string>& cpu) {
    if (const auto alternatives = alternativesOf(e); alternatives[0] != Extension::none)
        return binutilsGives(alternatives[0], cpu) && binutilsGives(alternatives[1], cpu);
    const std::string name = normalised(extensionName(e));
    if (auto alias = flagsOfName.find(name); alias != flagsOfName.end())
        return std::ranges::any_of(cpu, [&](const std::string& f) { return alias->second.contains(f); });
    return std::ranges::any_of(cpu, [&](const std::string& f) { return normalised(f) == name; });
}

constexpr IsaForm allForms[] = {IsaForm::gpr, IsaForm::mmx, IsaForm::xmm, IsaForm::ymm,
                                 IsaForm::evex};

class BinutilsOpcodeTable : public ::testing::Test {
protected:
    void SetUp() override {
        TempFile scratch("");
        std::string why;
        const std::string tbl = unpackedBinutilsFile(scratch, "opcodes/i386-opc.tbl", why);
        if (tbl.empty())
            GTEST_SKIP() << why;
        for (OpcodeEntry& e : OpcodeTableReader().read(readFile(tbl)))
            if (e.modifiers.find("|SSE2AVX|") == std::string::npos)
                byMnemonic_[e.mnemonic].push_back(e);
            else
                sse2avx_[e.mnemonic].push_back(e);
        ASSERT_GT(byMnemonic_.size(), 2000U) << "mnemonics read from " << tbl;
    }

    // The entries of a mnemonic and of the mnemonic an AT&T suffix may have
    // been added to (movq: movq's own and mov's).
    std::vector<OpcodeEntry> entriesOf(std::string_view mnemonic) const {
        std::vector<OpcodeEntry> entries;
        auto take = [&](std::string_view name) {
            if (auto found = byMnemonic_.find(std::string(name)); found != byMnemonic_.end())
                entries.insert(entries.end(), found->second.begin(), found->second.end());
        };
        take(mnemonic);
        if (mnemonic.size() > 1 && std::string_view("bwlqs").find(mnemonic.back()) != std::string_view::npos)
            take(mnemonic.substr(0, mnemonic.size() - 1));
        return entries;
    }

    // The templates of a mnemonic, or where it has none, of the one an AT&T
    // suffix was added to (pextrwl: pextrw's; pslldq: its own, not pslld's).
    std::vector<OpcodeEntry> templatesOf(std::string_view mnemonic) const {
        if (auto found = byMnemonic_.find(std::string(mnemonic)); found != byMnemonic_.end())
            return found->second;
        return entriesOf(mnemonic);
    }

    std::map<std::string, std::vector<OpcodeEntry>> byMnemonic_;
    // The assembler's spellings of SSE as VEX, which objdump never prints.
    std::map<std::string, std::vector<OpcodeEntry>> sse2avx_;
};

TEST_F(BinutilsOpcodeTable, GivesEveryMnemonicTheExtensionsOfTheTable) {
    for (const IsaEntry& entry : isaEntries) {
        const std::vector<OpcodeEntry> entries = entriesOf(entry.mnemonic);
        ASSERT_FALSE(entries.empty()) << entry.mnemonic << " is not in binutils' table";
        for (IsaForm form : allForms)
            for (Extension e : entry.form(form)) {
                if (e == Extension::none)
                    continue;
                // binutils gives lahf and sahf no flag: every 64-bit processor
                // but the first ones runs them.
                if (e == Extension::lahf_sahf) {
                    EXPECT_TRUE(entry.mnemonic == "lahf" || entry.mnemonic == "sahf");
                    continue;
                }
                const bool given = std::ranges::any_of(entries, [&](const OpcodeEntry& o) {
                    return binutilsGives(e, o.cpu);
                });
                EXPECT_TRUE(given) << entry.mnemonic << " needs " << extensionName(e)
                                   << " in the table, binutils gives it no such flag";
            }
    }
}

TEST_F(BinutilsOpcodeTable, HasEveryOneOfItsSimdMnemonicsInTheTable) {
    static const std::regex simd(
        "MMX|SSE.*|SSSE3|AVX.*|FMA4?|F16C|AES|VAES|PCLMUL|VPCLMULQDQ|GFNI|SHA|XOP|3dnowA?|AMX_.*");
    const IsaTable table;
    std::size_t checked = 0;
    for (const auto& [mnemonic, entries] : byMnemonic_)
        for (const OpcodeEntry& e : entries) {
            if (e.cpu.contains("No64") || mnemonic.starts_with('{'))
                continue;
            if (std::ranges::none_of(e.cpu, [](const std::string& f) { return std::regex_match(f, simd); }))
                continue;
            EXPECT_NE(table.find(mnemonic), nullptr) << mnemonic << " is not in the table";
            ++checked;
            break;
        }
    EXPECT_GT(checked, 1500U) << "SIMD mnemonics of binutils";
}

// binutils' assembler takes a template's CPU flags as alternatives, one of
// which is enough, unless AVX or AVX512F is among them (then every flag is
// needed) and AVX512VL, needed besides either way (cpu_flags_match,
// gas/config/tc-i386.c). Where the alternatives are two extensions, the
// mnemonic needs the either-or extension of the two, never both.
TEST_F(BinutilsOpcodeTable, NeedsOneOfTheAlternativesOfATemplate) {
    const IsaTable table;
    std::size_t checked = 0;
    for (const auto& [mnemonic, entries] : byMnemonic_) {
        const IsaEntry* entry = table.find(mnemonic);
        if (entry == nullptr)
            continue;
        for (const OpcodeEntry& o : entries) {
            std::set<std::string> flags = o.cpu;
            for (const char* mode : {"64", "No64", "AVX512VL"})
                flags.erase(mode);
            if (o.cpu.contains("No64") || flags.size() < 2 || flags.contains("AVX") ||
                flags.contains("AVX512F"))
                continue;
            std::set<Extension> alternatives;
            for (std::size_t i = 1; i < extensionCount; ++i) {
                const auto e = static_cast<Extension>(i);
                for (const std::string& flag : flags)
                    if (alternativesOf(e)[0] == Extension::none && binutilsGives(e, {flag}))
                        alternatives.insert(e);
            }
            if (alternatives.size() < 2)
                continue;  // 287|387|8087: x87 whichever it is
            std::string named;
            for (const std::string& flag : flags)
                named += (named.empty() ? "" : "|") + flag;
            bool eitherOr = false, both = false;
            for (IsaForm form : allForms) {
                const ExtensionPair& needs = entry->form(form);
                both |= std::ranges::all_of(alternatives, [&](Extension a) {
                    return std::ranges::find(needs, a) != needs.end();
                });
                for (Extension e : needs) {
                    const auto pair = alternativesOf(e);
                    eitherOr |= pair[0] != Extension::none &&
                                std::set<Extension>(pair.begin(), pair.end()) == alternatives;
                }
            }
            EXPECT_TRUE(eitherOr) << mnemonic << " (binutils: " << named
                                  << ") needs neither the one nor the other in the table";
            EXPECT_FALSE(both) << mnemonic << " (binutils: " << named
                               << ") needs both in the table, where one is enough";
            ++checked;
        }
    }
    EXPECT_GE(checked, 20U) << "templates whose CPU flags are alternatives";
}

// --- What the forms do with vector registers -------------------------------

const std::set<std::string> vectorRegisters = {"RegMMX", "RegXMM", "RegYMM", "RegZMM"};

bool namesVectorRegister(const OpcodeEntry& e, bool mmx) {
    return std::ranges::any_of(e.operands, [&](const std::set<std::string>& operand) {
        return std::ranges::any_of(operand, [&](const std::string& word) {
            return mmx ? word == "RegMMX" : word != "RegMMX" && vectorRegisters.contains(word);
        });
    });
}

// A mnemonic whose templates name mm registers has a class for its mm form,
// one whose templates name xmm, ymm or zmm registers a class for those, and
// no other has one: vector work is never left uncounted, nor general
// registers counted.
TEST_F(BinutilsOpcodeTable, GivesEveryMnemonicOnVectorRegistersItsClass) {
    std::size_t classed = 0;
    for (const IsaEntry& entry : isaEntries) {
        const std::vector<OpcodeEntry> entries = templatesOf(entry.mnemonic);
        for (const bool mmx : {true, false}) {
            const bool names = std::ranges::any_of(entries, [&](const OpcodeEntry& o) {
                // cvtpi2ps names an mm and an xmm register: its form is xmm's.
                return namesVectorRegister(o, mmx) && !(mmx && namesVectorRegister(o, false));
            });
            const VectorUse use = mmx ? entry.mmxUse : entry.vectorUse;
            EXPECT_EQ(use != VectorUse::none, names)
                << entry.mnemonic << (mmx ? " on mm" : " on xmm, ymm or zmm") << " registers: "
                << (names ? "binutils names such registers, the table gives no class"
                          : "the table gives a class, binutils names no such register");
            classed += use != VectorUse::none;
        }
    }
    EXPECT_GT(classed, 1500U) << "forms classed packed or scalar";
}

// A sample of each class, held to the operand descriptions of binutils'
// templates that show it: a template of `shownBy` (the mnemonic itself where
// empty) has an operand with all the words of `operand` and, where given,
// the modifier `modifier`.
struct ClassCase {
    std::string_view mnemonic;
    IsaForm form;
    VectorUse use;
    int flags;  // registerCopy, zeroingIdiom
    std::set<std::string> operand;
    std::string modifier;
    std::string shownBy;
    std::string why;
};

TEST_F(BinutilsOpcodeTable, ClassesASampleAsItsOperandDescriptionsShow) {
    using enum IsaForm;
    constexpr VectorUse packed = VectorUse::packed, scalar = VectorUse::scalar,
                        none = VectorUse::none;
    constexpr int copy = IsaEntry::registerCopy, zeroing = IsaEntry::zeroingIdiom;
    const std::vector<ClassCase> cases = {
        {"addps", xmm, packed, 0, {"RegXMM", "Unspecified", "BaseIndex"}, "", "",
         "the whole xmm register or 16 bytes of memory"},
        {"addss", xmm, scalar, 0, {"Dword", "Unspecified", "BaseIndex", "RegXMM"}, "", "",
         "one element: an xmm register or a Dword in memory"},
        {"addss", xmm, scalar, 0, {"RegXMM"}, "VexLIG", "",
         "its VEX spelling ignores the vector length"},
        {"vaddsd", evex, scalar, 0, {"RegXMM"}, "EVexLIG", "", "EVEX ignores the length"},
        {"vaddpd", evex, packed, 0, {"RegZMM"}, "", "", "a zmm register"},
        {"sqrtsd", xmm, scalar, 0, {"Qword", "RegXMM"}, "", "", "one Qword element"},
        {"cvtsi2sd", xmm, scalar, 0, {"Reg32", "Reg64"}, "", "",
         "from a general register to one element"},
        {"cvttsd2si", xmm, scalar, 0, {"Reg32", "Reg64"}, "", "",
         "from one element to a general register"},
        {"movd", xmm, scalar, 0, {"Reg32", "Unspecified", "BaseIndex"}, "", "",
         "a Dword between a general register or memory and an xmm register"},
        {"movq", xmm, scalar, 0, {"Unspecified", "Qword", "BaseIndex", "RegXMM"}, "", "",
         "one Qword of an xmm register"},
        {"movq", mmx, packed, copy, {"Unspecified", "Qword", "BaseIndex", "RegMMX"}, "|D|", "",
         "a Qword is a whole mm register; D: a move in either direction"},
        {"pextrw", xmm, scalar, 0, {"Reg32", "Reg64"}, "", "", "one element to a general register"},
        {"pinsrd", xmm, scalar, 0, {"Reg32"}, "", "", "one element from a general register"},
        {"insertps", xmm, scalar, 0, {"Dword", "RegXMM"}, "", "", "one Dword element"},
        {"vbroadcastss", ymm, packed, 0, {"RegXMM", "RegYMM"}, "", "",
         "one element into every element of a ymm register"},
        {"vpbroadcastd", evex, packed, 0, {"RegXMM", "RegYMM", "RegZMM"}, "", "",
         "a general register into every element"},
        {"pmovmskb", xmm, packed, 0, {"RegXMM", "RegYMM"}, "", "vpmovmskb",
         "a bit of every element, as its VEX spelling's ymm form shows"},
        {"cvtps2pd", xmm, packed, 0, {"RegYMM"}, "", "vcvtps2pd",
         "its VEX spelling widens into a ymm register"},
        {"cvtps2pi", xmm, packed, 0, {"RegMMX"}, "", "", "into a whole mm register"},
        {"movlps", xmm, packed, 0, {"Qword", "Unspecified", "BaseIndex"}, "", "",
         "named: the Qword holds two single-precision elements"},
        {"movlpd", xmm, scalar, 0, {"Qword", "Unspecified", "BaseIndex"}, "", "",
         "the Qword is one double-precision element"},
        {"movaps", xmm, packed, copy, {"RegXMM", "Unspecified", "BaseIndex"}, "|D|", "",
         "a move of the whole register"},
        {"vmovdqa64", evex, packed, copy, {"RegZMM", "Unspecified", "BaseIndex"}, "|D|", "",
         "a move of the whole register"},
        {"movss", xmm, scalar, 0, {"Dword", "RegXMM"}, "|D|", "",
         "a move of one element, which merges: no copy of a register"},
        {"pxor", xmm, packed, zeroing, {"RegXMM", "Xmmword", "BaseIndex"}, "", "",
         "x xor x is zero"},
        {"vpxord", evex, packed, zeroing, {"RegZMM"}, "", "", "x xor x is zero"},
        {"pcmpeqd", mmx, packed, zeroing, {"RegMMX", "Qword", "BaseIndex"}, "", "",
         "x == x is all ones"},
        {"vpcmpeqd", evex, packed, zeroing, {"RegZMM"}, "", "",
         "all ones in a mask register too"},
        {"psubd", xmm, packed, zeroing, {"RegXMM"}, "", "", "x - x is zero"},
        {"subps", xmm, packed, 0, {"RegXMM"}, "", "", "NaN - NaN is a NaN: no constant"},
        {"vpternlogd", evex, packed, 0, {"RegZMM"}, "", "", "its immediate decides"},
        {"add", gpr, none, 0, {"Reg8", "Reg16", "Reg32", "Reg64"}, "", "",
         "general registers only"},
        {"tdpbssd", gpr, none, 0, {"RegTMM"}, "", "", "tile registers are no vector registers"},
        {"kmovw", gpr, none, 0, {"RegMask"}, "", "", "mask registers are no vector registers"},
    };
    for (const ClassCase& c : cases) {
        const IsaEntry* entry = IsaTable().find(c.mnemonic);
        ASSERT_NE(entry, nullptr) << c.mnemonic << " is not in the table";
        EXPECT_EQ(entry->use(c.form), c.use) << c.mnemonic << ": " << c.why;
        // The two flags hold for the packed forms alone (movq's copy for its
        // mm form).
        const int flags = c.use == packed ? entry->flags & (copy | zeroing) : 0;
        EXPECT_EQ(flags, c.flags) << c.mnemonic << ": " << c.why;
        const std::string shownBy = c.shownBy.empty() ? std::string(c.mnemonic) : c.shownBy;
        std::vector<OpcodeEntry> templates = templatesOf(shownBy);
        if (auto vex = sse2avx_.find(shownBy); vex != sse2avx_.end())
            templates.insert(templates.end(), vex->second.begin(), vex->second.end());
        const bool shown = std::ranges::any_of(templates, [&](const OpcodeEntry& o) {
            const bool hasModifier =
                c.modifier.empty() || o.modifiers.find(c.modifier) != std::string::npos;
            return hasModifier && std::ranges::any_of(o.operands, [&](const auto& operand) {
                       return std::ranges::includes(operand, c.operand);
                   });
        });
        EXPECT_TRUE(shown) << c.mnemonic << ": no template of " << shownBy
                           << " has the operand description the class rests on (" << c.why << ")";
    }
}

// binutils' dependencies of its CPU flags (opcodes/i386-gen.c,
// isa_dependencies): each flag and the flags it builds on, as spelt there.
std::map<std::string, std::vector<std::string>> readDependencies(const std::string& source) {
    const std::size_t start = source.find("isa_dependencies[] =");
    const std::size_t end = source.find("};", start);
    if (start == std::string::npos || end == std::string::npos)
        return {};
    const std::string block = source.substr(start, end - start);
    static const std::regex entry(R"re(\{\s*"([^"]+)",\s*"([^"]+)"\s*\})re");
    std::map<std::string, std::vector<std::string>> dependencies;
    for (std::sregex_iterator m(block.begin(), block.end(), entry), none; m != none; ++m) {
        std::vector<std::string>& on = dependencies[(*m)[1].str()];
        std::istringstream flags((*m)[2].str());
        for (std::string flag; std::getline(flags, flag, '|');)
            on.push_back(flag);
    }
    return dependencies;
}

// The highest psABI level among a flag's extension and all it builds on.
int levelOfFlag(const std::string& flag,
                const std::map<std::string, std::vector<std::string>>& dependencies) {
    int level = 1;
    for (std::size_t i = 1; i < extensionCount; ++i) {
        const auto e = static_cast<Extension>(i);
        if (extensionLevel(e) > 0 && binutilsGives(e, {flag}))
            level = std::max(level, extensionLevel(e));
    }
    // binutils looks the flags up without regard to case.
    for (const auto& [name, on] : dependencies)
        if (normalised(name) == normalised(flag))
            for (const std::string& base : on)
                level = std::max(level, levelOfFlag(base, dependencies));
    return level;
}

// AVX512VNNI builds on AVX512F, so code that uses it needs v4 whatever
// else it uses: each extension beyond the levels presupposes the level of
// what binutils has it build on.
TEST(BinutilsDependencies, GiveEachExtensionBeyondTheLevelsTheLevelItPresupposes) {
    TempFile scratch("");
    std::string why;
    const std::string gen = unpackedBinutilsFile(scratch, "opcodes/i386-gen.c", why);
    if (gen.empty())
        GTEST_SKIP() << why;
    const std::map<std::string, std::vector<std::string>> dependencies =
        readDependencies(readFile(gen));
    ASSERT_GT(dependencies.size(), 50U) << "dependencies read from " << gen;
    std::set<Extension> checked;
    for (const auto& [flag, on] : dependencies)
        for (std::size_t i = 1; i < extensionCount; ++i) {
            const auto e = static_cast<Extension>(i);
            // system gathers flags that build on unlike things (VMX on
            // nothing, XSAVES on XSAVE): what an operating system runs
            // presupposes no level.
            if (extensionLevel(e) != 0 || e == Extension::system || !binutilsGives(e, {flag}))
                continue;
            EXPECT_EQ(presupposedLevel(e), levelOfFlag(flag, dependencies))
                << extensionName(e) << " (binutils' " << flag << ")";
            checked.insert(e);
        }
    EXPECT_GE(checked.size(), 25U) << "extensions beyond the levels that binutils has build on others";
}

}  // namespace
