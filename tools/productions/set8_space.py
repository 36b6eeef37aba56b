"""Production 8's space scenes (the plankton sheet, the planet ribbons, the star system, the
spectrum planet, the captions and the greeting spinner): their assets and their own track keys.
tools/productions/set8.py calls it; it owns the production's timeline, music and the rocket.

    make()                      # writes the space scenes' models, images, fonts and drawings
    track_names()               # the tracks these scenes open, beyond the common ones
    track_keys(windows)         # [(beat, track, value, interpolation)] for the choreography;
                                # windows: scene name -> (first beat, end beat) it is shown

The probe model is shared with the lone-probe scene: the star system and the spinner show it too.
"""

import math

import numpy as np

from standin import files, fonts, gltf, images, production, shapes
from productions import set9

MODELS = production.path("models", "brumvale")
GAS_TEXTURE = production.path("common", "Textures", "TexturesForPlanets-GasGiantPack", "Gaseous4.png")
RING_TEXTURE = production.path("scenes", "tz22planetribbons", "ringtex2.png")
STAR_DRAWING = production.path("scenes", "svgtest", "brumvale hurtig redraw by grampo_zanies inkscape ungrouped.svg")
PBR_TEXTURES = production.path("materials", "dorrin07_pbr_material", "textures")


# ---------------------------------------------------------------------------------------------
# Models. None brings a camera or a light: each scene adds its own as camera 0 and light 0, and the
# spinner's lamp pair must be lights 1 and 2.

def banded_sphere(doc, name, radius, colours, rings=24, segments=48):
    """A sphere in latitude bands, one primitive per band colour, cycling through the colours."""
    materials = [doc.material(f"{name} band {i}", base=colour, roughness=0.8) for i, colour in enumerate(colours)]
    parts = []
    for ring in range(rings):
        low, high = math.pi * ring / rings, math.pi * (ring + 1) / rings
        profile = [(radius * math.sin(a), -radius * math.cos(a)) for a in (low, (low + high) / 2, high)]
        band = shapes.lathe(profile, segments)
        band.normals = (band.positions / np.maximum(np.linalg.norm(band.positions, axis=1, keepdims=True), 1e-9)
                        ).astype(np.float32)
        parts.append((band, materials[ring % len(materials)]))
    return parts


def orange_gas_planet():
    """Radius 1, inside the innermost ribbon (1.2), in orange and cream bands."""
    doc = gltf.Document()
    parts = banded_sphere(doc, "Orange Gas", 1.0,
                          [(0.95, 0.55, 0.2, 1), (0.98, 0.8, 0.55, 1), (0.8, 0.35, 0.12, 1), (0.9, 0.65, 0.35, 1)])
    doc.node("Planet", mesh=doc.mesh("Planet", parts), root=True)
    return doc


def desert_planet():
    """A sandy planet of radius 3 with a pale salt basin, so its turn shows."""
    doc = gltf.Document()
    sand = doc.material("Sand", base=(0.82, 0.66, 0.42, 1), roughness=0.95)
    salt = doc.material("Salt", base=(0.92, 0.9, 0.84, 1), roughness=0.7)
    basin = shapes.sphere(0.9, 8, 16).scaled((1.0, 0.35, 1.0)).moved((0, 0, 2.75))
    doc.node("Globe", mesh=doc.mesh("Globe", [(shapes.sphere(3.0, 24, 48), sand), (basin, salt)]), root=True)
    return doc


def probe():
    """A probe about 2 units long: a bus with a dish on its nose, an antenna and two solar wings."""
    doc = gltf.Document()
    gold = doc.material("Foil", base=(0.85, 0.65, 0.25, 1), metallic=0.9, roughness=0.35)
    white = doc.material("Dish", base=(0.92, 0.92, 0.9, 1), metallic=0.1, roughness=0.4, double_sided=True)
    panel = doc.material("Panel", base=(0.1, 0.15, 0.45, 1), metallic=0.6, roughness=0.25,
                         emissive=(0.02, 0.04, 0.12))
    bus = shapes.box((0.6, 1.2, 0.6))
    dish = shapes.lathe([(0.05, 0.0), (0.45, 0.12), (0.7, 0.3)], 24).moved((0, 0.6, 0))
    antenna = shapes.cylinder(0.03, 0.8, 8, centre=(0, 1.3, 0))
    wings = shapes.merge(shapes.box((1.4, 0.5, 0.04), centre=(1.05, -0.1, 0)),
                         shapes.box((1.4, 0.5, 0.04), centre=(-1.05, -0.1, 0)))
    doc.node("Probe", mesh=doc.mesh("Probe", [(bus, gold), (dish, white), (antenna, gold), (wings, panel)]),
             root=True)
    return doc


