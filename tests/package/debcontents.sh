#!/bin/sh
# Builds the Debian package into a temporary folder and checks what is in it, without
# installing anything: the control fields, the file list with modes, and that the man
# pages, the copyright file and the programs in it are the ones this tree makes.
# Usage: debcontents.sh CPACK BUILD_DIR SOURCE_DIR VERSION WITH_TOOL(0|1)
set -eu
cpack=$1 build=$2 source=$3 version=$4 with_tool=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; exit 1; }
deb="$work/velmora_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { ls "$work" >&2; echo "FAIL: no $deb" >&2; exit 1; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = velmora ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)'"
[ -n "$(field Section)" ] || fail "no Section"
case $(field Maintainer) in *'<'*@*'>') ;; *) fail "Maintainer '$(field Maintainer)' has no address" ;; esac
for lib in libchafa0 libpng16-16 libc6; do
  field Depends | grep -q "\\b$lib\\b" || fail "Depends lacks $lib: $(field Depends)"
done
# SDL2 is opened only for --window.
field Depends | grep -q libsdl2 && fail "Depends holds SDL2: $(field Depends)"
field Recommends | grep -q '\blibsdl2-2.0-0\b' || fail "Recommends lacks SDL2: $(field Recommends)"
dpkg-deb -I "$deb" | grep -q '^ Description: .*ZX Spectrum' || fail "no Description"

# Mode, owner and path of every file that must be there.
dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 }' >"$work/contents"
expect() {
  grep -qx -- "$1 root/root $2" "$work/contents" || fail "missing or wrong mode: $1 $2"
}
expect -rwxr-xr-x ./usr/bin/velmora
expect -rwxr-xr-x ./usr/lib/mc/extfs.d/velmora
expect -rw-r--r-- ./usr/share/man/man1/velmora.1.gz
expect -rw-r--r-- ./usr/share/man/man1/velmora-tool.1.gz
expect -rw-r--r-- ./usr/share/doc/velmora/copyright
expect -rw-r--r-- ./usr/share/doc/velmora/changelog.gz
expect -rw-r--r-- ./usr/share/velmora/mc.ext.ini
expect -rw-r--r-- ./usr/share/mime/packages/velmora.xml
expect -rw-r--r-- ./usr/share/thumbnailers/velmora.thumbnailer
if [ "$with_tool" = 1 ]; then expect -rwxr-xr-x ./usr/bin/velmora-tool; fi
# Nothing of the build (tests, benchmarks, libraries, headers) comes along.
grep -v -e ' \./usr/bin/velmora\(-tool\)\?$' -e '/$' -e 'extfs.d/velmora$' -e 'man1/velmora' \
  -e 'doc/velmora/copyright$' -e 'doc/velmora/changelog.gz$' -e 'share/velmora/mc.ext.ini$' -e 'mime/packages/velmora.xml$' \
  -e 'thumbnailers/velmora.thumbnailer$' "$work/contents" >"$work/extra" &&
  fail "unexpected files: $(cat "$work/extra")"

mkdir "$work/root"
dpkg-deb -x "$deb" "$work/root"
root="$work/root/usr"
for page in velmora.1 velmora-tool.1; do
  gzip -dc "$root/share/man/man1/$page.gz" | cmp -s - "$source/man/$page" || fail "$page differs from man/$page"
done
cmp -s "$root/lib/mc/extfs.d/velmora" "$source/mc/velmora" || fail "the extfs helper differs from mc/velmora"
[ "$("$root/bin/velmora" --version)" = "velmora ${version%.*}" ] || fail "the packaged velmora does not run"
if [ "$with_tool" = 1 ]; then
  "$root/bin/velmora-tool" --help >/dev/null || fail "the packaged velmora-tool does not run"
  # The packaged mc helper lists an image through the packaged tool.
  printf 'velmora' >"$work/hello.C"
  "$root/bin/velmora-tool" new "$work/disk.trd" "$work/hello.C" || fail "the packaged velmora-tool makes no image"
  PATH="$root/bin:$PATH" sh "$root/lib/mc/extfs.d/velmora" list "$work/disk.trd" >"$work/listed" ||
    fail "the packaged mc helper does not list"
  grep -q ' 7 .* hello\.C$' "$work/listed" || fail "the packaged mc helper lists: $(cat "$work/listed")"
fi

# The copyright file: machine-readable, and its licence text is LICENSE's, word for word.
copyright="$root/share/doc/velmora/copyright"
head -n 1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
  fail "copyright has no Format line"
holder=$(sed -n 's/^Copyright (c) //p' "$source/LICENSE")
grep -qx "Copyright: $holder" "$copyright" || fail "copyright does not name '$holder'"
grep -qx 'License: Expat' "$copyright" || fail "copyright names no Expat licence"
sed -n '/^Permission is hereby granted/,$p' "$source/LICENSE" >"$work/terms"
sed -n '/^ Permission is hereby granted/,$p' "$copyright" | sed -e 's/^ \.$//' -e 's/^ //' >"$work/packaged-terms"
cmp -s "$work/terms" "$work/packaged-terms" || fail "the licence text in copyright differs from LICENSE"

[ "$failures" -eq 0 ]
