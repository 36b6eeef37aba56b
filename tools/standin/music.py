"""Stand-in music: notes written as MIDI note data and synthesised into the audio from the same
notes, so that what the engine's note queries answer and what one hears agree.

    from standin import music
    song = music.Song(bpm=120, beats=60)
    song.track("Bass", voice=music.Voice(0.3, "saw", pan=-0.3))
    song.note("Bass", start=0, length=0.5, key=45, velocity=100)      # beats
    song.controller("Pads", beat=0, number=74, value=20)              # MIDI controller data
    song.modulators = '<modulator name="pluck" association="Bass"><envelope>...</envelope></modulator>'
    song.templates["lfo_template.xml"] = "<unit>...</unit>"
    music.write_song("data/music", "tune", song, audio="mp3")
    # data/music/tune.mid, tune.mp3 and the description tune.xml (root "modulators", naming both)

The MIDI file keeps to what the engine's reader accepts: ticks-per-quarter division, a conductor
track with the tempo, one named track per instrument, real note-off events, no SysEx and no other
meta events. Tracks are written in the order they were declared; the engine counts only those with
notes, and a track's notes are its distinct keys in order of first appearance. Audio is 44.1 kHz
stereo, 16-bit, peak at 80 % of full scale.
"""

import os
import struct
import subprocess
import tempfile

import mido
import numpy as np

from standin.files import write_file

SAMPLE_RATE = 44100
TICKS_PER_BEAT = 480


class Voice:
    """How a track sounds: gain, wave shape ("sine", "saw", "square", "noise", "kick"), stereo pan
    (-1 left .. 1 right) and the decay rate of its notes (per second)."""

    def __init__(self, gain, shape, pan=0.0, decay=3.0):
        self.gain, self.shape, self.pan, self.decay = gain, shape, pan, decay


class Song:
    def __init__(self, bpm, beats):
        self.bpm = bpm
        self.beats = beats
        self.notes = {}        # track name -> [(start beat, length in beats, key, velocity)]
        self.voices = {}
        self.controllers = {}  # track name -> [(beat, controller number, value)]
        self.modulators = ""   # the description's modulator definitions (XML elements)
        self.templates = {}    # file name (beside the description) -> XML text
        self.bpm_multiplier = 1

    @property
    def seconds(self):
        return self.beats * 60.0 / self.bpm

    def track(self, name, voice):
        self.notes.setdefault(name, [])
        self.voices[name] = voice

    def note(self, name, start, length, key, velocity=100):
        self.notes[name].append((start, length, key, velocity))

    def controller(self, name, beat, number, value):
        self.controllers.setdefault(name, []).append((beat, number, value))


def midi_bytes(song):
    midi = mido.MidiFile(type=1, ticks_per_beat=TICKS_PER_BEAT)
    conductor = mido.MidiTrack()
    conductor.append(mido.MetaMessage("set_tempo", tempo=mido.bpm2tempo(song.bpm), time=0))
    conductor.append(mido.MetaMessage("end_of_track", time=0))
    midi.tracks.append(conductor)
    for channel, (name, notes) in enumerate(song.notes.items()):
        channel %= 16
        events = []
        for start, length, key, velocity in notes:
            events.append((round(start * TICKS_PER_BEAT), 1, mido.Message("note_on", channel=channel, note=key,
                                                                          velocity=velocity)))
            events.append((round((start + length) * TICKS_PER_BEAT), 0, mido.Message("note_off", channel=channel,
                                                                                      note=key, velocity=0)))
        for beat, number, value in song.controllers.get(name, []):
            events.append((round(beat * TICKS_PER_BEAT), 0, mido.Message("control_change", channel=channel,
                                                                         control=number, value=value)))
        # Releases before presses at the same tick, so a repeated key is let go before it sounds again.
        events.sort(key=lambda event: (event[0], event[1]))
        track = mido.MidiTrack()
        track.append(mido.MetaMessage("track_name", name=name, time=0))
        now = 0
        for tick, _, message in events:
            track.append(message.copy(time=tick - now))
            now = tick
        track.append(mido.MetaMessage("end_of_track", time=0))
        midi.tracks.append(track)
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "notes.mid")
        midi.save(path)
        with open(path, "rb") as handle:
            return handle.read()


