#!/usr/bin/python3
"""The frame-time report of capture runs: per production and scene, the median, 95th percentile and
worst frame of the engine's CPU time (and the worst after the scene's first frames), the median time
spent waiting for GL, and the scene's heap allocations per frame; then per production and run the
first frame and the worst frame after it and what each did (shader programs, glyphs, textures and
frame buffers made, lists that grew, allocations), from the "Frame N timing", "Frame N made at first
use" and "Frame N prepared" lines that a capture build logs.

    tools/frame_report.py [--check-cpu-ms 2] <production>:<capture log> ...

Several logs of one production (several runs) are pooled. A scene's CPU columns count the frames in
which it is the first slot's scene (the frame's time is the whole composition's); its allocation
columns count every frame in which it draws, in any slot, with the allocations of its own draws. A
scene's first FIRST_FRAMES frames of each run are left out of the allocation columns. With
--check-cpu-ms the report fails (exit 1) when a scene's median CPU time reaches that many
milliseconds, when a scene allocates in more of its later frames than first uses explain
(too_many_allocating), or when a scene allocates after its first frames with nothing named
(unnamed_allocating).
"""
import argparse
import re
import statistics
import sys

FIRST_FRAMES = 10  # a scene's first frames in a run may allocate: its lists take their working sizes
FIRST_USE_FRAMES = 3  # later frames that may allocate in any scene, each for something made once
UNNAMED_FRAMES = 3  # a scene's first frames in a run that may allocate without naming what they made

TIMING = re.compile(r"Frame (\d+) timing: scene (-?\d+) cpu ([\d.]+) ms gl ([\d.]+) ms allocations (\d+)"
                    r"(?: scenes((?: \d+:\d+)*))?")
NAME = re.compile(r"Frame timing scene (\d+): (\S+)")
MADE = re.compile(r"Frame (\d+) (made at first use|prepared|grew): scene (-?\d+) ([^:]+): (.*)")


class Frame:
    """One scene's part of one frame: the frame's times, the scene's allocations, whether it was the
    first slot's scene, and what was made for it in that frame (list of Made)."""

    def __init__(self, number, cpu, gl, allocations, first=True):
        self.number, self.cpu, self.gl, self.allocations, self.first = number, cpu, gl, allocations, first
        self.made = []


class Made:
    """Something a frame made for a scene: made at first use, prepared on purpose, or a list that
    took more room ("grew")."""

    def __init__(self, frame, scene, kind, name, prepared, grew=False):
        self.frame, self.scene, self.kind, self.name, self.prepared = frame, scene, kind, name, prepared
        self.grew = grew


def read_log(path, frames, names, made=None):
    """Adds the log's frames to `frames` (scene -> list of Frame, in order: one per frame the scene
    drew in), its scene names to `names` (scene -> name) and, when given, what it made in frames to
    `made` (list of Made). A log whose timing lines do not list the scenes charges the frame to its
    first slot's scene."""
    pending = []  # things made in a frame, before that frame's timing line
    made = [] if made is None else made
    with open(path, errors="replace") as handle:
        for line in handle:
            match = MADE.search(line)
            if match:
                item = Made(int(match[1]), int(match[3]), match[4], match[5].strip(), match[2] == "prepared",
                            match[2] == "grew")
                pending.append(item)
                made.append(item)
                continue
            match = TIMING.search(line)
            if match:
                number, first, cpu, gl = int(match[1]), int(match[2]), float(match[3]), float(match[4])
                if match[6] is None:
                    drawn = [(first, int(match[5]))]
                else:
                    drawn = [tuple(int(value) for value in entry.split(":")) for entry in match[6].split()]
                    if not drawn:
                        drawn = [(-1, 0)]
                rows = {}
                for scene, allocations in drawn:
                    row = Frame(number, cpu, gl, allocations, scene == first or (first < 0 and scene < 0))
                    rows[scene] = row
                    frames.setdefault(scene, []).append(row)
                if first >= 0 and first not in rows:  # an old log's first scene without a list entry
                    rows[first] = Frame(number, cpu, gl, 0, True)
                    frames.setdefault(first, []).append(rows[first])
                for item in pending:
                    if item.frame == number and item.scene in rows:
                        rows[item.scene].made.append(item)
                pending = [item for item in pending if item.frame > number]
                continue
            match = NAME.search(line)
            if match:
                names[int(match[1])] = match[2]


def later_frames(rows):
    """A scene's frames after its first ones."""
    return rows[FIRST_FRAMES:]


def too_many_allocating(later):
    """Whether a scene allocates in more of its later frames (of one run) than first uses explain, and
    how many allocate. A glyph, a shader variant or a list that grows may be made late in a scene, in
    at most FIRST_USE_FRAMES frames however long the scene; work that allocates every frame, or every
    twentieth, fails."""
    allocating = sum(1 for row in later if row.allocations > 0)
    return allocating > FIRST_USE_FRAMES, allocating


def unnamed_allocating(rows):
    """A scene's frames of one run, after its first UNNAMED_FRAMES, that allocate while the log names
    nothing made for the scene in them (a program, glyphs, a texture, a frame buffer, a list that
    grew)."""
    return [row for row in rows[UNNAMED_FRAMES:] if row.allocations > 0 and not row.made]


