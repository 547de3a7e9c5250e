#!/bin/bash
# Measures TRIQUEL on the machine at hand, prints each figure beside its goal and
# writes the table into docs/PERFORMANCE.md (between its bench markers).
# Usage: scripts/bench.sh BUILD-DIR
set -u
BUILD=$(readlink -f "${1:-build}")
SOURCE=$(readlink -f "$(dirname "$0")/..")
WORK=$(mktemp -d /tmp/triquel-bench.XXXXXX)
trap 'kill $XVFB_PID 2>/dev/null; kill $PROGRAM_PID 2>/dev/null; rm -rf "$WORK"' EXIT
mkdir -p "$WORK/game"
"$BUILD/tools/datagen" "$WORK/game" || exit 1

TICKS=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# CPU used by the program over SECONDS, in percent of one core.
cpu_over() {
    local pid=$1 seconds=$2 before after
    before=$(cpu_ticks "$pid")
    sleep "$seconds"
    after=$(cpu_ticks "$pid")
    echo "scale=2; 100 * ($after - $before) / ($TICKS * $seconds)" | bc
}

exec 3>"$WORK/display"
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 50); do [ -s "$WORK/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$WORK/display")"
export SDL_AUDIODRIVER=dummy
export TRIQUEL_PACE_LOG="$WORK/pace.log"
export XDG_CONFIG_HOME="$WORK/config"  # the first start's window, and none of the user's settings touched
# SDL's virtual controller, plugged in only for its own measurement below.
: >"$WORK/pad"
export TRIQUEL_VIRTUAL_PAD="$WORK/pad"

cd "$WORK/game"
START=$(date +%s%N)
"$BUILD/triquel" &
PROGRAM_PID=$!
xdotool search --sync --name '^TRIQUEL$' >/dev/null
sleep 1
MENU_CPU=$(cpu_over $PROGRAM_PID 10)

# Bloquerama: a name, then play with a key now and then.
xdotool key b; sleep 0.5
xdotool type --delay 50 bench; xdotool key Return; sleep 0.5
before=$(cpu_ticks $PROGRAM_PID)
for _ in $(seq 10); do xdotool key l; sleep 0.5; xdotool key k; sleep 0.5; done
after=$(cpu_ticks $PROGRAM_PID)
GAME_CPU=$(echo "scale=2; 100 * ($after - $before) / ($TICKS * 10)" | bc)
xdotool key Escape; sleep 0.3; xdotool key s; sleep 1

# Key to picture: characters typed at Dinamitorio's command prompt, each timed from
# the key press to its glyph on the window's pixels (text row 2 of the first start's
# 1440 × 1080 window; the strip misses the blinking cursor's lines).
WINDOW=$(xdotool search --name '^TRIQUEL$' | head -1)
# Dinamitorio waiting for a click: nothing moves but the clock's second.
xdotool key d; sleep 2
STILL_CPU=$(cpu_over $PROGRAM_PID 10)
# Paused in the background (the window unmapped: hidden), then the same two with the
# virtual controller plugged in, which must cost nothing while it rests.
# The time paused is kept apart (in nanoseconds, in a file: this runs in a subshell),
# for the drift below, which counts only the time the game ran.
echo 0 >"$WORK/paused_ns"
in_background() {
    local from=$(date +%s%N)
    xdotool windowunmap --sync "$WINDOW"; sleep 1
    cpu_over $PROGRAM_PID 10
    xdotool windowmap --sync "$WINDOW"; xdotool windowfocus --sync "$WINDOW"
    echo $(( $(cat "$WORK/paused_ns") + $(date +%s%N) - from )) >"$WORK/paused_ns"
    sleep 1
}
PAUSED_CPU=$(in_background)
echo attach >>"$WORK/pad"; sleep 1
STILL_PAD_CPU=$(cpu_over $PROGRAM_PID 10)
PAUSED_PAD_CPU=$(in_background)
# Pulled out mid-game, the controller pauses the board: a key goes on (and only that).
echo detach >>"$WORK/pad"; sleep 0.5; xdotool key shift; sleep 0.5
xdotool key q; sleep 1
"$BUILD/tools/key_latency" "$WINDOW" 0 92 1440 22 x 25 > "$WORK/latency"
xdotool key Return; sleep 0.5; xdotool type exit; xdotool key Return; sleep 2

