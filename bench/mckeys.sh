#!/usr/bin/env bash
# The bytes Midnight Commander writes to an 80x25 terminal for one cursor key, beside
# Velmora's figure of bench_cursorkey: in a directory of 60 tape files (Down on the first
# page), and Down from the last row shown, so that the list scrolls, over the Spectrum files
# of the fixture folder and over 200 tape files of random names. mc runs in a
# tmux terminal of its own (TERM as tmux sets it) under script(1), which records its output.
# Usage: bench/mckeys.sh [FIXTURES]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
fixtures="${1:-$root/../shared/fixtures}"
if ! command -v mc >/dev/null; then
  echo "*** mckeys: mc is not installed (scripts/install-deps): no mc figures in this run ***"
  exit 0
fi
work="$(mktemp -d)"
socket="velmora-mckeys-$$"
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

size() { stat -c %s "$1" 2>/dev/null || echo 0; }
# Waits until the recording has not grown for a while.
settle() {
  local before=-1 now
  now=$(size "$1")
  while [ "$now" != "$before" ]; do
    before=$now
    sleep 0.3
    now=$(size "$1")
  done
}

# Bytes of one Down in a directory of n files (GAME100.TAP on, 8 random capitals each when
# varied is 1, the fixtures' files when it is 2) after the keys given (to place the cursor).
down_bytes() {
  local n="$1" varied="$2" before dir="$work/d$1" out="$work/mc$1.out" name
  mkdir -p "$dir" "$work/home"
  [ "$varied" = 2 ] && for kind in hobeta scr tap trd z80; do cp -n "$fixtures/$kind"/* "$dir/"; done
  [ "$varied" = 2 ] || for i in $(seq 100 $((99 + n))); do
    name="GAME$i"
    [ "$varied" = 1 ] && name=$(awk -v s="$i" 'BEGIN { srand(s); for (k = 0; k < 8; k++) printf "%c", 65 + int(rand() * 26) }')
    printf '%0100d' 0 >"$dir/$name.TAP"
  done
  tmux -L "$socket" new-session -d -x 80 -y 25 \
    "cd '$dir' && HOME='$work/home' script -q -f -c 'mc --nosubshell -u' '$out'"
  settle "$out"
  shift 2
  [ $# -gt 0 ] && tmux -L "$socket" send-keys "$@"
  settle "$out"
  before=$(size "$out")
  tmux -L "$socket" send-keys Down
  settle "$out"
  echo $(($(size "$out") - before))
  tmux -L "$socket" kill-server 2>/dev/null || true
}

first=$(down_bytes 60 0 Down)
# From the top to the last row the panel shows: mc's panel lists 19 rows at 80x25 (with
# ".." first), so 20 Downs reach row 21 and the measured key scrolls.
keys=()
for i in $(seq 20); do keys+=(Down); done
past=$(down_bytes fixtures 2 "${keys[@]}")
random=$(down_bytes 200 1 "${keys[@]}")
echo "mc bytes per cursor key: $first on the first page, $past past it (the fixtures' files), $random past it (random names)"
