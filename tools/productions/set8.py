"""Production 8, "Brumvale Skyward": captions, then a journey through space scenes (ribbons round a
gas planet, a star system, a greeting spinner, space plankton), a rocket launch at night, a lone
probe, the Earth, a spectrum planet beside its spectrum train and the rocket's upper stage
separating over the Earth, with a look back at the launch for the upper stage's engine. 30 seconds
at 400 beats a minute (200 beats), so that the emitters' beat windows (fumes from 68, smoke from
81, engines from 82, the upper stage's engine from 172 and its nozzle from 180) all come round.

The music is production 0's too (the model viewer plays it without looking at its notes). The
space scenes' assets (the probe among them) and their keys come from
tools/productions/set8_space.py, which owns the camera and light keys inside those scenes'
windows; this table owns the timeline (the scene windows below), the rocket scenes' models and
keys, and the keys of the lone probe and the Earth.

    /usr/bin/python3 tools/make_data.py 8
"""

import os

import numpy as np

from standin import gltf, images, music, production, shapes, tracks
from standin.noise import tileable_noise
from productions import set8_space

NUMBER = 8
BPM = 400
BEATS = 200  # 30 seconds
MODELS = production.path("models", "brumvale")
ROCKET_FOLDER = os.path.join(MODELS, "tz22_mossk1p")
SKY = production.path("skybox", "vorna", "Dark Night Part-2", "DN2_05", "Texture_flipped_horizontal", "DN2_5_")
CLOUDS = production.path("common", "textures", "TexturesForPlanets-CloudsPack", "Clouds2.png")

# The note track of the planet ribbons with its seventeen keys, in the ribbons' groups of the table
# (three keys a ribbon, the last ribbon two).
RIBBON_KEYS = [54, 66, 78, 61, 73, 81, 62, 74, 86, 59, 71, 83, 76, 68, 80, 77, 91]

# The scenes in the production's list order, and the beats each is shown (first beat, end beat).
WINDOWS = {
    "Tz22text": (0, 14),
    "Tz22PlanetRibbons": (14, 28),
    "Tz22StarSystem": (28, 42),
    "GreetSpinner": (42, 56),
    "Tz22SpacePlankton": (56, 68),
    "Tz22NewLaunch": (68, 112),
    "Tz22Probe5Solo": (112, 126),
    "Tz22Earth": (126, 140),
    "Tz22FftPlanet": (140, 158),
    "Tz22KnarrSeparation": (158, 200),
}
SCENE_LIST = ["Tz22text", "Tz22NewLaunch", "Tz22KnarrSeparation", "Tz22PlanetRibbons", "Tz22StarSystem",
              "GreetSpinner", "Tz22SpacePlankton", "Tz22Probe5Solo", "Tz22Earth", "Tz22FftPlanet"]


# ---------------------------------------------------------------------------------------------
# The rocket: a lower stage (Jotun) with the upper stage (Knarr-3) on top, two boosters beside it,
# 80 units tall from the pad at y 0. Every part hangs directly under the file's node, so a stage
# pushed along its own y leaves the others in place; each nozzle is a child of its part with a
# small marker cone (the scenes drop the markers). The upper stage's nozzle sits 37 units below
# that stage's bottom: the scenes move it up by 37. The boosters' nozzles share one name, which the
# importer numbers ("Nozzle Exhaust Source", "Nozzle Exhaust Source-1").

