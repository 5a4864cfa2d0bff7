#!/usr/bin/env bash
# The analog face as the real engine draws it, read from screenshots of the mini clock: its hands at
# the angles of the moment the picture was taken, and its date window's letters whole, at several
# sizes and after a resize. (The page tests draw it in another engine, which fits small letters to the
# pixel grid differently.)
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

# start_mini W H: the mini clock showing the analog face, W x H pixels, in the zone $zone.
start_mini() {
  new_home "mini-$1x$2" "{$quiet,\"look\":{\"face\":\"analog\",\"tz\":\"$zone\"},
    \"mini\":{\"on\":true,\"w\":$1,\"h\":$2,\"x\":20,\"y\":20}}"
  start_app --autostart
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

# date_whole NAME: the date window shows as many glyphs as the date has letters and digits, and each
# spans most of the rows of the text (every letter and digit of "17 THU" is as tall as a capital; a T
# without its stem is a short bar). $seen holds what was read.
date_whole() {
  shoot "$1" || return 1
  local want
  want=$(($(TZ=$zone date +%-d | tr -d '\n' | wc -c) + 3))
  # shellcheck disable=SC2046
  seen=$(python3 "$reader" date "$E2E_WORK/$1.ppm" $(dial_geometry))
  awk -v s="$seen" -v want="$want" 'BEGIN {
    n = split(s, kv, " "); for (i = 1; i <= n; i++) { split(kv[i], p, "="); f[p[1]] = p[2] }
    if (f["glyphs"] != want || f["height"] < 3) exit 1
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
  local size
  for size in 420x160 600x229 900x344; do
    zone=$(clear_zone)
    start_mini "${size%x*}" "${size#*x}" || { stop_app; continue; }
    check_date "dial-date-$size"
    stop_app
  done
}

case_mini_clock_after_a_resize() {
  zone=$(clear_zone)
  start_mini 1200 458 || return
  check_date dial-date-1200x458
  xdotool windowsize "$win" 600 229
  wait_for 60 geometry_is "$win" "20 20 600 229" || { fail "the mini window did not resize: $(window_geometry "$win")"; return; }
  check_date dial-date-resized-600x229
}

case_hands_where_the_time_puts_them() {
  zone=$(clear_zone)
  start_mini 900 344 || return
  wait_for 60 hands_at_time dial-hands || {
    cp "$E2E_WORK/dial-hands.png" "$E2E_ARTIFACTS/dial-hands.png"
    fail "the hands are not where $zone's time $t0..$t1 s puts them ($seen; see $E2E_ARTIFACTS/dial-hands.png)"
  }
}

cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(mini_clock_sizes mini_clock_after_a_resize hands_where_the_time_puts_them)
run_cases "${cases[@]}"
