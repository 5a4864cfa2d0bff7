#!/usr/bin/env bash
# CPU time of the native process (not its web processes) over 60 s of idling with one full-screen
# clock window, under Xvfb + openbox and a private session bus. Prints figures; asserts nothing.
# With VM_IDLE_WIDGETS=1 the system and now-playing widgets are on and a fake media player plays on
# the bus (bench/samplers_idle.sh).
#   bench/tick_idle.sh BUILD_DIR [SECONDS]
set -uo pipefail
build=$(cd "${1:-build-bench}" && pwd)
secs=${2:-60}
app="$build/velmora"
if [ ! -x "$app" ]; then
  echo "tick idle: no $app (build the app target first)"
  exit 0
fi
for tool in Xvfb openbox dbus-run-session xdotool; do
  command -v "$tool" >/dev/null || { echo "tick idle: $tool missing, skipped"; exit 0; }
done

if [ -z "${VM_TICK_IDLE_IN_SESSION:-}" ]; then
  export VM_TICK_IDLE_IN_SESSION=1
  exec dbus-run-session -- "$0" "$build" "$secs" 2>/dev/null
fi

. "$(dirname "$0")/../scripts/app_session.sh"
bench_setup "tick idle"

private_home "$work/home"
# Xvfb's one output is named "screen": one clock window on it, the main window hidden.
widgets='{}'
if [ -n "${VM_IDLE_WIDGETS:-}" ]; then
  widgets='{"sys":true,"temp":true,"media":true}'
  "$build/vm_fake_player" spotify Playing "Idle song" "Idle band" >"$work/player.out" 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do grep -q ready "$work/player.out" && break; sleep 0.1; done
  grep -q ready "$work/player.out" || { echo "tick idle: the fake media player did not start"; exit 1; }
  echo "with the system and now-playing widgets on, one media player playing"
fi
printf '{"general":{"start_hidden":true},"layout":{"on_start":true,"monitors":{"screen":{"mode":"clock"}}},"widgets":%s}' \
  "$widgets" > "$(settings_file)"
"$app" --autostart >"$work/app.log" 2>&1 &
pid=$!
pids+=("$pid")

ticks=$(getconf CLK_TCK)

sleep 10  # start-up and first paint are not idling
windows=$(xdotool search --onlyvisible --name '^Velmora$' 2>/dev/null | wc -l)
own0=$(cpu_ticks "$pid"); tree0=$(tree_cpu_ticks "$pid"); t0=$(date +%s.%N)
sleep "$secs"
own1=$(cpu_ticks "$pid"); tree1=$(tree_cpu_ticks "$pid"); t1=$(date +%s.%N)
rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
awk -v o0="$own0" -v o1="$own1" -v a0="$tree0" -v a1="$tree1" -v t0="$t0" -v t1="$t1" -v hz="$ticks" \
    -v w="$windows" -v rss="$rss" 'BEGIN {
  el = t1 - t0
  printf "idle %.0f s, visible windows %d\n", el, w
  printf "  native process: %.2f s CPU = %.2f %% of one core, RSS %d KiB\n", (o1-o0)/hz, 100*(o1-o0)/hz/el, rss
  printf "  with its web processes: %.2f s CPU = %.2f %%\n", (a1-a0)/hz, 100*(a1-a0)/hz/el
}'
