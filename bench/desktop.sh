#!/usr/bin/env bash
# velmora-tool preview and thumbnail over every fixture container, as a file manager calls
# them once per file: for each file the median wall time of several runs, then over the
# files the median and the slowest (goal: every one under 50 ms), beside cat of the same
# files, a process that does no more than read them.
# Usage: bench/desktop.sh BUILD_DIR [repetitions] [FIXTURES]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:?usage: bench/desktop.sh BUILD_DIR [repetitions] [FIXTURES]}"
repetitions="${2:-5}"
fixtures="${3:-$root/../shared/fixtures}"
tool="$build/velmora-tool"
ninja -C "$build" velmora-tool >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

files=()
for f in "$fixtures"/trd/* "$fixtures"/scl/* "$fixtures"/tap/*.[tT][aA][pP] "$fixtures"/tap/*.tzx \
  "$fixtures"/z80/* "$fixtures"/scr/* "$fixtures"/hobeta/*; do
  [ -f "$f" ] && files+=("$f")
done

time_us() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 || true
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}
# The median of the repetitions of one command on one file, in microseconds.
median_us() {
  for _ in $(seq "$repetitions"); do time_us "$@"; done | sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'
}
# Over every file: NAME and the command before the file (and after it, through ARGS_AFTER).
over_files() {
  local name=$1
  shift
  for f in "${files[@]}"; do echo "$(median_us "$@" "$f" "${after[@]}") $f"; done | sort -n | awk -v name="$name" '
    { t[NR] = $1; f[NR] = $2 }
    END { printf "%s over %d files: median %.2f ms, slowest %.2f ms (%s)\n", name, NR, t[int((NR + 1) / 2)] / 1000, t[NR] / 1000, f[NR] }'
}

after=()
over_files "cat FILE (baseline)" cat
after=(--width 80 --height 24)
over_files "preview FILE --width 80 --height 24 (ansi)" "$tool" preview
after=(--width 80 --height 24 --format sixel)
over_files "preview FILE --format sixel" "$tool" preview
after=(--width 80 --height 24 --format kitty)
over_files "preview FILE --format kitty" "$tool" preview
after=("$work/thumb.png" --size 256)
over_files "thumbnail FILE OUT.png --size 256" "$tool" thumbnail
