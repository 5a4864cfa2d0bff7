#!/usr/bin/env bash
# Runs every benchmark and prints its figures. Never part of `make test`.
# Benchmarks are the native binaries and every bench/*.mjs and bench/*.sh; what they use (anchor pages,
# helper servers) lives in folders under bench/ and is never run as a benchmark. A benchmark that fails
# is named at the end and fails the whole run.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
build=${1:-build-bench}
failed=()
run() {  # run NAME COMMAND...
  echo "== $1"
  "${@:2}" || { echo "== $1 FAILED (exit status $?)"; failed+=("$1"); }
}
[ -x "$build/bench/velmora_bench" ] || { echo "no $build/bench/velmora_bench: build the benchmarks first"; exit 1; }
run "native benchmarks" "$build/bench/velmora_bench" --benchmark_counters_tabular=true
run "now-playing pass on a private bus" "$build/bench/velmora_bench_bus"
for script in bench/*.mjs; do
  [ -e "$script" ] && run "$script" node "$script"
done
for script in bench/*.sh; do
  [ -e "$script" ] && run "$script" bash "$script" "$build"
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "benchmarks that failed: ${failed[*]}"
  exit 1
fi
echo "every benchmark ran"
