#!/usr/bin/python3
"""Makes the stand-in asset tree under data/ reproducibly.

The productions' own assets are not part of this repository; this script authors stand-ins with
the same names, so that every production can start and play:

- the loader image of each production (a generated PNG),
- the music: a short tune synthesised from the same notes that are written as its MIDI note data,
  encoded as MP3, and the music description (XML) that names both,
- the scene manager's information font (a free monospaced font under the engine's name for it),
- one track file per sync track the engine opens (data/sync_tracker/_<name>.track),
- the effects' images: the fire's spark noise, the particles' default sprite and the particle
  emitter's smoke sprite.

Run it with Debian's Python (python3-numpy, python3-mido) and ffmpeg:  /usr/bin/python3 tools/make_data.py
"""

import os
import struct
import subprocess
import sys
import tempfile
import zlib

import mido
import numpy as np

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
SAMPLE_RATE = 44100

# ---------------------------------------------------------------------------------------------
# Sync tracks: name -> list of keys (row, value, interpolation 0 step, 1 linear, 2 smooth, 3 ramp).
# A track without keys reads its opening default everywhere.

COMMON_TRACKS = [
    "ActiveScene1st", "ActiveScene2nd", "ActiveScene3rd", "ActiveScene4th",
    "cameraNumber", "cameraEyeX", "cameraEyeY", "cameraEyeZ", "cameraDstX", "cameraDstY", "cameraDstZ",
    "cameraUpX", "cameraUpY", "cameraUpZ", "cameraFoV", "cameraShake", "cameraRoll",
    "cameraFocusEnable", "cameraFocusDebug", "cameraFocusPoint", "cameraFocusRange", "cameraFocusFalloff",
    "cameraFocusSamples", "cameraFocusScale",
    "lightX", "lightY", "lightZ", "lightH", "lightS", "lightL", "lightIntensity", "lightRange",
    "lightAmbient", "lightExposure", "lightIBL", "lightF0", "lightDrawSize", "lightShadows",
    "lightShadowStrength", "lightShadowClip", "lightShadowsPerFrame", "lightDirectionalOffset",
    "sceneGlowSamples", "sceneGlowScale", "sceneGlowIntensity", "sceneSkyBoxRot", "sceneSkyBoxHeight",
    "sceneForceDoubleSided", "sceneCullOutsideFrustum",
]

# The post-processing effects' tracks: "pp" + effect name (its place in the chain, off below 0) and
# "pp" + effect name + parameter name, in the order the scene manager opens them.
POSTPROC_PARAMS = [
    ("Dither", ["Factor"]),
    ("Fade", ["Value"]),
    ("Blur", ["Scale", "Iterations"]),
    ("Radblur", ["CntrX", "CntrY", "Step", "Strength"]),
    ("Film", ["Color", "Monochrome", "BrownSepia", "GreenSepia", "BlueSepia", "Contrast", "Brightness",
              "FilmgrainAmount", "ScanlineAmount"]),
    ("Kaleidoscope", ["Rotation", "Divisions"]),
    ("K2", ["Rotation", "Divisions"]),
    ("Lens", ["H", "S", "L", "X", "Y", "Intensity", "SunSize", "FlareStr", "AnIntensity", "AnStretch", "AnBright"]),
    ("Subdiv", ["NX", "NY", "OffX", "OffY", "Rot", "RotX", "RotY"]),
    ("Noise", ["Alpha", "Time"]),
    ("VHS", ["Alpha", "Time", "BandOn"]),
]
POSTPROC_TRACKS = [name for effect, params in POSTPROC_PARAMS
                   for name in ["pp" + effect] + ["pp" + effect + param for param in params]]

# The spectrum train's tracks, in the order it opens them.
FFTRAIN_TRACKS = [
    "fftrEnable", "fftrSnapsPerBeat", "fftrMultiplier", "fftrCeiling", "fftrScale", "fftrBands", "fftrRows",
    "fftrSpacing", "fftrFallOff", "fftrSensitivity", "fftrBoxScale", "fftrBoxEmission", "fftrXoffset",
    "fftrZoffset", "fftrMoving", "fftrFloor", "fftrAngle", "fftrBaseLight", "fftrLowHue", "fftrLowSat",
    "fftrLowLight", "fftrHighHue", "fftrHighSat", "fftrHighLight", "fftrColorRange", "fftrMetallic",
    "fftrRoughness", "fftrYOffsetPerRow",
]

