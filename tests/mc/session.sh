#!/bin/sh
# A Midnight Commander session in tmux over the extfs helper, in a temporary HOME: Enter on
# a TRD image, an SCL archive and a TAP tape lists their files; F5 copies a file out (the
# same bytes as velmora-tool get), F8 marks one deleted, F5 from the other panel copies a
# Hobeta file into the image; of two files of one name, each copies out and is deleted
# alone; a file copied out, changed and copied back in over itself (Overwrite? Yes)
# replaces it, with its start.
# Usage: session.sh VELMORA_TOOL SOURCE_DIR FIXTURES
set -eu
tool=$1 source=$2 fixtures=$3
work=$(mktemp -d)
session="mc-$$"
pane() { tmux -L toolpkg "$@"; }
cleanup() {
  pane kill-session -t "$session" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The helper and the extension section where a user puts them, velmora-tool on the PATH;
# mc's own temporary files in the test's folder too.
home="$work/home"
mkdir -p "$home/.local/share/mc/extfs.d" "$home/.config/mc" "$work/bin" "$work/disks" "$work/out" "$work/tmp"
cp "$source/mc/velmora" "$home/.local/share/mc/extfs.d/velmora"
cat "$source/mc/mc.ext.ini" /etc/mc/mc.ext.ini >"$home/.config/mc/mc.ext.ini"
ln -s "$tool" "$work/bin/velmora-tool"
cp "$fixtures/trd/example_ft.trd" "$work/disks/a.trd"
cp "$fixtures/scl/STORM13.SCL" "$work/disks/b.scl"
cp "$fixtures/tap/LIFE.TAP" "$work/disks/c.tap"
cp "$fixtures/hobeta/m20.\$c" "$work/out/m20.\$c"
# Two files called same.C.
"$tool" new "$work/disks/d.trd"
printf first >"$work/first"
printf second >"$work/second"
"$tool" put --name same.C -- "$work/disks/d.trd" "$work/first"
"$tool" put --name same.C -- "$work/disks/d.trd" "$work/second"
# A file to copy out and back in over itself.
"$tool" new "$work/disks/e.trd"
"$tool" put --name notes.C --start 1000 -- "$work/disks/e.trd" "$work/first"
# The shared fixtures are read-only; the copies are the session's own.
chmod u+w "$work/disks/"* "$work/out/"*

. "$source/tests/support/panewait.sh"
keys() { pane send-keys -t "$session" "$@"; }

pane -f /dev/null new-session -d -s "$session" -x 132 -y 40 \
  "env HOME='$home' TMPDIR='$work/tmp' PATH='$work/bin:/usr/bin:/bin' TERM=xterm mc -u -a '$work/disks' '$work/out'"
wait_for "a.trd"

# The image: its files as entries, boot first.
keys Down Enter
wait_for "example.B" && wait_for "example.C"
# Copy example.C out into the other panel's folder (End is the last entry).
keys End F5
wait_for "Copy file"
keys Enter
sleep 1
"$tool" get "$work/disks/a.trd" example.C --as raw -O >"$work/expected.C"
cmp -s "$work/out/example.C" "$work/expected.C" || fail "example.C copied out is not velmora-tool's raw file"

# Delete boot.B (the first entry after ..).
keys Home Down F8
wait_for "Delete"
keys Enter
sleep 1
"$tool" ls "$work/disks/a.trd" >"$work/after-rm"
grep -qx boot.B "$work/after-rm" && fail "boot.B is still live after F8: $(cat "$work/after-rm")"
grep -qx example.B "$work/after-rm" || fail "example.B went with boot.B"

# Copy the Hobeta file in from the other panel.
keys Tab End F5
wait_for "Copy file"
keys Enter
sleep 1
"$tool" ls "$work/disks/a.trd" | grep -qx m20.C || fail "m20.\$c was not copied into the image"

# Leave the image; the archive and the tape list their files too.
keys Tab C-PageUp
wait_for "b.scl"
keys Home Down Down Enter
wait_for "STRM1.3+.B" && wait_for "stormsts.C" && wait_for "STORMhlp.W"
keys C-PageUp
wait_for "c.tap"
keys Home Down Down Down Enter
wait_for "Lifeguard.B" && wait_for "ulf2^.c.C"

# The image of two files called same.C: the second is same~2.C, and copies out its own
# bytes; F8 on the first leaves the second.
keys C-PageUp
wait_for "d.trd"
keys End Up Enter
wait_for "same~2.C"
keys End F5
wait_for "Copy file"
keys Enter
sleep 1
cmp -s "$work/out/same~2.C" "$work/second" || fail "same~2.C copied out is not the second same.C"
keys Home Down F8
wait_for "Delete"
keys Enter
sleep 1
"$tool" get --as raw -O "$work/disks/d.trd" same.C >"$work/left"
cmp -s "$work/left" "$work/second" || fail "after F8 on the first same.C, same.C is $(cat "$work/left")"

# notes.C out, changed, and back in over itself: mc asks, and Yes replaces it.
keys C-PageUp
wait_for "e.trd"
keys End Enter
wait_for "notes.C"
keys End F5
wait_for "Copy file"
keys Enter
sleep 1
printf changed >"$work/out/notes.C"
rm -f "$work/out/same~2.C"
keys Tab C-r End F5
wait_for "Copy file"
keys Enter
wait_for "Overwrite this file?"
keys y
sleep 1
"$tool" get --as raw -O "$work/disks/e.trd" notes.C >"$work/left"
[ "$(cat "$work/left")" = changed ] || fail "notes.C copied in over itself is $(cat "$work/left")"
"$tool" ls -l "$work/disks/e.trd" >"$work/long"
grep -q '^ *[0-9]*  notes.C *C *1000 *7 ' "$work/long" && [ "$(grep -c notes.C "$work/long")" -eq 1 ] ||
  fail "after the overwrite the image holds $(cat "$work/long")"
keys F10
[ "$failures" -eq 0 ]
