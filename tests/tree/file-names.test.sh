#!/usr/bin/env bash
# scripts/check-file-names.sh passes the tree as it is and fails, naming both paths, on a file planted
# with the name of one in another folder.
set -uo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! out=$("$repo/scripts/check-file-names.sh" "$repo" 2>&1); then
  echo "FAIL: the tree does not pass:"; echo "$out"; exit 1
fi

cp -a "$repo/src" "$work/"
: >"$work/src/tray/tray.h"
if out=$("$repo/scripts/check-file-names.sh" "$work" 2>&1); then
  echo "FAIL: a planted src/tray/tray.h beside src/platform/tray.h passed"; exit 1
fi
if ! grep -q "tray.h:.*src/platform/tray.h.*src/tray/tray.h" <<<"$out"; then
  echo "FAIL: the clash is not named:"; echo "$out"; exit 1
fi
echo "file names: ok"
