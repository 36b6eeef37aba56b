"""Production 7's layers beyond the train scene's frame: the CRT monitor, the train, the clowns,
the floor and the recycling signs' pictures, the sprite column's sprites, and the captions' font,
with the tracks these layers open and their part of the choreography.

    from productions import set7_layers
    names, table = set7_layers.make()   # writes models, images, font; returns the layers' track
                                        # names (in opening order) and choreography rows

Every model brings no camera and no light (the scene's own camera and light must stay camera 0 and
light 0 of its world), and the clown's body node has no children (it is drawn instanced on a grid).
"""

import math

import numpy as np

from standin import fonts, gltf, images, production, shapes

CRT_FILE = production.path("models", "modelbay", "crt_monitor", "crt.gltf")
TRAIN_FILE = production.path("models", "brumvale", "train", "train.gltf")
CLOWN_FILE = production.path("models", "brumvale", "clown", "clown.gltf")
ASPHALT = production.path("materials", "asphalt13")
RECYCLING = production.path("scenes", "zrt20", "recycling")
SPRITES = production.path("scenes", "zrt20", "skulk", "rastafield")


# ---------------------------------------------------------------------------------------------
# Models.

def crt():
    """A monitor whose front faces +x. The scene puts a screen plane of 0.75 x its width (z) at
    x = 0.833 x its largest x, centred on y = z = 0: the bezel's opening frames that place, with
    the tube set back behind it."""
    doc = gltf.Document()
    casing = doc.material("Casing", base=(0.78, 0.75, 0.66, 1), metallic=0.0, roughness=0.55)
    dark = doc.material("Tube", base=(0.04, 0.05, 0.05, 1), metallic=0.2, roughness=0.3)
    # Width (z) 1.2: screen 0.9 wide, 0.855 high at x = 0.833 x 0.68 (the knobs' front) = 0.57,
    # tilted by +-0.03 in x; the body and tube stay behind x = 0.5.
    bezel = shapes.merge(
        shapes.box((0.08, 0.16, 1.2), centre=(0.62, 0.52, 0)),     # top
        shapes.box((0.08, 0.16, 1.2), centre=(0.62, -0.52, 0)),    # bottom
        shapes.box((0.08, 0.88, 0.14), centre=(0.62, 0, 0.53)),    # sides
        shapes.box((0.08, 0.88, 0.14), centre=(0.62, 0, -0.53)))
    body = shapes.merge(shapes.box((1.0, 1.2, 1.2), centre=(-0.02, 0, 0)),
                        shapes.box((0.6, 0.8, 0.8), centre=(-0.62, 0.02, 0)))
    tube = shapes.box((0.04, 0.9, 0.96), centre=(0.48, 0, 0))
    stand = shapes.merge(shapes.box((0.5, 0.08, 0.6), centre=(0.0, -0.66, 0)),
                         shapes.box((0.7, 0.04, 0.8), centre=(0.0, -0.72, 0)))
    knobs = shapes.merge(*[shapes.cylinder(0.03, 0.04, 12).rotated((0, 0, 1), math.pi / 2).moved((0.66, -0.52, z))
                           for z in (0.35, 0.45)])
    parts = [doc.node("Casing", mesh=doc.mesh("Casing", [(body, casing), (bezel, casing), (stand, casing)])),
             doc.node("Tube", mesh=doc.mesh("Tube", [(tube, dark), (knobs, dark)]))]
    doc.node("Monitor", children=parts, root=True)
    return doc


def train():
    """A locomotive and its carriage on one body node, with seven straight rail pieces beside it
    (the scene hides them)."""
    doc = gltf.Document()
    paint = doc.material("Paint", base=(0.75, 0.12, 0.08, 1), metallic=0.4, roughness=0.4)
    iron = doc.material("Iron", base=(0.15, 0.15, 0.17, 1), metallic=0.9, roughness=0.5)
    glass = doc.material("Windows", base=(0.6, 0.8, 0.9, 1), roughness=0.1, emissive=(0.3, 0.35, 0.2))
    boiler = shapes.cylinder(1.1, 5.0, 20).rotated((0, 0, 1), math.pi / 2).moved((1.0, 2.4, 0))
    cab = shapes.box((2.4, 3.0, 2.6), centre=(-2.6, 2.9, 0))
    chimney = shapes.cylinder(0.35, 1.2, 12, centre=(3.0, 4.0, 0))
    carriage = shapes.box((7.0, 2.8, 2.6), centre=(-8.6, 2.6, 0))
    windows = shapes.merge(*[shapes.box((1.0, 0.8, 2.64), centre=(x, 3.1, 0)) for x in (-10.6, -8.6, -6.6, -2.6)])
    wheels = shapes.merge(*[shapes.cylinder(0.7, 0.3, 16).rotated((1, 0, 0), math.pi / 2).moved((x, 0.7, z))
                            for x in (-10.5, -6.7, -2.6, 0.2, 2.6) for z in (-1.1, 1.1)])
    frame = shapes.box((16.0, 0.4, 2.2), centre=(-4.0, 1.3, 0))
    doc.node("Body", mesh=doc.mesh("Body", [(boiler, paint), (cab, paint), (chimney, iron), (carriage, paint),
                                            (windows, glass), (wheels, iron), (frame, iron)]), root=True)
    rail = shapes.merge(shapes.box((8.0, 0.2, 0.15), centre=(0, 0.1, 1.1)),
                        shapes.box((8.0, 0.2, 0.15), centre=(0, 0.1, -1.1)),
                        *[shapes.box((0.3, 0.1, 2.8), centre=(x, 0.0, 0)) for x in np.arange(-3.5, 4.0, 1.0)])
    rail_mesh = doc.mesh("Rail", [(rail, iron)])
    for number, name in enumerate(["RailStraight"] + [f"RailStraight_{k:03d}" for k in range(1, 7)]):
        doc.node(name, mesh=rail_mesh, translation=(-24.0 + 8.0 * number, 0, 0), root=True)
    return doc


