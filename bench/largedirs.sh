#!/usr/bin/env bash
# Velmora in directories of 1,000, 5,000, 20,000 and 50,000 entries that are not Spectrum
# files (100-byte text files), beside plain tools and Midnight Commander, all measured in
# the same run on cores 0 and 1:
#   write   the 63 files of trd/disk2.trd extracted into the directory (F5 from the image
#           panel): the session with the F5 less the same session without it, against the
#           same into an empty directory and against cp of the extracted files;
#   open    the whole start-up and exit in the directory, against ls -l and mc;
#   memory  the peak resident size of that session, against ls -l and mc.
# Times are medians of RUNS runs (default 5).
# Usage: bench/largedirs.sh BUILD_DIR [FIXTURES]   (FIXTURES: the shared fixture folder)
set -euo pipefail
[ -n "${TRACE:-}" ] && set -x
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:?usage: bench/largedirs.sh BUILD_DIR [FIXTURES]}" && pwd)"
fixtures="${2:-${VELMORA_FIXTURES:-$root/../shared/fixtures}}"
runs="${RUNS:-5}"
sizes=(${SIZES:-1000 5000 20000 50000})
velmora="$build/velmora"
image="$fixtures/trd/disk2.trd"
[ -f "$image" ] || { echo "largedirs: no test image $image" >&2; exit 1; }
command -v mc >/dev/null || { echo "largedirs: mc is not installed (scripts/install-deps)" >&2; exit 1; }

work="$(mktemp -d)"
socket="velmora-largedirs-$$"
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
on2() { taskset -c 0,1 "$@"; }
now() { date +%s%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ms() { awk -v ns="$1" 'BEGIN { printf "%.1f", ns / 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

# A directory of n plain files, the test image beside them.
fill() {
  local dir="$1" n="$2"
  rm -rf "$dir"
  mkdir -p "$dir"
  (cd "$dir" && seq -f 'notes%06g.txt' 1 "$n" | xargs -r sh -c 'for f; do printf "%0100d" 0 >"$f"; done' sh)
  cp "$image" "$dir/disk2.trd"
  chmod u+w "$dir/disk2.trd"
}

# One headless session in dir, the drive C: one level above it so that the image is the
# second row (after ".."), then the keys.
velmora_in() { (cd "$1" && "${@:3}" "$velmora" --headless --drive "C:=$(dirname "$1")" --keys "$2" >/dev/null 2>&1) || true; }

# Nanoseconds of one headless session in dir with the key script.
session() {
  local start
  start=$(now)
  velmora_in "$1" "$2" on2
  echo $(($(now) - start))
}

# The extracted files left by a session: everything but the text files and the image.
extracted() { find "$1" -maxdepth 1 -type f ! -name 'notes*.txt' ! -name disk2.trd; }

# Nanoseconds the extraction adds to a session in a directory of n files.
write_ns() {
  local dir="$work/w$1" n="$1" with without i
  fill "$dir" "$n"
  for i in $(seq "$runs"); do
    extracted "$dir" | xargs -r rm -f
    without=$(session "$dir" 'Down Enter "+" F10')
    with=$(session "$dir" 'Down Enter "+" F5 F10')
    echo $((with - without))
  done | median
  [ "$(extracted "$dir" | wc -l)" -gt 0 ] || { echo "largedirs: nothing was extracted in $dir" >&2; exit 1; }
}

# Nanoseconds of cp of the extracted files into a directory of n files.
cp_ns() {
  local dir="$work/c$1" n="$1" start i
  fill "$dir" "$n"
  for i in $(seq "$runs"); do
    start=$(now)
    on2 cp "$work/files/"* "$dir/"
    echo $(($(now) - start))
    (cd "$work/files" && ls) | (cd "$dir" && xargs rm -f)
  done | median
}

# Midnight Commander in dir, in a terminal of its own, told F10 as soon as it reads keys;
# prints "nanoseconds peak-KiB".
mc_session() {
  local dir="$1" out="$work/mc.out" start
  rm -f "$out"
  mkdir -p "$work/mchome"
  start=$(now)
  tmux -L "$socket" new-session -d -x 80 -y 25 \
    "cd '$dir' && HOME='$work/mchome' taskset -c 0,1 /usr/bin/time -f %M -o '$out.kib' mc --nosubshell -u; touch '$out'"
  tmux -L "$socket" send-keys F10
  while [ ! -e "$out" ]; do sleep 0.005; done
  echo "$(($(now) - start)) $(tail -n 1 "$out.kib")"
  tmux -L "$socket" kill-server 2>/dev/null || true
}

echo "-- write: extracting the 63 files of trd/disk2.trd (goals at 20,000: at most 2x into an empty directory, at most 2x cp)"
empty_dir="$work/w0"
fill "$empty_dir" 0
velmora_in "$empty_dir" 'Down Enter "+" F5 F10' 
mkdir -p "$work/files"
extracted "$empty_dir" | xargs -r -I{} mv {} "$work/files/"
echo "extracted $(ls "$work/files" | wc -l) files"
empty=$(write_ns 0)
printf '%8s  %10s  %10s  %12s  %12s\n' entries velmora_ms cp_ms "vs_empty" "vs_cp"
printf '%8s  %10s  %10s  %12s  %12s\n' 0 "$(ms "$empty")" "$(ms "$(cp_ns 0)")" 1.00 "-"
for n in "${sizes[@]}"; do
  v=$(write_ns "$n")
  c=$(cp_ns "$n")
  printf '%8s  %10s  %10s  %12s  %12s\n' "$n" "$(ms "$v")" "$(ms "$c")" "$(ratio "$v" "$empty")" "$(ratio "$v" "$c")"
  rm -rf "$work/w$n" "$work/c$n"
done

echo
echo "-- open and memory: start-up and exit in the directory (goals: open at 20,000 at most 2x ls -l;"
echo "   memory at 50,000 at most 16 MiB and at most 2x ls -l)"
printf '%8s  %10s  %8s  %8s  %8s  %11s  %9s  %9s  %8s\n' entries velmora_ms ls_ms mc_ms "vs_ls" velmora_KiB ls_KiB mc_KiB "vs_ls"
for n in "${sizes[@]}"; do
  dir="$work/o$n"
  fill "$dir" "$n"
  rm -f "$dir/disk2.trd"
  velmora_in "$dir" F10  # a warm cache for all
  v=$(for i in $(seq "$runs"); do session "$dir" F10; done | median)
  l=$(for i in $(seq "$runs"); do s=$(now); on2 ls -l "$dir" >/dev/null; echo $(($(now) - s)); done | median)
  m=$(for i in $(seq "$runs"); do mc_session "$dir" | cut -d' ' -f1; done | median)
  vk=$( (cd "$dir" && on2 /usr/bin/time -f %M "$velmora" --headless --drive "C:=$dir" --keys F10 2>&1 >/dev/null) |
    tail -n 1)
  lk=$(on2 /usr/bin/time -f %M ls -l "$dir" 2>&1 >/dev/null | tail -n 1)
  mk=$(mc_session "$dir" | cut -d' ' -f2)
  printf '%8s  %10s  %8s  %8s  %8s  %11s  %9s  %9s  %8s\n' "$n" "$(ms "$v")" "$(ms "$l")" "$(ms "$m")" \
    "$(ratio "$v" "$l")" "$vk" "$lk" "$mk" "$(ratio "$vk" "$lk")"
  rm -rf "$dir"
done
