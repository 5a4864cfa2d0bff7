#!/usr/bin/env bash
# End-to-end checks of the global shortcuts, alarms, idle screen saver, launch at login and keep-awake
# against the real binary: Xvfb (-noreset) + openbox inside a private session bus, a private HOME, and
# a fake notification / screen-saver service on that bus.
#   tests/e2e/tick.test.sh BUILD_DIR [CASE...]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
shift || true
app="$build/velmora"
[ -x "$app" ] || { echo "tick e2e: no $app"; exit 1; }

if [ -z "${VM_TICK_IN_SESSION:-}" ]; then
  export VM_TICK_IN_SESSION=1
  exec dbus-run-session -- "$0" "$build" "$@"
fi

work=$(mktemp -d /tmp/vm-tick-e2e.XXXXXX)
tools="$work/tools"
mkdir -p "$tools"
cc -O1 -o "$tools/fake_desktop" "$here/tools/fake_desktop.c" $(pkg-config --cflags --libs gio-2.0) || exit 1
cc -O1 -o "$tools/grab_key" "$here/tools/grab_key.c" -lX11 || exit 1

pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# One X server and window manager for every case; each case gets its own HOME and app.
display=":$(( 70 + RANDOM % 200 ))"
Xvfb "$display" -noreset -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=($!)

desk_log="$work/desktop.log"
: > "$desk_log"
coproc FAKE { exec "$tools/fake_desktop" "$desk_log"; }
pids+=($FAKE_PID)
read -r -t 10 ready <&"${FAKE[0]}" || { echo "tick e2e: fake desktop did not start"; exit 1; }

fails=0
note() { printf '  %s\n' "$*"; }
fail() { printf '  FAIL: %s\n' "$*"; fails=$((fails + 1)); }

# wait_for SECONDS COMMAND...: polls until the command succeeds.
wait_for() {
  local limit=$1; shift
  local end=$((SECONDS + limit))
  while [ $SECONDS -lt $end ]; do "$@" && return 0; sleep 0.2; done
  "$@"
}

# new_home NAME SETTINGS_JSON: a private HOME with that settings document.
new_home() {
  export HOME="$work/$1"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
  export XDG_RUNTIME_DIR="$HOME/run"
  mkdir -p "$XDG_CONFIG_HOME/velmora" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  printf '%s' "$2" > "$XDG_CONFIG_HOME/velmora/settings.json"
}
settings_file() { echo "$XDG_CONFIG_HOME/velmora/settings.json"; }

app_pid=
start_app() {
  "$app" "$@" >"$HOME/app.log" 2>&1 &
  app_pid=$!
  pids+=($app_pid)
  # Ready once the tray icon has been written (set-up step 7).
  wait_for 20 test -f "$XDG_RUNTIME_DIR/velmora/velmora-tray.png" || fail "app did not start"
}
stop_app() {
  [ -n "$app_pid" ] || return
  kill -TERM "$app_pid" 2>/dev/null
  for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$app_pid" 2>/dev/null
  wait "$app_pid" 2>/dev/null
  app_pid=
}
visible_windows() { xdotool search --onlyvisible --name '^Velmora$' 2>/dev/null | wc -l; }
# For wait_for, which runs its command again on every try.
windows_at_least() { [ "$(visible_windows)" -ge "$1" ]; }
no_windows() { [ "$(visible_windows)" -eq 0 ]; }
inhibits_are() { [ "$(grep -c $'^inhibit\t' "$desk_log")" -eq "$1" ]; }
mini_on() { grep -A1 '"mini": {' "$(settings_file)" | grep -q '"on": true'; }

# Every test starts hidden (--autostart with start_hidden on), so a visible window is news.
base='"general":{"autostart":false,"start_hidden":true,"keep_awake":false}'

case_shortcut_hold() {
  new_home hold "{$base}"
  start_app --autostart
  sleep 1
  # One long hold: the server repeats the key about 25 times a second after 660 ms.
  xdotool keydown ctrl+alt+m; sleep 2; xdotool keyup m; xdotool keyup ctrl+alt
  wait_for 5 mini_on || fail "a held Ctrl+Alt+M did not toggle the mini clock"
  sleep 1
  mini_on || fail "one hold toggled the mini clock more than once"
  xdotool key ctrl+alt+m
  sleep 1
  mini_on && fail "a second press did not toggle the mini clock back"
  stop_app
}

case_shortcut_taken() {
  coproc GRAB { exec "$tools/grab_key" m 12; }   # Control+Alt+M held by another client
  pids+=($GRAB_PID)
  read -r -t 5 _ <&"${GRAB[0]}" || fail "helper could not grab the key"
  new_home taken "{$base}"
  start_app --autostart
  sleep 1
  xdotool key ctrl+alt+m
  sleep 1
  mini_on && fail "a key taken by another client still ran our action"
  # The other bindings are unaffected.
  xdotool key ctrl+alt+c
  wait_for 5 windows_at_least 1 || fail "Ctrl+Alt+C did not show the main window"
  stop_app
  kill "$GRAB_PID" 2>/dev/null
}

