#!/bin/sh
# Installs the Debian packages the build and the tests need, if any is missing.
# With "fuzz", also the compiler and runtime the fuzz targets are built with.
set -e
PACKAGES="cmake make g++ pkg-config libsdl2-dev libpng-dev libgtest-dev googletest \
hershey-fonts-data console-setup-linux zlib1g-dev xvfb xdotool x11-apps x11-utils netpbm bc libxtst-dev openbox"
# The Debian package and its checks.
PACKAGES="$PACKAGES dpkg-dev file lintian appstream desktop-file-utils man-db"
FUZZ_PACKAGES="clang libclang-rt-14-dev"
[ "${1:-}" = "fuzz" ] && PACKAGES="$PACKAGES $FUZZ_PACKAGES"
missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done

# The browser build and its test: wanted, not required. Without them `make web`
# cannot run and the browser test is skipped, which this says in one line.
WEB_PACKAGES="emscripten node-acorn chromium python3-websocket"
web_missing=""
for p in $WEB_PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || web_missing="$web_missing $p"
done
if [ -n "$web_missing" ]; then
    echo "Installing for the browser version:$web_missing"
    WEB_SUDO=""
    [ "$(id -u)" -ne 0 ] && WEB_SUDO="sudo"
    { $WEB_SUDO apt-get update -qq && $WEB_SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
        --no-install-recommends $web_missing; } >/dev/null 2>&1 ||
        echo "Could not install$web_missing: the browser version is not built and its test is skipped."
fi

[ -z "$missing" ] && exit 0
echo "Installing:$missing"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
if [ -z "$(ls -A /var/lib/apt/lists 2>/dev/null | grep -v -e lock -e partial)" ]; then
    $SUDO apt-get update -qq
fi
if ! $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing >/dev/null; then
    $SUDO apt-get update -qq
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing >/dev/null
fi
