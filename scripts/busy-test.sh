#!/bin/sh
# Runs a command (by default the real-window tests) several times while every
# core is kept busy by other processes, as on a shared CI machine.
# Usage: scripts/busy-test.sh [RUNS] [COMMAND...]
RUNS=${1:-3}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] || set -- sh -c 'cd build && ctest -R RealWindow --output-on-failure'
busy=""
for _ in $(seq "$(nproc)"); do
    nice -n 0 sh -c 'while :; do :; done' &
    busy="$busy $!"
done
trap 'kill $busy 2>/dev/null' EXIT INT TERM
status=0
for run in $(seq "$RUNS"); do
    echo "== run $run of $RUNS, $(nproc) cores busy"
    "$@" || { status=1; echo "== run $run failed"; break; }
done
exit $status
