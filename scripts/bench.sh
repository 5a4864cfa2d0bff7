#!/usr/bin/env bash
# Runs every benchmark and prints its figures. Never part of `make test`.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
status=0
if [ -x "$build/bench/velmora_bench" ]; then
  echo "== native benchmarks"
  "$build/bench/velmora_bench" --benchmark_counters_tabular=true || status=1
fi
echo "== now-playing pass on a private bus"
"$build/bench/velmora_bench_bus" || status=1
for script in bench/*.mjs; do
  [ -e "$script" ] || continue
  echo "== $script"
  node "$script" || status=1
done
for script in bench/*.sh; do
  [ -e "$script" ] || continue
  echo "== $script"
  bash "$script" "$build" || status=1
done
exit $status
