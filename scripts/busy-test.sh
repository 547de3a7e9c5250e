#!/bin/sh
# Runs a command (by default the real-window tests and the package's) several times
# while the machine is kept busy, as on a shared CI machine:
#   LOAD=spin (the default)  a spinning process for every core;
#   LOAD=work                real work instead: the project built again and again
#                            in a scratch copy with a job for every core, and the
#                            browser version playing its menu in headless Chromium.
# Usage: [LOAD=spin|work] scripts/busy-test.sh [RUNS] [COMMAND...]
RUNS=${1:-3}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] || set -- sh -c 'cd build && ctest -R "RealWindow|WindowProgram|WindowComfort|WindowBadFile|Package" --output-on-failure'
SOURCE=$(cd "$(dirname "$0")/.." && pwd)
busy=""
case ${LOAD:-spin} in
spin)
    for _ in $(seq "$(nproc)"); do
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
status=0
for run in $(seq "$RUNS"); do
    echo "== run $run of $RUNS, load: ${LOAD:-spin}, load average $(cut -d' ' -f1-3 /proc/loadavg)"
    "$@" || { status=1; echo "== run $run failed"; break; }
done
exit $status
