"""Checks a capture file against the music it was made from and the capture log.

    check_capture.py <capture.avi> <music file> <capture log> <width> <height>
"""
import math
import re
import subprocess
import sys

import numpy

RATE = 44100
CHANNELS = 2
FPS = 30


def probe(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-count_packets", "-show_streams", "-of", "flat=s=.", path],
                         check=True, capture_output=True, text=True).stdout
    fields = {}
    for line in out.splitlines():
        key, _, value = line.partition("=")
        fields[key.removeprefix("streams.stream.")] = value.strip('"')
    return fields


def decode_audio(path, stream):
    raw = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-map", stream, "-f", "s16le", "-ac", str(CHANNELS),
                          "-ar", str(RATE), "-"], check=True, capture_output=True).stdout
    return numpy.frombuffer(raw, dtype=numpy.int16)


def main():
    capture, music_file, log_file, width, height = sys.argv[1:6]
    failures = []

    def expect(condition, text):
        if not condition:
            failures.append(text)

    fields = probe(capture)
    expect(fields.get("0.codec_name") == "rawvideo", f"video codec {fields.get('0.codec_name')}")
    expect(fields.get("0.width") == width and fields.get("0.height") == height,
           f"video size {fields.get('0.width')} x {fields.get('0.height')}")
    expect(fields.get("0.r_frame_rate") == "30/1", f"frame rate {fields.get('0.r_frame_rate')}")
    expect(fields.get("1.codec_name") == "pcm_s16le", f"audio codec {fields.get('1.codec_name')}")
    expect(fields.get("1.sample_rate") == str(RATE), f"sample rate {fields.get('1.sample_rate')}")
    expect(fields.get("1.channels") == str(CHANNELS), f"channels {fields.get('1.channels')}")

    music = decode_audio(music_file, "0:a:0").astype(numpy.int32)
    audio = decode_audio(capture, "0:a:0").astype(numpy.int32)
    frames = math.ceil(len(music) / CHANNELS * FPS / RATE)
    expect(fields.get("0.nb_frames") == str(frames), f"{fields.get('0.nb_frames')} frames, expected {frames}")
    expect(fields.get("0.nb_read_packets") == str(frames), f"{fields.get('0.nb_read_packets')} frames read")
    # Two MP3 decoders may round a sample differently, nothing more.
    expect(len(audio) == len(music), f"{len(audio)} audio values, the music has {len(music)}")
    if len(audio) == len(music) and len(audio) > 0:
        difference = int(numpy.abs(audio - music).max())
        expect(difference <= 2, f"the audio differs from the music by up to {difference}")

    # The log's sum of each frame's values is the sum of the same values in the file.
    logged = [(int(m[1]), int(m[2]), int(m[3]))
              for m in re.finditer(r"Dumped frame (\d+) and wrote (\d+) samples of audio \(audio sum: (\d+)\)",
                                   open(log_file, encoding="utf-8", errors="replace").read())]
    expect(len(logged) == frames, f"{len(logged)} frames logged with audio, expected {frames}")
    start = 0
    for frame, count, total in logged:
        values = audio[start:start + count]
        expect(int(values.sum()) % 65536 == total, f"frame {frame}: logged sum {total}")
        start += count
    expect(start == len(audio), f"the log accounts for {start} of {len(audio)} audio values")

    for failure in failures[:20]:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
