#!/bin/sh
# The MIME types and the thumbnailer as a desktop uses them: update-mime-database into a
# temporary folder, then xdg-mime and gio name each fixture's type (by signature where a
# format has one, whatever the name); the thumbnailer's Exec line, run as a file manager
# runs it (%i, %o and %s put in, no shell), makes a PNG of the size asked for every fixture
# container, the file's screen (exit 0) or the placeholder (exit 1), and ends on malformed
# files (a tape library's test files among them) at once without one.
# Usage: thumbnail_test.sh VELMORA_TOOL SOURCE_DIR FIXTURES
set -eu
tool=$1 source=$2 fixtures=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

data="$work/share"
mkdir -p "$data/mime/packages" "$work/bin" "$work/files"
cp "$source/desktop/velmora-mime.xml" "$data/mime/packages/velmora.xml"
update-mime-database "$data/mime" 2>"$work/update.log" || { cat "$work/update.log" >&2; exit 1; }
type_of() {
  XDG_DATA_HOME="$data" XDG_DATA_DIRS="$data:/usr/share" gio info -a standard::content-type "$1" |
    sed -n 's/^ *standard::content-type: //p'
}
xdg_type_of() {
  XDG_CURRENT_DESKTOP=GNOME XDG_DATA_HOME="$data" XDG_DATA_DIRS="$data:/usr/share" xdg-mime query filetype "$1"
}
cp "$fixtures/trd/EyeAche.trd" "$work/files/disk-without-extension"
cp "$fixtures/scl/xnx.scl" "$work/files/archive.bin"
cp "$fixtures/peer/libspectrum/complete-tzx.tzx" "$work/files/tape.dat"
while read -r file type; do
  [ "$(type_of "$file")" = "$type" ] || fail "gio: $file is $(type_of "$file"), not $type"
  [ "$(xdg_type_of "$file")" = "$type" ] || fail "xdg-mime: $file is $(xdg_type_of "$file"), not $type"
done <<LIST
$fixtures/trd/EyeAche.trd application/x-zx-trd
$fixtures/trd/BQ.TRD application/x-zx-trd
$work/files/disk-without-extension application/x-zx-trd
$fixtures/scl/STORM13.SCL application/x-zx-scl
$work/files/archive.bin application/x-zx-scl
$fixtures/hobeta/m11.\$C application/x-zx-hobeta
$fixtures/hobeta/f_loader.hob application/x-zx-hobeta
$fixtures/tap/LIFE.TAP application/x-zx-tap
$fixtures/peer/libspectrum/loop.tzx application/x-zx-tzx
$work/files/tape.dat application/x-zx-tzx
$fixtures/z80/BBG128.z80 application/x-zx-z80
$fixtures/scr/u3.SCR image/x-zx-scr
LIST

# The thumbnailer's command, each word on its own as a file manager splits it.
thumbnailer="$source/desktop/velmora.thumbnailer"
exec_line=$(sed -n 's/^Exec=//p' "$thumbnailer")
try_exec=$(sed -n 's/^TryExec=//p' "$thumbnailer")
ln -s "$tool" "$work/bin/$try_exec"
for type in $(sed -n 's/^MimeType=//p' "$thumbnailer" | tr ';' ' '); do
  grep -q "type=\"$type\"" "$source/desktop/velmora-mime.xml" || fail "the thumbnailer's $type is no declared type"
done
thumbnail() { # FILE OUT SIZE: the exit code of the thumbnailer's run
  set -f
  # shellcheck disable=SC2086
  set -- "$1" "$2" "$3" $exec_line
  set +f
  file=$1 out=$2 size=$3
  shift 3
  argv=""
  for word; do
    case $word in
      %i) word=$file ;;
      %o) word=$out ;;
      %s) word=$size ;;
    esac
    argv="$argv '$(printf '%s' "$word" | sed "s/'/'\\\\''/g")'"
  done
  code=0
  eval "PATH='$work/bin:/usr/bin:/bin' timeout 10 $argv" 2>"$work/err" </dev/null || code=$?
  return $code
}
shown=0
for file in "$fixtures"/trd/* "$fixtures"/scl/* "$fixtures"/tap/*.[tT][aA][pP] "$fixtures"/tap/*.tzx \
  "$fixtures"/z80/* "$fixtures"/scr/* "$fixtures"/hobeta/* "$fixtures"/peer/libspectrum/*; do
  for size in 128 256; do
    rm -f "$work/thumb.png"
    code=0
    thumbnail "$file" "$work/thumb.png" "$size" || code=$?
    case $code in
      0) shown=$((shown + 1)) ;;
      1) ;;
      3) [ -e "$work/thumb.png" ] && fail "$file: exit 3 with a PNG"; continue ;;
      *) fail "$file: exit $code: $(cat "$work/err")"; continue ;;
    esac
    expected="PNG image data, $size x $((size * 3 / 4)),"
    file "$work/thumb.png" | grep -qF "$expected" || fail "$file: $(file "$work/thumb.png"), not $expected"
  done
done
[ "$shown" -gt 40 ] || fail "only $shown thumbnails show a screen"

# The placeholder is one fixed picture; a screen is the file's own.
thumbnail "$fixtures/trd/EyeAche.trd" "$work/a.png" 128 && fail "EyeAche.trd holds no screen"
thumbnail "$fixtures/scl/xnx.scl" "$work/b.png" 128 || [ $? = 1 ] || fail "xnx.scl failed"
thumbnail "$fixtures/scr/u3.SCR" "$work/c.png" 128 || fail "u3.SCR is a screen"
cmp -s "$work/a.png" "$work/c.png" && fail "a screen's thumbnail is the placeholder"

# Malformed files, a FIFO and a folder end at once, with no PNG.
mkfifo "$work/files/pipe.trd"
mkdir "$work/files/folder.scr"
head -c 100 "$fixtures/tap/LIFE.TAP" >"$work/files/cut.tap"
printf 'ZXTape!\032\002\000' >"$work/files/version.tzx"
head -c 3000 /dev/urandom >"$work/files/random.z80"
for file in "$work/files/pipe.trd" "$work/files/folder.scr" "$work/files/cut.tap" "$work/files/version.tzx" \
  "$work/files/random.z80"; do
  rm -f "$work/thumb.png"
  code=0
  thumbnail "$file" "$work/thumb.png" 128 || code=$?
  [ "$code" = 3 ] || fail "$file: exit $code, not 3"
  [ -e "$work/thumb.png" ] && fail "$file: a PNG"
done

[ "$failures" -eq 0 ]
