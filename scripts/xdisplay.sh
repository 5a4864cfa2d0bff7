# shellcheck shell=bash
# A virtual X display with a window manager, shared by `make run` without a display, the end-to-end
# tests and the benchmarks. Source it, then:
#   vm_start_display [WIDTHxHEIGHT] [LOG_DIR]   Xvfb -noreset + openbox on a free display number
#                                               (Xvfb picks it); exports DISPLAY; fails when either
#                                               does not come up
#   kill "${VM_DISPLAY_PIDS[@]}"                what to stop afterwards (the caller's cleanup does it)
VM_DISPLAY_PIDS=()

vm_start_display() {
  local size=${1:-1920x1080} logs=${2:-} number d
  # Xvfb takes the first display number whose lock it can create and writes it to -displayfd once it
  # accepts connections, so two starts at the same moment never share a display.
  number=$(mktemp)
  Xvfb -displayfd 3 -noreset -screen 0 "${size}x24" -nolisten tcp 3>"$number" \
    >"${logs:-/dev/null}${logs:+/xvfb.log}" 2>&1 &
  VM_DISPLAY_PIDS+=($!)
  _vm_wait 60 _vm_whole_line "$number"
  d=$(cat "$number")
  rm -f "$number"
  [ -n "$d" ] || return 1
  export DISPLAY=":$d"
  _vm_wait 10 xdpyinfo || return 1
  openbox >"${logs:-/dev/null}${logs:+/openbox.log}" 2>&1 &
  VM_DISPLAY_PIDS+=($!)
  _vm_wait 10 _vm_window_manager_running
}

# The file holds a whole line (its last byte is the line's end).
_vm_whole_line() { [ -s "$1" ] && [ -z "$(tail -c 1 "$1")" ]; }

_vm_window_manager_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# _vm_wait SECONDS COMMAND...: polls until the command succeeds.
_vm_wait() {
  local end=$((SECONDS + $1)); shift
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.1
  done
}