def relay_station():
    """A lattice tower with a deck, and two dishes on pivot mounts (turning about y) whose dishes
    tilt about z: "Dish Pivot Mount LP" and ".001" each with its "Dish LP" child."""
    doc = gltf.Document()
    steel = doc.material("Steel", base=(0.55, 0.57, 0.62, 1), metallic=0.8, roughness=0.4)
    white = doc.material("Dish White", base=(0.9, 0.9, 0.92, 1), metallic=0.1, roughness=0.35, double_sided=True)
    tower = shapes.merge(shapes.cylinder(1.2, 12.0, 12, centre=(0, -6, 0), top_radius=0.6),
                         shapes.box((8.0, 0.4, 3.0), centre=(0, 0.2, 0)))
    mount_mesh = doc.mesh("Mount", [(shapes.merge(shapes.cylinder(0.25, 1.2, 10, centre=(0, 0.6, 0)),
                                                  shapes.box((0.8, 0.2, 0.8), centre=(0, 1.2, 0))), steel)])
    dish_mesh = doc.mesh("Dish", [(shapes.lathe([(0.1, 0.0), (1.0, 0.3), (1.8, 0.8)], 28).rotated((0, 0, 1), -math.pi / 2),
                                   white),
                                  (shapes.cylinder(0.05, 1.2, 6, centre=(0.6, 0, 0)).rotated((0, 0, 1), math.pi / 2),
                                   steel)])
    mounts = []
    for suffix, x in (("", -2.5), (".001", 2.5)):
        dish = doc.node("Dish LP" + suffix, mesh=dish_mesh, translation=(0, 1.4, 0))
        mounts.append(doc.node("Dish Pivot Mount LP" + suffix, mesh=mount_mesh, translation=(x, 0.4, 0),
                               children=[dish]))
    doc.node("Station", mesh=doc.mesh("Station", [(tower, steel)]), translation=(0, -2, -14), children=mounts,
             root=True)
    return doc


# ---------------------------------------------------------------------------------------------
# Images and the drawing.

def gas_giant_texture(width=512, height=256):
    """Wavy latitude bands in browns and creams, wrapping seamlessly in x."""
    y, x = np.mgrid[0:height, 0:width].astype(np.float32)
    u = x / width * 2 * math.pi
    v = y / height
    bands = v * 14 + 0.25 * np.sin(u * 3 + v * 9) + 0.1 * np.sin(u * 7 - v * 23)
    t = (np.sin(bands * math.pi) * 0.5 + 0.5)[..., None]
    light = np.array([0.93, 0.82, 0.62])
    dark = np.array([0.55, 0.32, 0.18])
    rgb = light * t + dark * (1 - t)
    alpha = np.ones((height, width, 1))
    return (np.concatenate([rgb, alpha], axis=2).clip(0, 1) * 255).astype(np.uint8)


def ring_texture(width=64, height=256):
    """Across the ribbon (x) a soft-edged band; along it (y, tiling) fine streaks."""
    y, x = np.mgrid[0:height, 0:width].astype(np.float32)
    across = np.sin(math.pi * (x + 0.5) / width) ** 0.7
    along = 0.65 + 0.35 * np.sin(2 * math.pi * y / height * 8) * np.sin(2 * math.pi * y / height * 3)
    alpha = (across * along)[..., None]
    rgb = np.stack([0.7 + 0.3 * along, 0.85 * np.ones_like(along), np.ones_like(along)], axis=2)
    return (np.concatenate([rgb, alpha], axis=2).clip(0, 1) * 255).astype(np.uint8)


def normal_map(size=256):
    """Gentle round bumps: normals leaning with the slope of a cosine field."""
    y, x = np.mgrid[0:size, 0:size].astype(np.float32)
    f = 2 * math.pi * 4 / size
    dx = -0.35 * np.sin(x * f) * np.cos(y * f)
    dy = -0.35 * np.cos(x * f) * np.sin(y * f)
    n = np.stack([dx, dy, np.ones_like(dx)], axis=2)
    n /= np.linalg.norm(n, axis=2, keepdims=True)
    rgb = n * 0.5 + 0.5
    return (np.concatenate([rgb, np.ones((size, size, 1))], axis=2) * 255).astype(np.uint8)


