#!/usr/bin/python3
"""Fails when a scene of a captured production allocates on the heap in its frames after its first
few, from the per-frame allocation counts in the capture build's log ("Frame N timing: ...
allocations A"). A scene's first frames may allocate, and so may a few later ones, for the first use
of a glyph, a shader variant or a list that grows (tools/frame_report.py, too_many_allocating); work
that allocates every frame or every few frames fails, however few its allocations.

    check_allocations.py <capture log>
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from frame_report import FIRST_FRAMES, later_frames, read_log, too_many_allocating  # noqa: E402

SHOWN = 8  # allocating frames named per scene


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    frames, names = {}, {}
    read_log(sys.argv[1], frames, names)
    if not frames:
        print(f"FAILED: no frame timings in {sys.argv[1]} (is it a capture build's log?)")
        return 1
    failed = False
    for scene, rows in sorted(frames.items()):
        if scene < 0:  # no scene drawn
            continue
        name = names.get(scene, str(scene))
        later = later_frames(rows)
        failing, _ = too_many_allocating(later)
        allocating = [row for row in later if row.allocations > 0]
        if failing:
            failed = True
            shown = ", ".join(f"frame {row.number}: {row.allocations}" for row in allocating[:SHOWN])
            print(f"FAILED: scene {name} allocates on the heap in {len(allocating)} of its "
                  f"{len(later)} frames after its first {FIRST_FRAMES} ({shown}"
                  f"{', ...' if len(allocating) > SHOWN else ''})")
        elif allocating:
            print(f"scene {name}: {len(rows)} frames, {len(allocating)} allocating after its first {FIRST_FRAMES}, "
                  f"no more than first uses explain")
        else:
            print(f"scene {name}: {len(rows)} frames, none allocating after its first {FIRST_FRAMES}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
