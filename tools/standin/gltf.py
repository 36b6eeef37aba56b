"""A small glTF 2.0 writer for stand-in models: binary (.glb), or text (.gltf) with its .bin beside it.

    from standin import gltf, shapes
    doc = gltf.Document()
    steel = doc.material("Steel", base=(0.6, 0.6, 0.65, 1), metallic=0.8, roughness=0.35)
    body = doc.mesh("Body", [(shapes.box((1, 0.5, 1)), steel)])
    lid = doc.node("Lid", mesh=doc.mesh("Lid", [(shapes.box((1, 0.1, 1)), steel)]), translation=(0, 0.6, 0))
    doc.node("Base", mesh=body, children=[lid], root=True)
    doc.animation("Spin", [(lid, "rotation", [0, 1, 2], [q0, q1, q2])])
    doc.write("data/models/x/press.glb")          # or doc.write_gltf("data/models/x/scene.gltf")

What the engine's importer relies on, and this writer always does: every primitive is indexed
triangles (UNSIGNED_INT indices), attributes are float (POSITION, NORMAL, TEXCOORD_0), buffer views
are tightly packed (no stride), one scene, the materials use only the core metallic-roughness
members, and a .glb is self-contained. Nodes keep the names given here; the importer names
them "<file stem>-<name>". Output is byte-for-byte reproducible.
"""

import json
import os
import struct

import numpy as np

ARRAY_BUFFER = 34962
ELEMENT_ARRAY_BUFFER = 34963
FLOAT = 5126
UNSIGNED_INT = 5125
TRIANGLES = 4


