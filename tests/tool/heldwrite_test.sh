#!/bin/sh
# velmora-tool held inside its flush of the temporary (strace delays the call), so that
# something happens while the temporary exists:
#  - SIGINT (Ctrl+C), SIGTERM or SIGHUP: no temporary is left, and the image is as it was;
#  - another image moved into the path: it stays as it is, and the tool refuses (exit 6).
# Usage: heldwrite_test.sh VELMORA_TOOL
set -eu
tool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
command -v strace >/dev/null || { echo "strace is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
# Whatever the directory holds besides the test's own files.
others() { ls -A | grep -v -x -e img.trd -e f.bin -e before.trd -e pid -e moved.trd -e status || true; }
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cd "$work"
"$tool" new img.trd
printf 'some bytes' >f.bin
cp img.trd before.trd
# Starts a put held in its flush, and returns once its temporary exists.
heldPut() {
  rm -f pid status
  # A sanitizer build's leak check cannot run under a tracer.
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" strace -f -o /dev/null -e trace=fsync -e inject=fsync:delay_enter=1000000 \
    sh -c 'echo $$ >pid; "$0" put img.trd f.bin --name notes 2>/dev/null; echo $? >status' "$tool" &
  tracer=$!
  n=0
  while [ -z "$(others)" ]; do
    n=$((n + 1))
    [ $n -lt 500 ] || break
    sleep 0.01
  done
  [ -n "$(others)" ] || fail "no temporary seen while the tool wrote"
}

for signal in INT TERM HUP; do
  heldPut
  # The tool itself, not the tracer or the shell.
  kill -"$signal" "$(pgrep -P "$(cat pid)")"
  wait "$tracer" 2>/dev/null || true
  leftover=$(others)
  [ -z "$leftover" ] || fail "$signal: left $leftover"
  cmp -s img.trd before.trd || fail "$signal: the image changed"
done
heldPut
"$tool" new moved.trd --label moved
cp moved.trd expected.trd
mv moved.trd img.trd
wait "$tracer" 2>/dev/null || true
[ "$(cat status)" = 6 ] || fail "a put over an image moved in meanwhile exited $(cat status), not 6"
cmp -s img.trd expected.trd || fail "the image moved in was written over"
rm -f expected.trd
[ -z "$(others)" ] || fail "a refused put left $(others)"

[ "$failures" -eq 0 ] || exit 1
echo "heldwrite_test: all passed"
