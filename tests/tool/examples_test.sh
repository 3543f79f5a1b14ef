#!/bin/sh
# Every line of the man page's EXAMPLES section runs as written, and exits 0, in a folder
# of the files it names.
# Usage: examples_test.sh VELMORA_TOOL SOURCE_DIR FIXTURES
set -eu
tool=$1 source=$2 fixtures=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
mkdir "$work/bin" "$work/run" "$work/run/out"
ln -s "$tool" "$work/bin/velmora-tool"
cd "$work/run"
cp "$fixtures/trd/EyeAche.trd" game.trd
cp "$fixtures/scl/xnx.scl" game.scl
cp "$fixtures/hobeta/UMT2_3.\$B" 'loader.$B'
cp "$fixtures/scr/u3.SCR" screen.scr
# The shared fixtures are read-only; the copies are the examples' own.
chmod u+w ./*
printf 'code' >code.bin
"$tool" new disk.trd
"$tool" put disk.trd code.bin --name game.B --type B
"$tool" get disk.trd game.B --as tap
mv game.B.tap game.tap
# A collection for the index's examples, and a catalogue that names all of it.
mkdir zx
cp game.tap zx/
printf 'game (\n\tname "Game"\n\trom ( name "game.tap" sha1 %s )\n)\n' "$(sha1sum zx/game.tap | cut -c1-40)" >set.dat
# The lines between .SH EXAMPLES and the end of its .nf block, the roff escapes undone.
sed -n '/^\.SH EXAMPLES/,/^\.fi/p' "$source/man/velmora-tool.1" | grep '^velmora' |
  sed -e 's/\\-/-/g' -e "s/\\\\(aq/'/g" >"$work/examples"
[ -s "$work/examples" ] || { echo "FAIL: no examples found" >&2; exit 1; }
while IFS= read -r line; do
  PATH="$work/bin:$PATH" sh -c "$line" >/dev/null 2>"$work/err" </dev/null ||
    { echo "FAIL: $line exits $?: $(cat "$work/err")" >&2; failures=$((failures + 1)); }
done <"$work/examples"
[ "$failures" -eq 0 ]
