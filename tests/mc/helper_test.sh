#!/bin/sh
# The extfs helper as mc calls it, without mc:
#  - every entry it lists of every TRD, SCL and TAP fixture (and of FDI, UDI and +3 DSK
#    disks made of them) is listed once and copies out
#    with the size it listed (names with a leading dash, a blank type, pattern characters,
#    escaped bytes and two files of one name among them);
#  - two files of one name are two entries, each its own file, the second under a name no
#    file of the image has; rm of one leaves the other;
#  - an archive that cannot be read fails the listing; a failed copyout leaves no target;
#  - names with a slash, a blank type and pattern characters go in, list, come out and are
#    deleted by the names it lists; a blank name of type . is no ..;
#  - a copyin over an entry (mc's Overwrite? answered Yes) replaces that file, and a file
#    copied out and back in keeps its name, type and start.
# Usage: helper_test.sh VELMORA_TOOL SOURCE_DIR FIXTURES
set -eu
tool=$1 source=$2 fixtures=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
mkdir "$work/bin"
ln -s "$tool" "$work/bin/velmora-tool"
helper() { PATH="$work/bin:$PATH" sh "$source/mc/velmora" "$@"; }

# The read-only disks too: a TR-DOS image as FDI and UDI, and a +3 disk of two files.
"$tool" convert "$fixtures/trd/EyeAche.trd" "$work/EyeAche.fdi"
"$tool" convert "$fixtures/trd/EyeAche.trd" "$work/EyeAche.udi"
dskform -type edsk -format pcw180 "$work/plus3.dsk" >/dev/null 2>&1
head -c 3000 "$fixtures/trd/EyeAche.trd" >"$work/part.bin"
head -c 70000 "$fixtures/trd/EyeAche.trd" >"$work/long.bin"  # longer than a length field holds
cpmcp -f pcw -T edsk "$work/plus3.dsk" "$work/part.bin" "$work/long.bin" "$fixtures/scr/flagUK.scr" 0:
latin1=$(printf '%s/pl\351.dsk' "$work")  # a path that is not UTF-8
cp "$work/plus3.dsk" "$latin1"
for archive in "$fixtures"/trd/* "$fixtures"/scl/* "$fixtures"/tap/*.tap "$fixtures"/tap/*.TAP \
               "$work/EyeAche.fdi" "$work/EyeAche.udi" "$work/plus3.dsk" "$latin1"; do
  name=$(basename "$archive")
  helper list "$archive" >"$work/list" 2>"$work/err" || { fail "list $name: $(cat "$work/err")"; continue; }
  sed 's/^\([^ ]* \)\{7\}//' "$work/list" | sort | uniq -d >"$work/twice"
  [ -s "$work/twice" ] && fail "$name lists one entry twice: $(cat "$work/twice")"
  while read -r mode links owner group size day time entry; do
    helper copyout "$archive" "$entry" "$work/out" 2>"$work/err" || { fail "copyout $name '$entry': $(cat "$work/err")"; continue; }
    [ "$(stat -c %s "$work/out")" = "$size" ] || fail "$name '$entry': listed $size bytes, copied $(stat -c %s "$work/out")"
  done <"$work/list"
done

rm -f "$work/out"
helper copyout "$fixtures/trd/EyeAche.trd" 'nothere.C' "$work/out" 2>/dev/null && fail "copyout of a missing name succeeds"
[ -e "$work/out" ] && fail "copyout of a missing name leaves $work/out behind"

helper list "$fixtures/peer/libspectrum/invalid-gdb.tzx" >"$work/list" 2>/dev/null &&
  fail "a damaged tape lists as $(cat "$work/list")"

"$tool" new "$work/disk.trd"
printf 'slash' >"$work/slash"
printf 'blank type' >"$work/blank"
printf 'star' >"$work/star"
helper copyin "$work/disk.trd" 'a\x2Fb.C' "$work/slash"
helper copyin "$work/disk.trd" 'blank.\x20' "$work/blank"
helper copyin "$work/disk.trd" 'st*r?.C' "$work/star"
helper copyin "$work/disk.trd" 'hobeta.$C' "$fixtures/hobeta/ms11.\$c"
helper list "$work/disk.trd" | sed 's/^\([^ ]* \)\{7\}//' >"$work/names"
printf '%s\n' 'a\x2Fb.C' 'blank.\x20' 'st*r?.C' 'ms11.C' >"$work/expected"
cmp -s "$work/names" "$work/expected" || fail "the image lists $(tr '\n' ' ' <"$work/names")"
for entry in 'a\x2Fb.C:slash' 'blank.\x20:blank' 'st*r?.C:star'; do
  helper copyout "$work/disk.trd" "${entry%%:*}" "$work/out"
  cmp -s "$work/out" "$work/${entry##*:}" || fail "${entry%%:*} comes out as $(cat "$work/out")"
done
helper rm "$work/disk.trd" 'st*r?.C'
helper rm "$work/disk.trd" 'a\x2Fb.C'
[ "$(helper list "$work/disk.trd" | sed 's/^\([^ ]* \)\{7\}//' | tr '\n' ' ')" = 'blank.\x20 ms11.C ' ] ||
  fail "after rm the image lists $(helper list "$work/disk.trd")"

# Two files called same.C, and a third called as the second would be shown.
"$tool" new "$work/twins.trd"
for entry in same.C:first same.C:second 'same~2.C:third'; do
  printf '%s' "${entry##*:}" >"$work/${entry##*:}"
  "$tool" put --name "${entry%%:*}" -- "$work/twins.trd" "$work/${entry##*:}"
done
helper list "$work/twins.trd" | sed 's/^\([^ ]* \)\{7\}//' >"$work/names"
printf '%s\n' same.C 'same~3.C' 'same~2.C' >"$work/expected"
cmp -s "$work/names" "$work/expected" || fail "the twins list as $(tr '\n' ' ' <"$work/names")"
for entry in same.C:first 'same~3.C:second' 'same~2.C:third'; do
  helper copyout "$work/twins.trd" "${entry%%:*}" "$work/out"
  cmp -s "$work/out" "$work/${entry##*:}" || fail "${entry%%:*} comes out as $(cat "$work/out")"
done
helper rm "$work/twins.trd" 'same~3.C'
[ "$(helper list "$work/twins.trd" | sed 's/^\([^ ]* \)\{7\}//' | tr '\n' ' ')" = 'same.C same~2.C ' ] ||
  fail "after rm of same~3.C the twins list as $(helper list "$work/twins.trd")"
helper copyout "$work/twins.trd" same.C "$work/out"
cmp -s "$work/out" "$work/first" || fail "after rm of same~3.C, same.C comes out as $(cat "$work/out")"

# A blank name of type . would be mc's parent folder.
"$tool" new "$work/blank.trd"
"$tool" put --name '\x20.\x2E' -- "$work/blank.trd" "$work/blank"
[ "$(helper list "$work/blank.trd" | sed 's/^\([^ ]* \)\{7\}//')" = '\x2E.' ] ||
  fail "a blank name of type . lists as $(helper list "$work/blank.trd")"
helper copyout "$work/blank.trd" '\x2E.' "$work/out"
cmp -s "$work/out" "$work/blank" || fail "\\x2E. comes out as $(cat "$work/out")"

# Overwrite: the file of that name is replaced, whichever of two it is, in its own name,
# type and start.
"$tool" new "$work/over.trd"
"$tool" put --name notes.C --start 0 -- "$work/over.trd" "$work/first"
"$tool" put --name boot.B -- "$work/over.trd" "$work/first"
"$tool" put --name boot.B --autostart 10 -- "$work/over.trd" "$work/second"
"$tool" put --name code.C --start 0x1234 -- "$work/over.trd" "$work/first"
"$tool" get --as hobeta -O --index 2 -- "$work/over.trd" >"$work/boot2.hobeta"
"$tool" get --as hobeta -O --index 3 -- "$work/over.trd" >"$work/code.hobeta"
printf 'new notes' >"$work/notes"
helper copyin "$work/over.trd" notes.C "$work/notes"
helper copyout "$work/over.trd" 'boot~2.B' "$work/boot2"
helper copyin "$work/over.trd" 'boot~2.B' "$work/boot2"
helper copyout "$work/over.trd" code.C "$work/code"
helper copyin "$work/over.trd" code.C "$work/code"
helper list "$work/over.trd" | sed 's/^\([^ ]* \)\{7\}//' | sort >"$work/names"
printf '%s\n' boot.B 'boot~2.B' code.C notes.C >"$work/expected"
cmp -s "$work/names" "$work/expected" || fail "after the overwrites the image lists $(tr '\n' ' ' <"$work/names")"
helper copyout "$work/over.trd" notes.C "$work/out"
cmp -s "$work/out" "$work/notes" || fail "the overwritten notes.C comes out as $(cat "$work/out")"
"$tool" ls -l "$work/over.trd" notes.C >"$work/long"
grep -q '^ *[0-9]*  notes.C *C *0 *9 ' "$work/long" || fail "notes.C lost its start: $(cat "$work/long")"
# Copied out and back in, the second boot.B (its autostart line too) and code.C are as they
# were: header and sectors.
find_index() { "$tool" ls --json -- "$work/over.trd" | grep -o "{\"index\":[0-9]*,\"name\":\"$1\"" | sed -n "${2}s/[^0-9]//gp"; }
"$tool" get --as hobeta -O --index "$(find_index boot.B 2)" -- "$work/over.trd" | cmp -s - "$work/boot2.hobeta" ||
  fail "boot~2.B copied out and in is not as it was: $("$tool" ls -l "$work/over.trd")"
"$tool" get --as hobeta -O --index "$(find_index code.C 1)" -- "$work/over.trd" | cmp -s - "$work/code.hobeta" ||
  fail "code.C copied out and in is not as it was: $("$tool" ls -l "$work/over.trd")"

[ "$failures" -eq 0 ]
