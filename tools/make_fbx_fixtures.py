# Authors the FBX test models of the FBX importer's tests with Blender, headless:
#
#   blender -b --factory-startup --python tools/make_fbx_fixtures.py -- tests/objects3d/fbx/files
#
# Writes into the folder:
#   scene.fbx      a textured, animated box, a point light, a spot light and a camera; its texture
#                  "box_albedo.png" lies beside the file
#   scene_zup.fbx  the same objects in the Z-up axes, without animation
#   scene_zup_text.fbx  that file in the FBX text form (tools/fbx_binary_to_text.py)
#   embedded.fbx   a box whose material's texture is embedded in the file
#   stone_rough.png  a grey roughness map for the importer's GL test
#   expected.txt   what Blender reports for the same objects, for the tests to compare with:
#                    world <name> <16 floats, column-major, Blender's Z-up frame, meters>
#                    key <name> <seconds> <x y z>   (world location at a keyed time)
#                    light <name> <r g b> <energy W> <spot size radians>
#                    camera <name> <clip start> <clip end>
import os
import struct
import sys
import zlib

import bpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fbx_binary_to_text  # noqa: E402  (beside this script)


def png_bytes(width, height, pixel):
    """A small RGB PNG, built by hand so the fixtures do not depend on Blender's image writer."""
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


def clear_scene():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.fps = 24
    scene.frame_start = 1
    scene.frame_end = 49
    return scene


def textured_material(name, image_path, roughness, metallic):
    material = bpy.data.materials.new(name)
    material.use_nodes = True
    nodes = material.node_tree.nodes
    bsdf = nodes["Principled BSDF"]
    bsdf.inputs["Roughness"].default_value = roughness
    bsdf.inputs["Metallic"].default_value = metallic
    image_node = nodes.new("ShaderNodeTexImage")
    image_node.image = bpy.data.images.load(image_path)
    material.node_tree.links.new(image_node.outputs["Color"], bsdf.inputs["Base Color"])
    return material


def add_box(name, location, material):
    bpy.ops.mesh.primitive_cube_add(size=2.0, location=location)
    box = bpy.context.active_object
    box.name = name
    box.data.name = name + "Mesh"
    box.data.materials.append(material)
    return box


def write_expected(path, scene, animated, key_frames):
    lines = []
    scene.frame_set(1)
    for obj in sorted(scene.objects, key=lambda o: o.name):
        values = [obj.matrix_world[row][column] for column in range(4) for row in range(4)]
        lines.append("world %s %s" % (obj.name, " ".join("%.6f" % v for v in values)))
        if obj.type == "LIGHT":
            light = obj.data
            spot = light.spot_size if light.type == "SPOT" else 0.0
            lines.append("light %s %.6f %.6f %.6f %.6f %.6f" % (obj.name, *light.color, light.energy, spot))
        if obj.type == "CAMERA":
            lines.append("camera %s %.6f %.6f" % (obj.name, obj.data.clip_start, obj.data.clip_end))
    for frame in key_frames:
        scene.frame_set(frame)
        seconds = (frame - 1) / scene.render.fps
        location = animated.matrix_world.translation
        lines.append("key %s %.6f %.6f %.6f %.6f" % (animated.name, seconds, location.x, location.y, location.z))
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")


def main():
    folder = os.path.abspath(sys.argv[sys.argv.index("--") + 1])
    os.makedirs(folder, exist_ok=True)
    albedo = os.path.join(folder, "box_albedo.png")
    with open(albedo, "wb") as out:
        out.write(png_bytes(4, 4, lambda x, y: (255, 64 * x, 64 * y)))

    with open(os.path.join(folder, "stone_rough.png"), "wb") as out:
        out.write(png_bytes(4, 4, lambda x, y: (40 * (x + y),) * 3))

    # The scene: an animated textured box, two lights and a camera.
    scene = clear_scene()
    box = add_box("Box", (1.0, 2.0, 0.5), textured_material("Painted", albedo, 0.25, 0.75))
    key_frames = (1, 13, 25, 49)
    for frame, location in zip(key_frames, ((1.0, 2.0, 0.5), (2.0, 2.0, 0.5), (2.0, -1.0, 1.5), (0.0, 0.0, 3.0))):
        box.location = location
        box.keyframe_insert(data_path="location", frame=frame)
    for fcurve in box.animation_data.action.fcurves:
        for key in fcurve.keyframe_points:
            key.interpolation = "LINEAR"

    point = bpy.data.lights.new("LampLight", type="POINT")
    point.color = (1.0, 0.5, 0.25)
    point.energy = 2.0
    lamp = bpy.data.objects.new("Lamp", point)
    lamp.location = (3.0, -2.0, 4.0)
    scene.collection.objects.link(lamp)

    spot_data = bpy.data.lights.new("SpotLight", type="SPOT")
    spot_data.color = (0.2, 0.4, 1.0)
    spot_data.energy = 3.0
    spot_data.spot_size = 0.8
    spot = bpy.data.objects.new("Spot", spot_data)
    spot.location = (-2.0, 1.0, 3.0)
    spot.rotation_euler = (0.3, 0.0, 0.5)
    scene.collection.objects.link(spot)

    camera_data = bpy.data.cameras.new("CamData")
    camera_data.clip_start = 0.25
    camera_data.clip_end = 80.0
    camera = bpy.data.objects.new("Cam", camera_data)
    camera.location = (0.0, -8.0, 3.0)
    camera.rotation_euler = (1.2, 0.0, 0.0)
    scene.collection.objects.link(camera)

    bpy.ops.export_scene.fbx(filepath=os.path.join(folder, "scene.fbx"), path_mode="RELATIVE", bake_anim=True)
    # The same objects in a file that keeps the Z-up axes.
    bpy.ops.export_scene.fbx(filepath=os.path.join(folder, "scene_zup.fbx"), path_mode="RELATIVE", bake_anim=False,
                             axis_up="Z", axis_forward="Y")
    # And that file in the FBX text form, which the tool does not write itself.
    fbx_binary_to_text.main(os.path.join(folder, "scene_zup.fbx"), os.path.join(folder, "scene_zup_text.fbx"))
    write_expected(os.path.join(folder, "expected.txt"), scene, box, key_frames)

    # A box whose texture travels inside the file.
    scene = clear_scene()
    inner = os.path.join(folder, "embedded_source")
    os.makedirs(inner, exist_ok=True)
    inlaid = os.path.join(inner, "inlaid_diffuse.png")
    with open(inlaid, "wb") as out:
        out.write(png_bytes(2, 2, lambda x, y: (0, 255 * x, 255 * y)))
    add_box("Inlaid", (0.0, 0.0, 0.0), textured_material("Inlay", inlaid, 0.5, 0.0))
    bpy.ops.export_scene.fbx(filepath=os.path.join(folder, "embedded.fbx"), path_mode="COPY", embed_textures=True,
                             bake_anim=False)
    os.remove(inlaid)
    os.rmdir(inner)


main()
