#!/usr/bin/env bash
# The platform tests under a HOME of our own that must stay empty: the tray icon, the web views'
# storage and caches all belong in the private home that the test wrapper makes.
#   tests/gtk/home-untouched.sh GTK_TEST_BINARY
set -uo pipefail
sentinel=$(mktemp -d "${TMPDIR:-/tmp}/vm-real-home.XXXXXX")
trap 'rm -rf "$sentinel"' EXIT
env -u VM_PRIVATE_HOME -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME \
  -u XDG_RUNTIME_DIR HOME="$sentinel" "$(dirname "$0")/with-display.sh" "$1" --gtest_filter='DesktopServices.*' \
  >"$sentinel.log" 2>&1
status=$?
left=$(cd "$sentinel" && find . -mindepth 1 | head -5)
if [ $status -ne 0 ]; then cat "$sentinel.log"; rm -f "$sentinel.log"; echo "home-untouched: the test failed"; exit 1; fi
rm -f "$sentinel.log"
if [ -n "$left" ]; then
  echo "home-untouched: a test wrote into HOME:"
  echo "$left"
  exit 1
fi
echo "home-untouched: HOME stayed empty"
