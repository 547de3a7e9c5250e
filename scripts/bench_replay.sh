#!/bin/bash
# The replay figures: a 10-minute Bloquerama visit played by the script driver
# (moves, turns and drops, a new game after each one lost), played three times
# without and three times with the recorder, then checked. Prints one "figure|measured|goal"
# line each. Usage: scripts/bench_replay.sh BUILD-DIR GAME-DIR
set -u
BUILD=$1
GAME=$2
WORK=$(mktemp -d /tmp/triquel-bench-replay.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
cd "$GAME" || exit 1
{
    echo "wait 300"; echo "key b"; echo "wait 300"; echo "type Eva"; echo "key Enter"; echo "wait 50"
    moves=("j" "l" "k" "j j" "l l" "k k" "j j j" "l l l" "" "k j" "l l l l" "j j j j")
    # About a second a piece: 10 minutes of play, Space, s and the name once a game is lost.
    for piece in $(seq 590); do
        for key in ${moves[$((piece % ${#moves[@]}))]}; do echo "key $key"; echo "wait 40"; done
        for drop in $(seq 3); do for _ in $(seq 8); do echo "key Space"; done; echo "wait 300"; done
        if [ $((piece % 25)) -eq 0 ]; then echo "key Space"; echo "wait 400"; echo "key s"; echo "wait 400"; echo "type Eva"; echo "key Enter"; fi
    done
    echo "key Esc"; echo "wait 200"; echo "key s"; echo "wait 1000"
} >"$WORK/ten.script"

cpu() { /usr/bin/time -f "%U %S" "$@" 2>&1 >/dev/null | tail -1 | awk '{print $1 + $2}'; }
plain=0 recorded=0
for _ in 1 2 3; do
    plain=$(echo "$plain + $(cpu "$BUILD/triquel-script" "$WORK/ten.script")" | bc)
    recorded=$(echo "$recorded + $(cpu "$BUILD/triquel-script" --record "$WORK/ten.trq" "$WORK/ten.script")" | bc)
done
bytes=$(wc -c <"$WORK/ten.trq")
start=$(date +%s%N)
"$BUILD/triquel-script" --verify "$WORK/ten.trq" >"$WORK/verify.txt"
status=$?
end=$(date +%s%N)
length=$("$BUILD/triquel-script" --replay-shot "$WORK/ten.trq" end "$WORK/end.png")
# The recorder's cost: the extra CPU of a recorded run over its emulated length.
cost=$(echo "scale=4; 100 * ($recorded - $plain) / 3 / ($length / 1000000)" | bc)
echo "recording: extra CPU over the game's length|$cost % of one core|no visible cost (<= 0.1 %)"
echo "replay of $((length / 60000000)) min $(((length / 1000000) % 60)) s of Bloquerama|$((bytes / 1024)) KB ($bytes bytes)|well under 64 KB"
echo "--verify of it ($(sed -n 3p "$WORK/verify.txt" | sed 's/resultado: //'))|$(((end - start) / 1000000)) ms, exit $status|well under 1 s"
