#!/usr/bin/env bash
# Runs a command with a private, empty HOME and XDG directories that are removed afterwards, so
# that no test reads or writes the real home of whoever runs it.
#   tests/private-home.sh COMMAND [ARGS...]
set -euo pipefail
if [ -n "${VM_PRIVATE_HOME:-}" ] && [ "${HOME:-}" = "$VM_PRIVATE_HOME" ]; then exec "$@"; fi
home=$(mktemp -d "${TMPDIR:-/tmp}/vm-home.XXXXXX")
trap 'rm -rf "$home"' EXIT
export VM_PRIVATE_HOME="$home" HOME="$home"
export XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache"
export XDG_STATE_HOME="$home/.local/state" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
"$@"
