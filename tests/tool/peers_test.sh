#!/bin/sh
# velmora-tool against independent peers from Debian's fuse-emulator-utils:
#  - scl2trd: every SCL fixture converts to the same 640 KiB image but for the bytes the
#    two leave differently (listed below);
#  - listbasic: every BASIC program of the TAP fixtures lists the same lines but for the
#    known differences (below);
#  - tapeconv and tzxlist: the TZX made of each TAP fixture holds the blocks tzxlist reads,
#    and the same files, byte for byte, as the TAP.
# Usage: peers_test.sh VELMORA_TOOL FIXTURES
set -eu
tool=$1 fixtures=$2
. "$(dirname "$0")/tapeblocks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# --- scl2trd
# Offsets where the two images may differ, all in track 0:
#   2282-2290  system sector bytes 234-242, unused: scl2trd writes blanks, we zeros
#   2293-2300  system sector bytes 245-252, the label: scl2trd "Fuse", we "Velmora"
#   2304-2305  the first two bytes of sector 9, unused: scl2trd writes "FU", we zeros
may_differ() {
  [ "$1" -ge 2282 ] && [ "$1" -le 2290 ] && return 0
  [ "$1" -ge 2293 ] && [ "$1" -le 2300 ] && return 0
  [ "$1" -ge 2304 ] && [ "$1" -le 2305 ] && return 0
  return 1
}
for scl in "$fixtures"/scl/*; do
  name=$(basename "$scl")
  cp "$scl" "$work/in.scl"
  rm -f "$work/ours.trd" "$work/peer.trd"
  "$tool" convert "$work/in.scl" "$work/ours.trd" || { fail "convert $name: exit $?"; continue; }
  scl2trd "$work/in.scl" "$work/peer.trd" >/dev/null
  [ "$(stat -c %s "$work/ours.trd")" -eq "$(stat -c %s "$work/peer.trd")" ] || fail "$name: the images differ in size"
  cmp -l "$work/ours.trd" "$work/peer.trd" | while read -r position ours peer; do
    may_differ $((position - 1)) || echo "$((position - 1))"
  done >"$work/unexpected"
  [ -s "$work/unexpected" ] && fail "$name: the images differ at offsets $(head -n 20 "$work/unexpected" | tr '\n' ' ')"
done

# --- listbasic
# Both listings brought to one form: numbered lines only, without blanks (we put a blank
# each side of every keyword, as the Spectrum does; listbasic trims them), every block
# graphic, user-defined graphic and the circled C as "?" (listbasic escapes them, we give
# the PC characters of their codes), and our "=>" and "ASC" as listbasic's ">=" and "ACS". Our lines are
# cut at 255 characters, so a line that reaches it need only begin the peer's. Our header
# and trailer lines begin with ";".
normal_form() {
  LC_ALL=C awk -v ours="$1" '
    /^;/ && ours { next }
    {
      if (!match($0, /^ *[0-9]+ /)) { print "unnumbered: " $0; next }
      cut = ours && length($0) >= 255
      number = substr($0, 1, RLENGTH - 1); sub(/^ */, "", number)
      text = substr($0, RLENGTH + 1)
      if (ours) {
        sub(/\r$/, "", text)
        gsub(/ => /, ">=", text)
        gsub(/ ASC /, "ACS", text)
        gsub(/[\177-\377]/, "?", text)
      } else {
        # Its escapes read from left to right, so that an escaped backslash ("\\") is
        # never taken for the start of another escape.
        out = ""
        while ((i = index(text, "\\")) > 0) {
          out = out substr(text, 1, i - 1)
          rest = substr(text, i + 1)
          if (substr(rest, 1, 1) == "\\") { out = out "\\"; text = substr(rest, 2) }
          else if (substr(rest, 1, 1) ~ /[*a-u]/) { out = out "?"; text = substr(rest, 2) }
          else if (substr(rest, 1, 2) ~ /^[ .'"'"':][ .'"'"':]$/) { out = out "?"; text = substr(rest, 3) }
          else { out = out "\\"; text = rest }
        }
        text = out text
      }
      gsub(/ /, "", text)
      print (cut ? "cut " : "") number " " text
    }'
}
# A program line of ours agrees when it is the peer's, or a cut beginning of it.
agree() {
  awk 'NR == FNR { peer[FNR] = $0; lines = FNR; next }
       {
         if (FNR > lines) { print "extra line " FNR ": " $0; next }
         if (sub(/^cut /, "")) { if (index(peer[FNR], $0) != 1) print "line " FNR ": " $0 " / " peer[FNR] }
         else if ($0 != peer[FNR]) print "line " FNR ": " $0 " / " peer[FNR]
       }
       END { if (FNR < lines) print "missing lines from " FNR + 1 }' "$1" "$2"
}
for tap in "$fixtures"/tap/*.tap "$fixtures"/tap/*.TAP; do
  name=$(basename "$tap")
  peer_status=0
  listbasic "$tap" >"$work/peer.txt" 2>/dev/null || peer_status=$?
  # listbasic stops on a program that runs past its block, mid-line: only its finished
  # lines are compared, and ours may go on.
  if [ "$peer_status" -ne 0 ]; then
    sed -i '$d' "$work/peer.txt"
  fi
  normal_form 0 <"$work/peer.txt" >"$work/peer.norm"
  : >"$work/ours.txt"
  "$tool" ls "$tap" | grep '\.B$' >"$work/programs" || true
  while read -r program; do
    pattern=$(printf '%s' "$program" | sed 's/[*?[]/\\&/g')
    "$tool" basic "$tap" "$pattern" >>"$work/ours.txt" || fail "basic $name $program: exit $?"
  done <"$work/programs"
  normal_form 1 <"$work/ours.txt" >"$work/ours.norm"
  if [ "$peer_status" -ne 0 ]; then
    head -n "$(wc -l <"$work/peer.norm")" "$work/ours.norm" >"$work/ours.cut"
    mv "$work/ours.cut" "$work/ours.norm"
  fi
  agree "$work/peer.norm" "$work/ours.norm" >"$work/disagree"
  [ -s "$work/disagree" ] && fail "$name: the listings disagree: $(head -n 5 "$work/disagree")"
done

# --- tapeconv and tzxlist
for tap in "$fixtures"/tap/*.tap "$fixtures"/tap/*.TAP; do
  name=$(basename "$tap")
  [ -s "$tap" ] || continue
  cp "$tap" "$work/in.tap"
  rm -f "$work/in.tzx"
  tapeconv "$work/in.tap" "$work/in.tzx" >/dev/null 2>&1 || { fail "tapeconv $name failed"; continue; }
  peer_blocks "$work/in.tzx" >"$work/peer.blocks"
  our_blocks "$work/in.tzx" >"$work/ours.blocks" 2>/dev/null
  cmp -s "$work/peer.blocks" "$work/ours.blocks" ||
    fail "$name as TZX: data blocks (number, payload) differ from tzxlist's: $(diff "$work/peer.blocks" "$work/ours.blocks" | head -n 6 | tr '\n' ' ')"
  "$tool" ls "$work/in.tap" >"$work/tap.names" 2>/dev/null
  "$tool" ls "$work/in.tzx" >"$work/tzx.names" 2>/dev/null
  cmp -s "$work/tap.names" "$work/tzx.names" || fail "$name: the TZX lists other files than the TAP"
  "$tool" get "$work/in.tap" --as raw -O >"$work/tap.bytes" 2>/dev/null
  "$tool" get "$work/in.tzx" --as raw -O >"$work/tzx.bytes" 2>/dev/null
  cmp -s "$work/tap.bytes" "$work/tzx.bytes" || fail "$name: the TZX's files differ from the TAP's"
done

[ "$failures" -eq 0 ]
