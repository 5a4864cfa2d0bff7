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
# The application under test reaches no outside host: where we may, every suite runs in a network
# namespace of its own that has only loopback.
if [ -z "${E2E_NETNS:-}" ] && [ "$(id -u)" = 0 ] && command -v unshare >/dev/null 2>&1 &&
   unshare --net true 2>/dev/null; then
  export E2E_NETNS=1
  exec unshare --net -- bash -c 'ip link set lo up 2>/dev/null || true; exec "$0" "$@"' "$0" "$build" "$@"
fi
suites=()
if [ $# -gt 0 ]; then
  for s in "$@"; do suites+=("$here/$s.test.sh"); done
else
  suites=("$here"/*.test.sh)
fi
failed=()
for s in "${suites[@]}"; do
  if [ ! -e "$s" ]; then
    echo "e2e: no suite $s"
    failed+=("$(basename "$s")")
    continue
  fi
  echo "== e2e: $(basename "$s")"
  bash "$s" "$build" || failed+=("$(basename "$s")")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "e2e: failed: ${failed[*]}"
  exit 1
fi
echo "e2e: all suites passed"
