#!/usr/bin/env python3
"""Writes src/listing/aarch64_table.cpp: every aarch64 mnemonic that GNU
objdump prints, with the features each operand kind of it needs, and the Arm
architecture versions with the features each includes, from GNU binutils'
source.

    tools/gen_aarch64_table.py binutils-2.40.tar.xz > src/listing/aarch64_table.cpp

opcodes/aarch64-tbl.h gives each instruction (aliases included) its feature
set, its operands and their classes; include/opcode/aarch64.h the features of
each architecture version; gas/config/tc-aarch64.c the names the assembler's
-march takes for them (armv8.2-a+sve); opcodes/aarch64-opc.c the condition
names of b.<cond> and the like.
"""

import re
import sys

import arch_table_writer
import binutils_source

SOURCES = ("opcodes/aarch64-tbl.h", "include/opcode/aarch64.h", "gas/config/tc-aarch64.c",
           "opcodes/aarch64-opc.c")

# Features that name an architecture version: they set a level, never an
# extension of one. (V8_R is the R profile, an extension here.)
VERSION_FEATURES = {"V8", "V8_A", "V8_1", "V8_2", "V8_3", "V8_4", "V8_5", "V8_6", "V8_7",
                    "V8_8", "V9"}
LEVELS = (("armv8-a", "V8"), ("armv8.1-a", "V8_1"), ("armv8.2-a", "V8_2"),
          ("armv8.3-a", "V8_3"), ("armv8.4-a", "V8_4"), ("armv8.5-a", "V8_5"),
          ("armv8.6-a", "V8_6"), ("armv8.7-a", "V8_7"), ("armv8.8-a", "V8_8"),
          ("armv9-a", "V9"), ("armv9.1-a", "V9_1"), ("armv9.2-a", "V9_2"),
          ("armv9.3-a", "V9_3"))
# The architecture version each of these features presupposes by Arm's
# rules, where binutils gives the instructions none: FEAT_SVE, FEAT_FP16,
# FEAT_BF16, FEAT_LRCPC and FEAT_FCMA may be implemented from Armv8.2-A on
# (Arm Architecture Reference Manual, the list of features by version), so
# code that uses one needs armv8.2-a at least. The features that build on
# them (SVE2, SME, F32MM, F64MM) bring it with them through what the
# assembler presupposes, and go no higher: SVE2 is optional in Armv9-A and
# gcc takes -march=armv8.2-a+sve2, so armv9-a would read above what such
# code was compiled for.
PRESUPPOSED_VERSIONS = {"SVE": "V8_2", "F16": "V8_2", "BFLOAT16": "V8_2", "RCPC": "V8_2",
                        "COMPNUM": "V8_2"}
# The names a report prints, where Arm's differ from the assembler's option.
DISPLAY = {"fp": "FP", "simd": "AdvSIMD", "fp16": "FP16", "fp16fml": "FP16FML",
           "dotprod": "DotProd", "i8mm": "I8MM", "bf16": "BF16", "rcpc": "RCpc",
           "memtag": "MTE", "pauth": "PAuth", "compnum": "CompNum", "flagm": "FlagM",
           "predres": "PredRes", "frintts": "FRINTTS", "sve2-bitperm": "SVE2-BitPerm"}

# Operand classes of aarch64-tbl.h's AARCH64_OPERANDS, by the register kind
# objdump prints for them.
CLASS_KINDS = {"INT_REG": "general", "MODIFIED_REG": "general", "FP_REG": "fp",
               "SISD_REG": "fp", "SIMD_REG": "vector", "SIMD_ELEMENT": "vector",
               "SIMD_REGLIST": "vector", "SVE_REG": "sve", "PRED_REG": "sve"}
KIND_ORDER = ("general", "fp", "vector", "sve", "sme")


def strip_comments(text):
    return re.sub(r"/\*.*?\*/", " ", text, flags=re.S)


def split_arguments(text):
    """The comma-separated arguments of a macro call, at parenthesis depth 0."""
    args, depth, current, in_string = [], 0, "", False
    for ch in text:
        if ch == '"':
            in_string = not in_string
        if not in_string:
            if ch in "({":
                depth += 1
            elif ch in ")}":
                depth -= 1
            elif ch == "," and depth == 0:
                args.append(current.strip())
                current = ""
                continue
        current += ch
    args.append(current.strip())
    return args


def closing(text, open_at):
    """The position of the parenthesis that closes the one at `open_at`."""
    depth = 0
    for i in range(open_at, len(text)):
        if text[i] == "(":
            depth += 1
        elif text[i] == ")":
            depth -= 1
            if depth == 0:
                return i
    sys.exit("unbalanced parentheses in aarch64-tbl.h")


