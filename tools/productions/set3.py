"""Production 3, "quenby - round trip": the glowing ring shapes, the box grid and the captions,
shown in turn over 30 seconds of synthesised MP3 music at 128 BPM.

    /usr/bin/python3 tools/make_data.py 3
"""

from productions import quenby
from standin import fonts, production, tracks

NUMBER = 3
BPM = 128
BEATS = 64  # 30 seconds

OWN_TRACKS = quenby.GLOW_SHAPES_TRACKS + quenby.box_grid_tracks("rtbx") + quenby.CAPTION_TRACKS

CHOREOGRAPHY = [
    # The rings, then the box grid, then the captions.
    (0, "ActiveScene1st", 0, "step"), (20, "ActiveScene1st", 1, "step"), (42, "ActiveScene1st", 2, "step"),
    *quenby.glow_shapes_moves(0, 20),
    *quenby.box_grid_moves("rtbx", 20, 42),
    # The title fades in line by line, then the credits follow.
    (42, "textX", 0.3, "step"), (42, "textY", 0.55, "step"), (42, "textX2", 0.3, "step"), (42, "textY2", 0.4, "step"),
    (42, "textFade", 0.0, "linear"), (44, "textFade", 1.0, "step"),
    (42, "textFade2", 0.0, "step"), (44, "textFade2", 0.0, "linear"), (46, "textFade2", 1.0, "step"),
    (42, "textScene", 0.0, "step"), (54, "textScene", 1.0, "step"),
    (54, "textColR", 0.3, "step"), (54, "textColG", 0.8, "step"), (54, "textColB", 1.0, "step"),
    (42, "textSize", 64.0, "step"),
]


def make():
    tune = quenby.song(BPM, BEATS, roots=[45, 45, 41, 43], lead=[69, 72, 76, 74, 72, 69, 67, 69])
    quenby.write_mp3(production.path("music", "Droskel_-_Round_Trip.mp3"), tune)
    fonts.copy_font(production.path("common", "fonts", "GeosansLight.ttf"), fonts.SANS_LIGHT)
    names = production.COMMON_TRACKS + production.POSTPROC_TRACKS + OWN_TRACKS
    tracks.write_tracks(production.tracks_folder(NUMBER), CHOREOGRAPHY, names)
