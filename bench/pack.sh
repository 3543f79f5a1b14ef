#!/usr/bin/env bash
# Packs an image of 127 files of 20 sectors each, every other one deleted, and copies the
# same image file twice with cp, in one run; prints both times and their ratio (goal: the
# pack takes at most 3 times as long).
# Usage: bench/pack.sh BUILD_DIR [repetitions]   (a build with VELMORA_BENCH=ON)
set -euo pipefail
dir="${1:?usage: bench/pack.sh BUILD_DIR [repetitions]}"
repetitions="${2:-5}"
ninja -C "$dir" bench_pack >/dev/null
"$dir/bench/bench_pack" --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true
