#!/usr/bin/env bash
# The pages in the real engine: the clock page and the main window page run inside the real
# application's WebKit views under Xvfb, where engines differ from the browser the page tests use
# (date formatting, compression streams, fonts, the Content-Security-Policy, real input).
# Every run writes the page console to the log (VELMORA_WEB_DEBUG=1); any console error fails.
# Screenshots are kept under tests/e2e/artifacts/.
#   tests/e2e/pages.test.sh BUILD_DIR [CASE...]
set -uo pipefail
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
shift || true
start_session 1280x800

KEY=$(monitor_key)
quiet='"autostart":false,"keep_awake":false'

# Errors the pages wrote to the console (script errors, refused loads), one per line.
console_errors() { grep -a -o 'CONSOLE [A-Z ]*ERROR.*' "$HOME/app.log" 2>/dev/null; }
check_console() {
  local errs
  errs=$(console_errors)
  [ -z "$errs" ] || fail "$1 wrote errors to the console: $(printf '%s' "$errs" | head -5)"
}
# mean_above WID X / mean_below WID X: the picture's mean brightness (0 to 1) against X.
mean_above() { above "$(fx "$1" mean)" "$2"; }
mean_below() { above "$2" "$(fx "$1" mean)"; }
page_drawn() { [ "$(colours "$1")" -gt 1000 ]; }
# The pointer away from every control, so that no hover or tooltip shows in a screenshot.
park_pointer() { xdotool mousemove 0 799; sleep 0.3; }
# click WID X Y: a real button press and release at a point of the window.
click() { xdotool mousemove --window "$1" "$2" "$3"; sleep 0.3; xdotool click 1; }
# title_field WID NAME: the value of "NAME:value" in the window's name, where test pages report.
title_field() { window_name "$1" | tr ' ' '\n' | sed -n "s/^$2://p" | head -1; }
probe_finished() { window_name "$1" | tr ' ' '\n' | grep -q '^done$\|^error:'; }

# The clock page in a frame of the test main window: the probe page reports what the engine made of it.
case_clock_page_in_the_engine() {
  [ -x "$E2E_BUILD/velmora-e2e" ] || { fail "no velmora-e2e test binary"; return; }
  new_home probe "{\"general\":{$quiet}}"
  E2E_APP="$E2E_BUILD/velmora-e2e" VELMORA_WEB_DEBUG=1 \
    VELMORA_TEST_MAIN_URL="test/face-probe.html?seoul=$(TZ=Asia/Seoul date +%H)" start_app
  local w
  w=$(wait_for_window main 60) || { fail "no main window"; return; }
  wait_for 180 probe_finished "$w" ||
    { fail "the probe did not finish: $(window_name "$w")"; return; }
  # 12-hour Korean clock: the day period reads 오전 or 오후 (sent percent-encoded).
  case "$(title_field "$w" ap)" in
    %EC%98%A4%EC%A0%84 | %EC%98%A4%ED%9B%84) ;;
    *) fail "Korean day period is '$(title_field "$w" ap)', not 오전 or 오후" ;;
  esac
  local hour
  hour=$(title_field "$w" hour)
  [[ "$hour" =~ ^[0-9]+$ ]] && [ "$hour" -ge 1 ] && [ "$hour" -le 12 ] || fail "12-hour clock shows hour '$hour'"
  [[ "$(title_field "$w" loc)" == ko* ]] || fail "Korean clock formats in '$(title_field "$w" loc)'"
  check "the Korean clock shows a date" [ "$(title_field "$w" date)" = yes ]
  check "Asia/Seoul hour: $(title_field "$w" seoul)" [ "$(title_field "$w" seoul)" = ok ]
  check "Asia/Seoul offset name is GMT+9: $(title_field "$w" off)" [ "$(title_field "$w" off)" = GMT%2B9 ]
  check "the engine's raw deflate made a compressed design code" [ "$(title_field "$w" code)" = z ]
  check "design address mounts: $(title_field "$w" design)" [ "$(title_field "$w" design)" = mounted ]
  title_field "$w" dcode > "$E2E_WORK/design-code"
  check_console "the clock page"
}

