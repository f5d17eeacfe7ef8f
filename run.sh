#!/usr/bin/env bash
# Installs what is missing, builds, and starts the tool from the build's program folder.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} >/dev/null
cmake --build "$build" -j"${JOBS:-$(nproc)}"
prog="$build/bin/Panflash"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display here: running under xvfb-run on :99."
  echo "To look at it: DISPLAY=:99 xwd -root -silent > shot.xwd, or a fresh picture: tools/screenshot.sh zh shot.png (en for English)"
  exec xvfb-run -n 99 -s "-screen 0 1600x1000x24" "$prog" "$@"
fi
exec "$prog" "$@"