class Document:
    def __init__(self, generator="Brumvale stand-in kit"):
        self._json = {"asset": {"version": "2.0", "generator": generator}, "scenes": [{"nodes": []}], "scene": 0,
                      "nodes": [], "meshes": [], "materials": [], "accessors": [], "bufferViews": [],
                      "buffers": []}
        self._blob = bytearray()

    # -- buffers ---------------------------------------------------------------------------------

    def _view(self, data, target):
        while len(self._blob) % 4:
            self._blob.append(0)
        offset = len(self._blob)
        self._blob += data
        view = {"buffer": 0, "byteOffset": offset, "byteLength": len(data)}
        if target is not None:
            view["target"] = target
        self._json["bufferViews"].append(view)
        return len(self._json["bufferViews"]) - 1

    def _accessor(self, array, kind, target, bounds=False):
        array = np.ascontiguousarray(array)
        component = UNSIGNED_INT if array.dtype == np.uint32 else FLOAT
        accessor = {"bufferView": self._view(array.tobytes(), target), "componentType": component,
                    "count": int(array.shape[0]), "type": kind}
        if bounds:
            flat = array.reshape(array.shape[0], -1)
            accessor["min"] = [float(v) for v in flat.min(axis=0)]
            accessor["max"] = [float(v) for v in flat.max(axis=0)]
        self._json["accessors"].append(accessor)
        return len(self._json["accessors"]) - 1

    # -- content ---------------------------------------------------------------------------------

    def material(self, name, base=(1, 1, 1, 1), metallic=0.0, roughness=0.6, emissive=(0, 0, 0),
                 double_sided=False, alpha_mode="OPAQUE"):
        material = {"name": name,
                    "pbrMetallicRoughness": {"baseColorFactor": [float(c) for c in base],
                                             "metallicFactor": float(metallic), "roughnessFactor": float(roughness)}}
        if any(emissive):
            material["emissiveFactor"] = [float(c) for c in emissive]
        if double_sided:
            material["doubleSided"] = True
        if alpha_mode != "OPAQUE":
            material["alphaMode"] = alpha_mode
        self._json["materials"].append(material)
        return len(self._json["materials"]) - 1

    def mesh(self, name, parts):
        """parts: [(shapes.Mesh, material index)], one primitive each."""
        primitives = []
        for geometry, material in parts:
            attributes = {
                "POSITION": self._accessor(geometry.positions.astype("<f4"), "VEC3", ARRAY_BUFFER, bounds=True),
                "NORMAL": self._accessor(geometry.normals.astype("<f4"), "VEC3", ARRAY_BUFFER),
                "TEXCOORD_0": self._accessor(geometry.uvs.astype("<f4"), "VEC2", ARRAY_BUFFER),
            }
            indices = self._accessor(geometry.indices.astype("<u4").reshape(-1), "SCALAR", ELEMENT_ARRAY_BUFFER,
                                     bounds=True)
            primitives.append({"attributes": attributes, "indices": indices, "material": material,
                               "mode": TRIANGLES})
        self._json["meshes"].append({"name": name, "primitives": primitives})
        return len(self._json["meshes"]) - 1

    def node(self, name, mesh=None, translation=None, rotation=None, scale=None, children=(), root=False):
        """A named node; rotation is a quaternion (x, y, z, w). root=True puts it in the scene."""
        node = {"name": name}
        if mesh is not None:
            node["mesh"] = mesh
        if translation is not None:
            node["translation"] = [float(v) for v in translation]
        if rotation is not None:
            node["rotation"] = [float(v) for v in rotation]
        if scale is not None:
            node["scale"] = [float(v) for v in scale]
        if children:
            node["children"] = list(children)
        self._json["nodes"].append(node)
        index = len(self._json["nodes"]) - 1
        if root:
            self._json["scenes"][0]["nodes"].append(index)
        return index

    def animation(self, name, channels):
        """channels: [(node, path, times in seconds, values)], linear interpolation;
        path "translation"/"scale" take 3 values per key, "rotation" 4 (x, y, z, w)."""
        samplers, targets = [], []
        for node, path, times, values in channels:
            width = 4 if path == "rotation" else 3
            time_accessor = self._accessor(np.asarray(times, dtype="<f4").reshape(-1, 1), "SCALAR", None,
                                           bounds=True)
            value_accessor = self._accessor(np.asarray(values, dtype="<f4").reshape(-1, width),
                                            "VEC4" if width == 4 else "VEC3", None)
            samplers.append({"input": time_accessor, "output": value_accessor, "interpolation": "LINEAR"})
            targets.append({"sampler": len(samplers) - 1, "target": {"node": node, "path": path}})
        self._json.setdefault("animations", []).append({"name": name, "samplers": samplers, "channels": targets})

    # -- output ----------------------------------------------------------------------------------

    def _document(self, blob, uri=None):
        document = dict(self._json)
        for key in ("materials", "meshes", "accessors", "bufferViews"):
            if not document[key]:
                del document[key]
        document["buffers"] = [{"byteLength": len(blob)}] if blob else []
        if blob and uri:
            document["buffers"][0]["uri"] = uri
        if not blob:
            del document["buffers"]
        return document

    def _padded_blob(self):
        return bytes(self._blob) + b"\x00" * (-len(self._blob) % 4)

    def glb_bytes(self):
        blob = self._padded_blob()
        text = json.dumps(self._document(blob), separators=(",", ":"), sort_keys=True).encode("utf-8")
        text += b" " * (-len(text) % 4)
        chunks = struct.pack("<I4s", len(text), b"JSON") + text
        if blob:
            chunks += struct.pack("<I4s", len(blob), b"BIN\x00") + blob
        return struct.pack("<4sII", b"glTF", 2, 12 + len(chunks)) + chunks

    def write(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as handle:
            handle.write(self.glb_bytes())

    def write_gltf(self, path):
        """The text form: <stem>.gltf and its buffer <stem>.bin beside it."""
        os.makedirs(os.path.dirname(path), exist_ok=True)
        blob = self._padded_blob()
        stem = os.path.splitext(os.path.basename(path))[0]
        document = self._document(blob, uri=stem + ".bin")
        with open(path, "w", encoding="utf-8") as handle:
            json.dump(document, handle, indent=1, sort_keys=True)
            handle.write("\n")
        if blob:
            with open(os.path.join(os.path.dirname(path), stem + ".bin"), "wb") as handle:
                handle.write(blob)