def macros_of(text):
    """Function-like macros whose names end in INSN: name -> (params, body)."""
    macros = {}
    for m in re.finditer(r"#define\s+(\w*INSN\w*)\s*\(([^)]*)\)((?:[^\n]*\\\n)*[^\n]*)", text):
        params = [p.strip() for p in m.group(2).split(",")]
        macros[m.group(1)] = (params, m.group(3).replace("\\\n", " "))
    return macros


def expand(text, macros):
    """`text` with every call of those macros replaced, until none is left."""
    out, pos = "", 0
    call = re.compile(r"\b(\w+)\s*\(")
    while (m := call.search(text, pos)) is not None:
        if m.group(1) not in macros:
            out += text[pos:m.end()]
            pos = m.end()
            continue
        end = closing(text, m.end() - 1)
        params, body = macros[m.group(1)]
        args = split_arguments(text[m.end():end])
        values = dict(zip(params, args))
        body = re.sub(r"\b\w+\b", lambda w: values.get(w.group(0), w.group(0)), body)
        out += text[pos:m.start()] + expand(body, macros)
        pos = end + 1
    return out + text[pos:]


def concatenated(literal):
    """"cpyf" "p" "" -> cpyfp"""
    return "".join(re.findall(r'"([^"]*)"', literal))


def feature_bits(header):
    """AARCH64_FEATURE_X -> its bit, from aarch64.h; CRYPTO is SHA2 and AES."""
    bits = {n: 1 << int(b) for n, b in
            re.findall(r"#define AARCH64_FEATURE_(\w+)\s+\(1ULL << (\d+)\)", header)}
    return bits


def mask_of(expression, bits, defines):
    """The bits a feature expression of aarch64.h or aarch64-tbl.h names."""
    mask = 0
    for word in re.findall(r"\b\w+\b", expression):
        if word.startswith("AARCH64_FEATURE_") and word[16:] in bits:
            mask |= bits[word[16:]]
        elif word in defines:
            mask |= mask_of(defines[word], bits, defines)
    return mask


def arch_defines(header):
    """The #define lines of aarch64.h, continuation lines joined."""
    text = header.replace("\\\n", " ")
    return {m.group(1): m.group(2) for m in re.finditer(r"#define\s+(\w+)\s+(.*)", text)}


def level_masks(header, bits):
    defines = arch_defines(header)
    # AARCH64_FEATURE (A, B) is A | B; & ~(...) only in V8_R, which is no level here.
    return [(name, mask_of(defines["AARCH64_ARCH_" + macro], bits, defines))
            for name, macro in LEVELS]


def table_feature_sets(table, bits):
    """aarch64-tbl.h's feature words (SVE, FP_F16, ...) -> their bits."""
    statics = {m.group(1): m.group(2) for m in re.finditer(
        r"static const aarch64_feature_set (\w+)\s*=\s*AARCH64_FEATURE\s*\((.*?)\);", table,
        re.S)}
    words = {}
    for m in re.finditer(r"#define\s+(\w+)\s+&(aarch64_feature_\w+)", table):
        words[m.group(1)] = mask_of(statics[m.group(2)], bits, {"AARCH64_FEATURE_CRYPTO":
                                                                "AARCH64_FEATURE_SHA2 AARCH64_FEATURE_AES"})
    return words


def operand_kinds(table):
    """Operand name (Rd, SVE_Zd, ...) -> the register kind objdump prints."""
    block = table[table.index("#define AARCH64_OPERANDS"):]
    kinds = {}
    for cls, name in re.findall(r"[XY]\s*\(\s*(\w+)\s*,[^\"]*?\"(\w+)\"", block):
        if name.startswith("SME_"):
            kinds[name] = "sme"
        elif name.startswith("SVE_") and cls == "ADDRESS" and "Z" in name[8:]:
            kinds[name] = "sve"  # an address with a vector of offsets or bases
        else:
            kinds[name] = CLASS_KINDS.get(cls, "general")
    return kinds


def conditions(opc):
    block = opc[opc.index("aarch64_conds[16]"):]
    block = block[:block.index("};")]
    return re.findall(r'"(\w+)"', block)


