#!/usr/bin/env bash
# Runs a command with a private HOME, a private session bus and an unlocked gnome-keyring on it.
set -euo pipefail
if [ -z "${VM_KEYRING_INNER:-}" ]; then
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  mkdir -p "$tmp/run" "$tmp/.local/share" "$tmp/.config" "$tmp/.cache"
  chmod 700 "$tmp/run"
  export HOME=$tmp XDG_DATA_HOME=$tmp/.local/share XDG_CONFIG_HOME=$tmp/.config XDG_CACHE_HOME=$tmp/.cache
  export XDG_RUNTIME_DIR=$tmp/run VM_KEYRING_INNER=1
  unset DBUS_SESSION_BUS_ADDRESS DISPLAY
  dbus-run-session -- "$0" "$@" 2> >(grep -v "Failed to set fd limit" >&2)
  exit $?
fi
printf 'test-pass' | gnome-keyring-daemon --unlock --components=secrets >/dev/null
exec "$@"
