#!/usr/bin/env bash
# A bounded fuzz run of every reader: builds the fuzz targets (clang, build type Fuzz, in build-fuzz) and runs each
# for SECONDS (default 600), up to JOBS at a time, then prints per target the executions and the crashes, leaks,
# timeouts and out-of-memory results it found. Exits non-zero on any finding of a target that is not pending.
# Usage: tools/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
build=${FUZZ_BUILD_DIR:-build-fuzz}
jobs=${JOBS:-$(nproc)}
targets=(pack packcfg rcvpackinfo language settings fleet logo)
# Pending: targets of readers with known faults whose mends are not in yet (their inputs wait in
# tests/fuzz/pending/<target>/). They run and are reported, but their findings do not fail the run.
pending=()

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
else
  cmake -S . -B "$build" >/dev/null
fi
if ! cmake --build "$build" -j"$jobs" --target fuzz_seeds $(printf 'fuzz_%s ' "${targets[@]}") >"$build/fuzz-build.log" 2>&1; then
  tail -40 "$build/fuzz-build.log"
  echo "fuzz run: the fuzz targets did not build (log: $build/fuzz-build.log)"
  exit 1
fi

out="$build/fuzz/runs"
rm -rf "$out"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
run_target() {
  local t=$1 dir="$out/$1" rc=0
  mkdir -p "$dir/artifacts" "$build/fuzz/corpus/$t"
  # The first folder is the growing corpus (kept between runs); the seeds and the kept crash cases are read only.
  # The ready packs among the pack seeds run to megabytes; inputs are cut to 256 KiB (the target fixes the CRC).
  local maxlen=""
  [ "$t" = pack ] && maxlen="-max_len=262144"
  "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -print_final_stats=1 $maxlen \
    -dict="tests/fuzz/dict/$t.dict" -artifact_prefix="$dir/artifacts/" \
    "$build/fuzz/corpus/$t" "$build/fuzz/seeds/$t" "tests/fuzz/cases/$t" >"$dir/log" 2>&1 || rc=$?
  echo "$rc" >"$dir/rc"
}
running=0
for t in "${targets[@]}"; do
  run_target "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

count() { find "$out/$1/artifacts" -maxdepth 1 -name "$2-*" | wc -l; }
failed=0
printf '%-10s %12s %8s %6s %9s %5s\n' target executions crashes leaks timeouts ooms
for t in "${targets[@]}"; do
  dir="$out/$t"
  # The final count when the run ended normally, else the last progress line's.
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -1)
  [ -z "$execs" ] && execs=$(sed -n 's/^#\([0-9][0-9]*\)[[:space:]].*/\1/p' "$dir/log" | tail -1)
  crashes=$(count "$t" crash)
  leaks=$(count "$t" leak)
  timeouts=$(count "$t" timeout)
  ooms=$(count "$t" oom)
  # A run that ended badly without leaving an input counts as a crash.
  if [ "$(cat "$dir/rc")" != 0 ] && [ $((crashes + leaks + timeouts + ooms)) = 0 ]; then crashes=1; fi
  note=""
  if [[ " ${pending[*]} " == *" $t "* ]]; then note=" (pending: not counted)"; fi
  printf '%-10s %12s %8s %6s %9s %5s%s\n' "$t" "${execs:-?}" "$crashes" "$leaks" "$timeouts" "$ooms" "$note"
  if [ $((crashes + leaks + timeouts + ooms)) != 0 ]; then
    find "$dir/artifacts" -maxdepth 1 -type f -printf '  input: %p\n'
    grep -m1 -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error)' "$dir/log" | sed 's/^/  /' || true
    echo "  log: $dir/log"
    [ -z "$note" ] && failed=1
  fi
done
if [ "$failed" != 0 ]; then
  echo "fuzz run: findings above; once mended, keep each input in tests/fuzz/cases/<target>/ so every run replays it"
fi
exit "$failed"
