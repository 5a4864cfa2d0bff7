#!/usr/bin/env bash
# The flip face in the real application's engine: a full-screen clock window under Xvfb, its cards read
# from screenshots. The pages name their cards' places through the test hooks (VELMORA_TEST_PROBE).
# Screenshots are kept under tests/e2e/artifacts/.
#   tests/e2e/flip.test.sh BUILD_DIR [CASE...]
set -uo pipefail
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
shift || true
start_session 1280x800

KEY=$(monitor_key)
quiet='"autostart":false,"keep_awake":false'
# The six cards: the row holds hours, a separator, minutes, a separator, seconds, two cards each.
CARDS=()
for g in 1 3 5; do for k in 1 2; do CARDS+=(".th.on .fr > :nth-child($g) > .card:nth-child($k)"); done; done

# card_centres WID: "X Y" of each card's centre, one a line, from the page's report in the window name.
card_centres() {
  xdotool getwindowname "$1" 2>/dev/null | /usr/bin/python3 -c '
import json, sys
name = sys.stdin.read().rstrip("\n")
if not name.startswith("probe:"): sys.exit(1)
seen = json.loads(name[6:])
for sel in sys.argv[1:]:
    if sel not in seen: sys.exit(1)
    print(seen[sel]["x"], seen[sel]["y"])' "${CARDS[@]}"
}

# A screenshot taken while no card turns (a turn starts on the second and ends 0.62 s later), with
# the time it shows: sets `hms` (HHMMSS) and writes FILE; fails when the picture was not taken between
# 0.65 s and the end of one second.
still_shot() {  # still_shot WID FILE
  local frac at
  frac=$((10#$(date +%N) / 1000000))
  if [ "$frac" -lt 650 ]; then sleep "0.$(printf '%03d' $((650 - frac)))"; else sleep "$(awk -v f="$frac" 'BEGIN { printf "%.3f", (1650 - f) / 1000 }')"; fi
  at=$("$E2E_WORK/window_picture" "$1" "$2") || return 1
  # Both moments in the same second, 0.65 s or more into it.
  awk -v t0="${at% *}" -v t1="${at#* }" 'BEGIN { s = int(t0); exit !(int(t1) == s && t0 - s >= 0.65) }' || return 1
  hms=$(date -d "@${at%%.*}" +%H%M%S)
}

# rmse A B: how far apart two pictures of the same size are (0: the same, 1: as far as can be).
rmse() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p'; }

# Each card shows the digit of the time the window shows, as the window draws that digit: the seconds'
# last card shows every digit once in ten seconds, and each picture of it, taken at a known second, is the
# card drawn for that digit; every other card must look most like the picture of its own digit.
case_flip_cards_show_the_time() {
  new_home flip "{\"general\":{$quiet,\"start_hidden\":true,\"lang\":\"en\"},
    \"look\":{\"face\":\"flip\",\"h24\":true,\"sec\":true,\"date\":false},
    \"layout\":{\"on_start\":true,\"monitors\":{\"$KEY\":{\"mode\":\"clock\"}}}}"
  local probe
  probe=$(IFS=';'; echo "${CARDS[*]}")
  E2E_APP="$E2E_BUILD/velmora-e2e" VELMORA_TEST_PROBE="$probe" VELMORA_WEB_DEBUG=1 start_app --autostart
  local w centres
  w=$(wait_for_window clock-m0 60) || { fail "no clock window"; return; }
  centres=$(wait_for 60 card_centres "$w") || { fail "the page did not name its cards: $(xdotool getwindowname "$w")"; return; }
  # Cards are 0.72 em wide and 1.08 em high, 0.04 em apart within a group: the size from the first two.
  local xs=() ys=() x y
  while read -r x y; do xs+=("$x"); ys+=("$y"); done <<<"$centres"
  local em cw ch
  em=$(awk -v a="${xs[0]}" -v b="${xs[1]}" 'BEGIN { print (b - a) / 0.76 }')
  # Each card's face less a 3 px border, where rounding puts the card's edge.
  cw=$(awk -v e="$em" 'BEGIN { printf "%d", 0.72 * e - 6 }') ch=$(awk -v e="$em" 'BEGIN { printf "%d", 1.08 * e - 6 }')
  [ "$cw" -gt 40 ] || { fail "cards $cw px wide: $centres"; return; }
  crop() {  # crop SHOT CARD OUT
    convert "$1" -crop "${cw}x${ch}+$((xs[$2] - cw / 2))+$((ys[$2] - ch / 2))" +repage "$3"
  }
  local dir=$E2E_WORK/flip n=0 shots=() times=() refs=0 d
  mkdir -p "$dir"
  cc -O1 -o "$E2E_WORK/window_picture" "$E2E_HERE/tools/window_picture.c" -lX11 ||
    { fail "the window picture tool did not build"; return; }
  wait_for 60 picture_shows "$w" || fail "the clock window stays blank"
  # Pictures until every digit has been on the seconds' last card (ten seconds, more for the pictures
  # that were not taken while the cards stood still).
  for _ in $(seq 90); do
    still_shot "$w" "$dir/shot$n.ppm" || continue
    shots+=("$dir/shot$n.ppm") times+=("$hms")
    d=${hms:5:1}
    [ -e "$dir/ref$d.png" ] || { crop "$dir/shot$n.ppm" 5 "$dir/ref$d.png"; refs=$((refs + 1)); }
    n=$((n + 1))
    [ "$refs" -lt 10 ] || break
  done
  [ "$n" -gt 0 ] && convert "${shots[0]}" "$E2E_ARTIFACTS/flip-clock.png"
  [ "$refs" -eq 10 ] || { fail "pictures of only $refs digits on the seconds' last card in $n pictures"; return; }
  # The digit pictures differ from one another.
  local a b
  for a in 0 1 2 3 4 5 6 7 8; do
    for ((b = a + 1; b <= 9; b++)); do
      above "$(rmse "$dir/ref$a.png" "$dir/ref$b.png")" 0.05 || fail "the cards of $a and $b look alike"
    done
  done
  # And they are pictures of their own digits, not of others in the same order: 1 has less ink than the
  # round digits (7 and 4 may have less still).
  local ink1 ink
  ink1=$(convert "$dir/ref1.png" -format '%[fx:mean]' info:)
  for d in 0 2 3 5 6 8 9; do
    ink=$(convert "$dir/ref$d.png" -format '%[fx:mean]' info:)
    above "$ink" "$ink1" || fail "the card of $d has no more ink ($ink) than that of 1 ($ink1)"
  done
  # Every card of every picture against the ten digit pictures.
  local i k best bestd r want
  for i in "${!shots[@]}"; do
    for k in 0 1 2 3 4; do
      crop "${shots[$i]}" "$k" "$dir/card.png"
      want=${times[$i]:$k:1} best=2 bestd=-
      for d in 0 1 2 3 4 5 6 7 8 9; do
        r=$(rmse "$dir/card.png" "$dir/ref$d.png")
        if above "$best" "$r"; then best=$r bestd=$d; fi
      done
      [ "$bestd" = "$want" ] ||
        fail "at ${times[$i]} card $((k + 1)) looks like $bestd, not $want (shot $(basename "${shots[$i]}"))"
    done
  done
  [ "$e2e_fails" -eq 0 ] || cp "$dir"/ref*.png "$E2E_ARTIFACTS/" 2>/dev/null
}

cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(flip_cards_show_the_time)
run_cases "${cases[@]}"