def rocket():
    doc = gltf.Document()
    white = doc.material("Hull", base=(0.88, 0.88, 0.9, 1), metallic=0.3, roughness=0.45)
    dark = doc.material("Interstage", base=(0.12, 0.12, 0.14, 1), metallic=0.6, roughness=0.4)
    orange = doc.material("Booster", base=(0.85, 0.45, 0.15, 1), metallic=0.2, roughness=0.5)
    marker = doc.material("Marker", base=(1.0, 0.3, 0.1, 1), emissive=(1.0, 0.3, 0.1))
    bell = shapes.cylinder(1.2, 2.0, segments=12, top_radius=0.6)

    def nozzle(name, y):
        return doc.node(name, mesh=doc.mesh(name, [(bell, marker)]), translation=(0, y, 0))

    lower = shapes.merge(shapes.cylinder(2.5, 43.0, segments=24, centre=(0, 23.5, 0)),
                         shapes.cylinder(2.5, 2.0, segments=24, centre=(0, 46.0, 0), top_radius=2.2))
    doc.node("Jotun Baked", mesh=doc.mesh("Jotun", [(lower, white)]),
             children=[nozzle("Jotun Nozzle Exhaust Source Baked", 1.0)], root=True)
    upper = shapes.merge(shapes.cylinder(2.2, 24.0, segments=24, centre=(0, 59.0, 0)),
                         shapes.cylinder(2.2, 9.0, segments=24, centre=(0, 75.5, 0), top_radius=0.05))
    band = shapes.cylinder(2.3, 1.5, segments=24, centre=(0, 48.0, 0))
    doc.node("Knarr-3 Baked", mesh=doc.mesh("Knarr-3", [(upper, white), (band, dark)]),
             children=[nozzle("Nozzle Exhaust Knarr-3 Baked", 47.0 - 37.0)], root=True)
    booster = shapes.merge(shapes.cylinder(1.1, 28.0, segments=16, centre=(0, 17.0, 0)),
                           shapes.cylinder(1.1, 4.0, segments=16, centre=(0, 33.0, 0), top_radius=0.05))
    for name, x in (("Rocket Baked", -3.7), ("Rocket Baked.001", 3.7)):
        doc.node(name, mesh=doc.mesh(name, [(booster, orange)]), translation=(x, 0, 0),
                 children=[nozzle("Nozzle Exhaust Source", 2.0)], root=True)
    return doc


def launch_complex():
    """A concrete pad with a flame trench, a service tower beside the rocket and floodlight masts.
    The scene puts the file's node at z -6, so the tower is drawn at z 0 beside the rocket."""
    doc = gltf.Document()
    concrete = doc.material("Concrete", base=(0.45, 0.45, 0.47, 1), roughness=0.9)
    steel = doc.material("Tower", base=(0.7, 0.2, 0.12, 1), metallic=0.6, roughness=0.5)
    lamp = doc.material("Floodlight", base=(1, 1, 0.9, 1), emissive=(1.0, 0.95, 0.8))
    pad = shapes.merge(shapes.box((120, 1, 120), centre=(-0, -0.5, 6)), shapes.box((14, 0.2, 40), centre=(0, 0.1, 6)))
    tower = shapes.merge(*[shapes.box((0.6, 90, 0.6), centre=(10 + dx, 45, 6 + dz))
                           for dx in (-2, 2) for dz in (-2, 2)],
                         *[shapes.box((4.6, 0.4, 4.6), centre=(10, 6 + 8 * i, 6)) for i in range(11)],
                         shapes.box((6, 0.6, 1.0), centre=(6, 60, 6)))
    masts = shapes.merge(*[shapes.box((0.5, 40, 0.5), centre=(x, 20, z)) for x, z in ((-40, -20), (40, 40))])
    lamps = shapes.merge(*[shapes.box((3, 2, 1), centre=(x, 41, z)) for x, z in ((-40, -20), (40, 40))])
    doc.node("Pad", mesh=doc.mesh("Pad", [(pad, concrete), (tower, steel), (masts, steel), (lamps, lamp)]),
             translation=(0, 0, 0), root=True)
    return doc


def earth_texture(width=512, height=256):
    """Oceans, continents from fractal noise, ice at the poles."""
    noise = tileable_noise(height, 5, 808)
    land = np.concatenate([noise, noise[:, ::-1]], axis=1)[:, :width]
    latitude = np.abs(np.linspace(-1, 1, height))[:, None]
    rgb = np.zeros((height, width, 3))
    rgb[...] = (0.05, 0.15, 0.45)
    is_land = land > 0.55
    rgb[is_land] = (0.2, 0.45, 0.15)
    rgb[is_land & (land > 0.68)] = (0.55, 0.45, 0.3)
    ice = np.broadcast_to(latitude > 0.82, (height, width))
    rgb[ice] = (0.92, 0.95, 1.0)
    alpha = np.ones((height, width, 1))
    return (np.concatenate([rgb, alpha], axis=2).clip(0, 1) * 255).astype(np.uint8)