def clown():
    """A clown standing on y = 0 facing +x, and two crates the scene switches off."""
    doc = gltf.Document()
    suit = doc.material("Suit", base=(0.9, 0.75, 0.1, 1), roughness=0.6)
    face = doc.material("Face", base=(0.95, 0.9, 0.85, 1), roughness=0.5)
    nose = doc.material("Nose", base=(1.0, 0.05, 0.05, 1), roughness=0.3, emissive=(0.5, 0.0, 0.0))
    hat = doc.material("Hat", base=(0.2, 0.3, 0.9, 1), roughness=0.4)
    crate = doc.material("Crate", base=(0.5, 0.35, 0.2, 1), roughness=0.8)
    body = shapes.merge(shapes.lathe([(0.0, 0.0), (0.7, 0.2), (0.9, 1.6), (0.6, 3.0), (0.0, 3.2)], 20),
                        shapes.box((0.5, 0.3, 0.9), centre=(0.2, 0.15, 0.45)),
                        shapes.box((0.5, 0.3, 0.9), centre=(0.2, 0.15, -0.45)))
    head = shapes.sphere(0.7, 10, 20, centre=(0, 3.8, 0))
    red_nose = shapes.sphere(0.18, 6, 12, centre=(0.72, 3.8, 0))
    cone = shapes.cylinder(0.5, 1.2, 16, centre=(0, 5.0, 0), top_radius=0.02)
    doc.node("Body_7", mesh=doc.mesh("Body_7", [(body, suit), (head, face), (red_nose, nose), (cone, hat)]),
             root=True)
    box = doc.mesh("Crate", [(shapes.box((1.0, 1.0, 1.0), centre=(0, 0.5, 0)), crate)])
    doc.node("Cube", mesh=box, translation=(2.0, 0, 1.5), root=True)
    doc.node("Cube_001", mesh=box, translation=(2.0, 0, -1.5), root=True)
    return doc


# ---------------------------------------------------------------------------------------------
# Images.

