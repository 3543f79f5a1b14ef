#!/usr/bin/env bash
# The window front end's figures on a private Xvfb: key to pixels on screen and CPU use
# while idle for 10 s, each beside xterm's in the same run.
# Usage: bench/window.sh BUILD_DIR   (a build with VELMORA_BENCH=ON)
set -euo pipefail
dir="${1:?usage: bench/window.sh BUILD_DIR}"
ninja -C "$dir" bench_window velmora >/dev/null
work="$(mktemp -d)"
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null &
server=$!
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
mkdir "$work/drive"
for i in $(seq 10 40); do printf '%0100d' 0 >"$work/drive/GAME$i.TAP"; done
DISPLAY=":$(head -n 1 "$work/display")" "$dir/bench/bench_window" "$dir/velmora" "$work/drive"
