#!/usr/bin/env bash
# scripts/check-layers.sh cannot be fooled: in a temporary copy of src/, each planted include below
# breaks the layer rule in a way a plain reading of quoted paths misses, and the check must fail on
# it and name the planted line. The untouched copy must pass.
set -uo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

fresh_copy() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree/scripts"
  cp "$repo/scripts/check-layers.sh" "$work/tree/scripts/"
  cp -a "$repo/src" "$work/tree/"
}

fresh_copy
if ! out=$("$work/tree/scripts/check-layers.sh" 2>&1); then
  echo "FAIL: the untouched tree does not pass:"; echo "$out"; exit 1
fi

# file | planted text (printf format: \n between lines)
cases=(
  'src/core/planted.cpp|#include "../app/run.h"'
  'src/core/planted.cpp|#include <app/tick.h>'
  'src/core/planted.cpp|#define VM_PLANTED "app/run.h"\n#include VM_PLANTED'
  'src/core/planted.cpp|#include <gio/gio.h>'
  'src/settings/planted.cpp|#include <glib.h>'
  'src/core/planted.cpp|#include <libnotify/notify.h>'
  'src/platform/planted.cpp|#include <libsecret/secret.h>'
  'src/windows/planted.cpp|#include <epoxy/gl.h>'
  'src/tray/planted.cpp|#include <cairo.h>'
  'src/core/planted.cpp|#include "core/../app/run.h"'
  'src/core/planted.cpp|#include \\\n  "../app/run.h"'
  'src/windows/planted.cpp|#include "../tray/tray_sync.h"'
  'src/core/planted.cpp|#include <platform/gtk/gtk_shell.h>'
  'src/platform/gtk/planted.cpp|#include "../../core/app.h"'
  'src/base/planted.h|#include "settings/settings.h"'
  'src/core/planted.cpp|#include "../../tests/unit/fake_shell.h"'
)
for c in "${cases[@]}"; do
  file=${c%%|*}
  text=${c#*|}
  fresh_copy
  printf "// planted\n$text\n" > "$work/tree/$file"
  if out=$("$work/tree/scripts/check-layers.sh" 2>&1); then
    echo "FAIL: passes with $file: $text"; failed=1; continue
  fi
  if ! grep -q "^$file:[23]:" <<<"$out"; then
    echo "FAIL: $file: $text: the planted line is not named:"; echo "$out"; failed=1; continue
  fi
  grep -q "docs/ARCHITECTURE.md" <<<"$out" || { echo "FAIL: the message does not point to docs/ARCHITECTURE.md"; failed=1; }
done
[ "$failed" = 0 ] && echo "layers check: every planted include fails"
exit "$failed"
