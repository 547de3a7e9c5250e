#!/bin/sh
# Makes the suite's replays by playing: each script in scripts/ played through the
# script driver from a fresh game directory, its game recorded. The Bloquerama script
# is written first, by play_bloquerama.py playing the game in the driver, so that its
# keys come where the pieces are at the game's own pace.
# Usage: make_replays.sh BUILD-DIR. Run again, and commit the files, whenever the
# behaviour version goes up.
set -eu
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/play_bloquerama.py" "$build" "$here/scripts/bloquerama.script"
for script in "$here"/scripts/*.script; do
    name=$(basename "$script" .script)
    rm -rf "$work/game"
    cp -a "$build/game" "$work/game"
    # Dinamitorio plays a 9 × 9 board with 10 mines; Mabo a table that any score enters.
    [ "$name" = dinamitorio ] && printf '\011\000\011\000\012\000' >"$work/game/Config.dat"
    [ "$name" = mabo ] && head -c 190 /dev/zero >"$work/game/record.mab"
    (cd "$work/game" && "$build/triquel-script" --clock "1994-06-11 10:00:00" --record "$here/$name.trq" "$script" >/dev/null) || true
    (cd "$work/game" && "$build/triquel-script" --verify "$here/$name.trq" >"$work/verified") || { echo "$name.trq does not verify"; exit 1; }
    echo "$name.trq: $(wc -c <"$here/$name.trq") bytes, $(sed -n 's/^resultado: //p' "$work/verified")"
done
