"""Production 12, "PELKO": three animated models played on the music clock, each with the lights
and cameras of its file: the intro (an FBX exported by Blender: a tower under a glass dome), the
race (three cars on a road, seen through numbered static cameras) and the greetings (name plates
that swing and bob). 30 seconds at 120 BPM, ten seconds each.

    /usr/bin/python3 tools/make_data.py 12
"""

import math
import os
import shutil
import tempfile

from standin import gltf, images, music, production, shapes, tracks

NUMBER = 12
BPM = 120
BEATS = 60  # 30 seconds
FOLDER = production.path("scenes", "pelko")
FBX_FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fbx")

# The cars of the race; the third one's name is ours, and the race switches off its wheel spins
# under that name.
CARS = [("t-ford", (0.05, 0.05, 0.05, 1), -2.0, 5.0), ("mustang", (0.1, 0.25, 0.8, 1), 2.0, 7.0),
        ("jeep", (0.25, 0.4, 0.15, 1), 6.0, 4.0)]
WHEEL_PARTS = ["Wheel_Front_Left", "Wheel_Front_Right", "Wheels_Back"]
SECONDS = BEATS * 60 / BPM


def spin(axis, turns, steps=9):
    """Rotation keys over the whole piece: `turns` full turns about the axis."""
    times = [SECONDS * i / (steps - 1) for i in range(steps)]
    values = [shapes.quaternion(axis, 2 * math.pi * turns * i / (steps - 1)) for i in range(steps)]
    return times, values


def race():
    """A straight road along z with three kinds of centre line, three cars driving along it and
    turning their wheels, four cameras named Static_Camera_<N> (one without its number) and two
    lights, one dark as exported."""
    doc = gltf.Document()
    grass = doc.material("grass", base=(0.2, 0.45, 0.15, 1), roughness=0.95)
    asphalt = doc.material("asphalt", base=(0.12, 0.12, 0.13, 1), roughness=0.8, double_sided=True)
    double = doc.material("road_double_center", base=(0.95, 0.8, 0.1, 1), roughness=0.5)
    full = doc.material("road_full_center", base=(0.95, 0.95, 0.95, 1), roughness=0.5)
    stipple = doc.material("road_stipple_center", base=(0.9, 0.9, 0.9, 1), roughness=0.5)
    glass = doc.material("windscreen", base=(0.6, 0.8, 0.9, 0.2), roughness=0.05, alpha_mode="BLEND")
    tyre = doc.material("tyre", base=(0.02, 0.02, 0.02, 1), roughness=0.9)

    ground = shapes.box((60, 0.1, 120), centre=(0, -0.06, 0))
    road = shapes.box((12, 0.02, 120), centre=(0, 0.0, 0))
    lines = {
        double: shapes.merge(shapes.box((0.12, 0.02, 40), centre=(-0.15, 0.02, -40)),
                             shapes.box((0.12, 0.02, 40), centre=(0.15, 0.02, -40))),
        full: shapes.box((0.15, 0.02, 40), centre=(0, 0.02, 0)),
        stipple: shapes.merge(*[shapes.box((0.15, 0.02, 2), centre=(0, 0.02, 22 + 4 * i)) for i in range(10)]),
    }
    parts = [(ground, grass), (road, asphalt)] + [(mesh, material) for material, mesh in lines.items()]
    roots = [doc.node("Road", mesh=doc.mesh("Road", parts), root=True)]

    animations = []
    for name, colour, lane, speed in CARS:
        paint = doc.material(name + "_paint", base=colour, metallic=0.5, roughness=0.35)
        body = shapes.merge(shapes.box((1.8, 0.7, 4.0), centre=(0, 0.75, 0)),
                            shapes.box((1.6, 0.6, 1.8), centre=(0, 1.4, -0.3)))
        screen = shapes.box((1.5, 0.5, 0.05), centre=(0, 1.4, 0.62))
        wheel = shapes.cylinder(0.4, 0.3, segments=16).rotated((0, 0, 1), math.pi / 2)
        wheels = {
            "Wheel_Front_Left": doc.node(f"{name}:Wheel_Front_Left", mesh=doc.mesh(name + " wheel", [(wheel, tyre)]),
                                         translation=(0.95, 0.4, 1.3)),
            "Wheel_Front_Right": doc.node(f"{name}:Wheel_Front_Right",
                                          mesh=doc.mesh(name + " wheel", [(wheel, tyre)]),
                                          translation=(-0.95, 0.4, 1.3)),
            "Wheels_Back": doc.node(f"{name}:Wheels_Back",
                                    mesh=doc.mesh(name + " axle", [(shapes.merge(wheel.moved((0.95, 0, 0)),
                                                                                 wheel.moved((-0.95, 0, 0))), tyre)]),
                                    translation=(0, 0.4, -1.3)),
        }
        car = doc.node(name, mesh=doc.mesh(name, [(body, paint), (screen, glass)]), translation=(lane, 0, -40),
                       children=list(wheels.values()), root=True)
        roots.append(car)
        # Drives down the road at its own speed; its wheels turn about the axle.
        distance = speed * SECONDS
        animations.append((f"{name}|Drive", [(car, "translation", [0, SECONDS],
                                              [(lane, 0, -40), (lane, 0, -40 + distance)])]))
        for part in WHEEL_PARTS:
            times, values = spin((1, 0, 0), speed * SECONDS / (2 * math.pi * 0.4) / 10)
            animations.append((f"{name}:{part}|Base Stack|DefaultLayer", [(wheels[part], "rotation", times, values)]))

    # Static cameras: 1 high at the side, 3 behind the start, 15 low at the roadside; one camera
    # carries the prefix without a number and stays an ordinary camera.
    for name, eye, target in (("Static_Camera_1", (25, 12, 0), (0, 0, 5)),
                              ("Static_Camera_3", (0, 6, -55), (0, 0, -20)),
                              ("Static_Camera_15", (8, 1.2, 10), (0, 0.8, 0)),
                              ("Static_Camera_", (-20, 30, 20), (0, 0, 0))):
        camera = doc.camera(name + " lens", yfov=0.9, znear=0.5, zfar=400)
        roots.append(doc.node(name, camera=camera, translation=eye, rotation=shapes.look_rotation(eye, target),
                              root=True))
    sun = doc.light("Sun", color=(1.0, 0.95, 0.85), intensity=3.0, kind="directional")
    roots.append(doc.node("Sun", light=sun, translation=(0, 30, 0),
                          rotation=shapes.look_rotation((0, 30, 0), (10, 0, 5), up=(0, 0, 1)), root=True))
    lamp = doc.light("Street lamp", color=(1.0, 0.7, 0.3), intensity=0.0, range=40.0)
    roots.append(doc.node("Street lamp", light=lamp, translation=(7, 5, 0), root=True))
    for name, channels in animations:
        doc.animation(name, channels)
    return doc