def _wave(shape, phase, t, rng):
    if shape == "saw":
        return 2.0 * phase - 1.0
    if shape == "square":
        return np.where(phase < 0.5, 1.0, -1.0)
    if shape == "noise":
        return rng.uniform(-1.0, 1.0, len(t))
    return np.sin(2 * np.pi * phase)


def synthesise(song):
    """The song as interleaved 16-bit stereo samples."""
    total = int(song.seconds * SAMPLE_RATE)
    out = np.zeros((total, 2), dtype=np.float64)
    rng = np.random.default_rng(7)
    for name, notes in song.notes.items():
        voice = song.voices[name]
        for start, length, key, velocity in notes:
            begin = int(start * 60.0 / song.bpm * SAMPLE_RATE)
            count = min(int(length * 60.0 / song.bpm * SAMPLE_RATE), total - begin)
            if count <= 0:
                continue
            t = np.arange(count) / SAMPLE_RATE
            frequency = 440.0 * 2 ** ((key - 69) / 12.0)
            if voice.shape == "kick":
                # A falling sine: the pitch drops from three times the key's to the key's.
                sweep = frequency * (1 + 2 * np.exp(-t * 30.0))
                wave = np.sin(2 * np.pi * np.cumsum(sweep) / SAMPLE_RATE)
            else:
                wave = _wave(voice.shape, (t * frequency) % 1.0, t, rng)
            envelope = np.minimum(1.0, t / 0.01) * np.exp(-t * voice.decay)
            # A short fade at the note's end instead of a click.
            envelope *= np.minimum(1.0, (count - np.arange(count)) / (0.005 * SAMPLE_RATE))
            signal = wave * envelope * voice.gain * velocity / 127.0
            out[begin:begin + count, 0] += signal * (1.0 - voice.pan)
            out[begin:begin + count, 1] += signal * (1.0 + voice.pan)
    peak = np.max(np.abs(out))
    if peak > 0:
        out *= 0.8 / peak
    return (out * 32767).astype("<i2")


def wav_bytes(samples):
    header = struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + samples.nbytes, b"WAVE", b"fmt ", 16, 1, 2,
                         SAMPLE_RATE, SAMPLE_RATE * 4, 4, 16, b"data", samples.nbytes)
    return header + samples.tobytes()


def encode_audio(path, samples):
    """MP3 or OGG by the path's extension, reproducibly."""
    codec = {"mp3": ["-codec:a", "libmp3lame", "-b:a", "128k"],
             "ogg": ["-codec:a", "libvorbis", "-q:a", "4"]}[path.rsplit(".", 1)[1]]
    with tempfile.TemporaryDirectory() as folder:
        wav = os.path.join(folder, "music.wav")
        write_file(wav, wav_bytes(samples))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-i", wav, "-map_metadata", "-1", "-fflags",
                        "+bitexact", "-flags:a", "+bitexact", *codec, path], check=True)


def write_song(folder, name, song, audio="mp3"):
    """Writes <name>.mid, <name>.<audio>, the description <name>.xml and the templates."""
    write_file(os.path.join(folder, name + ".mid"), midi_bytes(song))
    encode_audio(os.path.join(folder, name + "." + audio), synthesise(song))
    for template, text in song.templates.items():
        write_file(os.path.join(folder, template), text)
    description = ('<?xml version="1.0" ?>\n'
                   f'<modulators stream_filename="{name}.{audio}" notedata_filename="{name}.mid" '
                   f'bpm_multiplier="{song.bpm_multiplier}">\n{song.modulators}</modulators>\n')
    write_file(os.path.join(folder, name + ".xml"), description)
