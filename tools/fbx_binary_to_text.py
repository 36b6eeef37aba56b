"""Writes a binary FBX file in the FBX text form, element for element, for the importer's tests.

Modelling tools export FBX in the binary form only; the text form of the same scene lets the tests
check that both forms import alike. Object names change form as the two forms write them: the
binary "name\\x00\\x01Class" becomes the text "Class::name". Raw (R) properties, which the engine
does not read from text files, are written as empty strings.

  /usr/bin/python3 tools/fbx_binary_to_text.py in.fbx out.fbx
"""

import struct
import sys
import zlib

MAGIC = b"Kaydara FBX Binary  \x00\x1a\x00"
ARRAY_FORMATS = {"f": "f", "d": "d", "l": "q", "i": "i", "b": "b"}
SCALAR_FORMATS = {"Y": "<h", "C": "<B", "I": "<i", "F": "<f", "D": "<d", "L": "<q"}


def read_property(data, at):
    kind = chr(data[at])
    at += 1
    if kind in SCALAR_FORMATS:
        fmt = SCALAR_FORMATS[kind]
        (value,) = struct.unpack_from(fmt, data, at)
        return (kind, value), at + struct.calcsize(fmt)
    if kind in ARRAY_FORMATS:
        count, encoding, length = struct.unpack_from("<III", data, at)
        at += 12
        payload = data[at:at + length]
        if encoding == 1:
            payload = zlib.decompress(payload)
        values = struct.unpack("<%d%s" % (count, ARRAY_FORMATS[kind]), payload)
        return (kind, values), at + length
    if kind in "SR":
        (length,) = struct.unpack_from("<I", data, at)
        at += 4
        return (kind, data[at:at + length]), at + length
    raise ValueError("unknown property type %r at byte %d" % (kind, at - 1))


def read_records(data, at, end, wide):
    """The records from `at` up to `end` or a null record: (name, properties, children) each."""
    head = "<QQQ" if wide else "<III"
    head_size = struct.calcsize(head)
    records = []
    while at < end:
        record_end, count, _ = struct.unpack_from(head, data, at)
        if record_end == 0:
            break
        name_length = data[at + head_size]
        name = data[at + head_size + 1:at + head_size + 1 + name_length].decode("ascii")
        at += head_size + 1 + name_length
        properties = []
        for _ in range(count):
            prop, at = read_property(data, at)
            properties.append(prop)
        children = read_records(data, at, record_end, wide) if at < record_end else []
        records.append((name, properties, children))
        at = record_end
    return records


def number(value):
    if isinstance(value, float):
        text = repr(value)
        return text[:-2] if text.endswith(".0") else text
    return str(value)


def text_of(prop):
    kind, value = prop
    if kind == "S":
        if b"\x00\x01" in value:
            name, cls = value.split(b"\x00\x01", 1)
            value = cls + b"::" + name
        return '"' + value.decode("utf-8", "replace").replace('"', "&quot;") + '"'
    if kind == "R":
        return '""'
    if kind == "C":
        return "T" if value else "F"
    return number(value)


def write_records(records, depth, out):
    indent = "\t" * depth
    for name, properties, children in records:
        arrays = [p for p in properties if p[0] in ARRAY_FORMATS]
        if arrays:
            values = arrays[0][1]
            out.append("%s%s: *%d {\n%s\ta: %s\n%s}\n" % (indent, name, len(values), indent,
                                                        ",".join(number(v) for v in values), indent))
            continue
        line = "%s%s: %s" % (indent, name, ", ".join(text_of(p) for p in properties))
        if children or not properties:
            out.append(line + " {\n")
            write_records(children, depth + 1, out)
            out.append(indent + "}\n")
        else:
            out.append(line + "\n")


def main(source, target):
    with open(source, "rb") as f:
        data = f.read()
    if not data.startswith(MAGIC):
        raise SystemExit("%s is not a binary FBX file" % source)
    (version,) = struct.unpack_from("<I", data, len(MAGIC))
    records = read_records(data, len(MAGIC) + 4, len(data), version >= 7500)
    out = ["; FBX %d.%d.0 project file\n" % (version // 1000, version % 1000 // 100)]
    write_records(records, 0, out)
    with open(target, "w", encoding="utf-8") as f:
        f.write("".join(out))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
