#!/usr/bin/env bash
# Velmora in directories of 1,000, 5,000, 20,000 and 50,000 entries that are not Spectrum
# files (100-byte text files), beside ls -l and Midnight Commander, all measured in the
# same run on cores 0 and 1:
#   open    the whole start-up and exit in the directory, against ls -l and mc;
#   memory  the peak resident size of that session, against ls -l and mc;
#   enter   Enter from the directory above into it, against mc: a session that enters and
#           leaves, less one that only leaves, each the least of its runs;
#   calls   the system calls of a scan of the directory, a file.
# (Writing into such directories is bench_extract.) Times are medians of RUNS runs
# (default 5), but for enter: the least of ENTER_RUNS (default 15, or RUNS if more; see
# more_than). ENTER_ONLY=1 measures enter and calls alone.
# Usage: bench/largedirs.sh BUILD_DIR
set -euo pipefail
build="$(cd "${1:?usage: bench/largedirs.sh BUILD_DIR}" && pwd)"
runs="${RUNS:-5}"
# Enter takes the least of its runs, which wants more of them (see more_than).
enter_runs="${ENTER_RUNS:-$((runs > 15 ? runs : 15))}"
sizes=(${SIZES:-1000 5000 20000 50000})
velmora="$build/velmora"
have_mc=1
if ! command -v mc >/dev/null; then
  have_mc=0
  echo "*** largedirs: mc is not installed (scripts/install-deps): no mc figures in this run, shown as - ***"
fi