# Controller button to picture: A on Dinamitorio's NUEVO button, pressed on SDL's
# virtual controller from outside the program's frame loop (a line appended to the
# pad file, which the program's thread plays on the controller the moment it is
# written), timed to the first change of the button's pixels (the pointer hidden
# as the new board begins). Each press waits for the board to be drawn and the
# button raised again.
echo attach >>"$WORK/pad"; sleep 1
xdotool mousemove --window "$WINDOW" 1260 259; sleep 0.5
"$BUILD/tools/key_latency" --pad "$WORK/pad" --settle "$WINDOW" 1140 218 240 82 a 25 > "$WORK/pad_latency"
echo detach >>"$WORK/pad"; sleep 0.5; xdotool key shift; sleep 0.5
xdotool mousemove --window "$WINDOW" 1261 991 click 1; sleep 1  # SALIDA
# A press whose picture never changed (−1) is counted apart, not as the fastest.
median_worst() {
    sort -n "$1" | awk '$1 < 0 {missed++; next} {v[++n] = $1}
        END {printf "%.1f / %.1f ms", v[int((n + 1) / 2)], v[n]; if (missed) printf " (%d unseen)", missed}'
}
LATENCY=$(median_worst "$WORK/latency")
PAD_LATENCY=$(median_worst "$WORK/pad_latency")

# The farewell: twenty seconds of countdown, then S ends the program.
xdotool key e; sleep 22; xdotool key s
wait $PROGRAM_PID
END=$(date +%s%N)

EMULATED=$(awk '/^emulated_us/ {print $2}' "$WORK/pace.log")
REAL=$(awk '/^real_us/ {print $2}' "$WORK/pace.log")
FIRST=$(awk '/^first_picture_us/ {print $2}' "$WORK/pace.log")
PEAK=$(awk '/^peak_kib/ {print $2}' "$WORK/pace.log")
PAUSED=$(( $(cat "$WORK/paused_ns") / 1000 ))
RAN=$((REAL - PAUSED))
DRIFT=$(echo "scale=3; d = 100 * ($RAN - $EMULATED) / $RAN; if (d < 0) d = -d; d" | bc)

# The script driver: a whole game of Bloquerama with nobody at the keys.
cat > "$WORK/game.script" <<'SCRIPT'
wait 2000
key b
wait 500
type bench
key Enter
wait 900000
key n
wait 2000
key e
wait 22000
key s
wait 1000
SCRIPT
S0=$(date +%s%N)
"$BUILD/triquel-script" "$WORK/game.script" >/dev/null
S1=$(date +%s%N)
SPEED=$(echo "scale=0; 927500 * 1000000 / ($S1 - $S0)" | bc)

# The speaker's synthesis while a tone plays: a minute of the row's 1400 Hz and of
# 10 kHz, rendered frame by frame through the cone, in percent of one core.
TONE_CPU=$("$BUILD/tools/speaker_cost" | awk '{printf "%s%s", sep, $2; sep = " / "}')

TABLE=$WORK/table.md
row() {
    printf '%-44s %12s   %s\n' "$1" "$2" "$3"
    printf '| %s | %s | %s |\n' "$1" "$2" "$3" >>"$TABLE"
}
echo
printf '%-44s %12s   %s\n' "figure" "measured" "goal"
row "CPU at the menu, fractal growing (10 s)" "$MENU_CPU %" "<= 2 % of one core"
row "CPU in Bloquerama play (10 s)" "$GAME_CPU %" "<= 2 % of one core"
row "CPU on a still screen, Dinamitorio (10 s)" "$STILL_CPU %" "<= 1.5 % of one core"
row "the same, a controller plugged in (10 s)" "$STILL_PAD_CPU %" "<= 1.5 % of one core"
row "CPU paused in the background (10 s)" "$PAUSED_CPU %" "nothing measurable (<= 0.2 %)"
row "the same, a controller plugged in (10 s)" "$PAUSED_PAD_CPU %" "nothing measurable (<= 0.2 %)"
row "key to picture, median / worst of 25" "$LATENCY" "<= 34 ms"
row "controller to picture, median / worst of 25" "$PAD_LATENCY" "median <= 16.7 ms (one frame)"
row "drift of emulated from real time ($((RAN / 1000000)) s)" "$DRIFT %" "<= 1 % (emulated ${EMULATED} us, real ${RAN} us, ${PAUSED} us paused left out)"
row "script driver, emulated s per real s" "$SPEED" ">= 200"
row "start-up to the first menu frame" "$((FIRST / 1000)) ms" "<= 150 ms"
row "peak memory" "$((PEAK / 1024)) MB" "<= 40 MB"
row "speaker synthesis, 1400 Hz / 10 kHz" "$TONE_CPU %" "<= 0.2 % of one core more than before"
while IFS='|' read -r figure measured goal; do row "$figure" "$measured" "$goal"; done \
    < <(bash "$SOURCE/scripts/bench_replay.sh" "$BUILD" "$WORK/game")

