#!/usr/bin/env bash
# Starts Velmora from BUILD_DIR.
#   On a desktop ($DISPLAY set): runs it there, with the user's own settings.
#   Without a display: runs it on a virtual display (Xvfb + openbox, private session bus) with a
#   private HOME in BUILD_DIR/run-home, waits for its windows, saves a screenshot of each into
#   BUILD_DIR/run-shots/<time>/, prints where, and stops it. The app's output and the session bus's
#   go to logs beside the screenshots, so the terminal shows only what this script says; where the
#   pointer rested for the screenshots goes to run.log there.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
build=${1:-build}
app="$build/velmora"
if [ ! -x "$app" ]; then
  echo "run: the application is not built yet ($app missing)"
  exit 1
fi
if [ -n "${DISPLAY:-}" ]; then
  exec "$app"
fi

build=$(cd "$build" && pwd)
app="$build/velmora"
if [ -z "${VM_RUN_IN_SESSION:-}" ]; then
  export VM_RUN_IN_SESSION=1
  VM_RUN_SHOTS="$build/run-shots/$(date +%Y%m%d-%H%M%S)"
  mkdir -p "$VM_RUN_SHOTS"
  export VM_RUN_SHOTS VM_BUS_LOG="$VM_RUN_SHOTS/session-bus.log"
  exec dbus-run-session --dbus-daemon="$PWD/scripts/session-bus-daemon.sh" -- "$0" "$build"
fi

export NO_AT_BRIDGE=1
. scripts/app_session.sh
private_home "$build/run-home"
shots=${VM_RUN_SHOTS:-$build/run-shots/$(date +%Y%m%d-%H%M%S)}
mkdir -p "$shots"

pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

vm_start_display 1920x1080 || { echo "run: the virtual display did not start"; exit 1; }
pids+=("${VM_DISPLAY_PIDS[@]}")

# A first run shows a clock on the display's monitor and the mini clock in the top-right corner,
# clear of the centred main window (the mini's own default corner, bottom right, would overlap it).
settings=$(settings_file)
if [ ! -e "$settings" ]; then
  printf '{"general":{"keep_awake":false},"layout":{"on_start":true,"monitors":{"%s":{"mode":"clock"}}},"mini":{"on":true,"x":1548,"y":24}}' \
    "$(monitor_key)" > "$settings"
fi

echo "run: starting Velmora on a virtual display (private home: $HOME)"
"$app" >"$shots/velmora.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")

visible_windows() {
  local w
  for w in $(xdotool search --class '^Velmora$' 2>/dev/null); do is_mapped "$w" && echo "$w"; done
  return 0
}

# Wait until the set of windows stops growing, then give the pages time to paint.
last=-1
for _ in $(seq 40); do
  n=$(visible_windows | wc -l)
  [ "$n" -gt 0 ] && [ "$n" = "$last" ] && break
  last=$n
  sleep 0.5
done
sleep 3
if ! kill -0 "$app_pid" 2>/dev/null; then
  echo "run: Velmora ended early; its log:"
  cat "$shots/velmora.log"
  exit 1
fi

count=0
for w in $(visible_windows); do
  role=$(window_role "$w")
  # Through the window manager, so the window comes above a full-screen clock.
  xdotool windowactivate --sync "$w" 2>/dev/null || xdotool windowraise "$w" 2>/dev/null || true
  # The pointer rests in the top-left corner, where no window shows a hover state.
  xdotool mousemove 0 0 2>/dev/null || true
  sleep 0.5
  if import -window "$w" "$shots/${role:-window-$w}.png" 2>/dev/null; then
    echo "run: ${role:-window $w}: $shots/${role:-window-$w}.png at $(window_geometry "$w")"
    count=$((count + 1))
  fi
done
echo "pointer at $(xdotool getmouselocation 2>/dev/null | sed -n 's/^x:\([0-9]*\) y:\([0-9]*\).*/\1 \2/p')" >>"$shots/run.log"
echo "run: $count screenshot(s) in $shots"
kill -TERM "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
