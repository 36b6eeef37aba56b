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
# tools/make_pack.sh), on a private X display.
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

bash scripts/install-deps.sh

build_dir=${BUILD_DIR:-build/release-set$scene_set}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DBRV_BUILD_TESTS=OFF -DBRV_BUILD_BENCHMARKS=OFF \
  -DBRV_SCENE_SET="$scene_set" -DBRV_DATA_FILE_MODE=1 -DBRV_AVI_CAPTURE=OFF "$@"
cmake --build "$build_dir" --parallel "$(nproc)" --target brumvale brumvale_pack_writer

# The pack is written again when it is missing or older than data/ or than the pack writer.
pack=$build_dir/data.brv
mode=$(sed -n 's/^BRV_DATA_FILE_MODE:STRING=//p' "$build_dir/CMakeCache.txt")
if [ "$mode" = 1 ] && { [ ! -s "$pack" ] || [ "$build_dir/brumvale_pack_writer" -nt "$pack" ] ||
  [ -n "$(find -L data -newer "$pack" -type f -print -quit)" ]; }; then
  bash tools/make_pack.sh "$build_dir/brumvale_pack_writer" "$scene_set" "$pack"
fi

if [ -z "${DISPLAY:-}" ]; then
  echo "No X display: run the program under Xvfb, for example"
  echo "  (cd $build_dir && xvfb-run -a -s '-screen 0 1920x1080x24' ./brumvale)"
  exit 1
fi
# The program reads data.brv (and, in the plain-file mode, data/) from its working folder.
ln -sfn "$PWD/data" "$build_dir/data"
cd "$build_dir"
exec ./brumvale
