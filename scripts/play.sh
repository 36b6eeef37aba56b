#!/usr/bin/env bash
# Installs what is missing, builds the program and plays the production of the build.
# Extra arguments go to CMake, for example -DBRV_SCENE_SET=12.
#
# The shipped program reads its assets from data.brv. When data.brv is missing or older than a
# file of data/, a pack-writing build of the same production writes it first (on a private X
# display, see tools/make_pack.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build_dir=${BUILD_DIR:-build/release}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DBRV_BUILD_TESTS=OFF -DBRV_BUILD_BENCHMARKS=OFF "$@"
cmake --build "$build_dir" --parallel "$(nproc)" --target brumvale brumvale_pack_writer

mode=$(sed -n 's/^BRV_DATA_FILE_MODE:STRING=//p' "$build_dir/CMakeCache.txt")
if [ "$mode" = 1 ] && { [ ! -s data.brv ] || [ -n "$(find data -newer data.brv -type f -print -quit)" ]; }; then
  bash tools/make_pack.sh "$build_dir/brumvale_pack_writer"
fi

if [ -z "${DISPLAY:-}" ]; then
  echo "No X display: run the program under Xvfb, for example"
  echo "  xvfb-run -a -s '-screen 0 1920x1080x24' $build_dir/brumvale"
  exit 1
fi
# The program reads data.brv and data/ from its working folder: the project root.
exec "$build_dir/brumvale"
