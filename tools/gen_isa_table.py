#!/usr/bin/env python3
"""Writes src/listing/isa_table.cpp: every x86-64 mnemonic that GNU objdump
prints, with the instruction-set extension each form of it needs, from the
opcode table of GNU binutils' source.

    tools/gen_isa_table.py binutils-2.40.tar.xz > src/listing/isa_table.cpp

The argument is binutils' source tarball (Debian's binutils-source installs it
in /usr/src/binutils) or an unpacked source tree. The table is
opcodes/i386-opc.tbl, expanded as binutils' own i386-gen expands it: its
templates (<name:...> lines), its #define words and its "+" continuation
lines. opcodes/i386-dis.c adds the mnemonics whose VEX form the disassembler
marks with "{vex}".

A mnemonic's forms are told apart by the widest register its operands name
(none, mm, xmm, ymm) and by whether it is EVEX-encoded; each form needs one or
two extensions. AT&T spellings with an operand-size suffix (b, w, l, q, s) are
added wherever the template allows that suffix.
"""

import re
import sys

import binutils_source

# binutils' CPU flag -> the extension's name in the program (Extension enum).
# Flags of every x86-64 processor are "base"; instructions that only an
# operating system or a hypervisor runs are "system".
BASE_FLAGS = {"0", "No64", "186", "286", "386", "486", "586", "686", "64", "Nop", "CMOV",
              "SYSCALL", "FXSR", "Clflush", "IBT"}  # endbr64 and notrack are NOPs before CET
X87_FLAGS = {"8087", "287", "387", "687"}
SYSTEM_FLAGS = {"VMX", "SVME", "SMX", "SE1", "TDX", "SNP", "SEV_ES", "EPT", "VMFUNC",
                "RMPQUERY", "PCONFIG", "INVPCID", "INVLPGB", "TLBSYNC", "SMAP", "XSAVES",
                "WBNOINVD", "MSRLIST", "WRMSRNS", "HRESET", "MCOMMIT"}
NAMED_FLAGS = {
    "MMX": "mmx", "SSE": "sse", "SSE2": "sse2", "SSE3": "sse3", "FISTTP": "sse3",
    "SSSE3": "ssse3", "SSE4_1": "sse4_1", "SSE4_2": "sse4_2", "SSE4a": "sse4a",
    "POPCNT": "popcnt", "LZCNT": "lzcnt", "BMI": "bmi1", "BMI2": "bmi2", "Movbe": "movbe",
    "CX16": "cmpxchg16b", "AVX": "avx", "AVX2": "avx2", "FMA": "fma", "F16C": "f16c",
    "FMA4": "fma4", "XOP": "xop", "TBM": "tbm", "3dnow": "amd3dnow", "3dnowA": "amd3dnow",
    "AVX512F": "avx512f", "AVX512BW": "avx512bw", "AVX512DQ": "avx512dq",
    "AVX512CD": "avx512cd", "AVX512VL": "avx512vl", "AVX512_VNNI": "avx512vnni",
    "AVX512IFMA": "avx512ifma", "AVX512VBMI": "avx512vbmi", "AVX512_VBMI2": "avx512vbmi2",
    "AVX512_BITALG": "avx512bitalg", "AVX512_VPOPCNTDQ": "avx512vpopcntdq",
    "AVX512_BF16": "avx512bf16", "AVX512_FP16": "avx512fp16", "AVX512ER": "avx512er",
    "AVX512PF": "avx512pf", "AVX512_4FMAPS": "avx512_4fmaps",
    "AVX512_4VNNIW": "avx512_4vnniw", "AVX512_VP2INTERSECT": "avx512vp2intersect",
    "AVX_VNNI": "avx_vnni", "AVX_IFMA": "avx_ifma", "AVX_VNNI_INT8": "avx_vnni_int8",
    "AVX_NE_CONVERT": "avx_ne_convert", "AES": "aes", "VAES": "vaes", "PCLMUL": "pclmulqdq",
    "VPCLMULQDQ": "vpclmulqdq", "GFNI": "gfni", "SHA": "sha", "ADX": "adx",
    "RdRnd": "rdrand", "RdSeed": "rdseed", "AMX_TILE": "amx", "AMX_INT8": "amx",
    "AMX_BF16": "amx", "AMX_FP16": "amx", "Xsave": "xsave", "Xsaveopt": "xsaveopt",
    "XSAVEC": "xsavec", "Rdtscp": "rdtscp", "RDPID": "rdpid", "FSGSBase": "fsgsbase",
    "ClflushOpt": "clflushopt", "CLWB": "clwb", "CLDEMOTE": "cldemote",
    "MOVDIRI": "movdiri", "MOVDIR64B": "movdir64b", "ENQCMD": "enqcmd",
    "SERIALIZE": "serialize", "TSXLDTRK": "tsxldtrk", "HLE": "hle", "RTM": "rtm",
    "WAITPKG": "waitpkg", "SHSTK": "shstk", "PTWRITE": "ptwrite", "PRFCHW": "prefetchw",
    "PREFETCHWT1": "prefetchwt1", "PREFETCHI": "prefetchi", "UINTR": "uintr", "KL": "kl",
    "WideKL": "widekl", "CMPCCXADD": "cmpccxadd", "RAO_INT": "rao_int", "LWP": "lwp",
    "MWAITX": "mwaitx", "CLZERO": "clzero", "RDPRU": "rdpru", "MPX": "mpx",
    "PadLock": "padlock", "OSPKE": "pku",
}
# lahf and sahf need a CPUID bit of their own in 64-bit mode; binutils gives them none.
MNEMONIC_EXTENSIONS = {"lahf": "lahf_sahf", "sahf": "lahf_sahf"}

