"""Production 9, "Crate Away": four flying saucers over a mirror floor fire glowing projectiles, a
glow cube formation parts and explodes, greetings written in cubes file past and burst, and glowing
captions come and go over it all. 30.4 seconds at 600 BPM (304 beats, sixteenths of a 150 BPM
tune): the scene's fixed schedule of volleys, the red crafts' from beat 96 and the blue craft's
from beat 292, both falls inside, and the last stretch flies without the mirror.

    /usr/bin/python3 tools/make_data.py 9
"""

import math

import numpy as np

from standin import fonts, gltf, images, music, production, shapes, tracks

NUMBER = 9
BPM = 600
BEATS = 304  # 30.4 seconds
CRAFT_FILE = production.path("models", "modelbay", "roswell_ufo_craft_-_low_poly_-_pbr", "scene.gltf")
CUBE_FILE = production.path("models", "brumvale", "cube_flat", "cube_flat.glb")


# ---------------------------------------------------------------------------------------------
# Models. The scene loads the craft twice under file nodes named "scene" and scales the file node's
# first child by 5; the craft flies along its local -x (projectiles leave from there) and its engine
# sits at +x. No cameras, no lights, and no material named "Material": that name belongs to the
# cube model, which the scene looks up by it after loading the craft.

def craft():
    """A saucer 2 units long (x) before the scene's x 5, with a canopy towards -x and a glowing rim."""
    doc = gltf.Document()
    hull = doc.material("Hull", base=(0.62, 0.64, 0.7, 1), metallic=0.85, roughness=0.3)
    canopy = doc.material("Canopy", base=(0.2, 0.5, 0.7, 1), metallic=0.1, roughness=0.1, emissive=(0.05, 0.2, 0.3))
    trim = doc.material("Trim", base=(0.9, 0.85, 0.6, 1), roughness=0.4, emissive=(0.6, 0.5, 0.2))
    profile = [(0.0, -0.12), (0.55, -0.1), (0.95, -0.03), (1.0, 0.0), (0.95, 0.04), (0.6, 0.09), (0.0, 0.11)]
    body = shapes.lathe(profile, segments=40).scaled((1.0, 1.0, 0.62))
    dome = shapes.sphere(0.28, 10, 20).scaled((1.3, 0.55, 0.9)).moved((-0.25, 0.1, 0))
    rim = shapes.merge(*[shapes.sphere(0.035, 4, 8).moved((math.cos(a) * 0.98, 0.0, math.sin(a) * 0.6))
                         for a in np.linspace(0, 2 * math.pi, 16, endpoint=False)])
    fin = shapes.box((0.3, 0.12, 0.03), centre=(0.8, 0.1, 0))
    canopy_node = doc.node("Canopy", mesh=doc.mesh("Canopy", [(dome, canopy)]))
    doc.node("Saucer", mesh=doc.mesh("Saucer", [(body, hull), (rim, trim), (fin, hull)]), children=[canopy_node],
             root=True)
    return doc


def cube_flat():
    """One flat-shaded cube of edge 2 in the node "Cube", with the material "Material"."""
    doc = gltf.Document()
    material = doc.material("Material", base=(0.8, 0.8, 0.85, 1), metallic=0.5, roughness=0.3)
    doc.node("Cube", mesh=doc.mesh("Cube", [(shapes.box((2, 2, 2)), material)]), root=True)
    return doc


# ---------------------------------------------------------------------------------------------
# Music: track 0 (an arpeggio over four keys, one note a beat) drives the spheres (keys 0 to 2) and
# the formation's glow (key 1); a bass and a kick below it, on every second and fourth beat.

