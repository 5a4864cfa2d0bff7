#!/usr/bin/env bash
# The analog face as the real engine draws it, read from screenshots of the mini clock: its hands at
# the angles of the moment the picture was taken, and its date window's letters whole and bright, on a
# Thursday whatever the day, at several sizes and after a resize; and on a test page, the dial's date
# against a page text of the same font, size and colour. (The page tests draw it in another engine,
# which fits small letters to the pixel grid differently.)
#   tests/e2e/dial.test.sh BUILD_DIR [CASE...]
set -uo pipefail
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
shift || true
start_session 1280x800

quiet='"general":{"autostart":false,"start_hidden":true,"keep_awake":false,"lang":"en"}'
reader="$E2E_HERE/tools/dial_picture.py"

# A zone in which, for the next few minutes, neither the minute hand (at :20 to :40) nor the hour hand
# (from 5 to 7) lies over the date window at six o'clock; the second hand passes it each minute, and
# the checks below look again until it has.
clear_zone() {
  local z h m
  for z in UTC Asia/Kolkata Asia/Tokyo America/St_Johns; do
    h=$(TZ=$z date +%-H) m=$(TZ=$z date +%-M)
    if { [ "$m" -le 15 ] || [ "$m" -ge 45 ]; } && [ $((h % 12)) -ne 5 ] && [ $((h % 12)) -ne 6 ]; then
      echo "$z"
      return
    fi
  done
  echo UTC
}

# A Thursday at 10:10:35 (UTC): the T of its weekday has a stem that a small drawing loses first, and
# neither the hour nor the minute hand lies over the date window at six o'clock; the second hand
# passes it after some 55 seconds.
thursday_ms=$(($(date -u -d 2026-12-17T10:10:35Z +%s) * 1000))

# start_mini W H: the mini clock showing the analog face, W x H pixels, in the zone $zone; with
# DATE=thursday, at the clock of the Thursday above (in UTC), whatever the day.
start_mini() {
  local tz=$zone
  [ "${DATE:-}" = thursday ] && tz=UTC
  new_home "mini-$1x$2" "{$quiet,\"look\":{\"face\":\"analog\",\"tz\":\"$tz\"},
    \"mini\":{\"on\":true,\"w\":$1,\"h\":$2,\"x\":20,\"y\":20}}"
  if [ "${DATE:-}" = thursday ]; then
    E2E_APP="$E2E_BUILD/velmora-e2e" VELMORA_TEST_CLOCK_MS=$thursday_ms start_app --autostart
  else
    start_app --autostart
  fi
  win=$(wait_for_window mini 60) || { fail "no mini window"; return 1; }
  wait_for 60 geometry_is "$win" "20 20 $1 $2" || { fail "the mini window is $(window_geometry "$win")"; return 1; }
  wait_for 60 painted "$win" || { fail "the mini clock painted nothing"; return 1; }
}

# The dial's centre and its pixels per unit in the window $win: it is centred, min(86 % of the smaller
# side, 760 px) across.
dial_geometry() {
  local w h
  read -r _ _ w h <<<"$(window_geometry "$win")"
  awk -v w="$w" -v h="$h" 'BEGIN { s = 0.86 * (w < h ? w : h); if (s > 760) s = 760; print w / 2, h / 2, s / 200 }'
}

# shoot NAME: the window's picture as $E2E_WORK/NAME.ppm (kept as a PNG among the artifacts), with the
# zone's time in seconds since midnight just before and just after it in $t0 and $t1.
shoot() {
  t0=$(TZ=$zone date +'%-H %-M %S.%N' | awk '{ print $1 * 3600 + $2 * 60 + $3 }')
  import -window "$win" "$E2E_WORK/$1.png" 2>/dev/null || return 1
  t1=$(TZ=$zone date +'%-H %-M %S.%N' | awk '{ print $1 * 3600 + $2 * 60 + $3 }')
  convert "$E2E_WORK/$1.png" ppm:"$E2E_WORK/$1.ppm"
}

# date_whole NAME: the date window's letters are whole and as bright as the engine's page text of their
# colour: each glyph (letters that touch are one, as they are in page text) spans most of the rows of
# the text (every letter and digit of "17 THU" is as tall as a capital; a T without its stem is a short
# bar), and the brightest grey is within a few levels of the colour's, 157, which the engine's page text
# of that font reaches at these sizes (case date_as_bright_as_page_text compares the two). $seen holds
# what was read.
date_whole() {
  shoot "$1" || return 1
  # shellcheck disable=SC2046
  seen=$(python3 "$reader" date "$E2E_WORK/$1.ppm" $(dial_geometry))
  awk -v s="$seen" 'BEGIN {
    n = split(s, kv, " "); for (i = 1; i <= n; i++) { split(kv[i], p, "="); f[p[1]] = p[2] }
    if (f["glyphs"] < 3 || f["height"] < 3 || f["bright"] < 151) exit 1
    m = split(f["rows"], r, ","); for (i = 1; i <= m; i++) if (r[i] < 0.6 * f["height"]) exit 1
  }'
}
check_date() {
  wait_for 60 date_whole "$1" || {
    cp "$E2E_WORK/$1.png" "$E2E_ARTIFACTS/$1.png"
    fail "$1: the date window's letters are not whole ($seen; see $E2E_ARTIFACTS/$1.png)"
  }
}

