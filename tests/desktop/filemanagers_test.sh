#!/bin/sh
# The README's preview recipes, each in its own file manager, driven in tmux as a user
# would have it: lf with desktop/lf/previewer, ranger with desktop/ranger/scope.sh, vifm
# with desktop/vifm/vifmrc, fzf --preview as the README writes it, and mc's F3 with
# mc/mc.ext.ini. Each shows the catalogue of a disk image whose name has blanks and quotes.
# (yazi is not in Debian: its recipe is not run here.)
# Usage: filemanagers_test.sh VELMORA_TOOL SOURCE_DIR FIXTURES
set -eu
tool=$1 source=$2 fixtures=$3
work=$(mktemp -d)
session=none
pane() { tmux -L "velmora-desktop-$$" "$@"; }
# The file managers write their state as they end, after the server is gone: the folder is
# taken away once they have, and the test's own verdict is kept.
cleanup() {
  status=$?
  pane kill-server 2>/dev/null || true
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    rm -rf "$work" 2>/dev/null && break
    sleep 0.2
  done
  exit "$status"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

home="$work/home"
mkdir -p "$home/.config" "$work/bin" "$work/disks" "$work/tmp"
ln -s "$tool" "$work/bin/velmora-tool"
disk="$work/disks/Bob's \"best\" disk.trd"
cp "$fixtures/trd/EyeAche.trd" "$disk"
chmod u+w "$disk"
# What the catalogue of EyeAche.trd shows, and that no other file manager's preview does.
shown='EYEACHE-.B'

wait_tries=300
. "$source/tests/support/panewait.sh"
# Runs the command line in a new session of its own, named NAME, in the folder of the disk.
run() {
  session=$1
  pane -f /dev/null new-session -d -s "$session" -x 160 -y 40 \
    "cd '$work/disks' && env HOME='$home' XDG_CONFIG_HOME='$home/.config' TMPDIR='$work/tmp' SHELL=/bin/sh TERM=xterm-256color PATH='$work/bin:/usr/bin:/bin' $2; sleep 60"
}

# lf: the previewer set in lfrc.
mkdir -p "$home/.config/lf"
printf 'set previewer "%s"\n' "$source/desktop/lf/previewer" >"$home/.config/lf/lfrc"
run lf lf
wait_for "$shown" lf || :

# ranger: the preview script set in rc.conf. ranger turns previews off for root; there the
# script is run as ranger runs it: the file, the pane's width and height, a cache path and
# whether images are wanted, what it prints shown when it exits 0.
scope="$source/desktop/ranger/scope.sh"
if [ "$(id -u)" -eq 0 ]; then
  code=0
  PATH="$work/bin:/usr/bin:/bin" "$scope" "$disk" 70 20 "$work/tmp/cache.jpg" False >"$work/scope.out" </dev/null || code=$?
  [ "$code" = 0 ] || fail "ranger's scope.sh exits $code"
  grep -qF "$shown" "$work/scope.out" || fail "ranger's scope.sh shows: $(cat "$work/scope.out")"
  [ "$(wc -l <"$work/scope.out")" -le 20 ] || fail "ranger's scope.sh: more lines than the pane"
  code=0
  "$scope" "$work/home" 70 20 "$work/tmp/cache.jpg" False >/dev/null || code=$?
  [ "$code" = 1 ] || fail "ranger's scope.sh previews a folder (exit $code)"
else
  mkdir -p "$home/.config/ranger"
  printf 'set preview_script %s\nset use_preview_script true\nset preview_images false\n' "$scope" \
    >"$home/.config/ranger/rc.conf"
  run ranger ranger
  wait_for "$shown" ranger || :
fi

# vifm: the fileviewer lines in vifmrc, the view pane opened.
mkdir -p "$home/.config/vifm"
cp "$source/desktop/vifm/vifmrc" "$home/.config/vifm/vifmrc"
run vifm "vifm -c view ."
wait_for "disk.trd" vifm && pane send-keys -t "$session" j
wait_for "$shown" vifm || :

# fzf: the preview command as the README gives it.
preview=$(sed -n 's/^ *ls | fzf --preview //p' "$source/README.md" | head -n 1)
[ -n "$preview" ] || fail "no fzf recipe in the README"
printf '%s\n' "ls | fzf --preview $preview" >"$work/fzf.sh"
run fzf "sh '$work/fzf.sh'"
wait_for "$shown" fzf || :

# mc: F3 on the image, through the View line of the extension file.
mkdir -p "$home/.config/mc"
cat "$source/mc/mc.ext.ini" /etc/mc/mc.ext.ini >"$home/.config/mc/mc.ext.ini"
run mc "mc -u -a . ."
wait_for "disk.trd" mc && pane send-keys -t "$session" Down F3
wait_for "$shown" mc || :

[ "$failures" -eq 0 ]
