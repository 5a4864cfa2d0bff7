#!/usr/bin/env bash
# The installed program on a desktop: installed with `cmake --install` into a temporary prefix whose
# path holds a space, started through its desktop entry, it is the installed executable, owns the
# application id of its metainfo on the session bus, shows the installed icon, and launch at login
# starts the installed copy, also when a copy elsewhere (the build tree) wrote the entry before.
#   tests/e2e/install.test.sh BUILD_DIR [CASE...]
set -uo pipefail
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
shift || true
start_session 1280x800

PREFIX="$E2E_WORK/installed copy"
cmake --install "$E2E_BUILD" --prefix "$PREFIX" >"$E2E_WORK/install.log" 2>&1 ||
  { cat "$E2E_WORK/install.log"; echo "install e2e: cmake --install failed"; exit 1; }
INSTALLED="$PREFIX/bin/velmora"
ENTRY="$PREFIX/share/applications/velmora.desktop"
APP_ID=$(sed -n 's|^ *<id>\(.*\)</id>$|\1|p' "$PREFIX"/share/metainfo/*.metainfo.xml)
# The installed icon theme is found through the data directories, as under a real ~/.local prefix.
export XDG_DATA_DIRS="$PREFIX/share:/usr/local/share:/usr/share"

login_file() { echo "$XDG_CONFIG_HOME/autostart/velmora.desktop"; }
login_exec() { sed -n 's/^Exec=//p' "$(login_file)"; }
# The path holds a space, so the login item quotes it.
INSTALLED_LOGIN_EXEC="\"$INSTALLED\" --autostart"
bus_has_owner() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}
login_exec_is() { [ "$(login_exec)" = "$1" ]; }
# icon_pixel WID FX FY: the ARGB colour (hex) of the window's first icon at that fraction of its size.
icon_pixel() {
  xprop -id "$1" -notype -f _NET_WM_ICON 32c '=$0+' _NET_WM_ICON | sed 's/^[^=]*=//' | tr ',' '\n' |
    awk -v fx="$2" -v fy="$3" 'NR == 1 { w = $1 } NR == 2 { h = $1; at = 3 + int(h * fy) * w + int(w * fx) }
      NR > 2 && NR == at { printf "%08x\n", $1; exit }'
}

case_desktop_entry_starts_the_installed_copy() {
  new_home menu '{"general":{"autostart":true,"start_hidden":false,"keep_awake":false}}'
  gio launch "$ENTRY" >>"$HOME/launch.log" 2>&1 || { fail "gio launch failed: $(cat "$HOME/launch.log")"; return; }
  local w pid
  w=$(wait_for_window main 60) || { fail "no main window after launching the desktop entry"; return; }
  # Started by the desktop, not by us: the window's process is the one to stop afterwards.
  pid=$(xprop -id "$w" _NET_WM_PID | sed -n 's/.* = //p')
  [ -n "$pid" ] && { app_pid=$pid; e2e_pids+=("$pid"); }
  check "the process is the installed executable" [ "$(readlink "/proc/$pid/exe")" = "$INSTALLED" ]
  check "it owns the metainfo's id ($APP_ID) on the session bus" bus_has_owner "$APP_ID"
  xprop -id "$w" WM_CLASS | grep -q "\"$(sed -n 's/^StartupWMClass=//p' "$ENTRY")\"$" ||
    fail "WM_CLASS $(xprop -id "$w" WM_CLASS) does not match the entry's StartupWMClass"
  # The drawing's two dots, white above yellow (a missing icon would give the theme's fallback).
  [ "$(icon_pixel "$w" 0.5 0.35)/$(icon_pixel "$w" 0.5 0.64)" = fff4f4f2/ffffcc00 ] ||
    fail "the window icon is not the installed icon: $(icon_pixel "$w" 0.5 0.35)/$(icon_pixel "$w" 0.5 0.64)"
  wait_for 60 test -f "$(login_file)" || { fail "autostart on: no login entry"; return; }
  login_exec_is "$INSTALLED_LOGIN_EXEC" || fail "the login entry starts $(login_exec), not the installed copy"
}

case_installed_copy_takes_over_the_login_item() {
  new_home takeover '{"general":{"autostart":true,"start_hidden":true,"keep_awake":false}}'
  # The copy in the build tree registers first, as it does for a developer before installing.
  start_app --autostart
  wait_for 60 login_exec_is "$E2E_APP --autostart" || fail "the build copy's login entry: $(login_exec)"
  stop_app
  E2E_APP="$INSTALLED" start_app --autostart
  wait_for 60 login_exec_is "$INSTALLED_LOGIN_EXEC" ||
    fail "the installed copy left the login item on $(login_exec)"
  grep -qx 'X-GNOME-Autostart-enabled=true' "$(login_file)" || fail "the login entry is not enabled"
}

cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(desktop_entry_starts_the_installed_copy installed_copy_takes_over_the_login_item)
run_cases "${cases[@]}"
