#!/usr/bin/env bash
# What the system and now-playing widgets cost: the idle clock of bench/tick_idle.sh (flip face, one
# full-screen clock window) measured interleaved without the widgets, with them (one media player
# playing) and without them again, so that a drift in the machine's load shows in the two anchors.
# Prints each run, then the ratio of the whole process tree (native process and web processes) with
# the widgets to the mean of the two runs without, and the goal.
#   bench/samplers_idle.sh BUILD_DIR [SECONDS]
set -uo pipefail
here=$(dirname "$0")
build=${1:-build-bench}
secs=${2:-30}
goal=1.3

# run LABEL WIDGETS: prints the run's figures and sets `tree` and `own` to its CPU percentages.
run() {
  local out
  out=$(VM_IDLE_WIDGETS=$2 bash "$here/tick_idle.sh" "$build" "$secs" 2>&1)
  tree=$(sed -n 's/.*with its web processes: .* = \([0-9.]*\) %.*/\1/p' <<<"$out")
  own=$(sed -n 's/.*native process: .* = \([0-9.]*\) % of one core.*/\1/p' <<<"$out")
  if [ -z "$tree" ] || [ -z "$own" ]; then
    echo "widgets idle: the $1 run gave no figures:"
    sed 's/^/  /' <<<"$out"
    return 1
  fi
  printf '  %-16s tree %6.2f %%  native %5.2f %%\n' "$1" "$tree" "$own"
}

echo "widgets idle: ${secs} s each, interleaved"
run "without (before)" "" || exit 0
off1=$tree own1=$own
run "with widgets" 1 || exit 0
on=$tree own_on=$own
run "without (after)" "" || exit 0
off2=$tree own2=$own
awk -v a="$off1" -v b="$off2" -v on="$on" -v oa="$own1" -v ob="$own2" -v oo="$own_on" -v goal="$goal" 'BEGIN {
  anchor = (a + b) / 2; own = (oa + ob) / 2
  r = anchor > 0 ? on / anchor : 0
  printf "widgets on: tree %.2f %% against %.2f %% without (%.2f / %.2f): %.2fx, goal at most %.2fx: %s\n",
    on, anchor, a, b, r, goal, (r <= goal ? "met" : "missed")
  printf "  native process alone: %.2f %% against %.2f %%: %.2fx\n", oo, own, (own > 0 ? oo / own : 0)
}'
