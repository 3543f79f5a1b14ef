#!/bin/sh
# What ./run installs is what building and running need: no test, fuzz or benchmark tool,
# while ./test's list holds those and all of ./run's.
# Usage: setup_test.sh SOURCE_DIR
set -eu
source=$1
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
build=$("$source/scripts/install-deps" build --list)
test=$("$source/scripts/install-deps" test --list)
grep -q 'install-deps" build' "$source/run" || fail "./run does not install the build's list"
grep -q 'install-deps" test' "$source/test" || fail "./test does not install the test's list"
for tool in clang libgtest-dev libgmock-dev libbenchmark-dev xvfb xterm mlterm kitty openbox mc tmux lintian \
  lf ranger vifm fzf fuse-emulator-utils; do
  printf '%s\n' "$build" | grep -qx "$tool" && fail "./run installs $tool"
  printf '%s\n' "$test" | grep -qx "$tool" || fail "./test does not install $tool"
done
for package in $build; do
  printf '%s\n' "$test" | grep -qx "$package" || fail "./test lacks $package of ./run's list"
done
[ "$failures" -eq 0 ]
