#!/usr/bin/env bash
# Runs a command with a private home, an X display and a session bus, making private ones when there
# are none.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ "${HOME:-}" = "${VM_PRIVATE_HOME:-none}" ] || exec "$here/../private-home.sh" "$0" "$@"
export NO_AT_BRIDGE=1
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session >/dev/null; then
  exec dbus-run-session -- "$0" "$@"
fi
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24 -noreset" "$@"
fi
exec "$@"
