#!/usr/bin/env bash
# Installs what is missing, builds the program and plays the production of the build.
# Extra arguments go to CMake, for example -DBRV_SCENE_SET=12.
#
# Each production builds in a folder of its own (build/release-set<n>, or BUILD_DIR), and every run
# sets the scene set, the data-file mode and AVI capture afresh: an option given once does not
# stay behind for later runs. The shipped program reads its assets from a data pack, and each
# production has its own, data.brv in its build folder, where the program runs. When the pack is
# missing or older than a file of data/ or than the pack writer, a pack-writing build of the same
# production writes it first from the production's data (its own track files, see
# tools/make_pack.sh), on a private X display. The model viewer (production 0) is the viewer of the
# data tree: it plays from the plain files of data/, where its whole model list is, without a pack.
set -euo pipefail
cd "$(dirname "$0")/.."

# The scene set asked for (the last -DBRV_SCENE_SET wins, as it does for CMake); 11 by default.
scene_set=11
for argument in "$@"; do
  case "$argument" in
  -DBRV_SCENE_SET=* | -DBRV_SCENE_SET:*=*) scene_set=${argument#*=} ;;
  esac
done
case "$scene_set" in
'' | *[!0-9]*)
  echo "BRV_SCENE_SET must be a number, not \"$scene_set\"" >&2
  exit 1
  ;;
esac
mode=1
[ "$scene_set" != 0 ] || mode=0

# The program shows its set-up dialog and plays in a window that someone must see and answer: on a
# display nobody sees it would wait for ever. Said before anything is built.
if [ -z "${DISPLAY:-}" ]; then
  cat >&2 <<EOF
No X display: DISPLAY is not set, and the program shows its set-up dialog and plays in a window on
an X display that you see. Run this command in a terminal of a desktop session, or with DISPLAY
set to a display you see (for example the one that ssh -X or a VNC server gives you).
Without a display, the capture command records the production into AVI files on a virtual display
of its own, pressing Run in the dialog itself:
  bash scripts/capture.sh $scene_set 1280x720
EOF
  exit 1
fi

bash scripts/install-deps.sh --play

build_dir=${BUILD_DIR:-build/release-set$scene_set}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DBRV_BUILD_TESTS=OFF -DBRV_BUILD_BENCHMARKS=OFF \
  -DBRV_SCENE_SET="$scene_set" -DBRV_DATA_FILE_MODE="$mode" -DBRV_AVI_CAPTURE=OFF "$@"
mode=$(sed -n 's/^BRV_DATA_FILE_MODE:STRING=//p' "$build_dir/CMakeCache.txt")
targets=(brumvale)
[ "$mode" != 1 ] || targets+=(brumvale_pack_writer)
cmake --build "$build_dir" --parallel "$(nproc)" --target "${targets[@]}"

# The pack is written again when it is missing or older than data/ or than the pack writer.
pack=$build_dir/data.brv
if [ "$mode" = 1 ] && { [ ! -s "$pack" ] || [ "$build_dir/brumvale_pack_writer" -nt "$pack" ] ||
  [ -n "$(find -L data -newer "$pack" -type f -print -quit)" ]; }; then
  bash tools/make_pack.sh "$build_dir/brumvale_pack_writer" "$scene_set" "$pack"
fi

# The program reads data.brv (and, in the plain-file mode, data/) from its working folder.
ln -sfn "$PWD/data" "$build_dir/data"
cd "$build_dir"
exec ./brumvale
