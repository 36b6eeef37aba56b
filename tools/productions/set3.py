"""Production 3, "quenby - round trip": the glowing ring shapes, the box grid and the captions,
shown in turn over 30 seconds of synthesised MP3 music at 128 BPM, with the rings and the captions
laid over the box grid through the third and fourth scene slots and the overlay.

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
    # The captions over the rings, whose scene number stays off until then.
    (0, "ActiveScene2nd", -1, "step"),
    *quenby.caption_moves(42, 54, behind=0),
    # The later slots: the rings drawn over the box grid (third slot) for a while, and the title
    # captions in the fourth slot from 32, which also lays them once more over the finished frame
    # (the overlay); from 42 they are the first slot's scene as well, so that scene is drawn twice.
    (0, "ActiveScene3rd", -1, "step"), (28, "ActiveScene3rd", 0, "step"), (36, "ActiveScene3rd", -1, "step"),
    (0, "ActiveScene4th", -1, "step"), (32, "ActiveScene4th", 2, "step"), (48, "ActiveScene4th", -1, "step"),
    (32, "textFade", 1.0, "step"), (32, "textFade2", 1.0, "step"),
]


def make():
    tune = quenby.song(BPM, BEATS, roots=[45, 45, 41, 43], lead=[69, 72, 76, 74, 72, 69, 67, 69])
    quenby.write_mp3(production.path("music", "Droskel_-_Round_Trip.mp3"), tune)
    fonts.copy_font(production.path("common", "fonts", "GeosansLight.ttf"), fonts.SANS)
    names = production.COMMON_TRACKS + production.POSTPROC_TRACKS + OWN_TRACKS
    tracks.write_tracks(production.tracks_folder(NUMBER), CHOREOGRAPHY, names)