GREETINGS = ["Pixel Foundry", "Nightshift", "Kaleido Crew", "Byte Lords", "Moonbase", "Lumen"]


def name_plate(name, colour):
    """A PNG of the name in bold letters of the block's colour over a dark plate, 512 x 128."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "plate.png")
        hex_colour = "0x" + "".join(f"{int(255 * c):02x}" for c in colour[:3])
        images.text_image(path, 512, 128, [name], background=(18, 14, 30), colour=hex_colour, size=64)
        with open(path, "rb") as file:
            return file.read()


def front_quad(width, height, z):
    """A quad facing +z at depth z, its texture upright as seen from the front (v down the image)."""
    w, h = width / 2, height / 2
    positions = [(-w, -h, z), (w, -h, z), (w, h, z), (-w, h, z)]
    uvs = [(0, 1), (1, 1), (1, 0), (0, 0)]
    return shapes.Mesh(positions, [(0, 0, 1)] * 4, uvs, [(0, 1, 2), (0, 2, 3)])


def swing(amplitude, period, phase, steps=31):
    """Rotation keys over the whole piece: a swing about y of the amplitude (radians) and period (s)."""
    times = [SECONDS * i / (steps - 1) for i in range(steps)]
    values = [shapes.quaternion((0, 1, 0), amplitude * math.sin(2 * math.pi * t / period + phase)) for t in times]
    return times, values


def greet_things():
    """Six coloured name plates in two rows that swing and bob, each greeting written on its front,
    two lights and two cameras of its own."""
    doc = gltf.Document()
    floor = doc.material("stage", base=(0.15, 0.12, 0.2, 1), roughness=0.7)
    doc.node("Stage", mesh=doc.mesh("Stage", [(shapes.box((20, 0.2, 8), centre=(0, -0.1, 0)), floor)]), root=True)
    channels = []
    for i, name in enumerate(GREETINGS):
        hue = i / 6
        colour = (0.5 + 0.5 * math.cos(2 * math.pi * hue), 0.5 + 0.5 * math.cos(2 * math.pi * (hue - 1 / 3)),
                  0.5 + 0.5 * math.cos(2 * math.pi * (hue - 2 / 3)), 1)
        block_material = doc.material(f"block {i}", base=colour, roughness=0.4,
                                      emissive=tuple(0.3 * c for c in colour[:3]))
        plate = doc.texture(f"Greeting {i}", name_plate(name, colour))
        face_material = doc.material(f"greeting {i}", roughness=0.6, emissive=(0.8, 0.8, 0.8), base_texture=plate,
                                     emissive_texture=plate)
        x = -5.0 + 5.0 * (i % 3)
        y = 3.4 if i < 3 else 1.4
        body = shapes.box((4.6, 1.3, 0.6))
        block = doc.node(f"Block {i}", mesh=doc.mesh(f"Block {i}", [(body, block_material),
                                                                  (front_quad(4.4, 1.1, 0.31), face_material)]),
                         translation=(x, y, 0), root=True)
        times, values = swing(0.35, 4 + i % 3, i)
        channels.append((block, "rotation", times, values))
        channels.append((block, "translation", [0, 5 + i, SECONDS],
                         [(x, y, 0), (x, y + 0.25, 0), (x, y, 0)]))
    doc.animation("Greet spin", channels)
    for name, eye, target in (("Front", (0, 4, 16), (0, 2.4, 0)), ("Top", (0.01, 18, 0.01), (0, 0, 0))):
        camera = doc.camera(name, yfov=0.8, znear=0.1, zfar=100)
        doc.node(name, camera=camera, translation=eye, rotation=shapes.look_rotation(eye, target, up=(0, 1, -1)),
                 root=True)
    for name, position, colour in (("Key", (5, 8, 8), (1.0, 0.9, 0.8)), ("Fill", (-6, 5, 6), (0.5, 0.6, 1.0))):
        doc.node(name, light=doc.light(name, color=colour, intensity=2.0), translation=position, root=True)
    return doc


def song():
    tune = music.Song(BPM, BEATS)
    tune.track("Drums", music.Voice(0.5, "kick", decay=9.0))
    tune.track("Bass", music.Voice(0.3, "saw", pan=-0.2, decay=2.5))
    tune.track("Lead", music.Voice(0.15, "square", pan=0.2, decay=3.0))
    roots = [40, 43, 45, 38]
    for bar in range(BEATS // 4):
        for beat in range(4):
            tune.note("Drums", bar * 4 + beat, 0.25, 36, 120)
            tune.note("Bass", bar * 4 + beat + 0.5, 0.4, roots[bar % 4], 100)
        if bar % 2:
            for step, key in enumerate((64, 67, 69, 71)):
                tune.note("Lead", bar * 4 + step, 0.6, key, 90)
    return tune


OWN_TRACKS = ["pelkoAnimOffset"]

CHOREOGRAPHY = [
    # Ten seconds each: the intro, the race, the greetings.
    (0, "ActiveScene1st", 0, "step"),
    (20, "ActiveScene1st", 1, "step"),
    (40, "ActiveScene1st", 2, "step"),

    # The intro through the file's circling crane, then its low camera with some shake.
    (0, "cameraNumber", 0, "step"),
    (12, "cameraNumber", 1, "step"),
    (0, "cameraShake", 0.0, "step"), (12, "cameraShake", 0.05, "step"), (20, "cameraShake", 0.0, "step"),

    # The race through static cameras 1, 3 and 15, then the track-driven camera (-1).
    (20, "cameraNumber", 1, "step"),
    (26, "cameraNumber", 3, "step"),
    (32, "cameraNumber", 15, "step"),
    (36, "cameraNumber", -1, "step"),
    # Each cut of the race starts the cars' drive where that camera sees them (beats of animation
    # time added to the music's): near the side camera, just past the start for the camera behind
    # it, passing the low roadside camera, and round the middle for the track-driven camera.
    (20, "pelkoAnimOffset", -4.0, "step"), (26, "pelkoAnimOffset", -25.0, "step"),
    (32, "pelkoAnimOffset", -22.0, "step"), (36, "pelkoAnimOffset", -20.0, "step"),
    (36, "cameraEyeX", 18.0, "step"), (36, "cameraEyeY", 9.0, "step"), (36, "cameraEyeZ", 30.0, "step"),
    (36, "cameraDstX", 0.0, "step"), (36, "cameraDstY", 0.0, "step"), (36, "cameraDstZ", 10.0, "step"),

    # The greetings through their front camera.
    (40, "cameraNumber", 0, "step"),

    (0, "lightAmbient", 0.2, "step"), (0, "lightIBL", 0.4, "step"),
]


def make():
    os.makedirs(FOLDER, exist_ok=True)
    shutil.copyfile(os.path.join(FBX_FOLDER, "the intro.fbx"), os.path.join(FOLDER, "the intro.fbx"))
    race().write(os.path.join(FOLDER, "old - the race pt 1.glb"))
    greet_things().write(os.path.join(FOLDER, "the greet things.glb"))
    images.write_png(os.path.join(FOLDER, "loading-logo_qtx_06.png"), images.ring_plate(768, 432, (0.3, 0.6, 0.95)))
    music.write_song(production.path("music", "gloamfest"), "pelko", song())
    names = production.COMMON_TRACKS + production.POSTPROC_TRACKS + OWN_TRACKS
    tracks.write_tracks(production.tracks_folder(NUMBER), CHOREOGRAPHY, names)
