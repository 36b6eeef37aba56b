"""Production 6, "QUORL 2019": one scene of cube arrangements round a glowing ball under a purple
nebula. 30 seconds at 120 BPM (60 beats): the glow cube formation parts and explodes, the helix of
bevelled cubes winds past, and greetings in cubes file by.

    /usr/bin/python3 tools/make_data.py 6
"""

import numpy as np

from standin import gltf, images, music, noise, production, shapes, tracks

NUMBER = 6
BPM = 120
BEATS = 60  # 30 seconds
SKY = production.path("effects", "skybox", "spacescape_purple_nebula_complex", "purple_nebula_complex_")


# ---------------------------------------------------------------------------------------------
# Models: one node, one mesh, one primitive and the material "Material" each; no cameras, no lights.

def bevelled_cube():
    """A cube of edge 1 whose edges are cut back by 0.1: three crossed slabs."""
    doc = gltf.Document()
    material = doc.material("Material", base=(0.75, 0.7, 0.8, 1), metallic=0.8, roughness=0.2)
    body = shapes.merge(shapes.box((1.0, 0.8, 0.8)), shapes.box((0.8, 1.0, 0.8)), shapes.box((0.8, 0.8, 1.0)))
    doc.node("Cube", mesh=doc.mesh("Cube", [(body, material)]), root=True)
    return doc


def ball():
    """A unit sphere; the scene scales it by "ballSize"."""
    doc = gltf.Document()
    material = doc.material("Ball", base=(1.0, 0.9, 0.7, 1), metallic=1.0, roughness=0.0, emissive=(1, 1, 1))
    doc.node("Sphere", mesh=doc.mesh("Sphere", [(shapes.sphere(1.0, 16, 32), material)]), root=True)
    return doc


def nebula_face(seed, size=256):
    """Purple clouds over black, tiling at the edges well enough for a sky."""
    clouds = noise.tileable_noise(size, 5, seed) ** 2.2
    rgb = clouds[..., None] * np.array([0.55, 0.25, 0.8])[None, None, :]
    stars = np.random.default_rng(seed + 100).random((size, size)) > 0.997
    rgb[stars] = 1.0
    alpha = np.ones((size, size, 1))
    return (np.concatenate([rgb, alpha], axis=2).clip(0, 1) * 255).astype(np.uint8)


# ---------------------------------------------------------------------------------------------
# Music: note track 1 (a pad over two keys) gives the scene its two levels: key 0 swells the ball
# and the helix, key 1 lights every fifteenth cube.

def song():
    tune = music.Song(BPM, BEATS)
    tune.track("Kick", music.Voice(0.5, "kick", decay=9.0))
    tune.track("Pad", music.Voice(0.18, "saw", pan=0.1, decay=2.0))
    for beat in range(BEATS):
        tune.note("Kick", beat, 0.25, 36, 120)
        tune.note("Pad", beat, 0.45, 48, 100)
        tune.note("Pad", beat + 0.5, 0.45, 55, 90)
    tune.modulators = (
        '  <modulator name="swell" association="Pad">\n'
        '    <envelope><attack unit="s" slope="linear">0.02</attack><decay unit="s" slope="exp">0.2</decay>'
        '<sustain unit="percent">40</sustain><release unit="s" slope="linear">0.1</release></envelope>\n'
        '  </modulator>\n')
    return tune


CUBEFORMERS_TRACKS = [
    "shadows", "shadNear", "shadFar", "Dist", "xDist", "yDist", "zDist", "glowCubes", "cubeType", "subScene",
    "ballSize", "exposure", "metallic", "roughness", "angle", "radius", "skyR", "skyG", "skyB", "skyA",
    "greetNum", "greetSpacing", "explodeCasing", "explodeMain", "explodeCX", "explodeCY", "protrusion",
    "rotOffset", "rotMult",
]

