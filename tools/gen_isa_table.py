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

What a mnemonic's forms do with vector registers (packed, scalar or none) is
read from its templates' operand descriptions and vector length (see
vector_use_of), and so are the register copies; the zeroing idioms are the
operations that give a constant for equal sources (ZEROING_IDIOM).
"""

import os
import re
import sys
import tarfile

# binutils' CPU flag -> the extension's name in the program (Extension enum).
# Flags of every x86-64 processor are "base"; instructions that only an
# operating system or a hypervisor runs are "system": what user code needs
# does not hang on which of them a processor has. Otherwise a flag keeps its
# own name (the AMX subsets too: a processor may have AMX-TILE and AMX-INT8
# without AMX-FP16), but for two merges that tell a processor apart no less:
# 3dnowA (the extensions of 3DNow!) with 3dnow, since every x86-64 processor
# with 3DNow! has both; FISTTP with SSE3, whose CPUID bit announces fisttp.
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
    "RdRnd": "rdrand", "RdSeed": "rdseed", "AMX_TILE": "amx_tile", "AMX_INT8": "amx_int8",
    "AMX_BF16": "amx_bf16", "AMX_FP16": "amx_fp16", "Xsave": "xsave", "Xsaveopt": "xsaveopt",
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
    wanted = ("opcodes/i386-opc.tbl", "opcodes/i386-dis.c")
    if os.path.isdir(path):
        texts = [open(os.path.join(path, w), encoding="utf-8").read() for w in wanted]
        name = os.path.basename(os.path.normpath(path))
    else:
        texts = [None, None]
        with tarfile.open(path) as tar:
            for member in tar:
                for i, w in enumerate(wanted):
                    if member.name.endswith("/" + w) and member.name.count("/") == 2:
                        texts[i] = tar.extractfile(member).read().decode("utf-8")
                if all(texts):
                    break
        name = os.path.basename(path).split(".tar")[0]
    if not all(texts):
        sys.exit(f"{path} holds no opcodes/i386-opc.tbl and opcodes/i386-dis.c")
    match = re.match(r"binutils-([\d.]+)$", name)
    return texts[0], texts[1], match.group(1) if match else name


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


# How binutils' assembler combines a template's CPU flags (cpu_flags_match,
# gas/config/tc-i386.c): AVX512VL is needed besides the rest; with AVX or
# AVX512F every flag is needed (AVX|AES, AVX512F|VAES; AVX with AVX2 is AVX for
# the 128-bit form, AVX2 for the 256-bit one: slots_of); any other flags are
# alternatives, one of which is enough. Each such pair has its own name.
ALL_OF_FLAGS = {"AVX", "AVX512F"}
EITHER_OR = {frozenset({"hle", "rtm"}): "hle_or_rtm",
             frozenset({"sse", "amd3dnow"}): "sse_or_amd3dnow",
             frozenset({"amd3dnow", "prefetchw"}): "amd3dnow_or_prefetchw"}
# Flags that say in which mode a template is, not what it needs.
MODE_FLAGS = {"64", "No64"}


def extension_of(flag, mnemonic):
    """The program's name of one binutils CPU flag."""
    if flag in NAMED_FLAGS:
        return NAMED_FLAGS[flag]
    if flag in X87_FLAGS:
        return "x87"
    if flag in SYSTEM_FLAGS:
        return "system"
    if flag in BASE_FLAGS:
        return "base"
    sys.exit(f"CPU flag {flag} of {mnemonic} has no extension name")


def extensions_of(cpu, mnemonic):
    """The extensions one template needs, named as the program names them."""
    if mnemonic in MNEMONIC_EXTENSIONS:
        return {MNEMONIC_EXTENSIONS[mnemonic]}
    needed = cpu - MODE_FLAGS - {"AVX512VL"}
    names = {extension_of(flag, mnemonic) for flag in needed}
    if len(names) > 1 and not needed & ALL_OF_FLAGS:
        key = frozenset(names)
        if key not in EITHER_OR:
            sys.exit(f"{mnemonic} needs one of {sorted(names)}: the pair has no name")
        names = {EITHER_OR[key]}
    if "AVX512VL" in cpu:
        names.add("avx512vl")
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