def describe_made(items):
    """What a frame made, counted by kind: "2 shader programs, glyphs (3)"."""
    counts = {}
    for item in items:
        key = item.kind + (" (prepared)" if item.prepared else " (grew)" if item.grew else "")
        counts[key] = counts.get(key, 0) + 1
    return ", ".join(f"{count} x {kind}" for kind, count in counts.items()) or "nothing named"


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


def frames_by_number(run_frames):
    """One run's rows gathered by frame number: number -> the rows of the scenes drawn in it."""
    by_number = {}
    for rows in run_frames.values():
        for row in rows:
            by_number.setdefault(row.number, []).append(row)
    return by_number


def worst_frame(run_frames):
    """The frame after the first (frame 0) of one run with the most CPU time, as (number, cpu, the
    scenes' rows in it), or None."""
    by_number = {number: rows for number, rows in frames_by_number(run_frames).items() if number > 0}
    if not by_number:
        return None
    number = max(by_number, key=lambda n: by_number[n][0].cpu)
    return number, by_number[number][0].cpu, by_number[number]


def describe_frame(number, rows, run, names, made_in_run):
    """A frame of a run as the report prints it: its scenes, CPU time, allocations, what it made."""
    scenes = ", ".join(names.get(scene, str(scene)) for scene, scene_rows in sorted(run.items())
                       for row in scene_rows if row.number == number and scene >= 0) or "(none)"
    allocations = sum(row.allocations for row in rows)
    made = [item for item in made_in_run if item.frame == number]
    return (f"frame {number} ({scenes}) cpu {rows[0].cpu:.3f} ms, {allocations} allocations, "
            f"made: {describe_made(made)}")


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
        frames, names, runs = productions.setdefault(production, ({}, {}, []))
        run, made = {}, []
        read_log(path, run, names, made)
        runs.append((run, made))
        # Each run's first frames of a scene are first ones again.
        for scene, rows in run.items():
            frames.setdefault(scene, []).append(rows)

    failures = []
    # The allocation columns and the later worst leave each run's first frames of a scene out.
    print(f"{'production':<11}{'scene':<22}{'frames':>7}{'cpu median':>12}{'cpu p95':>10}{'cpu worst':>11}"
          f"{'later worst':>13}{'gl median':>11}{'allocs/frame':>14}{'frames allocating':>19}{'most in a frame':>17}")
    for production, (frames, names, _) in productions.items():
        if not frames:
            failures.append(f"production {production}: no frame timings in the log")
            continue
        for scene, runs in sorted(frames.items()):
            name = names.get(scene, "(none)" if scene < 0 else str(scene))
            rows = [row for run in runs for row in run]
            later = [row for run in runs for row in later_frames(run)]
            cpu = [row.cpu for row in rows if row.first] or [0.0]
            cpu_later = [row.cpu for row in later if row.first]
            verdicts = [too_many_allocating(later_frames(run)) for run in runs]
            failing = any(verdict[0] for verdict in verdicts)
            unnamed = [row for run in runs for row in unnamed_allocating(run)]
            allocating = sum(verdict[1] for verdict in verdicts)
            per_frame = statistics.median(row.allocations for row in later) if later else 0
            most = max((row.allocations for row in later), default=0)
            gl = statistics.median(row.gl for row in rows)
            later_worst = max(cpu_later, default=0.0)
            print(f"{production:<11}{name:<22}{len(rows):>7}{statistics.median(cpu):>10.3f}ms"
                  f"{percentile(cpu, 0.95):>8.3f}ms{max(cpu):>9.3f}ms{later_worst:>11.3f}ms{gl:>9.3f}ms"
                  f"{per_frame:>14.0f}{allocating:>19}{most:>17}")
            if arguments.check_cpu_ms is not None and scene >= 0 and cpu_later:
                if statistics.median(cpu) >= arguments.check_cpu_ms:
                    failures.append(f"production {production} {name}: median CPU time {statistics.median(cpu):.3f} ms")
                if failing:
                    failures.append(f"production {production} {name}: allocates on the heap in more than "
                                    f"{FIRST_USE_FRAMES} of its frames after its first {FIRST_FRAMES} in a run")
                if unnamed:
                    failures.append(f"production {production} {name}: allocates on the heap after its first "
                                    f"{UNNAMED_FRAMES} frames with nothing named, in frames "
                                    + ", ".join(str(row.number) for row in unnamed))
    print()
    print("The first frame and the worst frame after it, per production and run:")
    for production, (_, names, runs) in productions.items():
        for index, (run, made_in_run) in enumerate(runs, 1):
            first = frames_by_number(run).get(0)
            if first:
                print(f"production {production} run {index}: first: "
                      f"{describe_frame(0, first, run, names, made_in_run)}")
            worst = worst_frame(run)
            if worst is None:
                continue
            number, _, rows = worst
            print(f"production {production} run {index}: worst after it: "
                  f"{describe_frame(number, rows, run, names, made_in_run)}")
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
