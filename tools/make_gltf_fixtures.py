#!/usr/bin/python3
"""Writes the small glTF files the importer's tests read, under tests/objects3d/gltf_loader/files/.

Every file is valid glTF 2.0 (the test suite runs the validator over them); refusals and damaged
files are made by the tests themselves.

- shapes.gltf with shapes.bin beside it: a quad with VEC4 tangents (drawn as triangles), a triangle
  strip, a triangle fan and a triangle with two morph targets, under one root node; the quad's node
  is placed by translation, rotation and scale, the strip's by a matrix, the morph node carries
  weights. Animations: "Turn" (a linear rotation of the quad in three keys), "Ease" (a cubic-spline
  translation of the quad: x = 1 + t - t^2 / 2 over two seconds, so 1.5 at t = 1), "Hop" (a held
  step of the fan), "Breathe" (five keys of the two morph weights) and "Still" (two equal keys).
- textured.glb: a quad whose material takes its base colour from a PNG inside the binary chunk
  (image "Checker", 2 x 2 RGBA), its emission from an unnamed 16-bit RGBA PNG there too (2 x 1)
  and its normal map from a data URI (1 x 1 RGB).
- beside.gltf with beside.bin and beside.png: a quad whose base colour comes from the PNG beside
  the file (2 x 2 RGBA, the same pixels as "Checker").

Run it with Debian's Python:  /usr/bin/python3 tools/make_gltf_fixtures.py
"""

import base64
import json
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "objects3d", "gltf_loader", "files")

FLOAT, UBYTE, USHORT, UINT = 5126, 5121, 5123, 5125
ARRAY_BUFFER, ELEMENT_ARRAY_BUFFER = 34962, 34963

CHECKER = [(255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255), (255, 255, 255, 128)]
DEEP = [(0x1234, 0xABCD, 0xFFFF, 0x8000), (0x0000, 0x00FF, 0x0100, 0xFFFF)]


def png(width, height, pixels, depth=8, channels=4):
    """A PNG of rows of pixel tuples, 8 or 16 bits per channel, RGB (3) or RGBA (4)."""
    fmt = ">" + ("B" if depth == 8 else "H") * channels
    raw = b""
    for row in range(height):
        raw += b"\x00" + b"".join(struct.pack(fmt, *pixels[row * width + x]) for x in range(width))

    def chunk(kind, payload):
        body = kind + payload
        return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, depth, 6 if channels == 4 else 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