SLOTS = ("gpr", "mmx", "xmm", "ymm", "evex")
SUFFIXES = "bwlqs"


def read_sources(path):
    """The texts of i386-opc.tbl and i386-dis.c, and binutils' version."""
    (tbl, dis), version = binutils_source.read_files(
        path, ("opcodes/i386-opc.tbl", "opcodes/i386-dis.c"))
    return tbl, dis, version


def substitute(text, defines, seen=frozenset()):
    """The #define words of the table replaced, as the C preprocessor does."""
    def one(match):
        word = match.group(0)
        if word in defines and word not in seen:
            return substitute(defines[word], defines, seen | {word})
        return word
    return re.sub(r"\b[A-Za-z_]\w*\b", one, text)


def split_entry(line, defines):
    """(mnemonic, cpu flags, modifiers, operands as sets of words)."""
    name, rest = line.split(",", 1)
    fields, depth, current = [], 0, ""
    for ch in rest:
        depth += (ch == "{") - (ch == "}")
        if ch == "," and depth == 0 and len(fields) < 3:
            fields.append(current)
            current = ""
        else:
            current += ch
    fields.append(current)
    _, cpu, modifiers, operands = (f.strip() for f in fields)
    words = lambda text: {w.strip() for w in text.split("|") if w.strip()}
    operands = operands.strip()[1:-1].strip()
    # Register classes are read as the table writes them (RegXMM, not the
    # words it stands for).
    return (name.strip(), words(substitute(cpu, defines)), words(substitute(modifiers, defines)),
            [words(o) for o in operands.split(",")] if operands else [])


def expand(line, templates, defines):
    """The entries of one table line, its <template> in the name expanded."""
    name = line.split(",", 1)[0]
    match = re.search(r"<(\w+)>", name)
    if not match:
        return [split_entry(line, defines)]
    template = match.group(1)
    entries = []
    for instance, args in templates[template]:
        text = line[:match.start()] + instance + line[match.end():]
        text = re.sub(r"<\s*" + template + r"\s*:\s*(\w+)\s*>", lambda m: args[m.group(1)], text)
        entries.extend(expand(text, templates, defines))
    return entries


