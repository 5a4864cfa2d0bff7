#!/usr/bin/env bash
# The build cannot be fooled quietly: in a temporary copy of the tree, a source planted in a folder of
# src/ that no layer claims (or one that is not a .cpp file) stops the configure step, and a use of libcurl or libsodium planted outside
# the one library that links each fails the build, naming the object and the symbol. The untouched
# copy configures, and the libraries that do link them pass.
set -uo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/tree
build=$work/build
mkdir -p "$tree"
cp -a "$repo/CMakeLists.txt" "$repo/cmake" "$repo/scripts" "$repo/src" "$tree/"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

configure() { cmake -S "$tree" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVM_TESTS=OFF -DVM_APP=OFF 2>&1; }
seams() { cmake --build "$build" -j 3 --target "$@" 2>&1; }

out=$(configure) || { echo "FAIL: the untouched copy does not configure:"; echo "$out"; exit 1; }
out=$(seams vm_base_seams vm_https_seams vm_verify_seams) || { echo "FAIL: the untouched copy fails:"; echo "$out"; exit 1; }

# layer | planted source | the symbol the failure must name
cases=(
  'base|#include <curl/curl.h>\nvoid vm_planted() { curl_easy_cleanup(nullptr); }|curl_easy_cleanup'
  'base|#include <sodium.h>\nint vm_planted() { return sodium_init(); }|sodium_init'
  'https|#include <sodium.h>\nint vm_planted() { return sodium_init(); }|sodium_init'
)
for c in "${cases[@]}"; do
  IFS='|' read -r layer text symbol <<<"$c"
  # A part of a layer is one file; the planted use goes into that file.
  case $layer in
    https) file=$tree/src/platform/linux/https.cpp; cp "$file" "$work/saved" ;;
    *) file=$tree/src/$layer/planted.cpp; rm -f "$work/saved" ;;
  esac
  printf "\n$text\n" >>"$file"
  if out=$(seams "vm_${layer}_seams"); then
    fail "the build passes with a use of $symbol in vm_$layer"
  elif ! grep -q "\[$(basename "$file").o\]: $symbol" <<<"$out"; then
    fail "vm_$layer: the use of $symbol is not named:"; echo "$out"
  fi
  if [ -e "$work/saved" ]; then cp "$work/saved" "$file"; else rm -f "$file"; fi
done

# Sources no layer compiles: in a new folder, or not a .cpp file.
for planted in src/core/extra/planted.cpp src/core/planted.cc; do
  mkdir -p "$(dirname "$tree/$planted")"
  echo 'int vm_planted() { return 1; }' >"$tree/$planted"
  if out=$(configure); then
    fail "$planted, which no layer builds, configures"
  elif ! grep -q "$planted" <<<"$out"; then
    fail "$planted is not named:"; echo "$out"
  fi
  rm -f "$tree/$planted"
done

[ "$failed" = 0 ] && echo "build seams: unclaimed sources and outside libraries used elsewhere fail the build"
exit "$failed"
