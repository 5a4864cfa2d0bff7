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

KEY=$(monitor_key)

# settle WID: the application owning WID and the window manager have handled every request the
# application made of the display until now (tools/settle.c).
cc -O1 -o "$E2E_WORK/settle" "$E2E_HERE/tools/settle.c" -lX11 || exit 1
settle() { "$E2E_WORK/settle" "$1" 60; }
# title_has_probe WID SELECTOR: the page probe in the window's name reports SELECTOR shown.
title_has_probe() { xdotool getwindowname "$1" 2>/dev/null | grep -qF "\"$2\":"; }

quiet='"general":{"autostart":false,"start_hidden":true,"keep_awake":false}'

case_main_window_shows() {
  new_home main
  start_app
  local w
  w=$(wait_for_window main 60) || { fail "the main window did not map"; return; }
  check "main window title" [ "$(window_name "$w")" = "Velmora" ]
  xprop -id "$w" WM_NORMAL_HINTS | grep -q 'minimum size: 960 by 600' || fail "main window minimum size is not 960x600"
  xprop -id "$w" WM_CLASS | grep -q '"velmora", "Velmora"' || fail "WM_CLASS is $(xprop -id "$w" WM_CLASS)"
}

case_autostart_hidden_then_second_launch() {
  [ -x "$E2E_BUILD/velmora-e2e" ] || { fail "no velmora-e2e test binary"; return; }
  local E2E_APP="$E2E_BUILD/velmora-e2e" w
  new_home hidden "{$quiet}"
  VELMORA_TEST_PROBE='#themeBtn' start_app --autostart
  w=$(wait_for 60 find_window main) || { fail "no main window created"; return; }
  # Start-up is over once the hidden window's page is drawn from the settings (it loads last); a show
  # asked for by then has reached the display once the application and the window manager settle.
  wait_for 60 title_has_probe "$w" '#themeBtn' || fail "the hidden main window's page was not drawn: $(xdotool getwindowname "$w")"
  settle "$w" || fail "the application or the window manager did not settle"
  is_mapped "$w" && fail "main window shown despite --autostart and start_hidden"
  # A second launch by the login item changes nothing; a plain one shows the window. A launch ends once
  # the running application has handled it.
  timeout 120 "$E2E_APP" --autostart >>"$HOME/second.log" 2>&1 || fail "second launch (--autostart) failed"
  settle "$w" || fail "the application or the window manager did not settle"
  is_mapped "$w" && fail "a second --autostart launch showed the main window"
  timeout 120 "$E2E_APP" >>"$HOME/second.log" 2>&1 || fail "second launch did not hand over and end"
  wait_for_window main 60 >/dev/null || fail "a second launch did not show the main window"
  check "only one main window" [ "$(for w in $(app_windows); do window_role "$w"; done | grep -cx main)" = 1 ]
}

case_clock_window_full_screen() {
  new_home clock "{$quiet,\"layout\":{\"on_start\":true,\"monitors\":{\"$KEY\":{\"mode\":\"clock\"}}}}"
  start_app --autostart
  local w
  w=$(wait_for_window clock-m0 60) || { fail "no clock window on m0 ($KEY)"; return; }
  wait_for 60 has_state "$w" FULLSCREEN || fail "clock window is not full screen: $(net_wm_state "$w" | tr '\n' ' ')"
  wait_for 60 geometry_is "$w" "0 0 1280 800" || fail "clock window geometry $(window_geometry "$w")"
  check "clock window undecorated" [ "$(xprop -id "$w" _MOTIF_WM_HINTS | grep -c '0x2, 0x0, 0x0')" = 1 ]
  wait_for 60 picture_shows "$w" || fail "the clock window stays blank (sd $(fx "$w" standard_deviation))"
}