def table_entries(text):
    """Every entry of i386-opc.tbl, templates expanded, in table order."""
    defines, templates, entries, pending = {}, {}, [], ""
    for raw in text.split("\n"):
        line = pending + raw.split("//", 1)[0].strip()
        pending = ""
        if line.endswith("+"):
            pending = line[:-1] + " "
            continue
        if not line:
            continue
        if line.startswith("#"):
            if m := re.match(r"#\s*define\s+(\w+)\s*(.*)", line):
                defines[m.group(1)] = m.group(2).strip()
            elif m := re.match(r"#\s*undef\s+(\w+)", line):
                defines.pop(m.group(1), None)
            continue
        if line.startswith("<"):
            body = line[1:line.rindex(">")]
            if "," not in body:  # <name> alone ends the template
                templates.pop(body.strip(), None)
                continue
            head, *instances = (p.strip() for p in body.split(","))
            tname, *params = (p.strip() for p in head.split(":"))
            expanded = []
            for instance in instances:
                parts = [p.strip() for p in instance.split(":")]
                parts += [""] * (len(params) + 1 - len(parts))
                iname = "" if parts[0].startswith("$") else parts[0]
                expanded.append((iname, dict(zip(params, parts[1:]))))
            templates[tname] = expanded
            continue
        entries.extend(expand(line, templates, defines))
    return entries


def extensions_of(cpu, mnemonic):
    """The extensions one template needs, named as the program names them."""
    if mnemonic in MNEMONIC_EXTENSIONS:
        return {MNEMONIC_EXTENSIONS[mnemonic]}
    names = set()
    for flag in cpu:
        if flag in NAMED_FLAGS:
            names.add(NAMED_FLAGS[flag])
        elif flag in X87_FLAGS:
            names.add("x87")
        elif flag in SYSTEM_FLAGS:
            names.add("system")
        elif flag not in BASE_FLAGS:
            sys.exit(f"CPU flag {flag} of {mnemonic} has no extension name")
    # "SSE|3dnowA" and "3dnow|PRFCHW": either flag serves.
    if len(names) > 1:
        names.discard("amd3dnow")
    # AVX2 instructions need AVX too; the one name says it.
    if "avx2" in names:
        names.discard("avx")
    return names or {"base"}


def vex_marked_mnemonics(dis_text):
    """Mnemonics whose VEX form the disassembler prints after "{vex}"."""
    return set(re.findall(r'"%XV(v[a-z0-9]+)', dis_text))


# Two encodings that objdump prints alike: the older extension's is taken
# (pextrw to a register: SSE2's 0f c5 rather than SSE4.1's 0f 3a 15; bextr:
# BMI1's rather than TBM's immediate form).
PRINTED_ALIKE = {"sse4_1": "sse2", "tbm": "bmi1"}


def slots_of(cpu, modifiers, operands, names):
    """The forms a template gives: [(slot, extensions)], and whether its
    EVEX form's vector length varies."""
    regs = set().union(*operands) if operands else set()
    xmm, ymm, zmm, mmx = ("RegXMM" in regs, "RegYMM" in regs, "RegZMM" in regs,
                          "RegMMX" in regs)
    if (xmm or ymm or zmm) and any(n.startswith("avx512") for n in names):
        length_varies = any("RegZMM" in o and ("RegXMM" in o or "RegYMM" in o) for o in operands)
        return [("evex", names - {"avx512vl"})], length_varies or "AVX512VL" in cpu
    if "Vex=VEX256" in modifiers or "Vex=2" in modifiers or (ymm and not xmm):
        return [("ymm", names)], False
    if xmm and ymm:
        if {"AVX", "AVX2"} <= cpu:  # the 128-bit form is AVX's, the 256-bit one AVX2's
            return [("ymm", names), ("xmm", {"avx" if n == "avx2" else n for n in names})], False
        return [("ymm", names), ("xmm", names)], False
    if xmm:
        return [("xmm", names)], False
    if mmx:
        return [("mmx", names)], False
    return [("gpr", names)], False


def settle(names):
    """One form's extensions once the templates that give it are merged."""
    names = set(names)
    if len(names) > 1:
        names.discard("base")
    if "avx2" in names:
        names.discard("avx")
    for newer, older in PRINTED_ALIKE.items():
        if older in names:
            names.discard(newer)
    if len(names) > 2:
        sys.exit(f"a form needs more than two extensions: {sorted(names)}")
    return names


