"""Production 8, "Brumvale Skyward": a rocket launch at night, its upper stage separating over the
Earth, and a journey through space scenes (ribbons round a gas planet, a star system, a greeting
spinner, space plankton, a lone probe, the Earth, a spectrum planet) under captions.

The space scenes' assets and keys come from tools/productions/set8_space.py.

    /usr/bin/python3 tools/make_data.py 8
"""

from standin import production, tracks
from productions import set8_space

NUMBER = 8

# The scenes in the production's list order, and the beats each is shown: (first beat, end beat).
WINDOWS = {}

OWN_TRACKS = []

CHOREOGRAPHY = []


def make():
    set8_space.make()
    names = production.COMMON_TRACKS + production.POSTPROC_TRACKS + production.FFTRAIN_TRACKS + OWN_TRACKS
    names += [name for name in set8_space.track_names() if name not in names]
    tracks.write_tracks(production.tracks_folder(NUMBER), CHOREOGRAPHY + set8_space.track_keys(WINDOWS), names)
