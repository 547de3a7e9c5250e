#!/bin/sh
# Runs a command, by default the whole suite as `make test` runs it (the sanitizer
# build's, then the players' build's), several times in a row while the machine is kept
# busy, as on a shared CI machine. Every run must pass; each says how long it took and
# the load average at its start and end.
#   LOAD=spin (the default)  a spinning process for every core, or for SPINNERS of them
#                            (on a machine shared with other work, to leave it some);
#   LOAD=work                real work instead: the project built again and again
#                            in a scratch copy with a job for every core, and the
#                            browser version playing its menu in headless Chromium.
# The builds are brought up to date before the load begins (BUILD, JOBS as for make).
# Usage: [LOAD=spin|work] [SPINNERS=N] [JOBS=N] scripts/busy-test.sh [RUNS] [COMMAND...]
RUNS=${1:-2}
[ $# -gt 0 ] && shift
SOURCE=$(cd "$(dirname "$0")/.." && pwd)
JOBS=${JOBS:-$(nproc)}
if [ $# -eq 0 ]; then
    make --no-print-directory -C "$SOURCE" build web-if-possible JOBS="$JOBS" >/dev/null || exit 1
    sanitize=${BUILD:-build}-sanitize
    (cd "$SOURCE" && cmake -S . -B "$sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRIQUEL_SANITIZE=ON >/dev/null &&
        cmake --build "$sanitize" -j "$JOBS" >/dev/null) || exit 1
    set -- make --no-print-directory -C "$SOURCE" test JOBS="$JOBS"
fi
busy=""
what=${LOAD:-spin}
case ${LOAD:-spin} in
spin)
    what="spin on ${SPINNERS:-$(nproc)} of $(nproc) cores"
    for _ in $(seq "${SPINNERS:-$(nproc)}"); do
        nice -n 0 sh -c 'while :; do :; done' &
        busy="$busy $!"
    done
    ;;
work)
    scratch=$(mktemp -d /tmp/triquel-busy.XXXXXX)
    git -C "$SOURCE" archive HEAD | tar -x -C "$scratch"
    # A session of its own, so that the end reaches the compilers it started.
    setsid sh -c "while :; do rm -rf '$scratch/b'; cmake -S '$scratch' -B '$scratch/b' >/dev/null 2>&1;
           cmake --build '$scratch/b' -j $(nproc) >/dev/null 2>&1; done" &
    builder=$!
    if [ -f "$SOURCE/build-web/web/triquel.wasm" ]; then
        /usr/bin/python3 - "$SOURCE" <<'BROWSER' &
import signal, sys, time
signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))  # so that the browser is ended with it
sys.path.insert(0, sys.argv[1] + "/tests/web")
from browser import Browser, PageServer, find_chromium
server = PageServer(sys.argv[1] + "/build-web/web")
browser = Browser(find_chromium())
browser.navigate(server.url)
while True:
    time.sleep(60)
BROWSER
        busy="$busy $!"
    fi
    ;;
*)
    echo "LOAD is spin or work" >&2
    exit 2
    ;;
esac
trap 'kill $busy 2>/dev/null; [ -n "${builder:-}" ] && kill -- "-$builder" 2>/dev/null;
      [ -n "${scratch:-}" ] && { sleep 1; rm -rf "$scratch"; }' EXIT INT TERM
load() { cut -d' ' -f1-3 /proc/loadavg; }
status=0
for run in $(seq "$RUNS"); do
    echo "== run $run of $RUNS, load: $what, load average $(load)"
    started=$(date +%s)
    "$@" || { status=1; echo "== run $run failed after $(($(date +%s) - started)) s"; break; }
    echo "== run $run passed in $(($(date +%s) - started)) s, load average $(load)"
done
exit $status
