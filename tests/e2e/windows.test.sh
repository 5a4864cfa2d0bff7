#!/usr/bin/env bash
# End-to-end checks of the windows and the bridge with the real binary on a virtual display:
# start-up and second launch, clock, wallpaper and mini windows with their X11 properties,
# identify cards, a command round trip and an event through the real bridge, and SIGTERM.
#   tests/e2e/windows.test.sh BUILD_DIR [CASE...]
set -uo pipefail
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
shift || true
start_session 1280x800

# The output name GDK reports for the display's one monitor, which is the monitor's settings key.
monitor_key() { xrandr --listmonitors 2>/dev/null | awk 'NR == 2 { print $NF }'; }
KEY=$(monitor_key)
[ -n "$KEY" ] || KEY=screen

quiet='"general":{"autostart":false,"start_hidden":true,"keep_awake":false}'

case_main_window_shows() {
  new_home main
  start_app
  local w
  w=$(wait_for_window main 20) || { fail "the main window did not map"; return; }
  check "main window title" [ "$(window_name "$w")" = "Velmora" ]
  xprop -id "$w" WM_NORMAL_HINTS | grep -q 'minimum size: 960 by 600' || fail "main window minimum size is not 960x600"
  xprop -id "$w" WM_CLASS | grep -q '"velmora", "Velmora"' || fail "WM_CLASS is $(xprop -id "$w" WM_CLASS)"
}

case_autostart_hidden_then_second_launch() {
  new_home hidden "{$quiet}"
  start_app --autostart
  wait_for 20 find_window main >/dev/null || { fail "no main window created"; return; }
  sleep 1
  is_mapped "$(find_window main)" && fail "main window shown despite --autostart and start_hidden"
  # A second launch by the login item changes nothing; a plain one shows the window.
  timeout 20 "$E2E_APP" --autostart >>"$HOME/second.log" 2>&1 || fail "second launch (--autostart) failed"
  sleep 1
  is_mapped "$(find_window main)" && fail "a second --autostart launch showed the main window"
  timeout 20 "$E2E_APP" >>"$HOME/second.log" 2>&1 || fail "second launch did not hand over and end"
  wait_for_window main 10 >/dev/null || fail "a second launch did not show the main window"
  check "only one main window" [ "$(for w in $(app_windows); do window_role "$w"; done | grep -cx main)" = 1 ]
}

case_clock_window_full_screen() {
  new_home clock "{$quiet,\"layout\":{\"on_start\":true,\"monitors\":{\"$KEY\":{\"mode\":\"clock\"}}}}"
  start_app --autostart
  local w
  w=$(wait_for_window clock-m0 20) || { fail "no clock window on m0 ($KEY)"; return; }
  wait_for 5 has_state "$w" FULLSCREEN || fail "clock window is not full screen: $(net_wm_state "$w" | tr '\n' ' ')"
  wait_for 5 [ "$(window_geometry "$w")" = "0 0 1280 800" ] || fail "clock window geometry $(window_geometry "$w")"
  check "clock window undecorated" [ "$(xprop -id "$w" _MOTIF_WM_HINTS | grep -c '0x2, 0x0, 0x0')" = 1 ]
  sleep 3   # let the page paint
  local shot
  shot=$(screenshot "$w" clock-window) && note "screenshot: $shot" || fail "no screenshot of the clock window"
}

case_wallpaper_window() {
  new_home wall "{$quiet,\"layout\":{\"on_start\":true,\"monitors\":{\"$KEY\":{\"mode\":\"wallpaper\"}}}}"
  start_app --autostart
  local w
  w=$(wait_for_window wall-m0 20) || { fail "no wallpaper window"; return; }
  xprop -id "$w" _NET_WM_WINDOW_TYPE | grep -q '_NET_WM_WINDOW_TYPE_DESKTOP' ||
    fail "wallpaper type is $(xprop -id "$w" _NET_WM_WINDOW_TYPE)"
  local s
  # On every workspace: the sticky state, or the window manager's "all desktops" number.
  wait_for 3 sticky "$w" || fail "wallpaper window is not on every workspace"
  for s in BELOW SKIP_TASKBAR SKIP_PAGER; do
    wait_for 3 has_state "$w" $s || fail "wallpaper window lacks $s: $(net_wm_state "$w" | tr '\n' ' ')"
  done
  check "wallpaper input shape is empty" [ "$(input_shape_rects "$w")" = 0 ]
  xprop -id "$w" WM_HINTS | grep -q 'Client accepts input or input focus: False' || fail "wallpaper takes focus"
  check "wallpaper covers its monitor" [ "$(window_geometry "$w")" = "0 0 1280 800" ]
}

