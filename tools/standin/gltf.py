"""A small glTF 2.0 binary (.glb) writer for stand-in models.

    from standin import gltf, shapes
    doc = gltf.Document()
    steel = doc.material("Steel", base=(0.6, 0.6, 0.65, 1), metallic=0.8, roughness=0.35)
    paint = doc.material("Paint", base_texture=doc.texture("Paint", images.png_bytes(pixels)))
    body = doc.mesh("Body", [(shapes.box((1, 0.5, 1)), steel)])
    lid = doc.node("Lid", mesh=doc.mesh("Lid", [(shapes.box((1, 0.1, 1)), steel)]), translation=(0, 0.6, 0))
    doc.node("Base", mesh=body, children=[lid], root=True)
    doc.animation("Spin", [(lid, "rotation", [0, 1, 2], [q0, q1, q2])])
    doc.write("data/models/x/press.glb")

What the engine's importer relies on, and this writer always does: every primitive is indexed
triangles (UNSIGNED_INT indices), attributes are float (POSITION, NORMAL, TEXCOORD_0), buffer views
are tightly packed (no stride), one scene, the materials use only the core metallic-roughness
members (base colour and emissive textures among them), and a .glb is self-contained (a text
.gltf may name image files beside it). Nodes keep the names given here; the importer names them
"<file stem>-<name>". Output is byte-for-byte reproducible.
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
        self._external_images = False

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

    def texture(self, name, data=None, mime="image/png", uri=None):
        """A texture (repeating, mipmapped) of one image: the encoded bytes inside the buffer, or a
        file beside a text .gltf named by uri (the caller writes that file)."""
        image = {"name": name}
        if uri is None:
            image["bufferView"] = self._view(data, None)
            image["mimeType"] = mime
        else:
            image["uri"] = uri
            self._external_images = True
        self._json.setdefault("images", []).append(image)
        if "samplers" not in self._json:
            self._json["samplers"] = [{"magFilter": 9729, "minFilter": 9987, "wrapS": 10497, "wrapT": 10497}]
        textures = self._json.setdefault("textures", [])
        textures.append({"sampler": 0, "source": len(self._json["images"]) - 1})
        return len(textures) - 1

    def material(self, name, base=(1, 1, 1, 1), metallic=0.0, roughness=0.6, emissive=(0, 0, 0),
                 double_sided=False, alpha_mode="OPAQUE", base_texture=None, emissive_texture=None):
        """Texture arguments are indexes from texture(); an emissive texture is scaled by `emissive`."""
        material = {"name": name,
                    "pbrMetallicRoughness": {"baseColorFactor": [float(c) for c in base],
                                             "metallicFactor": float(metallic), "roughnessFactor": float(roughness)}}
        if base_texture is not None:
            material["pbrMetallicRoughness"]["baseColorTexture"] = {"index": base_texture}
        if emissive_texture is not None:
            material["emissiveTexture"] = {"index": emissive_texture}
        if any(emissive):
            material["emissiveFactor"] = [float(c) for c in emissive]
        if double_sided:
            material["doubleSided"] = True
        if alpha_mode != "OPAQUE":
            material["alphaMode"] = alpha_mode
        self._json["materials"].append(material)
        return len(self._json["materials"]) - 1

    def mesh(self, name, parts, weights=None):
        """parts: [(shapes.Mesh, material index)], one primitive each, or (mesh, material, targets)
        with morph targets: a list of position offsets per vertex (N x 3) each, at most four, the
        same number in every part; weights are the mesh's default morph weights."""
        primitives = []
        for part in parts:
            geometry, material = part[:2]
            attributes = {
                "POSITION": self._accessor(geometry.positions.astype("<f4"), "VEC3", ARRAY_BUFFER, bounds=True),
                "NORMAL": self._accessor(geometry.normals.astype("<f4"), "VEC3", ARRAY_BUFFER),
                "TEXCOORD_0": self._accessor(geometry.uvs.astype("<f4"), "VEC2", ARRAY_BUFFER),
            }
            indices = self._accessor(geometry.indices.astype("<u4").reshape(-1), "SCALAR", ELEMENT_ARRAY_BUFFER,
                                     bounds=True)
            primitive = {"attributes": attributes, "indices": indices, "material": material, "mode": TRIANGLES}
            if len(part) > 2:
                primitive["targets"] = [
                    {"POSITION": self._accessor(np.asarray(offsets, dtype="<f4").reshape(-1, 3), "VEC3", ARRAY_BUFFER,
                                                bounds=True)} for offsets in part[2]]
            primitives.append(primitive)
        mesh = {"name": name, "primitives": primitives}
        if weights is not None:
            mesh["weights"] = [float(w) for w in weights]
        self._json["meshes"].append(mesh)
        return len(self._json["meshes"]) - 1

    def camera(self, name, yfov=0.8, znear=0.1, zfar=500.0, aspect=16 / 9):
        """A perspective camera (field of view in radians); a node shows it looking down its -z."""
        self._json.setdefault("cameras", []).append(
            {"name": name, "type": "perspective",
             "perspective": {"yfov": float(yfov), "znear": float(znear), "zfar": float(zfar),
                             "aspectRatio": float(aspect)}})
        return len(self._json["cameras"]) - 1

    def light(self, name, color=(1, 1, 1), intensity=1.0, kind="point", range=None):
        """A punctual light (KHR_lights_punctual): "point", "spot" or "directional"."""
        light = {"name": name, "type": kind, "color": [float(c) for c in color], "intensity": float(intensity)}
        if range is not None:
            light["range"] = float(range)
        if kind == "spot":
            light["spot"] = {"innerConeAngle": 0.3, "outerConeAngle": 0.6}
        lights = self._json.setdefault("extensions", {}).setdefault("KHR_lights_punctual", {"lights": []})["lights"]
        lights.append(light)
        used = self._json.setdefault("extensionsUsed", [])
        if "KHR_lights_punctual" not in used:
            used.append("KHR_lights_punctual")
        return len(lights) - 1

    def node(self, name, mesh=None, translation=None, rotation=None, scale=None, children=(), root=False,
             camera=None, light=None, weights=None):
        """A named node; rotation is a quaternion (x, y, z, w). root=True puts it in the scene.
        weights: the node's own morph weights for its mesh's targets."""
        node = {"name": name}
        if mesh is not None:
            node["mesh"] = mesh
        if weights is not None:
            node["weights"] = [float(w) for w in weights]
        if camera is not None:
            node["camera"] = camera
        if light is not None:
            node["extensions"] = {"KHR_lights_punctual": {"light": light}}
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
        path "translation"/"scale" take 3 values per key, "rotation" 4 (x, y, z, w), "weights" one
        per morph target."""
        samplers, targets = [], []
        for node, path, times, values in channels:
            time_accessor = self._accessor(np.asarray(times, dtype="<f4").reshape(-1, 1), "SCALAR", None,
                                           bounds=True)
            if path == "weights":
                value_accessor = self._accessor(np.asarray(values, dtype="<f4").reshape(-1, 1), "SCALAR", None)
            else:
                width = 4 if path == "rotation" else 3
                value_accessor = self._accessor(np.asarray(values, dtype="<f4").reshape(-1, width),
                                                "VEC4" if width == 4 else "VEC3", None)
            samplers.append({"input": time_accessor, "output": value_accessor, "interpolation": "LINEAR"})
            targets.append({"sampler": len(samplers) - 1, "target": {"node": node, "path": path}})
        self._json.setdefault("animations", []).append({"name": name, "samplers": samplers, "channels": targets})

    # -- output ----------------------------------------------------------------------------------

    def _document(self):
        document = dict(self._json)
        for key in ("materials", "meshes", "accessors", "bufferViews"):
            if not document[key]:
                del document[key]
        blob = bytes(self._blob) + b"\x00" * (-len(self._blob) % 4)
        document["buffers"] = [{"byteLength": len(blob)}] if blob else []
        if not blob:
            del document["buffers"]
        return document, blob

    def glb_bytes(self):
        document, blob = self._document()
        text = json.dumps(document, separators=(",", ":"), sort_keys=True).encode("utf-8")
        text += b" " * (-len(text) % 4)
        chunks = struct.pack("<I4s", len(text), b"JSON") + text
        if blob:
            chunks += struct.pack("<I4s", len(blob), b"BIN\x00") + blob
        return struct.pack("<4sII", b"glTF", 2, 12 + len(chunks)) + chunks

    def write(self, path):
        if self._external_images:
            raise ValueError("a .glb holds its images inside: " + path)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as handle:
            handle.write(self.glb_bytes())

    def write_gltf(self, path):
        """A text .gltf with its buffer beside it in <stem>.bin, referred to by that name (image
        files named by texture(uri=...) are the caller's to write)."""
        document, blob = self._document()
        os.makedirs(os.path.dirname(path), exist_ok=True)
        bin_name = os.path.splitext(os.path.basename(path))[0] + ".bin"
        if blob:
            document["buffers"][0]["uri"] = bin_name
            with open(os.path.join(os.path.dirname(path), bin_name), "wb") as handle:
                handle.write(blob)
        with open(path, "w", encoding="utf-8") as handle:
            json.dump(document, handle, indent=1, sort_keys=True)
            handle.write("\n")