case_wallpaper_window() {
  new_home wall "{$quiet,\"layout\":{\"on_start\":true,\"monitors\":{\"$KEY\":{\"mode\":\"wallpaper\"}}}}"
  start_app --autostart
  local w
  w=$(wait_for_window wall-m0 60) || { fail "no wallpaper window"; return; }
  xprop -id "$w" _NET_WM_WINDOW_TYPE | grep -q '_NET_WM_WINDOW_TYPE_DESKTOP' ||
    fail "wallpaper type is $(xprop -id "$w" _NET_WM_WINDOW_TYPE)"
  local s
  # On every workspace: the sticky state, or the window manager's "all desktops" number.
  wait_for 60 sticky "$w" || fail "wallpaper window is not on every workspace"
  for s in BELOW SKIP_TASKBAR SKIP_PAGER; do
    wait_for 60 has_state "$w" $s || fail "wallpaper window lacks $s: $(net_wm_state "$w" | tr '\n' ' ')"
  done
  check "wallpaper input shape is empty" [ "$(input_shape_rects "$w")" = 0 ]
  xprop -id "$w" WM_HINTS | grep -q 'Client accepts input or input focus: False' || fail "wallpaper takes focus"
  check "wallpaper covers its monitor" [ "$(window_geometry "$w")" = "0 0 1280 800" ]
}

case_mini_window_click_through() {
  new_home mini "{$quiet,\"mini\":{\"on\":true,\"click_through\":true}}"
  start_app --autostart
  local w
  w=$(wait_for_window mini 60) || { fail "no mini window"; return; }
  wait_for 60 has_state "$w" ABOVE || fail "mini window not kept above: $(net_wm_state "$w" | tr '\n' ' ')"
  check "mini window skips the taskbar" has_state "$w" SKIP_TASKBAR
  check "click-through mini has an empty input shape" [ "$(input_shape_rects "$w")" = 0 ]
  check "mini window title" [ "$(window_name "$w")" = "Velmora mini" ]
  # 340x130 at 32 px from the right edge and 80 px from the bottom of a 1280x800 screen.
  check "mini window placed at the bottom right: $(window_geometry "$w")" [ "$(window_geometry "$w")" = "908 590 340 130" ]
  stop_app
  printf '%s' "{$quiet,\"mini\":{\"on\":true,\"click_through\":false}}" > "$(settings_file)"
  start_app --autostart
  w=$(wait_for_window mini 60) || { fail "no mini window on the second start"; return; }
  [ "$(input_shape_rects "$w")" != 0 ] || fail "mini without click-through still ignores the pointer"
  # Where the user puts it is reported back and kept with the next save.
  xdotool windowmove "$w" 200 150
  wait_for 60 geometry_is "$w" "200 150" || fail "mini did not move: $(window_geometry "$w")"
  # The undecorated mini resizes from its edges: drag the bottom-right corner by (60, 40).
  drag "$w" 538 278 598 318 "200 150 400 170" || fail "mini did not resize from its corner: $(window_geometry "$w")"
  # The page starts a move on a press inside it (the bridge's startDragging).
  drag "$w" 400 235 500 285 "300 200 400 170" || fail "mini did not follow a drag: $(window_geometry "$w")"
  # The first outward sign of the application having taken in the last place is the periodic write of
  # the settings (once a minute); the save on SIGTERM keeps it.
  local place='"x":300,"y":200,"w":400,"h":170'
  wait_for 120 settings_hold "$place" || fail "mini position and size not taken in: $(tr -d ' \n' < "$(settings_file)")"
  stop_app TERM
  settings_hold "$place" || fail "mini position and size not kept on SIGTERM: $(tr -d ' \n' < "$(settings_file)")"
}
# settings_hold TEXT: the settings file, without blanks, holds TEXT.
settings_hold() { [[ "$(tr -d ' \n' < "$(settings_file)")" == *"$1"* ]]; }

