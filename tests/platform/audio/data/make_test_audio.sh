#!/usr/bin/env bash
# Makes the small music files that the audio and music tests play: a 440 Hz sine at half of full
# scale, 2 seconds at 44100 Hz, encoded with Debian's ffmpeg as stereo MP3 and Ogg Vorbis and as a
# mono MP3 (which the music clock refuses), and 6 seconds of it as low-quality Ogg Vorbis for the
# tests that seek past 5 seconds.
set -euo pipefail
cd "$(dirname "$0")"

tone="0.5*sin(2*PI*440*t)"
stereo="aevalsrc=${tone}|${tone}:s=44100:d=2"
mono="aevalsrc=${tone}:s=44100:d=2"
ffmpeg -v error -y -f lavfi -i "$stereo" -c:a libmp3lame -b:a 64k -map_metadata -1 sine440_stereo.mp3
ffmpeg -v error -y -f lavfi -i "$stereo" -c:a libvorbis -q:a 2 -map_metadata -1 sine440_stereo.ogg
ffmpeg -v error -y -f lavfi -i "$mono" -c:a libmp3lame -b:a 32k -map_metadata -1 sine440_mono.mp3
ffmpeg -v error -y -f lavfi -i "${stereo/d=2/d=6}" -c:a libvorbis -q:a 0 -map_metadata -1 sine440_stereo_6s.ogg