case_alarm_rings() {
  # A zone offset with seconds puts local time at hh:mm:48 now, so the next minute is 12 s away
  # whenever the test runs.
  local s off tz hm
  s=$(date -u +%-S)
  off=$(( (s - 48 + 60) % 60 ))
  tz="XXX-0:00:$(printf '%02d' "$off")"
  hm=$(TZ=$tz date -d "@$(( $(date +%s) + 20 ))" +%H:%M)
  local h=$((10#${hm%:*})) m=$((10#${hm#*:}))
  new_home alarm "{$base,\"alarms\":[{\"id\":42,\"h\":$h,\"m\":$m,\"label\":\"tea <b>&amp;</b> cake\",\"on\":true,\"days\":[false,false,false,false,false,false,false]}]}"
  : > "$desk_log"
  TZ=$tz start_app --autostart
  [ "$(visible_windows)" -eq 0 ] || fail "main window shown before the alarm"
  wait_for 40 grep -q $'^notify\tAlarm '"$hm" "$desk_log" || fail "no alarm notification for $hm"
  grep -q "tea &lt;b&gt;&amp;amp;&lt;/b&gt; cake" "$desk_log" || fail "alarm label not sent as escaped text: $(grep notify "$desk_log")"
  wait_for 5 windows_at_least 1 || fail "the ringing alarm did not bring the main window"
  wait_for 5 grep -q '"on": false' "$(settings_file)" || fail "the one-time alarm was not switched off and saved"
  stop_app
}

case_saver_idle() {
  new_home saver "{$base,\"saver\":{\"enabled\":true,\"idle_min\":1}}"
  start_app --autostart
  xdotool mousemove 5 5
  sleep ${VM_SAVER_WAIT:-55}
  [ "$(visible_windows)" -eq 0 ] || fail "screen saver open before the idle minute"
  wait_for 15 windows_at_least 1 || fail "screen saver did not open after a minute idle"
  sleep 2
  # The tick reads the idle time once a second, so input is seen as a user makes it: for a moment.
  for i in 1 2 3 4 5 6 7 8; do xdotool mousemove $((100 + 20 * i)) 300; sleep 0.3; done
  wait_for 5 no_windows || fail "screen saver did not close on input"
  stop_app
}

autostart_file() { echo "$XDG_CONFIG_HOME/autostart/velmora.desktop"; }

case_autostart_file() {
  new_home login '{"general":{"autostart":true,"start_hidden":true,"keep_awake":false}}'
  start_app --autostart
  wait_for 5 test -f "$(autostart_file)" || fail "autostart on: no login entry"
  grep -qx "Exec=$app --autostart" "$(autostart_file)" || grep -qx "Exec=\"$app\" --autostart" "$(autostart_file)" ||
    fail "login entry does not start this executable: $(grep Exec "$(autostart_file)")"
  stop_app
  printf '%s' '{"general":{"autostart":false,"start_hidden":true,"keep_awake":false}}' > "$(settings_file)"
  start_app --autostart
  wait_for 5 test ! -e "$(autostart_file)" || fail "autostart off: login entry still there"
  stop_app
}

case_keep_awake() {
  new_home awake '{"general":{"keep_awake":true,"start_hidden":true},"mini":{"on":true}}'
  : > "$desk_log"
  start_app --autostart
  wait_for 10 grep -q $'^inhibit\tVelmora' "$desk_log" || fail "no Inhibit while the mini clock shows"
  local cookie
  cookie=$(grep $'^inhibit' "$desk_log" | tail -1 | cut -f4)
  inhibits_are 1 || fail "Inhibit called more than once"
  xdotool key ctrl+alt+m   # the mini clock goes, and with it the last desk window
  wait_for 10 grep -q $'^uninhibit\t'"$cookie" "$desk_log" || fail "inhibition not released when no clock shows"
  xdotool key ctrl+alt+m
  wait_for 10 inhibits_are 2 || fail "no new Inhibit when the mini clock came back"
  cookie=$(grep $'^inhibit' "$desk_log" | tail -1 | cut -f4)
  stop_app
  wait_for 10 grep -Eq $'^(uninhibit|released)\t'"$cookie" "$desk_log" || fail "inhibition outlived the application"
}

cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(shortcut_hold shortcut_taken alarm_rings autostart_file keep_awake saver_idle)
for c in "${cases[@]}"; do
  echo "tick e2e: $c"
  before=$fails
  "case_$c"
  stop_app
  [ $fails -eq $before ] && note ok
done
[ $fails -eq 0 ] && echo "tick e2e: all passed" || echo "tick e2e: $fails failure(s)"
exit $((fails > 0))
