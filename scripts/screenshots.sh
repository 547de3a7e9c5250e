#!/bin/sh
# Takes the screenshots the metainfo names with the script driver, each in a
# fresh copy of the installed set: the menu and a game of each of the three.
# Usage: screenshots.sh SCRIPT-DRIVER INSTALLED-SET OUTPUT-DIRECTORY
set -e
DRIVER=$1
INSTALLED=$2
OUT=$3
mkdir -p "$OUT"

# Moves each falling piece or trio with the given keys, presses Space
# PRESSES times, one a millisecond, and waits PAUSE ms for the next.
drops() {
    presses=$1
    pause=$2
    shift 2
    for keys in "$@"; do
        for key in $keys; do printf 'key %s\n' "$key"; done
        i=0
        while [ $i -lt "$presses" ]; do printf 'key Space\nwait 1\n'; i=$((i + 1)); done
        printf 'wait %d\n' "$pause"
    done
}
# A click, then until the pointer is back: the game draws with it hidden.
click() { printf 'mouse %d %d %d\nwait 60\nmouse %d %d 0\nwait 60\nuntil pointer\n' "$1" "$2" "$3" "$1" "$2"; }

menu() { printf 'wait 6000\n'; }
bloquerama() {
    printf 'wait 300\nkey B\nwait 300\ntype Marisol\nkey Enter\nwait 500\n'
    drops 24 400 "J J J J" "L L L L" "J J" "L L" "" "K J J J J" "K L L L" "L" "J" "K K L L L L L"
    printf 'wait 1500\n'
}
mabo() {
    printf 'wait 300\nkey M\nwait 100\nkey 2\nwait 300\nkey Space\nwait 300\nkey J\nwait 500\n'
    drops 26 900 "J J J" "L L L" "K J" "L K" "" "J J J J" "L L L L" "K K" "J" "L L" "K J J" "L L K"
    printf 'wait 200\n'
}
dinamitorio() {
    printf 'wait 300\nkey D\nwait 60\nuntil pointer\n'
    click 70 70 1   # opens the top left corner
    click 30 50 2   # a flag on a mine beside it
    printf 'wait 2000\nmouse 300 470 0\nwait 60\n'
}

for name in menu bloquerama mabo dinamitorio; do
    work="$OUT/work-$name"
    rm -rf "$work"
    mkdir -p "$work"
    cp -p "$INSTALLED"/* "$work"/
    { "$name"; printf 'shot %s\n' "$OUT/$name.png"; } > "$work/script"
    status=0
    (cd "$work" && "$DRIVER" script >/dev/null) || status=$?
    # 124: the script ran out with the game still going, as it should.
    if [ "$status" -ne 124 ] || [ ! -s "$OUT/$name.png" ]; then
        echo "screenshots.sh: the $name screenshot failed (exit $status)" >&2
        exit 1
    fi
    rm -rf "$work"
done
touch "$OUT/.made"
