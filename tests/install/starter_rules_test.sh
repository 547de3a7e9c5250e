#!/bin/sh
# The installed starter's own rules, with no display: it replaces a link in
# the game directory instead of writing where the link points, follows the
# XDG rules for where the game directory goes, says why when it cannot fill
# it, and leaves --help and --version to the program, which answers them
# without a window.
set -e
BUILD=$(cd "$1" && pwd)
VERSION=$2
WORK=$BUILD/test-tmp/starter-rules
rm -rf "$WORK"
mkdir -p "$WORK/cwd" "$WORK/home"
cmake --install "$BUILD" --prefix "$WORK/prefix" >/dev/null
STARTER=$WORK/prefix/games/triquel
INSTALLED=$WORK/prefix/share/games/triquel
fail() { echo "FAIL: $1"; exit 1; }

# Runs the starter from $WORK/cwd with no display, the environment given and
# the options in $OPTIONS; leaves $status, $WORK/out and $WORK/err.
OPTIONS=
start() {
    status=0
    # shellcheck disable=SC2086
    (cd "$WORK/cwd" && env -u DISPLAY -u WAYLAND_DISPLAY "$@" SDL_VIDEODRIVER=x11 "$STARTER" $OPTIONS \
        >"$WORK/out" 2>"$WORK/err") || status=$?
}

# A link in the game directory: the link is replaced, what it points to is not
# written, and a score file that is a link (even a dangling one) is kept.
GAME=$WORK/data/triquel
mkdir -p "$GAME"
printf 'my own notes' >"$WORK/notes.txt"
ln -s "$WORK/notes.txt" "$GAME/LEEME.TXT"
ln -s "$WORK/away/Records.Blq" "$GAME/Records.Blq"
start XDG_DATA_HOME="$WORK/data"
[ "$(cat "$WORK/notes.txt")" = "my own notes" ] || fail "the starter wrote through the link LEEME.TXT"
[ ! -L "$GAME/LEEME.TXT" ] && cmp -s "$GAME/LEEME.TXT" "$INSTALLED/LEEME.TXT" || fail "the link LEEME.TXT was not replaced by the installed file"
[ -L "$GAME/Records.Blq" ] || fail "the player's link Records.Blq was replaced"
[ ! -e "$WORK/away" ] || fail "the starter wrote where the dangling link Records.Blq points"

# A relative XDG_DATA_HOME is ignored: the game directory goes under HOME.
start XDG_DATA_HOME=relative HOME="$WORK/home"
[ ! -e "$WORK/cwd/relative" ] || fail "a relative XDG_DATA_HOME was used"
cmp -s "$WORK/home/.local/share/triquel/LEEME.TXT" "$INSTALLED/LEEME.TXT" || fail "no game directory under HOME"

# Without HOME (and XDG_DATA_HOME) there is no place for it: said, and nothing made.
start -u HOME -u XDG_DATA_HOME
[ "$status" -eq 1 ] || fail "without HOME the starter ended with $status"
grep -q '^triquel: HOME is not set' "$WORK/err" || fail "without HOME the starter did not say so: $(cat "$WORK/err")"
[ -z "$(ls -A "$WORK/cwd")" ] || fail "without HOME the starter made $(ls -A "$WORK/cwd")"

# A game directory it cannot fill: why, on standard error, and exit code 1.
BLOCKED=$WORK/blocked/triquel
mkdir -p "$BLOCKED/TRIQUEL.DAT"
touch "$BLOCKED/TRIQUEL.DAT/inside"
start XDG_DATA_HOME="$WORK/blocked"
[ "$status" -eq 1 ] || fail "a game directory that cannot be filled ended with $status"
grep -q "^triquel: cannot copy TRIQUEL.DAT into $BLOCKED\$" "$WORK/err" || fail "the starter did not say what failed: $(cat "$WORK/err")"
[ ! -e "$BLOCKED/TRIQUEL.DAT/TRIQUEL.DAT" ] || fail "the installed file was copied into the directory in its place"
[ -z "$(ls -A "$BLOCKED" | grep '^\.' || true)" ] || fail "a half-made copy was left: $(ls -A "$BLOCKED")"

# The game started: the program itself said it has no window to open.
started() { grep -q '^triquel: cannot open a window' "$1" && ! grep -q 'cannot copy\|cannot make\|cannot enter' "$1"; }

# Two starts at once (a double click), each finding the installed files to
# copy: both start the game, and neither leaves a copy of its own behind.
TWICE=$WORK/twice/triquel
for round in $(seq 20); do
    rm -rf "$TWICE"
    ( cd "$WORK/cwd" && env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME="$WORK/twice" SDL_VIDEODRIVER=x11 \
        "$STARTER" 2>"$WORK/err1" ) &
    first=$!
    ( cd "$WORK/cwd" && env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME="$WORK/twice" SDL_VIDEODRIVER=x11 \
        "$STARTER" 2>"$WORK/err2" ) || true
    wait "$first" || true
    started "$WORK/err1" && started "$WORK/err2" ||
        fail "two starts at once, round $round: $(cat "$WORK/err1" "$WORK/err2")"
    [ -z "$(ls -A "$TWICE" | grep '^\.' || true)" ] || fail "two starts at once left $(ls -A "$TWICE")"
done

