#!/usr/bin/env python3
"""Writes src/listing/power_table.cpp: every POWER mnemonic that GNU objdump
prints, with the features it needs, and the Power ISA levels, from GNU
binutils' source.

    tools/gen_power_table.py binutils-2.40.tar.xz > src/listing/power_table.cpp

opcodes/ppc-opc.c gives each opcode (extended mnemonics included) its
processor flags, the flags of the processors that do not run it, and its
operands; the operands' own flags say which use vector registers (VMX),
vector-scalar registers (VSX) or MMA accumulators. include/opcode/ppc.h
gives the flags' values, opcodes/ppc-dis.c the flags of each processor's
dialect (-M power8): an opcode's level is that of the oldest processor
whose dialect takes it, as the disassembler takes it. An opcode that no
server processor's dialect takes (Book E, e500, 4xx, the 750's paired
singles, VLE, the old POWER architecture) needs "non-server".
"""

import re
import sys

import arch_table_writer
import binutils_source

SOURCES = ("opcodes/ppc-opc.c", "include/opcode/ppc.h", "opcodes/ppc-dis.c")

# The dialects of ppc-dis.c that name the levels, from the oldest up.
DIALECTS = ("power4", "power5", "power6", "power7", "power8", "power9", "power10")
LEVELS = ("ISA 2.01 (POWER4)", "ISA 2.02 (POWER5)", "ISA 2.05 (POWER6)",
          "ISA 2.06 (POWER7)", "ISA 2.07 (POWER8)", "ISA 3.0 (POWER9)", "ISA 3.1 (POWER10)")
# bit 0 base; then the features; then one bit per level above the lowest.
FEATURES = (("base", "base"), ("VMX", "VMX"), ("VSX", "VSX"), ("MMA", "MMA"),
            ("non-server", "non-server"))
BIT = {name: 1 << i for i, (name, _) in enumerate(FEATURES)}
LEVEL_BIT = [0] + [1 << (len(FEATURES) + i) for i in range(len(LEVELS) - 1)]
# Each level includes those below it; VMX from POWER6 on, VSX from POWER7 on.
OPERAND_FEATURES = {"PPC_OPERAND_VR": "VMX", "PPC_OPERAND_VSR": "VSX", "PPC_OPERAND_ACC": "MMA"}


def level_masks():
    masks, mask = [], BIT["base"]
    for i, name in enumerate(LEVELS):
        mask |= LEVEL_BIT[i]
        if i == 2:
            mask |= BIT["VMX"]
        if i == 3:
            mask |= BIT["VSX"]
        masks.append((name, mask))
    return masks


def opcode_flags(header):
    return {m.group(1): int(m.group(2), 16) for m in
            re.finditer(r"#define PPC_OPCODE_(\w+)\s+(0x[0-9a-f]+)ull", header)}


def flag_macros(source):
    """ppc-opc.c's short names for the flags (PPCVEC2, NON32, ...) -> text."""
    start = source.index("Smaller names for the flags")
    text = source[start:source.index("The opcode table.", start)].replace("\\\n", " ")
    return {m.group(1): m.group(2) for m in re.finditer(r"#define\s+(\w+)\s+(.*)", text)}


def flags_of(expression, macros, values, seen=frozenset()):
    mask = 0
    for word in re.findall(r"\b\w+\b", expression):
        if word.startswith("PPC_OPCODE_") and word[11:] in values:
            mask |= values[word[11:]]
        elif word in macros and word not in seen:
            mask |= flags_of(macros[word], macros, values, seen | {word})
    return mask


def operand_features(source):
    """Operand name (VD, XT6, ACC, ...) -> the feature its register needs."""
    start = source.index("const struct powerpc_operand powerpc_operands[] =")
    text = source[start:source.index("const unsigned int num_powerpc_operands", start)]
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    names, pending = {}, []
    for m in re.finditer(r"#define\s+(\w+)\s+([^\n]*)|\{([^{}]*)\}", text):
        if m.group(1):
            definition = m.group(2).strip()
            if re.fullmatch(r"\w+ \+ 1", definition):
                pending.append(m.group(1))
            elif definition in names:
                names[m.group(1)] = names[definition]
            elif definition in pending:
                pending.append(m.group(1))
        else:
            feature = next((f for flag, f in OPERAND_FEATURES.items() if flag in m.group(3)), None)
            for name in pending:
                names[name] = feature
            pending = []
    return names


def dialects(dis, values):
    """The flags of each level's dialect."""
    masks = []
    for name in DIALECTS:
        m = re.search(r'\{ "' + name + r'",\s*\(?([^}]*?)\)?,\s*0 \}', dis, re.S)
        masks.append(flags_of(m.group(1), {}, values))
    return masks


def opcode_rows(source, table):
    start = source.index(f"const struct powerpc_opcode {table}[] = {{")
    text = source[start:source.index("};", start)]
    return re.findall(r'^\{"([^"]+)",[^,]*,[^,]*,\s*([^,]+),\s*([^,]+),\s*\{([^}]*)\}\}',
                      re.sub(r"\(([^()]*)\)", lambda m: "(" + m.group(1).replace(",", ";") + ")", text),
                      re.M)


def main():
    path = binutils_source.source_argument("gen_power_table.py")
    (source, header, dis), version = binutils_source.read_files(path, SOURCES)
    values = opcode_flags(header)
    macros = flag_macros(source)
    operands = operand_features(source)
    dialect_masks = dialects(dis, values)
    used = {}
    for table in ("powerpc_opcodes", "prefix_opcodes"):
        for name, flags, anti, ops in opcode_rows(source, table):
            mask = flags_of(flags, macros, values)
            deprecated = flags_of(anti, macros, values)
            level = next((i for i, d in enumerate(dialect_masks)
                          if mask & d and not deprecated & d), None)
            needs = BIT["base"] | (LEVEL_BIT[level] if level is not None else BIT["non-server"])
            for op in (o.strip() for o in ops.split(",")):
                if operands.get(op):
                    needs |= BIT[operands[op]]
            used.setdefault(name, []).append(needs)
    level_bits = sum(LEVEL_BIT)
    def rank(mask):
        return (bool(mask & BIT["non-server"]), next(
            (i for i in range(len(LEVELS) - 1, -1, -1) if mask & LEVEL_BIT[i]), 0))
    entries = {name: {"general": arch_table_writer.lowest(masks, rank)}
               for name, masks in used.items()}
    arch_table_writer.write(
        sys.stdout, generator="gen_power_table.py", sources=SOURCES, version=version,
        variable="powerTable",
        features=list(FEATURES) + [(n, n) for n in LEVELS[1:]],
        levels=level_masks(), version_bits=level_bits, entries=entries)


if __name__ == "__main__":
    main()
