#!/usr/bin/env bash
# Validates glTF and GLB files with the Khronos glTF validator (installed from npm into
# tools/gltf_validator by scripts/install-deps.sh). Exits non-zero and prints the issues when a
# file has errors.
#
#   tools/validate_gltf.sh <file>...
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -d "$here/gltf_validator/node_modules/gltf-validator" ]; then
  echo "The glTF validator is not installed: run scripts/install-deps.sh" >&2
  exit 2
fi
exec node "$here/gltf_validator/validate.js" "$@"
