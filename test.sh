#!/usr/bin/env bash
# Installs what is missing, builds with warnings on, and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} >/dev/null
cmake --build "$build" -j"${JOBS:-$(nproc)}"
cd "$build"
# Display tests need an X server; xvfb-run gives them one when the machine has none.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1600x1000x24" ctest --output-on-failure -j"${JOBS:-$(nproc)}" "$@"
else
  ctest --output-on-failure -j"${JOBS:-$(nproc)}" "$@"
fi
