#!/usr/bin/python3
"""Lists the entries of a data pack (data.brv) or removes entries from it.

    pack_edit.py data.brv                  lists name and size of every entry
    pack_edit.py data.brv --remove NAME... writes the pack back without those entries

The pack is the 18-byte magic "Brumvale Data File", the version bytes 2 and 0, the uncompressed
size (32-bit little-endian) and one zlib stream of chunks: "BRVDFC", name length and data length
(32-bit little-endian), name, data.
"""

import argparse
import struct
import sys
import zlib

MAGIC = b"Brumvale Data File"


def read_pack(path):
    with open(path, "rb") as handle:
        raw = handle.read()
    if raw[:18] != MAGIC or raw[18:20] != b"\x02\x00":
        raise SystemExit(f"{path} is not a data pack")
    (size,) = struct.unpack_from("<I", raw, 20)
    body = zlib.decompress(raw[24:])
    if len(body) != size:
        raise SystemExit(f"{path}: stored size {size}, stream holds {len(body)}")
    entries, position = [], 0
    while position < len(body):
        if body[position:position + 6] != b"BRVDFC":
            raise SystemExit(f"{path}: bad chunk at {position}")
        name_length, data_length = struct.unpack_from("<II", body, position + 6)
        position += 14
        name = body[position:position + name_length].decode("latin-1")
        position += name_length
        entries.append((name, body[position:position + data_length]))
        position += data_length
    return entries


def write_pack(path, entries):
    body = b"".join(b"BRVDFC" + struct.pack("<II", len(name), len(data)) + name.encode("latin-1") + data
                    for name, data in entries)
    with open(path, "wb") as handle:
        handle.write(MAGIC + b"\x02\x00" + struct.pack("<I", len(body)) + zlib.compress(body, 9))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("pack")
    parser.add_argument("--remove", nargs="+", default=[])
    arguments = parser.parse_args()
    entries = read_pack(arguments.pack)
    if not arguments.remove:
        for name, data in entries:
            print(f"{len(data):10} {name}")
        return 0
    missing = [name for name in arguments.remove if name not in {entry for entry, _ in entries}]
    if missing:
        raise SystemExit(f"not in the pack: {', '.join(missing)}")
    write_pack(arguments.pack, [(name, data) for name, data in entries if name not in arguments.remove])
    return 0


if __name__ == "__main__":
    sys.exit(main())
