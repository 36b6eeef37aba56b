"""What every production's stand-ins share: the data tree's root, where a production's track
files go, and the names of the tracks that every production opens.

    from standin import production
    folder = production.tracks_folder(11)            # data/sync_tracker (the build's default)
    folder = production.tracks_folder(5)             # data/sync_tracker/set5
    names = production.COMMON_TRACKS + production.POSTPROC_TRACKS + own_tracks

Productions use the same track names with different meanings, so each keeps its own track files.
The default production (11) keeps its files in data/sync_tracker, every other production N in
data/sync_tracker/set<N>/, where a plain-file build of production N reads them; a data pack holds
them as data/sync_tracker/_<name>.track, the place tools/make_pack.sh gives them for the pack writer.
"""

import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data"))
DEFAULT_PRODUCTION = 11


def tracks_folder(number):
    base = os.path.join(ROOT, "sync_tracker")
    return base if number == DEFAULT_PRODUCTION else os.path.join(base, f"set{number}")


# The scene manager's tracks, in the order it opens them.
COMMON_TRACKS = [
    "ActiveScene1st", "ActiveScene2nd", "ActiveScene3rd", "ActiveScene4th",
    "cameraNumber", "cameraEyeX", "cameraEyeY", "cameraEyeZ", "cameraDstX", "cameraDstY", "cameraDstZ",
    "cameraUpX", "cameraUpY", "cameraUpZ", "cameraFoV", "cameraShake", "cameraRoll",
    "cameraFocusEnable", "cameraFocusDebug", "cameraFocusPoint", "cameraFocusRange", "cameraFocusFalloff",
    "cameraFocusSamples", "cameraFocusScale",
    "lightX", "lightY", "lightZ", "lightH", "lightS", "lightL", "lightIntensity", "lightRange",
    "lightAmbient", "lightExposure", "lightIBL", "lightF0", "lightDrawSize", "lightShadows",
    "lightShadowStrength", "lightShadowClip", "lightShadowsPerFrame", "lightDirectionalOffset",
    "sceneGlowSamples", "sceneGlowScale", "sceneGlowIntensity", "sceneSkyBoxRot", "sceneSkyBoxHeight",
    "sceneForceDoubleSided", "sceneCullOutsideFrustum",
]

# The post-processing effects' tracks: "pp" + effect name (its place in the chain, off below 0) and
# "pp" + effect name + parameter name, in the order the scene manager opens them.
POSTPROC_PARAMS = [
    ("Dither", ["Factor"]),
    ("Fade", ["Value"]),
    ("Blur", ["Scale", "Iterations"]),
    ("Radblur", ["CntrX", "CntrY", "Step", "Strength"]),
    ("Film", ["Color", "Monochrome", "BrownSepia", "GreenSepia", "BlueSepia", "Contrast", "Brightness",
              "FilmgrainAmount", "ScanlineAmount"]),
    ("Kaleidoscope", ["Rotation", "Divisions"]),
    ("K2", ["Rotation", "Divisions"]),
    ("Lens", ["H", "S", "L", "X", "Y", "Intensity", "SunSize", "FlareStr", "AnIntensity", "AnStretch", "AnBright"]),
    ("Subdiv", ["NX", "NY", "OffX", "OffY", "Rot", "RotX", "RotY"]),
    ("Noise", ["Alpha", "Time"]),
    ("VHS", ["Alpha", "Time", "BandOn"]),
]
POSTPROC_TRACKS = [name for effect, params in POSTPROC_PARAMS
                   for name in ["pp" + effect] + ["pp" + effect + param for param in params]]

# The spectrum train's tracks, in the order it opens them.
FFTRAIN_TRACKS = [
    "fftrEnable", "fftrSnapsPerBeat", "fftrMultiplier", "fftrCeiling", "fftrScale", "fftrBands", "fftrRows",
    "fftrSpacing", "fftrFallOff", "fftrSensitivity", "fftrBoxScale", "fftrBoxEmission", "fftrXoffset",
    "fftrZoffset", "fftrMoving", "fftrFloor", "fftrAngle", "fftrBaseLight", "fftrLowHue", "fftrLowSat",
    "fftrLowLight", "fftrHighHue", "fftrHighSat", "fftrHighLight", "fftrColorRange", "fftrMetallic",
    "fftrRoughness", "fftrYOffsetPerRow",
]


def path(*parts):
    """A path under the data tree: path("scenes", "quorl2025", "loader.png")."""
    return os.path.join(ROOT, *parts)
