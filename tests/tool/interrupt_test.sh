#!/bin/sh
# A write of velmora-tool cut short by SIGINT (Ctrl+C), SIGTERM or SIGHUP leaves no temporary
# beside its file, and the file as it was. The tool is held inside its flush of the
# temporary (strace delays the call) so that the signal lands while the temporary exists.
# Usage: interrupt_test.sh VELMORA_TOOL
set -eu
tool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
command -v strace >/dev/null || { echo "strace is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
# Whatever the directory holds besides the test's own files.
others() { ls -A | grep -v -x -e img.trd -e f.bin -e before.trd -e pid || true; }
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cd "$work"
"$tool" new img.trd
printf 'some bytes' >f.bin
cp img.trd before.trd
for signal in INT TERM HUP; do
  rm -f pid
  strace -f -o /dev/null -e trace=fsync -e inject=fsync:delay_enter=1000000 \
    sh -c 'echo $$ >pid; exec "$0" put img.trd f.bin --name notes' "$tool" &
  tracer=$!
  # Wait for the temporary to appear, then signal the tool itself (not the tracer).
  n=0
  while [ -z "$(others)" ]; do
    n=$((n + 1))
    [ $n -lt 500 ] || break
    sleep 0.01
  done
  [ -n "$(others)" ] || fail "$signal: no temporary seen while the tool wrote"
  kill -"$signal" "$(cat pid)"
  wait "$tracer" 2>/dev/null || true
  leftover=$(others)
  [ -z "$leftover" ] || fail "$signal: left $leftover"
  cmp -s img.trd before.trd || fail "$signal: the image changed"
done
[ "$failures" -eq 0 ] || exit 1
echo "interrupt_test: all passed"