def metallic_roughness_map(size=256):
    """Green roughness in a brushed pattern, blue metallic: a worn metal."""
    y, x = np.mgrid[0:size, 0:size].astype(np.float32)
    rough = 0.35 + 0.15 * np.sin(x * 0.7 + np.sin(y * 0.05) * 3)
    rgb = np.stack([np.ones_like(rough), rough, np.full_like(rough, 0.8)], axis=2)
    return (np.concatenate([rgb, np.ones((size, size, 1))], axis=2).clip(0, 1) * 255).astype(np.uint8)


def star_drawing():
    """A logo outline in drawing units round the origin: a ring, a five-pointed star inside it and a
    swoosh under it, some 150 points at a point every 7 units."""
    points = []
    for i in range(10):
        angle = math.pi / 2 + i * math.pi / 5
        radius = 90 if i % 2 == 0 else 36
        points.append(f"{radius * math.cos(angle):.2f},{-radius * math.sin(angle):.2f}")
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="400" height="300">\n'
            '  <path d="M 120 0 A 120 120 0 0 1 -120 0 A 120 120 0 0 1 120 0 Z" stroke="#ffffff" stroke-width="2"/>\n'
            f'  <polygon points="{" ".join(points)}"/>\n'
            '  <path d="M -170 120 C -80 170 80 170 170 110 C 80 150 -80 150 -170 120 Z"/>\n'
            '</svg>\n')


def make():
    """Writes the space scenes' assets."""
    orange_gas_planet().write(f"{MODELS}/tz22_mossk1p/Orange Gas Planet.glb")
    desert_planet().write(f"{MODELS}/tz22_mossk1p/Dead Sea Desert Planet.glb")
    relay_station().write(f"{MODELS}/tz22_mossk1p/RS-8025.glb")
    probe().write(f"{MODELS}/tz22_wexa/Probe5_textured.glb")
    # The same cube as production 9's: one script makes the file.
    set9.cube_flat().write(f"{MODELS}/cube_flat/cube_flat.glb")
    images.write_png(GAS_TEXTURE, gas_giant_texture())
    images.write_png(RING_TEXTURE, ring_texture())
    images.write_jpeg(f"{PBR_TEXTURES}/d880mat_normal.jpeg", normal_map())
    images.write_png(f"{PBR_TEXTURES}/d880mat_metallicRoughness.png", metallic_roughness_map())
    files.write_file(STAR_DRAWING, star_drawing().encode())
    fonts.copy_font(production.path("common", "fonts", "SegUIVar.ttf"), fonts.SANS)
    fonts.copy_font(production.path("common", "fonts", "Impact.ttf"), fonts.SANS_BOLD)


# ---------------------------------------------------------------------------------------------
# Tracks. Each scene's keys sit inside its window. The scene's own tracks (the probe's among them,
# which the lone-probe scene shares) go back to their opening defaults at the window's end; the
# common camera and light tracks do not: every scene keys its own framing at its start.

PROBE_TRACKS = {"probeSize": 1, "probeX": 5, "probeY": 5, "probeZ": 5, "probeRotX": 0, "probeRotY": 1, "probeRotZ": 0,
                "probeRotation": 0}
OWN_TRACKS = {
    "Tz22text": {"textScene": 0, "textFade": 1, "textFade2": 1, "textY": 0.12, "textX": 0.6, "textY2": 0.02,
                 "textX2": 0.6, "textSize": 64, "textScaleX": 1, "textColH": 1, "textColS": 1, "textColL": 1},
    "Tz22PlanetRibbons": {"prbnLineWidth": 4, "prbnInnerRadius": 1.2, "prbnSpacing": 0.1, "prbnHeight": 3,
                          "prbnSamples": 1024, "prbnRibbonWidth": 5, "prbnAngleOffset": 0},
    "Tz22StarSystem": {"starSize": 10, "starDrawCount": 100000, **PROBE_TRACKS},
    "GreetSpinner": {"grspSpacing": 1.05, "grspWheelRad": 7.5, "grspGroup": 0, "grspProgress": 0,
                     "grspRotation": 0, **PROBE_TRACKS, "light2X": 0, "light2Y": 0, "light2Z": 0,
                     "light2Intensity": 10},
    "Tz22SpacePlankton": {"gridProgress": 0, "gridXMul": 0.2, "gridYMul": 3, "gridPow": 1.1, "gridSplit": 1.4,
                          "gridDrift": 10, "gridBlendMode": 0, "gridH": 0.16, "gridS": 1, "gridL": 0.92, "gridA": 0.8,
                          "gridEmission": 0.2, "gridBounds": 1, "gridFalloff": 2, "gridVariance": 2, "gridAngle": 0,
                          "gridUpAngle": 0, "gridOffsetX": 0, "gridOffsetY": 0, "gridOffsetZ": 0,
                          "gridPlanetSize": 17},
    "Tz22FftPlanet": {"fftrPlanetRotation": 1},
}


