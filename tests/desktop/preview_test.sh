#!/bin/sh
# velmora-tool preview as a preview pane runs it: for every fixture (a tape library's
# malformed test files too), in every format and in panes large and small, it ends (5 s at
# most), prints no more lines than the pane has, writes no file, and in text format sends
# no escape sequence. A FIFO, a device, a folder and malformed files end at once with exit 3
# and nothing on standard output. What it shows: a catalogue, a listing in UTF-8, a picture
# beside a catalogue.
# Usage: preview_test.sh VELMORA_TOOL SOURCE_DIR FIXTURES
set -eu
tool=$1 fixtures=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
mkdir "$work/cwd"
esc=$(printf '\033')

lines_of() { tr -cd '\n' <"$1" | wc -c; }
for file in "$fixtures"/trd/* "$fixtures"/scl/* "$fixtures"/tap/*.[tT][aA][pP] "$fixtures"/tap/*.tzx \
  "$fixtures"/z80/* "$fixtures"/scr/* "$fixtures"/hobeta/* "$fixtures"/peer/libspectrum/*; do
  for format in text ansi sixel kitty; do
    for pane in "80 24" "30 5" "200 60" "1 1"; do
      set -- $pane
      code=0
      (cd "$work/cwd" && timeout 5 "$tool" preview "$file" --width "$1" --height "$2" --format "$format") \
        >"$work/out" 2>"$work/err" || code=$?
      case $code in
        0) ;;
        3) [ -s "$work/out" ] && fail "$file: exit 3 with a preview"; [ -s "$work/err" ] || fail "$file: exit 3 saying nothing" ;;
        *) fail "$file $format $pane: exit $code: $(cat "$work/err")"; continue ;;
      esac
      [ "$(lines_of "$work/out")" -le "$2" ] || fail "$file $format $pane: $(lines_of "$work/out") lines"
      [ "$format" = text ] && grep -q "$esc" "$work/out" && fail "$file: text format with escape sequences"
      [ -z "$(ls -A "$work/cwd")" ] || { fail "$file: files written: $(ls -A "$work/cwd")"; rm -rf "$work/cwd"/*; }
    done
  done
done

# What never ends, or is not what it claims to be.
mkfifo "$work/pipe.trd"
mkdir "$work/folder.scl"
head -c 10 "$fixtures/trd/EyeAche.trd" >"$work/short.trd"
head -c 100 "$fixtures/tap/LIFE.TAP" >"$work/cut.tap"
printf 'ZXTape!\032\002\000' >"$work/version.tzx"
: >"$work/empty.z80"
head -c 3000 /dev/urandom >"$work/random.\$c"
for file in "$work/pipe.trd" /dev/zero "$work/folder.scl" "$work/short.trd" "$work/cut.tap" "$work/version.tzx" \
  "$work/empty.z80" "$work/random.\$c" "$work/missing.trd"; do
  code=0
  timeout 5 "$tool" preview "$file" >"$work/out" 2>"$work/err" </dev/null || code=$?
  [ "$code" = 3 ] || fail "$file: exit $code, not 3"
  [ -s "$work/out" ] && fail "$file: printed $(head -c 80 "$work/out")"
  [ "$(wc -l <"$work/err")" = 1 ] || fail "$file: not one line of reason: $(cat "$work/err")"
done

# A disk's catalogue; a program's listing with the Spectrum's own characters; a tape's
# loading screen beside its catalogue.
"$tool" preview "$fixtures/trd/EyeAche.trd" --format text >"$work/out"
head -n 1 "$work/out" | grep -q '^TRD "[^"]*", 80 tracks, 2 sides, [0-9]* free, 2 files$' || fail "TRD head: $(head -n 1 "$work/out")"
grep -q '^boot.B  *2568  *2568$' "$work/out" || fail "no boot.B row: $(cat "$work/out")"
printf '\000\012\007\000\365\042\140\177\136\042\015' >"$work/sym.B"
mkdir "$work/hobeta"
"$tool" new "$work/sym.trd" "$work/sym.B" && "$tool" get "$work/sym.trd" sym.B -o "$work/hobeta"
"$tool" preview "$work/hobeta/"* >"$work/out"
[ "$(cat "$work/out")" = '    10  PRINT "£©↑"' ] || fail "the listing: $(cat "$work/out")"
"$tool" preview "$fixtures/tap/gplotter.tap" --width 100 --height 12 >"$work/out"
[ "$(lines_of "$work/out")" = 12 ] || fail "gplotter: $(lines_of "$work/out") lines"
head -n 1 "$work/out" | grep -q '▀.*  TAP, 8 files$' || fail "gplotter's picture and head: $(head -n 1 "$work/out")"
"$tool" preview "$fixtures/tap/gplotter.tap" --format text >"$work/out"
grep -q '▀' "$work/out" && fail "a picture in text format"

[ "$failures" -eq 0 ]
