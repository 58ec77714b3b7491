#!/bin/sh
# Fills a run folder with Data/ and Music/ from the data generator.
# Usage: make-run-folder.sh BUILD_DIR RUN_DIR
set -eu
build=$1
run=$2
mkdir -p "$run/Data" "$run/Music"
if [ -x "$build/tools/halvorne-data" ]; then
    "$build/tools/halvorne-data" --assets assets --out "$run" --contact-sheet "$run/contact-sheet.png"
else
    echo "note: no data generator built yet; $run holds whatever data exists" >&2
fi
