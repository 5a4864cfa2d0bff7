#!/usr/bin/env bash
# Runs every end-to-end suite (tests/e2e/*.test.sh) against the binaries in BUILD_DIR.
#   tests/e2e/run.sh BUILD_DIR [SUITE...]     e.g. tests/e2e/run.sh build windows
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
shift || true
if [ ! -x "$build/velmora" ]; then
  echo "e2e: $build/velmora is not built"
  exit 1
fi
suites=()
if [ $# -gt 0 ]; then
  for s in "$@"; do suites+=("$here/$s.test.sh"); done
else
  suites=("$here"/*.test.sh)
fi
failed=()
for s in "${suites[@]}"; do
  [ -e "$s" ] || continue
  echo "== e2e: $(basename "$s")"
  bash "$s" "$build" || failed+=("$(basename "$s")")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "e2e: failed: ${failed[*]}"
  exit 1
fi
echo "e2e: all suites passed"
