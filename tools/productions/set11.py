"""Production 11, "ZAG - Kjelhus": the prop scene (a press whose lid opens, in a white box, with a
rubber duck, chopsticks, a leek and a football bowl), two full-view images, and the modulator plot
of the note data. 30 seconds at 120 BPM; every scene is shown in turn.

    /usr/bin/python3 tools/make_data.py 11
"""

import math

import numpy as np

from standin import fonts, gltf, images, music, production, shapes, tracks

NUMBER = 11
BPM = 120
BEATS = 60  # 30 seconds
SCENE_FOLDER = production.path("scenes", "quorl2025")


# ---------------------------------------------------------------------------------------------
# Models. The scene loads each under a file node named after its stem, hangs the press (scaled
# x 5) in a 15 x 10 x 15 box standing on y = 0 and places the props itself: no cameras, no lights.

def press():
    """A steel tray with a hinged lid. The lid node's origin is the lid's centre, not its hinge:
    the hinge is the lid's back edge, at (0, -0.05, -0.45) in the lid's frame."""
    doc = gltf.Document()
    steel = doc.material("Steel", base=(0.55, 0.57, 0.62, 1), metallic=0.7, roughness=0.35)
    red = doc.material("Handle", base=(0.8, 0.1, 0.08, 1), roughness=0.4)
    inside = doc.material("Inside", base=(0.95, 0.8, 0.3, 1), roughness=0.8)
    wall = 0.06
    tray = shapes.merge(
        shapes.box((1.2, wall, 0.9), centre=(0, wall / 2, 0)),
        shapes.box((1.2, 0.5, wall), centre=(0, 0.25, 0.45 - wall / 2)),
        shapes.box((1.2, 0.5, wall), centre=(0, 0.25, -0.45 + wall / 2)),
        shapes.box((wall, 0.5, 0.9 - 2 * wall), centre=(0.6 - wall / 2, 0.25, 0)),
        shapes.box((wall, 0.5, 0.9 - 2 * wall), centre=(-0.6 + wall / 2, 0.25, 0)))
    floor = shapes.box((1.2 - 2 * wall, 0.01, 0.9 - 2 * wall), centre=(0, wall + 0.005, 0))
    lid_plate = shapes.box((1.24, 0.1, 0.94))
    handle = shapes.merge(shapes.box((0.5, 0.06, 0.06), centre=(0, 0.12, 0.5)),
                          shapes.box((0.06, 0.1, 0.06), centre=(-0.22, 0.07, 0.45)),
                          shapes.box((0.06, 0.1, 0.06), centre=(0.22, 0.07, 0.45)))
    hinge = shapes.cylinder(0.03, 1.2, segments=12).rotated((0, 0, 1), math.pi / 2).moved((0, 0.5, -0.45))
    lid = doc.node("Lid", mesh=doc.mesh("Lid", [(lid_plate, steel), (handle, red)]), translation=(0, 0.55, 0))
    doc.node("Press", mesh=doc.mesh("Press", [(tray, steel), (floor, inside), (hinge, red)]), children=[lid],
             root=True)
    return doc


def rubber_duck():
    """About 2 units tall, standing on y = 0, looking along +x."""
    doc = gltf.Document()
    yellow = doc.material("Rubber", base=(1.0, 0.82, 0.05, 1), roughness=0.45)
    orange = doc.material("Beak", base=(1.0, 0.4, 0.02, 1), roughness=0.5)
    black = doc.material("Eye", base=(0.02, 0.02, 0.02, 1), roughness=0.2)
    body = shapes.sphere(1.0, 14, 28).scaled((1.25, 0.75, 0.95)).moved((0, 0.75, 0))
    tail = shapes.sphere(0.35, 8, 16).scaled((1.0, 0.8, 0.8)).moved((-1.05, 1.05, 0))
    head = shapes.sphere(0.55, 12, 24).moved((0.65, 1.6, 0))
    beak = shapes.sphere(0.25, 8, 16).scaled((1.4, 0.45, 1.0)).moved((1.2, 1.5, 0))
    eyes = shapes.merge(shapes.sphere(0.08, 6, 12).moved((1.05, 1.78, 0.22)),
                        shapes.sphere(0.08, 6, 12).moved((1.05, 1.78, -0.22)))
    doc.node("Duck", mesh=doc.mesh("Duck", [(shapes.merge(body, tail, head), yellow), (beak, orange), (eyes, black)]),
             root=True)
    return doc