case_bridge_round_trip_identify_and_event() {
  [ -x "$E2E_BUILD/velmora-e2e" ] || { fail "no velmora-e2e test binary"; return; }
  new_home bridge '{"general":{"autostart":false,"start_hidden":false,"keep_awake":false}}'
  local card_log="$E2E_WORK/ident-m0.log" watcher
  watch_window ident-m0 "$card_log" &
  watcher=$!
  e2e_pids+=("$watcher")
  E2E_APP="$E2E_BUILD/velmora-e2e" VELMORA_TEST_MAIN_URL=test/bridge.html start_app
  local w title want
  w=$(wait_for_window main 60) || { fail "no main window"; return; }
  # The page runs get_all, an unknown command, identify, then the clocks action, whose state event
  # comes back through the bridge.
  wait_for 60 title_has "$w" act:done desk:state || true
  title=$(window_name "$w")
  for want in "bridge:main" "runs:1" "version:0.1.0" "monitors:1" "unknown:rejected" "identify:null" "act:done" "desk:state"; do
    [[ " $title " == *" $want "* ]] || fail "bridge page did not report '$want': $title"
  done
  # identify: a 360x220 card centred on the monitor, above other windows, that goes by itself.
  if wait_for 120 grep -qx gone "$card_log"; then
    grep -q '^460 290 360 220|' "$card_log" || fail "identify card geometry: $(cut -d'|' -f1 "$card_log" | sort -u | tr '\n' ',')"
    grep -q '|.*_NET_WM_STATE_ABOVE' "$card_log" || fail "identify card not kept above: $(tail -2 "$card_log" | tr '\n' ' ')"
  else
    fail "the identify card for m0 did not come and go: $(tail -2 "$card_log" 2>/dev/null | tr '\n' ' ')"
  fi
  kill "$watcher" 2>/dev/null

  # A page process that dies is replaced and the page loaded again; its storage survives that
  # and a restart.
  local p
  for p in $(web_processes "$app_pid"); do kill -KILL "$p"; done
  wait_for 60 title_has "$w" runs:2 act:done || fail "the page did not come back after its process died: $(window_name "$w")"
  stop_app
  E2E_APP="$E2E_BUILD/velmora-e2e" VELMORA_TEST_MAIN_URL=test/bridge.html start_app
  w=$(wait_for_window main 60) || { fail "no main window after a restart"; return; }
  wait_for 60 title_has "$w" runs:3 || fail "localStorage did not survive a restart: $(window_name "$w")"
}

# drag WID X0 Y0 X1 Y1 GEOMETRY: presses at (X0, Y0) and moves the pointer a little until the window
# manager follows (the window changes), then to (X1, Y1) until the window has GEOMETRY ("x y w h"),
# and releases. A press the window did not take yet (its page still loading) is released and tried again.
drag() {
  local w=$1 x0=$2 y0=$3 x1=$4 y1=$5 want=$6 before
  before=$(window_geometry "$w")
  for _ in 1 2 3 4 5 6; do
    xdotool mousemove "$x0" "$y0" mousedown 1
    if wait_for 10 drag_moves "$w" "$before" $(((x0 + x1) / 2)) $(((y0 + y1) / 2)); then
      xdotool mousemove "$x1" "$y1"
      wait_for 60 geometry_is "$w" "$want"
      local got=$?
      xdotool mouseup 1
      return $got
    fi
    xdotool mouseup 1
  done
  return 1
}
# drag_moves WID GEOMETRY X Y: the pointer to about (X, Y), a pixel this way or that each time so that
# every call is a motion; the window's geometry is no longer GEOMETRY.
drag_moves() {
  xdotool mousemove $(($3 + RANDOM % 3 - 1)) $(($4 + RANDOM % 3 - 1))
  [ "$(window_geometry "$1")" != "$2" ]
}

