"""Production 4, "quenby - copper tide blue": the glowing ring shapes, the box grid, the captions,
the shader tunnel and the instanced ball grid, shown in turn over 30 seconds of synthesised MP3
music at 128 BPM.

    /usr/bin/python3 tools/make_data.py 4
"""

from productions import quenby
from standin import fonts, production, tracks

NUMBER = 4
BPM = 128
BEATS = 64  # 30 seconds

OWN_TRACKS = (quenby.GLOW_SHAPES_TRACKS + quenby.box_grid_tracks("rtbx") + quenby.CAPTION_TRACKS
              + quenby.HYPNO_TRACKS + quenby.BALL_TRACKS)

CHOREOGRAPHY = [
    # Rings, box grid, captions, tunnel, balls.
    (0, "ActiveScene1st", 0, "step"), (12, "ActiveScene1st", 1, "step"), (24, "ActiveScene1st", 2, "step"),
    (34, "ActiveScene1st", 3, "step"), (48, "ActiveScene1st", 4, "step"),
    *quenby.glow_shapes_moves(0, 12),
    *quenby.box_grid_moves("rtbx", 12, 24),
    # The captions over the rings, whose scene number stays off outside them.
    (0, "ActiveScene2nd", -1, "step"), (34, "ActiveScene2nd", -1, "step"),
    *quenby.caption_moves(24, 29, behind=0),
    # The tunnel flies forward, turns and morphs from circles to squares.
    (34, "hypnoTime", 0.0, "linear"), (48, "hypnoTime", 300.0, "step"),
    (34, "hypnoRotStart", 0.0, "linear"), (48, "hypnoRotStart", 90.0, "step"),
    (34, "hypnoRotEnd", 0.0, "linear"), (48, "hypnoRotEnd", -180.0, "step"),
    (34, "hypnoShapeMix", 0.0, "smooth"), (48, "hypnoShapeMix", 1.0, "step"),
    (34, "hypnoNumRings", 12.0, "step"), (34, "hypnoRingRadius", 0.6, "step"),
    # The balls: the camera looks at the grid's middle while it twists and grows.
    (48, "cameraEyeX", 13.0, "smooth"), (64, "cameraEyeX", 6.0, "step"),
    (48, "cameraEyeY", 10.0, "step"), (48, "cameraEyeZ", 14.0, "smooth"), (64, "cameraEyeZ", 17.0, "step"),
    (48, "cameraDstX", 4.0, "step"), (48, "cameraDstY", 4.0, "step"), (48, "cameraDstZ", 4.0, "step"),
    (48, "cameraFoV", 55.0, "step"),
    (48, "rtblRotZ", 0.0, "linear"), (64, "rtblRotZ", 0.6, "step"),
    (48, "rtblSizeMul", 1.0, "smooth"), (56, "rtblSizeMul", 12.0, "smooth"), (64, "rtblSizeMul", 4.0, "step"),
    (48, "rtblDistXMul", 1.0, "smooth"), (64, "rtblDistXMul", 1.3, "step"),
]


def make():
    tune = quenby.song(BPM, BEATS, roots=[43, 43, 48, 46], lead=[67, 70, 74, 72, 70, 67, 65, 70])
    quenby.write_mp3(production.path("music", "Droskel-Copper_Tide_Blue.mp3"), tune)
    fonts.copy_font(production.path("common", "fonts", "GeosansLight.ttf"), fonts.SANS)
    names = production.COMMON_TRACKS + production.POSTPROC_TRACKS + OWN_TRACKS
    tracks.write_tracks(production.tracks_folder(NUMBER), CHOREOGRAPHY, names)