def football_bowl():
    """A shallow bowl (3 units across) holding a black-and-white ball."""
    doc = gltf.Document()
    glaze = doc.material("Glaze", base=(0.1, 0.35, 0.85, 1), roughness=0.25, double_sided=True)
    white = doc.material("Leather", base=(0.95, 0.95, 0.95, 1), roughness=0.5)
    black = doc.material("Patch", base=(0.03, 0.03, 0.03, 1), roughness=0.5)
    outer = [(0.0, 0.0), (0.8, 0.02), (1.3, 0.3), (1.5, 0.7)]
    inner = [(1.42, 0.7), (1.22, 0.36), (0.75, 0.1), (0.0, 0.08)]
    bowl = shapes.lathe(outer + inner, segments=40)
    ball = shapes.sphere(0.62, 14, 28).moved((0, 0.7, 0))
    patches = shapes.merge(*[shapes.sphere(0.16, 6, 12).scaled((1, 1, 0.35)).moved((0, 0, 0.58))
                             .rotated((0, 1, 0), angle).rotated((1, 0, 0), tilt).moved((0, 0.7, 0))
                             for angle in np.linspace(0, 2 * math.pi, 5, endpoint=False) for tilt in (-0.6, 0.6)])
    doc.node("Bowl", mesh=doc.mesh("Bowl", [(bowl, glaze), (ball, white), (patches, black)]), root=True)
    return doc


def chopsticks():
    """A pair of tapered sticks, 10 units long along +x, lying side by side."""
    doc = gltf.Document()
    wood = doc.material("Wood", base=(0.55, 0.3, 0.12, 1), roughness=0.7)
    stick = shapes.cylinder(0.16, 10.0, segments=12, top_radius=0.07).rotated((0, 0, 1), -math.pi / 2)
    pair = shapes.merge(stick.rotated((0, 1, 0), 0.05).moved((0, 0.16, 0.3)),
                        stick.rotated((0, 1, 0), -0.05).moved((0, 0.16, -0.3)))
    doc.node("Chopsticks", mesh=doc.mesh("Chopsticks", [(pair, wood)]), root=True)
    return doc


def leek():
    """A white stem with green leaves, 12 units long along +y."""
    doc = gltf.Document()
    white = doc.material("Stem", base=(0.92, 0.95, 0.85, 1), roughness=0.6)
    green = doc.material("Leaves", base=(0.15, 0.55, 0.12, 1), roughness=0.6, double_sided=True)
    roots = doc.material("Roots", base=(0.75, 0.7, 0.55, 1), roughness=0.9)
    stem = shapes.cylinder(0.45, 6.0, segments=20, top_radius=0.4).moved((0, 3.0, 0))
    base = shapes.sphere(0.46, 8, 20).scaled((1, 0.5, 1)).moved((0, 0.05, 0))
    leaves = shapes.merge(*[shapes.cylinder(0.35, 6.0, segments=10, top_radius=0.08).scaled((1, 1, 0.35))
                            .moved((0, 3.0, 0)).rotated((0, 0, 1), lean).rotated((0, 1, 0), turn).moved((0, 6.0, 0))
                            for lean, turn in ((0.12, 0.0), (-0.18, 0.8), (0.22, 2.1), (-0.1, 3.6))])
    doc.node("Leek", mesh=doc.mesh("Leek", [(stem, white), (leaves, green), (base, roots)]), root=True)
    return doc


MODELS = {
    "PressQUORL_mod_by_Yuk.glb": press,
    "rubber_duck.glb": rubber_duck,
    "football_bowl_mod.glb": football_bowl,
    "chopsticks_mod.glb": chopsticks,
    "leek_prop.glb": leek,
}


# ---------------------------------------------------------------------------------------------
# Music: four named note tracks, each with its modulators, so the plot has a curve for every note.

