#!/bin/sh
# The Debian package this build makes, as cpack -G DEB makes it, passes lintian with no
# error and no warning.
# Usage: lintian_test.sh CPACK BUILD_DIR VERSION
set -eu
cpack=$1 build=$2 version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; exit 1; }
deb="$work/velmora_${version}_$(dpkg --print-architecture).deb"
# Errors and warnings only; what lintian says besides (info, pedantic) is shown, not held against it.
lintian --fail-on error,warning --display-info "$deb" >"$work/lintian.log" 2>&1 || {
  cat "$work/lintian.log" >&2
  echo "FAIL: lintian finds errors or warnings in $(basename "$deb")" >&2
  exit 1
}
cat "$work/lintian.log"
