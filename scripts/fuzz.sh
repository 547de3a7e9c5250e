#!/bin/bash
# Runs every fuzz target for a while on a fresh copy of its seed corpus.
# Usage: fuzz.sh BUILD-DIR SECONDS. Fails if any target fails.
set -u
build=$1
seconds=$2
work=$(cd "$build" && pwd)/fuzz-work
rm -rf "$work"
mkdir -p "$work/installed" "$work/artifacts"

# The seeds: the installed set as the data tool writes it.
if ! "$build/tools/datagen" "$work/installed" >"$work/datagen.log" 2>&1; then
    echo "fuzz: the data tool failed (see $work/datagen.log)"
    exit 1
fi

# target:seed file in the installed set (none for Config.dat, made below)
targets="fractal_table:FRACTAL.DAT data_file:TRIQUEL.DAT config_dat:
records_blq:Records.Blq cell_images:BLOQUES.IMG background:FONDO.IMG
record_mab:record.mab screen_file:MABO.PAN replay: replay_play:"

# Settings records of three 16-bit little-endian values (width, height, mines).
config_seeds() {
    local dir=$1
    printf '\027\000\026\000\144\000' >"$dir/defaults"      # 23 × 22, 100 mines
    printf '\011\000\011\000\012\000' >"$dir/small"         # 9 × 9, 10 mines
    printf '\001\000\001\000\000\000' >"$dir/one-cell"      # 1 × 1, no mine
    printf '\027\000\026\000\371\001' >"$dir/full"          # 23 × 22, 505 mines
    printf '\377\377\000\200\377\177' >"$dir/out-of-range"  # −1 × −32768, 32767 mines
}

# The player's target plays on the installed set the seeds came from.
export TRIQUEL_FUZZ_INSTALLED="$work/installed"

failed=0
for entry in $targets; do
    name=${entry%%:*}
    seed=${entry#*:}
    program=$(cd "$build" && pwd)/fuzz/fuzz_$name
    corpus=$work/corpus/$name
    mkdir -p "$corpus"
    if [ "${name%_play}" = replay ]; then cp "$(dirname "$0")/../tests/replays/"*.trq "$corpus/"
    elif [ -n "$seed" ]; then cp "$work/installed/$seed" "$corpus/"; else config_seeds "$corpus"; fi
    log=$work/$name.log
    "$program" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -malloc_limit_mb=512 \
        -print_final_stats=1 -artifact_prefix="$work/artifacts/$name-" "$corpus" >"$log" 2>&1
    rc=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    if [ $rc -eq 0 ]; then
        echo "fuzz_$name: ok, ${runs:-?} runs in ${seconds} s, corpus $(ls "$corpus" | wc -l) inputs"
    else
        echo "fuzz_$name: FAILED (exit $rc), see $log and $work/artifacts/"
        failed=1
    fi
done
exit $failed