def build(entries, vex_marked):
    """mnemonic -> {"slots": {slot: set}, "memory": {slot: set}, flags}"""
    table = {}
    for name, cpu, modifiers, operands in entries:
        if ("No64" in cpu and "IsPrefix" not in modifiers) or "SSE2AVX" in modifiers:
            # not in 64-bit code (objdump still prints es and ss as prefixes
            # there); an assembler-only spelling of SSE as VEX
            continue
        if name.startswith("{"):
            continue  # pseudo prefixes, {vex} and the like: the line reader skips them
        names = extensions_of(cpu, name)
        memory = any("BaseIndex" in o for o in operands)
        forms, length_varies = slots_of(cpu, modifiers, operands, names)
        spellings = [name]
        if "IntelSyntax" not in modifiers and "IsPrefix" not in modifiers:
            spellings += [name + s for s in SUFFIXES if f"No_{s}Suf" not in modifiers]
        for spelling in spellings:
            entry = table.setdefault(spelling, {"register": {}, "memory": {}, "vl": False,
                                                "prefix": False})
            entry["vl"] |= length_varies
            entry["prefix"] |= "IsPrefix" in modifiers
            for slot, form in forms:
                entry["memory" if memory else "register"].setdefault(slot, set()).update(form)
    for name, entry in table.items():
        register = {k: settle(v) for k, v in entry["register"].items()}
        memory = {k: settle(v) for k, v in entry["memory"].items()}
        # A form with a memory operand keeps its own extensions only where
        # they differ from the register form's.
        entry["slots"] = {k: register.get(k) or memory[k] for k in set(register) | set(memory)}
        entry["memory"] = {k: v for k, v in memory.items() if k in register and v != register[k]}
    # AT&T memory forms of VEX conversions that narrow carry an x or y suffix;
    # without one the form is EVEX's 512-bit one.
    def has_vex(n):
        return n in table and ("xmm" in table[n]["slots"] or "ymm" in table[n]["slots"])
    for name, entry in table.items():
        entry["suffixed_vex_memory"] = ("evex" in entry["slots"] and has_vex(name + "x")
                                        and has_vex(name + "y"))
        entry["vex_marked"] = name in vex_marked
    return table


def cpp_slot(names):
    if not names:
        return "{}"
    return "{" + ", ".join(sorted(names)) + "}"


def main():
    tbl, dis, version = read_sources(binutils_source.source_argument("gen_isa_table.py"))
    table = build(table_entries(tbl), vex_marked_mnemonics(dis))

    out = sys.stdout
    out.write("// Generated by tools/gen_isa_table.py from GNU binutils " + version + "\n")
    out.write("// (opcodes/i386-opc.tbl, opcodes/i386-dis.c). Do not edit; run the script again.\n\n")
    out.write('#include "isa_table.h"\n\n')
    out.write("#include <array>\n\n")
    out.write("namespace {\n\n")
    out.write("using enum Extension;\n\n")
    out.write("// mnemonic, forms by operands: none, mm, xmm, ymm, EVEX; form flags.\n")
    out.write(f"constexpr std::array<IsaEntry, {len(table)}> entries{{{{\n")
    for name in sorted(table):
        entry = table[name]
        slots = ", ".join(cpp_slot(entry["slots"].get(s)) for s in SLOTS)
        flags = [f for f, on in (("evexVectorLength", entry["vl"]),
                                 ("vexMarked", entry["vex_marked"]),
                                 ("suffixedVexMemory", entry["suffixed_vex_memory"]),
                                 ("prefix", entry["prefix"]),
                                 ("memoryDiffers", bool(entry["memory"])),
                                 ("oneForm", len(entry["slots"]) == 1 and not entry["vl"]
                                  and not entry["memory"])) if on]
        flag_text = " | ".join(f"IsaEntry::{f}" for f in flags) or "0"
        out.write(f'    {{"{name}", {slots}, {flag_text}}},\n')
    out.write("}};\n\n")
    memory = [(name, slot, names) for name in sorted(table)
              for slot, names in sorted(table[name]["memory"].items())]
    out.write("// Forms with a memory operand that need other extensions than the register form.\n")
    out.write(f"constexpr std::array<IsaMemoryForm, {len(memory)}> memoryForms{{{{\n")
    for name, slot, names in memory:
        out.write(f'    {{"{name}", IsaForm::{slot}, {cpp_slot(names)}}},\n')
    out.write("}};\n\n")
    out.write("}  // namespace\n\n")
    out.write("const std::span<const IsaEntry> isaEntries{entries};\n")
    out.write("const std::span<const IsaMemoryForm> isaMemoryForms{memoryForms};\n")
    out.write(f'const std::string_view isaTableSource = "GNU binutils {version}";\n')


if __name__ == "__main__":
    main()
