#!/usr/bin/python3
"""Makes the stand-in asset tree under data/ reproducibly.

The productions' own assets are not part of this repository; the stand-in kit (tools/standin)
authors replacements with the same names, so that every production can start and play:

- what every production reads: the scene manager's information font (a free monospaced font under
  the engine's name for it), the fire's spark noise, the particles' default sprite and the particle
  emitter's smoke sprite;
- per production (tools/productions/set<N>.py): its models, images, fonts, music with note data,
  and its track files written from its choreography table.

Run it with Debian's Python (python3-numpy, python3-mido) and ffmpeg:

    /usr/bin/python3 tools/make_data.py          # the shared assets and every production
    /usr/bin/python3 tools/make_data.py 11 5     # the shared assets and productions 11 and 5
"""

import importlib
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from standin import fonts, images, production  # noqa: E402
from standin.noise import spark_image, particle_sprite, smoke_sprite  # noqa: E402


def productions():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "productions")
    # setN.py makes production N; setN_part.py files are modules those scripts import.
    return sorted(int(name[3:-3]) for name in os.listdir(folder) if re.fullmatch(r"set\d+\.py", name))


def main(arguments):
    fonts.copy_font(production.path("common", "fonts", "digital-7__mono_.ttf"), fonts.MONO)
    images.write_jpeg(production.path("effects", "firesl", "flames.jpg"), spark_image(256))
    images.write_png(production.path("common", "images", "own_particle_256.png"), particle_sprite(256))
    images.write_png(production.path("effects", "particle_emitter", "smoke_particle_transparent.png"),
                     smoke_sprite(128))

    numbers = [int(argument) for argument in arguments] or productions()
    for number in numbers:
        importlib.import_module(f"productions.set{number}").make()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
