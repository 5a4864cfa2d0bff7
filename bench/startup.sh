#!/usr/bin/env bash
# Start-up and footprint of the real application on a virtual display, with one full-screen clock
# window and the main window, for each compositing policy of the web views:
#   - milliseconds from launch to the clock window mapped, and to its first painted frame;
#   - resident memory (RSS, and PSS, which counts shared pages once) of the whole process tree:
#     the native process and its WebKit web and network processes;
#   - CPU use of that tree over a quiet stretch, as a percentage of one core.
#   bench/startup.sh BUILD_DIR
set -uo pipefail
build=$(cd "${1:-build}" && pwd)
app="$build/velmora"
[ -x "$app" ] || { echo "startup bench: no $app"; exit 1; }
if [ -z "${VM_BENCH_IN_SESSION:-}" ]; then
  export VM_BENCH_IN_SESSION=1
  exec dbus-run-session -- bash "$0" "$@"
fi
export NO_AT_BRIDGE=1
quiet_secs=${VM_BENCH_QUIET_SECS:-10}
work=$(mktemp -d /tmp/vm-bench.XXXXXX)
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "$0")/../scripts/xdisplay.sh"
vm_start_display 1920x1080 || { echo "startup bench: the virtual display did not start"; exit 1; }
pids+=("${VM_DISPLAY_PIDS[@]}")
key=$(xrandr --listmonitors 2>/dev/null | awk 'NR == 2 { print $NF }')

now_ms() { date +%s%3N; }
role_of() { xprop -id "$1" WM_WINDOW_ROLE 2>/dev/null | sed -n 's/^WM_WINDOW_ROLE(STRING) = "\(.*\)"$/\1/p'; }
clock_window() {
  local w
  for w in $(xdotool search --onlyvisible --class '^Velmora$' 2>/dev/null); do
    [ "$(role_of "$w")" = clock-m0 ] && { echo "$w"; return 0; }
  done
  return 1
}
# A window shows something once its picture is no longer one flat colour.
painted() { [ "$(import -window "$1" -format '%[fx:standard_deviation>0]' info: 2>/dev/null)" = 1 ]; }

# The process tree under a pid, one pid per line.
tree() {
  local p c
  echo "$1"
  for p in $(cat /proc/"$1"/task/*/children 2>/dev/null); do tree "$p"; done
}
sum_kb() {  # FIELD: sums the field from /proc/PID/smaps_rollup over the tree
  local total=0 p v
  for p in $(tree "$app_pid"); do
    v=$(awk -v f="$1:" '$1 == f { print $2 }' /proc/"$p"/smaps_rollup 2>/dev/null)
    total=$((total + ${v:-0}))
  done
  echo "$total"
}
cpu_ticks() {
  local total=0 p v
  for p in $(tree "$app_pid"); do
    v=$(awk '{ print $14 + $15 }' /proc/"$p"/stat 2>/dev/null)
    total=$((total + ${v:-0}))
  done
  echo "$total"
}

run_once() {
  local mode=$1
  export HOME="$work/$mode"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
  export XDG_RUNTIME_DIR="$HOME/run"
  mkdir -p "$XDG_CONFIG_HOME/velmora" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  printf '{"general":{"keep_awake":false},"layout":{"on_start":true,"monitors":{"%s":{"mode":"clock"}}}}' \
    "${key:-screen}" > "$XDG_CONFIG_HOME/velmora/settings.json"

  local t0 t_map="" t_paint="" w=""
  t0=$(now_ms)
  VELMORA_COMPOSITING=$mode "$app" >"$HOME/app.log" 2>&1 &
  app_pid=$!
  pids+=($app_pid)
  for _ in $(seq 600); do
    if [ -z "$w" ]; then w=$(clock_window) && t_map=$(now_ms); fi
    if [ -n "$w" ] && painted "$w"; then t_paint=$(now_ms); break; fi
    sleep 0.02
  done
  sleep 3
  local ticks0 ticks1 hz
  hz=$(getconf CLK_TCK)
  ticks0=$(cpu_ticks)
  sleep "$quiet_secs"
  ticks1=$(cpu_ticks)
  local procs rss pss cpu
  procs=$(tree "$app_pid" | wc -l)
  rss=$(sum_kb Rss)
  pss=$(sum_kb Pss)
  cpu=$(awk -v t=$((ticks1 - ticks0)) -v hz="$hz" -v s="$quiet_secs" 'BEGIN { printf "%.1f", 100 * t / hz / s }')
  printf '%-16s %9s %9s %6s %9s %9s %7s\n' "compositing $mode" \
    "${t_map:+$((t_map - t0))}" "${t_paint:+$((t_paint - t0))}" "$procs" "$((rss / 1024))" "$((pss / 1024))" "$cpu"
  kill -TERM "$app_pid" 2>/dev/null
  wait "$app_pid" 2>/dev/null
}

echo "start-up with one clock window and the main window (Xvfb 1920x1080, $(nproc) cores)"
printf '%-16s %9s %9s %6s %9s %9s %7s\n' "" "map ms" "paint ms" "procs" "RSS MB" "PSS MB" "CPU %"
run_once off
run_once on