case_mini_window_click_through() {
  new_home mini "{$quiet,\"mini\":{\"on\":true,\"click_through\":true}}"
  start_app --autostart
  local w
  w=$(wait_for_window mini 20) || { fail "no mini window"; return; }
  wait_for 3 has_state "$w" ABOVE || fail "mini window not kept above: $(net_wm_state "$w" | tr '\n' ' ')"
  check "mini window skips the taskbar" has_state "$w" SKIP_TASKBAR
  check "click-through mini has an empty input shape" [ "$(input_shape_rects "$w")" = 0 ]
  check "mini window title" [ "$(window_name "$w")" = "Velmora mini" ]
  # 340x130 at 32 px from the right edge and 80 px from the bottom of a 1280x800 screen.
  check "mini window placed at the bottom right: $(window_geometry "$w")" [ "$(window_geometry "$w")" = "908 590 340 130" ]
  stop_app
  printf '%s' "{$quiet,\"mini\":{\"on\":true,\"click_through\":false}}" > "$(settings_file)"
  start_app --autostart
  w=$(wait_for_window mini 20) || { fail "no mini window on the second start"; return; }
  [ "$(input_shape_rects "$w")" != 0 ] || fail "mini without click-through still ignores the pointer"
}

case_bridge_round_trip_identify_and_event() {
  [ -x "$E2E_BUILD/velmora-e2e" ] || { fail "no velmora-e2e test binary"; return; }
  new_home bridge '{"general":{"autostart":false,"start_hidden":false,"keep_awake":false}}'
  E2E_APP="$E2E_BUILD/velmora-e2e" VELMORA_TEST_MAIN_URL=test/bridge.html start_app
  local w title
  w=$(wait_for_window main 20) || { fail "no main window"; return; }
  # The page runs get_all, an unknown command, identify, then the clocks action, whose state event
  # comes back through the bridge.
  wait_for 20 bash -c "xprop -id $w _NET_WM_NAME | grep -q 'act:done'" || true
  wait_for 5 bash -c "xprop -id $w _NET_WM_NAME | grep -q 'desk:state'" || true
  title=$(window_name "$w")
  local want
  for want in "bridge:main" "version:0.1.0" "monitors:1" "unknown:rejected" "identify:null" "act:done" "desk:state"; do
    [[ " $title " == *" $want "* ]] || fail "bridge page did not report '$want': $title"
  done
  # identify: a card on the monitor, gone 3 s later.
  find_window ident-m0 >/dev/null || fail "no identify card for m0"
  wait_for 6 window_gone ident-m0 || fail "the identify card outlived 3 s"
}

case_sigterm_saves_settings() {
  new_home term '{"general":{"autostart":false,"start_hidden":true,"keep_awake":false,"lang":"en"}}'
  start_app --autostart
  wait_for 20 find_window main >/dev/null || { fail "app did not start"; return; }
  grep -q '"close_to_tray"' "$(settings_file)" && fail "settings were rewritten before the signal"
  stop_app TERM
  check "exit status after SIGTERM is 0 (was $app_status)" [ "$app_status" = 0 ]
  grep -q '"close_to_tray": true' "$(settings_file)" || fail "settings not saved on SIGTERM: $(head -c 200 "$(settings_file)")"
  grep -q '"lang": "en"' "$(settings_file)" || fail "saved settings lost the user's values"
}

cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(main_window_shows autostart_hidden_then_second_launch clock_window_full_screen
  wallpaper_window mini_window_click_through bridge_round_trip_identify_and_event sigterm_saves_settings)
run_cases "${cases[@]}"
