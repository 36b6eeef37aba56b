"""Authors the productions' two FBX stand-ins in Blender and exports them as binary FBX into
tools/productions/fbx/, where the production tables copy them into data/.

- "the intro.fbx" (PELKO's intro): a ground disc, a tower that turns and rises, and over it a glass
  dome (material "glasskuppel", one mesh of one material and no shape keys, so it is drawn after
  the opaque geometry); two point lights and two cameras, the first circling the tower. One
  animation take of 30 seconds.
- "Muscle.fbx" (the model viewer's model 0): a low car of boxes with four wheels and four
  materials, no lights and no cameras (the viewer then adds its own).

Only regenerating the files needs Blender; the data tools copy the committed files. Run it with:
  blender -b --factory-startup --python tools/make_fbx_standins.py
"""

import math
import os

import bpy

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "productions", "fbx")
FPS = 24


def clear_scene(seconds):
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.fps = FPS
    scene.frame_start = 0
    scene.frame_end = int(seconds * FPS)
    return scene


def material(name, color, metallic=0.0, roughness=0.6, alpha=1.0):
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    shader = mat.node_tree.nodes["Principled BSDF"]
    shader.inputs["Base Color"].default_value = color
    shader.inputs["Metallic"].default_value = metallic
    shader.inputs["Roughness"].default_value = roughness
    shader.inputs["Alpha"].default_value = alpha
    return mat


def finish(obj, name, mat):
    obj.name = name
    obj.data.name = name
    obj.data.materials.append(mat)
    return obj


def box(name, size, location, mat):
    bpy.ops.mesh.primitive_cube_add(size=1.0, location=location)
    obj = bpy.context.active_object
    obj.scale = size
    bpy.ops.object.transform_apply(location=False, rotation=False, scale=True)
    return finish(obj, name, mat)


def key(obj, path, frame, value):
    setattr(obj, path, value)
    obj.keyframe_insert(data_path=path, frame=frame)


def point_light(name, location, energy, color):
    data = bpy.data.lights.new(name, type="POINT")
    data.energy = energy
    data.color = color
    obj = bpy.data.objects.new(name, data)
    obj.location = location
    bpy.context.collection.objects.link(obj)
    return obj


def camera(name, location, target, lens=35.0):
    data = bpy.data.cameras.new(name)
    data.lens = lens
    obj = bpy.data.objects.new(name, data)
    obj.location = location
    direction = [t - l for t, l in zip(target, location)]
    from mathutils import Vector
    obj.rotation_euler = Vector(direction).to_track_quat("-Z", "Y").to_euler()
    bpy.context.collection.objects.link(obj)
    return obj


