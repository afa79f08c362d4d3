#!/usr/bin/env python3
"""Writes src/listing/s390_table.cpp: every s390x mnemonic that GNU objdump
prints, with the architecture level and the vector facility it needs, from
GNU binutils' source.

    tools/gen_s390_table.py binutils-2.40.tar.xz > src/listing/s390_table.cpp

opcodes/s390-opc.txt gives each instruction its lowest processor (binutils'
names: g5 to z13, then arch12, arch13, arch14 for z14, z15, z16) and its
flags (vx: it uses the vector registers); its comment headings name the
facilities ("Vector Enhancements Facility 1"). opcodes/s390-mkopc.c expands
the conditional mnemonics (j*8 gives jo, jh, ...) as binutils' table
generator does.
"""

import re
import sys

import arch_table_writer
import binutils_source

SOURCES = ("opcodes/s390-opc.txt", "opcodes/s390-mkopc.c")

# binutils' processor names from the oldest up, with the name IBM sells the
# newer ones by. 64-bit code (z/Architecture) starts with the z900: the
# instructions of the G5 and G6 are part of its level.
EARLIER = {"g5": "z900", "g6": "z900"}
LEVELS = (("z900", "z900"), ("z990", "z990"),
          ("z9-109", "z9-109"), ("z9-ec", "z9-ec"), ("z10", "z10"), ("z196", "z196"),
          ("zEC12", "zEC12"), ("z13", "z13"), ("arch12", "z14"), ("arch13", "z15"),
          ("arch14", "z16"))


def vector_facility(heading, cpu):
    """The facility a vector instruction belongs to: its section's heading
    where that names a vector facility, else the vector facility of its
    processor (z13's, or one binutils names by the processor alone)."""
    if heading and "vector" in heading.lower() and "facility" in heading.lower():
        return heading
    return "Vector Facility" if cpu == "z13" else f"Vector Facility ({dict(LEVELS)[cpu]})"


def condition_extensions(mkopc, table):
    block = mkopc[mkopc.index(table):]
    block = block[:block.index("};")]
    return re.findall(r"\{\s*'[0-9a-f]',\s*\"(\w+)\"\s*\}", block)


def expanded_names(mnemonic, extensions):
    """binutils' insertExpandedMnemonic: prefix, a tag (* or $), the mask's
    bit position, then the suffix; one mnemonic per condition extension."""
    m = re.fullmatch(r"([a-z0-9]*?)([*$])(\d+)([a-z0-9]*)", mnemonic)
    if not m:
        return [mnemonic]
    return [m.group(1) + e + m.group(4) for e in extensions[m.group(2)]]


def main():
    path = binutils_source.source_argument("gen_s390_table.py")
    (text, mkopc), version = binutils_source.read_files(path, SOURCES)
    extensions = {"*": condition_extensions(mkopc, "s390_cond_extensions["),
                  "$": condition_extensions(mkopc, "s390_crb_extensions[")}
    order = [name for name, _ in LEVELS]
    rows, heading = [], None
    for line in text.split("\n"):
        if line.startswith("#"):
            words = line[1:].strip()
            if words:
                heading = words
            continue
        m = re.match(r'\s*(\w+)\s+(\S+)\s+(\S+)\s+"[^"]*"\s+(\S+)\s+(\S+)(?:\s+(\S+))?', line)
        if m:
            flags = set((m.group(6) or "").split(","))
            rows.append((m.group(2), EARLIER.get(m.group(4), m.group(4)), "vx" in flags or m.group(3).startswith("VR"),
                         heading))
    facilities = []
    for _, cpu, vector, heading in rows:
        if vector and vector_facility(heading, cpu) not in facilities:
            facilities.append(vector_facility(heading, cpu))
    features = [("base", "base")] + [(f, f) for f in facilities] + [
        (sold, sold) for _, sold in LEVELS[1:]]
    bit = {name: 1 << i for i, (name, _) in enumerate(features)}
    level_bit = {cpu: (bit[sold] if i else 0) for i, (cpu, sold) in enumerate(LEVELS)}
    levels, mask = [], bit["base"]
    for cpu, sold in LEVELS:
        mask |= level_bit[cpu]
        for _, row_cpu, vector, heading in rows:
            if vector and row_cpu == cpu:
                mask |= bit[vector_facility(heading, cpu)]
        levels.append((sold, mask))
    used = {}
    for mnemonic, cpu, vector, heading in rows:
        needs = bit["base"] | level_bit[cpu]
        if vector:
            needs |= bit[vector_facility(heading, cpu)]
        for name in expanded_names(mnemonic, extensions):
            used.setdefault(name, []).append(needs)
    version_bits = sum(level_bit.values())
    def rank(m):
        return max((order.index(c) for c, b in level_bit.items() if b and m & b), default=0)
    entries = {name: {"general": arch_table_writer.lowest(masks, rank)}
               for name, masks in used.items()}
    arch_table_writer.write(
        sys.stdout, generator="gen_s390_table.py", sources=SOURCES, version=version,
        variable="s390Table", features=features, levels=levels, version_bits=version_bits,
        entries=entries)


if __name__ == "__main__":
    main()