# Keys of the tracks that move in the stand-in production of scene set 11.
TRACK_KEYS = {
    "ActiveScene1st": [(0, 0.0, 0)],
}


def write_track(folder, name, keys):
    data = struct.pack("<i", len(keys))
    for row, value, interpolation in keys:
        data += struct.pack("<ifb", row, value, interpolation)
    write_file(os.path.join(folder, "_" + name + ".track"), data)


# ---------------------------------------------------------------------------------------------
# Files

def write_file(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode) as handle:
        handle.write(data)


def png_bytes(pixels):
    """Encodes an H x W x 4 uint8 array as an RGBA PNG."""
    height, width, _ = pixels.shape
    raw = b"".join(b"\x00" + pixels[row].tobytes() for row in range(height))

    def chunk(kind, payload):
        body = kind + payload
        return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def loader_image(width, height, hue):
    """A dark plate with a glowing ring and a horizon line: recognisable, and never black."""
    y, x = np.mgrid[0:height, 0:width].astype(np.float32)
    u = (x - width / 2) / height
    v = (y - height * 0.42) / height
    radius = np.sqrt(u * u + v * v)
    ring = np.exp(-((radius - 0.22) ** 2) / 0.0009)
    glow = 0.35 * np.exp(-radius * 4.0)
    horizon = np.exp(-((y - height * 0.72) ** 2) / 6.0) * (1.0 - np.abs(u) * 1.4).clip(0, 1)
    light = (ring + glow + horizon).clip(0, 1)
    base = np.array(hue, dtype=np.float32)
    rgb = 0.08 + light[..., None] * base[None, None, :]
    alpha = np.ones_like(light)[..., None]
    return (np.concatenate([rgb.clip(0, 1), alpha], axis=2) * 255).astype(np.uint8)


def tileable_noise(size, octaves, seed):
    """Fractal value noise in [0, 1] that wraps at the edges, so it tiles without seams."""
    rng = np.random.default_rng(seed)
    total = np.zeros((size, size), dtype=np.float64)
    weight = 1.0
    weights = 0.0
    for octave in range(octaves):
        cells = 4 * 2 ** octave
        grid = rng.random((cells, cells))
        position = np.arange(size) * cells / size
        low = np.floor(position).astype(int)
        t = position - low
        t = t * t * (3.0 - 2.0 * t)
        high = (low + 1) % cells
        rows = grid[low][:, low] * (1 - t)[None, :] + grid[low][:, high] * t[None, :]
        rows_next = grid[high][:, low] * (1 - t)[None, :] + grid[high][:, high] * t[None, :]
        total += weight * (rows * (1 - t)[:, None] + rows_next * t[:, None])
        weights += weight
        weight *= 0.5
    return total / weights


def spark_image(size):
    """The fire's spark image: three independent tileable noises in R, G and B, stretched to 0..1."""
    channels = []
    for seed in (11, 12, 13):
        noise = tileable_noise(size, 5, seed)
        channels.append((noise - noise.min()) / (noise.max() - noise.min()))
    rgb = np.stack(channels, axis=2)
    alpha = np.ones((size, size, 1))
    return (np.concatenate([rgb, alpha], axis=2) * 255).astype(np.uint8)


def particle_sprite(size):
    """The particles' default sprite: a white dot with a soft glow, transparent at its edge."""
    y, x = np.mgrid[0:size, 0:size].astype(np.float32)
    radius = np.sqrt((x - (size - 1) / 2) ** 2 + (y - (size - 1) / 2) ** 2) / (size / 2)
    light = (np.exp(-radius * radius * 9.0) + 0.6 * np.exp(-radius * radius * 60.0)).clip(0, 1)
    light *= (1.0 - radius).clip(0, 1) ** 0.5
    rgb = np.ones((size, size, 3)) * light[..., None].clip(0, 1)
    return (np.concatenate([rgb, light[..., None]], axis=2) * 255).astype(np.uint8)


