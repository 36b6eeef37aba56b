"""Checks that every scene a production shows appears in its capture, in every scene slot it uses.

The first slot (ActiveScene1st, a step track: one scene from key to key): for each span, the
capture's frame in the middle of the span is not black and differs from the frames of the other
scenes' spans.

The other slots (ActiveScene2nd, ActiveScene3rd, and ActiveScene4th, whose scene is also drawn once
more as the overlay) draw their scene over the first one's: each scene such a slot holds must
change the image where the slot takes it. At one of its keys after the first frame where no other
slot switches, the step from the frame before the key to the frame after it must be clearly larger
than the same step between two frames before the key, when nothing was switched.

    check_scenes.py <capture.avi> <track folder> <note data .mid, or BPM> <scene count>

Every scene from 0 to the count must be held by some slot. The beat of a key is its row / 8;
seconds follow from the tempo, as the engine's clock: the note data's, or the configured one of a
production without note data.
"""
import math
import os
import struct
import subprocess
import sys

import mido
import numpy

ROWS_PER_BEAT = 8
FPS = 30
SLOTS = ("ActiveScene1st", "ActiveScene2nd", "ActiveScene3rd", "ActiveScene4th")
# Frames around a slot's key: the key falls between BEFORE and AFTER; EARLIER to BEFORE is the
# same distance with no key between.
BEFORE, AFTER, EARLIER = -2, 1, -5
# A switched slot's step is at least this many times the step without a switch, and this large
# on its own (mean difference per channel value, 0-255).
STEP_RATIO = 2.0
STEP_LEAST = 1.5


def track_keys(path):
    if not os.path.exists(path):
        return []
    with open(path, "rb") as handle:
        data = handle.read()
    count = struct.unpack_from("<i", data)[0]
    return [struct.unpack_from("<ifB", data, 4 + 9 * i) for i in range(count)]


def tempo_bpm(source):
    if not source.endswith(".mid"):
        return float(source)
    path = source
    tempo = 500000
    for track in mido.MidiFile(path).tracks:
        for message in track:
            if message.type == "set_tempo":
                tempo = message.tempo
    return mido.tempo2bpm(tempo)


class Capture:
    """A capture's frames as RGB values, read by number; prefetch() reads many in one pass."""

    def __init__(self, path):
        self.path = path
        out = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-count_packets", "-show_entries",
                              "stream=width,height,nb_read_packets", "-of", "csv=p=0", path],
                             check=True, capture_output=True, text=True).stdout.strip()
        width, height, count = (int(field) for field in out.split(","))
        self.size = width * height * 3
        self.count = count
        self.cache = {}

    def prefetch(self, numbers):
        wanted = {max(0, min(number, self.count - 1)) for number in numbers} - set(self.cache)
        if not wanted:
            return
        # One pass over the frames up to the last one wanted, keeping the wanted ones.
        last = max(wanted)
        with subprocess.Popen(["ffmpeg", "-v", "error", "-i", self.path, "-frames:v", str(last + 1), "-f", "rawvideo",
                               "-pix_fmt", "rgb24", "-"], stdout=subprocess.PIPE) as decoder:
            for number in range(last + 1):
                image = decoder.stdout.read(self.size)
                if len(image) != self.size:
                    raise RuntimeError(f"frame {number} of {self.path} could not be read")
                if number in wanted:
                    self.cache[number] = numpy.frombuffer(image, dtype=numpy.uint8).astype(numpy.int32)
            decoder.stdout.close()
            if decoder.wait() != 0:
                raise RuntimeError(f"ffmpeg could not read {self.path}")

    def frame(self, number):
        number = max(0, min(number, self.count - 1))
        self.prefetch([number])
        return self.cache[number]

    def step(self, a, b):
        return float(numpy.mean(numpy.abs(self.frame(a) - self.frame(b))))


def first_slot(capture, keys, seconds_per_row, failures):
    """The scenes of the first slot, each checked in the middle of its first span."""
    spans = {}
    for index, (row, value, _) in enumerate(keys):
        end = keys[index + 1][0] * seconds_per_row if index + 1 < len(keys) else capture.count / FPS
        spans.setdefault(int(value), (row * seconds_per_row, end))
    images = {}
    for scene, (start, end) in sorted(spans.items()):
        if scene < 0:
            continue
        number = min(int((start + end) / 2 * FPS), capture.count - 1)
        image = capture.frame(number)
        images[scene] = image
        lit = numpy.mean(image.reshape(-1, 3).max(axis=1) > 24)
        print(f"ActiveScene1st: scene {scene}: {start:.1f} s to {end:.1f} s, frame {number}, {lit * 100:.0f} % lit")
        if lit < 0.05:
            failures.append(f"scene {scene} is black at frame {number}")
    for a in images:
        for b in images:
            if a < b and numpy.mean(numpy.abs(images[a] - images[b])) < 8:
                failures.append(f"scenes {a} and {b} look the same")
    return set(images)


def switch_rows(keys):
    """The rows where a slot's scene changes, with the scene it changes to."""
    rows = []
    previous = None
    for row, value, _ in keys:
        scene = int(value)
        if previous is not None and scene != previous:
            rows.append((row, scene))
        previous = scene
    return rows


def later_slot(capture, slot, keys, other_switches, seconds_per_row, failures):
    """The scenes of a later slot, each of which must show at one of the keys that switch it in
    while no other slot switches."""
    switches = {}
    for row, scene in switch_rows(keys):
        if scene >= 0 and row not in other_switches:
            switches.setdefault(scene, []).append(row * seconds_per_row)
    held = {int(value) for _, value, _ in keys if int(value) >= 0}
    for scene in sorted(held):
        shown = False
        for seconds in switches.get(scene, []):
            key = math.ceil(seconds * FPS)
            if key + EARLIER < 0 or key + AFTER >= capture.count:
                continue
            switched = capture.step(key + BEFORE, key + AFTER)
            unswitched = capture.step(key + EARLIER, key + BEFORE)
            print(f"{slot}: scene {scene} at {seconds:.2f} s (frame {key}): step {switched:.2f}, "
                  f"{unswitched:.2f} before it")
            if switched >= STEP_LEAST and switched >= STEP_RATIO * unswitched:
                shown = True
                break
        if not shown:
            failures.append(f"{slot}: scene {scene} never changes the image where the slot takes it")
    return held


def main():
    capture_file, folder, notes, scene_count = sys.argv[1:5]
    seconds_per_row = 60.0 / tempo_bpm(notes) / ROWS_PER_BEAT
    capture = Capture(capture_file)
    failures = []
    keys = {slot: track_keys(os.path.join(folder, f"_{slot}.track")) for slot in SLOTS}
    shown = first_slot(capture, keys[SLOTS[0]], seconds_per_row, failures)
    for slot in SLOTS[1:]:
        others = {row for other in SLOTS if other != slot for row, _ in switch_rows(keys[other])}
        shown |= later_slot(capture, slot, keys[slot], others, seconds_per_row, failures)
    missing = sorted(set(range(int(scene_count))) - shown)
    if missing:
        failures.append(f"scenes never shown: {missing}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
