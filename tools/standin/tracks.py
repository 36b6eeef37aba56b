"""Sync tracks written from one readable table per production.

    from standin import tracks
    TABLE = [
        # beat, track,           value, interpolation ("step", "linear", "smooth" or "ramp")
        (0,     "ActiveScene1st", 0,    "step"),
        (16,    "ActiveScene1st", 1,    "step"),
        (0,     "quorlLidOpen",   0,    "smooth"),
        (4,     "quorlLidOpen",   -1.9, "linear"),
    ]
    tracks.write_tracks("data/sync_tracker", TABLE, all_names)

A key's interpolation runs from that key to the next one of its track. Every name in `all_names`
gets a file (without keys it reads its opening default everywhere); a table name missing from it
is an error, as is a time that does not fall on a row. Files: data/sync_tracker/_<name>.track,
a 4-byte little-endian key count, then 9 bytes per key: row (int32), value (float32),
interpolation (uint8). There are 8 rows per beat.
"""

import os
import struct

from standin.files import write_file

ROWS_PER_BEAT = 8
INTERPOLATIONS = {"step": 0, "linear": 1, "smooth": 2, "ramp": 3}


def encode(keys):
    """keys: [(row, value, interpolation number)], rows ascending and distinct."""
    data = struct.pack("<i", len(keys))
    for row, value, interpolation in keys:
        data += struct.pack("<ifB", row, value, interpolation)
    return data


def keys_by_track(table):
    result = {}
    for beat, name, value, interpolation in table:
        row = beat * ROWS_PER_BEAT
        if abs(row - round(row)) > 1e-6:
            raise ValueError(f"{name}: beat {beat} is not on a row")
        result.setdefault(name, {})[int(round(row))] = (float(value), INTERPOLATIONS[interpolation])
    return {name: [(row, value, kind) for row, (value, kind) in sorted(rows.items())]
            for name, rows in result.items()}


def write_tracks(folder, table, all_names):
    keys = keys_by_track(table)
    unknown = sorted(set(keys) - set(all_names))
    if unknown:
        raise ValueError("tracks nobody opens: " + ", ".join(unknown))
    for name in all_names:
        write_file(os.path.join(folder, "_" + name + ".track"), encode(keys.get(name, [])))