def smoke_sprite(size):
    """The particle emitter's default sprite: a soft grey puff of noise, transparent at its edge."""
    y, x = np.mgrid[0:size, 0:size].astype(np.float32)
    radius = np.sqrt((x - (size - 1) / 2) ** 2 + (y - (size - 1) / 2) ** 2) / (size / 2)
    noise = tileable_noise(size, 4, 21)
    noise = (noise - noise.min()) / (noise.max() - noise.min())
    alpha = (np.exp(-radius * radius * 4.0) * (0.55 + 0.45 * noise) * (1.0 - radius).clip(0, 1)).clip(0, 1)
    grey = 0.75 + 0.25 * noise
    rgb = np.repeat(grey[..., None], 3, axis=2)
    return (np.concatenate([rgb, alpha[..., None]], axis=2) * 255).astype(np.uint8)


def write_jpeg(path, pixels):
    """Encodes an H x W x 4 uint8 array (alpha dropped) as a JPEG through ffmpeg."""
    with tempfile.TemporaryDirectory() as folder:
        png = os.path.join(folder, "image.png")
        write_file(png, png_bytes(pixels))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-i", png, "-map_metadata", "-1", "-fflags", "+bitexact",
                        "-flags", "+bitexact", "-q:v", "2", "-pix_fmt", "yuvj444p", path], check=True)


# ---------------------------------------------------------------------------------------------
# Music: the notes are written as MIDI note data and synthesised into the audio, so the note
# queries of the engine and what one hears agree.

def tune(bpm, bars):
    """Returns {track name: [(start beat, length in beats, key, velocity)]}."""
    chords = [(57, 60, 64), (53, 57, 60), (48, 52, 55), (55, 59, 62)]  # Am F C G
    melody = [76, 74, 72, 71, 72, 74, 76, 79, 77, 76, 74, 72, 71, 72, 74, 76]
    tracks = {"Bass": [], "Chords": [], "Lead": []}
    for bar in range(bars):
        root = chords[bar % 4][0] - 12
        start = bar * 4.0
        for beat in range(4):
            tracks["Bass"].append((start + beat, 0.5, root if beat % 2 == 0 else root + 12, 100))
        for key in chords[bar % 4]:
            tracks["Chords"].append((start, 3.5, key, 70))
        for step in range(4):
            tracks["Lead"].append((start + step, 0.75, melody[(bar * 4 + step) % len(melody)], 90))
    return tracks


def write_midi(path, tracks, bpm):
    midi = mido.MidiFile(type=1, ticks_per_beat=480)
    conductor = mido.MidiTrack()
    conductor.append(mido.MetaMessage("set_tempo", tempo=mido.bpm2tempo(bpm), time=0))
    conductor.append(mido.MetaMessage("end_of_track", time=0))
    midi.tracks.append(conductor)
    for channel, (name, notes) in enumerate(tracks.items()):
        events = []
        for start, length, key, velocity in notes:
            events.append((round(start * 480), 1, key, velocity))
            events.append((round((start + length) * 480), 0, key, 0))
        events.sort(key=lambda event: (event[0], event[1]))
        track = mido.MidiTrack()
        track.append(mido.MetaMessage("track_name", name=name, time=0))
        now = 0
        for tick, on, key, velocity in events:
            kind = "note_on" if on else "note_off"
            track.append(mido.Message(kind, channel=channel, note=key, velocity=velocity, time=tick - now))
            now = tick
        track.append(mido.MetaMessage("end_of_track", time=0))
        midi.tracks.append(track)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    midi.save(path)