work="$(mktemp -d)"
socket="velmora-largedirs-$$"
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
# Two cores of the machine (CORES, by default 0,1) for every program measured.
cores="${CORES:-0,1}"
on2() { taskset -c "$cores" "$@"; }
now() { date +%s%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ms() { [ "$1" = - ] && echo - || awk -v ns="$1" 'BEGIN { printf "%.1f", ns / 1e6 }'; }
ratio() { [ "$2" = - ] && echo - || awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

# A directory of n plain files, written out to the disk before anything is measured in it:
# the writing back of thousands of new files would otherwise run on the measured cores.
fill() {
  local dir="$1" n="$2"
  rm -rf "$dir"
  mkdir -p "$dir"
  (cd "$dir" && seq -f 'notes%06g.txt' 1 "$n" | xargs -r sh -c 'for f; do printf "%0100d" 0 >"$f"; done' sh)
  sync
}

# One headless session in dir (drive C: one level above it), then the keys.
velmora_in() { (cd "$1" && "${@:3}" "$velmora" --headless --drive "C:=$(dirname "$1")" --keys "$2" >/dev/null 2>&1) || true; }

# Nanoseconds of one headless session in dir with the key script.
session() {
  local start
  start=$(now)
  velmora_in "$1" "$2" on2
  echo $(($(now) - start))
}

# Midnight Commander in dir, in a terminal of its own, told F10 as soon as it reads keys;
# prints "nanoseconds peak-KiB".
mc_session() {
  local dir="$1" out="$work/mc.out" start
  rm -f "$out"
  mkdir -p "$work/mchome"
  start=$(now)
  tmux -L "$socket" new-session -d -x 80 -y 25 \
    "cd '$dir' && HOME='$work/mchome' taskset -c $cores /usr/bin/time -f %M -o '$out.kib' mc --nosubshell -u; touch '$out'"
  tmux -L "$socket" send-keys F10
  while [ ! -e "$out" ]; do sleep 0.005; done
  echo "$(($(now) - start)) $(tail -n 1 "$out.kib")"
  tmux -L "$socket" kill-server 2>/dev/null || true
}

# Midnight Commander in dir, told the keys once its screen is up (keys typed before that
# are lost); prints the nanoseconds from the keys to its exit.
mc_keys() {
  local dir="$1" out="$work/mc.out" start
  shift
  rm -f "$out"
  mkdir -p "$work/mchome"
  tmux -L "$socket" new-session -d -x 80 -y 25 "cd '$dir' && HOME='$work/mchome' taskset -c $cores mc --nosubshell -u; touch '$out'"
  until tmux -L "$socket" capture-pane -p | grep -q Quit; do sleep 0.005; done
  start=$(now)
  tmux -L "$socket" send-keys "$@"
  while [ ! -e "$out" ]; do sleep 0.001; done
  echo $(($(now) - start))
  tmux -L "$socket" kill-server 2>/dev/null || true
}

# Runs of the two commands by turns, so that the load of the machine weighs on both alike;
# prints the difference of their least times: the cost of what the first does more. The
# least, not the median: Velmora's exit waits on about half of the runs, in the kernel,
# some 13 ms for the directory watches to be let go (the same wait in both commands), and
# a median of two such kinds of run lands on either.
more_than() {
  local with="$1" without="$2" i
  for i in $(seq "$enter_runs"); do
    echo "with $($with)"
    echo "without $($without)"
  done | sort -k1,1 -k2n | awk '{ t[$1, ++n[$1]] = $2 }
    END { print t["with", 1] - t["without", 1] }'
}

if [ -z "${ENTER_ONLY:-}" ]; then
echo "-- open and memory: start-up and exit in the directory (goals: open at 20,000 at most 1.2x ls -l;"
echo "   memory at 50,000 at most 16 MiB and at most ls -l)"
printf '%8s  %10s  %8s  %8s  %8s  %11s  %9s  %9s  %8s\n' entries velmora_ms ls_ms mc_ms "vs_ls" velmora_KiB ls_KiB mc_KiB "vs_ls"
for n in "${sizes[@]}"; do
  dir="$work/o$n"
  fill "$dir" "$n"
  velmora_in "$dir" F10  # a warm cache for all
  # By turns, so that the load of the machine weighs on both alike.
  times="$work/times"
  for i in $(seq "$runs"); do
    echo "v $(session "$dir" F10)"
    s=$(now)
    on2 ls -l "$dir" >/dev/null
    echo "l $(($(now) - s))"
  done >"$times"
  v=$(awk '$1 == "v" { print $2 }' "$times" | median)
  l=$(awk '$1 == "l" { print $2 }' "$times" | median)
  m=-
  [ "$have_mc" = 1 ] && m=$(for i in $(seq "$runs"); do mc_session "$dir" | cut -d' ' -f1; done | median)
  vk=$( (cd "$dir" && on2 /usr/bin/time -f %M "$velmora" --headless --drive "C:=$dir" --keys F10 2>&1 >/dev/null) |
    tail -n 1)
  lk=$(on2 /usr/bin/time -f %M ls -l "$dir" 2>&1 >/dev/null | tail -n 1)
  mk=-
  [ "$have_mc" = 1 ] && mk=$(mc_session "$dir" | cut -d' ' -f2)
  printf '%8s  %10s  %8s  %8s  %8s  %11s  %9s  %9s  %8s\n' "$n" "$(ms "$v")" "$(ms "$l")" "$(ms "$m")" \
    "$(ratio "$v" "$l")" "$vk" "$lk" "$mk" "$(ratio "$vk" "$lk")"
  rm -rf "$dir"
done
fi

echo
echo "-- enter: Enter from the directory above into one of n entries, against mc (goal at 5,000: at most mc);"
echo "   calls: system calls of the scan, a file (goal: at most 4, every file here needs its header read)"
printf '%8s  %10s  %8s  %8s  %14s\n' entries velmora_ms mc_ms "vs_mc" calls_per_file
for n in "${sizes[@]}"; do
  above="$work/e$n"
  fill "$above/notes" "$n"
  # The only entry above, after "..".
  velmora_enter() { session "$above" "Down Enter F10"; }
  velmora_stay() { session "$above" "Down F10"; }
  mc_enter() { mc_keys "$above" Down Enter F10; }
  mc_stay() { mc_keys "$above" Down F10; }
  velmora_in "$above" "Down Enter F10"
  v=$(more_than velmora_enter velmora_stay)
  m=-
  [ "$have_mc" = 1 ] && m=$(more_than mc_enter mc_stay)
  # The scan's calls: those of a session that enters, less those of one that does not.
  calls() {
    (cd "$above" && strace -f -c -o "$work/calls" "$velmora" --headless --drive "C:=$above" --keys "$1" >/dev/null 2>&1) || true
    awk '$NF == "total" { print $(NF - 2) }' "$work/calls"
  }
  c=$(awk -v a="$(calls "Down Enter F10")" -v b="$(calls "Down F10")" -v n="$n" 'BEGIN { printf "%.2f", (a - b) / n }')
  printf '%8s  %10s  %8s  %8s  %14s\n' "$n" "$(ms "$v")" "$(ms "$m")" "$(ratio "$v" "$m")" "$c"
  rm -rf "$above"
done
