#!/usr/bin/env bash
# Start-up and footprint of the real application on a virtual display, with one full-screen clock
# window and the main window, for each compositing policy of the web views, and as the login item
# starts it (--autostart: the main window hidden):
#   - milliseconds from launch to the clock window mapped, and to its first painted frame;
#   - resident memory (RSS, and PSS, which counts shared pages once) of the whole process tree:
#     the native process and its WebKit web and network processes;
#   - CPU use of that tree over a quiet stretch, as a percentage of one core.
#   bench/startup.sh BUILD_DIR
set -uo pipefail
build=$(cd "${1:-build}" && pwd)
app="$build/velmora"
first_paint="$build/vm_first_paint"
for f in "$app" "$first_paint"; do [ -x "$f" ] || { echo "startup bench: no $f (build the benchmarks)"; exit 1; }; done
if [ -z "${VM_BENCH_IN_SESSION:-}" ]; then
  export VM_BENCH_IN_SESSION=1
  exec dbus-run-session -- bash "$0" "$@"
fi
export NO_AT_BRIDGE=1
quiet_secs=${VM_BENCH_QUIET_SECS:-10}
. "$(dirname "$0")/../scripts/app_session.sh"
bench_setup "startup bench"
key=$(monitor_key)

run_once() {  # run_once MODE [ARG]
  local mode=$1 arg=${2:-}
  private_home "$work/$mode$arg"
  printf '{"general":{"keep_awake":false},"layout":{"on_start":true,"monitors":{"%s":{"mode":"clock"}}}}' \
    "$key" > "$(settings_file)"

  local t0 t_map="" t_paint="" watcher
  t0=$(now_ms)
  VELMORA_COMPOSITING=$mode "$app" $arg >"$HOME/app.log" 2>&1 &
  app_pid=$!
  pids+=("$app_pid")
  "$first_paint" Velmora clock-m0 12 >"$HOME/paint" &
  watcher=$!
  for _ in $(seq 600); do
    visible_window '^Velmora$' clock-m0 >/dev/null && { t_map=$(now_ms); break; }
    sleep 0.02
  done
  wait "$watcher" && t_paint=$(cat "$HOME/paint")
  sleep 3
  local ticks0 ticks1 hz
  hz=$(getconf CLK_TCK)
  ticks0=$(tree_cpu_ticks "$app_pid")
  sleep "$quiet_secs"
  ticks1=$(tree_cpu_ticks "$app_pid")
  local tree procs rss pss cpu
  tree=$(process_tree "$app_pid")
  procs=$(wc -l <<<"$tree")
  rss=$(smaps_kb Rss $tree)
  pss=$(smaps_kb Pss $tree)
  cpu=$(awk -v t=$((ticks1 - ticks0)) -v hz="$hz" -v s="$quiet_secs" 'BEGIN { printf "%.1f", 100 * t / hz / s }')
  printf '%-28s %9s %9s %6s %9s %9s %7s\n' "compositing $mode${arg:+ $arg}" \
    "${t_map:+$((t_map - t0))}" "${t_paint:+$((t_paint - t0))}" "$procs" "$((rss / 1024))" "$((pss / 1024))" "$cpu"
  kill -TERM "$app_pid" 2>/dev/null
  wait "$app_pid" 2>/dev/null
}

echo "start-up with one clock window and the main window (Xvfb 1920x1080, $(nproc) cores)"
printf '%-28s %9s %9s %6s %9s %9s %7s\n' "" "map ms" "paint ms" "procs" "RSS MB" "PSS MB" "CPU %"
run_once off
run_once on
run_once off --autostart
