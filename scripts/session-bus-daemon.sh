#!/bin/sh
# The session bus of `make run` without a display and of the end-to-end suites (dbus-run-session
# --dbus-daemon=THIS): dbus-daemon itself, with its own output going to $VM_BUS_LOG instead of the
# terminal. That output is the daemon's notes, not the app's: "Failed to set fd limit" where it may not
# raise its file limit, and the services it starts on demand, which inherit it (the accessibility bus
# that WebKit asks for, and its registry's "SpiRegistry daemon is running").
exec dbus-daemon "$@" >>"${VM_BUS_LOG:-/dev/null}" 2>&1
