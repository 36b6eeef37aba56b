"""Production 0, "Internal debug": the model viewer. Model 0 is a light-less FBX car (exported by
Blender), shown through the viewer's first prepared camera with its three orbiting default lights.
The plain-file list gets stand-ins that between them exercise the importers: a single-mesh sphere
and two single-mesh grid models (one a .gltf with its buffer beside it), an animated box, a car
with two cameras and punctual lights, spheres with emissive, blended and masked materials, a
helmet whose embedded textures include an emissive one (the glow pass), a planet as a .gltf with
its buffer and a JPEG and a PNG image in a folder beside it, and a bottle with two morph targets,
node weights and an animation of them.
Listed paths without a stand-in are simply never chosen in the pack build.

    /usr/bin/python3 tools/make_data.py 0
"""

import math
import os
import shutil

import numpy as np

from standin import fonts, gltf, images, noise, production, shapes, tracks
from productions import set6, set8, set9

NUMBER = 0
MODELS = production.path("models")
FBX_FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fbx")


def single(name, geometry, material_name="Material", colour=(0.8, 0.8, 0.8, 1)):
    """One node showing one mesh of one primitive: what the viewer's instance grid needs."""
    doc = gltf.Document()
    material = doc.material(material_name, base=colour, roughness=0.4)
    doc.node(name, mesh=doc.mesh(name, [(geometry, material)]), root=True)
    return doc


def box_animated():
    """A box on a plinth; the box turns and lifts: node animation."""
    doc = gltf.Document()
    grey = doc.material("Plinth", base=(0.5, 0.5, 0.55, 1))
    red = doc.material("Box", base=(0.9, 0.2, 0.1, 1), roughness=0.3)
    lid = doc.node("Box", mesh=doc.mesh("Box", [(shapes.box((1, 1, 1)), red)]), translation=(0, 1.5, 0))
    doc.node("Plinth", mesh=doc.mesh("Plinth", [(shapes.box((2, 1, 2), centre=(0, 0.5, 0)), grey)]), children=[lid],
             root=True)
    times = [0.0, 1.0, 2.0, 3.0, 4.0]
    doc.animation("Turn and lift", [
        (lid, "rotation", times, [shapes.quaternion((0, 1, 0), math.pi / 2 * i) for i in range(5)]),
        (lid, "translation", times, [(0, 1.5, 0), (0, 2.5, 0), (0, 1.5, 0), (0, 2.5, 0), (0, 1.5, 0)]),
    ])
    return doc


def future_car():
    """A car with two cameras and three punctual lights (point, spot, directional)."""
    doc = gltf.Document()
    paint = doc.material("Paint", base=(0.1, 0.7, 0.6, 1), metallic=0.8, roughness=0.25)
    dark = doc.material("Glass", base=(0.05, 0.05, 0.08, 1), metallic=0.3, roughness=0.05)
    body = shapes.merge(shapes.box((2.0, 0.6, 4.4), centre=(0, 0.6, 0)))
    cabin = shapes.sphere(1.0, 10, 20).scaled((0.9, 0.45, 1.4)).moved((0, 1.0, -0.2))
    doc.node("Car", mesh=doc.mesh("Car", [(body, paint), (cabin, dark)]), root=True)
    for name, eye in (("Side view", (6, 2, 0)), ("Front view", (0, 1.5, 7))):
        doc.node(name, camera=doc.camera(name, yfov=0.7, znear=0.05, zfar=100), translation=eye,
                 rotation=shapes.look_rotation(eye, (0, 0.8, 0)), root=True)
    doc.node("Bulb", light=doc.light("Bulb", color=(1, 0.9, 0.7), intensity=3.0, range=20.0), translation=(2, 4, 2),
             root=True)
    doc.node("Spot", light=doc.light("Spot", color=(0.6, 0.8, 1), intensity=8.0, kind="spot"),
             translation=(0, 6, 0), rotation=shapes.look_rotation((0, 6, 0), (0, 0, 0), up=(0, 0, 1)), root=True)
    doc.node("Sky", light=doc.light("Sky", intensity=1.0, kind="directional"), translation=(0, 10, 0),
             rotation=shapes.look_rotation((0, 10, 0), (3, 0, 2), up=(0, 0, 1)), root=True)
    return doc


