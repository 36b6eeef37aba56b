"""Production 5, "quenby - velmora": the outlined box grid, the glowing ring shapes, the box grid,
the oscilloscope and the modulator plot, shown in turn over 30 seconds of synthesised music with
its note data and modulators (the note data's tempo, 120 BPM, replaces the configured one).

    /usr/bin/python3 tools/make_data.py 5
"""

from productions import quenby
from standin import fonts, music, production, tracks

NUMBER = 5
BPM = 120
BEATS = 60  # 30 seconds

OWN_TRACKS = quenby.box_grid_tracks("pfx1") + quenby.GLOW_SHAPES_TRACKS + quenby.box_grid_tracks("rtbx")

CHOREOGRAPHY = [
    # Outlined grid, rings, filled grid, oscilloscope, modulator plot.
    (0, "ActiveScene1st", 0, "step"), (12, "ActiveScene1st", 1, "step"), (24, "ActiveScene1st", 2, "step"),
    (36, "ActiveScene1st", 3, "step"), (48, "ActiveScene1st", 4, "step"),
    # The waveform's thin line, with the rings under it from 38 (the oscilloscope clears its
    # target, so it goes first).
    (0, "ActiveScene2nd", -1, "step"), (38, "ActiveScene2nd", 1, "step"), (48, "ActiveScene2nd", -1, "step"),
    *quenby.box_grid_moves("pfx1", 0, 12),
    *quenby.glow_shapes_moves(12, 24),
    # The filled grid from the other side, so the two grids do not look alike.
    (24, "rtbxWidthCount", 3.0, "step"), (24, "rtbxHeightCount", 1.0, "linear"), (36, "rtbxHeightCount", 4.0, "step"),
    (24, "rtbxCol1H", 1.0, "step"), (24, "rtbxCol1S", 0.4, "step"), (24, "rtbxCol1L", 0.1, "step"),
    (24, "rtbxCol2H", 0.2, "step"), (24, "rtbxCol2S", 1.0, "step"), (24, "rtbxCol2L", 0.4, "step"),
    (24, "cameraEyeX", -20.0, "smooth"), (36, "cameraEyeX", 10.0, "step"),
    (24, "cameraEyeY", 25.0, "step"), (24, "cameraEyeZ", -30.0, "step"),
]

TEMPLATE = (
    '<?xml version="1.0"?>\n<unit>\n  <template>\n'
    '    <range><min>0</min><max>63</max><value><numerator>1</numerator><denominator>4</denominator></value></range>\n'
    '    <range><min>64</min><max>127</max><value><numerator>1</numerator><denominator>8</denominator></value></range>\n'
    '  </template>\n</unit>\n')

MODULATORS = (
    '  <modulator name="thump" association="Kick">\n'
    '    <envelope><attack unit="s" slope="linear">0.01</attack><decay unit="s" slope="exp">0.25</decay>'
    '<sustain unit="percent">0</sustain><release unit="s" slope="linear">0.05</release></envelope>\n'
    '  </modulator>\n'
    '  <modulator name="pluck" association="Bass">\n'
    '    <envelope><attack unit="s" slope="linear">0.02</attack><decay unit="s" slope="exp_inv">0.2</decay>'
    '<sustain unit="percent">50</sustain><release unit="s" slope="linear">0.1</release></envelope>\n'
    '  </modulator>\n'
    '  <modulator name="swell" association="Pads">\n'
    '    <envelope><attack unit="s" slope="linear">0.8</attack><decay unit="s" slope="linear">0.4</decay>'
    '<sustain unit="percent">70</sustain><release unit="s" slope="linear">0.3</release></envelope>\n'
    '  </modulator>\n'
    '  <modulator name="shimmer" association="Pads">\n'
    '    <lfo><wave>saw</wave><tempo><numerator>1</numerator><denominator>4</denominator>'
    '<controller><cc>74</cc><template file="velmora-lfo.xml" /></controller></tempo></lfo>\n'
    '    <intensity unit="float">0.6</intensity>\n'
    '  </modulator>\n'
    '  <modulator name="steps" association="Lead">\n'
    '    <arp><pattern>updown</pattern><octaves>1</octaves><numerator>1</numerator>'
    '<denominator>16</denominator></arp>\n'
    '  </modulator>\n')


def song():
    tune = quenby.song(BPM, BEATS, roots=[40, 40, 43, 38], lead=[64, 67, 71, 69, 67, 64, 62, 64])
    for bar in range(BEATS // 4):
        tune.controller("Pads", bar * 4, 74, (bar * 17) % 128)
    tune.templates["velmora-lfo.xml"] = TEMPLATE
    tune.modulators = MODULATORS
    return tune


def make():
    music.write_song(production.path("music"), "velmora", song())
    fonts.copy_font(production.path("common", "fonts", "arial.ttf"), fonts.SANS)
    names = production.COMMON_TRACKS + production.POSTPROC_TRACKS + OWN_TRACKS
    tracks.write_tracks(production.tracks_folder(NUMBER), CHOREOGRAPHY, names)
