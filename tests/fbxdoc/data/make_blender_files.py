# Makes the FBX files the reader's tests load, with Debian's Blender:
#   blender -b --factory-startup --python-exit-code 1 -P make_blender_files.py -- <output folder>
# Every value a test checks is set here; the files are committed, so the tests do not need Blender.
import math
import os
import sys

import bpy

out = sys.argv[sys.argv.index("--") + 1]


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.fps = 24
    scene.frame_start = 0
    scene.frame_end = 24
    return scene


def material(name, color, emission=None):
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    bsdf = m.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = (*color, 1.0)
    if emission:
        bsdf.inputs["Emission"].default_value = (*emission, 1.0)
        bsdf.inputs["Emission Strength"].default_value = 1.0
    return m


def export(name, **options):
    # Blender's own axes and units, so that the values in the file are the values set here.
    bpy.ops.export_scene.fbx(filepath=os.path.join(out, name), axis_forward="Y", axis_up="Z",
                             apply_unit_scale=False, apply_scale_options="FBX_SCALE_NONE",
                             add_leaf_bones=False, **options)


def static_scene():
    reset()
    bpy.ops.mesh.primitive_cube_add(size=2, location=(1, 2, 3))
    cube = bpy.context.object
    cube.name = "Cube"
    cube.data.materials.append(material("Red", (1, 0, 0)))
    cube.data.materials.append(material("Glow", (0, 1, 0), emission=(0, 0, 1)))
    for polygon in cube.data.polygons:
        polygon.material_index = 1 if polygon.index >= 4 else 0
    bpy.ops.mesh.primitive_plane_add(size=4, location=(0, 0, -1))
    bpy.context.object.name = "Floor"
    light = bpy.data.lights.new("Lamp", type="POINT")
    light.color = (1.0, 0.5, 0.25)
    light.energy = 100
    lamp = bpy.data.objects.new("Lamp", light)
    lamp.location = (4, 1, 6)
    bpy.context.collection.objects.link(lamp)
    sun = bpy.data.objects.new("Sun", bpy.data.lights.new("Sun", type="SUN"))
    bpy.context.collection.objects.link(sun)
    camera = bpy.data.cameras.new("Camera")
    camera.lens = 35
    camera.clip_start = 0.5
    camera.clip_end = 250
    cam = bpy.data.objects.new("Camera", camera)
    cam.location = (7, -6, 5)
    bpy.context.collection.objects.link(cam)
    export("static_scene.fbx", object_types={"MESH", "LIGHT", "CAMERA"}, bake_anim=False)


def animated_scene():
    scene = reset()
    mover = bpy.data.objects.new("Mover", None)
    bpy.context.collection.objects.link(mover)
    mover.rotation_mode = "XYZ"
    for frame, location, rotation_z in ((0, (0, 0, 0), 0), (24, (2, 4, 6), 90)):
        scene.frame_set(frame)
        mover.location = location
        mover.rotation_euler = (0, 0, math.radians(rotation_z))
        mover.keyframe_insert("location", frame=frame)
        mover.keyframe_insert("rotation_euler", frame=frame)
    for fcurve in mover.animation_data.action.fcurves:
        for key in fcurve.keyframe_points:
            key.interpolation = "LINEAR"
    child = bpy.data.objects.new("Child", None)
    child.parent = mover
    child.location = (1, 0, 0)
    bpy.context.collection.objects.link(child)
    scene.frame_set(0)
    export("animated_scene.fbx", object_types={"EMPTY"}, bake_anim=True, bake_anim_use_all_bones=False,
           bake_anim_use_nla_strips=False, bake_anim_use_all_actions=False, bake_anim_simplify_factor=0.0)


def skinned_scene():
    reset()
    armature = bpy.data.armatures.new("Rig")
    rig = bpy.data.objects.new("Rig", armature)
    bpy.context.collection.objects.link(rig)
    bpy.context.view_layer.objects.active = rig
    bpy.ops.object.mode_set(mode="EDIT")
    lower = armature.edit_bones.new("Lower")
    lower.head, lower.tail = (0, 0, 0), (0, 0, 1)
    upper = armature.edit_bones.new("Upper")
    upper.head, upper.tail = (0, 0, 1), (0, 0, 2)
    upper.parent = lower
    bpy.ops.object.mode_set(mode="OBJECT")
    bpy.ops.mesh.primitive_cube_add(size=1, location=(0, 0, 1))
    bar = bpy.context.object
    bar.name = "Bar"
    bar.scale = (0.25, 0.25, 2)
    bpy.ops.object.transform_apply(scale=True)
    low = bar.vertex_groups.new(name="Lower")
    high = bar.vertex_groups.new(name="Upper")
    for v in bar.data.vertices:
        (low if v.co.z < 1 else high).add([v.index], 1.0 if v.co.z < 1 else 0.75, "REPLACE")
    bar.parent = rig
    bar.modifiers.new("Rig", "ARMATURE").object = rig
    basis = bar.shape_key_add(name="Basis")
    bulge = bar.shape_key_add(name="Bulge")
    for i, point in enumerate(bulge.data):
        point.co.x *= 2.0
    bulge.value = 0.5
    export("skinned_scene.fbx", object_types={"MESH", "ARMATURE"}, bake_anim=False)


static_scene()
animated_scene()
skinned_scene()
