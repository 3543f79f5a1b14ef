#!/usr/bin/env bash
# The panels with every TR-DOS container open (--open-all) in a folder of N SCL archives,
# against the panels in a folder of N TR-DOS images of the same disks (the images the
# DOS program lists), measured by turns in the same run on two cores (CORES, default 6,7):
#   scl     a start-up and exit in the folder of archives, with --open-all, less one in an
#           empty folder: the time the panels take to show them;
#   trd     the same for the folder of images, without the option (the baseline);
#   trd+    the folder of images with the option (what it costs where nothing is converted);
#   again   Enter into the folder of archives and out and in again: the second look at
#           the same archives, less a session that enters once.
# Times are the least of RUNS runs (default 15): on a loaded machine the other work only
# ever adds to a session's time, and a difference of medians would be mostly that noise.
# Goal: scl at most 2x trd.
# Usage: bench/openall.sh BUILD_DIR [N]
set -euo pipefail
build="$(cd "${1:?usage: bench/openall.sh BUILD_DIR [N]}" && pwd)"
count="${2:-2500}"
runs="${RUNS:-15}"
velmora="$build/velmora"
tool="$build/velmora-tool"
cores="${CORES:-6,7}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
now() { date +%s%N; }
least() { sort -n | head -n 1; }
ms() { awk -v ns="$1" 'BEGIN { printf "%.1f", ns / 1e6 }'; }

# One disk of five files as collections hold them, as an image and as an archive; then
# count copies of each in a folder of its own (the images sparse: only their catalogue
# and files take room).
head -c 6912 /dev/urandom >"$work/screen.bin"
for n in 1 2 3 4; do head -c $((n * 2000)) /dev/urandom >"$work/part$n.bin"; done
"$tool" new "$work/disk.trd" "$work/screen.bin" "$work"/part?.bin >/dev/null
"$tool" convert "$work/disk.trd" "$work/disk.scl" >/dev/null
drive="$work/drive"
mkdir -p "$drive/scl" "$drive/trd" "$drive/empty"
for i in $(seq -w 1 "$count"); do
  cp "$work/disk.scl" "$drive/scl/g$i.scl"
  cp --sparse=always "$work/disk.trd" "$drive/trd/g$i.trd"
done

# Nanoseconds of one headless session in dir (drive C: is its parent), then the keys.
session() {
  local dir="$1" keys="$2" start
  shift 2
  start=$(now)
  (cd "$dir" && taskset -c "$cores" "$velmora" "$@" --headless --drive "C:=$drive" --keys "$keys" >/dev/null 2>&1) || true
  echo $(($(now) - start))
}

times="$work/times"
for i in $(seq "$runs"); do
  echo "empty $(session "$drive/empty" F10 --open-all)"
  echo "scl $(session "$drive/scl" F10 --open-all)"
  echo "trd $(session "$drive/trd" F10)"
  echo "trd+ $(session "$drive/trd" F10 --open-all)"
  # From the drive's root (its folders in order: empty, scl, trd) into scl, out with
  # Enter on "..", and in again.
  echo "once $(session "$drive" "Down Enter F10" --open-all)"
  echo "twice $(session "$drive" "Down Enter Enter Enter F10" --open-all)"
done >"$times"
of() { awk -v k="$1" '$1 == k { print $2 }' "$times" | least; }
empty=$(of empty)
scl=$(($(of scl) - empty))
trd=$(($(of trd) - empty))
trdopen=$(($(of trd+) - empty))
again=$(($(of twice) - $(of once)))
echo "least (ms): empty $(ms "$empty"), scl $(ms "$(of scl)"), trd $(ms "$(of trd)"), trd+ $(ms "$(of trd+)")"
echo "-- $count files a folder, least of $runs runs on cores $cores (goal: scl at most 2x trd)"
printf '%-8s %10s %8s\n' folder ms vs_trd
printf '%-8s %10s %8s\n' scl "$(ms "$scl")" "$(awk -v a="$scl" -v b="$trd" 'BEGIN { printf "%.2f", a / b }')"
printf '%-8s %10s %8s\n' trd "$(ms "$trd")" 1.00
printf '%-8s %10s %8s\n' trd+ "$(ms "$trdopen")" "$(awk -v a="$trdopen" -v b="$trd" 'BEGIN { printf "%.2f", a / b }')"
printf '%-8s %10s %8s\n' again "$(ms "$again")" "$(awk -v a="$again" -v b="$trd" 'BEGIN { printf "%.2f", a / b }')"