def requirements(tc, bits):
    """[(feature mask, the features it presupposes)] from the assembler's
    table of -march extensions."""
    block = tc[tc.index("aarch64_features[] = {"):]
    block = block[:block.index("{NULL")]
    pairs = []
    for value, require in re.findall(
            r'\{"[\w-]+",\s*AARCH64_FEATURE\s*\(([^,]*),\s*0\),\s*'
            r'(AARCH64_ARCH_NONE|AARCH64_FEATURE\s*\([^,]*,\s*0\))', block):
        pairs.append((mask_of(value, bits, {}), mask_of(require, bits, {})))
    return pairs


def closure(mask, pairs):
    """`mask` with every feature its features presuppose, as the assembler's
    aarch64_feature_enable_set gives them."""
    previous = None
    while previous != mask:
        previous = mask
        for value, require in pairs:
            if mask & value:
                mask |= require
    return mask


def option_names(tc, bits):
    """Feature bit -> the name -march takes for it (sve, dotprod, ...)."""
    block = tc[tc.index("aarch64_features[] = {"):]
    block = block[:block.index("{NULL")]
    names = {}
    for name, value in re.findall(r'\{"([\w-]+)",\s*AARCH64_FEATURE\s*\(([^,]*),', block):
        mask = mask_of(value, bits, {})
        if bin(mask).count("1") == 1:
            names.setdefault(mask, name)
    return names


def main():
    path = binutils_source.source_argument("gen_aarch64_table.py")
    (table, header, tc, opc), version = binutils_source.read_files(path, SOURCES)
    table = strip_comments(table)
    header = strip_comments(header)
    bits = feature_bits(header)
    words = table_feature_sets(table, bits)
    kinds = operand_kinds(table)
    start = table.index("aarch64_opcode_table[] =")
    body = table[table.index("{", start) + 1:table.index("{0, 0, 0, 0, 0, 0, {}, {}, 0, 0, 0, NULL}", start)]
    expanded = expand(body, macros_of(table))

    version_mask = sum(bits[v] for v in VERSION_FEATURES)
    levels = level_masks(header, bits)
    used = {}  # mnemonic -> kind -> [mask]
    for entry in re.findall(r"\{(.*?)\}\s*(?:,|$)", expanded.replace("\n", " ")):
        fields = split_arguments(entry)
        name = concatenated(fields[0])
        if not name:
            continue
        mask = words[fields[5]]
        ops = re.match(r"OP\d\s*\((.*)\)|OP0\s*\(\)", fields[6])
        operands = [o.strip() for o in ops.group(1).split(",")] if ops and ops.group(1) else []
        kind = max((kinds.get(o, "general") for o in operands), key=KIND_ORDER.index,
                   default="general")
        names = [name]
        if name.endswith(".c"):
            names = [name[:-1] + c for c in conditions(opc)]
        for n in names:
            used.setdefault(n, {}).setdefault(kind, []).append(mask)

    # Bit 0 is base; the others in the order of binutils' bits.
    order = sorted(bits.values())
    def own(mask):
        result = 1
        for b in order:
            if mask & b:
                result |= own_bit[b]
        return result
    def rank(mask):
        need = mask & version_mask
        return next((i for i, (_, lm) in enumerate(levels) if lm & need == need), len(levels))

    pairs = requirements(tc, bits)
    # Features in the order of what they presuppose (FP before AdvSIMD
    # before SVE before SVE2), then of binutils' bits.
    order.sort(key=lambda b: (bin(closure(b, pairs)).count("1"), b))
    own_bit = {b: 1 << (i + 1) for i, b in enumerate(order)}
    spellings = option_names(tc, bits)
    by_bit = {v: k for k, v in bits.items()}
    features = [("base", "base")]
    for b in order:
        spelling = spellings.get(b, by_bit[b].lower().replace("_", "."))
        if by_bit[b] in VERSION_FEATURES:
            spelling = by_bit[b].lower().replace("_", ".")
        features.append((DISPLAY.get(spelling, spelling.upper()), spelling))
    def with_version(mask):
        implied = closure(mask, pairs)
        for feature, version in PRESUPPOSED_VERSIONS.items():
            if implied & bits[feature]:
                mask |= bits[version]
        return mask
    entries = {name: {k: own(with_version(arch_table_writer.lowest(ms, rank,
                                                                   lambda m: closure(m, pairs))))
                      for k, ms in forms.items()}
               for name, forms in used.items()}
    arch_table_writer.write(
        sys.stdout, generator="gen_aarch64_table.py", sources=SOURCES, version=version,
        variable="aarch64Table", features=features,
        levels=[(n, own(m)) for n, m in levels], version_bits=own(version_mask) & ~1,
        entries=entries)


if __name__ == "__main__":
    main()
