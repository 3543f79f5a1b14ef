#!/usr/bin/env bash
# The collection's index: velmora-tool index, find and dupes over a generated collection of
# copies (hard links) and variants (one byte changed) of the fixtures' Spectrum files, a
# tenth of them inside zips, on two cores.
#  - index with no index yet (goal: 70,000 files under 60 s), beside cat of every file;
#  - index again with nothing changed (goal: under 5 s), beside find -printf of every
#    file's size, time and inode;
#  - find by name, tape name and BASIC text, and dupes (goal: each under 100 ms);
#  - peak memory of each (goal: under 64 MiB), and the index's bytes a file (goal: 2 KiB).
# Usage: bench/collection.sh BUILD_DIR [FILES] [FIXTURES]
#        CORES=8,9 pins to those two cores instead of 0 and 1;
#        KEEP=DIR makes the collection in DIR once, and uses it again on later runs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:?usage: bench/collection.sh BUILD_DIR [FILES] [FIXTURES]}"
files="${2:-70000}"
fixtures="${3:-$root/../shared/fixtures}"
tool="$build/velmora-tool"
ninja -C "$build" velmora-tool >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
two=(taskset -c "${CORES:-0,1}")
set="$work/set"
if [ -n "${KEEP:-}" ]; then
  mkdir -p "$KEEP"
  set="$(cd "$KEEP" && pwd)/set$files"
fi
zipped=$(((files - files * 9 / 10) / 10))

if [ ! -d "$set" ]; then
  # Made beside its place and moved there whole, so that a run stopped halfway leaves none.
  made="$set.part"
  rm -rf "$made"
  # The collection: folders of 500 files, nine in ten plain files (a tenth of those variants),
  # one in ten inside zips of ten members (70 zips of their own, hard-linked the rest).
  mkdir "$made" "$work/zips"
  perl - "$fixtures" "$made" "$work/zips" "$files" <<'PERL'
use strict;
my ($fixtures, $set, $zips, $total) = @ARGV;
my @sources = grep { !/\.txt$/ } map { glob("$fixtures/$_/*") } qw(tap trd scl z80 hobeta scr);
my @small = grep { -s $_ <= 16384 } @sources;
my ($plain, $n) = (int($total * 9 / 10), 0);
sub slurp { open(my $f, '<:raw', $_[0]) or die; local $/; my $b = <$f>; $b }
for (my $folder = 0; $n < $plain; ++$folder) {
  mkdir "$set/f$folder";
  for (my $i = 0; $i < 500 && $n < $plain; ++$i, ++$n) {
    my $from = $sources[$n % @sources];
    (my $name = $from) =~ s{.*/}{};
    if ($n % 10 == 9) {
      # A variant: a small file with one byte of its end changed.
      my $bytes = slurp($small[$n % @small]);
      substr($bytes, -1, 1) = chr($n % 251);
      ($name = $small[$n % @small]) =~ s{.*/}{};
      open(my $out, '>:raw', "$set/f$folder/v${i}_$name") or die; print $out $bytes; close $out;
    } else {
      link($from, "$set/f$folder/${i}_$name") or die "$from: $!";
    }
  }
}
# The members of the zips, one folder of ten a zip.
for my $z (0 .. 69) {
  mkdir "$zips/z$z";
  for my $m (0 .. 9) {
    my $from = $sources[($z * 10 + $m * 7) % @sources];
    (my $name = $from) =~ s{.*/}{};
    link($from, "$zips/z$z/${m}_$name") or die;
  }
}
PERL
  for z in $(seq 0 69); do (cd "$work/zips/z$z" && zip -q "$work/zips/z$z.zip" ./*); done
  mkdir "$made/zips"
  for i in $(seq 0 $((zipped - 1))); do ln "$work/zips/z$((i % 70)).zip" "$made/zips/Z$i.zip"; done
  rm -r "$work/zips"
  mv "$made" "$set"
fi
hosts=$(find "$set" -type f | wc -l)
echo "collection: $files files ($hosts host files, $zipped zips of 10), $(du -sh --apparent-size "$set" | cut -f1) apparent"

db="$work/index.sqlite"
# Wall seconds and peak KiB of a command, its output thrown away.
measure() { /usr/bin/time -f '%e %M' "$@" 2>&1 >/dev/null | tail -n 1; }
# The median of seven runs' wall milliseconds, the output thrown away.
milliseconds() {
  local s e i times=()
  for i in 1 2 3 4 5 6 7; do
    s=$(date +%s%N); "$@" >/dev/null 2>&1; e=$(date +%s%N)
    times+=($(((e - s) / 1000000)))
  done
  echo "$(printf '%s\n' "${times[@]}" | sort -n | sed -n 4p) ms"
}

read -r cold cold_kib < <(measure "${two[@]}" "$tool" index "$set" --db "$db")
cat_s=$(measure "${two[@]}" sh -c "find '$set' -type f -print0 | xargs -0 cat" | cut -d' ' -f1)
echo "index, no index yet: ${cold} s, peak ${cold_kib} KiB (goal: under 60 s, under 64 MiB); cat of every file: ${cat_s} s"
read -r warm warm_kib < <(measure "${two[@]}" "$tool" index "$set" --db "$db")
walk_s=$(measure "${two[@]}" find "$set" -type f -printf '%s %T@ %i\n' | cut -d' ' -f1)
echo "index, nothing changed: ${warm} s, peak ${warm_kib} KiB (goal: under 5 s); find -printf of every file: ${walk_s} s"
size=$(stat -c %s "$db")
echo "index: $size bytes, $((size / files)) bytes a file (goal: at most 2048)"
for query in "find boot.B" "find --tape life*" "find --basic randomize" "dupes" "dupes --json"; do
  # shellcheck disable=SC2086
  read -r _ kib < <(measure "${two[@]}" "$tool" $query --db "$db")
  hits=$("$tool" $query --db "$db" | wc -l)
  # shellcheck disable=SC2086
  echo "$query: median $(milliseconds "${two[@]}" "$tool" $query --db "$db"), $hits lines, peak $kib KiB (goal: under 100 ms)"
done
