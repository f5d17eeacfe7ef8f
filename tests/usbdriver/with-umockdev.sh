#!/bin/sh
# Runs a test program under umockdev-wrapper, which preloads umockdev's library. A program built with
# AddressSanitizer's shared runtime (GCC) needs that runtime first in the preload list, so it gets both libraries
# in that order instead.
asan=$(ldd "$1" 2>/dev/null | awk '$1 ~ /^libasan\.so/ { print $3; exit }')
if [ -n "$asan" ]; then
  LD_PRELOAD="$asan:libumockdev-preload.so.0${LD_PRELOAD:+:$LD_PRELOAD}" exec "$@"
fi
exec umockdev-wrapper "$@"
