"""Writing files of the data tree."""

import os


def write_file(path, data):
    """Writes bytes or text, making the folders on the way."""
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    mode = "wb" if isinstance(data, (bytes, bytearray)) else "w"
    with open(path, mode) as handle:
        handle.write(data)
