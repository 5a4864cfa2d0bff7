#!/usr/bin/env bash
# The build holds the include rule of src/ from what the compiler follows: in a temporary copy of the
# tree, each planted include below breaks the rule in a way a reading of the text or the include
# directories alone misses, and the layer's include check (a step of the build) must fail and name the
# planted file. The untouched copy passes.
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

# The planted files exist (empty) before the configure step, so the checks of them are in the build.
planted=(src/core/planted.cpp src/settings/planted.cpp src/platform/planted.cpp src/windows/planted.cpp
  src/tray/planted.cpp src/platform/gtk/planted.cpp src/base/planted.h)
for file in "${planted[@]}"; do : >"$tree/$file"; done
if ! out=$(cmake -S "$tree" -B "$build" -G "Unix Makefiles" -DVM_TESTS=OFF 2>&1); then
  echo "FAIL: the copy does not configure:"; echo "$out"; exit 1
fi
# Only the include checks of the layer, not the libraries below it.
check() { make -C "$build" --no-print-directory "$1_includes/fast" 2>&1; }
for layer in core settings platform windows tray gtk base; do
  out=$(check "vm_$layer") || { echo "FAIL: the untouched copy fails in vm_$layer:"; echo "$out"; exit 1; }
done

bom=$(printf '\xef\xbb\xbf')
# file | planted text (printf format: \n between lines)
cases=(
  'src/core/planted.cpp|#include "../app/run.h"'
  "src/core/planted.cpp|${bom}#include \"../app/run.h\""
  'src/core/planted.cpp|/* x */ #include "../app/run.h"'
  'src/core/planted.cpp|# /* x */ include "../app/run.h"'
  'src/core/planted.cpp|#define VM_PLANTED "../app/run.h"\n/* x */ #include VM_PLANTED'
  'src/core/planted.cpp|#include "core/../../app/run.h"'
  'src/core/planted.cpp|#include \\\n  "../app/run.h"'
  'src/windows/planted.cpp|#include "../tray/tray_sync.h"'
  'src/core/planted.cpp|#include "../platform/gtk/worker.h"'
  'src/platform/gtk/planted.cpp|#include "../../core/app.h"'
  'src/base/planted.h|#include "../settings/settings.h"'
  'src/core/planted.cpp|#include "../../cmake/planted.h"'
  'src/tray/planted.cpp|#include <X11/Xlib.h>'
  'src/settings/planted.cpp|#include <libnotify/notify.h>'
  'src/core/planted.cpp|#include <app/tick.h>'
)
for c in "${cases[@]}"; do
  file=${c%%|*}
  text=${c#*|}
  layer=$(basename "$(dirname "$file")")
  # shellcheck disable=SC2059 # the planted text is a format: \n between lines
  printf "$text\n" >"$tree/$file"
  : >"$tree/cmake/planted.h"
  if out=$(check "vm_$layer"); then
    fail "passes with $file: $text"
  elif ! grep -q "^$file" <<<"$out"; then
    fail "$file: $text: the planted file is not named:"; echo "$out"
  elif ! grep -q "docs/ARCHITECTURE.md" <<<"$out"; then
    fail "$file: $text: the message does not point to docs/ARCHITECTURE.md:"; echo "$out"
  fi
  : >"$tree/$file"
  rm -f "$tree/cmake/planted.h"
done
[ "$failed" = 0 ] && echo "include checks: every planted include fails the build, naming the file"
exit "$failed"
