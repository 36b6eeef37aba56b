"""Production 7's props beside the train scene's frame: the CRT monitor, floor, train, clowns,
recycling signs, sprite column and text target of ZRTTrain, and the captions of VH20Text.

set7.py calls make() while it writes production 7 and merges what it returns into its own track
names and choreography.

The stage (set7.py): the camera looks from about (0, 6, 18) at the origin; the fire stands at the
origin (about 7 wide, 4 high), the spectrum bar field behind it from z = -5 back, the keyboard in
front of it at z = 5 (9 wide).
"""


# Tracks the layers open, in the engine's order: ZRTTrain's clown*, crtm*/crts*, train*, recy*,
# rasta*/bill*, text*/textLaser*, then VH20Text's caption tracks not opened before.
TRACKS = []

# Choreography rows of these layers: (beat, track, value, interpolation).
CHOREOGRAPHY = []


def make():
    """Writes the layers' assets; returns (track names, choreography rows)."""
    return TRACKS, CHOREOGRAPHY