def material_spheres():
    """Five spheres: opaque metal, emissive, blended, masked and rough."""
    doc = gltf.Document()
    materials = [
        doc.material("Metal", base=(0.9, 0.9, 0.9, 1), metallic=1.0, roughness=0.1),
        doc.material("Glowing", base=(0.2, 0.2, 0.2, 1), emissive=(1.0, 0.4, 0.1)),
        doc.material("Blended", base=(0.2, 0.5, 1.0, 0.4), alpha_mode="BLEND"),
        doc.material("Masked", base=(0.3, 1.0, 0.3, 0.3), alpha_mode="MASK"),
        doc.material("Rough", base=(0.7, 0.5, 0.3, 1), roughness=1.0),
    ]
    for i, material in enumerate(materials):
        doc.node(f"Sphere {i}", mesh=doc.mesh(f"Sphere {i}", [(shapes.sphere(0.8, 12, 24), material)]),
                 translation=(2.0 * i - 4.0, 0.8, 0), root=True)
    return doc


def helmet_textures(size=128):
    """Painted panels for the base colour; thin glowing seams and a visor band for the emission."""
    y, x = np.mgrid[0:size, 0:size].astype(np.float64) / size
    panels = 0.55 + 0.25 * ((np.floor(x * 8) + np.floor(y * 4)) % 2)
    base = panels[..., None] * np.array([0.75, 0.72, 0.6])[None, None, :]
    seams = ((np.abs((x * 8) % 1 - 0.5) > 0.46) | (np.abs(y - 0.55) < 0.04)).astype(np.float64)
    glow = seams[..., None] * np.array([0.2, 0.8, 1.0])[None, None, :]
    alpha = np.ones((size, size, 1))
    return [(np.concatenate([rgb, alpha], axis=2).clip(0, 1) * 255).astype(np.uint8) for rgb in (base, glow)]


def damaged_helmet():
    """A helmet with its base colour and emissive textures inside the .glb."""
    doc = gltf.Document()
    base, glow = (images.png_bytes(pixels) for pixels in helmet_textures())
    shell = doc.material("Shell", metallic=0.6, roughness=0.45, emissive=(1, 1, 1),
                         base_texture=doc.texture("Panels", base), emissive_texture=doc.texture("Seams", glow))
    visor = doc.material("Visor", base=(0.05, 0.05, 0.08, 1), metallic=0.9, roughness=0.1)
    head = shapes.sphere(1.0, 16, 32).scaled((1.0, 1.1, 1.05))
    glass = shapes.sphere(1.0, 10, 20).scaled((0.8, 0.35, 0.3)).moved((0, 0.15, 0.85))
    doc.node("Helmet", mesh=doc.mesh("Helmet", [(head, shell), (glass, visor)]), root=True)
    return doc


def planet_images(size=256):
    """Land and sea for the base colour, city lights on the land for the emission."""
    land = noise.tileable_noise(size, 5, 11) > 0.52
    sea = np.array([0.05, 0.15, 0.45])
    ground = np.array([0.2, 0.45, 0.15])
    rgb = np.where(land[..., None], ground[None, None, :], sea[None, None, :])
    lights = land & (np.random.default_rng(12).random((size, size)) > 0.97)
    night = lights[..., None] * np.array([1.0, 0.8, 0.4])[None, None, :]
    alpha = np.ones((size, size, 1))
    return [(np.concatenate([c, alpha], axis=2).clip(0, 1) * 255).astype(np.uint8) for c in (rgb, night)]


def planet_earth(folder):
    """A text .gltf whose buffer and two images (a JPEG and a PNG, in a folder) lie beside it."""
    doc = gltf.Document()
    colour, night = planet_images()
    images.write_jpeg(os.path.join(folder, "textures", "earth_baseColor.jpeg"), colour)
    images.write_png(os.path.join(folder, "textures", "earth_emissive.png"), night)
    surface = doc.material("Earth", roughness=0.8, emissive=(1, 1, 1),
                           base_texture=doc.texture("Colour", uri="textures/earth_baseColor.jpeg"),
                           emissive_texture=doc.texture("Night", uri="textures/earth_emissive.png"))
    doc.node("Earth", mesh=doc.mesh("Earth", [(shapes.sphere(1.0, 24, 48), surface)]), root=True)
    doc.write_gltf(os.path.join(folder, "scene.gltf"))


