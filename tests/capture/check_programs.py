#!/usr/bin/python3
"""Fails when a captured production builds a shader program after its first frame: the capture
build's log names every program built during the show, with its frame and scene ("Frame N made at
first use: scene S shader program: <name>"). Programs belong to loading, or to the first frame at the
latest; one prepared on purpose ahead of its first draw ("Frame N prepared: ...", as the model viewer
does when it loads a model) is no fault.

    check_programs.py <capture log>
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from frame_report import read_log  # noqa: E402

KIND = "shader program"


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    frames, names, made = {}, {}, []
    read_log(sys.argv[1], frames, names, made)
    if not frames:
        print(f"FAILED: no frame timings in {sys.argv[1]} (is it a capture build's log?)")
        return 1
    late = [item for item in made if item.kind == KIND and not item.prepared and item.frame > 0]
    for item in late:
        scene = names.get(item.scene, "(no scene)" if item.scene < 0 else str(item.scene))
        print(f"FAILED: frame {item.frame}, scene {scene}: {KIND} built at first use: {item.name}")
    prepared = sum(1 for item in made if item.kind == KIND and item.prepared)
    print(f"{len(late)} shader programs built at first use after the first frame, {prepared} prepared in frames")
    return 1 if late else 0


if __name__ == "__main__":
    sys.exit(main())
