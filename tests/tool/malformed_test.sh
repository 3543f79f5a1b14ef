#!/bin/sh
# Bad input to every command of velmora-tool.
#  - Files that cannot be read as what they claim to be (cut short, random bytes, empty,
#    signatures, versions, sizes and CRCs wrong, a folder, a missing file): every command that reads
#    one exits 3 with one line on standard error, leaves the file as it was and writes
#    nothing.
#  - Images that can be read but whose catalogue or system sector is wrong, as the panels'
#    robustness suite makes them: no command crashes or ends outside its exit codes,
#    check finds the problem, and what a command that succeeds writes can be read back.
# Usage: malformed_test.sh VELMORA_TOOL FIXTURES
set -eu
tool=$1 fixtures=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

bad="$work/bad"
mkdir "$bad"
# Bytes of a fixed pseudo-random sequence: random COUNT SEED
random() { perl -e 'srand($ARGV[1]); print pack "C*", map { int rand 256 } 1 .. $ARGV[0]' "$1" "$2"; }
# Sets bytes of a file: poke FILE OFFSET BYTE...
poke() {
  perl -e 'open my $f, "+<", shift or die; binmode $f;
           while (@ARGV) { my ($at, $byte) = splice @ARGV, 0, 2; seek $f, $at, 0; print $f chr $byte }' "$@"
}

random 655360 1 >"$bad/random.trd"
random 40000 2 >"$bad/random.scl"
random 30000 3 >"$bad/random.tap"
random 30000 4 >"$bad/random.tzx"
random 3000 5 >"$bad/random.\$c"
random 3000 6 >"$bad/random"
for name in empty.trd empty.scl empty.tzx empty.z80 'empty.$b'; do : >"$bad/$name"; done
head -c 10 "$fixtures/trd/EyeAche.trd" >"$bad/short.trd"
# The system sector's disk type and TR-DOS id replaced.
cp "$fixtures/trd/EyeAche.trd" "$bad/notype.trd" && chmod u+w "$bad/notype.trd" && poke "$bad/notype.trd" 2275 0 2279 0
head -c 20000 "$fixtures/scl/STORM13.SCL" >"$bad/cut.scl"
{ printf 'SINCLAIR\003'; head -c 30 /dev/zero; } >"$bad/headers.scl"
head -c 100 "$fixtures/tap/LIFE.TAP" >"$bad/cut.tap"
printf '\377\377\000' >"$bad/length.tap"
printf 'ZXTape!\032\002\000' >"$bad/version.tzx"
head -c 60 "$fixtures/peer/libspectrum/complete-tzx.tzx" >"$bad/cut.tzx"
{ printf 'ZXTape!\032\001\024\377'; } >"$bad/unknown-block.tzx"
cp "$fixtures/z80/truncated_v1.z80" "$fixtures/z80/invalid_extlen.z80" "$bad/"
head -c 100 "$fixtures/hobeta/m20.\$c" >"$bad/cut.\$c"
mkdir "$bad/folder.trd"
# The snapshots, disks and tape besides TR-DOS ones: cut short, sizes that lie, a CRC that
# does not match, a version not known.
head -c 49000 /dev/zero >"$bad/cut.sna"
{ printf 'ZXST\001\004\002\000RAMP\377\377\000\000'; head -c 100 /dev/zero; } >"$bad/lying.szx"
printf 'ZXST\002\000\002\000' >"$bad/version.szx"
{ printf 'EXTENDED CPC DSK File\r\nDisk-Info\r\n'; head -c 14 /dev/zero; printf '\050\001\000\000'; head -c 40 /dev/zero |
  tr '\000' '\023'; head -c 172 /dev/zero; printf 'Track-Info\r\n'; } >"$bad/cut.dsk"
random 20000 7 >"$bad/random.dsk"
"$tool" convert "$fixtures/trd/EyeAche.trd" "$work/whole.fdi"
"$tool" convert "$fixtures/trd/EyeAche.trd" "$work/whole.udi"
head -c 30000 "$work/whole.fdi" >"$bad/cut.fdi"
head -c 30000 "$work/whole.udi" >"$bad/cut.udi"
cp "$work/whole.udi" "$bad/crc.udi" && poke "$bad/crc.udi" 5000 1
cp "$work/whole.udi" "$bad/size.udi" && poke "$bad/size.udi" 4 0
cp "$work/whole.udi" "$bad/version.udi" && poke "$bad/version.udi" 8 9
head -c 800000 /dev/zero >"$bad/cut.mgt"
{ printf 'PZXT\002\000\000\000\002\000'; } >"$bad/version.pzx"
{ printf 'PZXT\002\000\000\000\001\000DATA\377\000\000\000'; head -c 20 /dev/zero; } >"$bad/lying.pzx"

