#!/usr/bin/env bash
# velmora-tool's figures, each against a baseline measured in the same run, by turns: the
# median wall time of several repetitions of each, and their ratio.
#  - listing 2,500 images in one call (ls --images --json, every image's catalogue)
#    against cat of the same files to /dev/null (goal: at most 0.5x);
#  - the same over 2,500 and 25,000 copies of the TRD fixtures against a reader of each
#    file's first 2,304 bytes, and of the SCL fixtures against a reading of each whole file
#    (goals: at most 1.5x);
#  - convert of every SCL fixture to TRD against cp of the results (goal: at most 2x);
#  - get of every file of a full image against cp of the image (goal: at most 1.5x);
#  - put of one file into that image against cp of the image (goal: at most 1.5x);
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

source "$root/bench/timing.sh"

# A new empty folder for each run.
fresh() { mktemp -d "$work/run.XXXXXX"; }

# 2,500 full images: the catalogue and system sector of a real image, the rest a hole.
mkdir "$work/images"
for i in $(seq 1000 3499); do
  head -c 2304 "$fixtures/trd/disk2.trd" >"$work/images/D$i.TRD"
  truncate -s 655360 "$work/images/D$i.TRD"
done
images=("$work"/images/*.TRD)
"$tool" ls --images --json "${images[@]}" >/dev/null
list_all() { "$tool" ls --images --json "${images[@]}"; }
cat_all() { cat "${images[@]}"; }
compare "listing 2,500 images in one call (ls --images --json)" 0.5 "cat of them to /dev/null" list_all cat_all

# N copies of the fixtures of one kind, cycling through them: an image copy holds the
# fixture's catalogue and system sector (its first 2,304 bytes) and a hole to its size,
# an archive copy the whole archive. Usage: copies KIND EXTENSION N INTO
copies() {
  mkdir -p "$4"
  perl -e '
    my ($n, $into, $ext, $prefix, @fixtures) = @ARGV;
    my @kept;
    for my $f (@fixtures) {
      open(my $in, "<:raw", $f) or die "$f: $!";
      local $/;
      my $bytes = <$in>;
      push @kept, [$prefix ? substr($bytes, 0, 2304) : $bytes, length $bytes];
    }
    for my $i (0 .. $n - 1) {
      my ($bytes, $size) = @{$kept[$i % @kept]};
      open(my $out, ">:raw", sprintf("%s/F%05d.%s", $into, $i, $ext)) or die "$into: $!";
      print $out $bytes;
      truncate($out, $size);
      close $out;
    }' "$3" "$4" "$2" "$([ "$1" = trd ] && echo 1 || echo 0)" "$fixtures/$1"/*."$2" "$fixtures/$1"/*."${2^^}"
}
for n in 2500 25000; do
  copies trd trd "$n" "$work/trd$n"
  trds=("$work/trd$n"/*)
  ls_trds() { "$tool" ls --images --json "${trds[@]}"; }
  head_trds() { head -q -c 2304 "${trds[@]}"; }
  compare "ls --images --json of $n TRD copies" 1.5 "their first 2,304 bytes read (head)" ls_trds head_trds
  rm -rf "$work/trd$n"
  copies scl scl "$n" "$work/scl$n"
  scls=("$work/scl$n"/*)
  ls_scls() { "$tool" ls --images --json "${scls[@]}"; }
  cat_scls() { cat "${scls[@]}"; }
  compare "ls --images --json of $n SCL copies" 1.5 "cat of them" ls_scls cat_scls
  rm -rf "$work/scl$n"
done

mkdir "$work/scl"
for scl in "$fixtures"/scl/*; do "$tool" convert "$scl" "$work/scl/$(basename "$scl").trd"; done
convert_all() {
  local to
  to=$(fresh)
  # The name by expansion: a basename process per file would be timed as ours.
  for scl in "$fixtures"/scl/*; do "$tool" convert "$scl" "$to/${scl##*/}.trd"; done
}
cp_results() {
  local to
  to=$(fresh)
  for trd in "$work"/scl/*.trd; do cp "$trd" "$to/"; done
}
compare "convert of the $(ls "$fixtures"/scl | wc -l) SCL fixtures to TRD" 2 "cp of the results" convert_all cp_results

full="$fixtures/trd/disk2.trd"
get_all() { "$tool" get "$full" -o "$(fresh)"; }
cp_image() { cp "$full" "$(fresh)/"; }
compare "get of the $("$tool" ls "$full" | wc -l) files of $(basename "$full")" 1.5 "cp of the image" get_all cp_image

# A put of one file into a copy of the image each run: the read under the lock, the edit
# in memory, and the replacement flushed before it takes the image's place.
mkdir "$work/put"
for i in $(seq "$repetitions"); do cp "$full" "$work/put/$i.trd"; chmod u+w "$work/put/$i.trd"; done
head -c 3000 /dev/urandom >"$work/one.bin"
# Each run in a subshell of its own: the count of the images used is kept in a file.
echo 0 >"$work/puts"
put_one() {
  local n
  read -r n <"$work/puts"
  n=$((n + 1))
  echo "$n" >"$work/puts"
  "$tool" put "$work/put/$n.trd" "$work/one.bin" --name one
}
compare "put of one file into $(basename "$full")" 1.5 "cp of the image" put_one cp_image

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
basic_long() { "$tool" basic "$work/long.tap"; }
listbasic_long() { listbasic "$work/long.tap"; }
compare "basic of a $(($(stat -c %s "$work/long.tap") / 1024)) KiB program" 1 "listbasic of it" basic_long listbasic_long
