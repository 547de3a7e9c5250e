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