# hands_at_time NAME: each hand lies along its angle at the picture's moment, and nothing along an angle
# away from them. $seen holds what was read.
hands_at_time() {
  shoot "$1" || return 1
  local angles
  angles=$(awk -v a="$t0" -v b="$t1" 'BEGIN {
    h = a / 3600; m = (a % 3600) / 60; if (b < a) b += 86400
    printf "%.3f %.3f %.3f %.3f", (h % 12) * 30, m * 6, (a % 60) * 6, (a % 60 + b - a) * 6 }')
  # shellcheck disable=SC2046,SC2086
  seen=$(python3 "$reader" hands "$E2E_WORK/$1.ppm" $(dial_geometry) $angles)
  awk -v s="$seen" 'BEGIN {
    n = split(s, kv, " "); for (i = 1; i <= n; i++) { split(kv[i], p, "="); f[p[1]] = p[2] }
    exit !(f["hour"] > 0.9 && f["minute"] > 0.9 && f["second"] > 0.9 && f["nothing"] == 0) }'
}

case_mini_clock_sizes() {
  local size DATE=thursday zone=UTC
  for size in 420x160 600x229 900x344; do
    start_mini "${size%x*}" "${size#*x}" || { stop_app; continue; }
    check_date "dial-date-$size"
    stop_app
  done
}

case_mini_clock_after_a_resize() {
  local DATE=thursday zone=UTC
  start_mini 1200 458 || return
  check_date dial-date-1200x458
  xdotool windowsize "$win" 600 229
  wait_for 60 geometry_is "$win" "20 20 600 229" || { fail "the mini window did not resize: $(window_geometry "$win")"; return; }
  check_date dial-date-resized-600x229
}

# The test page pages/dial-date.js: at the mini clock's two smallest sizes, a dial with a fixed date whose
# weekday holds a T, beside the same date as a page text (the engine's own letters of that font, size
# and colour) over a dial without one. The dial's letters are as tall as the page text's, their
# brightest grey within a few levels of the page text's, and their ink within 8 % of it: a T without
# its stem lacks a tenth of it. (Where letters touch depends on where each starts within a pixel, for
# page text too, so their number is not compared.)
case_date_as_bright_as_page_text() {
  new_home dial-date '{"general":{"autostart":false,"keep_awake":false,"lang":"en"}}'
  E2E_APP="$E2E_BUILD/velmora-e2e" VELMORA_TEST_MAIN_URL=test/dial-date.html start_app
  win=$(wait_for_window main 60) || { fail "no main window"; return; }
  wait_for 120 page_done || { fail "the page did not finish: $(window_name "$win")"; return; }
  local report name face text n=0
  report=$(window_name "$win")
  if ! import -window "$win" "$E2E_WORK/dial-date.png" 2>/dev/null ||
    ! convert "$E2E_WORK/dial-date.png" ppm:"$E2E_WORK/dial-date.ppm"; then
    fail "no picture of the page"
    return
  fi
  for name in $(tr ' ' '\n' <<<"$report" | sed -n 's/^f\([^:]*\):.*/\1/p'); do
    n=$((n + 1))
    # shellcheck disable=SC2046
    face=$(python3 "$reader" date "$E2E_WORK/dial-date.ppm" $(field "$report" "f$name"))
    # shellcheck disable=SC2046
    text=$(python3 "$reader" date "$E2E_WORK/dial-date.ppm" $(field "$report" "t$name"))
    awk -v a="$face" -v b="$text" 'BEGIN {
      n = split(a, kv, " "); for (i = 1; i <= n; i++) { split(kv[i], p, "="); f[p[1]] = p[2] }
      n = split(b, kv, " "); for (i = 1; i <= n; i++) { split(kv[i], p, "="); t[p[1]] = p[2] }
      if (t["height"] < 3 || f["height"] < t["height"] - 1 || f["height"] > t["height"] + 1) exit 1
      d = f["bright"] - t["bright"]; if (d < -6 || d > 6) exit 1
      if (f["ink"] < 0.92 * t["ink"] || f["ink"] > 1.08 * t["ink"]) exit 1
    }' || {
      cp "$E2E_WORK/dial-date.png" "$E2E_ARTIFACTS/dial-date.png"
      fail "$name: the dial's date ($face) is not the page text's ($text; see $E2E_ARTIFACTS/dial-date.png)"
    }
  done
  [ "$n" -eq 12 ] || fail "the page reported $n dates, not 12: $report"
}
page_done() { window_name "$win" | grep -q '^done '; }
# field REPORT NAME: the value of NAME:X,Y,Z in the report, as "X Y Z".
field() { tr ' ' '\n' <<<"$1" | sed -n "s/^$2://p" | tr ',' ' '; }

case_hands_where_the_time_puts_them() {
  zone=$(clear_zone)
  start_mini 900 344 || return
  wait_for 60 hands_at_time dial-hands || {
    cp "$E2E_WORK/dial-hands.png" "$E2E_ARTIFACTS/dial-hands.png"
    fail "the hands are not where $zone's time $t0..$t1 s puts them ($seen; see $E2E_ARTIFACTS/dial-hands.png)"
  }
}

cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(mini_clock_sizes mini_clock_after_a_resize date_as_bright_as_page_text
  hands_where_the_time_puts_them)
run_cases "${cases[@]}"
