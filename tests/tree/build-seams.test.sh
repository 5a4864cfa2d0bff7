#!/usr/bin/env bash
# The build cannot be fooled quietly: in a temporary copy of the tree, a file under src/ that the
# build does not use (a source no target compiles, a file of a kind it does not build) stops the
# configure step, naming the file; a use of libcurl or libsodium planted outside the one library
# that links each, the program's own object included, fails the build, naming the object and the
# symbol; and a thread started outside its owners fails the build, naming the object. The untouched
# copy passes, and so do the libraries that link the outside libraries and the threads' owner.
set -uo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/tree
build=$work/build
mkdir -p "$tree"
cp -a "$repo/CMakeLists.txt" "$repo/cmake" "$repo/scripts" "$repo/src" "$tree/"
# What the application build reads and nothing plants in.
ln -s "$repo/assets" "$repo/dist" "$tree/"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

configure() { cmake -S "$tree" -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Debug -DVM_TESTS=OFF 2>&1; }
# check TARGET CHECK: builds the one target (not the libraries below it), then its check.
check() { make -C "$build" --no-print-directory -j 3 "$1/fast" 2>&1 && make -C "$build" --no-print-directory "$1_$2/fast" 2>&1; }

# The planted files exist (empty) before the configure step, so they are in the build.
for layer in base tray account; do : >"$tree/src/$layer/planted.cpp"; done
out=$(configure) || { echo "FAIL: the untouched copy does not configure:"; echo "$out"; exit 1; }
for c in 'vm_base seams' 'vm_https seams' 'vm_verify seams' 'vm_core threads'; do
  # shellcheck disable=SC2086 # target and check, two words
  out=$(check $c) || { echo "FAIL: the untouched copy fails $c:"; echo "$out"; exit 1; }
done

# target | check | file the planted text goes into | planted text | what the failure must name
cases=(
  'vm_base|seams|base/planted.cpp|#include <curl/curl.h>\nvoid vm_planted() { curl_easy_cleanup(nullptr); }|planted.cpp.o.* curl_easy_cleanup'
  'vm_base|seams|base/planted.cpp|#include <sodium.h>\nint vm_planted() { return sodium_init(); }|planted.cpp.o.* sodium_init'
  'vm_https|seams|platform/linux/https.cpp|#include <sodium.h>\nint vm_planted() { return sodium_init(); }|https.cpp.o.* sodium_init'
  'vm_main|seams|main.cpp|#include <curl/curl.h>\nvoid vm_planted() { curl_global_cleanup(); }|main.cpp.o.* curl_global_cleanup'
  'vm_tray|threads|tray/planted.cpp|#include <thread>\nnamespace vm { void planted() { std::thread([] {}).detach(); } }|planted.cpp.o.*: starts a thread that runs vm::planted'
  'vm_tray|threads|tray/planted.cpp|#include <thread>\nnamespace vm { void planted() { std::jthread([] {}).detach(); } }|planted.cpp.o.*: starts a thread that runs vm::planted'
  'vm_account|threads|account/planted.cpp|#include <future>\nnamespace vm { int planted() { return std::async(std::launch::async, [] { return 1; }).get(); } }|planted.cpp.o.*: starts a thread that runs .*vm::planted'
  'vm_account|threads|account/planted.cpp|#include <pthread.h>\nvoid* vm_run(void*) { return nullptr; }\nvoid vm_planted(pthread_t* t) { pthread_create(t, nullptr, vm_run, nullptr); }|planted.cpp.o.*: starts a thread with pthread_create'
  'vm_main|threads|main.cpp|#include <thread>\nvoid vm_planted() { std::thread([] {}).detach(); }|main.cpp.o.*: starts a thread that runs vm_planted'
)
for c in "${cases[@]}"; do
  IFS='|' read -r target kind file text named <<<"$c"
  cp "$tree/src/$file" "$work/saved"
  # shellcheck disable=SC2059 # the planted text is a format: \n between lines
  printf "\n$text\n" >>"$tree/src/$file"
  if out=$(check "$target" "$kind"); then
    fail "the build passes with $file: $text"
  elif ! grep -q -- "$named" <<<"$out"; then
    fail "$file: $text: the failure does not name \"$named\":"; echo "$out"
  fi
  cp "$work/saved" "$tree/src/$file"
done

# Files the build does not use: in a folder no layer builds, beside main.cpp or the page embedder,
# or of a kind no target compiles.
for planted in src/core/extra/planted.cpp src/extra.cpp src/platform/gtk/tools/extra.cpp src/core/planted.cc \
  src/core/z.cxx src/core/z.C src/core/planted.hpp; do
  mkdir -p "$(dirname "$tree/$planted")"
  echo 'int vm_planted() { return 1; }' >"$tree/$planted"
  if out=$(configure); then
    fail "$planted, which no target builds, configures"
  elif ! grep -q "$planted" <<<"$out"; then
    fail "$planted is not named:"; echo "$out"
  fi
  rm -f "$tree/$planted"
done

[ "$failed" = 0 ] && echo "build seams: unused files, outside libraries used elsewhere and threads started outside their owners fail the build"
exit "$failed"