def water_bottle():
    """A bottle with two morph targets (squeezed in the middle, stretched upwards), node weights
    that differ from the mesh's, and an animation of the weights."""
    doc = gltf.Document()
    plastic = doc.material("Plastic", base=(0.3, 0.6, 0.9, 1), metallic=0.0, roughness=0.25)
    profile = [(0.0, 0.0), (0.5, 0.0), (0.55, 0.1), (0.55, 0.7), (0.55, 1.4), (0.3, 1.8), (0.18, 2.0), (0.18, 2.3),
               (0.0, 2.3)]
    bottle = shapes.lathe(profile, 24)
    height = bottle.positions[:, 1:2]
    pinch = np.sin(np.clip((height - 0.1) / 1.3, 0.0, 1.0) * math.pi)
    squeeze = -bottle.positions * np.array([0.5, 0.0, 0.5]) * pinch
    stretch = height * np.array([0.0, 0.3, 0.0])
    mesh = doc.mesh("Bottle", [(bottle, plastic, [squeeze, stretch])], weights=[0.0, 0.0])
    node = doc.node("Bottle", mesh=mesh, weights=[0.5, 0.25], root=True)
    doc.animation("Squeeze", [(node, "weights", [0.0, 1.0, 2.0], [0.0, 0.0, 1.0, 0.5, 0.0, 0.0])])
    return doc


OWN_TRACKS = ["gltfNumLights", "gltfLightControl"]

CHOREOGRAPHY = [
    (0, "ActiveScene1st", 0, "step"),
    # All three default lights over the car.
    (0, "gltfNumLights", 3, "step"),
    (0, "lightIntensity", 1.5, "step"),
    (0, "lightAmbient", 0.2, "step"), (0, "lightIBL", 0.5, "step"),
]


def listed_standins():
    """Small stand-ins for the viewer's listed models that no production writes, so that cycling
    through models 1 to 24 from the keyboard meets every one: (path under data/models, document,
    written as a text .gltf)."""
    grey = (0.6, 0.6, 0.65, 1)
    ring = shapes.lathe([(1.4, 0.0), (2.2, 0.02), (1.4, 0.04)], segments=32)
    woofer = shapes.merge(shapes.sphere(1.0, 12, 24), ring)
    station = shapes.merge(shapes.cylinder(0.4, 4.0, 12, centre=(0, 0, 0)),
                           *[shapes.box((3.0, 0.05, 0.8), centre=(0, y, 0)) for y in (-1.2, 1.2)])
    probe = shapes.merge(shapes.box((0.6, 0.6, 0.6)),
                         shapes.lathe([(0.0, 0.3), (0.9, 0.6)], segments=20, centre=(0, 0, 0)),
                         shapes.cylinder(0.02, 1.5, 6, centre=(0, 1.1, 0)))
    zrt = shapes.merge(shapes.box((4.0, 1.0, 1.2), centre=(0, 0.7, 0)),
                       *[shapes.cylinder(0.3, 0.2, 12, centre=(x, 0.3, z)).rotated((1, 0, 0), math.pi / 2)
                         for x in (-1.4, 1.4) for z in (-0.6, 0.6)])
    speaker = shapes.merge(shapes.box((0.6, 1.0, 0.5), centre=(0, 0.5, 0)),
                           shapes.cylinder(0.2, 0.04, 16, centre=(0, 0.65, 0.25)).rotated((1, 0, 0), math.pi / 2))
    pair = shapes.merge(speaker.moved((-0.5, 0, 0)), speaker.moved((0.5, 0, 0)))
    tower = shapes.merge(*[speaker.moved((0, 1.0 * i, 0)) for i in range(3)])
    subwoofer = shapes.merge(shapes.box((1.0, 0.8, 0.9), centre=(0, 0.4, 0)),
                             shapes.cylinder(0.33, 0.04, 20, centre=(0, 0.4, 0.45)).rotated((1, 0, 0), math.pi / 2))
    duck = shapes.merge(shapes.sphere(0.5, 10, 20), shapes.sphere(0.3, 8, 16).moved((0.4, 0.5, 0)),
                        shapes.box((0.2, 0.05, 0.12), centre=(0.75, 0.48, 0)))
    companion = shapes.merge(shapes.box((1.0, 0.8, 0.8)), shapes.box((0.8, 1.0, 0.8)), shapes.box((0.8, 0.8, 1.0)),
                             shapes.disc(0.2, 16, height=0.51).rotated((1, 0, 0), math.pi / 2))
    alley = shapes.merge(shapes.box((3.0, 0.1, 12.0), centre=(0, -0.05, 0)),
                         shapes.box((0.4, 4.0, 12.0), centre=(-1.7, 2.0, 0)), shapes.box((0.4, 5.0, 12.0), centre=(1.7, 2.5, 0)))
    return [
        ("brumvale/tz22_wexa/Woofer Planet 5.glb", single("Woofer Planet", woofer, "Rock", (0.5, 0.4, 0.7, 1)), False),
        ("brumvale/tz22_mossk1p/RS-8025 Main Structure.glb", single("Main Structure", station, "Hull", grey), False),
        ("brumvale/tz22_wexa/Planet_Clouds.glb", single("Clouds", shapes.sphere(1.0, 12, 24), "Clouds",
                                                         (0.9, 0.9, 1.0, 0.5)), False),
        ("brumvale/Interstellar Probe Alpha/Interstellar Probe Alpha.glb",
         single("Probe", probe, "Foil", (0.8, 0.7, 0.3, 1)), False),
        ("brumvale/zrt/zrt.glb", single("ZRT", zrt, "Paint", (0.8, 0.2, 0.15, 1)), False),
        ("polycrate/bought/speakers/Speakers.fbx.glb", single("Speakers", pair, "Cabinet", (0.15, 0.12, 0.1, 1)), False),
        ("polyshelf/concert_speakers/Concert_Speakers.gltf",
         single("Concert Speakers", tower, "Cabinet", (0.1, 0.1, 0.1, 1)), True),
        ("polyshelf/subwoofers/Subwoofers Black-Grey.gltf",
         single("Subwoofers", subwoofer, "Cabinet", (0.3, 0.3, 0.32, 1)), True),
        ("gltf-samples/duck/glTF-Binary/duck.glb", single("Duck", duck, "Rubber", (1.0, 0.85, 0.1, 1)), False),
        ("gltf-samples/CompanionCube/Portal_Companion_Cube.gltf",
         single("Companion Cube", companion, "Panel", (0.75, 0.75, 0.78, 1)), True),
        ("ModelBay/alley_1_1/scene.gltf", single("Alley", alley, "Brick", (0.55, 0.3, 0.25, 1)), True),
    ]


