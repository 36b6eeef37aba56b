"""Checks that every scene a production shows appears in its capture: for each span of the
ActiveScene1st track (a step track: one scene from key to key), the capture's frame in the middle of
the span is not black and differs from the frames of the other scenes' spans.

    check_scenes.py <capture.avi> <_ActiveScene1st.track> <note data .mid, or BPM> <scene count>

The beat of a key is its row / 8; seconds follow from the tempo, as the engine's clock: the note
data's, or the configured one of a production without note data.
"""
import struct
import subprocess
import sys

import mido
import numpy

ROWS_PER_BEAT = 8
FPS = 30


def track_keys(path):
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


def frame(capture, number):
    raw = subprocess.run(["ffmpeg", "-v", "error", "-i", capture, "-vf", f"select=eq(n\\,{number})", "-frames:v", "1",
                          "-f", "rawvideo", "-pix_fmt", "rgb24", "-"], check=True, capture_output=True).stdout
    return numpy.frombuffer(raw, dtype=numpy.uint8).astype(numpy.int32)


def main():
    capture, track_file, notes, scene_count = sys.argv[1:5]
    seconds_per_row = 60.0 / tempo_bpm(notes) / ROWS_PER_BEAT
    frames_total = int(subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-count_packets",
                                       "-show_entries", "stream=nb_read_packets", "-of", "csv=p=0", capture],
                                      check=True, capture_output=True, text=True).stdout.strip())
    keys = track_keys(track_file)
    spans = {}
    for index, (row, value, _) in enumerate(keys):
        end = keys[index + 1][0] * seconds_per_row if index + 1 < len(keys) else frames_total / FPS
        spans.setdefault(int(value), (row * seconds_per_row, end))
    failures = []
    missing = sorted(set(range(int(scene_count))) - set(spans))
    if missing:
        failures.append(f"scenes never shown: {missing}")
    images = {}
    for scene, (start, end) in sorted(spans.items()):
        number = min(int((start + end) / 2 * FPS), frames_total - 1)
        image = frame(capture, number)
        images[scene] = image
        lit = numpy.mean(image.reshape(-1, 3).max(axis=1) > 24)
        print(f"scene {scene}: {start:.1f} s to {end:.1f} s, frame {number}, {lit * 100:.0f} % lit")
        if lit < 0.05:
            failures.append(f"scene {scene} is black at frame {number}")
    for a in images:
        for b in images:
            if a < b and numpy.mean(numpy.abs(images[a] - images[b])) < 8:
                failures.append(f"scenes {a} and {b} look the same")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