def earth():
    """The Earth, a textured sphere of radius 1 about its node's origin."""
    doc = gltf.Document()
    surface = doc.material("Earth surface", roughness=0.7, base_texture=doc.texture("Earth", images.png_bytes(earth_texture())))
    doc.node("Earth", mesh=doc.mesh("Earth", [(shapes.sphere(1.0, 24, 48), surface)]), root=True)
    return doc


def night_face(seed, size=128):
    """Stars over a deep blue night, a faint glow towards the horizon on the side faces."""
    rng = np.random.default_rng(seed)
    rgb = np.zeros((size, size, 3))
    rgb[...] = (0.01, 0.015, 0.05)
    if seed in (0, 1, 4, 5):  # the side faces: a horizon glow at their bottom
        rgb += np.linspace(0, 1, size)[:, None, None] ** 4 * np.array([0.08, 0.1, 0.2])
    stars = rng.integers(0, size, (size // 2, 2))
    rgb[stars[:, 0], stars[:, 1]] = rng.uniform(0.5, 1.0, (len(stars), 1))
    return (np.concatenate([rgb, np.ones((size, size, 1))], axis=2).clip(0, 1) * 255).astype(np.uint8)


def clouds(size=256):
    """White clouds whose alpha follows fractal noise."""
    noise = tileable_noise(size, 5, 2077)
    alpha = ((noise - 0.45) * 3.0).clip(0, 1)
    rgba = np.ones((size, size, 4))
    rgba[..., 3] = alpha
    return (rgba * 255).astype(np.uint8)


# ---------------------------------------------------------------------------------------------
# Music: "MIDI 2077" plays the ribbons' keys, each ribbon's three keys in turn with its own note
# length, so that the ribbons' levels rise and fall at different rates; drums and a bass below.

def song():
    tune = music.Song(BPM, BEATS)
    tune.track("MIDI 2077", music.Voice(0.1, "sine", pan=0.2, decay=4.0))
    tune.track("Bass", music.Voice(0.3, "saw", pan=-0.2, decay=2.0))
    tune.track("Drums", music.Voice(0.45, "kick", decay=9.0))
    for bar in range(BEATS // 4):
        for ribbon in range(6):
            keys = RIBBON_KEYS[ribbon * 3:ribbon * 3 + 3] if ribbon < 5 else RIBBON_KEYS[15:]
            key = keys[bar % len(keys)]
            length = 0.5 + 0.6 * ribbon
            tune.note("MIDI 2077", bar * 4 + (ribbon % 4) * 0.5, min(length, 3.5), key, 70 + 8 * ribbon)
        tune.note("Drums", bar * 4, 0.25, 36, 120)
        tune.note("Drums", bar * 4 + 2, 0.25, 36, 100)
        tune.note("Bass", bar * 4 + 1, 1.5, [30, 30, 33, 28][(bar // 2) % 4], 100)
    # The seventeenth key comes round once a bar too, so that every key plays.
    for bar in range(0, BEATS // 4, 5):
        tune.note("MIDI 2077", bar * 4 + 3, 1.0, RIBBON_KEYS[-1], 100)
    tune.modulators = (
        '  <modulator name="ribbons" association="MIDI 2077">\n'
        '    <envelope><attack unit="s" slope="linear">0.05</attack><decay unit="s" slope="exp">0.4</decay>'
        '<sustain unit="percent">60</sustain><release unit="s" slope="exp">0.5</release></envelope>\n'
        '  </modulator>\n')
    return tune


def write_music():
    """The music, shared with production 0."""
    music.write_song(production.path("music"), "brumvale-skyward", song())


# ---------------------------------------------------------------------------------------------
# Tracks the rocket scenes, the probe and the Earth open beyond the common ones, in their order.

EMITTER_PARAMS = ["Target", "Size", "VelMin", "VelMax", "Gravity", "Centering", "NumParticles", "Alpha"]
OWN_TRACKS = (["lnchSeparation", "lnchElevation", "exltX", "exltY", "exltZ", "exltH", "exltS", "exltL",
               "exltIntensity", "exltRange"]
              + ["emtr" + name for name in EMITTER_PARAMS] + ["fume" + name for name in EMITTER_PARAMS]
              + ["smok" + name for name in ["Source", "Target", "Size", "VelMin", "VelMax", "Gravity", "Centering",
                                            "NumParticles", "Angle", "Alpha", "Additive"]]
              + ["lnchEarthDist", "lnchEarthSize", "lnchEarthXrot", "lnchEarthYrot", "lnchCloudSize",
                 "lnchCloudRotation"]
              + ["probeSize", "probeX", "probeY", "probeZ", "probeRotX", "probeRotY", "probeRotZ", "probeRotation"])


def camera(beat, eye, target, fov=45.0, kind="step"):
    keys = [(beat, "cameraFoV", fov, "step")]
    for axis, e, t in zip("XYZ", eye, target):
        keys += [(beat, "cameraEye" + axis, e, kind), (beat, "cameraDst" + axis, t, kind)]
    return keys


def light(beat, position, intensity, ambient=0.1, hsl=(0.0, 0.0, 1.0)):
    keys = [(beat, "lightIntensity", intensity, "step"), (beat, "lightAmbient", ambient, "step")]
    keys += [(beat, "light" + axis, value, "step") for axis, value in zip("XYZ", position)]
    keys += [(beat, "light" + part, value, "step") for part, value in zip("HSL", hsl)]
    return keys


# The launch scene comes back inside the separation's window, from the upper stage's own engine
# start (beat 172 in the scene) until its nozzle's exhaust starts in the separation (beat 180).
UPPER_ENGINE = (172, 180)


def timeline():
    """The scene-selection keys: each scene in its window, nothing over it, and the launch once more
    for the upper stage's engine."""
    keys = [(0, "ActiveScene2nd", -1, "step"),
            # The shared sky box (a daytime sky over ground) lifted far out of every camera's reach:
            # the space scenes play over black. The launch keeps its own night sky.
            (0, "sceneSkyBoxHeight", 10000000.0, "step")]
    for name, (start, _) in WINDOWS.items():
        keys.append((start, "ActiveScene1st", SCENE_LIST.index(name), "step"))
    first, end = UPPER_ENGINE
    keys += [(first, "ActiveScene1st", SCENE_LIST.index("Tz22NewLaunch"), "step"),
             (end, "ActiveScene1st", SCENE_LIST.index("Tz22KnarrSeparation"), "step")]
    return keys


def launch_keys():
    start, end = WINDOWS["Tz22NewLaunch"]
    return [
        # From the pad, then after the rising rocket.
        *camera(start, (70, 25, 110), (0, 35, 0)),
        *camera(86, (70, 25, 110), (0, 35, 0), kind="smooth"),
        *camera(end - 1, (90, 140, 160), (0, 150, 0)),
        *light(start, (-150, 250, 200), 1.5, ambient=0.25),
        (start, "lightIBL", 0.3, "step"), (start, "lightRange", -1, "step"),
        (start, "lnchElevation", 0, "step"), (86, "lnchElevation", 0, "ramp"), (end - 1, "lnchElevation", 140, "step"),
        (start, "lnchSeparation", 0, "step"), (100, "lnchSeparation", 0, "ramp"), (end - 1, "lnchSeparation", 5, "step"),
        # The exhaust light under the lower stage, orange.
        (start, "exltY", -4, "step"), (start, "exltH", 0.08, "step"), (start, "exltS", 0.9, "step"),
        (start, "exltL", 0.6, "step"), (start, "exltIntensity", 0, "step"), (82, "exltIntensity", 30, "step"),
        # Smoke rolls up round the pad; engine and fumes at their defaults.
        (start, "smokSource", 1, "step"), (start, "smokTarget", 25, "step"), (start, "smokAlpha", 0.35, "step"),
        (start, "smokNumParticles", 800, "step"), (start, "smokSize", 6, "step"),
        (start, "emtrAlpha", 0.15, "step"),
    ]


def separation_keys():
    start, end = WINDOWS["Tz22KnarrSeparation"]
    first, back = UPPER_ENGINE
    return [
        # Still while the stages part, the launch's last view on the upper stage's engine, then round
        # the separated stages.
        *camera(start, (120, 120, 160), (0, -20, 0)),
        *camera(first, (90, 140, 160), (0, 150, 0)),
        *camera(back, (120, 120, 160), (0, -20, 0), kind="smooth"),
        *camera(end - 1, (150, 70, 90), (0, -40, 0)),
        *light(start, (300, 200, 100), 2.0, ambient=0.15),
        (start, "lnchEarthDist", 500, "step"), (start, "lnchEarthSize", 300, "step"),
        (start, "lnchEarthXrot", 0.3, "step"), (start, "lnchEarthYrot", 0, "linear"), (end, "lnchEarthYrot", 0.6, "step"),
        (start, "lnchSeparation", 0, "step"), (174, "lnchSeparation", 0, "smooth"), (184, "lnchSeparation", 14, "step"),
        (start, "emtrAlpha", 0.2, "step"),
    ]


def probe_keys():
    start, end = WINDOWS["Tz22Probe5Solo"]
    return [
        *camera(start, (7.5, 6.2, 7.8), (5, 5, 5)),
        *light(start, (10, 12, 12), 2.0, ambient=0.2),
        (start, "probeRotation", 0, "linear"), (end, "probeRotation", 3.0, "step"),
    ]


def earth_keys():
    start, end = WINDOWS["Tz22Earth"]
    return [
        *camera(start, (-420, 60, 320), (-500, 0, 0), kind="smooth"),
        *camera(end - 1, (-600, 40, 300), (-500, 0, 0)),
        *light(start, (200, 300, 500), 2.5, ambient=0.1),
    ]


def spectrum_keys():
    """The spectrum train beside the spectrum planet: still (a moving train has walked far off by
    then), boxes of a quarter unit, its 64 rows curving from in front of the planet's left to
    behind it; depth of field over the second half."""
    start, end = WINDOWS["Tz22FftPlanet"]
    middle = (start + end) // 2
    return [(start, "fftrMoving", 0, "step"), (start, "fftrBoxScale", 0.25, "step"),
            (start, "fftrXoffset", -36, "step"), (start, "fftrZoffset", 60, "step"),
            (start, "fftrAngle", 1.0, "step"), (start, "fftrBoxEmission", 0.8, "step"),
            # Depth of field over the second half: the planet (about 31 units from the eye) sharp,
            # the train's near rows blurred. The composite lays the blurred picture over the frame
            # by its alpha, so it wants a scene that draws opaque, as this one with its sky does.
            (0, "cameraFocusEnable", 0, "step"), (middle, "cameraFocusEnable", 1, "step"),
            (end, "cameraFocusEnable", 0, "step"),
            (middle, "cameraFocusPoint", 31.0, "step"), (middle, "cameraFocusRange", 3.0, "step"),
            (middle, "cameraFocusFalloff", 10.0, "step"), (middle, "cameraFocusSamples", 24, "step"),
            (middle, "cameraFocusScale", 2.0, "step")]


CHOREOGRAPHY = timeline() + launch_keys() + separation_keys() + probe_keys() + earth_keys() + spectrum_keys()


def make():
    rocket().write(os.path.join(ROCKET_FOLDER, "JK3.glb"))
    launch_complex().write(os.path.join(ROCKET_FOLDER, "BSA Launch Complex 47 Geometry Modifiers Applied.glb"))
    earth().write(os.path.join(ROCKET_FOLDER, "Earth.glb"))
    for seed, face in enumerate(("nx", "px", "ny", "py", "nz", "pz")):
        images.write_png(SKY + face + ".png", night_face(seed))
    images.write_png(CLOUDS, clouds())
    write_music()
    set8_space.make()

    names = production.COMMON_TRACKS + production.POSTPROC_TRACKS + production.FFTRAIN_TRACKS + OWN_TRACKS
    names += [name for name in set8_space.track_names() if name not in names]
    tracks.write_tracks(production.tracks_folder(NUMBER), CHOREOGRAPHY + set8_space.track_keys(WINDOWS), names)