def camera(eye, target):
    return {"cameraEyeX": eye[0], "cameraEyeY": eye[1], "cameraEyeZ": eye[2],
            "cameraDstX": target[0], "cameraDstY": target[1], "cameraDstZ": target[2]}


def track_names():
    """The tracks the space scenes open that set8.py does not already list."""
    names = []
    for tracks in OWN_TRACKS.values():
        names += [name for name in tracks if name not in names]
    return names


def scene_keys(name, first, end):
    """(start keys, moves): the values held from the window's start and the keys that move inside
    it, as (fraction of the window, track, value, interpolation)."""
    if name == "Tz22text":
        # Taller, narrower and further left than the opening defaults: the longest line fits the frame.
        return ({"textScene": 0, "textX": 0.03, "textX2": 0.03, "textY": 0.5, "textY2": 0.38, "textSize": 96,
                 "textScaleX": 0.72},
                [(0.25, "textScene", 7, "step"), (0.5, "textScene", 8, "step"), (0.75, "textScene", 11, "step")])
    if name == "Tz22PlanetRibbons":
        return {**camera((0, 2.2, 4.2), (0, 0, 0)), "prbnHeight": 6}, []
    if name == "Tz22StarSystem":
        # Close enough over black for the probe to fill a good part of the picture, and stars large
        # enough to show the logo they draw round it, twinkling as they do.
        return ({**camera((0, 30, 300), (0, 0, 0)), "probeX": 0, "probeY": 0, "probeZ": 150, "probeSize": 40,
                 "starSize": 24, "starDrawCount": 0},
                [(0.0, "probeRotation", 0, "linear"), (1.0, "probeRotation", 3, "step")])
    if name == "GreetSpinner":
        moves = []
        for step, line in enumerate(range(8, 12)):
            moves += [(step / 4, "grspGroup", line, "step"), (step / 4, "grspProgress", 0, "linear"),
                      (step / 4 + 0.15, "grspProgress", 1, "step")]
        return ({**camera((0, 3, 28), (0, 0, -4)), "probeX": 9, "probeY": 6, "probeZ": -6, "probeSize": 2,
                 "light2X": 0, "light2Y": 4, "light2Z": 8, "lightIntensity": 2}, moves)
    if name == "Tz22SpacePlankton":
        return ({**camera((0, 25, -30), (0, 0, 45)), "gridOffsetY": -3, "gridPlanetSize": 17, "gridAngle": 30},
                [(0.0, "gridProgress", 0, "linear"), (1.0, "gridProgress", 100, "step")])
    if name == "Tz22FftPlanet":
        return ({**camera((0, 12, 30), (0, 2, 0))},
                [(0.0, "fftrPlanetRotation", 0, "linear"), (1.0, "fftrPlanetRotation", 2, "step")])
    return {}, []


def on_row(beat):
    """A beat on the tracks' grid of 8 rows a beat."""
    return round(beat * 8) / 8


def track_keys(windows):
    """The space scenes' own keys, placed inside their windows (scene name -> (first, end) beat)."""
    defaults = {name: value for tracks in OWN_TRACKS.values() for name, value in tracks.items()}
    resets, keys = [], []
    for name in OWN_TRACKS:
        if name not in windows:
            continue
        first, end = windows[name]
        held, moves = scene_keys(name, first, end)
        keys += [(first, track, value, "step") for track, value in held.items()]
        keys += [(on_row(first + fraction * (end - first)), track, value, kind) for fraction, track, value, kind in moves]
        # Back to the defaults at the end (the caption scene runs over the others: it keeps its keys).
        if name != "Tz22text":
            touched = sorted((set(held) | {track for _, track, _, _ in moves}) & set(defaults))
            resets += [(end, track, defaults[track], "step") for track in touched]
    # A later table entry wins on the same row: a window's start outweighs another's end.
    return resets + keys