def the_intro():
    clear_scene(30)
    ground = material("ground", (0.25, 0.3, 0.2, 1.0), roughness=0.9)
    stone = material("stone", (0.7, 0.62, 0.5, 1.0), roughness=0.7)
    gold = material("gold", (1.0, 0.75, 0.2, 1.0), metallic=0.9, roughness=0.3)
    glass = material("glasskuppel", (0.6, 0.85, 1.0, 1.0), roughness=0.05)

    bpy.ops.mesh.primitive_cylinder_add(vertices=32, radius=6.0, depth=0.2, location=(0, -0.1, 0))
    finish(bpy.context.active_object, "Ground", ground)
    tower = box("Tower", (1.2, 1.2, 3.0), (0, 0, 1.5), stone)
    bpy.ops.mesh.primitive_uv_sphere_add(segments=16, ring_count=8, radius=0.6, location=(0, 0, 3.6))
    orb = finish(bpy.context.active_object, "Orb", gold)
    orb.parent = tower
    orb.location = (0, 0, 2.1)
    bpy.ops.mesh.primitive_uv_sphere_add(segments=32, ring_count=16, radius=4.0, location=(0, 0, 0))
    dome = finish(bpy.context.active_object, "Dome", glass)
    # Keep the upper half: a dome over the tower.
    bpy.ops.object.mode_set(mode="EDIT")
    bpy.ops.mesh.select_all(action="DESELECT")
    bpy.ops.object.mode_set(mode="OBJECT")
    for vertex in dome.data.vertices:
        vertex.select = vertex.co.z < -0.01
    bpy.ops.object.mode_set(mode="EDIT")
    bpy.ops.mesh.delete(type="VERT")
    bpy.ops.object.mode_set(mode="OBJECT")

    # The tower turns a full circle and rises a little; the orb bobs.
    key(tower, "rotation_euler", 0, (0, 0, 0))
    key(tower, "rotation_euler", 30 * FPS, (0, 0, 2 * math.pi))
    key(tower, "location", 0, (0, 0, 1.5))
    key(tower, "location", 15 * FPS, (0, 0, 2.0))
    key(tower, "location", 30 * FPS, (0, 0, 1.5))
    for frame, height in ((0, 2.1), (5 * FPS, 2.6), (10 * FPS, 2.1), (20 * FPS, 2.6), (30 * FPS, 2.1)):
        key(orb, "location", frame, (0, 0, height))

    point_light("Lamp warm", (3.0, -3.0, 5.0), 800.0, (1.0, 0.85, 0.6))
    point_light("Lamp cold", (-4.0, 2.0, 3.0), 400.0, (0.6, 0.75, 1.0))
    circling = camera("Crane", (0.0, -10.0, 4.0), (0, 0, 2.0))
    camera("Low", (7.0, -3.0, 1.0), (0, 0, 2.5), lens=28.0)
    for step in range(7):
        angle = step * math.pi / 3
        frame = step * 5 * FPS
        circling.location = (10.0 * math.sin(angle), -10.0 * math.cos(angle), 4.0)
        circling.keyframe_insert(data_path="location", frame=frame)
        circling.rotation_euler = (math.radians(72), 0.0, angle)
        circling.keyframe_insert(data_path="rotation_euler", frame=frame)

    bpy.ops.export_scene.fbx(filepath=os.path.join(OUT, "the intro.fbx"), bake_anim=True,
                             bake_anim_use_all_actions=False, bake_anim_use_nla_strips=False,
                             bake_anim_simplify_factor=1.0, bake_anim_step=2.0, add_leaf_bones=False)


def muscle_car():
    clear_scene(1)
    paint = material("Paint", (0.8, 0.08, 0.05, 1.0), metallic=0.6, roughness=0.3)
    chrome = material("Chrome", (0.9, 0.9, 0.92, 1.0), metallic=1.0, roughness=0.15)
    tyre = material("Tyre", (0.03, 0.03, 0.03, 1.0), roughness=0.9)
    window = material("Window", (0.1, 0.15, 0.2, 1.0), metallic=0.2, roughness=0.1)
    box("Body", (4.4, 1.9, 0.7), (0, 0, 0.75), paint)
    box("Cabin", (2.2, 1.7, 0.6), (-0.3, 0, 1.4), window)
    box("Bumper front", (0.15, 1.95, 0.2), (2.25, 0, 0.55), chrome)
    box("Bumper back", (0.15, 1.95, 0.2), (-2.25, 0, 0.55), chrome)
    for name, x, y in (("Wheel FL", 1.4, 0.95), ("Wheel FR", 1.4, -0.95), ("Wheel BL", -1.4, 0.95),
                       ("Wheel BR", -1.4, -0.95)):
        bpy.ops.mesh.primitive_cylinder_add(vertices=20, radius=0.4, depth=0.3, location=(x, y, 0.4),
                                            rotation=(math.pi / 2, 0, 0))
        finish(bpy.context.active_object, name, tyre)
    bpy.ops.export_scene.fbx(filepath=os.path.join(OUT, "Muscle.fbx"), bake_anim=False, add_leaf_bones=False)


os.makedirs(OUT, exist_ok=True)
the_intro()
muscle_car()
