#!/usr/bin/env bash
# Writes a PNG of the host window in one language from a fresh program folder: tools/screenshot.sh zh|en [out.png]
set -euo pipefail
lang=${1:-zh}
case "$lang" in
  zh|chi|Chinese) language=Chinese ;;
  en|eng|English) language=English ;;
  *) echo "usage: $0 zh|en [out.png]" >&2; exit 2 ;;
esac
out=$(realpath -m "${2:-panflash-$lang.png}")
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
if [ ! -x "$build/bin/Panflash" ]; then
  cmake -S "$root" -B "$build" >/dev/null
  cmake --build "$build" -j8
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp -r "$build/bin/." "$dir/"
rm -f "$dir/Panflash.cfg" "$dir/devices.json"
cat >"$dir/Panflash.cfg" <<CFG
<?xml version="1.0" encoding="UTF-8"?>
<sysConfig><Language>$language</Language></sysConfig>
CFG
export PANFLASH_SCREENSHOT="$out"
unset PANFLASH_HEADLESS
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  timeout 120 xvfb-run -a -s "-screen 0 1600x1000x24" "$dir/Panflash"
else
  timeout 120 "$dir/Panflash"
fi
