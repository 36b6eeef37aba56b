#!/usr/bin/python3
"""The frame-time report of a capture run: per scene, the median and worst frame of the engine's CPU
time and of the time spent waiting for GL, and the scenes' heap allocations per frame, from the
"Frame N timing" lines that a capture build logs.

    tools/frame_report.py <capture log> [--scene-names A,B,C] [--check-cpu-ms 2]

With --check-cpu-ms the report fails (exit 1) when a scene's median CPU time reaches that many
milliseconds or when a scene allocates on the heap in any frame after its first one.
"""
import argparse
import re
import statistics
import sys

LINE = re.compile(r"Frame (\d+) timing: scene (-?\d+) cpu ([\d.]+) ms gl ([\d.]+) ms allocations (\d+)")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("log")
    parser.add_argument("--scene-names", default="")
    parser.add_argument("--check-cpu-ms", type=float)
    arguments = parser.parse_args()
    names = arguments.scene_names.split(",") if arguments.scene_names else []

    frames = {}
    with open(arguments.log, errors="replace") as handle:
        for line in handle:
            match = LINE.search(line)
            if match:
                frame, scene = int(match[1]), int(match[2])
                frames.setdefault(scene, []).append((frame, float(match[3]), float(match[4]), int(match[5])))
    if not frames:
        print("no frame timings in the log (is it a capture build's log?)")
        return 1

    failures = []
    print(f"{'scene':<16}{'frames':>7}{'cpu median':>12}{'cpu worst':>11}{'gl median':>11}{'gl worst':>10}"
          f"{'allocs/frame':>14}{'later frames allocating':>25}")
    for scene, rows in sorted(frames.items()):
        name = names[scene] if 0 <= scene < len(names) else str(scene)
        cpu = [row[1] for row in rows]
        gl = [row[2] for row in rows]
        later = rows[1:]
        allocating = sum(1 for row in later if row[3] > 0)
        per_frame = statistics.median(row[3] for row in later) if later else 0
        print(f"{name:<16}{len(rows):>7}{statistics.median(cpu):>10.3f}ms{max(cpu):>9.3f}ms"
              f"{statistics.median(gl):>9.3f}ms{max(gl):>8.3f}ms{per_frame:>14.0f}{allocating:>25}")
        if arguments.check_cpu_ms is not None and scene >= 0:
            if statistics.median(cpu) >= arguments.check_cpu_ms:
                failures.append(f"{name}: median CPU time {statistics.median(cpu):.3f} ms")
            if allocating:
                failures.append(f"{name}: allocates on the heap in {allocating} frames after its first")
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
