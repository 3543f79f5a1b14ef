#!/bin/sh
# velmora-tool on the disk images it reads besides TR-DOS ones, made here:
#  - +3DOS disks against Debian's libdsk-utils (dskform makes the disk, dsktrans the
#    standard DSK of an extended one) and cpmtools (cpmcp puts files in and takes them out,
#    cpmls lists them), with the +3 disk definition and the CPC data one: the same names and
#    the same bytes; a PLUS3DOS header read for ls, taken off by --as raw, kept by --as plus3,
#    made a tape header by --as tap; a program listed by basic, a screen drawn by scr.
# Usage: disks_test.sh VELMORA_TOOL FIXTURES
set -eu
tool=$1 fixtures=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
random() { perl -e 'srand($ARGV[1]); print pack "C*", map { int rand 256 } 1 .. $ARGV[0]' "$1" "$2"; }

# A file saved by +3DOS: the header of a type, length, two parameters, the bytes on stdin.
plus3_file() {
  perl -e '
    binmode STDIN; local $/; my $data = <STDIN>;
    my $h = "PLUS3DOS\x1A\x01\x00" . pack("V", 128 + length $data) . pack("C v v v", @ARGV) . "\x00";
    $h .= "\x00" x (127 - length $h);
    my $sum = 0; $sum += $_ for unpack "C*", $h;
    print $h, chr($sum % 256), $data;' "$@"
}
# A program of one line, 10 PRINT "HI", with autostart line 10: a program's length field
# holds all of it, its first parameter the line, its second the length without variables.
plus3_program() {
  printf '\000\012\006\000\365"HI"\015' | plus3_file 0 10 10 10
}

plus3="$work/plus3"
mkdir "$plus3"
random 3000 1 >"$plus3/small.bin"
random 40000 2 >"$plus3/large.bin"   # three extents
plus3_program >"$plus3/hello.bas"
plus3_file 3 6912 16384 32768 <"$fixtures/scr/flagUK.scr" >"$plus3/screen.scr"
for format in pcw:pcw180 cpcdata:cpcdata; do
  def=${format%%:*} libdsk=${format#*:}
  disk="$work/$def.dsk"
  dskform -type edsk -format "$libdsk" "$disk" >/dev/null 2>&1
  for f in small.bin large.bin hello.bas screen.scr; do
    cpmcp -f "$def" -T edsk "$disk" "$plus3/$f" "0:$f"
  done
  dsktrans -otype dsk "$disk" "$work/$def-standard.dsk" >/dev/null 2>&1
  for image in "$disk" "$work/$def-standard.dsk"; do
    what="$def $(basename "$image")"
    type=edsk; case "$image" in *-standard.dsk) type=dsk ;; esac
    cpmls -f "$def" -T "$type" "$image" | grep -v ':$' | tr 'a-z' 'A-Z' | sort >"$work/peer.ls"
    "$tool" ls "$image" | sort >"$work/ours.ls" || fail "$what: ls exit $?"
    cmp -s "$work/peer.ls" "$work/ours.ls" || fail "$what: ls differs: $(cat "$work/ours.ls") against $(cat "$work/peer.ls")"
    rm -rf "$work/got" && mkdir "$work/got"
    "$tool" get "$image" -o "$work/got" --as plus3 || fail "$what: get exit $?"
    for f in SMALL.BIN LARGE.BIN HELLO.BAS SCREEN.SCR; do
      cpmcp -f "$def" -T "$type" "$image" "0:$f" "$work/peer.$f"
      cmp -s "$work/got/$f" "$work/peer.$f" || fail "$what: $f differs from cpmcp's"
    done
  done
done

# The header: its fields in ls, the program without it, with it, as a tape, listed.
disk="$work/pcw.dsk"
"$tool" ls -l "$disk" HELLO.BAS | grep -q '^  *[0-9]*  HELLO.BAS    B     10    10   1$' ||
  fail "ls -l HELLO.BAS: $("$tool" ls -l "$disk" HELLO.BAS)"
rm -rf "$work/got" && mkdir "$work/got"
"$tool" get "$disk" HELLO.BAS -o "$work/got" --as raw
tail -c +129 "$plus3/hello.bas" | cmp -s - "$work/got/HELLO.BAS" || fail "get --as raw kept the header"
"$tool" get "$disk" HELLO.BAS -o "$work/got" --as tap
"$tool" basic "$work/got/HELLO.BAS.tap" --encoding utf8 >"$work/tape.txt" || fail "the tape's program: exit $?"
"$tool" basic "$disk" HELLO.BAS --encoding utf8 >"$work/disk.txt" || fail "basic HELLO.BAS: exit $?"
grep -q "10 *PRINT \"HI\"" "$work/disk.txt" || fail "basic HELLO.BAS: $(cat "$work/disk.txt")"
cmp -s "$work/tape.txt" "$work/disk.txt" || fail "the tape's program lists otherwise"
"$tool" ls -l "$work/got/HELLO.BAS.tap" | grep -q 'HELLO.BAS' || fail "the tape's name"
"$tool" scr "$disk" SCREEN.SCR -o "$work/disk.png" && "$tool" scr "$fixtures/scr/flagUK.scr" -o "$work/bare.png" &&
  cmp -s "$work/disk.png" "$work/bare.png" || fail "scr SCREEN.SCR is not the screen it holds"
# A +3 name with a container's extension is a NAME where the disk holds it.
[ "$("$tool" ls "$disk" SCREEN.SCR)" = SCREEN.SCR ] || fail "ls SCREEN.SCR: $("$tool" ls "$disk" SCREEN.SCR 2>&1)"
status=0
"$tool" get "$disk" SMALL.BIN -o "$work/got" --as tap 2>"$work/err" || status=$?
[ "$status" -eq 1 ] && grep -q 'no file header' "$work/err" || fail "a headerless file as a tape: exit $status"
# A header whose check byte is wrong is no header: warned of, the file read whole.
perl -e 'open my $f, "+<", $ARGV[0] or die; binmode $f; local $/; my $d = <$f>;
         my $at = index $d, "PLUS3DOS"; seek $f, $at + 127, 0; print $f "\x00"' "$disk"
"$tool" ls -l "$disk" HELLO.BAS 2>"$work/err" | grep -q 'HELLO.BAS    -' || fail "a wrong check byte still read as a header"
grep -q "check byte does not match" "$work/err" || fail "a wrong check byte not warned of"

# A name of blanks alone, name and extension, is listed and copied out as \x20.
perl -e 'open my $f, "+<", $ARGV[0] or die; binmode $f; local $/; my $d = <$f>;
         my $at = index $d, "SMALL   BIN"; seek $f, $at, 0; print $f " " x 11' "$disk"
"$tool" ls "$disk" | grep -qx '\\x20' || fail "a blank name lists as: $("$tool" ls "$disk" | head -1)"
rm -rf "$work/got" && mkdir "$work/got"
"$tool" get "$disk" --index 1 -o "$work/got" --as raw 2>"$work/err" && [ -s "$work/got/\\x20" ] ||
  fail "a blank name does not copy out: $(cat "$work/err")"

[ "$failures" -eq 0 ] || { echo "$failures failures" >&2; exit 1; }
