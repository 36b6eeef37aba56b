#!/usr/bin/env bash
# Installs what is missing, builds the program and plays the production of the build.
# Extra arguments go to CMake, for example -DBRV_SCENE_SET=12 or -DBRV_DATA_FILE_MODE=0.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build_dir=${BUILD_DIR:-build/release}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DBRV_BUILD_TESTS=OFF -DBRV_BUILD_BENCHMARKS=OFF "$@"
cmake --build "$build_dir" --parallel "$(nproc)" --target brumvale

# The program reads data.brv and data/ from its working folder: the project root.
exec "$build_dir/brumvale"