def make():
    for path, doc, text in listed_standins():
        (doc.write_gltf if text else doc.write)(os.path.join(MODELS, path))
    car = os.path.join(MODELS, "polycrate", "free", "Low_Poly_Vehicles", "Muscle")
    os.makedirs(car, exist_ok=True)
    shutil.copyfile(os.path.join(FBX_FOLDER, "Muscle.fbx"), os.path.join(car, "Muscle.fbx"))

    # The sphere and the bevelled cube are production 6's models too: one script makes each file.
    set6.ball().write(os.path.join(MODELS, "brumvale", "sphere", "sphere.glb"))
    set6.bevelled_cube().write(os.path.join(MODELS, "brumvale", "beveled_cube", "beveled_cube.glb"))
    ladder = shapes.merge(shapes.box((0.1, 3, 0.1), centre=(-0.5, 1.5, 0)), shapes.box((0.1, 3, 0.1), centre=(0.5, 1.5, 0)),
                          *[shapes.box((1.0, 0.08, 0.08), centre=(0, 0.4 + 0.5 * i, 0)) for i in range(5)])
    single("Ladder", ladder, "Wood", (0.6, 0.4, 0.2, 1)).write_gltf(
        os.path.join(MODELS, "gltf-samples", "ladder", "model.gltf"))
    box_animated().write(os.path.join(MODELS, "gltf-samples", "BoxAnimated", "glTF-Binary", "BoxAnimated.glb"))
    future_car().write_gltf(os.path.join(MODELS, "gltf-samples", "Future Car", "Future Car.gltf"))
    material_spheres().write(
        os.path.join(MODELS, "gltf-samples", "MetalRoughSpheres", "glTF-Binary", "MetalRoughSpheres.glb"))
    damaged_helmet().write(os.path.join(MODELS, "gltf-samples", "DamagedHelmet", "glTF-Binary", "DamagedHelmet.glb"))
    planet_earth(os.path.join(MODELS, "modelbay", "planet_earth"))
    water_bottle().write(os.path.join(MODELS, "gltf-samples", "WaterBottle", "glTF-Binary", "WaterBottle.glb"))

    fonts.copy_font(production.path("common", "fonts", "courier_new_bold.ttf"), fonts.MONO_BOLD)
    # Production 9 loads the same loader image.
    set9.loader_image()
    # The music is production 8's, whose scenes need its notes.
    set8.write_music()
    names = production.COMMON_TRACKS + production.POSTPROC_TRACKS + OWN_TRACKS
    tracks.write_tracks(production.tracks_folder(NUMBER), CHOREOGRAPHY, names)