# What a template does with vector registers, from its operand descriptions
# and its vector length (the order of the tests matters):
# - no mm, xmm, ymm or zmm operand: none (AMX's tile registers are not vector
#   registers, nor are the mask registers);
# - a length that the vector length does not change (VexLIG, EVexLIG): the
#   scalar forms, vaddss and vcvtsi2sd;
# - a ymm or zmm operand, a 256- or 512-bit length, or an embedded broadcast:
#   packed, whatever an element operand says (vbroadcastss, vpbroadcastd from
#   a general register);
# - an mm and an xmm operand: packed, the conversions and moves of a whole
#   MMX register's elements (cvtpi2ps, cvtps2pi, movq2dq);
# - a general register operand: scalar, one element moved or converted
#   between a vector and a general register (movd, pextrw, cvtsi2sd);
# - an operand of one element, narrower than the template's vector register
#   (addss's Dword|Unspecified|BaseIndex|RegXMM; on MMX a Qword is the whole
#   register): scalar;
# - else packed: the whole register (addps's RegXMM|Unspecified|BaseIndex).
VECTOR_REGISTERS = {"RegMMX", "RegXMM", "RegYMM", "RegZMM"}
GENERAL_REGISTERS = {"Reg8", "Reg16", "Reg32", "Reg64"}
ELEMENT_BYTES = {"Byte": 1, "Word": 2, "Dword": 4, "Qword": 8}
UNCHANGED_LENGTHS = {"Vex=VEXScalar", "Vex=3", "EVex=EVEXLIG", "EVex=4"}
WIDE_LENGTHS = {"Vex=VEX256", "Vex=2", "EVex=EVEX512", "EVex=1", "EVex=EVEX256", "EVex=3"}
USES = ("none", "scalar", "packed")
# The only mnemonics whose class the operands do not tell: a Qword of two
# single-precision elements, moved into or out of half a register.
PACKED_MNEMONICS = {"movlps", "movhps", "vmovlps", "vmovhps"}


def vector_use_of(modifiers, operands):
    """none, scalar or packed: what one template does with vector registers."""
    words = set().union(*operands) if operands else set()
    if not words & VECTOR_REGISTERS:
        return "none"
    if modifiers & UNCHANGED_LENGTHS:
        return "scalar"
    if words & {"RegYMM", "RegZMM"} or modifiers & WIDE_LENGTHS or any(
            m.startswith("Broadcast") for m in modifiers):
        return "packed"
    if {"RegMMX", "RegXMM"} <= words:
        return "packed"
    if words & GENERAL_REGISTERS:
        return "scalar"
    register_bytes = 16 if "RegXMM" in words else 8
    if any(ELEMENT_BYTES.get(w, register_bytes) < register_bytes for w in words):
        return "scalar"
    return "packed"


def is_register_copy(modifiers, operands, use):
    """A move ("D": either operand may be the register or memory one) between
    two whole vector registers: movaps, vmovdqa64, movq on mm registers."""
    return (use == "packed" and "D" in modifiers and len(operands) == 2
            and all(o & VECTOR_REGISTERS for o in operands))


# Operations that give a constant when both sources are one register: xor and
# andn (bitwise, whatever the elements: zero), integer subtraction, wrapping
# or saturating (zero), integer compare for equal (all ones) and for greater
# (zero). The floating-point subtractions and compares are not among them: a
# NaN gives a NaN or false.
ZEROING_IDIOM = re.compile(
    r"v?(p?xor(ps|pd|d|q)?|andnp[sd]|pandn[dq]?|psub(u?s)?[bwdq]|pcmpeq[bwdq]|pcmpgt[bwdq])")


def stronger(a, b):
    return a if USES.index(a) >= USES.index(b) else b


