"""Production 7, "Brumvale Reclaim Line": the train scene (an ASCII layer, a fire of cubes, a
spectrum bar field, a keyboard that plays along, a CRT monitor, train, clowns, signs and sprites),
two full-view images and captions. 24 seconds at 140 BPM (56 beats).

    /usr/bin/python3 tools/make_data.py 7

This file writes the music (15 note tracks, the keyboard's in track 14), the cube and the keyboard
models, the ASCII layer's raw images and the choreography of the whole production;
set7_layers.py writes the other props of the train scene and the captions' tracks.
"""

import numpy as np

from productions import set7_layers
from productions.set9 import cube_flat
from standin import files, gltf, music, production, shapes, tracks

NUMBER = 7
BPM = 140
BEATS = 56  # 24 seconds
CUBE_FILE = production.path("models", "brumvale", "cube_flat", "cube_flat.glb")
KEYBOARD_FILE = production.path("models", "brumvale", "zrt", "keyboard.gltf")
RAW_FOLDER = production.path("scenes", "zrt20", "textbigsprite")


# ---------------------------------------------------------------------------------------------
# The keyboard: 61 keys (Key_00 .. Key_60, key k is MIDI note 48 + k), 36 knobs, 6 faders, a case,
# a floppy drive and the plain nodes Camera, Camera_001, Camera_002 and Lamp (no camera, no light:
# the scene's own camera must stay camera 0). Every part is a root, so all are siblings under the
# file node. Keys are shaped by pitch class; Key_00, Key_01, Key_02 and Key_60 each have a material
# of their own that no other drawn node uses. About 0.9 wide before the scene's x 10.

WHITE_CLASSES = [0, 2, 4, 5, 7, 9, 11]
WHITE_WIDTH = 0.025


def key_shape(key):
    """"cefb", "black" or "dga" by pitch class."""
    pitch = key % 12
    if pitch in (0, 4, 5, 11):
        return "cefb"
    if pitch in (2, 7, 9):
        return "dga"
    return "black"


def key_x(key):
    octave, pitch = divmod(key, 12)
    if pitch in WHITE_CLASSES:
        return (octave * 7 + WHITE_CLASSES.index(pitch)) * WHITE_WIDTH
    return (octave * 7 + WHITE_CLASSES.index(pitch - 1) + 0.5) * WHITE_WIDTH


def keyboard():
    doc = gltf.Document()
    white = shapes.box((WHITE_WIDTH * 0.92, 0.012, 0.11), centre=(0, 0.006, 0))
    black = shapes.box((WHITE_WIDTH * 0.55, 0.014, 0.07), centre=(0, 0.016, -0.02))
    materials = {
        "cefb": doc.material("KeyWhiteCEFB", base=(0.92, 0.92, 0.9, 1), roughness=0.4),
        "black": doc.material("KeyBlack", base=(0.03, 0.03, 0.035, 1), roughness=0.3),
        "dga": doc.material("KeyWhiteDGA", base=(0.92, 0.92, 0.9, 1), roughness=0.4),
        "top": doc.material("KeyTop", base=(0.92, 0.92, 0.9, 1), roughness=0.4),
    }
    meshes = {name: doc.mesh("Key_" + name, [(black if name == "black" else white, material)])
              for name, material in materials.items()}
    left = key_x(60) / 2
    for key in range(61):
        mesh = meshes["top" if key == 60 else key_shape(key)]
        doc.node(f"Key_{key:02d}", mesh=mesh, translation=(key_x(key) - left, 0.0, 0.0), root=True)

    body = doc.material("Case", base=(0.18, 0.18, 0.2, 1), metallic=0.3, roughness=0.5)
    panel = doc.material("Panel", base=(0.5, 0.5, 0.55, 1), metallic=0.6, roughness=0.35)
    width = 36 * WHITE_WIDTH + 0.06
    doc.node("Case", mesh=doc.mesh("Case", [(shapes.box((width, 0.03, 0.26), centre=(0, -0.016, -0.06)), body)]),
             root=True)
    knob = doc.mesh("Knob", [(shapes.cylinder(0.007, 0.012, 12), panel)])
    for number in range(36):
        row, column = divmod(number, 12)
        doc.node(f"Knob_{number:03d}", mesh=knob, translation=(-0.4 + column * 0.03, 0.006, -0.1 - row * 0.025),
                 root=True)
    fader = doc.mesh("Fader", [(shapes.box((0.01, 0.008, 0.02)), panel)])
    for number in range(6):
        doc.node(f"Fader_{number:03d}", mesh=fader, translation=(0.05 + number * 0.03, 0.004, -0.12), root=True)
    floppy = doc.mesh("Floppy", [(shapes.box((0.09, 0.02, 0.04)), body)])
    doc.node("Floppy_Drive_001", mesh=floppy, translation=(0.32, 0.01, -0.13), root=True)
    for name in ("Camera", "Camera_001", "Camera_002", "Lamp"):
        doc.node(name, translation=(0.0, 0.5, 0.5), root=True)
    return doc


