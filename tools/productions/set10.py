"""Production 10, "The Tram That Keeps Time": spectrum box trains run along the lines of a tram
drawing over a heart of twinkling stars, with captions over it. 30 seconds at 136 BPM of plain mp3
(no note data).

    /usr/bin/python3 tools/make_data.py 10
"""

import math
import os

from standin import files, fonts, music, production, tracks

NUMBER = 10
BPM = 136
BEATS = 68  # 30 seconds


# ---------------------------------------------------------------------------------------------
# Drawings. Drawing units are world units round the origin; every path flattens to at least three
# distinct points, and the train drawing's total length stays a few hundred units (its follow
# points come every 0.1 unit).

def train_drawing():
    """Three tram lines: a loop round the centre, a long curve and a zig-zag spur."""
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="60" height="60">\n'
            '  <path d="M -12 0 C -12 -16 12 -16 12 0 C 12 16 -12 16 -12 0 Z" stroke="#ffffff" stroke-width="1"/>\n'
            '  <path d="M -25 20 C -10 5 10 35 25 20"/>\n'
            '  <path d="M 15 -25 L 20 -15 L 25 -25 L 30 -15"/>\n'
            '</svg>\n')


def heart_drawing():
    """A heart outline of two cubic lobes, in units the scene scales by 5."""
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="12" height="12">\n'
            '  <path d="M 0 3 C -1 1 -5 1 -5 4 C -5 7 -1 9 0 11 C 1 9 5 7 5 4 C 5 1 1 1 0 3 Z"/>\n'
            '</svg>\n')


# ---------------------------------------------------------------------------------------------
# Music: chords and a lead that wander over the spectrum, so the trains have something to show.

def song():
    tune = music.Song(BPM, BEATS)
    tune.track("Kick", music.Voice(0.5, "kick", decay=9.0))
    tune.track("Chords", music.Voice(0.12, "saw", pan=-0.2, decay=1.5))
    tune.track("Lead", music.Voice(0.14, "square", pan=0.2, decay=4.0))
    progression = [(45, 52, 57, 60), (41, 48, 53, 57), (43, 50, 55, 59), (40, 47, 52, 56)]
    for beat in range(BEATS):
        tune.note("Kick", beat, 0.25, 36, 120)
        if beat % 4 == 0:
            for key in progression[(beat // 4) % 4]:
                tune.note("Chords", beat, 3.8, key, 90)
        tune.note("Lead", beat + 0.5, 0.4, 69 + int(12 * abs(math.sin(beat * 0.7))), 100)
    return tune


MARLIN23_TRACKS = ["starDraw", "starSize", "starDrawCount", "ml23ShadowSize", "ml23ShadowClip"]
MARLIN23TEXT_TRACKS = ["textScene", "textFade", "textFade2", "textY", "textX", "textY2", "textX2", "textSize",
                       "textScaleX", "textColH", "textColS", "textColL", "textShadowOffset"]

CHOREOGRAPHY = [
    (0, "ActiveScene1st", 0, "step"),
    (0, "ActiveScene2nd", 1, "step"), (12, "ActiveScene2nd", -1, "step"), (52, "ActiveScene2nd", 1, "step"),
    # From high above, so that the heart of stars reads as a drawing beside the trains; the camera
    # drifts a little to the side and back.
    (0, "cameraEyeX", 4.0, "smooth"), (34, "cameraEyeX", 12.0, "smooth"), (68, "cameraEyeX", 8.0, "step"),
    (0, "cameraEyeY", 52.0, "smooth"), (34, "cameraEyeY", 48.0, "smooth"), (68, "cameraEyeY", 50.0, "step"),
    (0, "cameraEyeZ", 30.0, "smooth"), (34, "cameraEyeZ", 34.0, "smooth"), (68, "cameraEyeZ", 32.0, "step"),
    (0, "cameraDstX", 8.0, "step"), (0, "cameraDstZ", -4.0, "step"),
    # The shared sky box (a daytime sky) lifted far out of the camera's reach: the stars shine over
    # black.
    (0, "sceneSkyBoxHeight", 10000000.0, "step"),
    (0, "lightX", 0.0, "step"), (0, "lightY", 40.0, "step"), (0, "lightZ", 10.0, "step"),
    # Stars large enough for the heart they draw to show from up there, and broad, bright trains:
    # over black, the picture is otherwise nearly empty.
    (0, "starDraw", 1, "step"), (0, "starSize", 10.0, "step"),
    (0, "fftrBands", 12, "step"), (0, "fftrSpacing", 1.5, "step"), (0, "fftrBoxScale", 0.5, "step"),
    (0, "fftrBoxEmission", 1.0, "step"),
    (0, "textScene", 0, "step"), (52, "textScene", 1, "step"), (60, "textScene", 2, "step"),
    # The opening quote is long: smaller and from further left, so that both lines stay inside the
    # frame and apart; the names after it at the full size, their first line higher so that the two
    # stay apart.
    (0, "textSize", 40, "step"), (52, "textSize", 72, "step"), (52, "textY", 0.14, "step"),
    (0, "textX", 0.04, "step"), (52, "textX", 0.08, "step"), (0, "textX2", 0.04, "step"), (52, "textX2", 0.08, "step"),
    (0, "textColH", 0.1, "step"), (0, "textColS", 0.9, "step"), (0, "textColL", 0.6, "step"),
]


def make():
    files.write_file(production.path("scenes", "marlin23", "fribbo-middle.svg"), train_drawing().encode())
    files.write_file(production.path("scenes", "marlin23", "heart.svg"), heart_drawing().encode())
    fonts.copy_font(production.path("common", "fonts", "agencyr.ttf"), fonts.SANS_LIGHT)
    music.encode_audio(os.path.join(production.path("music"), "hey-fribbo-09.mp3"), music.synthesise(song()))
    names = (production.COMMON_TRACKS + production.POSTPROC_TRACKS + production.FFTRAIN_TRACKS + MARLIN23_TRACKS
             + MARLIN23TEXT_TRACKS)
    tracks.write_tracks(production.tracks_folder(NUMBER), CHOREOGRAPHY, names)
