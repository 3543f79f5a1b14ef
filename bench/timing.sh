# The timing the velmora-tool benchmarks share; sourced, with $repetitions set.

# One run of a command, in microseconds.
time_us() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}
# Runs ours and the baseline by turns, so that the load of the machine weighs on both
# alike, and reports their medians and the ratio: compare WHAT GOAL BASELINE_NAME OURS BASELINE
compare() {
  local what=$1 goal=$2 name=$3 ours=$4 base=$5
  for _ in $(seq "$repetitions"); do
    echo "ours $(time_us $ours)"
    echo "base $(time_us $base)"
  done | sort -k1,1 -k2n | awk -v what="$what" -v goal="$goal" -v name="$name" '
    { t[$1, ++n[$1]] = $2 }
    END {
      ours = t["ours", int((n["ours"] + 1) / 2)] / 1000; base = t["base", int((n["base"] + 1) / 2)] / 1000
      printf "%s: %.2f ms; %s: %.2f ms; ratio %.3f (goal: at most %s)\n", what, ours, name, base, ours / base, goal
    }'
}
