#!/bin/sh
# A Midnight Commander session in tmux over a zip of a TRD image, an SCL archive and a TAP
# tape, made here by velmora-tool: mc enters the zip by its own zip handling, and Enter on
# each member lists its files through the extfs helper; F5 copies one out, the same bytes
# as velmora-tool get of the member inside the zip.
# Usage: zipsession.sh VELMORA_TOOL SOURCE_DIR
set -eu
tool=$1 source=$2
work=$(mktemp -d)
session="mczip-$$"
pane() { tmux -L toolzip "$@"; }
cleanup() {
  pane kill-session -t "$session" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

home="$work/home"
mkdir -p "$home/.local/share/mc/extfs.d" "$home/.config/mc" "$work/bin" "$work/disks" "$work/make" "$work/out" "$work/tmp"
cp "$source/mc/velmora" "$home/.local/share/mc/extfs.d/velmora"
cat "$source/mc/mc.ext.ini" /etc/mc/mc.ext.ini >"$home/.config/mc/mc.ext.ini"
ln -s "$tool" "$work/bin/velmora-tool"
cd "$work/make"
printf 'the first file' >first.bin
printf 'and the second' >second.bin
"$tool" new a.trd
"$tool" put a.trd first.bin --name first.C --start 32768
"$tool" put a.trd second.bin --name second.C
"$tool" convert a.trd b.scl
"$tool" convert a.trd c.tap
zip -q "$work/disks/set.zip" a.trd b.scl c.tap
cd "$work"

. "$source/tests/support/panewait.sh"
keys() { pane send-keys -t "$session" "$@"; }

pane -f /dev/null new-session -d -s "$session" -x 132 -y 40 \
  "env HOME='$home' TMPDIR='$work/tmp' PATH='$work/bin:/usr/bin:/bin' TERM=xterm mc -u -a '$work/disks' '$work/out'"
wait_for "set.zip"
keys Down Enter
wait_for "set.zip/uzip://" && wait_for "a.trd" && wait_for "c.tap"
# Each member, in the zip's order after ..: its files, then back to the zip.
row=1
for member in a.trd b.scl c.tap; do
  keys Home
  i=0
  while [ "$i" -lt "$row" ]; do keys Down; i=$((i + 1)); done
  keys Enter
  wait_for "$member/velmora://" && wait_for "first.C" && wait_for "second.C"
  if [ "$member" = a.trd ]; then
    keys End F5
    wait_for "Copy file"
    keys Enter
    sleep 1
    "$tool" get "$work/disks/set.zip//a.trd" second --as raw -O >"$work/expected"
    cmp -s "$work/out/second.C" "$work/expected" || fail "second.C copied out of the zip's image differs"
  fi
  keys C-PageUp
  wait_for "set.zip/uzip://"
  row=$((row + 1))
done
keys F10
[ "$failures" -eq 0 ]
