#!/usr/bin/env bash
# End-to-end checks of the global shortcuts, alarms, idle screen saver, launch at login and keep-awake
# with the real binary on a virtual display, a private session bus and a fake notification and
# screen-saver service on that bus.
#   tests/e2e/tick.test.sh BUILD_DIR [CASE...]
set -uo pipefail
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
shift || true
start_session 1280x800

tools="$E2E_WORK/tools"
mkdir -p "$tools"
cc -O1 -o "$tools/grab_key" "$E2E_HERE/tools/grab_key.c" -lX11 || exit 1
start_fake_desktop || { echo "tick e2e: the fake desktop service did not start"; exit 1; }

E2E_TEST_APP="$E2E_BUILD/velmora-e2e"

# Ready once set-up has made the tray icon and the main window.
start_ready() {
  start_app "$@"
  wait_for 60 test -f "$XDG_RUNTIME_DIR/velmora/velmora-tray.png" || fail "the app did not make its tray icon"
  wait_for 60 find_window main >/dev/null || fail "the app did not create its main window"
}
mapped() { local w; w=$(find_window "$1") && is_mapped "$w"; }
not_mapped() { ! mapped "$1"; }
mini_on() { tr -d ' \n' < "$(settings_file)" | grep -q '"mini":{"on":true'; }
main_title_has() { local w; w=$(find_window main) && window_name "$w" | grep -qF -- "$1"; }
inhibits_are() { [ "$(grep -c $'^inhibit\t' "$desk_log")" -eq "$1" ]; }

# Every case starts with the main window hidden (--autostart with start_hidden on), so a mapped
# window is news.
quiet='"general":{"autostart":false,"start_hidden":true,"keep_awake":false}'

case_shortcut_hold_is_one_action() {
  new_home hold "{$quiet}"
  start_ready --autostart
  # One long hold: the server repeats the key about 25 times a second after 660 ms.
  xdotool keydown ctrl+alt+m; sleep 2; xdotool keyup m; xdotool keyup ctrl+alt
  wait_for 60 mini_on || fail "a held Ctrl+Alt+M did not toggle the mini clock"
  sleep 1
  mini_on || fail "one hold toggled the mini clock more than once"
  wait_for 60 mapped mini || fail "no mini window after the shortcut"
  xdotool key ctrl+alt+m
  wait_for 60 window_gone mini || fail "a second press did not close the mini clock"
}

case_bad_shortcuts_reported() {
  [ -x "$E2E_TEST_APP" ] || { fail "no velmora-e2e test binary"; return; }
  "$tools/grab_key" j 12 > "$E2E_WORK/grab.out" &   # Control+Alt+J held by another client
  local grab=$!
  e2e_pids+=("$grab")
  wait_for 60 grep -q grabbed "$E2E_WORK/grab.out" || fail "the helper could not grab its key"
  new_home keys "{$quiet}"
  E2E_APP="$E2E_TEST_APP" VELMORA_TEST_MAIN_URL="test/tick.html?keys" start_ready --autostart
  wait_for 60 main_title_has "bad:" || fail "no set_settings answer: $(window_name "$(find_window main)")"
  window_name "$(find_window main)" | grep -qE '(^| )bad:mini,pomo,timer( |$)' ||
    fail "badShortcuts should be mini,pomo,timer: $(window_name "$(find_window main)")"
  # The bindings that did register still work: Ctrl+Alt+C (main) shows the main window.
  xdotool key ctrl+alt+c
  wait_for 60 mapped main || fail "Ctrl+Alt+C did not show the main window"
  kill "$grab" 2>/dev/null
}

