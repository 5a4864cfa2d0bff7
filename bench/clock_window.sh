#!/usr/bin/env bash
# Cost of one full-screen clock window in the real application, per face, for each compositing
# policy of the web views (the application picks one from the GL renderer at start; here both are
# forced with VELMORA_COMPOSITING):
#   - CPU of the application's whole process tree (the native process and its WebKit web and
#     network processes) as a percentage of one core, over SECONDS of steady running;
#   - CPU of the X server over the same time (a composited page can load the server instead);
#   - the pictures per second the window delivers to the X server (damage reports): CPU must be
#     read together with this, since a policy that drops frames can look cheaper than it is.
# Xvfb 1920x1080 with openbox and a private session bus. Prints figures; asserts nothing.
#   bench/clock_window.sh BUILD_DIR [SECONDS]
#   VM_BENCH_FACES="none minimal d:p:paper"   faces to run ("all" for every built-in face); "none"
#                                             runs no clock window (the hidden main window only),
#                                             d:p:KEY is a catalogue design sent as a design code
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build-bench}" && pwd)
secs=${2:-30}
app="$build/velmora"
counter="$build/vm_damage_count"
[ -x "$app" ] || { echo "clock window bench: no $app"; exit 1; }
[ -x "$counter" ] || { echo "clock window bench: no $counter (build the benchmarks)"; exit 1; }
if [ -z "${VM_CLOCK_BENCH_IN_SESSION:-}" ]; then
  export VM_CLOCK_BENCH_IN_SESSION=1
  # The accessibility registry that the session bus starts for WebKit talks on stdout.
  dbus-run-session -- bash "$0" "$build" "$secs" 2>/dev/null | grep -v --line-buffered '^SpiRegistry'
  exit "${PIPESTATUS[0]}"
fi
export NO_AT_BRIDGE=1

builtin_faces="minimal flip analog aurora nixie word swiss alarm lcd dots sky rings serif"
faces=${VM_BENCH_FACES:-"none minimal flip analog word rings d:p:paper d:p:fireflies"}
[ "$faces" = all ] && faces="none $builtin_faces d:p:paper d:p:fireflies"

work=$(mktemp -d /tmp/vm-clock-bench.XXXXXX)
pids=()
app_pid=
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

. "$here/../scripts/xdisplay.sh"
vm_start_display 1920x1080 || { echo "clock window bench: the virtual display did not start"; exit 1; }
xvfb_pid=${VM_DISPLAY_PIDS[0]}
pids+=("${VM_DISPLAY_PIDS[@]}")
key=$(xrandr --listmonitors 2>/dev/null | awk 'NR == 2 { print $NF }')

# design_code KEY: a catalogue design as a design code, made by the page scripts' own engine.
design_code() {
  node --input-type=module -e '
    import fs from "node:fs"; import vm from "node:vm";
    const ctx = { console, TextEncoder, TextDecoder, atob, btoa,
      CompressionStream: globalThis.CompressionStream, DecompressionStream: globalThis.DecompressionStream };
    ctx.window = ctx; ctx.globalThis = ctx; vm.createContext(ctx);
    for (const f of ["design.js", "catalog.js"]) vm.runInContext(fs.readFileSync(process.argv[1] + "/" + f, "utf8"), ctx);
    const e = ctx.VMC.get(process.argv[2]);
    if (!e) process.exit(1);
    console.log(await ctx.VMD.encode(e.make()));' "$here/../dist" "$1"
}

role_of() { xprop -id "$1" WM_WINDOW_ROLE 2>/dev/null | sed -n 's/^WM_WINDOW_ROLE(STRING) = "\(.*\)"$/\1/p'; }
clock_window() {
  local w
  for w in $(xdotool search --onlyvisible --class '^Velmora$' 2>/dev/null); do
    [ "$(role_of "$w")" = clock-m0 ] && { echo "$w"; return 0; }
  done
  return 1
}
painted() { [ "$(import -window "$1" -format '%[fx:standard_deviation>0]' info: 2>/dev/null)" = 1 ]; }
tree() {
  local p
  echo "$1"
  for p in $(cat /proc/"$1"/task/*/children 2>/dev/null); do tree "$p"; done
}
ticks_of() {
  local total=0 p v
  for p in "$@"; do
    v=$(awk '{ print $14 + $15 }' /proc/"$p"/stat 2>/dev/null)
    total=$((total + ${v:-0}))
  done
  echo "$total"
}
percent() { awk -v t="$1" -v hz="$(getconf CLK_TCK)" -v s="$secs" 'BEGIN { printf "%.1f", 100 * t / hz / s }'; }

# run_one FACE MODE: sets row to "CPU% X% FPS" for one clock window showing FACE.
run_one() {
  local face=$1 mode=$2 look
  export HOME="$work/run"
  rm -rf "$HOME"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
  export XDG_RUNTIME_DIR="$HOME/run"
  mkdir -p "$XDG_CONFIG_HOME/velmora" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  if [[ "$face" == d:p:* ]]; then
    look="d:$(design_code "${face#d:}")" || { row="- - -"; return; }
  else
    look=$face
  fi
  local mon=clock
  [ "$face" = none ] && mon=off
  printf '{"general":{"keep_awake":false,"autostart":false,"start_hidden":true,"lang":"en"},"look":{"face":"%s"},"layout":{"on_start":true,"monitors":{"%s":{"mode":"%s"}}}}' \
    "$look" "${key:-screen}" "$mon" > "$XDG_CONFIG_HOME/velmora/settings.json"
  VELMORA_COMPOSITING=$mode "$app" --autostart >"$HOME/app.log" 2>&1 &
  app_pid=$!
  pids+=($app_pid)
  local w="" ready=""
  if [ "$face" = none ]; then
    sleep 2 && ready=1
  else
    for _ in $(seq 300); do
      w=$(clock_window) && painted "$w" && { ready=1; break; }
      sleep 0.1
    done
  fi
  row="- - -"
  if [ -n "$ready" ]; then
    sleep 3   # past start-up and font loading
    local procs a0 x0 a1 x1 fps
    procs=$(tree "$app_pid")
    a0=$(ticks_of $procs) x0=$(ticks_of "$xvfb_pid")
    if [ -n "$w" ]; then fps=$("$counter" "$w" "$secs" | awk '{ print $4 }'); else sleep "$secs"; fps=-; fi
    procs=$(tree "$app_pid")
    a1=$(ticks_of $procs) x1=$(ticks_of "$xvfb_pid")
    row="$(percent $((a1 - a0))) $(percent $((x1 - x0))) ${fps:--}"
  fi
  kill -TERM "$app_pid" 2>/dev/null
  wait "$app_pid" 2>/dev/null
  app_pid=
}

echo "one full-screen clock window per face, ${secs} s each (Xvfb 1920x1080, $(nproc) cores)"
echo "CPU = the application's process tree, X = the X server, in % of one core; fps = pictures delivered"
printf '%-16s | %-22s | %-22s\n' "" "compositing off" "compositing on"
printf '%-16s | %6s %6s %7s | %6s %6s %7s\n' face "CPU %" "X %" fps "CPU %" "X %" fps
for face in $faces; do
  run_one "$face" off
  read -r c0 x0 f0 <<<"$row"
  run_one "$face" on
  read -r c1 x1 f1 <<<"$row"
  printf '%-16s | %6s %6s %7s | %6s %6s %7s\n' "$face" "$c0" "$x0" "$f0" "$c1" "$x1" "$f1"
done
