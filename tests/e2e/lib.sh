# shellcheck shell=bash
# A small library for end-to-end tests of the real binary. Source it from a *.test.sh file:
#
#   . "$(dirname "$0")/lib.sh"
#   e2e_init "$@"                     # the build dir, a session bus (re-executes inside one), work dir;
#                                     # the bus's own output goes to artifacts/SUITE-session-bus.log
#   start_session                     # Xvfb -noreset + openbox on a free display
#   new_home NAME [SETTINGS_JSON]     # private HOME/XDG_* with that settings.json
#   start_fake_desktop                # fake notification/screen-saver service; calls in $desk_log
#   start_app [ARGS...]               # the binary in the background; its log is $HOME/app.log
#   wid=$(wait_for_window ROLE [SECS])  # a mapped window whose X11 role is the window label
#   screenshot WID NAME               # tests/e2e/artifacts/NAME.png
#   KEY=$(monitor_key)                # the settings key of the display's one monitor
#   stop_app                          # SIGTERM, then wait (kills after 60 s)
#   as_user COMMAND...                # as an ordinary user when we are root (root ignores permissions)
#   give_home_to_user                 # hands the current private home to that user
#   start_app_as_user [ARGS...]       # start_app as that user, on a session bus of its own
#   check COND... / fail TEXT          # count a failure without stopping the case
#   run_cases case_a case_b ...       # runs the named functions, prints ok/FAIL, exits non-zero on failure
# and the helpers of scripts/app_session.sh (private_home, wait_for, window_role, process_tree, ...).
#
# Everything runs with a private HOME and XDG directories under a temporary work directory, so the
# user's own settings are never touched.

E2E_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$E2E_HERE/../../scripts/app_session.sh"
E2E_ARTIFACTS=${E2E_ARTIFACTS:-$E2E_HERE/artifacts}
e2e_fails=0
e2e_pids=()
app_pid=

e2e_init() {
  E2E_BUILD=$(cd "${1:-build}" && pwd)
  E2E_APP="${E2E_APP:-$E2E_BUILD/velmora}"
  [ -x "$E2E_APP" ] || { echo "e2e: no $E2E_APP"; exit 1; }
  if [ -z "${E2E_IN_SESSION:-}" ]; then
    # The session bus's notes and those of the services it starts (the accessibility bus that WebKit
    # asks for) are not the suite's results: they go to a log beside the suite's pictures.
    mkdir -p "$E2E_ARTIFACTS"
    VM_BUS_LOG="$E2E_ARTIFACTS/$(basename "$0" .test.sh)-session-bus.log"
    export E2E_IN_SESSION=1 VM_BUS_LOG
    : > "$VM_BUS_LOG"
    exec dbus-run-session --dbus-daemon="$E2E_HERE/../../scripts/session-bus-daemon.sh" -- bash "$0" "$@"
  fi
  export NO_AT_BRIDGE=1
  E2E_WORK=$(mktemp -d /tmp/vm-e2e.XXXXXX)
  mkdir -p "$E2E_ARTIFACTS"
  trap e2e_cleanup EXIT
}

e2e_cleanup() {
  stop_app
  local p
  for p in "${e2e_pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$E2E_WORK"
}

fail() { printf '  FAIL: %s\n' "$*"; e2e_fails=$((e2e_fails + 1)); }
note() { printf '  %s\n' "$*"; }
# check DESCRIPTION COMMAND...: a failure when the command fails.
check() { local what=$1; shift; "$@" || fail "$what"; }

# start_session [WIDTHxHEIGHT]: a virtual display with a window manager.
start_session() {
  vm_start_display "${1:-1280x800}" "$E2E_WORK" || fail "the virtual display or openbox did not start"
  e2e_pids+=("${VM_DISPLAY_PIDS[@]}")
  VM_DISPLAY_PIDS=()
}

# new_home NAME [SETTINGS_JSON]
new_home() {
  private_home "$E2E_WORK/$1"
  if [ -n "${2:-}" ]; then printf '%s' "$2" > "$(settings_file)"; fi
}
# start_fake_desktop: the fake notification and screen-saver service (tools/fake_desktop.c) on the
# session bus; what it is asked goes to $desk_log, one line per call.
start_fake_desktop() {
  mkdir -p "$E2E_WORK/tools"
  local gio
  read -ra gio < <(pkg-config --cflags --libs gio-2.0) || return 1
  cc -O1 -o "$E2E_WORK/tools/fake_desktop" "$E2E_HERE/tools/fake_desktop.c" "${gio[@]}" || return 1
  desk_log="$E2E_WORK/desktop.log"
  : > "$desk_log"
  coproc FAKE { exec "$E2E_WORK/tools/fake_desktop" "$desk_log"; }
  e2e_pids+=("$FAKE_PID")
  read -r -t 60 _ <&"${FAKE[0]}"
}

start_app() {
  "$E2E_APP" "$@" >>"$HOME/app.log" 2>&1 &
  app_pid=$!
  e2e_pids+=("$app_pid")
}