# Formation from 0 (parting at 8, exploding from 14), helix from 20, greetings from 40.
CHOREOGRAPHY = [
    (0, "ActiveScene1st", 0, "step"),
    # The formation casts its shadows on itself; the helix and the greetings go without, as the
    # helix's thousands of cubes would be drawn six times more for the depth cube.
    (0, "shadows", 1, "step"), (20, "shadows", 0, "step"),
    # The formation is circled from outside it, far enough back for its explosion; the helix is
    # watched from its side as it winds by: from inside, down its axis, thousands of cubes stack in
    # front of the camera, which a software renderer draws at seconds a frame. The greetings face
    # the camera head on.
    (0, "cameraEyeX", 22.0, "smooth"), (19, "cameraEyeX", -26.0, "step"), (20, "cameraEyeX", 24.0, "step"),
    (40, "cameraEyeX", 0.0, "step"),
    (0, "cameraEyeY", 14.0, "smooth"), (19, "cameraEyeY", 10.0, "step"), (20, "cameraEyeY", 12.0, "step"),
    (40, "cameraEyeY", 0.0, "step"),
    (0, "cameraEyeZ", 30.0, "smooth"), (19, "cameraEyeZ", 34.0, "step"), (20, "cameraEyeZ", 10.0, "linear"),
    (39, "cameraEyeZ", 55.0, "step"), (40, "cameraEyeZ", 45.0, "step"),
    (0, "cameraDstX", 0.0, "step"), (0, "cameraDstY", 0.0, "step"), (0, "cameraDstZ", 0.0, "step"),
    (20, "cameraDstZ", 40.0, "linear"), (39, "cameraDstZ", 85.0, "step"), (40, "cameraDstZ", -80.0, "step"),
    # The light outside the formation, above and to the side.
    (0, "lightX", 16.0, "step"), (0, "lightY", 18.0, "step"), (0, "lightZ", 12.0, "step"),
    (0, "subScene", 0, "step"), (20, "subScene", 1, "step"), (40, "subScene", 2, "step"),
    (0, "Dist", 2.2, "step"), (40, "Dist", 0.6, "step"),
    (6, "xDist", 0.0, "smooth"), (10, "xDist", 1.0, "smooth"), (14, "xDist", 0.0, "step"),
    # The greetings' letters lit, not blown out, on a plate kept dim (a weaker light and sky, rough
    # and not metallic), and neither the ball nor the formation's burst casing in front of them.
    (0, "glowCubes", 3.0, "step"), (40, "glowCubes", 1.0, "step"),
    (0, "lightIntensity", 1.0, "step"), (40, "lightIntensity", 0.3, "step"),
    (0, "skyA", 1.0, "step"), (40, "skyA", 0.5, "step"),
    (0, "metallic", 0.8, "step"), (40, "metallic", 0.0, "step"),
    (0, "roughness", 0.2, "step"), (40, "roughness", 1.0, "step"),
    (0, "ballSize", 3.0, "step"), (40, "ballSize", 0.0, "step"),
    (14, "explodeCasing", 0.0, "smooth"), (19, "explodeCasing", 2.0, "step"),
    (40, "explodeCasing", 0.0, "step"),
    (14, "explodeMain", 0.0, "smooth"), (19, "explodeMain", 1.0, "step"), (40, "explodeMain", 0.0, "step"),
    # The helix: a wide coil of 24 cubes a turn, 6 units along its axis, so that its winding shows.
    (20, "zDist", 0.25, "step"), (40, "zDist", 1.0, "step"),
    (20, "angle", 15.0, "step"), (20, "radius", 8.0, "step"),
    (20, "rotOffset", 0.0, "linear"), (40, "rotOffset", 20.0, "step"),
    (40, "greetNum", 0.0, "linear"), (60, "greetNum", 6.0, "step"),
    (40, "greetSpacing", 20.0, "step"),
]


def make():
    gltf_doc = bevelled_cube()
    gltf_doc.write(production.path("models", "brumvale", "beveled_cube", "beveled_cube.glb"))
    ball().write(production.path("models", "brumvale", "sphere", "sphere.glb"))
    for seed, face in enumerate(("nx", "px", "ny", "py", "nz", "pz")):
        images.write_png(SKY + face + ".png", nebula_face(seed))
    music.write_song(production.path("music"), "quorl2019", song())
    names = production.COMMON_TRACKS + production.POSTPROC_TRACKS + CUBEFORMERS_TRACKS
    tracks.write_tracks(production.tracks_folder(NUMBER), CHOREOGRAPHY, names)
