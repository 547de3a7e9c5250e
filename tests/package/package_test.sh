#!/bin/bash
# Builds the Debian package from this build tree and checks it without
# installing it: its files and their time stamps, its computed dependencies,
# lintian, AppStream, the desktop entry and the manual pages; then unpacks it
# into a scratch root and plays its starter under a virtual X server, which
# must make the player's game directory and show the menu.
# Usage: package_test.sh BUILD-DIR SOURCE-DIR VERSION
set -eu
BUILD=$(cd "$1" && pwd)
SOURCE=$(cd "$2" && pwd)
VERSION=$3
WORK=$BUILD/test-tmp/package
ROOT=$WORK/root
rm -rf "$WORK"
mkdir -p "$WORK" "$ROOT"

fail() {
    echo "FAIL: $*"
    exit 1
}
# What explains a failure of the window's part, kept where the tests keep theirs.
KEPT=$BUILD/test-failures/Package.BuiltCheckedAndStartedFromAnUnpackedCopy
keep_failure() {
    rm -rf "$KEPT"
    mkdir -p "$KEPT"
    [ -f "$WORK/window.ppm" ] && pnmtopng "$WORK/window.ppm" >"$KEPT/window-picture.png" 2>/dev/null
    [ -f "$WORK/screen.ppm" ] && pnmtopng "$WORK/screen.ppm" >"$KEPT/screen.png" 2>/dev/null
    cp "$WORK/program.log" "$KEPT/program-output.txt" 2>/dev/null
    true
}
pids=""
cleanup() {
    for pid in $pids; do kill "$pid" 2>/dev/null || true; done
    for pid in $pids; do wait "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

# --- The package, as `make deb` builds it.
(cd "$BUILD" && cpack -G DEB -B "$WORK/out") >"$WORK/cpack.log" 2>&1 || { cat "$WORK/cpack.log"; fail "cpack failed"; }
DEB=$WORK/out/triquel_${VERSION}_$(dpkg --print-architecture).deb
[ -f "$DEB" ] || fail "no $(basename "$DEB"); cpack wrote: $(ls "$WORK/out")"
[ "$(dpkg-deb -f "$DEB" Version)" = "$VERSION" ] || fail "the package's version is not $VERSION"
dpkg-deb -x "$DEB" "$ROOT"
dpkg-deb --fsys-tarfile "$DEB" | tar -tv --full-time --utc >"$WORK/listing"

# --- Its files.
INSTALLED_SET="LEEME.TXT TRIQUEL.DAT FRACTAL.DAT BLOQUES.IMG FONDO.IMG MABO.PAN"
expected="usr/games/triquel usr/lib/games/triquel/triquel usr/share/applications/triquel.desktop
usr/share/man/man6/triquel.6.gz usr/share/man/es/man6/triquel.6.gz
usr/share/doc/triquel/copyright usr/share/doc/triquel/changelog.gz
usr/share/icons/hicolor/scalable/apps/triquel.svg"
for f in $INSTALLED_SET Records.Blq record.mab; do expected="$expected usr/share/games/triquel/$f"; done
for size in 32 48 64 128 256; do expected="$expected usr/share/icons/hicolor/${size}x$size/apps/triquel.png"; done
for f in $expected; do [ -f "$ROOT/$f" ] || fail "the package has no /$f"; done
METAINFO=$(ls "$ROOT"/usr/share/metainfo/*.metainfo.xml 2>/dev/null | head -1)
[ -n "$METAINFO" ] || fail "the package has no metainfo"
awk '{ print $6 }' "$WORK/listing" | grep -v -e '^\./usr/' -e '^\./$' && fail "files outside /usr"
grep -q ' \./usr/local' "$WORK/listing" && fail "files under /usr/local"
for f in usr/games/triquel usr/lib/games/triquel/triquel; do
    grep -q "^-rwxr-xr-x root/root .* \./$f$" "$WORK/listing" || fail "/$f is not an executable owned by root"
done
for size in 32 48 64 128 256; do
    file "$ROOT/usr/share/icons/hicolor/${size}x$size/apps/triquel.png" | grep -q "PNG image data, $size x $size," ||
        fail "the ${size}x$size icon is not $size pixels square"
done
# The installation check wants the installed set's own time stamps.
for f in $INSTALLED_SET; do
    grep -q " 1994-06-11 01:10:00 \./usr/share/games/triquel/$f$" "$WORK/listing" ||
        fail "/usr/share/games/triquel/$f lost its time stamp: $(grep "/$f$" "$WORK/listing")"
done
# No path of the machine that built it, in any file, compressed or not.
for path in "$BUILD" "$SOURCE"; do
    found=$(grep -rlF "$path" "$ROOT" || true)
    for gz in $(find "$ROOT" -name '*.gz'); do zcat "$gz" | grep -qF "$path" && found="$found $gz"; done
    [ -z "$found" ] || fail "the build path $path is inside:$found"
done
# No maintainer scripts: removing the package cannot touch the players' game directories.
scripts=$(dpkg-deb --ctrl-tarfile "$DEB" | tar -t | grep -v -x -e './control' -e './md5sums' -e './' || true)
[ -z "$scripts" ] || fail "the package has maintainer scripts: $scripts"

# --- Dependencies: what dpkg-shlibdeps finds in the program, SDL2 and the C library among them.
mkdir -p "$WORK/shlibs/debian"
touch "$WORK/shlibs/debian/control"
computed=$(cd "$WORK/shlibs" && dpkg-shlibdeps -O -e "$ROOT/usr/lib/games/triquel/triquel" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
depends=$(dpkg-deb -f "$DEB" Depends)
[ "$depends" = "$computed" ] || fail "Depends: $depends, but the program needs: $computed"
for lib in libsdl2-2.0-0 libc6; do
    echo "$depends" | grep -q "$lib (>= " || fail "Depends has no versioned $lib: $depends"
done

# --- The checkers.
lintian --fail-on error,warning "$DEB" >"$WORK/lintian.log" 2>&1 || { cat "$WORK/lintian.log"; fail "lintian"; }
appstreamcli validate --no-net "$METAINFO" >"$WORK/appstream.log" 2>&1 || { cat "$WORK/appstream.log"; fail "appstreamcli validate"; }
appstreamcli validate-tree --no-net "$ROOT" >"$WORK/appstream-tree.log" 2>&1 ||
    { cat "$WORK/appstream-tree.log"; fail "appstreamcli validate-tree"; }
desktop-file-validate "$ROOT/usr/share/applications/triquel.desktop" || fail "desktop-file-validate"
# The screenshots the metainfo names are the script driver's, made by the build.
shots=$(grep -o '/screenshots/[a-z]*\.png<' "$METAINFO" | sed 's|/screenshots/||; s|<||')
[ -n "$shots" ] || fail "the metainfo names no screenshot"
for shot in $shots; do
    file "$BUILD/screenshots/$shot" | grep -q "PNG image data, 640 x 480," || fail "no 640 x 480 screenshot $shot in the build"
done
# The manual pages: no warning from the formatter, and the sections players look for.
for page in "usr/share/man/man6/triquel.6.gz|EXIT STATUS|FILES|KEYS" \
            "usr/share/man/es/man6/triquel.6.gz|ESTADO DE SALIDA|ARCHIVOS|TECLAS"; do
    IFS='|' read -r file s1 s2 s3 <<<"$page"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$ROOT/$file" 2>&1 >"$WORK/page.txt")
    [ -z "$warnings" ] || fail "/$file: $warnings"
    for heading in "$s1" "$s2" "$s3" "XDG_DATA_HOME" "Records.Blq" "Config.dat" "77"; do
        grep -q "$heading" "$WORK/page.txt" || fail "/$file has no $heading"
    done
done

# --- The starter from the unpacked copy, for a player who has played before.
DATA=$WORK/data
GAME=$DATA/triquel
mkdir -p "$GAME"
for f in Records.Blq record.mab Config.dat; do printf 'played %s' "$f" >"$GAME/$f"; done
printf 'changed' >"$GAME/LEEME.TXT"

# The script driver's menu, in a copy of the package's installed set, to compare the window with.
REFERENCE=$WORK/reference
mkdir -p "$REFERENCE"
cp -p "$ROOT"/usr/share/games/triquel/* "$REFERENCE"/
printf 'wait 2000\nshot %s\n' "$WORK/menu.png" >"$WORK/menu.script"
status=0
(cd "$REFERENCE" && "$BUILD/triquel-script" "$WORK/menu.script" >/dev/null 2>&1) || status=$?
[ "$status" -eq 124 ] || fail "the script driver did not reach the menu in the package's installed set (exit $status)"
pngtopnm "$WORK/menu.png" >"$WORK/menu.ppm"

# Xvfb writes the display number and a newline to the descriptor it is given.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
xvfb=$!
pids="$xvfb"
for _ in $(seq 600); do
    [ "$(wc -l <"$WORK/display")" -ge 1 ] && break
    kill -0 "$xvfb" 2>/dev/null || { cat "$WORK/xvfb.log"; fail "Xvfb ended"; }
    sleep 0.1
done
[ "$(wc -l <"$WORK/display")" -ge 1 ] || fail "Xvfb gave no display number in 60 s"
export DISPLAY=:$(cat "$WORK/display")

# The window's settings in a folder of the test's own, not in the home of whoever runs it,
# at twice the game's size, so that each game pixel is a square of the window's.
mkdir -p "$WORK/config/triquel"
printf 'x=160\ny=120\nwidth=1280\nheight=960\nfullscreen=0\n' >"$WORK/config/triquel/window"
env SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$DATA" XDG_CONFIG_HOME="$WORK/config" "$ROOT/usr/games/triquel" \
    >"$WORK/program.log" 2>&1 &
program=$!
pids="$program $pids"
window=$(timeout 120 xdotool search --sync --name '^TRIQUEL$' | head -1) || true
[ -n "$window" ] || { cat "$WORK/program.log"; keep_failure; fail "no window in 120 s (the screen and the program's output are kept in $KEPT)"; }
[ "$(readlink "/proc/$program/exe")" = "$ROOT/usr/lib/games/triquel/triquel" ] ||
    fail "the starter did not start the unpacked program"

# The window, brought back to 640 x 480, must show the script driver's buttons. Each
# look finds the picture afresh: the window's geometry read just before and after the
# screen is taken (a window that moved meanwhile is looked at again), the picture laid
# in it as the window lays it (as large as 4:3 allows, in the middle), and each game
# pixel read in the middle of the window's columns and rows that show it.
picture() {
    python3 - "$@" <<'PICTURE'
import sys
screen, x, y, w, h, out = sys.argv[1], *map(int, sys.argv[2:6]), sys.argv[6]
data = open(screen, "rb").read()
fields, at = [], 0
while len(fields) < 4:
    while data[at:at + 1].isspace():
        at += 1
    end = at
    while not data[end:end + 1].isspace():
        end += 1
    fields.append(data[at:end])
    at = end
sw, sh = int(fields[1]), int(fields[2])
pixels = data[at + 1:]
width, height = max(1, min(w, h * 4 // 3)), max(1, min(h, w * 3 // 4))
left, top = x + (w - width) // 2, y + (h - height) // 2
def middle(g, size, game):
    """The middle of the window's pixels whose source is game pixel g (the first is ceil(g * size / game))."""
    first, after = (g * size + game - 1) // game, ((g + 1) * size + game - 1) // game
    return (first + after - 1) // 2
rgb = bytearray()
for gy in range(480):
    sy = top + middle(gy, height, 480)
    for gx in range(640):
        sx = left + middle(gx, width, 640)
        i = 3 * (sy * sw + sx) if 0 <= sx < sw and 0 <= sy < sh else -1
        rgb += pixels[i:i + 3] if i >= 0 else b"\0\0\0"
open(out, "wb").write(b"P6 640 480 255\n" + rgb)
PICTURE
}
geometry() { xdotool getwindowgeometry --shell "$window" 2>/dev/null | grep -E '^(X|Y|WIDTH|HEIGHT)=' | tr '\n' ' '; }
buttons() { pamcut -left 110 -top 12 -width 420 -height 94 "$1"; pamcut -left 270 -top 252 -width 100 -height 80 "$1"; }
buttons "$WORK/menu.ppm" >"$WORK/menu.buttons"
shown=no
for _ in $(seq 240); do
    kill -0 "$program" 2>/dev/null || { cat "$WORK/program.log"; fail "the program ended (installation check?)"; }
    before=$(geometry)
    xwd -silent -root | xwdtopnm 2>/dev/null | pnmdepth 255 >"$WORK/screen.ppm" 2>/dev/null || true
    if [ -n "$before" ] && [ "$(geometry)" = "$before" ]; then
        eval "$before"
        picture "$WORK/screen.ppm" "$X" "$Y" "$WIDTH" "$HEIGHT" "$WORK/window.ppm" 2>/dev/null || true
        if buttons "$WORK/window.ppm" 2>/dev/null | cmp -s - "$WORK/menu.buttons"; then
            shown=yes
            break
        fi
    fi
    sleep 0.5
done
if [ "$shown" != yes ]; then
    keep_failure
    fail "no menu in the window in 120 s (the window's picture, the screen and the program's output are kept in $KEPT)"
fi

# The game directory: the installed set refreshed with its stamps, the player's files kept.
for f in $INSTALLED_SET; do
    cmp -s "$GAME/$f" "$ROOT/usr/share/games/triquel/$f" || fail "$f in the game directory is not the package's"
    [ "$(date -u -r "$GAME/$f" '+%F %R')" = "1994-06-11 01:10" ] || fail "$f in the game directory lost its time stamp"
done
for f in Records.Blq record.mab Config.dat; do
    [ "$(cat "$GAME/$f")" = "played $f" ] || fail "the player's $f was replaced"
done
# --- The record server's package from the same build: the server, its verifier and its
# systemd unit (a user of its own, SQLite under /var/lib), nothing outside /usr, no
# maintainer scripts, lintian clean, Depends on the game's package and on what
# dpkg-shlibdeps finds, and the unpacked server answering on the unpacked installed set.
if [ -x "$BUILD/triquel-records" ]; then
    RECORDS_DEB=$WORK/out/triquel-records_${VERSION}_$(dpkg --print-architecture).deb
    [ -f "$RECORDS_DEB" ] || fail "no $(basename "$RECORDS_DEB"); cpack wrote: $(ls "$WORK/out")"
    lintian --fail-on error,warning "$RECORDS_DEB" >"$WORK/lintian-records.log" 2>&1 ||
        { cat "$WORK/lintian-records.log"; fail "lintian of the record server's package"; }
    dpkg-deb --fsys-tarfile "$RECORDS_DEB" | tar -tv --full-time --utc >"$WORK/listing-records"
    awk '{ print $6 }' "$WORK/listing-records" | grep -v -e '^\./usr/' -e '^\./$' && fail "record server files outside /usr"
    for f in usr/lib/games/triquel/triquel-records usr/lib/games/triquel/triquel-records-verify; do
        grep -q "^-rwxr-xr-x root/root .* \./$f$" "$WORK/listing-records" || fail "/$f is not an executable owned by root"
    done
    scripts=$(dpkg-deb --ctrl-tarfile "$RECORDS_DEB" | tar -t | grep -v -x -e './control' -e './md5sums' -e './' || true)
    [ -z "$scripts" ] || fail "the record server's package has maintainer scripts: $scripts"
    dpkg-deb -x "$RECORDS_DEB" "$ROOT"
    UNIT=$ROOT/usr/lib/systemd/system/triquel-records.service
    for line in "DynamicUser=yes" "StateDirectory=triquel-records" \
                "ExecStart=/usr/lib/games/triquel/triquel-records --listen 127.0.0.1 --port 8080 --database /var/lib/triquel-records/records.db" \
                "WantedBy=multi-user.target"; do
        grep -qxF "$line" "$UNIT" || fail "the unit has no line $line"
    done
    depends=$(dpkg-deb -f "$RECORDS_DEB" Depends)
    echo "$depends" | grep -q "triquel (= $VERSION)" || fail "the record server does not depend on the game's package: $depends"
    computed=$(cd "$WORK/shlibs" && dpkg-shlibdeps -O -e "$ROOT/usr/lib/games/triquel/triquel-records" \
               -e "$ROOT/usr/lib/games/triquel/triquel-records-verify" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
    case "$depends" in *"$computed"*) ;; *) fail "Depends: $depends, but the server needs: $computed" ;; esac
    "$ROOT/usr/lib/games/triquel/triquel-records" --port 0 --no-bubblewrap --database "$WORK/records.db" \
        2>"$WORK/records.log" &
    server=$!
    pids="$pids $server"
    port=""
    for _ in $(seq 600); do
        port=$(sed -n 's|.*escuchando en http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$WORK/records.log")
        [ -n "$port" ] && break
        kill -0 "$server" 2>/dev/null || { cat "$WORK/records.log"; fail "the unpacked record server ended"; }
        sleep 0.1
    done
    [ -n "$port" ] || fail "the unpacked record server never said its address"
    exec 3<>"/dev/tcp/127.0.0.1/$port"
    printf 'GET /api/games HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n' >&3
    answer=$(cat <&3)
    exec 3<&-
    case "$answer" in "HTTP/1.1 200"*dinamitorio-9x9-10*) ;; *) fail "the unpacked record server answered: $answer" ;; esac
    kill -TERM "$server"
    wait "$server" || fail "the unpacked record server did not end cleanly on SIGTERM"
fi

echo "the package and its starter pass"
