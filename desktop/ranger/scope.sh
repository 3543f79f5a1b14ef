#!/bin/sh
# ranger's preview script for ZX Spectrum files: copy it to ~/.config/ranger/scope.sh (or
# add its case to the one you have) with `set use_preview_script true` in rc.conf. ranger
# calls it with the file, the pane's width and height, a cache path and whether it wants
# images; exit 0 shows what it printed, exit 1 shows nothing.
case "$1" in
  *.[tT][rR][dD] | *.[sS][cC][lL] | *.[tT][aA][pP] | *.[tT][zZ][xX] | *.[pP][zZ][xX] | *.[zZ]80 | *.[sS][nN][aA] | \
    *.[sS][zZ][xX] | *.[sS][cC][rR] | *.\$? | *.[hH][oO][bB] | *.[dD][sS][kK] | *.[fF][dD][iI] | *.[uU][dD][iI] | \
    *.[mM][gG][tT])
    velmora-tool preview "$1" --width "$2" --height "$3" && exit 0 ;;
esac
exit 1