# The record server under 30 s of load (tests/records/load_test.py, on SQLite): two
# verifiers, submissions and board reads at once.
if [ -x "$BUILD/triquel-records" ]; then
    if /usr/bin/python3 "$SOURCE/tests/records/load_test.py" "$BUILD" --figures "$WORK/records.json" >"$WORK/records.log" 2>&1; then
        records() { /usr/bin/python3 -c "import json,sys; print(json.load(open(sys.argv[1]))[sys.argv[2]])" "$WORK/records.json" "$1"; }
        row "record server: verifications per CPU-second of the verifiers (4 s games)" "$(records verifications_per_cpu_second)" "figure only (2 verifiers: $(records verifications_per_second) a second)"
        row "record server: board read p50 / p99 under load" "$(records board_p50_ms) / $(records board_p99_ms) ms" "figure only ($(records board_reads) reads in 30 s)"
        row "record server: submission to verdict p50 / p99" "$(records verdict_p50_ms) / $(records verdict_p99_ms) ms" "figure only ($(records submissions) submissions, $(records queue_full_answers) answered 503)"
        row "record server: peak resident memory under load" "$(records memory_max_mb) MB" "bounded (test: < 1 GB)"
    else
        cat "$WORK/records.log"
        echo "the record server's load run failed: its figures are left out"
    fi
fi

# The browser version in headless Chromium, where `make web` built it.
WEB_DIR="$(dirname "$BUILD")/build-web/web"
if [ -f "$WEB_DIR/triquel.wasm" ] && command -v chromium >/dev/null; then
    /usr/bin/python3 "$SOURCE/tests/web/bench_web.py" "$WEB_DIR" "$TABLE"
    # Lighthouse from the npm registry into the build, once (the version that runs on Debian's Node).
    LIGHTHOUSE="$BUILD/lighthouse/node_modules/.bin/lighthouse"
    if [ ! -x "$LIGHTHOUSE" ] && command -v npm >/dev/null; then
        mkdir -p "$BUILD/lighthouse" && (cd "$BUILD/lighthouse" && npm install --silent -E lighthouse@12.2.3 >/dev/null)
    fi
    if [ -x "$LIGHTHOUSE" ]; then
        /usr/bin/python3 "$SOURCE/tests/web/lighthouse_bench.py" "$WEB_DIR" "$LIGHTHOUSE" "$TABLE"
    else
        echo "Lighthouse could not be installed (npm install lighthouse): its figures are left out"
    fi
else
    echo "browser version not built (make web): its figures are left out"
fi

# The table into docs/PERFORMANCE.md, with the day and the machine's load.
DOC=$SOURCE/docs/PERFORMANCE.md
{
    echo "On $(date -u +%F), $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the end of the run:"
    echo
    echo "| Figure | Measured | Goal |"
    echo "|---|---|---|"
    sed 's/<=/≤/g; s/>=/≥/g' "$TABLE"
} >"$WORK/figures.md"
if grep -q '^<!-- bench:begin -->$' "$DOC" && grep -q '^<!-- bench:end -->$' "$DOC"; then
    awk -v figures="$WORK/figures.md" '
        /^<!-- bench:begin -->$/ { print; while ((getline line < figures) > 0) print line; skipping = 1; next }
        /^<!-- bench:end -->$/ { skipping = 0 }
        !skipping' "$DOC" >"$WORK/doc.md" && cp "$WORK/doc.md" "$DOC"
    echo
    echo "the figures are written into $DOC"
fi
