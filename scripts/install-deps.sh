#!/usr/bin/env bash
# Installs the Debian packages the engine needs: to build, play and test it, or with --play only
# what building and playing need (play.sh and capture.sh: the pack writer and the capture command
# run the program on a private Xvfb display, driven with xdotool). Only what is missing is
# installed; the package index is refreshed first when something is. Without --play, the Khronos
# glTF validator that the tests use comes from npm too.
set -euo pipefail

play_only=false
case "${1:-}" in
--play) play_only=true ;;
'') ;;
*)
  echo "usage: scripts/install-deps.sh [--play]" >&2
  exit 2
  ;;
esac

packages=(
  # build
  build-essential cmake pkg-config lld
  # the engine
  libglew-dev libglm-dev libftgl-dev libfreetype-dev libtinyxml-dev libtinygltf-dev rapidjson-dev
  libstb-dev zlib1g-dev libdeflate-dev libfmt-dev
  # the platform layer
  libsdl2-dev libgtk-3-dev libsndfile1-dev libfftw3-dev
  # a private display for the pack writer and the capture command
  xvfb xauth libgl1-mesa-dri xdotool
)
if [ "$play_only" = false ]; then
  packages+=(
    # tests
    googletest libgtest-dev libgmock-dev libbenchmark-dev ffmpeg python3-mido python3-numpy fonts-dejavu-core
  )
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

# Node.js runs the glTF validator; a machine that already has node and npm keeps its own.
if [ "$play_only" = false ] && { ! command -v node >/dev/null || ! command -v npm >/dev/null; }; then
  missing+=(nodejs npm)
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update
  "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

[ "$play_only" = false ] || exit 0

# The Khronos glTF validator, from npm at the version the lock file pins.
validator_dir=$(cd "$(dirname "$0")/../tools/gltf_validator" && pwd)
if [ ! -d "$validator_dir/node_modules/gltf-validator" ]; then
  echo "Installing the glTF validator into $validator_dir"
  npm ci --prefix "$validator_dir" --no-audit --no-fund
fi