def _noise(size, seed, octaves=4):
    rng = np.random.default_rng(seed)
    total = np.zeros((size, size), dtype=np.float64)
    for octave in range(octaves):
        cells = 4 << octave
        grid = rng.random((cells, cells))
        total += np.kron(grid, np.ones((size // cells, size // cells))) / (2 ** octave)
    return total / total.max()


def _rgba(grey_or_rgb, alpha=None):
    rgb = grey_or_rgb if grey_or_rgb.ndim == 3 else np.repeat(grey_or_rgb[..., None], 3, axis=2)
    size = rgb.shape[:2]
    alpha = np.ones(size) if alpha is None else alpha
    return (np.concatenate([rgb, alpha[..., None]], axis=2).clip(0, 1) * 255).astype(np.uint8)


def asphalt():
    size = 256
    grain = _noise(size, 7)
    images.write_jpeg(f"{ASPHALT}/Asphalt13_diffuse_4k.jpg", _rgba(0.25 + 0.35 * grain))
    # Normals from the grain's slopes, tangent space, +z out of the surface.
    dy, dx = np.gradient(grain * 4.0)
    normal = np.stack([-dx, -dy, np.ones_like(grain)], axis=2)
    normal /= np.linalg.norm(normal, axis=2, keepdims=True)
    images.write_jpeg(f"{ASPHALT}/Asphalt_13_normal_4k.jpg", _rgba(normal * 0.5 + 0.5))
    # RGB, not grey: the renderer reads roughness from green (a grey JPEG decodes to one channel).
    rough = 0.7 + 0.3 * grain
    images.write_jpeg(f"{ASPHALT}/Asphalt_13_roughness__4k.jpg",
                      _rgba(np.stack([rough, rough, np.zeros_like(rough)], axis=2)))
    images.write_jpeg(f"{ASPHALT}/Asphalt_13_ao_4k.jpg", _rgba(0.6 + 0.4 * grain))


def recycling_sign():
    """The three chasing arrows, white on green, and its metallic-roughness map (G rough, B metal)."""
    size = 256
    y, x = np.mgrid[0:size, 0:size].astype(np.float64) / size - 0.5
    radius = np.hypot(x, y)
    angle = np.mod(np.arctan2(y, x), 2 * math.pi / 3)
    ring = (radius > 0.22) & (radius < 0.34) & (angle > 0.25)
    heads = (np.abs(radius - 0.28) < 0.12 - angle * 0.5) & (angle < 0.24)
    symbol = (ring | heads).astype(np.float64)
    green = np.array([0.204, 0.596, 0.0])
    rgb = green[None, None, :] * (1 - symbol[..., None]) + symbol[..., None]
    images.write_jpeg(f"{RECYCLING}/white_on_green.jpg", _rgba(rgb))
    mr = np.stack([np.ones_like(symbol), 0.15 + 0.6 * symbol, 0.9 * (1 - symbol)], axis=2)
    images.write_jpeg(f"{RECYCLING}/white_on_green_metallic-roughness.jpg", _rgba(mr))


def _sprite(mask, colour):
    """An RGBA sprite with hard alpha (0 or 255: the material's mask cutoff is 0.95)."""
    rgb = np.broadcast_to(np.asarray(colour, dtype=np.float64), mask.shape + (3,))
    return _rgba(rgb, mask.astype(np.float64))


def sprites():
    size = 128
    y, x = np.mgrid[0:size, 0:size].astype(np.float64) / size
    y = 1.0 - y  # up the picture
    giraffe = ((np.abs(x - 0.45) < 0.2) & (np.abs(y - 0.3) < 0.1)) \
        | ((np.abs(x - 0.6 - (y - 0.4) * 0.3) < 0.05) & (y > 0.35) & (y < 0.85)) \
        | ((np.hypot(x - 0.72, y - 0.86) < 0.07)) \
        | (((np.abs(x - 0.3) < 0.03) | (np.abs(x - 0.58) < 0.03)) & (y > 0.05) & (y < 0.3))
    pipe = (np.hypot(x - 0.35, y - 0.45) < 0.15) & (y < 0.55) \
        | ((np.abs(y - 0.52 - (x - 0.5) * 0.25) < 0.04) & (x > 0.35) & (x < 0.9))
    pot = (np.hypot((x - 0.5) / 0.8, y - 0.35) < 0.3) & (y < 0.6) | ((np.abs(x - 0.5) < 0.28) & (np.abs(y - 0.62) < 0.04))
    star_angle = np.arctan2(y - 0.5, x - 0.5)
    star = np.hypot(x - 0.5, y - 0.5) < 0.22 + 0.2 * np.cos(5 * star_angle)
    for name, mask, colour in (("giraff", giraffe, (0.95, 0.7, 0.2)), ("pipe", pipe, (0.5, 0.3, 0.15)),
                               ("pot", pot, (0.2, 0.8, 0.3)), ("stjerne", star, (1.0, 0.9, 0.1))):
        images.write_png(f"{SPRITES}/{name}.png", _sprite(mask, colour))


# ---------------------------------------------------------------------------------------------
# Tracks these layers open, in the order the scenes open them: the clowns, the monitor, the train,
# the signs, the sprite column, the text target and laser; then the captions' own (the caption
# scene shares textX, textY, textSize and textScaleX with the text target).

CLOWN_TRACKS = ["clownEnabled", "clownScale", "clownX", "clownY", "clownZ", "clownNumX", "clownNumZ", "clownStep",
                "clownRotate"]
CRT_TRACKS = ["crtmEnabled", "crtmScale", "crtmX", "crtmY", "crtmZ", "crtmRotate", "crtmRotateY", "crtmRotateZ",
              "crtmSinProg", "crtmSinHeight", "crtsEnable"]
TRAIN_TRACKS = ["trainEnabled", "trainScale", "trainX", "trainY", "trainZ", "trainRotate"]
RECYCLING_TRACKS = ["recyEnable", "recyX", "recyZ", "recyInstances", "recyDist"]
RASTA_TRACKS = ["rastaEnable", "rastaNumStars", "rastaX", "rastaY", "rastaZ", "rastaXRange", "rastaYRange",
                "rastaZRange", "rastaScale", "rastaMoveSpeed", "rastaRotSpeed", "billEnable", "billX", "billY", "billZ"]
TEXT_TRACKS = ["textX", "textY", "textDistY", "textScaleX", "textSize", "textStart", "textProg", "textLaserOn",
               "textLaserAlpha", "textLaserStepSize", "textLaserIterations"]
CAPTION_TRACKS = ["textScene", "textFade", "textFade2", "textY", "textX", "textY2", "textX2", "textSize",
                  "textScaleX", "textColR", "textColG", "textColB", "textColR2", "textColG2", "textColB2"]


def _unique(names):
    seen = set()
    return [name for name in names if not (name in seen or seen.add(name))]


TRACKS = _unique(CLOWN_TRACKS + CRT_TRACKS + TRAIN_TRACKS + RECYCLING_TRACKS + RASTA_TRACKS + TEXT_TRACKS
                 + CAPTION_TRACKS)

# The layers' part of the choreography (beat, track, value, interpolation) over the production's 56
# beats, round the stage of set7.py (camera from about (0, 6, 18) at the origin, the fire at the
# origin, the bars behind it, the keyboard in front): the monitor on the left turned to the camera
# shows the ASCII frame, hops in, then types the greetings (beats 16 to 40) with the laser over it;
# two clowns stand on the right, a row of signs behind them; the train rolls past at the back; the
# sprite column spins left of the monitor (the sprites face +x, so it stands left of the camera);
# the captions from beat 44.
CHOREOGRAPHY = [
    (0, "crtmScale", 200.0, "step"), (0, "crtmX", -9.6, "step"), (0, "crtmZ", 0.8, "step"),
    (0, "crtmRotateY", -1.5707964, "step"),
    (0, "crtmSinProg", 0.0, "linear"), (8, "crtmSinProg", 4.0, "step"), (0, "crtmSinHeight", 1.0, "step"),
    (0, "crtsEnable", 1, "step"), (16, "crtsEnable", 2, "step"), (40, "crtsEnable", 1, "step"),
    (16, "textProg", 0.0, "linear"), (40, "textProg", 300.0, "step"),
    (0, "textSize", 48, "step"), (0, "textX", 0.05, "step"), (0, "textY", 0.1, "step"),
    (0, "textDistY", 0.08, "step"),
    (0, "textLaserOn", 0, "step"), (16, "textLaserOn", 1, "step"), (40, "textLaserOn", 0, "step"),
    # The laser: long streaks (each from its pixel 60 % of the way to the centre) of everything that
    # glows, added at twice their strength, so that they show over the lit stage.
    (16, "textLaserAlpha", 2.0, "step"), (16, "textLaserStepSize", 0.4, "step"),
    (16, "textLaserIterations", 64, "step"),
    (0, "clownX", 8.0, "step"), (0, "clownZ", 1.0, "step"), (0, "clownNumX", 2, "step"),
    (0, "clownStep", 2.5, "step"), (0, "clownScale", 5.0, "step"),
    (0, "recyX", 12.0, "step"), (0, "recyZ", -10.0, "step"), (0, "recyInstances", 3, "step"),
    (0, "recyDist", 7.0, "step"),
    (0, "trainX", -25.0, "linear"), (56, "trainX", 25.0, "step"), (0, "trainY", 0.0, "step"),
    (0, "trainZ", -12.0, "step"), (0, "trainScale", 0.5, "step"),
    (0, "rastaX", -12.0, "step"), (0, "rastaZ", -2.0, "step"), (0, "rastaNumStars", 40, "step"),
    (0, "rastaYRange", 10.0, "step"), (0, "rastaRotSpeed", 0.6, "step"),
    (44, "textScene", 0, "step"), (48, "textScene", 1, "step"), (52, "textScene", 2, "step"),
    # Over the credits image, whose panel stands on the right, the first caption keeps to the left
    # of it; the later ones, over the caption scene alone and over the stage, are larger.
    (44, "textSize", 56, "step"), (48, "textSize", 96, "step"),
    (44, "textX", 0.03, "step"), (48, "textX", 0.06, "step"), (44, "textY", 0.55, "step"),
    (44, "textX2", 0.03, "step"), (48, "textX2", 0.06, "step"), (44, "textY2", 0.42, "step"), (48, "textY2", 0.35, "step"),
]


def make():
    """Writes the layers' assets; returns (track names, choreography rows)."""
    crt().write_gltf(CRT_FILE)
    train().write_gltf(TRAIN_FILE)
    clown().write_gltf(CLOWN_FILE)
    asphalt()
    recycling_sign()
    sprites()
    fonts.copy_font(production.path("common", "fonts", "GeosansLight.ttf"), fonts.SANS)
    return TRACKS, CHOREOGRAPHY
