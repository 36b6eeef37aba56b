"""Authors two small models in Blender and exports them as glTF, for the importer's tests.

- crate.glb: a cube "Crate" (material "Wood") with a child plane "Lid" (material "Metal"), a
  camera "Eye" and a point light "Lamp"; the action "Spin" turns the crate a quarter turn about the
  vertical axis in one second, linearly.
- blob.gltf with blob.bin: an empty "Pivot" holding a sphere "Blob" (material "Goo") with a shape
  key "Bulge". The action "Rise" lifts the pivot from 0 to 2 m in one second along Bezier keys,
  exported unsampled as a cubic spline (halfway it is at 1 m); the action "Swell" moves the shape
  key from 0 to 1.
- placed.glb: animations that move one property of a placed object. A sphere "Puff" 5 m ahead
  (glTF (0, 0, -5)) with a shape key "Grow" at 0.25 on the first frame (the mesh's default weight),
  which the action "Inflate" moves on to 1 in one second; and a cube "Turner" 2 m along x that the
  action "Turn" turns a quarter turn about the vertical axis in one second, without keys on its
  location.

Only regenerating the files needs Blender; the tests read the committed files. Run it with:
  blender -b --factory-startup --python tools/make_blender_models.py [-- model ...]
naming the models to make (crate, blob, placed), all of them without names.
"""

import math
import os
import sys

import bpy

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "objects3d", "gltf_loader", "files")
FPS = 24


def empty_scene():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.fps = FPS
    scene.frame_start = 1
    scene.frame_end = FPS + 1
    return scene


def material(name, color, metallic, roughness):
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    shader = mat.node_tree.nodes["Principled BSDF"]
    shader.inputs["Base Color"].default_value = color
    shader.inputs["Metallic"].default_value = metallic
    shader.inputs["Roughness"].default_value = roughness
    return mat


def keyframes(datablock, path, index, points, interpolation):
    """Keys (frame, value) on one channel of a property, all with the given interpolation."""
    for frame, value in points:
        getattr(datablock, path)[index] = value
        datablock.keyframe_insert(data_path=path, index=index, frame=frame)
    for curve in datablock.animation_data.action.fcurves:
        for point in curve.keyframe_points:
            point.interpolation = interpolation


def export(path, file_format):
    bpy.ops.export_scene.gltf(filepath=os.path.join(OUT, path), export_format=file_format, export_yup=True,
                              export_animations=True, export_force_sampling=False, export_cameras=True,
                              export_lights=True, export_morph=True, export_apply=False)


def crate():
    scene = empty_scene()
    bpy.ops.mesh.primitive_cube_add(size=1.0, location=(0, 0, 0))
    box = bpy.context.object
    box.name = "Crate"
    box.data.name = "CrateMesh"
    box.data.materials.append(material("Wood", (0.6, 0.4, 0.2, 1.0), 0.0, 0.7))
    bpy.ops.mesh.primitive_plane_add(size=1.0, location=(0, 0, 0.6))
    lid = bpy.context.object
    lid.name = "Lid"
    lid.data.name = "LidMesh"
    lid.data.materials.append(material("Metal", (0.8, 0.8, 0.8, 1.0), 1.0, 0.3))
    lid.parent = box

    camera = bpy.data.objects.new("Eye", bpy.data.cameras.new("EyeLens"))
    camera.location = (0, -5, 1)
    camera.rotation_euler = (math.radians(80), 0, 0)
    scene.collection.objects.link(camera)
    lamp_data = bpy.data.lights.new("LampBulb", type="POINT")
    lamp_data.energy = 100.0
    lamp = bpy.data.objects.new("Lamp", lamp_data)
    lamp.location = (2, -2, 3)
    scene.collection.objects.link(lamp)

    box.rotation_mode = "XYZ"
    keyframes(box, "rotation_euler", 2, [(1, 0.0), (FPS + 1, math.radians(90))], "LINEAR")
    box.animation_data.action.name = "Spin"
    export("crate.glb", "GLB")


def blob():
    empty_scene()
    pivot = bpy.data.objects.new("Pivot", None)
    bpy.context.scene.collection.objects.link(pivot)
    bpy.ops.mesh.primitive_uv_sphere_add(segments=8, ring_count=4, radius=0.5, location=(0, 0, 0))
    ball = bpy.context.object
    ball.name = "Blob"
    ball.data.name = "BlobMesh"
    ball.data.materials.append(material("Goo", (0.2, 0.8, 0.3, 1.0), 0.0, 0.5))
    ball.parent = pivot
    ball.shape_key_add(name="Basis")
    bulge = ball.shape_key_add(name="Bulge")
    for point in bulge.data:
        point.co = point.co * 1.5

    keyframes(pivot, "location", 2, [(1, 0.0), (FPS + 1, 2.0)], "BEZIER")
    pivot.animation_data.action.name = "Rise"
    keys = ball.data.shape_keys
    bulge.value = 0.0
    bulge.keyframe_insert(data_path="value", frame=1)
    bulge.value = 1.0
    bulge.keyframe_insert(data_path="value", frame=FPS + 1)
    for point in keys.animation_data.action.fcurves[0].keyframe_points:
        point.interpolation = "LINEAR"
    keys.animation_data.action.name = "Swell"
    export("blob.gltf", "GLTF_SEPARATE")


def placed():
    empty_scene()
    bpy.ops.mesh.primitive_uv_sphere_add(segments=8, ring_count=4, radius=0.5, location=(0, 5, 0))
    puff = bpy.context.object
    puff.name = "Puff"
    puff.data.name = "PuffMesh"
    puff.data.materials.append(material("Cloud", (0.9, 0.9, 0.9, 1.0), 0.0, 0.8))
    puff.shape_key_add(name="Basis")
    grow = puff.shape_key_add(name="Grow")
    for point in grow.data:
        point.co = point.co * 2.0
    grow.value = 0.25
    grow.keyframe_insert(data_path="value", frame=1)
    grow.value = 1.0
    grow.keyframe_insert(data_path="value", frame=FPS + 1)
    keys = puff.data.shape_keys
    for point in keys.animation_data.action.fcurves[0].keyframe_points:
        point.interpolation = "LINEAR"
    keys.animation_data.action.name = "Inflate"

    bpy.ops.mesh.primitive_cube_add(size=1.0, location=(2, 0, 0))
    turner = bpy.context.object
    turner.name = "Turner"
    turner.data.name = "TurnerMesh"
    turner.data.materials.append(material("Steel", (0.5, 0.5, 0.6, 1.0), 1.0, 0.4))
    turner.rotation_mode = "XYZ"
    keyframes(turner, "rotation_euler", 2, [(1, 0.0), (FPS + 1, math.radians(90))], "LINEAR")
    turner.animation_data.action.name = "Turn"
    export("placed.glb", "GLB")


MODELS = {"crate": crate, "blob": blob, "placed": placed}

os.makedirs(OUT, exist_ok=True)
wanted = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else list(MODELS)
for name in wanted:
    MODELS[name]()
