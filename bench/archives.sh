#!/usr/bin/env bash
# velmora-tool over archives, against a baseline measured in the same run, by turns: the
# median wall time of several repetitions of each, and their ratio.
#  - ls --json of a zip of 1,000 TR-DOS images (copies of the fixture images, deflated by
#    Debian's zip) against unzip -p of the same archive to /dev/null (goal: at most 1.5x).
# Usage: bench/archives.sh BUILD_DIR [repetitions] [FIXTURES]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:?usage: bench/archives.sh BUILD_DIR [repetitions] [FIXTURES]}"
repetitions="${2:-5}"
fixtures="${3:-$root/../shared/fixtures}"
tool="$build/velmora-tool"
ninja -C "$build" velmora-tool >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

source "$root/bench/timing.sh"

mkdir "$work/set"
sources=("$fixtures"/trd/*.trd)
for i in $(seq 0 999); do cp "${sources[i % ${#sources[@]}]}" "$work/set/D$i.TRD"; done
(cd "$work/set" && zip -q "$work/set.zip" ./*.TRD)
rm -r "$work/set"
"$tool" ls --json "$work/set.zip" >/dev/null
list_zip() { "$tool" ls --json "$work/set.zip"; }
unzip_zip() { unzip -p "$work/set.zip"; }
compare "ls --json of a zip of 1,000 images ($(($(stat -c %s "$work/set.zip") / 1048576)) MiB)" 1.5 \
  "unzip -p of it to /dev/null" list_zip unzip_zip