# A real clock window in Korean, 12-hour mode: it paints, and a Korean font is there for its texts.
case_korean_clock_window() {
  [ -n "$(fc-list :lang=ko family)" ] || fail "no Korean font installed: Korean texts draw as boxes"
  new_home clock-ko "{\"general\":{$quiet,\"start_hidden\":true,\"lang\":\"ko\"},
    \"look\":{\"face\":\"minimal\",\"h24\":false},
    \"layout\":{\"on_start\":true,\"monitors\":{\"$KEY\":{\"mode\":\"clock\"}}}}"
  VELMORA_WEB_DEBUG=1 start_app --autostart
  local w
  w=$(wait_for_window clock-m0 60) || { fail "no clock window"; return; }
  wait_for 60 picture_shows "$w" || fail "the clock window stays blank (sd $(fx "$w" standard_deviation))"
  screenshot "$w" clock-ko-12h >/dev/null || fail "no screenshot"
  check_console "the Korean clock window"
}

# A catalogue design, as the code the engine made in the first case, in a real clock window: the
# paper design's light background fills the window (the fallback face would be dark).
case_design_clock_window() {
  local code
  code=$(cat "$E2E_WORK/design-code" 2>/dev/null)
  [ -n "$code" ] || { fail "no design code from the clock page case"; return; }
  new_home clock-design "{\"general\":{$quiet,\"start_hidden\":true,\"lang\":\"en\"},
    \"look\":{\"face\":\"d:$code\"},
    \"layout\":{\"on_start\":true,\"monitors\":{\"$KEY\":{\"mode\":\"clock\"}}}}"
  VELMORA_WEB_DEBUG=1 start_app --autostart
  local w
  w=$(wait_for_window clock-m0 60) || { fail "no clock window"; return; }
  wait_for 60 picture_shows "$w" || fail "the design clock window stays blank"
  wait_for 60 mean_above "$w" 0.8 || fail "the design did not mount: mean brightness $(fx "$w" mean)"
  screenshot "$w" clock-design >/dev/null || fail "no screenshot"
  check_console "the design clock window"
}

# The main window page: it loads without console errors, a real click on the theme button is saved
# to settings.json, and it is kept in both themes and both languages.
main_window_run() {
  local lang=$1 from=$2 to=$3
  new_home "main-$lang" "{\"general\":{$quiet,\"start_hidden\":false,\"lang\":\"$lang\",\"theme\":\"$from\"}}"
  VELMORA_WEB_DEBUG=1 start_app
  local w width
  w=$(wait_for_window main 60) || { fail "no main window ($lang)"; return; }
  # Loaded and drawn: the frame alone has a few hundred colours; the clock preview and the face
  # tiles of the design pane bring thousands.
  wait_for 60 page_drawn "$w" || fail "$lang: the page was not drawn ($(colours "$w") colours)"
  # The light page is mostly #f5f1e8, the dark one mostly #08080a.
  local lit=0.5 dim=0.25
  if [ "$from" = light ]; then
    wait_for 60 mean_above "$w" $lit || fail "$lang: the page is not light (mean $(fx "$w" mean))"
  else
    wait_for 60 mean_below "$w" $dim || fail "$lang: the page is not dark (mean $(fx "$w" mean))"
  fi
  park_pointer
  screenshot "$w" "main-$lang-$from" >/dev/null || fail "no screenshot"
  # The theme button sits second from the right in the 60 px top bar: 18 px padding, the 36 px
  # account button and an 8 px gap to its right.
  width=$(window_geometry "$w" | awk '{ print $3 }')
  click "$w" $((width - 80)) 30
  wait_for 60 grep -q "\"theme\": \"$to\"" "$(settings_file)" ||
    fail "$lang: a click on the theme button did not save theme $to: $(tr -d '\n' < "$(settings_file)" | head -c 300)"
  park_pointer
  wait_for 60 page_drawn "$w" || fail "$lang: the page was not drawn again"
  if [ "$to" = light ]; then
    wait_for 60 mean_above "$w" $lit || fail "$lang: the page did not turn light"
  else
    wait_for 60 mean_below "$w" $dim || fail "$lang: the page did not turn dark"
  fi
  screenshot "$w" "main-$lang-$to" >/dev/null || fail "no screenshot"
  check_console "the main window page ($lang)"
  stop_app
}
case_main_window_page() {
  main_window_run ko light dark
  main_window_run en dark light
}

cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(clock_page_in_the_engine korean_clock_window design_clock_window main_window_page)
run_cases "${cases[@]}"
