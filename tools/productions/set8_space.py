"""Production 8's space scenes (the plankton sheet, the planet ribbons, the star system, the
spectrum planet, the captions and the greeting spinner): their assets and their own track keys.
tools/productions/set8.py calls it; it owns the production's timeline, music and the rocket.

    make()                      # writes the space scenes' models, images, fonts and drawings
    track_names()               # the tracks these scenes open, beyond the common ones
    track_keys(windows)         # [(beat, track, value, interpolation)] for the choreography;
                                # windows: scene name -> (first beat, end beat) it is shown
"""


def make():
    """Writes the space scenes' assets."""


def track_names():
    """The tracks the space scenes open that set8.py does not already list."""
    return []


def track_keys(windows):
    """The space scenes' own keys, placed inside their windows (scene name -> (first, end) beat)."""
    del windows
    return []