# stop_app [SIGNAL]: ends the application and waits for it; its exit status in $app_status.
# (The *.test.sh files pass the signal and read $app_status; shellcheck reads this file on its own too.)
# shellcheck disable=SC2120,SC2034
stop_app() {
  [ -n "$app_pid" ] || return 0
  kill "-${1:-TERM}" "$app_pid" 2>/dev/null
  wait_for 60 eval "! kill -0 $app_pid 2>/dev/null"
  kill -KILL "$app_pid" 2>/dev/null
  wait "$app_pid" 2>/dev/null
  app_status=$?
  app_pid=
}

# The ordinary user that permission cases run as when the tests run as root.
E2E_USER_ID=${E2E_USER_ID:-65534}
as_user() {
  if [ "$(id -u)" != 0 ]; then "$@"; return; fi
  setpriv --reuid="$E2E_USER_ID" --regid="$E2E_USER_ID" --clear-groups --inh-caps=-all -- "$@"
}
give_home_to_user() {
  [ "$(id -u)" = 0 ] || return 0
  chmod 711 "$E2E_WORK"
  chown -R "$E2E_USER_ID:$E2E_USER_ID" "$HOME"
}
start_app_as_user() {
  local pidfile="$HOME/app.pid"
  rm -f "$pidfile"
  # The application's own pid, not that of the bus wrapper, so stop_app signals the application.
  as_user dbus-run-session -- sh -c 'echo $$ > "$0"; exec "$@"' "$pidfile" "$E2E_APP" "$@" >>"$HOME/app.log" 2>&1 &
  e2e_pids+=($!)
  wait_for 60 test -s "$pidfile" || return 1
  app_pid=$(cat "$pidfile")
}

# Top-level windows of the application (any state), one id per line.
app_windows() { xdotool search --class '^Velmora$' 2>/dev/null; }

# find_window ROLE: the id of the application's window with that role (the window label), mapped or not.
find_window() {
  local w
  for w in $(app_windows); do
    [ "$(window_role "$w")" = "$1" ] && { echo "$w"; return 0; }
  done
  return 1
}

# wait_for_window ROLE-OR-TITLE [SECONDS]: the id of a mapped window with that role or title.
wait_for_window() {
  local want=$1 limit=${2:-60} end w
  end=$((SECONDS + limit))
  while [ $SECONDS -lt $end ]; do
    for w in $(app_windows); do
      if { [ "$(window_role "$w")" = "$want" ] || [ "$(window_name "$w")" = "$want" ]; } && is_mapped "$w"; then
        echo "$w"
        return 0
      fi
    done
    sleep 0.2
  done
  return 1
}

# geometry_is WID "X Y W H" / geometry_is WID "X Y": the window's place and size, or only its place.
# (A function, so that a wait_for reads the geometry anew on every try.)
geometry_is() {
  local g
  g=$(window_geometry "$1")
  case "$2" in *" "*" "*) [ "$g" = "$2" ] ;; *) [ "${g% * *}" = "$2" ] ;; esac
}

# window_gone ROLE: no window with that role exists any more.
window_gone() { ! find_window "$1" >/dev/null; }

# net_wm_state WID: the _NET_WM_STATE atoms, one per line.
net_wm_state() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | sed 's/.*= //' | tr -d ' ' | tr ',' '\n'; }
has_state() { net_wm_state "$1" | grep -qx "_NET_WM_STATE_$2"; }
sticky() { has_state "$1" STICKY || xprop -id "$1" _NET_WM_DESKTOP 2>/dev/null | grep -q "= 4294967295"; }

# input_shape_rects WID: how many rectangles the window's input shape holds (0 = click-through).
input_shape_rects() { "$E2E_BUILD/vm_xshape" "$1" | awk '/^input/{print $2}'; }

# screenshot WID NAME: saves tests/e2e/artifacts/NAME.png and prints its path.
screenshot() {
  local out="$E2E_ARTIFACTS/$2.png"
  import -window "$1" "$out" 2>/dev/null && echo "$out"
}

# fx WID EXPR: an ImageMagick fx figure of the window's picture, e.g. mean or standard_deviation.
fx() { import -window "$1" -format "%[fx:$2]" info: 2>/dev/null; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
# colours WID: how many colours the window's picture holds.
colours() { import -window "$1" -format '%k' info: 2>/dev/null; }
# picture_shows WID: the picture is not one flat colour: its grey levels spread and it has many colours.
picture_shows() {
  local sd n
  sd=$(fx "$1" standard_deviation) n=$(colours "$1")
  above "${sd:-0}" 0.03 && [ "${n:-0}" -gt 16 ]
}

# pixel WID X Y: the colour of one pixel of the window as six hex digits (rrggbb).
pixel() {
  import -window "$1" -crop "1x1+$2+$3" -depth 8 txt:- 2>/dev/null | sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | head -1
}

# run_cases NAME...: runs case_NAME for each, stopping the app after each.
run_cases() {
  local c before suite
  suite=$(basename "$0" .test.sh)
  for c in "$@"; do
    echo "$suite e2e: $c"
    before=$e2e_fails
    "case_$c"
    stop_app
    [ $e2e_fails -eq $before ] && note ok
  done
  if [ $e2e_fails -eq 0 ]; then echo "$suite e2e: all passed"; else echo "$suite e2e: $e2e_fails failure(s)"; fi
  exit $((e2e_fails > 0))
}
