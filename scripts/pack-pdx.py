#!/usr/bin/env python3
"""Packs ODX files into a PDX archive, the same bytes on every run.

    scripts/pack-pdx.py OUTPUT.pdx DIRECTORY [OVERLAY ...]

Every file of DIRECTORY goes into the archive under its name; a file of an OVERLAY directory
replaces the one of the same name or is added. The catalogue "index.xml" says which of them a
reader takes. Without arguments, packs the examples of examples/odx/ (see its README.md).
"""
import pathlib
import sys
import zipfile

# Entries carry a fixed time, so that the archive depends on the files alone.
FIXED_TIME = (2020, 1, 1, 0, 0, 0)
ROOT = pathlib.Path(__file__).resolve().parent.parent
EXAMPLES = ROOT / "examples" / "odx"
BROKEN = ["missing-entry", "malformed-xml", "unresolved-ref", "reference-cycle", "wrong-kind"]


def pack(output, directories):
    files = {}
    for directory in directories:
        for path in sorted(pathlib.Path(directory).iterdir()):
            if path.is_file():
                files[path.name] = path.read_bytes()
    names = sorted(files, key=lambda name: (name != "index.xml", name))
    with zipfile.ZipFile(output, "w", zipfile.ZIP_DEFLATED) as archive:
        for name in names:
            entry = zipfile.ZipInfo(name, FIXED_TIME)
            entry.compress_type = zipfile.ZIP_DEFLATED
            entry.external_attr = 0o644 << 16
            archive.writestr(entry, files[name], compresslevel=9)


def pack_examples():
    pack(EXAMPLES / "vehicle.pdx", [EXAMPLES / "vehicle"])
    pack(EXAMPLES / "doip-vehicle.pdx", [EXAMPLES / "doip-vehicle"])
    for name in BROKEN:
        pack(EXAMPLES / "broken" / (name + ".pdx"),
             [EXAMPLES / "vehicle", EXAMPLES / "broken" / name])


if __name__ == "__main__":
    if len(sys.argv) == 1:
        pack_examples()
    elif len(sys.argv) >= 3:
        pack(sys.argv[1], sys.argv[2:])
    else:
        sys.exit(__doc__)