good="$work/good.\$c"
cp "$fixtures/hobeta/m20.\$c" "$good"
out="$work/out"
sum_of() { if [ -f "$1" ]; then cksum <"$1"; else echo "not a file"; fi; }
# What a bad file does to one command: runs COMMAND with ARGS, @ standing for the file.
refused() {
  file=$1
  shift
  rm -rf "$out"
  mkdir "$out"
  before=$(sum_of "$file")
  set -- $(printf '%s\n' "$@" | sed "s|^@$|$(printf '%s' "$file" | sed 's/[|&\\]/\\&/g')|")
  status=0
  "$tool" "$@" >/dev/null 2>"$work/err" || status=$?
  what="$(basename "$file"): $*"
  [ "$status" -eq 3 ] || fail "$what: exit $status, not 3 ($(head -c 200 "$work/err"))"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$what: not one line on standard error: $(cat "$work/err")"
  [ -z "$(ls -A "$out")" ] || fail "$what: left $(ls -A "$out")"
  [ "$(sum_of "$file")" = "$before" ] || fail "$what: changed the file"
}
for file in "$bad"/* "$bad/missing.trd"; do
  refused "$file" ls @
  refused "$file" ls -l --json @
  refused "$file" identify @
  refused "$file" check @
  refused "$file" check --fix @
  refused "$file" get @ -o "$out"
  refused "$file" get @ -O
  refused "$file" put @ "$good"
  refused "$file" rm @ x.C
  refused "$file" rm --pack @ x.C
  refused "$file" pack @
  refused "$file" convert @ "$out/o.trd"
  refused "$file" convert @ "$out/o.scl"
  refused "$file" basic @ x.B -o "$out/o.txt"
  refused "$file" hex @ x.C -o "$out/o.txt"
  refused "$file" scr @ x.C -o "$out/o.png"
done
# A file to add that cannot be read leaves the image as it was, and no new image is made
# without it.
cp "$fixtures/trd/EyeAche.trd" "$work/image.trd"
chmod u+w "$work/image.trd"
for file in "$bad/cut.\$c" "$bad/missing.C" "$bad/folder.trd"; do
  before=$(cksum <"$work/image.trd")
  "$tool" put "$work/image.trd" "$file" 2>/dev/null && fail "put $(basename "$file"): exit 0"
  [ "$(cksum <"$work/image.trd")" = "$before" ] || fail "put $(basename "$file") changed the image"
  refused "$file" new "$out/new.trd" @
done

# --- readable images with a wrong catalogue or system sector
odd="$work/odd"
mkdir "$odd"
base="$fixtures/trd/EyeAche.trd"  # two files: 141 sectors from 1:0, 11 from 9:13
variant() { cp "$base" "$odd/$1" && chmod u+w "$odd/$1"; }
# No end marker: all 128 records used, the rest of them junk pointing into the files.
variant noend.trd && perl -e 'open my $f, "+<", shift; binmode $f;
  for my $r (2 .. 127) { seek $f, $r * 16, 0; print $f sprintf("junk%04d", $r), "C", pack("vvCCC", 0, 256, 1, 0, 3) }' \
  "$odd/noend.trd"
variant pastend.trd && poke "$odd/pastend.trd" 31 250                          # boot on track 250
variant overlap.trd && poke "$odd/overlap.trd" 30 0 31 1                       # boot over the first file
variant counts.trd && poke "$odd/counts.trd" 2276 200 2277 0 2278 0 2273 15 2274 159
variant bigfile.trd && poke "$odd/bigfile.trd" 11 255 12 255 13 255            # 255 sectors, length 65535
head -c 5000 "$base" >"$odd/cutshort.trd"                                       # cut inside the first file
for image in "$odd"/*; do
  name=$(basename "$image")
  for command in "ls -l -a @" "ls --json @" "identify @" "check --json @" "get @ -o $out" "get @ --as tap -o $out" \
                 "put @ $good" "rm @ boot.B" "pack @" "check --fix @" "convert @ $out/o.scl" \
                 "hex @ boot.B -o $out/o.txt" "basic @ boot.B -o $out/o.txt"; do
    cp "$image" "$work/w.trd"
    chmod u+w "$work/w.trd"
    rm -rf "$out"
    mkdir "$out"
    set -- $(printf '%s\n' $command | sed "s|^@$|$work/w.trd|")
    status=0
    "$tool" "$@" >"$work/stdout" 2>"$work/err" || status=$?
    what="$name: $command"
    [ "$status" -le 5 ] || fail "$what: exit $status ($(head -c 200 "$work/err"))"
    if [ "$status" -eq 3 ] || [ "$status" -eq 5 ]; then
      cmp -s "$image" "$work/w.trd" || fail "$what: failed with exit $status and changed the image"
      [ -z "$(ls -A "$out")" ] || fail "$what: failed with exit $status and left $(ls -A "$out")"
    fi
    # What was written reads back.
    if [ "$status" -le 1 ]; then
      "$tool" ls "$work/w.trd" >/dev/null 2>&1 || fail "$what: the image no longer reads"
      [ ! -f "$out/o.scl" ] || "$tool" ls "$out/o.scl" >/dev/null 2>&1 || fail "$what: the SCL written does not read"
    fi
  done
  case $name in
    cutshort.trd) ;;
    *)
      status=0
      "$tool" check "$image" >/dev/null 2>&1 || status=$?
      [ "$status" -eq 1 ] || fail "check $name: exit $status, not 1 (problems found)"
      ;;
  esac
done

[ "$failures" -eq 0 ]
