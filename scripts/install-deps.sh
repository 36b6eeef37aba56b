#!/usr/bin/env bash
# Installs every Debian package the engine needs to build, play and test.
# Only what is missing is installed; the package index is refreshed first when something is.
set -euo pipefail

packages=(
  # build
  build-essential cmake pkg-config lld
  # the engine
  libglew-dev libglm-dev libftgl-dev libfreetype-dev libtinyxml-dev libtinygltf-dev rapidjson-dev
  libstb-dev zlib1g-dev libdeflate-dev libfmt-dev
  # the platform layer
  libsdl2-dev libgtk-3-dev libsndfile1-dev libfftw3-dev
  # tests
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri xdotool ffmpeg python3-mido python3-numpy fonts-dejavu-core
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

# Node.js runs the glTF validator; a machine that already has node and npm keeps its own.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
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

# The Khronos glTF validator, from npm at the version the lock file pins.
validator_dir=$(cd "$(dirname "$0")/../tools/gltf_validator" && pwd)
if [ ! -d "$validator_dir/node_modules/gltf-validator" ]; then
  echo "Installing the glTF validator into $validator_dir"
  npm ci --prefix "$validator_dir" --no-audit --no-fund
fi
