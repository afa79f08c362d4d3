"""Reading files out of GNU binutils' source, for the table generators.

The source is binutils' tarball (Debian's binutils-source installs it in
/usr/src/binutils) or an unpacked source tree.
"""

import os
import re
import sys
import tarfile


def read_files(path, wanted):
    """The texts of the `wanted` files (paths inside the source tree, such as
    "opcodes/i386-opc.tbl"), in that order, and binutils' version."""
    if os.path.isdir(path):
        texts = [open(os.path.join(path, w), encoding="utf-8").read() for w in wanted]
        name = os.path.basename(os.path.normpath(path))
    else:
        texts = [None] * len(wanted)
        with tarfile.open(path) as tar:
            for member in tar:
                for i, w in enumerate(wanted):
                    if member.name.endswith("/" + w) and member.name.count("/") == w.count("/") + 1:
                        texts[i] = tar.extractfile(member).read().decode("utf-8")
                if all(texts):
                    break
        name = os.path.basename(path).split(".tar")[0]
    if not all(texts):
        sys.exit(f"{path} holds no " + " and ".join(wanted))
    match = re.match(r"binutils-([\d.]+)$", name)
    return texts, match.group(1) if match else name


def source_argument(script):
    """The one argument of a generator: the tarball or folder."""
    if len(sys.argv) != 2:
        sys.exit(f"usage: {script} <binutils source tarball or folder>")
    return sys.argv[1]


def c_string(text):
    """`text` as a C++ string literal."""
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'
