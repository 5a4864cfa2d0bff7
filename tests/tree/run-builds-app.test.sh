#!/usr/bin/env bash
# `make run` builds what it runs: whatever its build step would compile and link for BUILD_DIR (a
# configured Ninja build) comes from src/ and dist/, never from tests/.
set -uo pipefail
build=$(cd "${1:?usage: run-builds-app.test.sh BUILD_DIR}" && pwd)
repo=$(cd "$(dirname "$0")/../.." && pwd)

# The steps `make run` would take, without taking them.
steps=$(make -n --no-print-directory -C "$repo" run BUILD="$build" JOBS=1) || { echo "FAIL: make -n run"; exit 1; }
builds=$(grep -E 'cmake --build' <<<"$steps")
[ -n "$builds" ] || { echo "FAIL: make run builds nothing:"; echo "$steps"; exit 1; }
failed=0
while read -r line; do
  targets=$(grep -oE -- '--target( [^ -][^ ]*)+' <<<"$line" | sed 's/^--target //')
  commands=$(ninja -C "$build" -t commands ${targets:-all}) || { echo "FAIL: ninja -t commands"; exit 1; }
  if tests=$(grep -E "$repo/tests/|gtest" <<<"$commands"); then
    echo "FAIL: '$line' builds tests:"; head -5 <<<"$tests"; failed=1
  fi
  grep -qE -- "-o velmora( |$)" <<<"$commands" || { echo "FAIL: '$line' does not link velmora"; failed=1; }
done <<<"$builds"
[ "$failed" = 0 ] && echo "make run: builds the application only"
exit "$failed"