def song():
    tune = music.Song(BPM, BEATS)
    tune.track("Kick", music.Voice(0.55, "kick", decay=9.0))
    tune.track("Bass", music.Voice(0.30, "saw", pan=-0.3, decay=2.0))
    tune.track("Pads", music.Voice(0.10, "square", pan=0.3, decay=0.6))
    tune.track("Lead", music.Voice(0.16, "sine", decay=2.5))
    bars = BEATS // 4
    roots = [45, 41, 45, 43]
    chords = [(57, 60, 64), (57, 60, 65), (57, 60, 64), (55, 59, 62)]
    melody = [69, 72, 74, 76, 74, 72, 69, 72]
    for bar in range(bars):
        start = bar * 4
        for beat in range(4):
            tune.note("Kick", start + beat, 0.25, 36, 120)
            tune.note("Bass", start + beat + 0.5, 0.4, roots[bar % 4], 100)
        for key in chords[bar % 4]:
            tune.note("Pads", start, 3.75, key, 70)
        if bar >= 2:
            for step in range(4):
                tune.note("Lead", start + step, 0.5 if step % 2 else 0.9, melody[(bar * 4 + step) % len(melody)], 90)
    # The pads' filter sweep: a controller that the LFO's template turns into its speed.
    for bar in range(bars):
        tune.controller("Pads", bar * 4, 74, (bar * 9) % 128)
    tune.templates["holmgard-lfo.xml"] = (
        '<?xml version="1.0"?>\n<unit>\n  <template>\n'
        '    <range><min>0</min><max>42</max><value><numerator>1</numerator><denominator>2</denominator></value></range>\n'
        '    <range><min>43</min><max>85</max><value><numerator>1</numerator><denominator>4</denominator></value></range>\n'
        '    <range><min>86</min><max>127</max><value><numerator>1</numerator><denominator>8</denominator></value></range>\n'
        '  </template>\n</unit>\n')
    tune.modulators = (
        '  <modulator name="thump" association="Kick">\n'
        '    <envelope><attack unit="s" slope="linear">0.01</attack><decay unit="s" slope="exp">0.2</decay>'
        '<sustain unit="percent">0</sustain><release unit="s" slope="linear">0.05</release></envelope>\n'
        '  </modulator>\n'
        '  <modulator name="pluck" association="Bass">\n'
        '    <envelope><attack unit="s" slope="linear">0.02</attack><decay unit="s" slope="exp_inv">0.15</decay>'
        '<sustain unit="percent">60</sustain><release unit="s" slope="linear">0.1</release></envelope>\n'
        '  </modulator>\n'
        '  <modulator name="swell" association="Pads">\n'
        '    <envelope><attack unit="s" slope="linear">0.6</attack><decay unit="s" slope="linear">0.4</decay>'
        '<sustain unit="percent">80</sustain><release unit="s" slope="linear">0.3</release></envelope>\n'
        '  </modulator>\n'
        '  <modulator name="wobble" association="Pads">\n'
        '    <lfo><wave>sine</wave><tempo><numerator>1</numerator><denominator>2</denominator>'
        '<controller><cc>74</cc><template file="holmgard-lfo.xml" /></controller></tempo></lfo>\n'
        '    <intensity unit="float">0.5</intensity>\n'
        '  </modulator>\n'
        '  <modulator name="steps" association="Lead">\n'
        '    <arp><pattern>updown</pattern><octaves>1</octaves><numerator>1</numerator>'
        '<denominator>16</denominator></arp>\n'
        '  </modulator>\n'
        '  <modulator name="ring" association="Lead">\n'
        '    <envelope><attack unit="s" slope="linear">0.01</attack><decay unit="s" slope="exp">0.3</decay>'
        '<sustain unit="percent">40</sustain><release unit="s" slope="exp">0.2</release></envelope>\n'
        '  </modulator>\n')
    return tune


# ---------------------------------------------------------------------------------------------
# Choreography: beat, track, value, interpolation. Scene 0 (the props) from beat 0, the images
# from beat 28, the modulator plot from beat 44.

OWN_TRACKS = [
    "quorlLidOpen", "quorlLidRotY", "quorlLidRotZ", "quorlFootballX", "quorlFootballY", "quorlFootballZ",
    "quorlFootballScale", "duckX", "duckY", "duckZ", "duckScale", "chopsticksX", "chopsticksY", "chopsticksZ",
    "chopsticksScale", "leekX", "leekY", "leekZ", "leekScale", "ImageNumber",
]