# ---------------------------------------------------------------------------------------------
# Raw images: one byte per pixel, colours 0 to 15 (0 transparent in the sprite, black in the tile).

GLYPHS = {
    "B": ["1110", "1001", "1110", "1001", "1001", "1110"],
    "R": ["1110", "1001", "1110", "1010", "1001", "1001"],
    "U": ["1001", "1001", "1001", "1001", "1001", "0110"],
    "M": ["10001", "11011", "10101", "10001", "10001", "10001"],
    "V": ["10001", "10001", "10001", "01010", "01010", "00100"],
    "A": ["0110", "1001", "1001", "1111", "1001", "1001"],
    "L": ["1000", "1000", "1000", "1000", "1000", "1111"],
    "E": ["1111", "1000", "1110", "1000", "1000", "1111"],
}


def text_sprite(word="BRUMVALE", width=300, height=80, cell=9):
    """The word in blocky letters, each pixel a cell x cell square, coloured by row (a ramp of
    bright colours) on transparent 0."""
    image = np.zeros((height, width), dtype=np.uint8)
    total = sum(len(GLYPHS[letter][0]) + 1 for letter in word) - 1
    x = (width - total * cell * 0.8) / 2
    ramp = [12, 14, 15, 11, 9, 13]
    top = (height - 6 * cell) // 2
    for letter in word:
        rows = GLYPHS[letter]
        step = int(cell * 0.8)
        for r, line in enumerate(rows):
            for c, bit in enumerate(line):
                if bit == "1":
                    x0 = int(x) + c * step
                    image[top + r * cell:top + (r + 1) * cell, x0:x0 + step] = ramp[r]
        x += (len(rows[0]) + 1) * step
    return image


