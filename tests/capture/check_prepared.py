#!/usr/bin/python3
"""Fails when a captured production makes anything at first use, its first frame included: the
capture build's log names every shader program, font's glyphs, texture and frame buffer made while
the show plays ("Frame N made at first use: scene S <kind>: <name>"). All of it belongs to loading,
while the loading screen shows; what is made on purpose in a frame ahead of its first draw ("Frame N
prepared: ...", as the model viewer does when a key loads a model) is no fault, and neither is a
list that took more room ("Frame N grew: ...", which the allocation check reads).

    check_prepared.py <capture log>
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from frame_report import read_log  # noqa: E402


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    frames, names, made = {}, {}, []
    read_log(sys.argv[1], frames, names, made)
    if not frames:
        print(f"FAILED: no frame timings in {sys.argv[1]} (is it a capture build's log?)")
        return 1
    late = [item for item in made if not item.prepared and not item.grew]
    for item in late:
        scene = names.get(item.scene, "(no scene)" if item.scene < 0 else str(item.scene))
        print(f"FAILED: frame {item.frame}, scene {scene}: {item.kind} made at first use: {item.name}")
    kinds = {}
    for item in made:
        if item.prepared:
            kinds[item.kind] = kinds.get(item.kind, 0) + 1
    prepared = ", ".join(f"{count} x {kind}" for kind, count in sorted(kinds.items())) or "nothing"
    last = max(row.number for rows in frames.values() for row in rows)
    print(f"{len(late)} made at first use in frames 0 to {last}; prepared on purpose in frames: {prepared}; "
          f"{sum(1 for item in made if item.grew)} lists grew")
    return 1 if late else 0


if __name__ == "__main__":
    sys.exit(main())
