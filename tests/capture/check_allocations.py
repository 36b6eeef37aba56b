#!/usr/bin/python3
"""Fails when a scene of a captured production allocates on the heap in more than a few of its frames
after its first, or allocates in a later frame without naming what it made, from the per-frame
allocation counts in the capture build's log ("Frame N timing: ... scenes S:A ...", each scene's own
allocations in whichever slot it draws). A scene's first FIRST_FRAMES frames may allocate (its lists
take their working sizes), and so may at most FIRST_USE_FRAMES later ones, each for something made
once (a glyph, a shader variant, a list that grows: tools/frame_report.py, too_many_allocating),
however long the scene; work that allocates every frame, or every twentieth, fails. After its first
UNNAMED_FRAMES frames, a frame in which a scene allocates must name what it made for the scene
("Frame N made at first use: ..." or "Frame N prepared: ...": a program, glyphs, a texture, a frame
buffer, a list that grew); one that names nothing fails (unnamed_allocating). Every allocating later
frame is listed with what it made.

    check_allocations.py [--first-uses <keys file>] <capture log>

A program driven by keys shows something new on some keys (a model loaded, a display switch's first
change, with its shader variants): the keys file lists those keys, a line each with its label, the
last frame written before it was typed and the frame it was judged by (as tests/capture/check_keys.py
reads them). The frames after the one before such a key, up to the one it was judged by, are its first
use and are left out of both rules; the rules hold for all other frames.
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from frame_report import (FIRST_FRAMES, FIRST_USE_FRAMES, UNNAMED_FRAMES, describe_made, later_frames,  # noqa: E402
                          read_log, too_many_allocating, unnamed_allocating)

SHOWN = 8  # allocating frames named per scene


def read_first_uses(path):
    """The frame numbers in which the keys of a keys file take effect: after the frame before each
    key, up to the one it is judged by."""
    frames = set()
    with open(path, encoding="utf-8") as handle:
        for number, line in enumerate(handle, 1):
            fields = line.split()
            if not fields:
                continue
            if len(fields) != 3 or not fields[1].isdigit() or not fields[2].isdigit() or \
                    int(fields[2]) <= int(fields[1]):
                raise ValueError(f"{path}:{number}: expected <label> <frame before> <later frame>: {line.strip()}")
            frames.update(range(int(fields[1]) + 1, int(fields[2]) + 1))
    return frames


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--first-uses", metavar="keys file")
    parser.add_argument("log")
    arguments = parser.parse_args()
    try:
        first_uses = read_first_uses(arguments.first_uses) if arguments.first_uses else set()
    except (OSError, ValueError) as error:
        print(f"FAILED: {error}")
        return 1
    frames, names = {}, {}
    read_log(arguments.log, frames, names)
    if not frames:
        print(f"FAILED: no frame timings in {arguments.log} (is it a capture build's log?)")
        return 1
    failed = False
    for scene, rows in sorted(frames.items()):
        if scene < 0:  # no scene drawn
            continue
        name = names.get(scene, str(scene))
        # A key's first use (a model loaded, a switch's first state) may allocate without naming it all.
        for row in unnamed_allocating(rows):
            if row.number in first_uses:
                continue
            failed = True
            print(f"FAILED: scene {name} allocates on the heap in frame {row.number} ({row.allocations} "
                  f"allocations) with nothing named, after its first {UNNAMED_FRAMES} frames")
        later = later_frames(rows)
        keyed = [row for row in later if row.number in first_uses]
        later = [row for row in later if row.number not in first_uses]
        failing, _ = too_many_allocating(later)
        allocating = [row for row in later if row.allocations > 0]
        keyed_allocating = sum(1 for row in keyed if row.allocations > 0)
        after_keys = (f", besides the {len(keyed)} frames of first uses of keys ({keyed_allocating} allocating)"
                      if keyed else "")
        shown = "; ".join(f"frame {row.number}: {row.allocations} ({describe_made(row.made)})"
                          for row in allocating[:SHOWN])
        more = "; ..." if len(allocating) > SHOWN else ""
        if failing:
            failed = True
            print(f"FAILED: scene {name} allocates on the heap in {len(allocating)} of its "
                  f"{len(later)} frames after its first {FIRST_FRAMES}{after_keys}, more than the "
                  f"{FIRST_USE_FRAMES} first uses allowed ({shown}{more})")
        elif allocating:
            print(f"scene {name}: {len(rows)} frames, {len(allocating)} allocating after its first {FIRST_FRAMES}"
                  f"{after_keys}, first uses ({shown})")
        else:
            print(f"scene {name}: {len(rows)} frames, none allocating after its first {FIRST_FRAMES}{after_keys}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
