#!/usr/bin/env bash
# The real application over a settings.json just under the 16 MiB read bound: 540,000 monitor
# entries written the short way ("monitor000000":{"mode":"off"}), generated here, never stored.
#   - milliseconds from launch to the main window mapped, and to its page drawn from the settings;
#   - peak memory of the native process (VmHWM) and resident memory of the whole process tree;
#   - milliseconds from SIGTERM to the end of the process (the quit saves the settings).
# The same run with a tenth of the entries is printed above it: growth faster than the number of
# entries shows as more than ten times the time or the memory added.
#   bench/large_settings.sh BUILD_DIR
set -uo pipefail
build=$(cd "${1:-build}" && pwd)
app="$build/velmora-e2e"  # the real pages plus the probe that tells when the page is drawn
[ -x "$app" ] || { echo "large settings bench: no $app"; exit 1; }
if [ -z "${VM_BENCH_IN_SESSION:-}" ]; then
  export VM_BENCH_IN_SESSION=1
  exec dbus-run-session -- bash "$0" "$@"
fi
export NO_AT_BRIDGE=1
. "$(dirname "$0")/../scripts/app_session.sh"
bench_setup "large settings bench"

write_settings() {  # write_settings ENTRIES FILE
  node -e '
    const n = Number(process.argv[1]);
    const parts = [];
    for (let i = 0; i < n; i++) parts.push(`"monitor${String(i).padStart(6, "0")}":{"mode":"off"}`);
    require("fs").writeFileSync(process.argv[2],
      `{"general":{"keep_awake":false},"layout":{"on_start":true,"monitors":{${parts.join(",")}}}}`);
  ' "$1" "$2"
}

page_drawn() { window_name "$1" | grep -q themeBtn; }

run_once() {  # run_once ENTRIES
  local n=$1 t0 t_map="" t_page="" t_term t_end w="" pid hwm tree rss bytes
  private_home "$work/$n"
  write_settings "$n" "$(settings_file)"
  bytes=$(stat -c %s "$(settings_file)")
  t0=$(now_ms)
  VELMORA_TEST_PROBE="#themeBtn" "$app" >"$HOME/app.log" 2>&1 &
  pid=$!
  pids+=("$pid")
  for _ in $(seq 3000); do
    w=$(visible_window '^Velmora$' main) && { t_map=$(now_ms); break; }
    sleep 0.05
  done
  if [ -n "$w" ]; then
    for _ in $(seq 3000); do page_drawn "$w" && { t_page=$(now_ms); break; }; sleep 0.05; done
  fi
  sleep 3
  hwm=$(awk '/^VmHWM/ { print int($2 / 1024) }' "/proc/$pid/status" 2>/dev/null)
  tree=$(process_tree "$pid")
  rss=$(($(smaps_kb Rss $tree) / 1024))
  t_term=$(now_ms)
  kill -TERM "$pid" 2>/dev/null
  for _ in $(seq 1200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  t_end=$(now_ms)
  kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid"; t_end=""; }
  wait "$pid" 2>/dev/null
  printf '%-9s %10s %9s %9s %12s %12s %9s\n' "$n" "$bytes" "${t_map:+$((t_map - t0))}" \
    "${t_page:+$((t_page - t0))}" "${hwm:-?}" "$rss" "${t_end:+$((t_end - t_term))}"
}

echo "settings.json with many monitor entries (Xvfb 1920x1080, $(nproc) cores)"
printf '%-9s %10s %9s %9s %12s %12s %9s\n' entries bytes "map ms" "page ms" "peak MB" "tree RSS MB" "quit ms"
run_once 54000
run_once 540000
