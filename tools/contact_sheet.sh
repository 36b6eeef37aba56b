#!/usr/bin/env bash
# Turns a capture (an AVI file the capture build wrote) into a contact sheet: one frame every few
# seconds (the one in the middle of each stretch), laid out in a grid with each frame's time written
# under it, as one PNG.
#
#   tools/contact_sheet.sh <capture.avi> <sheet.png> [seconds between frames (3)] [columns (4)] [frame width (320)]
set -euo pipefail

if [ "$#" -lt 2 ] || [ "$#" -gt 5 ]; then
  echo "usage: tools/contact_sheet.sh <capture.avi> <sheet.png> [seconds between frames] [columns] [frame width]" >&2
  exit 2
fi
capture=$1
sheet=$2
every=${3:-3}
columns=${4:-4}
width=${5:-320}
for number in "$every" "$columns" "$width"; do
  case "$number" in
  '' | *[!0-9.]*) echo "not a number: $number" >&2; exit 2 ;;
  esac
done
[ -f "$capture" ] || { echo "no such capture: $capture" >&2; exit 1; }

read -r rate frames < <(ffprobe -v error -select_streams v:0 -count_packets \
  -show_entries stream=r_frame_rate,nb_read_packets -of default=noprint_wrappers=1:nokey=1 "$capture" | paste -sd' ')
step=$(awk -v r="$rate" -v e="$every" 'BEGIN { split(r, p, "/"); s = int(e * p[1] / p[2] + 0.5); print (s < 1 ? 1 : s) }')
half=$((step / 2))
count=$(( (frames - half + step - 1) / step ))
rows=$(( (count + columns - 1) / columns ))
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
# Frames half, half + step, ... (each shown as it is, not a neighbour), its time (mm:ss) under it.
ffmpeg -loglevel error -y -i "$capture" -vf "select=gte(n\\,$half)*not(mod(n-$half\\,$step)),scale=$width:-2,\
pad=iw:ih+22:0:0:0x202020,drawtext=fontfile=$font:fontsize=14:fontcolor=white:x=6:y=h-18:\
text='%{pts\\:gmtime\\:0\\:%M\\\\\\:%S}',tile=${columns}x${rows}:padding=4:margin=4:color=0x202020" \
  -fps_mode passthrough -frames:v 1 -update 1 "$sheet"
echo "Wrote $sheet ($count frames, $columns x $rows)"