# One ring of a one-time alarm, from a fresh start: the notification (the first of the process), the
# ring event on the page, the main window brought forward and the alarm switched off and saved.
alarm_round() {
  local hm
  new_home "alarm-$1" "{$quiet}"
  : > "$desk_log"
  # Once up, the page sets the alarm for the next minute at least 3 s away.
  E2E_APP="$E2E_TEST_APP" VELMORA_TEST_MAIN_URL="test/tick.html?alarm" TZ=UTC0 start_ready --autostart
  wait_for 60 main_title_has "alarm:" || { fail "round $1: the test page set no alarm: $(window_name "$(find_window main)")"; return; }
  hm=$(window_name "$(find_window main)" | sed -n 's/.*alarm:\([0-9][0-9]:[0-9][0-9]\).*/\1/p')
  # Hidden until the ring (which may come before this look on a slow machine: it emits, then shows).
  if mapped main && ! main_title_has "ring:alarm:"; then fail "round $1: main window shown before the alarm"; fi
  wait_for 75 main_title_has "ring:alarm:" || true
  # The notification reaches the bus, with the label as text (the body is markup).
  wait_for 60 grep -q $'^notify\tAlarm '"$hm" "$desk_log" ||
    fail "round $1: no notification titled Alarm $hm reached the bus: $(cat "$desk_log"; grep velmora: "$HOME/app.log")"
  grep -qF "tea &lt;b&gt;&amp;amp;&lt;/b&gt; cake" "$desk_log" || fail "round $1: label not sent as text: $(grep notify "$desk_log")"
  wait_for 60 main_title_has "ring:alarm:tea%20%3Cb%3E%26amp%3B%3C%2Fb%3E%20cake" ||
    fail "round $1: no ring event on the page at $(date -u +%T) UTC: $(window_name "$(find_window main)"); $(grep velmora: "$HOME/app.log")"
  wait_for 60 mapped main || fail "round $1: the ringing alarm did not bring the main window forward"
  wait_for 60 grep -q '"on": false' "$(settings_file)" || fail "round $1: the one-time alarm was not switched off and saved"
  stop_app
}

# Several rounds in a row: a fault that loses one notification in a few cannot pass unseen.
case_alarm_rings() {
  [ -x "$E2E_TEST_APP" ] || { fail "no velmora-e2e test binary"; return; }
  local round before
  for round in $(seq "${E2E_ALARM_ROUNDS:-5}"); do
    before=$e2e_fails
    alarm_round "$round"
    [ $e2e_fails -eq $before ] || return
  done
}

case_saver_opens_when_idle_and_closes_on_input() {
  new_home saver "{$quiet,\"saver\":{\"enabled\":true,\"idle_min\":1}}"
  start_ready --autostart
  xdotool mousemove 5 5
  sleep 55
  find_window saver-m0 >/dev/null && fail "screen saver open before the idle minute"
  wait_for 60 mapped saver-m0 || fail "screen saver did not open after a minute idle"
  # The tick reads the idle time once a second, so input is seen as a user makes it: a rest that
  # arms the saver (1.5 s without input), then moves for a moment; again until the saver goes.
  wait_for 120 rest_move_gone saver-m0 || fail "screen saver did not close on input"
}

rest_move_gone() {
  local i
  window_gone "$1" && return 0
  sleep 2
  for i in 1 2 3 4 5 6 7 8; do xdotool mousemove $((100 + 20 * i)) 300; sleep 0.3; done
  window_gone "$1"
}

autostart_file() { echo "$XDG_CONFIG_HOME/autostart/velmora.desktop"; }

case_login_item_follows_the_setting() {
  new_home login '{"general":{"autostart":true,"start_hidden":true,"keep_awake":false}}'
  start_ready --autostart
  wait_for 60 test -f "$(autostart_file)" || fail "autostart on: no login entry"
  grep -qx "Exec=$E2E_APP --autostart" "$(autostart_file)" ||
    fail "login entry does not start this executable: $(grep Exec "$(autostart_file)")"
  stop_app
  printf '%s' '{"general":{"autostart":false,"start_hidden":true,"keep_awake":false}}' > "$(settings_file)"
  start_ready --autostart
  wait_for 60 test ! -e "$(autostart_file)" || fail "autostart off: login entry still there"
}

case_keep_awake_inhibits_while_a_clock_shows() {
  new_home awake '{"general":{"keep_awake":true,"start_hidden":true},"mini":{"on":true}}'
  : > "$desk_log"
  start_ready --autostart
  wait_for 60 grep -q $'^inhibit\tVelmora' "$desk_log" || fail "no Inhibit while the mini clock shows"
  local cookie
  cookie=$(grep $'^inhibit\t' "$desk_log" | tail -1 | cut -f4)
  inhibits_are 1 || fail "Inhibit called more than once"
  xdotool key ctrl+alt+m   # the mini clock goes, and with it the last desk window
  wait_for 60 grep -q $'^uninhibit\t'"$cookie" "$desk_log" || fail "inhibition not released when no clock shows"
  xdotool key ctrl+alt+m
  wait_for 60 inhibits_are 2 || fail "no new Inhibit when the mini clock came back"
  cookie=$(grep $'^inhibit\t' "$desk_log" | tail -1 | cut -f4)
  stop_app
  wait_for 60 grep -Eq $'^(uninhibit|released)\t'"$cookie" "$desk_log" || fail "inhibition outlived the application"
}

cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(shortcut_hold_is_one_action bad_shortcuts_reported alarm_rings
  login_item_follows_the_setting keep_awake_inhibits_while_a_clock_shows saver_opens_when_idle_and_closes_on_input)
run_cases "${cases[@]}"
