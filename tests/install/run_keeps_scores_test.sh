#!/bin/sh
# `make run` plays in the player's game directory, as the installed starter
# does, not in build/game/: a record table played there survives a rebuild
# after the data tool changed, which writes the build's data set afresh.
# Runs with no display, as starter_test.sh does: the starter fills the game
# directory, then the program cannot open its window.
set -e
BUILD=$(cd "$1" && pwd)
SOURCE=$(cd "$2" && pwd)
WORK=$BUILD/test-tmp/make-run
rm -rf "$WORK"
mkdir -p "$WORK/data"
GAME=$WORK/data/triquel
fail() { echo "FAIL: $1"; exit 1; }

# What `make run` runs once the build is done.
RUN=$(make -s -n -C "$SOURCE" run BUILD="$BUILD" | tail -1)
play() {
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 XDG_DATA_HOME="$WORK/data" \
        sh -c "$RUN" >"$WORK/run.log" 2>&1 || status=$?
    [ "$status" -ne 0 ] || fail "the program should not start without a display"
}

play
cmp -s "$GAME/Records.Blq" "$BUILD/installed-set/Records.Blq" || fail "\`make run\` did not fill $GAME (it ran: $RUN)"
for f in Records.Blq record.mab Config.dat; do printf 'played %s' "$f" >"$GAME/$f"; done
printf 'changed' >"$GAME/LEEME.TXT"

touch "$WORK/before-rebuild"
touch "$BUILD/tools/datagen"
cmake --build "$BUILD" >"$WORK/build.log" 2>&1 || { cat "$WORK/build.log"; fail "the rebuild failed"; }
[ "$BUILD/installed-set/.made" -nt "$WORK/before-rebuild" ] || fail "the rebuild did not write the data set again"

play
for f in Records.Blq record.mab Config.dat; do
    [ "$(cat "$GAME/$f")" = "played $f" ] || fail "the rebuild and \`make run\` replaced the player's $f"
done
cmp -s "$GAME/LEEME.TXT" "$BUILD/installed-set/LEEME.TXT" || fail "the installed LEEME.TXT was not refreshed"
[ "$(date -u -r "$GAME/LEEME.TXT" '+%F %R')" = "1994-06-11 01:10" ] || fail "LEEME.TXT lost its time stamp"
