#!/usr/bin/env bash
# Runs every fuzz target for a bounded time (FUZZ_SECONDS each, default 60) from the settings
# fixtures and tests/fuzz/seeds as seeds. Fails on any crash, hang, leak or sanitizer report.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
for bin in "$build"/tests/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin")
  mkdir -p "$work/$name/corpus" "$work/$name/artifacts"
  cp tests/fixtures/settings/*.json tests/fuzz/seeds/* "$work/$name/corpus/"
  echo "== $name (${seconds}s)"
  if ! "$bin" "$work/$name/corpus" -dict=tests/fuzz/settings.dict -max_total_time="$seconds" \
      -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
      -artifact_prefix="$work/$name/artifacts/" 2>"$work/$name/log"; then
    tail -n 40 "$work/$name/log"
    mkdir -p "$build/fuzz-artifacts"
    cp "$work/$name/artifacts/"* "$build/fuzz-artifacts/" 2>/dev/null || true
    echo "$name: FAILED (reproducers in $build/fuzz-artifacts/)"
    status=1
  else
    grep -E 'stat::number_of_executed_units|cov:' "$work/$name/log" | tail -n 2
  fi
done
exit $status
