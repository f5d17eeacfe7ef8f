#!/usr/bin/env bash
# Installs what is missing, builds the program, its libraries and the ready packs, and starts the tool from the
# build's program folder.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} >/dev/null
cmake --build "$build" -j"${JOBS:-$(nproc)}" --target Panflash Cardflash2 platform resources ready_packs
prog="$(pwd)/$build/bin/Panflash"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # xvfb-run picks a free display and its own authority file; the inner shell tells both.
  exec xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
    echo "No display here: running under xvfb-run on $DISPLAY."
    echo "To look at it: DISPLAY=$DISPLAY XAUTHORITY=$XAUTHORITY xwd -root -silent > shot.xwd"
    echo "or a fresh picture of its own: tools/screenshot.sh zh shot.png (en for English)"
    exec "$0" "$@"' "$prog" "$@"
fi
exec "$prog" "$@"