class Gltf:
    """One document and its binary buffer, built up view by view."""

    def __init__(self):
        self.blob = bytearray()
        self.doc = {"asset": {"version": "2.0", "generator": "make_gltf_fixtures.py"},
                    "buffers": [], "bufferViews": [], "accessors": []}

    def view(self, data, target=None):
        while len(self.blob) % 4:
            self.blob += b"\x00"
        entry = {"buffer": 0, "byteOffset": len(self.blob), "byteLength": len(data)}
        if target:
            entry["target"] = target
        self.blob += data
        self.doc["bufferViews"].append(entry)
        return len(self.doc["bufferViews"]) - 1

    def accessor(self, values, kind, component=FLOAT, target=None, bounds=False):
        width = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4}[kind]
        code = {FLOAT: "f", UBYTE: "B", USHORT: "H", UINT: "I"}[component]
        flat = [v for element in values for v in (element if isinstance(element, (list, tuple)) else [element])]
        entry = {"bufferView": self.view(struct.pack("<%d%s" % (len(flat), code), *flat), target),
                 "componentType": component, "count": len(flat) // width, "type": kind}
        if bounds:
            columns = [flat[i::width] for i in range(width)]
            entry["min"] = [min(c) for c in columns]
            entry["max"] = [max(c) for c in columns]
        self.doc["accessors"].append(entry)
        return len(self.doc["accessors"]) - 1

    def positions(self, values):
        return self.accessor(values, "VEC3", target=ARRAY_BUFFER, bounds=True)

    def attribute(self, values, kind):
        return self.accessor(values, kind, target=ARRAY_BUFFER)

    def indices(self, values, component):
        return self.accessor(values, "SCALAR", component, target=ELEMENT_ARRAY_BUFFER)

    def keys(self, times):
        return self.accessor(times, "SCALAR", bounds=True)

    def save_gltf(self, name, bin_name):
        self.doc["buffers"] = [{"uri": bin_name, "byteLength": len(self.blob)}]
        write(name, json.dumps(self.doc, indent=1).encode())
        write(bin_name, bytes(self.blob))

    def save_glb(self, name):
        while len(self.blob) % 4:
            self.blob += b"\x00"
        self.doc["buffers"] = [{"byteLength": len(self.blob)}]
        text = json.dumps(self.doc).encode()
        text += b" " * (-len(text) % 4)
        body = struct.pack("<II", len(text), 0x4E4F534A) + text + struct.pack("<II", len(self.blob), 0x004E4942)
        body += bytes(self.blob)
        write(name, struct.pack("<III", 0x46546C67, 2, 12 + len(body)) + body)


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as file:
        file.write(data)


QUAD = [(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)]
QUAD_UV = [(0, 1), (1, 1), (1, 0), (0, 0)]
UP = [(0, 0, 1)] * 4


def textured_quad(g, material):
    """A quad mesh with normals and texture coordinates using the material."""
    primitive = {"attributes": {"POSITION": g.positions(QUAD), "NORMAL": g.attribute(UP, "VEC3"),
                                "TEXCOORD_0": g.attribute(QUAD_UV, "VEC2")},
                 "indices": g.indices([0, 1, 2, 0, 2, 3], UBYTE), "material": material}
    g.doc["meshes"] = [{"name": "Quad", "primitives": [primitive]}]
    g.doc["nodes"] = [{"name": "Quad", "mesh": 0}]
    g.doc["scenes"] = [{"nodes": [0]}]
    g.doc["scene"] = 0


def shapes():
    g = Gltf()
    tangents = [(1, 0, 0, 1), (1, 0, 0, -1), (0, 1, 0, 1), (0, 1, 0, -1)]
    quad = {"attributes": {"POSITION": g.positions(QUAD), "NORMAL": g.attribute(UP, "VEC3"),
                           "TANGENT": g.attribute(tangents, "VEC4"), "TEXCOORD_0": g.attribute(QUAD_UV, "VEC2")},
            "indices": g.indices([0, 1, 2, 0, 2, 3], USHORT), "material": 0}
    strip = {"attributes": {"POSITION": g.positions([(0, 0, 0), (0, 1, 0), (1, 0, 0), (1, 1, 0)])},
             "indices": g.indices([0, 1, 2, 3], UBYTE), "mode": 5}
    fan = {"attributes": {"POSITION": g.positions([(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)])},
           "indices": g.indices([0, 1, 2, 3], UINT), "mode": 6}
    triangle = [(0, 0, 0), (1, 0, 0), (0, 1, 0)]
    morph = {"attributes": {"POSITION": g.positions(triangle), "NORMAL": g.attribute(UP[:3], "VEC3")},
             "indices": g.indices([0, 1, 2], UBYTE),
             "targets": [{"POSITION": g.positions([(0, 0, 1)] * 3), "NORMAL": g.attribute([(0, 0.5, 0)] * 3, "VEC3")},
                         {"POSITION": g.positions([(1, 0, 0), (2, 0, 0), (3, 0, 0)])}]}
    g.doc["materials"] = [{"name": "Plain", "pbrMetallicRoughness": {"baseColorFactor": [0.5, 0.5, 0.5, 1]}}]
    g.doc["meshes"] = [{"name": "Quad", "primitives": [quad]}, {"name": "Strip", "primitives": [strip]},
                       {"name": "Fan", "primitives": [fan]},
                       {"name": "Morph", "primitives": [morph], "weights": [0, 0]}]
    half = math.sqrt(0.5)
    g.doc["nodes"] = [
        {"name": "Root", "children": [1, 2, 3, 4]},
        {"name": "Quad", "mesh": 0, "translation": [1, 2, 3], "rotation": [0, 0, half, half], "scale": [2, 2, 2]},
        {"name": "Strip", "mesh": 1, "matrix": [3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 3, 0, 4, 5, 6, 1]},
        {"name": "Fan", "mesh": 2},
        {"name": "Morph", "mesh": 3, "weights": [0.25, 0.5]},
    ]
    g.doc["scenes"] = [{"nodes": [0]}]
    g.doc["scene"] = 0

    def animation(name, node, path, times, values, kind, interpolation="LINEAR"):
        sampler = {"input": g.keys(times), "output": g.accessor(values, kind), "interpolation": interpolation}
        return {"name": name, "samplers": [sampler], "channels": [{"sampler": 0, "target": {"node": node, "path": path}}]}

    turn = [(0, 0, 0, 1), (0, half, 0, half), (0, 1, 0, 0)]
    # In-tangent, value and out-tangent per key; the outer tangents are never used.
    ease = [(0, 0, 0), (1, 2, 3), (1, 0, 0), (-1, 0, 0), (1, 2, 3), (0, 0, 0)]
    g.doc["animations"] = [
        animation("Turn", 1, "rotation", [0, 1, 2], turn, "VEC4"),
        animation("Ease", 1, "translation", [0, 2], ease, "VEC3", "CUBICSPLINE"),
        animation("Hop", 3, "translation", [0, 1], [(0, 0, 0), (0, 1, 0)], "VEC3", "STEP"),
        animation("Breathe", 4, "weights", [0, 1, 2, 3, 4], [0, 1, 0.5, 0.5, 1, 0, 0.5, 0.5, 0, 1], "SCALAR"),
        animation("Still", 3, "scale", [0, 1], [(1, 1, 1), (1, 1, 1)], "VEC3"),
    ]
    g.save_gltf("shapes.gltf", "shapes.bin")


def textured():
    g = Gltf()
    checker = g.view(png(2, 2, CHECKER))
    deep = g.view(png(2, 1, DEEP, depth=16))
    normal = png(1, 1, [(128, 128, 255)], channels=3)
    g.doc["images"] = [{"name": "Checker", "bufferView": checker, "mimeType": "image/png"},
                       {"bufferView": deep, "mimeType": "image/png"},
                       {"uri": "data:image/png;base64," + base64.b64encode(normal).decode()}]
    g.doc["samplers"] = [{"magFilter": 9729, "minFilter": 9987}]
    g.doc["textures"] = [{"sampler": 0, "source": i} for i in range(3)]
    g.doc["materials"] = [{"name": "Painted", "pbrMetallicRoughness": {"baseColorTexture": {"index": 0}},
                           "emissiveTexture": {"index": 1}, "emissiveFactor": [1, 1, 1],
                           "normalTexture": {"index": 2, "scale": 0.5}}]
    textured_quad(g, 0)
    g.save_glb("textured.glb")


def beside():
    g = Gltf()
    write("beside.png", png(2, 2, CHECKER))
    g.doc["images"] = [{"uri": "beside.png"}]
    g.doc["textures"] = [{"source": 0}]
    g.doc["materials"] = [{"name": "Papered", "pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}}]
    textured_quad(g, 0)
    g.save_gltf("beside.gltf", "beside.bin")


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    shapes()
    textured()
    beside()