# watch_window ROLE FILE: waits for the application's window ROLE, then until it is gone writes
# "x y w h|states" lines of it to FILE as fast as it can, and "gone" at the end, so that a window that
# lives only a few seconds is seen however slow the machine.
watch_window() {
  local w g
  until w=$(find_window "$1"); do sleep 0.05; done
  while g=$(window_geometry "$w" 2>/dev/null) && [ -n "${g// /}" ]; do
    echo "$g|$(net_wm_state "$w" | tr '\n' ' ')" >> "$2"
  done
  echo gone >> "$2"
}

# title_has WID WORD...: the window name holds every word.
title_has() {
  local t w
  t=" $(window_name "$1") "
  shift
  for w in "$@"; do [[ "$t" == *" $w "* ]] || return 1; done
}
# The WebKit page processes under a pid.
web_processes() {
  local c
  for c in $(process_tree "$1"); do
    [ "$(cat /proc/"$c"/comm 2>/dev/null)" = WebKitWebProces ] && echo "$c"
  done
}

case_saver_window() {
  [ -x "$E2E_BUILD/velmora-e2e" ] || { fail "no velmora-e2e test binary"; return; }
  new_home saver-window '{"general":{"autostart":false,"start_hidden":false,"keep_awake":false}}'
  E2E_APP="$E2E_BUILD/velmora-e2e" VELMORA_TEST_MAIN_URL='test/act.html?name=saver' start_app
  local w
  w=$(wait_for_window saver-m0 60) || { fail "the saver action opened no screen-saver window"; return; }
  wait_for 60 has_state "$w" FULLSCREEN || fail "screen saver not full screen: $(net_wm_state "$w" | tr '\n' ' ')"
  check "screen saver kept above" has_state "$w" ABOVE
  check "screen saver covers the monitor: $(window_geometry "$w")" [ "$(window_geometry "$w")" = "0 0 1280 800" ]
}

case_main_window_close() {
  # With close_to_tray on, closing only hides the window; with it off, the application ends.
  new_home close-hide '{"general":{"autostart":false,"start_hidden":false,"keep_awake":false,"close_to_tray":true}}'
  start_app
  local w
  w=$(wait_for_window main 60) || { fail "no main window"; return; }
  xdotool windowactivate --sync "$w" key --clearmodifiers alt+F4
  wait_for 60 bash -c "! xwininfo -id $w | grep -q IsViewable" || fail "close did not hide the main window"
  kill -0 "$app_pid" 2>/dev/null || fail "closing with close_to_tray on ended the application"
  stop_app
  new_home close-quit '{"general":{"autostart":false,"start_hidden":false,"keep_awake":false,"close_to_tray":false}}'
  start_app
  w=$(wait_for_window main 60) || { fail "no main window"; return; }
  xdotool windowactivate --sync "$w" key --clearmodifiers alt+F4
  wait_for 60 bash -c "! kill -0 $app_pid" || fail "closing with close_to_tray off did not end the application"
  stop_app
  check "exit status after closing is 0 (was $app_status)" [ "$app_status" = 0 ]
  grep -q '"close_to_tray": false' "$(settings_file)" || fail "settings not saved when closing ended the application"
}

case_quit_signals_save_settings() {
  local sig
  for sig in TERM INT HUP; do
    new_home "sig-$sig" '{"general":{"autostart":false,"start_hidden":true,"keep_awake":false,"lang":"en"}}'
    start_app --autostart
    wait_for 60 find_window main >/dev/null || { fail "app did not start"; return; }
    grep -q '"close_to_tray"' "$(settings_file)" && fail "settings were rewritten before the signal"
    stop_app "$sig"
    check "exit status after SIG$sig is 0 (was $app_status)" [ "$app_status" = 0 ]
    grep -q '"close_to_tray": true' "$(settings_file)" || fail "settings not saved on SIG$sig: $(head -c 200 "$(settings_file)")"
    grep -q '"lang": "en"' "$(settings_file)" || fail "settings saved on SIG$sig lost the user's values"
  done
}