def vector_uses(uses):
    """name -> (mmx use, vector use), from name -> {"mmx": use, "vector": use}
    over its templates. A mnemonic and its VEX spelling (pmovmskb, vpmovmskb;
    cvtps2pd, vcvtps2pd) do the same, so each takes the stronger of the two:
    the legacy spelling's xmm-only templates do not show that the operation
    is packed. Its mm forms do at least what its other vector forms do
    (pmovmskb on mm registers reads every element, as on xmm ones)."""
    result = {}
    for name, use in uses.items():
        vector = use["vector"]
        for twin in ("v" + name, name[1:] if name.startswith("v") else None):
            if twin in uses:
                vector = stronger(vector, uses[twin]["vector"])
        if name in PACKED_MNEMONICS:
            vector = "packed"
        mmx = stronger(use["mmx"], vector) if use["mmx"] != "none" else "none"
        result[name] = (mmx, vector)
    return result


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
    table, uses, copies = {}, {}, set()
    for name, cpu, modifiers, operands in entries:
        if "No64" in cpu and "IsPrefix" not in modifiers:
            continue  # not in 64-bit code (objdump still prints es and ss as prefixes there)
        if name.startswith("{"):
            continue  # pseudo prefixes, {vex} and the like: the line reader skips them
        # The assembler-only spelling of SSE as VEX (SSE2AVX) gives no form
        # objdump prints, but its vector length tells scalar from packed.
        use = vector_use_of(modifiers, operands)
        words = set().union(*operands) if operands else set()
        kind = "mmx" if "RegMMX" in words and not words & {"RegXMM", "RegYMM", "RegZMM"} else "vector"
        known = uses.setdefault(name, {"mmx": "none", "vector": "none"})
        known[kind] = stronger(known[kind], use)
        if is_register_copy(modifiers, operands, use):
            copies.add(name)
        if "SSE2AVX" in modifiers:
            continue
        names = extensions_of(cpu, name)
        memory = any("BaseIndex" in o for o in operands)
        forms, length_varies = slots_of(cpu, modifiers, operands, names)
        spellings = [name]
        if "IntelSyntax" not in modifiers and "IsPrefix" not in modifiers:
            spellings += [name + s for s in SUFFIXES if f"No_{s}Suf" not in modifiers]
        for spelling in spellings:
            entry = table.setdefault(spelling, {"register": {}, "memory": {}, "vl": False,
                                                "prefix": False, "names": set()})
            entry["names"].add(name)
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
    # A spelling with a suffix does what its mnemonic does.
    classes = vector_uses(uses)
    for name, entry in table.items():
        mmx, vector = "none", "none"
        for template_name in entry["names"]:
            mmx = stronger(mmx, classes[template_name][0])
            vector = stronger(vector, classes[template_name][1])
        entry["uses"] = (mmx, vector)
        entry["register_copy"] = bool(entry["names"] & copies)
        entry["zeroing_idiom"] = "packed" in entry["uses"] and bool(ZEROING_IDIOM.fullmatch(name))
    return table


def cpp_slot(names):
    if not names:
        return "{}"
    return "{" + ", ".join(sorted(names)) + "}"


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: gen_isa_table.py <binutils source tarball or folder>")
    tbl, dis, version = read_sources(sys.argv[1])
    table = build(table_entries(tbl), vex_marked_mnemonics(dis))

    out = sys.stdout
    out.write("// Generated by tools/gen_isa_table.py from GNU binutils " + version + "\n")
    out.write("// (opcodes/i386-opc.tbl, opcodes/i386-dis.c). Do not edit; run the script again.\n\n")
    out.write('#include "isa_table.h"\n\n')
    out.write("#include <array>\n\n")
    out.write("namespace {\n\n")
    out.write("using enum Extension;\n\n")
    out.write("// mnemonic, forms by operands: none, mm, xmm, ymm, EVEX; form flags;\n")
    out.write("// what its forms on mm registers and on xmm, ymm, zmm registers do.\n")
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
                                  and not entry["memory"]),
                                 ("registerCopy", entry["register_copy"]),
                                 ("zeroingIdiom", entry["zeroing_idiom"])) if on]
        flag_text = " | ".join(f"IsaEntry::{f}" for f in flags) or "0"
        uses = ", ".join(f"VectorUse::{u}" for u in entry["uses"])
        out.write(f'    {{"{name}", {slots}, {flag_text}, {uses}}},\n')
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
