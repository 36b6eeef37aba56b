"""The stand-in kit's writers: GLB structure, track tables and the production folders.

    /usr/bin/python3 tests/tools/standin_test.py      (from the project root)
"""
import json
import math
import os
import struct
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))

from standin import gltf, production, shapes, tracks  # noqa: E402


def glb_json(data):
    magic, version, length = struct.unpack_from("<4sII", data)
    assert (magic, version, length) == (b"glTF", 2, len(data))
    json_length, kind = struct.unpack_from("<I4s", data, 12)
    assert kind == b"JSON"
    return json.loads(data[20:20 + json_length])


class GlbWriter(unittest.TestCase):
    def test_named_nodes_meshes_and_materials_as_the_scenes_find_them(self):
        doc = gltf.Document()
        steel = doc.material("Steel", base=(0.5, 0.5, 0.5, 1), metallic=1)
        lid = doc.node("Lid", mesh=doc.mesh("Lid", [(shapes.box((1, 0.1, 1)), steel)]), translation=(0, 1, 0))
        doc.node("Press", mesh=doc.mesh("Press", [(shapes.box((1, 1, 1)), steel)]), children=[lid], root=True)
        doc.animation("Open", [(lid, "rotation", [0, 1], [shapes.quaternion((1, 0, 0), 0),
                                                          shapes.quaternion((1, 0, 0), 1)])])
        document = glb_json(doc.glb_bytes())
        self.assertEqual([node["name"] for node in document["nodes"]], ["Lid", "Press"])
        self.assertEqual(document["scenes"][0]["nodes"], [1])
        self.assertEqual(document["nodes"][1]["children"], [0])
        primitive = document["meshes"][0]["primitives"][0]
        self.assertEqual(primitive["mode"], gltf.TRIANGLES)
        self.assertEqual(document["accessors"][primitive["indices"]]["count"], 36)
        self.assertEqual(document["accessors"][primitive["attributes"]["POSITION"]]["count"], 24)
        self.assertNotIn("byteStride", json.dumps(document["bufferViews"]))
        self.assertEqual(document["animations"][0]["channels"][0]["target"], {"node": 0, "path": "rotation"})

    def test_output_is_reproducible(self):
        def build():
            doc = gltf.Document()
            doc.node("Ball", mesh=doc.mesh("Ball", [(shapes.sphere(1), doc.material("White"))]), root=True)
            return doc.glb_bytes()
        self.assertEqual(build(), build())

    def test_text_form_names_its_buffer_beside_it_with_the_same_bytes(self):
        doc = gltf.Document()
        doc.node("Saucer", mesh=doc.mesh("Saucer", [(shapes.sphere(1), doc.material("Hull"))]), root=True)
        with tempfile.TemporaryDirectory() as folder:
            doc.write_gltf(os.path.join(folder, "craft", "scene.gltf"))
            with open(os.path.join(folder, "craft", "scene.gltf"), encoding="utf-8") as handle:
                document = json.load(handle)
            with open(os.path.join(folder, "craft", "scene.bin"), "rb") as handle:
                blob = handle.read()
        self.assertEqual(document["buffers"], [{"byteLength": len(blob), "uri": "scene.bin"}])
        binary = doc.glb_bytes()
        self.assertIn(blob, binary)
        self.assertEqual({key: value for key, value in document.items() if key != "buffers"},
                         {key: value for key, value in glb_json(binary).items() if key != "buffers"})


    def test_cameras_and_punctual_lights_hang_on_their_nodes(self):
        doc = gltf.Document()
        eye = doc.camera("Eye", yfov=0.5)
        lamp = doc.light("Lamp", color=(1, 0.5, 0), intensity=0.0, range=10)
        doc.node("Static_Camera_3", camera=eye, root=True)
        doc.node("Lamp", light=lamp, root=True)
        document = glb_json(doc.glb_bytes())
        self.assertEqual(document["nodes"][0]["camera"], 0)
        self.assertEqual(document["cameras"][0]["perspective"]["yfov"], 0.5)
        self.assertEqual(document["nodes"][1]["extensions"]["KHR_lights_punctual"]["light"], 0)
        light = document["extensions"]["KHR_lights_punctual"]["lights"][0]
        self.assertEqual((light["type"], light["intensity"], light["range"]), ("point", 0.0, 10.0))
        self.assertEqual(document["extensionsUsed"], ["KHR_lights_punctual"])

    def test_a_text_gltf_names_its_buffer_beside_it(self):
        doc = gltf.Document()
        doc.node("Cube", mesh=doc.mesh("Cube", [(shapes.box((1, 1, 1)), doc.material("M"))]), root=True)
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "a model", "model.gltf")
            doc.write_gltf(path)
            with open(path, encoding="utf-8") as handle:
                document = json.load(handle)
            self.assertEqual(document["buffers"][0]["uri"], "model.bin")
            self.assertEqual(os.path.getsize(os.path.join(folder, "a model", "model.bin")),
                             document["buffers"][0]["byteLength"])


