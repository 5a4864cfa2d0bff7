#!/usr/bin/env bash
# End-to-end checks of the samplers with the real binary: a clock window with the media widget on
# shows the track of a fake media player on the private session bus, as text; with the widget off the
# player is never asked; with the system widgets on the window shows the system figures.
#   tests/e2e/media.test.sh BUILD_DIR [CASE...]
set -uo pipefail
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
shift || true
start_session 1280x800

KEY=$(monitor_key)
E2E_APP="$E2E_BUILD/velmora-e2e"
export VELMORA_TEST_DESK_TEXT=1
player_log="$E2E_WORK/player.log"

# start_player ARGS...: a fake player (tests/e2e/tools/fake_player.c) that logs every request.
start_player() {
  : > "$player_log"
  coproc PLAYER { exec "$E2E_BUILD/vm_fake_player" --log "$player_log" "$@"; }
  e2e_pids+=("$PLAYER_PID")
  read -r -t 10 _ <&"${PLAYER[0]}" || fail "the fake player did not start"
}
stop_player() { kill "$PLAYER_PID" 2>/dev/null; wait "$PLAYER_PID" 2>/dev/null; }

clock_settings() {
  echo "{\"general\":{\"autostart\":false,\"start_hidden\":true,\"keep_awake\":false,\"lang\":\"en\"},
    \"layout\":{\"on_start\":true,\"monitors\":{\"$KEY\":{\"mode\":\"clock\"}}},\"widgets\":$1}"
}
desk_text() { local w; w=$(find_window clock-m0) && window_name "$w"; }
desk_text_has() { desk_text | grep -qF -- "$1"; }
desk_text_lacks() { desk_text | grep -q '^desk:' && ! desk_text_has "$1"; }

case_track_shown_as_text() {
  start_player --identity Player spotify Playing $'Song <b>bold</b> & "quoted"\tend' "A1" "A2"
  new_home media "$(clock_settings '{"media":true,"scope":"all"}')"
  start_app --autostart
  wait_for_window clock-m0 60 >/dev/null || { fail "no clock window"; stop_player; return; }
  wait_for 60 desk_text_has "A1, A2" || fail "the track is not shown: $(desk_text) (player: $(tr "\n" " " < "$player_log"))"
  # Shown as text: the markup is in the text, not made into an element.
  desk_text_has 'Song <b>bold</b> &' || fail "the title did not arrive as text: $(desk_text)"
  stop_player
  wait_for 60 desk_text_lacks "A1, A2" ||
    fail "the track stayed after the player went: $(desk_text)"
}

# Fifty players that never answer do not hold the track back: one pass asks them all at once, with
# one deadline, instead of waiting for each in turn.
case_silent_players_do_not_delay() {
  local silent=() i
  for i in $(seq 10 59); do
    "$E2E_BUILD/vm_fake_player" --hang "silent$i" Playing Stuck >"$E2E_WORK/silent$i.out" 2>&1 &
    silent+=($!)
  done
  e2e_pids+=("${silent[@]}")
  start_player zzz Playing "Heard at last" "Band"
  for i in $(seq 10 59); do
    wait_for 10 grep -q ready "$E2E_WORK/silent$i.out" || fail "silent player $i did not start"
  done
  new_home media-silent "$(clock_settings '{"media":true,"scope":"all"}')"
  start_app --autostart
  wait_for_window clock-m0 20 >/dev/null || { fail "no clock window"; stop_player; return; }
  wait_for 15 desk_text_has "Heard at last" ||
    fail "the track is held back by silent players: $(desk_text) (player: $(tr "\n" " " < "$player_log"))"
  stop_player
  kill "${silent[@]}" 2>/dev/null
  wait "${silent[@]}" 2>/dev/null
}

case_widget_off_never_asks() {
  start_player spotify Playing "Quiet" "Nobody"
  new_home media-off "$(clock_settings '{"media":false,"sys":false,"scope":"all"}')"
  start_app --autostart
  wait_for_window clock-m0 60 >/dev/null || { fail "no clock window"; stop_player; return; }
  sleep 8   # more than two passes of the now-playing sampler
  [ -s "$player_log" ] && fail "the player was asked with the widget off: $(tr '\n' ' ' < "$player_log")"
  desk_text_has "Quiet" && fail "a track is shown with the widget off"
  stop_player
}

case_system_figures_shown() {
  new_home sys "$(clock_settings '{"sys":true,"cpu":true,"mem":true,"net":true,"scope":"all"}')"
  start_app --autostart
  wait_for_window clock-m0 60 >/dev/null || { fail "no clock window"; return; }
  wait_for 60 desk_text_has "CPU" || fail "no system figures: $(desk_text)"
  desk_text_has "RAM" || fail "no memory figure: $(desk_text)"
  desk_text_has "NET" || fail "no network figure: $(desk_text)"
}

cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(track_shown_as_text silent_players_do_not_delay widget_off_never_asks system_figures_shown)
run_cases "${cases[@]}"
