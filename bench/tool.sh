#!/usr/bin/env bash
# velmora-tool's figures, each against a baseline measured in the same run: the median
# wall time of several repetitions of each, and their ratio.
#  - listing 2,500 images in one call (identify --json, which gives every image's
#    catalogue) against cat of the same files to /dev/null (goal: at most 0.5x);
#  - convert of every SCL fixture to TRD against cp of the results (goal: at most 2x);
#  - get of every file of a full image against cp of the image (goal: at most 2x);
#  - basic of a 40 KiB program against listbasic of it in a TAP (goal: at most 1x).
# Every run writes into a folder of its own, as a first extraction or conversion does
# (replacing a file costs a flush to disk before the rename).
# Usage: bench/tool.sh BUILD_DIR [repetitions] [FIXTURES]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:?usage: bench/tool.sh BUILD_DIR [repetitions] [FIXTURES]}"
repetitions="${2:-11}"
fixtures="${3:-$root/../shared/fixtures}"
tool="$build/velmora-tool"
ninja -C "$build" velmora-tool >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The median wall time of a command in milliseconds: median_ms COMMAND...
median_ms() {
  local times=() start end
  for _ in $(seq "$repetitions"); do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { printf "%.2f", t[int((NR + 1) / 2)] / 1000 }'
}
# A new empty folder for each run.
fresh() { mktemp -d "$work/run.XXXXXX"; }
report() {  # report WHAT OURS_MS BASELINE BASELINE_MS GOAL
  awk -v what="$1" -v ours="$2" -v base="$3" -v base_ms="$4" -v goal="$5" 'BEGIN {
    printf "%s: %.2f ms; %s: %.2f ms; ratio %.3f (goal: at most %s)\n", what, ours, base, base_ms, ours / base_ms, goal }'
}

# 2,500 full images: the catalogue and system sector of a real image, the rest a hole.
mkdir "$work/images"
for i in $(seq 1000 3499); do
  head -c 2304 "$fixtures/trd/disk2.trd" >"$work/images/D$i.TRD"
  truncate -s 655360 "$work/images/D$i.TRD"
done
images=("$work"/images/*.TRD)
"$tool" identify --json "${images[@]}" >/dev/null
cat_all() { cat "${images[@]}" >/dev/null; }
report "listing 2,500 images in one call (identify --json)" "$(median_ms "$tool" identify --json "${images[@]}")" \
  "cat of them to /dev/null" "$(median_ms cat_all)" 0.5

mkdir "$work/scl"
for scl in "$fixtures"/scl/*; do "$tool" convert "$scl" "$work/scl/$(basename "$scl").trd"; done
convert_all() {
  local to
  to=$(fresh)
  for scl in "$fixtures"/scl/*; do "$tool" convert "$scl" "$to/$(basename "$scl").trd"; done
}
cp_results() {
  local to
  to=$(fresh)
  for trd in "$work"/scl/*.trd; do cp "$trd" "$to/"; done
}
report "convert of the $(ls "$fixtures"/scl | wc -l) SCL fixtures to TRD" "$(median_ms convert_all)" \
  "cp of the results" "$(median_ms cp_results)" 2

full="$fixtures/trd/disk2.trd"
get_all() { "$tool" get "$full" -o "$(fresh)"; }
cp_image() { cp "$full" "$(fresh)/"; }
report "get of the $("$tool" ls "$full" | wc -l) files of $(basename "$full")" "$(median_ms get_all)" \
  "cp of the image" "$(median_ms cp_image)" 2

# A 40 KiB program of PRINT, LET, IF and GO TO lines with numbers, in a one-program TAP.
perl -e '
  my $program = "";
  for (my $n = 1; length $program < 40960 - 64; $n++) {
    my $body = "\xF5\"LINE $n OF A LONG PROGRAM\";" . "\xF1a=a+1" . "1\x0E\x00\x00\x01\x00\x00" .
               ":\xFA a\xC7" . "9\x0E\x00\x00\x09\x00\x00" . "\xCB\xEC" . "10\x0E\x00\x00\x0A\x00\x00" . "\x0D";
    $program .= pack("n", $n) . pack("v", length $body) . $body;
  }
  sub block { my ($flag, $data) = @_; my $x = $flag; $x ^= ord for split //, $data;
              return pack("v", 2 + length $data) . chr($flag) . $data . chr($x) }
  my $header = "\x00" . "long      " . pack("vvv", length $program, 32768, length $program);
  print block(0, $header), block(255, $program);' >"$work/long.tap"
report "basic of a $(($(stat -c %s "$work/long.tap") / 1024)) KiB program" "$(median_ms "$tool" basic "$work/long.tap")" \
  "listbasic of it" "$(median_ms listbasic "$work/long.tap")" 1
