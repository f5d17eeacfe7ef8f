#!/usr/bin/env bash
# Installs what is missing, builds with warnings on, and runs every test through CTest; then, in the normal build,
# a short bounded fuzz run of every reader (FUZZ_SECONDS per target, default 3; 0 skips it).
# BUILD_TYPE=Asan BUILD_DIR=build-asan ./test.sh runs the whole suite under AddressSanitizer and
# UndefinedBehaviorSanitizer instead.
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD
./setup.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} >/dev/null
cmake --build "$build" -j"${JOBS:-$(nproc)}"
if [ "${BUILD_TYPE:-}" = Asan ]; then
  # Every finding is fatal. Only leaks inside outside libraries are suppressed (tests/sanitizers/lsan.supp).
  export ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS=suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0
  # No GL-backed window surface: the system's GL driver would load only to keep blocks it never frees.
  export SDL_FRAMEBUFFER_ACCELERATION=0
fi
(
  cd "$build"
  # Display tests need an X server; xvfb-run gives them one when the machine has none.
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1600x1000x24" ctest --output-on-failure -j"${JOBS:-$(nproc)}" "$@"
  else
    ctest --output-on-failure -j"${JOBS:-$(nproc)}" "$@"
  fi
)
if [ "${BUILD_TYPE:-}" != Asan ] && [ "${FUZZ_SECONDS:-3}" != 0 ]; then
  tools/fuzz.sh "${FUZZ_SECONDS:-3}"
fi
