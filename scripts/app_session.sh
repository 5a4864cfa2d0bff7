# shellcheck shell=bash
# Helpers for running the real application on a virtual display and looking at it from outside,
# shared by the end-to-end tests (tests/e2e/lib.sh) and the benchmarks (bench/*.sh). Source it, then:
#   vm_start_display [WIDTHxHEIGHT] [LOG_DIR]   Xvfb + openbox on a free display (scripts/xdisplay.sh)
#   private_home DIR                   HOME and XDG_* under DIR, the settings folder and run dir made
#   settings_file                      the settings.json of that home
#   wait_for SECONDS COMMAND...        polls until the command succeeds; the last try's status
#   now_ms                             the wall clock in milliseconds
#   monitor_key                        the settings key of the display's first monitor ("screen" if none)
#   window_role WID / window_name WID  the X11 role (the window label) / the title
#   is_mapped WID                      the window is viewable
#   window_geometry WID                "X Y W H" of the window on the root
#   visible_window CLASS ROLE|-        the first visible window of that class (and role)
#   painted WID                        the window's picture is no longer one flat colour
#   process_tree PID                   the process and every process below it, one pid per line
#   cpu_ticks PID...                   user + system clock ticks of those processes, summed
#   tree_cpu_ticks PID                 the same for the process and every process below it
#   smaps_kb FIELD PID...              a /proc/PID/smaps_rollup field (Rss, Pss, ...) in KiB, summed
#   bench_setup NAME                   for a benchmark: $work (a fresh directory) and $pids, whose
#                                      processes end and $work goes when the script exits, and a
#                                      1920x1080 display; exits with a message naming NAME without one

. "$(dirname "${BASH_SOURCE[0]}")/xdisplay.sh"

private_home() {
  export HOME="$1"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
  export XDG_RUNTIME_DIR="$HOME/run"
  mkdir -p "$XDG_CONFIG_HOME/velmora" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
}

settings_file() { echo "$XDG_CONFIG_HOME/velmora/settings.json"; }

wait_for() {
  local limit=$1; shift
  local end=$((SECONDS + limit))
  while [ $SECONDS -lt $end ]; do "$@" 2>/dev/null && return 0; sleep 0.2; done
  "$@"
}

now_ms() { date +%s%3N; }

monitor_key() {
  local k
  k=$(xrandr --listmonitors 2>/dev/null | awk 'NR == 2 { print $NF }')
  echo "${k:-screen}"
}

window_role() { xprop -id "$1" WM_WINDOW_ROLE 2>/dev/null | sed -n 's/^WM_WINDOW_ROLE(STRING) = "\(.*\)"$/\1/p'; }
window_name() { xprop -id "$1" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'; }
is_mapped() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
window_geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
    /^ *Width:/{w=$NF} /^ *Height:/{h=$NF} END{print x, y, w, h}'
}

visible_window() {
  local w
  for w in $(xdotool search --onlyvisible --class "$1" 2>/dev/null); do
    [ "$2" = - ] || [ "$(window_role "$w")" = "$2" ] && { echo "$w"; return 0; }
  done
  return 1
}

painted() { [ "$(import -window "$1" -format '%[fx:standard_deviation>0]' info: 2>/dev/null)" = 1 ]; }

process_tree() {
  local p
  echo "$1"
  for p in $(cat /proc/"$1"/task/*/children 2>/dev/null); do process_tree "$p"; done
}

# _proc_sum FILE AWK-PROGRAM PID...: the program's figure from each /proc/PID/FILE, summed; a process
# that has gone counts 0.
_proc_sum() {
  local file=$1 prog=$2 total=0 p v
  shift 2
  for p in "$@"; do
    v=$(awk "$prog" /proc/"$p"/"$file" 2>/dev/null)
    total=$((total + ${v:-0}))
  done
  echo "$total"
}
cpu_ticks() { _proc_sum stat '{ print $14 + $15 }' "$@"; }
tree_cpu_ticks() { local tree; mapfile -t tree < <(process_tree "$1"); cpu_ticks "${tree[@]}"; }
smaps_kb() { local f=$1; shift; _proc_sum smaps_rollup "\$1 == \"$f:\" { print \$2 }" "$@"; }

bench_setup() {
  work=$(mktemp -d /tmp/vm-bench.XXXXXX)
  pids=()
  trap _bench_cleanup EXIT
  vm_start_display 1920x1080 || { echo "$1: the virtual display did not start"; exit 1; }
  pids+=("${VM_DISPLAY_PIDS[@]}")
}

_bench_cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
