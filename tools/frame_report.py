#!/usr/bin/python3
"""The frame-time report of capture runs: per production and scene, the median, 95th percentile and
worst frame of the engine's CPU time (and the worst after the scene's first frames), the median time
spent waiting for GL, and the scene's heap allocations per frame, from the "Frame N timing" lines that
a capture build logs.

    tools/frame_report.py [--check-cpu-ms 2] <production>:<capture log> ...

Several logs of one production (several runs) are pooled. A scene's first FIRST_FRAMES frames are
left out of the allocation columns: they may allocate, for the first use of a glyph, a shader variant
or a list. With --check-cpu-ms the report fails (exit 1) when a scene's median CPU time reaches that
many milliseconds or when a scene allocates in more of its later frames than first uses explain
(too_many_allocating).
"""
import argparse
import re
import statistics
import sys

FIRST_FRAMES = 10
FIRST_USE_FRAMES = 5  # later frames that may allocate in any scene, however short

TIMING = re.compile(r"Frame (\d+) timing: scene (-?\d+) cpu ([\d.]+) ms gl ([\d.]+) ms allocations (\d+)")
NAME = re.compile(r"Frame timing scene (\d+): (\S+)")


class Frame:
    def __init__(self, number, cpu, gl, allocations):
        self.number, self.cpu, self.gl, self.allocations = number, cpu, gl, allocations


def read_log(path, frames, names):
    """Adds the log's frames to `frames` (scene -> list of Frame, in order) and its scene names to
    `names` (scene -> name)."""
    with open(path, errors="replace") as handle:
        for line in handle:
            match = TIMING.search(line)
            if match:
                frames.setdefault(int(match[2]), []).append(
                    Frame(int(match[1]), float(match[3]), float(match[4]), int(match[5])))
                continue
            match = NAME.search(line)
            if match:
                names[int(match[1])] = match[2]


def later_frames(rows):
    """A scene's frames after its first ones."""
    return rows[FIRST_FRAMES:]


def too_many_allocating(later):
    """Whether a scene allocates in more of its later frames than first uses explain, and how many
    allocate. A glyph, a shader variant or a list that grows may first be needed late in a scene, once:
    a few frames, at most one in twenty, may allocate. Work that allocates every frame, or every few
    frames, fails."""
    allocating = sum(1 for row in later if row.allocations > 0)
    return allocating > max(FIRST_USE_FRAMES, len(later) // 20), allocating


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("logs", nargs="+", metavar="production:log")
    parser.add_argument("--check-cpu-ms", type=float)
    arguments = parser.parse_args()

    productions = {}
    for argument in arguments.logs:
        production, _, path = argument.partition(":")
        if not path:
            parser.error(f"{argument}: expected <production>:<capture log>")
        frames, names = productions.setdefault(production, ({}, {}))
        run = {}
        read_log(path, run, names)
        # Each run's first frames of a scene are first ones again.
        for scene, rows in run.items():
            frames.setdefault(scene, []).append(rows)

    failures = []
    # The allocation columns and the later worst leave each run's first frames of a scene out.
    print(f"{'production':<11}{'scene':<22}{'frames':>7}{'cpu median':>12}{'cpu p95':>10}{'cpu worst':>11}"
          f"{'later worst':>13}{'gl median':>11}{'allocs/frame':>14}{'frames allocating':>19}{'most in a frame':>17}")
    for production, (frames, names) in productions.items():
        if not frames:
            failures.append(f"production {production}: no frame timings in the log")
            continue
        for scene, runs in sorted(frames.items()):
            name = names.get(scene, "(none)" if scene < 0 else str(scene))
            rows = [row for run in runs for row in run]
            later = [row for run in runs for row in later_frames(run)]
            cpu = [row.cpu for row in rows]
            failing, allocating = too_many_allocating(later)
            per_frame = statistics.median(row.allocations for row in later) if later else 0
            most = max((row.allocations for row in later), default=0)
            gl = statistics.median(row.gl for row in rows)
            later_worst = max((row.cpu for row in later), default=0.0)
            print(f"{production:<11}{name:<22}{len(rows):>7}{statistics.median(cpu):>10.3f}ms"
                  f"{percentile(cpu, 0.95):>8.3f}ms{max(cpu):>9.3f}ms{later_worst:>11.3f}ms{gl:>9.3f}ms"
                  f"{per_frame:>14.0f}{allocating:>19}{most:>17}")
            if arguments.check_cpu_ms is not None and scene >= 0:
                if statistics.median(cpu) >= arguments.check_cpu_ms:
                    failures.append(f"production {production} {name}: median CPU time {statistics.median(cpu):.3f} ms")
                if failing:
                    failures.append(f"production {production} {name}: allocates on the heap in {allocating} of its "
                                    f"{len(later)} frames after its first {FIRST_FRAMES}")
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
