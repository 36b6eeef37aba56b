"""What the three quenby productions (3, 4 and 5) share: the tracks of their common scenes, pieces
of choreography for those scenes, and their synthesised music.

    from productions import quenby
    names = quenby.GLOW_SHAPES_TRACKS + quenby.box_grid_tracks("rtbx")
    table = quenby.glow_shapes_moves(start=0, end=20) + quenby.box_grid_moves("rtbx", 20, 40)
"""

from standin import music

GLOW_SHAPES_TRACKS = [
    "rtgsCol1H", "rtgsCol1S", "rtgsCol1L", "rtgsCol1A", "rtgsCol2H", "rtgsCol2S", "rtgsCol2L", "rtgsCol2A",
    "rtgsRot", "rtgsRotMod1", "rtgsRotMod2", "rtgsRotMod3", "rtgsProtLength", "rtgsRadius1", "rtgsRadius2",
    "rtgsOffset1", "rtgsOffset2", "rtgsOffset3", "rtgsSize", "rtgsBorder",
]

CAPTION_TRACKS = [
    "textScene", "textFade", "textFade2", "textY", "textX", "textY2", "textX2", "textSize", "textScaleX",
    "textColR", "textColG", "textColB", "textColR2", "textColG2", "textColB2",
]

HYPNO_TRACKS = [
    "hypnoTime", "hypnoPosX", "hypnoPosY", "hypnoScaleX", "hypnoScaleY", "hypnoNumRings", "hypnoRingRadius",
    "hypnoRingDistance", "hypnoRingStrength", "hypnoGlowStrength", "hypnoSpirality", "hypnoSpiral1",
    "hypnoSpiral2", "hypnoSpiral3", "hypnoColStartR", "hypnoColStartG", "hypnoColStartB", "hypnoColEndR",
    "hypnoColEndG", "hypnoColEndB", "hypnoColMix", "hypnoShape1", "hypnoShape2", "hypnoShapeMix",
    "hypnoRotStart", "hypnoRotEnd",
]

BALL_TRACKS = [
    "rtblPosX", "rtblPosY", "rtblPosZ", "rtblNumX", "rtblNumY", "rtblNumZ", "rtblDistX", "rtblDistXMul",
    "rtblDistY", "rtblDistYMul", "rtblDistZ", "rtblDistZMul", "rtblSizeX", "rtblSizeY", "rtblSizeZ",
    "rtblSizeMul", "rtblCol1H", "rtblCol1S", "rtblCol1L", "rtblCol1A", "rtblCol2H", "rtblCol2S", "rtblCol2L",
    "rtblCol2A", "rtblRotX", "rtblRotY", "rtblRotZ",
]


def box_grid_tracks(prefix):
    """The 18 tracks of a box grid scene ("rtbx" or "pfx1")."""
    return [prefix + name for name in (
        "Col1H", "Col1S", "Col1L", "Col1A", "Col2H", "Col2S", "Col2L", "Col2A", "Width1", "Height1", "Depth1",
        "Width2", "Height2", "Depth2", "WidthSpace", "HeightSpace", "WidthCount", "HeightCount")]


def glow_shapes_moves(start, end):
    """The rings turn, grow tubes and change colour between two beats. Their camera never moves."""
    middle = (start + end) / 2
    return [
        (start, "rtgsRot", 0.0, "linear"), (end, "rtgsRot", 16.0, "step"),
        (start, "rtgsRotMod1", 0.0, "linear"), (end, "rtgsRotMod1", 4.0, "step"),
        (start, "rtgsRotMod3", 0.0, "linear"), (end, "rtgsRotMod3", -6.0, "step"),
        (start, "rtgsProtLength", 0.0, "smooth"), (middle, "rtgsProtLength", 1.5, "smooth"),
        (end, "rtgsProtLength", 0.3, "step"),
        (start, "rtgsCol1H", 0.55, "linear"), (end, "rtgsCol1H", 0.95, "step"),
        (start, "rtgsCol1S", 0.9, "step"), (start, "rtgsCol1L", 0.6, "step"), (start, "rtgsCol1A", 0.7, "step"),
        (start, "rtgsCol2H", 0.05, "step"), (start, "rtgsCol2S", 0.9, "step"), (start, "rtgsCol2A", 0.6, "step"),
    ]


