#!/usr/bin/env bash
# End-to-end checks of what a transparent window shows after a while of repaints: the mini clock
# with seconds and the widget box over a plain grey desktop, under a compositor and without one.
# Every repaint must start from transparent pixels, so nothing of an earlier picture shows through.
#   tests/e2e/transparent.test.sh BUILD_DIR [CASE...]
set -uo pipefail
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
shift || true
start_session 1280x800

quiet='"general":{"autostart":false,"start_hidden":true,"keep_awake":false}'
# The minimal face draws its seconds as small digits beside the time; the widget box (system rows, on
# the mini clock too) sits at the bottom left, clear of the seconds.
mini_settings="{$quiet,\"look\":{\"face\":\"minimal\",\"sec\":true},\"mini\":{\"on\":true},
  \"widgets\":{\"sys\":true,\"scope\":\"all\",\"corner\":\"bl\"}}"

compositor_pid=
start_compositor() {
  command -v xcompmgr >/dev/null || { fail "no xcompmgr (scripts/deps.sh installs it)"; return 1; }
  xcompmgr >"$E2E_WORK/xcompmgr.log" 2>&1 &
  compositor_pid=$!
  e2e_pids+=("$compositor_pid")
}
stop_compositor() {
  [ -n "$compositor_pid" ] || return 0
  kill "$compositor_pid" 2>/dev/null
  wait "$compositor_pid" 2>/dev/null
  compositor_pid=
}
# The grey desktop shows through the mini window's empty top right corner.
see_through() {
  local x y w h
  read -r x y w h <<<"$geom"
  [ "$(pixel root $((x + w - 3)) $((y + 2)))" = 808080 ]
}

# What the screen shows where the mini window is (the compositor's picture, not the window's own
# buffer), as $shots/NAME.png. $geom holds the window's "x y width height".
shots=
grab() {
  local x y w h
  read -r x y w h <<<"$geom"
  import -window root "$shots/full.png" 2>/dev/null &&
    convert "$shots/full.png" -crop "${w}x${h}+${x}+${y}" +repage "$shots/$1.png"
}

# Frames every quarter second for SECONDS seconds, named PREFIX-N.
grab_series() {
  local prefix=$1 end=$((SECONDS + $2)) n=0
  while [ $SECONDS -lt $end ]; do
    grab "$prefix-$n" || return 1
    n=$((n + 1))
    sleep 0.25
  done
}

# Pixels of two frames that differ by more than a tenth of the range, inside BOX (WxH+X+Y).
differing_pixels() {
  convert "$1" -crop "$3" +repage "$shots/a.png"
  convert "$2" -crop "$3" +repage "$shots/b.png"
  compare -metric AE -fuzz 10% "$shots/a.png" "$shots/b.png" null: 2>&1 | cut -d' ' -f1
}

# The box around the seconds: what changed between the first and the last early frame in the right
# half of the window (the widget box is in the left half), with a margin for the digits' shadow.
seconds_box() {
  local first=$1 last=$2 w h bw bh bx by
  read -r _ _ w h <<<"$geom"
  convert "$first" "$last" -compose difference -composite -crop "$((w / 2))x${h}+$((w / 2))+0" +repage \
    -colorspace gray -threshold 10% -format '%@\n' info: 2>/dev/null | tr 'x+' '  ' | {
    read -r bw bh bx by || exit 1
    [ "${bw:-0}" -gt 0 ] && [ "${bw:-0}" -lt "$w" ] || exit 1
    bx=$((bx + w / 2 - 6)) by=$((by - 6))
    [ $bx -ge 0 ] || bx=0
    [ $by -ge 0 ] || by=0
    echo "$((bw + 12))x$((bh + 12))+$bx+$by"
  }
}

second_of_minute() { date +%S | sed 's/^0//'; }

# Runs the mini clock and compares what its seconds area shows a minute apart: frames of the same
# second must match, whatever was painted in between. On return $late_frames holds the later frames.
check_seconds_area_a_minute_apart() {
  local w box n i s best d late=0 matched=0
  w=$(wait_for_window mini 60) || { fail "no mini window"; return 1; }
  geom=$(window_geometry "$w")
  if [ -n "$compositor_pid" ]; then
    wait_for 60 see_through || { fail "the desktop does not show through the mini window"; return 1; }
  fi
  shots="$E2E_WORK/shots-$1"
  mkdir -p "$shots"
  wait_for 60 painted "$w" || { fail "the mini clock painted nothing"; return 1; }
  sleep 3   # lets the page settle (its fonts, the widget rows' first figures) before the first frames
  # Early frames away from a minute's turn, so only the seconds change among them.
  until s=$(second_of_minute) && [ "$s" -ge 2 ] && [ "$s" -le 50 ]; do sleep 0.5; done
  local start=$SECONDS
  grab_series early 4 || { fail "no screenshot of the mini window"; return 1; }
  n=$(ls "$shots"/early-*.png | wc -l)
  box=$(seconds_box "$shots/early-0.png" "$shots/early-$((n - 1)).png") ||
    { fail "the seconds did not change over four seconds"; return 1; }
  note "seconds area $box"
  # A minute later the same seconds show again, after sixty repaints of that area.
  while [ $((SECONDS - start)) -lt 61 ]; do sleep 0.2; done
  grab_series late 2 || { fail "no screenshot of the mini window"; return 1; }
  for f in "$shots"/late-*.png; do
    late=$((late + 1))
    best=999999
    for ((i = 0; i < n; i++)); do
      d=$(differing_pixels "$f" "$shots/early-$i.png" "$box")
      [ "$d" -lt "$best" ] 2>/dev/null && best=$d
    done
    [ "$best" -le 3 ] && matched=$((matched + 1))
  done
  cp "$shots/late-0.png" "$E2E_ARTIFACTS/transparent-$1-late.png" 2>/dev/null
  cp "$shots/early-0.png" "$E2E_ARTIFACTS/transparent-$1-early.png" 2>/dev/null
  [ "$matched" -eq "$late" ] ||
    fail "$1: the seconds area a minute later matches none of the same second's earlier pictures in $((late - matched)) of $late frames (old digits under new ones; see $E2E_ARTIFACTS/transparent-$1-*.png)"
  late_frames=("$shots"/late-*.png)
}

# Over #808080 the widget panel (rgba(12, 12, 14, .45)) shows as about 76 of 255, and the clock's
# text shadow takes a few points more off where it falls on the panel. A picture blended over the
# ones before it darkens with every repaint, down towards black.
darkest_pixel() { convert "$1" -colorspace gray -format '%[fx:round(minima*255)]' info:; }

case_mini_under_a_compositor() {
  xsetroot -solid '#808080'
  start_compositor || return
  new_home composited "$mini_settings"
  start_app --autostart
  check_seconds_area_a_minute_apart composited || return
  local f dark
  for f in "${late_frames[@]}"; do
    dark=$(darkest_pixel "$f")
    if [ "$dark" -lt 62 ]; then
      cp "$f" "$E2E_ARTIFACTS/transparent-composited-dark.png"
      fail "a pixel of the mini clock is darker ($dark of 255) than its panel over the grey desktop (about 76): $E2E_ARTIFACTS/transparent-composited-dark.png"
      break
    fi
  done
  stop_app
  stop_compositor
}

case_mini_without_a_compositor() {
  stop_compositor
  xsetroot -solid '#000000'
  new_home plain "$mini_settings"
  start_app --autostart
  check_seconds_area_a_minute_apart plain
}

cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(mini_under_a_compositor mini_without_a_compositor)
run_cases "${cases[@]}"