CHOREOGRAPHY = [
    # Which scene: props, then the images, then the modulator plot.
    (0, "ActiveScene1st", 0, "step"),
    (28, "ActiveScene1st", 1, "step"),
    (44, "ActiveScene1st", 2, "step"),

    # Camera inside the white box, circling the press.
    (0, "cameraEyeX", -3.5, "smooth"), (10, "cameraEyeX", 0.0, "smooth"), (20, "cameraEyeX", 4.5, "smooth"),
    (28, "cameraEyeX", 2.0, "step"),
    (0, "cameraEyeY", 7.5, "smooth"), (10, "cameraEyeY", 8.5, "smooth"), (20, "cameraEyeY", 6.0, "smooth"),
    (0, "cameraEyeZ", 7.0, "smooth"), (20, "cameraEyeZ", 6.5, "smooth"),
    (0, "cameraDstX", 0.0, "step"),
    (0, "cameraDstY", 2.0, "smooth"), (10, "cameraDstY", 3.0, "smooth"), (20, "cameraDstY", 2.5, "step"),
    (0, "cameraDstZ", 0.0, "step"),
    (0, "cameraFoV", 60.0, "step"),

    # A warm light up in the box, and some ambient light.
    (0, "lightX", 3.0, "step"), (0, "lightY", 9.0, "step"), (0, "lightZ", 5.0, "step"),
    (0, "lightH", 0.1, "step"), (0, "lightS", 0.3, "step"), (0, "lightL", 1.0, "step"),
    (0, "lightIntensity", 1.2, "step"),
    (0, "lightAmbient", 0.15, "step"), (0, "lightIBL", 0.35, "step"),

    # The lid opens about its back edge, stays open while the duck comes out, closes again.
    (0, "quorlLidRotY", -0.05, "step"), (0, "quorlLidRotZ", -0.45, "step"),
    (0, "quorlLidOpen", 0.0, "smooth"), (2, "quorlLidOpen", 0.0, "smooth"), (6, "quorlLidOpen", -1.9, "step"),
    (22, "quorlLidOpen", -1.9, "smooth"), (26, "quorlLidOpen", 0.0, "step"),

    # The duck waits in the tray and rises above the press.
    (0, "duckX", 0.0, "step"), (0, "duckZ", 0.3, "step"),
    (0, "duckY", 0.4, "smooth"), (6, "duckY", 0.4, "smooth"), (10, "duckY", 4.5, "smooth"),
    (16, "duckY", 3.8, "smooth"), (20, "duckY", 4.6, "step"),
    (0, "duckScale", 1.0, "step"),

    # The chopsticks fly in from the left, the leek from the right.
    (0, "chopsticksX", -14.0, "smooth"), (8, "chopsticksX", -14.0, "smooth"), (12, "chopsticksX", -6.5, "step"),
    (0, "chopsticksY", 5.5, "smooth"), (12, "chopsticksY", 5.5, "smooth"), (18, "chopsticksY", 3.0, "step"),
    (0, "chopsticksZ", 2.0, "step"),
    (0, "chopsticksScale", 0.35, "step"),
    (0, "leekX", 12.0, "smooth"), (10, "leekX", 12.0, "smooth"), (14, "leekX", 4.5, "step"),
    (0, "leekY", 0.0, "step"), (0, "leekZ", -1.0, "step"),
    (0, "leekScale", 0.3, "step"),

    # The football bowl grows on the floor in front of the press.
    (0, "quorlFootballX", -3.0, "step"), (0, "quorlFootballY", 0.0, "step"), (0, "quorlFootballZ", 4.0, "step"),
    (0, "quorlFootballScale", 0.0, "smooth"), (14, "quorlFootballScale", 0.0, "smooth"),
    (18, "quorlFootballScale", 1.0, "step"),

    # The greetings, then the credits.
    (0, "ImageNumber", 0, "step"), (36, "ImageNumber", 1, "step"),
]


def make():
    for name, build in MODELS.items():
        build().write(production.path("scenes", "quorl2025", name))

    images.write_png(production.path("scenes", "quorl2025", "loader.png"),
                     images.ring_plate(768, 432, (0.95, 0.55, 0.25)))
    backdrop = images.gradient(1024, 576, (0.05, 0.08, 0.25), (0.35, 0.1, 0.3))
    images.text_image(production.path("scenes", "quorl2025", "greetings.png"), 1024, 576,
                      ["GREETINGS", "", "the press crew", "duck lovers everywhere", "all leek growers"],
                      backdrop=backdrop, colour="0xFFD040")
    credits_backdrop = images.gradient(768, 768, (0.25, 0.05, 0.05), (0.05, 0.05, 0.05))
    images.text_image(production.path("scenes", "quorl2025", "credits.png"), 768, 768,
                      ["CREDITS", "", "code: the engine team", "props: the stand-in kit", "music: synthesised"],
                      backdrop=credits_backdrop, colour="white", size=48)
    fonts.copy_font(production.path("common", "fonts", "arial.ttf"), fonts.SANS)

    music.write_song(production.path("scenes", "quorl2025", "music"), "holmgard-forever", song())

    names = production.COMMON_TRACKS + production.POSTPROC_TRACKS + production.FFTRAIN_TRACKS + OWN_TRACKS
    tracks.write_tracks(production.tracks_folder(NUMBER), CHOREOGRAPHY, names)