# A start killed while it copies leaves its half-made copy beside the file; the
# next start removes it, and nothing of that kind that mktemp did not name (a
# link, a name of the player's).
KILLED=$WORK/killed/triquel
mkdir -p "$KILLED"
echo mine >"$WORK/mine"
echo mine >"$KILLED/.LEEME.TXT.keep-1"
ln -s "$WORK/mine" "$KILLED/.LEEME.TXT.abcdef"
halfMade() { ls -A "$KILLED" | grep -v '^\.LEEME\.TXT\.\(keep-1\|abcdef\)$' | grep -c '^\..*\.[A-Za-z0-9]\{6\}$' || true; }
kills=0
while [ "$(halfMade)" -eq 0 ]; do
    [ "$kills" -lt 200 ] || fail "200 starts killed at random moments left no half-made copy"
    # Every installed file older in the game directory: each start copies them all.
    for file in "$KILLED"/*; do [ -f "$file" ] && touch -d @0 "$file"; done
    env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME="$WORK/killed" SDL_VIDEODRIVER=x11 "$STARTER" >/dev/null 2>&1 &
    starter=$!
    sleep "0.0$(( $(od -An -N1 -tu1 /dev/urandom) % 80 / 10 ))$(( $(od -An -N1 -tu1 /dev/urandom) % 10 ))"
    kill -9 "$starter" 2>/dev/null || true
    wait "$starter" || true
    kills=$((kills + 1))
done
( cd "$WORK/cwd" && env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME="$WORK/killed" SDL_VIDEODRIVER=x11 \
    "$STARTER" 2>"$WORK/err" ) || true
started "$WORK/err" || fail "after $kills kills the start failed: $(cat "$WORK/err")"
[ "$(halfMade)" -eq 0 ] || fail "the half-made copies of killed starts are still there: $(ls -A "$KILLED")"
[ "$(cat "$KILLED/.LEEME.TXT.keep-1")" = mine ] && [ -L "$KILLED/.LEEME.TXT.abcdef" ] && [ "$(cat "$WORK/mine")" = mine ] ||
    fail "a file of that kind that no start made was touched"

# A complete game directory needs no writing: read-only, or on a full disk, it
# starts the game. Both need a file system of their own, in mounts of their own.
if unshare -rm true 2>/dev/null; then
    cp -a "$TWICE" "$WORK/complete"
    cat >"$WORK/unwritable.sh" <<'UNWRITABLE'
set -e
WORK=$1 STARTER=$2 how=$3
if [ "$how" = read-only ]; then
    mount --bind "$WORK/complete" "$WORK/complete"
    mount -o remount,bind,ro "$WORK/complete"
else
    size=$(du -sk "$WORK/complete" | cut -f1)
    mkdir -p "$WORK/full"
    mount -t tmpfs -o size=$((size + 64))k tmpfs "$WORK/full"
    cp -a "$WORK/complete/." "$WORK/full/"
    cat /dev/zero >"$WORK/full/filler" 2>/dev/null || true
    mount --bind "$WORK/full" "$WORK/complete"
fi
cd "$WORK/cwd"
XDG_DATA_HOME="$WORK" "$STARTER" 2>"$WORK/err" || true
UNWRITABLE
    for how in read-only full; do
        env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 unshare -rm sh "$WORK/unwritable.sh" "$WORK" "$STARTER" $how
        started "$WORK/err" || fail "a $how complete game directory: $(cat "$WORK/err")"
    done
else
    echo "no private mounts here (unshare -rm): the read-only and full game directories are not tried"
fi

# Options open no window (there is no display) and fill no game directory.
OPTIONS=--version; start XDG_DATA_HOME="$WORK/options"
[ "$status" -eq 0 ] && [ "$(cat "$WORK/out")" = "triquel $VERSION" ] && [ ! -s "$WORK/err" ] ||
    fail "--version: status $status, out '$(cat "$WORK/out")', err '$(cat "$WORK/err")'"
OPTIONS=--help; start XDG_DATA_HOME="$WORK/options"
[ "$status" -eq 0 ] && grep -q '^Usage: triquel' "$WORK/out" && [ ! -s "$WORK/err" ] ||
    fail "--help: status $status, out '$(cat "$WORK/out")', err '$(cat "$WORK/err")'"
OPTIONS=--bogus; start XDG_DATA_HOME="$WORK/options"
[ "$status" -eq 2 ] && grep -q '^triquel: unknown option --bogus' "$WORK/err" && [ ! -s "$WORK/out" ] ||
    fail "--bogus: status $status, out '$(cat "$WORK/out")', err '$(cat "$WORK/err")'"
[ ! -e "$WORK/options" ] || fail "an option filled the game directory"

# A replay named from where the starter was started is checked on the game
# directory's installed set (as the file manager's --replay FILE watches one).
cp "$(dirname "$0")/../replays/mabo.trq" "$WORK/cwd/mabo.trq"
OPTIONS="--verify mabo.trq"; start XDG_DATA_HOME="$WORK/verify"
[ "$status" -eq 0 ] && grep -q '^coincide' "$WORK/out" && [ -f "$WORK/verify/triquel/MABO.PAN" ] ||
    fail "--verify: status $status, out '$(cat "$WORK/out")', err '$(cat "$WORK/err")'"
