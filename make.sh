#!/bin/sh
# `./make.sh run` and `./make.sh test` work on a fresh Debian 12 machine, where
# make itself may be missing: this installs it (with the rest of the build's
# packages) first, then hands its arguments to make.
set -eu
cd "$(dirname "$0")"
if ! command -v make >/dev/null 2>&1; then
    ./scripts/install-deps.sh
fi
exec make "$@"
