#!/bin/sh
# Installs into a scratch prefix and starts the game through the starter with
# no display: the player's game directory must be made with the installed
# set and its time stamps, and a score file already there must be kept.
set -e
BUILD=$1
WORK=$BUILD/test-tmp/install
rm -rf "$WORK"
mkdir -p "$WORK/data/triquel"
cmake --install "$BUILD" --prefix "$WORK/prefix" >/dev/null
printf 'played' > "$WORK/data/triquel/Records.Blq"

status=0
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 XDG_DATA_HOME="$WORK/data" \
    "$WORK/prefix/games/triquel" >/dev/null 2>&1 || status=$?
[ "$status" -ne 0 ] || { echo "the program should not start without a display"; exit 1; }

GAME=$WORK/data/triquel
fail() { echo "$1"; exit 1; }
[ "$(cat "$GAME/Records.Blq")" = played ] || fail "the player's Records.Blq was replaced"
[ -s "$GAME/record.mab" ] || fail "record.mab was not copied"
for f in LEEME.TXT TRIQUEL.DAT FRACTAL.DAT BLOQUES.IMG FONDO.IMG MABO.PAN; do
    cmp -s "$GAME/$f" "$WORK/prefix/share/games/triquel/$f" || fail "$f differs from the installed one"
    [ "$(date -u -r "$GAME/$f" +%Y-%m-%d)" = 1994-06-11 ] || fail "$f lost its time stamp"
done
[ -f "$WORK/prefix/share/applications/triquel.desktop" ] || fail "no desktop entry"
[ -f "$WORK/prefix/share/icons/hicolor/64x64/apps/triquel.png" ] || fail "no icon"