def box_grid_moves(prefix, start, end):
    """The grid grows by a column and a row, its colours (read as red, green, blue) drift, and the
    camera swings round it."""
    middle = (start + end) / 2
    return [
        (start, prefix + "WidthCount", 2.0, "linear"), (end, prefix + "WidthCount", 4.0, "step"),
        (start, prefix + "HeightCount", 2.0, "step"), (middle, prefix + "HeightCount", 3.0, "step"),
        (start, prefix + "Col1H", 0.1, "linear"), (end, prefix + "Col1H", 0.9, "step"),
        (start, prefix + "Col1S", 0.3, "step"), (start, prefix + "Col1L", 0.9, "step"),
        (start, prefix + "Col2H", 0.9, "step"), (start, prefix + "Col2S", 0.2, "step"),
        (start, prefix + "Col2L", 0.3, "step"),
        (start, prefix + "Depth2", 50.0, "smooth"), (middle, prefix + "Depth2", 20.0, "smooth"),
        (end, prefix + "Depth2", 40.0, "step"),
        (start, prefix + "Width1", 2.0, "step"), (start, prefix + "Height1", 2.0, "step"),
        (start, "cameraEyeX", 22.0, "smooth"), (end, "cameraEyeX", -6.0, "step"),
        (start, "cameraEyeY", 12.0, "step"),
        (start, "cameraEyeZ", 20.0, "smooth"), (end, "cameraEyeZ", 26.0, "step"),
        (start, "cameraDstX", 7.0, "step"), (start, "cameraDstY", 6.0, "step"), (start, "cameraDstZ", 0.0, "step"),
        (start, "cameraFoV", 70.0, "step"),
    ]


def caption_moves(start, switch, behind):
    """The captions over the scene `behind` (an overlay, as captions are): the title pair fades in
    line by line, the scene behind comes in under it a beat later, and the credits follow at
    `switch`."""
    return [
        (start, "ActiveScene2nd", -1, "step"), (start + 1, "ActiveScene2nd", behind, "step"),
        (start, "textX", 0.15, "step"), (start, "textY", 0.55, "step"),
        (start, "textX2", 0.15, "step"), (start, "textY2", 0.3, "step"),
        (start, "textSize", 110.0, "step"),
        (start, "textFade", 0.0, "linear"), (start + 1, "textFade", 1.0, "step"),
        (start, "textFade2", 0.0, "step"), (start + 1, "textFade2", 0.0, "linear"), (start + 2, "textFade2", 1.0, "step"),
        (start, "textScene", 0.0, "step"), (switch, "textScene", 1.0, "step"),
        (start, "textColR", 1.0, "step"), (switch, "textColR", 0.3, "step"),
        (start, "textColG", 0.2, "step"), (switch, "textColG", 0.8, "step"),
        (start, "textColB", 1.0, "step"),
    ]


def song(bpm, beats, roots, lead):
    """A driving loop: kick on every beat, an off-beat saw bass on the bar's root, square pads and a
    sine lead from the second bar on."""
    tune = music.Song(bpm, beats)
    tune.track("Kick", music.Voice(0.5, "kick", decay=9.0))
    tune.track("Bass", music.Voice(0.28, "saw", pan=-0.3, decay=2.5))
    tune.track("Pads", music.Voice(0.09, "square", pan=0.3, decay=0.7))
    tune.track("Lead", music.Voice(0.15, "sine", decay=2.5))
    for bar in range(beats // 4):
        start = bar * 4
        root = roots[bar % len(roots)]
        for beat in range(4):
            tune.note("Kick", start + beat, 0.25, 36, 120)
            tune.note("Bass", start + beat + 0.5, 0.4, root, 100)
        for key in (root + 12, root + 15, root + 19):
            tune.note("Pads", start, 3.75, key, 70)
        if bar >= 1:
            for step in range(4):
                tune.note("Lead", start + step, 0.5, lead[(bar * 4 + step) % len(lead)], 90)
    return tune


def write_mp3(path, tune):
    """The song as plain audio (the MP3 productions have no note data)."""
    music.encode_audio(path, music.synthesise(tune))
