#!/usr/bin/env bash
# Runs a command with a private HOME, a private session bus and an unlocked gnome-keyring on it; with
# --silent SERVICE, that program owns the Secret Service's name instead (one that never answers), its
# log of calls in $VM_SECRETS_LOG.
#   with-keyring.sh [--silent SERVICE] COMMAND...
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
if [ "${1:-}" = --silent ]; then
  export VM_SECRETS_LOG=$HOME/secrets.log
  : > "$VM_SECRETS_LOG"
  coproc SERVICE { exec "$2" "$VM_SECRETS_LOG"; }
  read -r -t 60 _ <&"${SERVICE[0]}" || { echo "with-keyring.sh: $2 did not start" >&2; exit 1; }
  shift 2
  status=0
  "$@" || status=$?
  kill "$SERVICE_PID"
  exit $status
fi
printf 'test-pass' | gnome-keyring-daemon --unlock --components=secrets >/dev/null
exec "$@"
