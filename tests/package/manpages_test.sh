#!/bin/sh
# Every option that velmora --help and velmora-tool's help of each command list appears in
# the program's man page, and every command of the tool has its entry there.
# Usage: manpages_test.sh VELMORA VELMORA_TOOL SOURCE_DIR
set -eu
velmora=$1 tool=$2 source=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# The page's text with roff's escaped hyphens as they print.
sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' "$source/man/velmora.1" >"$work/velmora.1"
sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' "$source/man/velmora-tool.1" >"$work/velmora-tool.1"
options() { grep -o -e '--[a-z][a-z0-9-]*' -e '\(^\|[ [|]\)-[a-zA-Z]\b' | sed 's/^[ [|]//' | sort -u; }

"$velmora" --help | options >"$work/options"
[ -s "$work/options" ] || fail "velmora --help lists no option"
while read -r option; do
  grep -q -e "$option\\b" "$work/velmora.1" || fail "velmora(1) lacks $option"
done <"$work/options"

"$tool" --help | sed -n 's/^  \([a-z]*\) .*/\1/p' >"$work/commands"
[ "$(wc -l <"$work/commands")" -ge 14 ] || fail "velmora-tool --help lists $(wc -l <"$work/commands") commands"
while read -r command; do
  grep -q "^\\.BI \"$command " "$work/velmora-tool.1" || fail "velmora-tool(1) has no entry for $command"
  "$tool" help "$command" | options >"$work/options"
  while read -r option; do
    grep -q -e "$option\\b" "$work/velmora-tool.1" || fail "velmora-tool(1) lacks $option of $command"
  done <"$work/options"
done <"$work/commands"
[ "$failures" -eq 0 ]
