#!/bin/sh
# Builds the libFuzzer targets with clang and runs them side by side for a given time.
#   tests/fuzz/run-fuzz.sh [SECONDS] [KIND|all]
# A kind is the lower-case name of an entry point <Kind>Fuzz.cpp here (qev, pte, ...); a
# <kind>.dict beside it is passed as the fuzzer's dictionary, and the flags in a
# <kind>.options override the common ones (the last of a flag counts). New inputs go to
# build-fuzz/corpus-<kind> (the committed corpus is only read); crashes are written to
# build-fuzz/artifacts-<kind>/. XOQ_FUZZ_BUILD names another build folder.
set -e
seconds=${1:-600}
which=${2:-all}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${XOQ_FUZZ_BUILD:-"$root/build-fuzz"}

command -v clang++ >/dev/null || { echo "clang++ is needed for fuzzing" >&2; exit 1; }
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DXOQ_FUZZ=ON -DXOQ_BUILD_BENCH=OFF >/dev/null
if [ "$which" = all ]; then
  kinds=$(for f in "$here"/*Fuzz.cpp; do basename "$f" Fuzz.cpp | tr 'A-Z' 'a-z'; done)
else
  kinds=$which
fi
targets=$(for kind in $kinds; do printf 'xoq_fuzz_%s ' "$kind"; done)
cmake --build "$build" --target $targets -j8
pids=""
for kind in $kinds; do
  mkdir -p "$build/corpus-$kind" "$build/artifacts-$kind"
  "$build/tests/fuzz/xoq_fuzz_$kind" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
      -max_len=65536 -print_final_stats=1 -artifact_prefix="$build/artifacts-$kind/" \
      $( [ -f "$here/$kind.dict" ] && echo "-dict=$here/$kind.dict" ) \
      $( [ -f "$here/$kind.options" ] && grep -v '^#' "$here/$kind.options" ) \
      "$build/corpus-$kind" $( [ -d "$here/corpus/$kind" ] && echo "$here/corpus/$kind" ) \
      >"$build/fuzz-$kind.log" 2>&1 &
  pids="$pids $!"
done
status=0
for pid in $pids; do
  wait "$pid" || status=1
done
for kind in $kinds; do
  echo "== $kind"
  grep -E 'stat::number_of_executed_units|stat::average_exec_per_sec|ERROR|SUMMARY|Done' "$build/fuzz-$kind.log" || true
done
exit $status
