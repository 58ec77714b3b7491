#!/bin/sh
# Installs the Debian packages the build, the data generator and the tests need,
# but only those that are missing. Runs apt-get as root, or through sudo. Needs
# nothing beyond a default Debian 12 install: it runs before make is there.
set -eu

PACKAGES="
cmake ninja-build g++ clang libclang-rt-14-dev make pkg-config python3
libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libxmp-dev libcurl4-openssl-dev
libasound2-dev libfontconfig-dev libx11-dev fonts-liberation2 libpng-dev zlib1g-dev
librsvg2-dev libcairo2-dev libpixman-1-dev
libgtest-dev libgmock-dev libbenchmark-dev
xvfb xauth xdotool x11-utils openbox
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
        missing="$missing $p"
    fi
done

if [ -z "$missing" ]; then
    exit 0
fi

echo "Installing missing packages:$missing"
if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
else
    echo "error: these packages are missing and neither root nor sudo is available:$missing" >&2
    echo "Run this again as root (for example after su -), or set up sudo." >&2
    exit 1
fi

# sudo's default settings drop the caller's environment, so the variable that
# keeps the package set-up from asking questions goes on apt-get's command line.
apt_get() {
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -y --no-install-recommends "$@"
}

# shellcheck disable=SC2086
if ! apt_get install $missing; then
    apt_get update
    # shellcheck disable=SC2086
    apt_get install $missing
fi
