# A virtual X display with a window manager, shared by `make run` without a display, the end-to-end
# tests and the benchmarks. Source it, then:
#   vm_start_display [WIDTHxHEIGHT] [LOG_DIR]   Xvfb -noreset + openbox on a free display number;
#                                               exports DISPLAY; fails when either does not come up
#   kill "${VM_DISPLAY_PIDS[@]}"                what to stop afterwards (the caller's cleanup does it)
VM_DISPLAY_PIDS=()

vm_start_display() {
  local size=${1:-1920x1080} logs=${2:-} d="" n
  for n in $(seq 50); do
    n=$(( 100 + RANDOM % 400 ))
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then d=$n; break; fi
  done
  [ -n "$d" ] || return 1
  Xvfb ":$d" -noreset -screen 0 "${size}x24" -nolisten tcp >"${logs:-/dev/null}${logs:+/xvfb.log}" 2>&1 &
  VM_DISPLAY_PIDS+=($!)
  export DISPLAY=":$d"
  _vm_wait 10 xdpyinfo || return 1
  openbox >"${logs:-/dev/null}${logs:+/openbox.log}" 2>&1 &
  VM_DISPLAY_PIDS+=($!)
  _vm_wait 10 _vm_window_manager_running
}

_vm_window_manager_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# _vm_wait SECONDS COMMAND...: polls until the command succeeds.
_vm_wait() {
  local end=$((SECONDS + $1)); shift
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.1
  done
}