def synthesise(tracks, bpm, seconds):
    total = int(seconds * SAMPLE_RATE)
    out = np.zeros((total, 2), dtype=np.float64)
    voices = {"Bass": (0.30, "saw", -0.3), "Chords": (0.10, "square", 0.3), "Lead": (0.18, "sine", 0.0)}
    for name, notes in tracks.items():
        gain, shape, pan = voices[name]
        for start, length, key, velocity in notes:
            begin = int(start * 60.0 / bpm * SAMPLE_RATE)
            count = int(length * 60.0 / bpm * SAMPLE_RATE)
            if begin >= total:
                continue
            count = min(count, total - begin)
            t = np.arange(count) / SAMPLE_RATE
            frequency = 440.0 * 2 ** ((key - 69) / 12.0)
            phase = (t * frequency) % 1.0
            if shape == "saw":
                wave = 2.0 * phase - 1.0
            elif shape == "square":
                wave = np.where(phase < 0.5, 1.0, -1.0)
            else:
                wave = np.sin(2 * np.pi * phase)
            envelope = np.minimum(1.0, t / 0.01) * np.exp(-t * 3.0)
            signal = wave * envelope * gain * velocity / 127.0
            out[begin:begin + count, 0] += signal * (1.0 - pan)
            out[begin:begin + count, 1] += signal * (1.0 + pan)
    peak = np.max(np.abs(out))
    if peak > 0:
        out *= 0.8 / peak
    return (out * 32767).astype("<i2")


def write_mp3(path, samples):
    with tempfile.TemporaryDirectory() as folder:
        wav = os.path.join(folder, "music.wav")
        header = struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + samples.nbytes, b"WAVE", b"fmt ", 16, 1, 2,
                             SAMPLE_RATE, SAMPLE_RATE * 4, 4, 16, b"data", samples.nbytes)
        with open(wav, "wb") as handle:
            handle.write(header + samples.tobytes())
        os.makedirs(os.path.dirname(path), exist_ok=True)
        subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-i", wav, "-map_metadata", "-1", "-fflags", "+bitexact",
                        "-flags:a", "+bitexact", "-codec:a", "libmp3lame", "-b:a", "128k", path], check=True)


def make_music(folder, name, bpm, bars):
    tracks = tune(bpm, bars)
    seconds = bars * 4 * 60.0 / bpm
    write_midi(os.path.join(folder, name + ".mid"), tracks, bpm)
    write_mp3(os.path.join(folder, name + ".mp3"), synthesise(tracks, bpm, seconds))
    description = ('<?xml version="1.0" ?>\n'
                   f'<modulators stream_filename="{name}.mp3" notedata_filename="{name}.mid" bpm_multiplier="1">\n'
                   '</modulators>\n')
    write_file(os.path.join(folder, name + ".xml"), description)


# ---------------------------------------------------------------------------------------------
# Fonts: a free font from Debian's fonts-dejavu-core stands in under the name the engine asks for,
# with its licence beside it.

def copy_stand_in_font(folder, name):
    with open("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", "rb") as handle:
        write_file(os.path.join(folder, name + ".ttf"), handle.read())
    with open("/usr/share/doc/fonts-dejavu-core/copyright", "rb") as handle:
        write_file(os.path.join(folder, name + ".LICENSE.txt"), handle.read())


# ---------------------------------------------------------------------------------------------

def main():
    scene_set_11 = os.path.join(ROOT, "scenes", "quorl2025")
    write_file(os.path.join(scene_set_11, "loader.png"), png_bytes(loader_image(768, 432, (0.95, 0.55, 0.25))))
    make_music(os.path.join(scene_set_11, "music"), "holmgard-forever", bpm=120, bars=8)

    copy_stand_in_font(os.path.join(ROOT, "common", "fonts"), "digital-7__mono_")
    write_jpeg(os.path.join(ROOT, "effects", "firesl", "flames.jpg"), spark_image(256))
    write_file(os.path.join(ROOT, "common", "images", "own_particle_256.png"), png_bytes(particle_sprite(256)))
    write_file(os.path.join(ROOT, "effects", "particle_emitter", "smoke_particle_transparent.png"),
               png_bytes(smoke_sprite(128)))

    tracks = os.path.join(ROOT, "sync_tracker")
    for name in COMMON_TRACKS + POSTPROC_TRACKS + FFTRAIN_TRACKS:
        write_track(tracks, name, TRACK_KEYS.get(name, []))
    return 0


if __name__ == "__main__":
    sys.exit(main())
