#!/usr/bin/env bash
# The tree builds with each generator CMake offers for it, not only the Ninja that `make` uses: a copy
# is configured with each and builds a library with every check the build runs on it (the checks leave
# their stamps in folders of their own, which no generator makes by itself for every step).
set -uo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for generator in "Unix Makefiles" "Ninja" "Ninja Multi-Config"; do
  build="$work/${generator// /-}"
  if ! out=$(cmake -S "$repo" -B "$build" -G "$generator" -DVM_TESTS=OFF -DVM_APP=OFF 2>&1); then
    echo "FAIL: $generator: the tree does not configure:"; echo "$out"; failed=1; continue
  fi
  if ! out=$(cmake --build "$build" --config Debug -j 3 --target vm_base_seams vm_base_threads vm_base_includes 2>&1); then
    echo "FAIL: $generator: the build fails:"; echo "$out"; failed=1
  fi
done
[ "$failed" = 0 ] && echo "generators: Unix Makefiles, Ninja and Ninja Multi-Config build the tree and its checks"
exit "$failed"