case_first_frame_is_dark() {
  [ -x "$E2E_BUILD/velmora-e2e" ] || { fail "no velmora-e2e test binary"; return; }
  new_home first-frame '{"general":{"autostart":false,"start_hidden":false,"keep_awake":false}}'
  # The page holds its first paint back for 8 s: until then the window shows its own background.
  E2E_APP="$E2E_BUILD/velmora-e2e" VELMORA_TEST_MAIN_URL=test/busy.html start_app
  local w px
  w=$(wait_for_window main 60) || { fail "the main window did not map"; return; }
  sleep 1
  px=$(pixel "$w" 300 300)
  window_name "$w" | grep -q painted && { fail "the page painted before the check"; return; }
  [ "$px" = 000000 ] || fail "before its page paints the main window shows #$px, not black"
}

# rects_meet X1 Y1 W1 H1 X2 Y2 W2 H2: the two rectangles share a pixel.
rects_meet() { [ "$1" -lt $(($5 + $7)) ] && [ "$5" -lt $(($1 + $3)) ] && [ "$2" -lt $(($6 + $8)) ] && [ "$6" -lt $(($2 + $4)) ]; }

case_make_run_screenshots_every_window_clear() {
  # make run without a display, on its own virtual display, with a build directory of its own.
  local b="$E2E_WORK/run-build" out noise main mini shots pointer
  mkdir -p "$b"
  ln -s "$E2E_BUILD/velmora" "$b/velmora"
  out=$(env -u DISPLAY -u VM_RUN_IN_SESSION -u DBUS_SESSION_BUS_ADDRESS timeout 120 "$E2E_HERE/../../scripts/run.sh" "$b" 2>&1) ||
    { fail "make run failed: $out"; return; }
  # The terminal shows only what a reader wants: that Velmora starts, each window's screenshot and
  # where they are. The app's output, the session bus's and the script's details go to logs.
  if noise=$(grep -Ev '^run: (starting Velmora on a virtual display \(private home: .*\)|[a-z0-9-]+: .*\.png at [0-9]+ [0-9]+ [0-9]+ [0-9]+|[0-9]+ screenshot\(s\) in .*)$' <<<"$out"); then
    fail "make run printed more than its own lines: $noise"
  fi
  main=$(sed -n 's/^run: main: .* at //p' <<<"$out")
  mini=$(sed -n 's/^run: mini: .* at //p' <<<"$out")
  shots=$(sed -n 's/^run: [0-9]* screenshot(s) in //p' <<<"$out")
  pointer=$(sed -n 's/^pointer at //p' "$shots/run.log" 2>/dev/null)
  grep -q '^run: clock-m0: ' <<<"$out" || fail "no clock window screenshot: $out"
  [ -n "$main" ] && [ -n "$mini" ] && [ -n "$pointer" ] || { fail "make run did not report every window: $out"; return; }
  # shellcheck disable=SC2086
  rects_meet $main $mini && fail "the mini clock ($mini) overlaps the main window ($main)"
  # shellcheck disable=SC2086
  rects_meet $main $pointer 1 1 && fail "the pointer ($pointer) rests over the main window ($main)"
}

case_no_display_no_start() {
  new_home no-display
  local out status
  out=$(env -u DISPLAY timeout 120 "$E2E_APP" 2>&1)
  status=$?
  check "without a display the exit status is 1 (was $status)" [ "$status" = 1 ]
  # What the README quotes, and nothing else.
  check "without a display it says why and that it did not start: $out" \
    [ "$out" = $'velmora: cannot open the X11 display\nVelmora을 시작하지 못했어요' ]
}

cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(main_window_shows autostart_hidden_then_second_launch clock_window_full_screen
  wallpaper_window mini_window_click_through bridge_round_trip_identify_and_event saver_window main_window_close quit_signals_save_settings
  first_frame_is_dark make_run_screenshots_every_window_clear no_display_no_start)
run_cases "${cases[@]}"
