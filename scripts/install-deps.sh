#!/bin/sh
# Installs the Debian packages the build and the tests need, if any is missing.
# With "fuzz", also the compiler and runtime the fuzz targets are built with.
set -e
PACKAGES="cmake make g++ pkg-config libsdl2-dev libpng-dev libgtest-dev googletest \
hershey-fonts-data console-setup-linux zlib1g-dev xvfb xdotool x11-apps x11-utils netpbm bc libxtst-dev openbox"
# The Debian package and its checks.
PACKAGES="$PACKAGES dpkg-dev file lintian appstream desktop-file-utils man-db"
# The record server: HTTP through Boost.Beast, JSON (also the verifier's report),
# SQLite, PostgreSQL (libpq, and the server itself for the tests' own clusters),
# OpenSSL's hashes, bubblewrap (on which its package depends) to confine the plays.
PACKAGES="$PACKAGES libboost-dev nlohmann-json3-dev libsqlite3-dev libpq-dev postgresql libssl-dev bubblewrap"
# Bubblewrap confines the verifier's plays; without it they run with resource limits alone.
VERIFIER_PACKAGES="bubblewrap"
FUZZ_PACKAGES="clang libclang-rt-14-dev"
[ "${1:-}" = "fuzz" ] && PACKAGES="$PACKAGES $FUZZ_PACKAGES"
# The browser build and its tests: wanted, not required. Firefox and WebKitGTK's
# driver run the page's tests in the two other engines.
WEB_PACKAGES="emscripten node-acorn chromium python3-websocket firefox-esr webkit2gtk-driver"
# The window's test on Wayland: Weston, and the software OpenGL SDL draws the window
# with there. Wanted, not required.
WAYLAND_PACKAGES="weston libegl-mesa0 libgl1-mesa-dri"

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

# The packages of the list given that are not installed.
missing_of() {
    m=""
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || m="$m $p"
    done
    echo "$m"
}

# Installs the packages given, reading the package lists first when there are
# none yet, and again when an install fails on lists gone stale.
install() {
    if [ -z "$(ls -A /var/lib/apt/lists 2>/dev/null | grep -v -e lock -e partial)" ]; then
        $SUDO apt-get update -qq
    fi
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$@" >/dev/null ||
        { $SUDO apt-get update -qq &&
          $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$@" >/dev/null; }
}

# Packages wanted, not required: without them what they serve is left out, which
# this says in one line. Usage: wanted FOR WITHOUT PACKAGE...
wanted() {
    for_what=$1 without=$2
    shift 2
    m=$(missing_of "$@")
    [ -z "$m" ] && return 0
    echo "Installing for $for_what:$m"
    ( install $m ) >/dev/null 2>&1 || echo "Could not install$m: $without"
}
# Without the browser's packages `make web` cannot run and the browser test is skipped.
wanted "the browser version" "the browser version is not built and its test is skipped." $WEB_PACKAGES
wanted "the Wayland test" "the window's test on Wayland is skipped." $WAYLAND_PACKAGES
wanted "confining the record server's plays" "its plays run with resource limits alone and the test of the view is skipped." $VERIFIER_PACKAGES

missing=$(missing_of $PACKAGES)
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
install $missing