class Shapes(unittest.TestCase):
    def test_look_rotation_turns_minus_z_towards_the_target(self):
        for eye, target, up in (((0, 0, 5), (0, 0, 0), (0, 1, 0)), ((3, 4, -2), (0, 1, 0), (0, 1, 0)),
                                ((0, 10, 0), (1, 0, 0), (0, 0, 1))):
            x, y, z, w = shapes.look_rotation(eye, target, up)
            forward = shapes.rotation_matrix((x, y, z), 2 * math.acos(max(-1.0, min(1.0, w)))) @ [0, 0, -1] \
                if abs(w) < 1 else [0, 0, -1]
            wanted = [t - e for t, e in zip(target, eye)]
            norm = math.sqrt(sum(v * v for v in wanted))
            for got, want in zip(forward, wanted):
                self.assertAlmostEqual(got, want / norm, places=6)

    def test_triangles_face_outward_with_unit_normals(self):
        for mesh in (shapes.box((1, 2, 3)), shapes.sphere(1), shapes.cylinder(0.5, 2, top_radius=0.2),
                     shapes.lathe([(0.0, 0.0), (1.0, 0.5), (1.2, 1.0)])):
            corners = mesh.positions[mesh.indices]
            face = shapes.np.cross(corners[:, 1] - corners[:, 0], corners[:, 2] - corners[:, 0])
            self.assertTrue((shapes.np.linalg.norm(face, axis=1) > 0).all(), "no degenerate triangle")
            self.assertTrue(((face * mesh.normals[mesh.indices[:, 0]]).sum(axis=1) > 0).all())
            self.assertTrue(shapes.np.allclose(shapes.np.linalg.norm(mesh.normals, axis=1), 1, atol=1e-5))


class TrackTables(unittest.TestCase):
    def test_keys_in_beats_become_rows_in_order(self):
        table = [(2, "a", 1.5, "linear"), (0, "a", 0, "step"), (0.125, "b", 3, "ramp")]
        self.assertEqual(tracks.keys_by_track(table), {"a": [(0, 0.0, 0), (16, 1.5, 1)], "b": [(1, 3.0, 3)]})
        self.assertEqual(tracks.encode([(16, 1.5, 1)]), struct.pack("<iifB", 1, 16, 1.5, 1))

    def test_a_time_between_rows_and_an_unopened_track_are_refused(self):
        with self.assertRaises(ValueError):
            tracks.keys_by_track([(0.1, "a", 1, "step")])
        with tempfile.TemporaryDirectory() as folder, self.assertRaises(ValueError):
            tracks.write_tracks(folder, [(0, "typo", 1, "step")], ["a"])

    def test_every_opened_track_gets_a_file(self):
        with tempfile.TemporaryDirectory() as folder:
            tracks.write_tracks(folder, [(1, "a", 2, "smooth")], ["a", "b"])
            with open(os.path.join(folder, "_b.track"), "rb") as handle:
                self.assertEqual(handle.read(), struct.pack("<i", 0))
            with open(os.path.join(folder, "_a.track"), "rb") as handle:
                self.assertEqual(handle.read(), struct.pack("<iifB", 1, 8, 2.0, 2))


class Productions(unittest.TestCase):
    def test_the_default_production_keeps_the_engines_track_folder(self):
        self.assertEqual(production.tracks_folder(11), os.path.join(production.ROOT, "sync_tracker"))
        self.assertEqual(production.tracks_folder(5), os.path.join(production.ROOT, "sync_tracker", "set5"))


if __name__ == "__main__":
    unittest.main()
