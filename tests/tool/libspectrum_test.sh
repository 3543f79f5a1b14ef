#!/bin/sh
# A tape library's own test files, against that library's verdict on each: identify and ls
# refuse the damaged ones (exit 3, one line on standard error) and read the sound ones
# (exit 0), listing every data block tzxlist finds, none lost or invented across loops
# and jumps, and the screen of each snapshot.
# Usage: libspectrum_test.sh VELMORA_TOOL FIXTURES
set -eu
tool=$1 corpus=$2/peer/libspectrum
. "$(dirname "$0")/tapeblocks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# file, verdict
while read -r file verdict; do
  [ -f "$corpus/$file" ] || { fail "$file is not in the corpus"; continue; }
  for command in identify ls; do
    status=0
    "$tool" "$command" "$corpus/$file" >"$work/out" 2>"$work/err" || status=$?
    case $verdict in
      damaged | unknown)
        [ "$status" -eq 3 ] || fail "$command $file: exit $status, not 3"
        [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$command $file: not one line on standard error: $(cat "$work/err")"
        ;;
      sound)
        [ "$status" -eq 0 ] || fail "$command $file: exit $status: $(cat "$work/err")"
        ;;
    esac
  done
  case $verdict:$file in
    sound:*.tzx | sound:*.tap)
      peer_blocks "$corpus/$file" >"$work/peer"
      our_blocks "$corpus/$file" >"$work/ours" 2>/dev/null
      cmp -s "$work/peer" "$work/ours" ||
        fail "$file: data blocks (number, payload) differ from tzxlist's: $(diff "$work/peer" "$work/ours" | tr '\n' ' ')"
      ;;
    sound:*.z80)
      [ "$("$tool" ls "$corpus/$file")" = 'Screen$.C' ] || fail "$file: the snapshot's screen is not listed"
      ;;
  esac
done <<'EOF'
invalid.tzx unknown
invalid-gdb.tzx damaged
invalid-archiveinfo.tzx damaged
invalid-hardwareinfo.tzx damaged
invalid-warajevo-blockoffset.tap damaged
empty-drb.tzx sound
loop.tzx sound
loopend.tzx sound
jump.tzx sound
no-pilot-gdb.tzx sound
raw-data-block.tzx sound
trailing-pause-block.tzx sound
turbo-zeropilot.tzx sound
standard-tap.tap sound
complete-tzx.tzx sound
empty.z80 sound
plus3.z80 sound
EOF

# complete-tzx.tzx holds one block of every type: its three data blocks are the ones listed.
"$tool" ls "$corpus/complete-tzx.tzx" >"$work/complete" 2>/dev/null || true
[ "$(tr '\n' ' ' <"$work/complete")" = "block000.C block001.C block004.C " ] ||
  fail "complete-tzx.tzx lists $(tr '\n' ' ' <"$work/complete")"

[ "$failures" -eq 0 ]
