#!/usr/bin/env bash
# What running the program leaves in the project root (the data pack, exported music, capture
# files) stays out of the repository; the assets under data/ do not. Skipped (77) outside a git
# checkout.
#
#   ignored_files_test.sh <project root>
set -uo pipefail
cd "$1" || exit 1
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || exit 77
for name in data.brv song.mp3 "ZAG - Kjelhus.01.avi"; do
  git check-ignore -q "$name" || { echo "FAILED: $name is not ignored"; exit 1; }
done
for name in data/music/song.mp3 tests/platform/audio/data/new.avi; do
  ! git check-ignore -q "$name" || { echo "FAILED: $name is ignored"; exit 1; }
done
echo "PASSED"