def roto_tile(size=256):
    """Rings and a checker in the 16 colours, so that the rotation and zoom show."""
    y, x = np.mgrid[0:size, 0:size]
    rings = ((np.hypot(x - size / 2, y - size / 2) / 12).astype(np.int32) % 6) + 9
    checker = ((x // 32 + y // 32) % 2) * 8 + 1
    return np.where((x // 16 + y // 16) % 3 == 0, checker, rings).astype(np.uint8)


# ---------------------------------------------------------------------------------------------
# Music: 15 note-bearing tracks; track 14 ("Keys") plays chords between MIDI 48 and 84 with an
# envelope the keyboard follows. The others give the spectrum bass, mids and highs.

FILLER_TRACKS = ["Kick", "Snare", "Hat", "Bass", "Pad", "Lead", "Arp", "Bell", "Sub", "Pluck", "Shaker", "Tom",
                 "Stab", "Echo"]


def song():
    tune = music.Song(BPM, BEATS)
    voices = {
        "Kick": music.Voice(0.55, "kick", decay=9.0), "Snare": music.Voice(0.2, "noise", decay=14.0),
        "Hat": music.Voice(0.06, "noise", pan=0.3, decay=30.0), "Bass": music.Voice(0.3, "saw", decay=3.0),
        "Pad": music.Voice(0.05, "saw", pan=-0.3, decay=0.6), "Lead": music.Voice(0.1, "square", pan=0.2, decay=4.0),
        "Arp": music.Voice(0.06, "square", pan=-0.2, decay=8.0), "Bell": music.Voice(0.06, "sine", decay=2.0),
        "Sub": music.Voice(0.2, "sine", decay=2.0), "Pluck": music.Voice(0.06, "saw", pan=0.4, decay=10.0),
        "Shaker": music.Voice(0.03, "noise", pan=-0.4, decay=40.0), "Tom": music.Voice(0.2, "kick", decay=6.0),
        "Stab": music.Voice(0.06, "square", decay=12.0), "Echo": music.Voice(0.04, "sine", pan=0.5, decay=5.0),
    }
    for name in FILLER_TRACKS:
        tune.track(name, voices[name])
    tune.track("Keys", music.Voice(0.1, "square", decay=2.5))

    roots = [45, 41, 36, 43]  # A, F, C, G
    for beat in range(BEATS):
        bar = (beat // 4) % 4
        root = roots[bar]
        tune.note("Kick", beat, 0.25, 36, 120)
        if beat % 2:
            tune.note("Snare", beat, 0.25, 38, 100)
        tune.note("Hat", beat + 0.5, 0.2, 42, 80)
        tune.note("Bass", beat, 0.8, root - 12 + (7 if beat % 4 == 3 else 0), 100)
        tune.note("Shaker", beat + 0.25, 0.1, 70, 60)
        tune.note("Arp", beat + 0.5, 0.4, root + 24 + [0, 7, 12, 7][beat % 4], 80)
        if beat % 4 == 0:
            tune.note("Pad", beat, 3.8, root + 12, 70)
            tune.note("Sub", beat, 3.5, root - 24 + 12, 90)
            tune.note("Lead", beat, 1.5, root + 36, 90)
            tune.note("Bell", beat + 2, 1.0, root + 48, 70)
        if beat % 8 == 6:
            tune.note("Tom", beat, 0.4, 45, 100)
            tune.note("Stab", beat + 1, 0.3, root + 19, 90)
        if beat % 2 == 0:
            tune.note("Pluck", beat + 0.75, 0.2, root + 31, 70)
            tune.note("Echo", beat + 1.25, 0.5, root + 43, 60)
    # Track 14: a chord every two beats over the keyboard's lower range (48 to 84), and in the
    # last bars, where the scene is back, a rising run up to the top key (108), every one of the
    # top seventeen keys in turn.
    chords = [[57, 60, 64, 69], [53, 57, 60, 65], [48, 52, 55, 60], [55, 59, 62, 67]]
    for beat in range(0, BEATS - 8, 2):
        for key in chords[(beat // 4) % 4]:
            tune.note("Keys", beat, 1.6, key + (12 if (beat // 16) % 2 else 0), 100)
    for step in range(8):
        tune.note("Keys", BEATS - 8 + step * 0.5, 0.45, 60 + step * 4, 100)
    for step in range(17):
        tune.note("Keys", BEATS - 4 + step * 0.2, 0.6, 92 + step, 100)
    tune.modulators = (
        '  <modulator name="keys" association="Keys">\n'
        '    <envelope><attack unit="s" slope="linear">0.02</attack><decay unit="s" slope="exp">0.4</decay>'
        '<sustain unit="percent">40</sustain><release unit="s" slope="linear">0.3</release></envelope>\n'
        '  </modulator>\n')
    return tune


# ---------------------------------------------------------------------------------------------
# Tracks: the scene manager's, ZRTTrain's in the order its layers open them, ImageDisplay's and
# what set7_layers adds (the other props' and VH20Text's).

FFTR_TRACKS = [
    "fftrEnable", "fftrMultiplier", "fftrCeiling", "fftrScale", "fftrBands", "fftrRows", "fftrSpacing",
    "fftrVoxelize", "fftrFallOff", "fftrSensitivity", "fftrBoxScale", "fftrBoxEmission", "fftrZoffset",
    "fftrMoving", "fftrBaseLight", "fftrLowHue", "fftrLowSat", "fftrLowLight", "fftrHighHue", "fftrHighSat",
    "fftrHighLight", "fftrColorRange", "fftrMetallic", "fftrRoughness",
]
KEYB_TRACKS = ["keybEnable", "keybX", "keybY", "keybZ", "keybScale"]
FIRE_TRACKS = [
    "fireEnable", "fireDecay", "fireDecayTarget", "fireDecaySpeed", "fireScale", "fireSpacing", "fireSpread",
    "fireSpreadXMul", "fireBurn", "fireLean", "fireX", "fireY", "fireZ", "asciiFullScreen", "asciiScene",
]
FRAME_TRACKS = [
    "lightHue", "lightSat", "lightLight", "rndrExposure", "rndrGlow", "shadowClip", "shadowEnabled", "lboxScale",
    "lboxDist", "lboxRot", "focusEnable", "focusPoint", "focusRange", "focusFalloff",
]
IMAGE_TRACKS = ["ImageNumber"]

# Choreography: the ASCII layer alone (roto-zoomer and the sprite) until beat 8; the fire from 8,
# its cubes in front of the camera and on the CRT; the bar field from 16 (scrolling towards the
# camera over 28 to 32) and the keyboard from 20, shadowed from 16 to 40; the images from 40,
# captioned from 44; a caption alone at 48; the scene again with captions from 50, the roto-zoomer
# and its sprite on the CRT from 52 while the keyboard's top keys play.
CHOREOGRAPHY = [
    (0, "ActiveScene1st", 0, "step"), (40, "ActiveScene1st", 1, "step"), (48, "ActiveScene1st", 2, "step"),
    (50, "ActiveScene1st", 0, "step"),
    (0, "ActiveScene2nd", -1, "step"), (44, "ActiveScene2nd", 2, "step"), (48, "ActiveScene2nd", -1, "step"),
    (50, "ActiveScene2nd", 2, "step"),
    (0, "ImageNumber", 0, "step"), (44, "ImageNumber", 1, "step"),

    (0, "asciiFullScreen", 1, "step"), (8, "asciiFullScreen", 0, "step"),
    (0, "asciiScene", 1, "step"), (8, "asciiScene", 0, "step"), (52, "asciiScene", 1, "step"),

    # Camera: the fire close up, back for the bars, down over the keyboard, wide at the end.
    (8, "cameraEyeX", 0.0, "smooth"), (16, "cameraEyeX", -6.0, "smooth"), (32, "cameraEyeX", 2.0, "smooth"),
    (48, "cameraEyeX", -8.0, "step"),
    (8, "cameraEyeY", 3.0, "smooth"), (16, "cameraEyeY", 7.0, "smooth"), (24, "cameraEyeY", 9.0, "smooth"),
    (32, "cameraEyeY", 5.0, "smooth"), (48, "cameraEyeY", 8.0, "step"),
    (8, "cameraEyeZ", 10.0, "smooth"), (16, "cameraEyeZ", 18.0, "smooth"), (24, "cameraEyeZ", 13.0, "smooth"),
    (32, "cameraEyeZ", 16.0, "smooth"), (48, "cameraEyeZ", 20.0, "step"),
    (8, "cameraDstX", 0.0, "step"),
    (8, "cameraDstY", 2.0, "smooth"), (24, "cameraDstY", 0.5, "smooth"), (32, "cameraDstY", 2.0, "step"),
    (8, "cameraDstZ", 0.0, "smooth"), (24, "cameraDstZ", 3.0, "smooth"), (32, "cameraDstZ", -2.0, "step"),
    (0, "cameraFoV", 50.0, "step"),

    # Light above and in front; the light box follows it. The shadow cube from 16 to 40, over the
    # bars and the keyboard.
    (0, "shadowEnabled", 0, "step"), (16, "shadowEnabled", 1, "step"), (40, "shadowEnabled", 0, "step"),
    (0, "lightX", 4.0, "step"), (0, "lightY", 12.0, "step"), (0, "lightZ", 10.0, "step"),
    (0, "lightIntensity", 250.0, "step"), (0, "lightRange", 80.0, "step"),
    (0, "lightHue", 0.1, "step"), (0, "lightSat", 0.3, "step"), (0, "lightLight", 1.0, "step"),

    # The fire: cubes at the origin, burning from 8; the ASCII fire shows on the CRT.
    (0, "fireScale", 4.0, "step"), (0, "fireZ", -2.0, "step"),
    (0, "fireBurn", 1, "step"), (36, "fireBurn", 0, "step"), (48, "fireBurn", 1, "step"),

    # The bar field behind the fire, from 16.
    (0, "fftrEnable", 0, "step"), (16, "fftrEnable", 1, "step"),
    # Still, but for 28 to 32, where it runs towards the camera: a moving field's rows sit at
    # ((16 rows a beat x beats - row) x spacing - offset) x box scale, so with an offset of 1004
    # its front row comes from 21 units behind the fire at 28 to 11 in front of it at 32.
    (0, "fftrMoving", 0, "step"), (28, "fftrMoving", 1, "step"), (32, "fftrMoving", 0, "step"),
    (0, "fftrBoxScale", 0.25, "step"),
    (0, "fftrZoffset", 20.0, "step"), (28, "fftrZoffset", 1004.0, "step"), (32, "fftrZoffset", 20.0, "step"),
    (0, "fftrRows", 48, "step"), (0, "fftrMultiplier", 2.0, "step"),

    # The keyboard in front, from 20.
    (0, "keybEnable", 0, "step"), (20, "keybEnable", 1, "step"),
    (0, "keybZ", 5.0, "step"), (0, "keybY", 0.2, "step"),
]


def make():
    cube_flat().write(CUBE_FILE)
    keyboard().write_gltf(KEYBOARD_FILE)
    files.write_file(production.path("scenes", "zrt20", "textbigsprite", "brumvale.raw"), text_sprite().tobytes())
    files.write_file(production.path("scenes", "zrt20", "textbigsprite", "brums.raw"), roto_tile().tobytes())
    music.write_song(production.path("music"), "vindhaug2020", song())

    layer_tracks, layer_choreography = set7_layers.make()
    names = (production.COMMON_TRACKS + production.POSTPROC_TRACKS + FFTR_TRACKS + KEYB_TRACKS + FIRE_TRACKS
             + FRAME_TRACKS + IMAGE_TRACKS + [name for name in layer_tracks if name not in FFTR_TRACKS])
    tracks.write_tracks(production.tracks_folder(NUMBER), CHOREOGRAPHY + layer_choreography, names)