def song():
    tune = music.Song(BPM, BEATS)
    tune.track("Arp", music.Voice(0.14, "square", pan=0.2, decay=5.0))
    tune.track("Bass", music.Voice(0.3, "saw", pan=-0.2, decay=3.0))
    tune.track("Kick", music.Voice(0.5, "kick", decay=9.0))
    arpeggio = [57, 60, 64, 69, 64, 60]
    for step in range(BEATS):
        tune.note("Arp", step, 0.8, arpeggio[step % len(arpeggio)], 90 + (step % 4) * 8)
    roots = [33, 33, 36, 31]
    for beat in range(0, BEATS, 2):
        if beat % 4 == 0:
            tune.note("Kick", beat, 0.5, 36, 120)
        else:
            tune.note("Bass", beat, 1.8, roots[(beat // 32) % 4], 100)
    tune.modulators = (
        '  <modulator name="blip" association="Arp">\n'
        '    <envelope><attack unit="s" slope="linear">0.01</attack><decay unit="s" slope="exp">0.12</decay>'
        '<sustain unit="percent">30</sustain><release unit="s" slope="linear">0.1</release></envelope>\n'
        '  </modulator>\n'
        '  <modulator name="thump" association="Kick">\n'
        '    <envelope><attack unit="s" slope="linear">0.01</attack><decay unit="s" slope="exp">0.15</decay>'
        '<sustain unit="percent">0</sustain><release unit="s" slope="linear">0.05</release></envelope>\n'
        '  </modulator>\n')
    return tune


# ---------------------------------------------------------------------------------------------
# Tracks the two scenes open, in their order.

GLOWBLOBS_TRACKS = [
    "gblbX", "gblbY", "gblbZ", "gblbScale", "gblbUnlit", "gblbMetallic", "gblbRoughness", "gblbBlendMode",
    "gblbFloorAlpha", "gblbProjSpeed", "gblbProjCutoff", "gblbProjOffset", "gblbProjTwins", "gblbProjTwinScale",
    "gblbRedsEnabled", "gblbUpsideDown", "gblbRedEngines", "gblbBlueEngine", "gblbRedLights", "gblbBlueLights",
    "gblbBlueBob", "gblbRedBob", "gblbSkyBoxStrength",
] + [craft + axis for craft in ("blue", "red0", "red1", "red2")
     for axis in ("x", "y", "z", "angleX", "angleY", "angleZ")] + [
    "cubeEnabled", "cubeDist", "cubexDist", "cubeyDist", "cubezDist", "cubeGlowCubes", "cubeExplodeCasing",
    "cubeExplodeMain", "cubeMetallic", "cubeRoughness",
    "grtzEnabled", "grtzDist", "grtzzDist", "grtzGreetNum", "grtzProtrusion", "grtzGreetSpacing", "grtzMetallic",
    "grtzRoughness", "grtzExplodeCX", "grtzExplodeCY", "grtzExplodeCasing", "grtzExplodeMain", "grtzGlowCubes",
    "coreEnabled", "coreScale",
]
GLOWTEXT_TRACKS = [
    "textScene", "textFade", "textFade2", "textY", "textX", "textY2", "textX2", "textSize", "textScaleX",
    "textColH", "textColS", "textColL", "text2ColH", "text2ColS", "text2ColL", "textFont", "textFont2",
    "textGlowSamples", "textGlowScale", "textGlowIntensity",
]

# Choreography: beat, track, value, interpolation. The saucers from beat 0 with the title over them
# until beat 16; the cube formation from 24, parting and exploding; greetings in cubes from 56 under
# the second caption pair, bursting from 80; the red crafts' volleys from 96 under the last caption;
# the crafts turn and climb from 164 while the scene's switches go off and on; the mirror goes at
# 240 and the blue craft fires from 292.
CHOREOGRAPHY = [
    (0, "ActiveScene1st", 0, "step"),
    (0, "ActiveScene2nd", 1, "step"), (16, "ActiveScene2nd", -1, "step"), (60, "ActiveScene2nd", 1, "step"),
    (88, "ActiveScene2nd", -1, "step"), (96, "ActiveScene2nd", 1, "step"), (124, "ActiveScene2nd", -1, "step"),

    # Camera: low over the floor looking at the crafts, round to the formation, back for the red
    # volleys, up beside the blue craft for its own.
    (0, "cameraEyeX", -22.0, "smooth"), (24, "cameraEyeX", -14.0, "smooth"), (56, "cameraEyeX", 0.0, "smooth"),
    (88, "cameraEyeX", -26.0, "step"), (164, "cameraEyeX", -26.0, "smooth"), (240, "cameraEyeX", 12.0, "smooth"),
    (280, "cameraEyeX", 16.0, "step"),
    (0, "cameraEyeY", 10.0, "smooth"), (24, "cameraEyeY", 6.0, "smooth"), (88, "cameraEyeY", 12.0, "step"),
    (164, "cameraEyeY", 12.0, "smooth"), (240, "cameraEyeY", 16.0, "smooth"), (280, "cameraEyeY", 13.0, "step"),
    (0, "cameraEyeZ", 24.0, "smooth"), (24, "cameraEyeZ", 12.0, "smooth"), (56, "cameraEyeZ", 30.0, "smooth"),
    (88, "cameraEyeZ", 20.0, "step"), (164, "cameraEyeZ", 20.0, "smooth"), (240, "cameraEyeZ", 30.0, "smooth"),
    (280, "cameraEyeZ", 34.0, "step"),
    (0, "cameraDstX", 8.0, "smooth"), (24, "cameraDstX", 0.0, "smooth"), (88, "cameraDstX", 6.0, "step"),
    (164, "cameraDstX", 6.0, "smooth"), (240, "cameraDstX", -6.0, "smooth"), (280, "cameraDstX", -4.0, "step"),
    (0, "cameraDstY", 7.0, "smooth"), (24, "cameraDstY", 3.0, "smooth"), (56, "cameraDstY", 2.0, "smooth"),
    (88, "cameraDstY", 7.0, "step"),
    (0, "cameraDstZ", 0.0, "step"),
    (0, "cameraFoV", 55.0, "step"),

    # A cool light high above, ambient and image light for the metal.
    (0, "lightX", 10.0, "step"), (0, "lightY", 30.0, "step"), (0, "lightZ", 10.0, "step"),
    (0, "lightH", 0.6, "step"), (0, "lightS", 0.2, "step"), (0, "lightL", 1.0, "step"),
    (0, "lightIntensity", 1.5, "step"), (0, "lightAmbient", 0.2, "step"), (0, "lightIBL", 0.5, "step"),

    # The crafts drift; the blue one turns towards the camera and back, and climbs for its volleys.
    (0, "bluex", -4.0, "smooth"), (48, "bluex", 2.0, "smooth"), (96, "bluex", -2.0, "step"),
    (164, "bluex", -2.0, "smooth"), (240, "bluex", 4.0, "step"),
    (0, "blueangleY", 0.0, "smooth"), (32, "blueangleY", 40.0, "smooth"), (96, "blueangleY", 0.0, "step"),
    (164, "blueangleY", 0.0, "smooth"), (240, "blueangleY", -25.0, "step"),
    (164, "bluey", 8.0, "smooth"), (240, "bluey", 10.0, "step"),
    (0, "red0angleY", 0.0, "smooth"), (96, "red0angleY", -10.0, "smooth"), (120, "red0angleY", 10.0, "step"),
    (0, "red2angleY", 0.0, "smooth"), (96, "red2angleY", 15.0, "smooth"), (120, "red2angleY", -5.0, "step"),
    (164, "red1y", 9.1, "smooth"), (240, "red1y", 14.0, "step"),
    # Shots at a speed a viewer can follow at this tempo (units a beat), slower for the blue
    # craft's few volleys at the end.
    (0, "gblbProjSpeed", 12.0, "step"), (280, "gblbProjSpeed", 5.0, "step"),
    # The mirror floor until 240; without it the sky shows below and the spheres go.
    (0, "gblbUpsideDown", 1, "step"), (240, "gblbUpsideDown", 0, "step"),
    # While the crafts climb, the scene's other switches in turn: the spheres unlit and blended
    # over what lies behind (164), then added in full (184); the red crafts' engines and the light
    # spheres of all crafts off (200); the red crafts gone under a dimmer sky (216); all back at 240.
    # The blue craft's last volleys fly as single shots.
    (0, "gblbUnlit", 0, "step"), (164, "gblbUnlit", 1, "step"), (200, "gblbUnlit", 0, "step"),
    (0, "gblbBlendMode", 0, "step"), (164, "gblbBlendMode", 1, "step"), (184, "gblbBlendMode", 2, "step"),
    (200, "gblbBlendMode", 0, "step"),
    (0, "gblbRedEngines", 1, "step"), (200, "gblbRedEngines", 0, "step"), (240, "gblbRedEngines", 1, "step"),
    (0, "gblbRedLights", 1, "step"), (200, "gblbRedLights", 0, "step"), (240, "gblbRedLights", 1, "step"),
    (0, "gblbBlueLights", 1, "step"), (200, "gblbBlueLights", 0, "step"), (240, "gblbBlueLights", 1, "step"),
    (0, "gblbRedsEnabled", 1, "step"), (216, "gblbRedsEnabled", 0, "step"), (240, "gblbRedsEnabled", 1, "step"),
    (0, "gblbSkyBoxStrength", 1.0, "step"), (216, "gblbSkyBoxStrength", 0.4, "step"),
    (240, "gblbSkyBoxStrength", 1.0, "step"),
    (0, "gblbProjTwins", 1, "step"), (296, "gblbProjTwins", 0, "step"),

    # The formation: in from 24 gathered, parts at 36, glows with the arpeggio, explodes from 44.
    (0, "cubeEnabled", 0, "step"), (24, "cubeEnabled", 1, "step"), (56, "cubeEnabled", 0, "step"),
    (24, "cubeDist", 2.4, "step"),
    (32, "cubexDist", 0.0, "smooth"), (36, "cubexDist", 1.0, "smooth"), (40, "cubexDist", 0.0, "step"),
    (32, "cubeyDist", 0.0, "smooth"), (38, "cubeyDist", 1.0, "smooth"), (42, "cubeyDist", 0.0, "step"),
    (24, "cubeGlowCubes", 4.0, "step"),
    (44, "cubeExplodeCasing", 0.0, "smooth"), (54, "cubeExplodeCasing", 3.0, "step"),
    (44, "cubeExplodeMain", 0.0, "smooth"), (54, "cubeExplodeMain", 1.0, "step"),

    # Greetings in cubes from 56: one every four beats; from 80 their casings and cubes burst out
    # from their middle.
    (0, "grtzEnabled", 0, "step"), (56, "grtzEnabled", 1, "step"), (92, "grtzEnabled", 0, "step"),
    (56, "grtzDist", 0.5, "step"), (56, "grtzzDist", 1.0, "step"), (56, "grtzGreetSpacing", 6.0, "step"),
    (56, "grtzGreetNum", 0.0, "linear"), (92, "grtzGreetNum", 9.0, "step"),
    (56, "grtzGlowCubes", 3.0, "step"), (56, "grtzMetallic", 0.6, "step"), (56, "grtzRoughness", 0.4, "step"),
    (56, "grtzExplodeCX", 0.5, "step"), (56, "grtzExplodeCY", 0.5, "step"),
    (56, "grtzExplodeCasing", 0.0, "step"), (80, "grtzExplodeCasing", 0.0, "smooth"),
    (92, "grtzExplodeCasing", 3.0, "step"),
    (56, "grtzExplodeMain", 0.0, "step"), (80, "grtzExplodeMain", 0.0, "smooth"), (92, "grtzExplodeMain", 1.0, "step"),

    # The core glows under the formation.
    (24, "coreEnabled", 1, "step"), (56, "coreEnabled", 0, "step"),
    (24, "coreScale", 0.2, "smooth"), (44, "coreScale", 1.5, "smooth"), (54, "coreScale", 0.1, "step"),

    # Captions: the title, the second pair over the greetings, the last pair under the volleys.
    (0, "textScene", 0, "step"), (60, "textScene", 1, "step"), (96, "textScene", 2, "step"),
    (0, "textSize", 90, "step"), (0, "textY", 0.55, "step"), (0, "textX", 0.18, "step"),
    (0, "textY2", 0.4, "step"), (0, "textX2", 0.18, "step"),
    (0, "textColH", 0.55, "step"), (0, "textColS", 0.8, "step"), (0, "textColL", 0.6, "step"),
    (0, "text2ColH", 0.08, "step"), (0, "text2ColS", 0.9, "step"), (0, "text2ColL", 0.55, "step"),
    (0, "textFont2", 1, "step"),
    (0, "textFade", 1.0, "step"), (12, "textFade", 1.0, "smooth"), (16, "textFade", 0.0, "step"),
    (60, "textFade", 1.0, "step"), (84, "textFade", 1.0, "smooth"), (88, "textFade", 0.0, "step"),
    (96, "textFade", 1.0, "step"), (116, "textFade", 1.0, "smooth"), (124, "textFade", 0.0, "step"),
]


def craft_texture_plate(size):
    """A brushed bronze plate for the captions' material: streaks and rivet rows, never flat."""
    y, x = np.mgrid[0:size, 0:size].astype(np.float32) / size
    streaks = 0.5 + 0.5 * np.sin(x * 90.0 + np.sin(y * 7.0) * 3.0)
    rivets = (np.sin(x * math.pi * 16) * np.sin(y * math.pi * 16)) ** 8
    light = (0.45 + 0.35 * streaks + 0.3 * rivets).clip(0, 1)
    rgb = light[..., None] * np.array([0.95, 0.7, 0.4], dtype=np.float32)[None, None, :]
    alpha = np.ones((size, size, 1), dtype=np.float32)
    return (np.concatenate([rgb, alpha], axis=2).clip(0, 1) * 255).astype(np.uint8)


def loader_image():
    """The loader image, shared with production 0."""
    images.write_png(production.path("common", "images", "brumvale_logo_16_9.png"),
                     images.ring_plate(768, 432, (0.3, 0.6, 1.0)))


def make():
    craft().write_gltf(CRAFT_FILE)
    cube_flat().write(CUBE_FILE)

    loader_image()
    images.write_jpeg(production.path("materials", "dorrin07_pbr_material", "textures", "d880mat_baseColor.jpeg"),
                      craft_texture_plate(256))
    fonts.copy_font(production.path("common", "fonts", "spaceage.ttf"), fonts.SANS_BOLD)

    music.write_song(production.path("music"), "quorl_2022_acid", song())

    names = (production.COMMON_TRACKS + production.POSTPROC_TRACKS + production.FFTRAIN_TRACKS + GLOWBLOBS_TRACKS
             + GLOWTEXT_TRACKS)
    tracks.write_tracks(production.tracks_folder(NUMBER), CHOREOGRAPHY, names)
