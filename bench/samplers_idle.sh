#!/usr/bin/env bash
# The idle minute of bench/tick_idle.sh with the system and now-playing widgets on.
#   bench/samplers_idle.sh BUILD_DIR [SECONDS]
VM_IDLE_WIDGETS=1 exec bash "$(dirname "$0")/tick_idle.sh" "$@"
