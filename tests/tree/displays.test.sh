#!/usr/bin/env bash
# Virtual displays started at the same moment (two `make run`s, test suites side by side) never share a
# display number: several scripts/xdisplay.sh starts at once each come up on a display of their own.
set -uo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
starts=8
# Each start holds its display until "done" appears (or the work folder goes), then stops it.
cleanup() {
  touch "$work/done" 2>/dev/null
  wait
  rm -rf "$work"
}
trap cleanup EXIT

for i in $(seq "$starts"); do
  (
    . "$repo/scripts/xdisplay.sh"
    vm_start_display 320x240 || { echo failed >"$work/$i"; kill "${VM_DISPLAY_PIDS[@]}"; exit 1; }
    echo "$DISPLAY ${VM_DISPLAY_PIDS[*]}" >"$work/$i"
    # Held until the test ends, so that no later start can take the number again.
    touch "$work/$i.up"
    while [ -d "$work" ] && [ ! -e "$work/done" ]; do sleep 0.2; done
    kill "${VM_DISPLAY_PIDS[@]}"
  ) &
done
end=$((SECONDS + 120))
while [ "$(find "$work" -name '*.up' | wc -l)" -lt "$starts" ] && ! grep -qx failed "$work"/[0-9]* 2>/dev/null; do
  [ $SECONDS -lt $end ] || break
  sleep 0.2
done
displays=$(cat "$work"/[0-9]* 2>/dev/null | awk '{ print $1 }')
failed=0
if [ "$(grep -c '^:' <<<"$displays")" != "$starts" ]; then
  echo "FAIL: not every display came up: $(tr '\n' ' ' <<<"$displays")"; failed=1
elif [ "$(sort -u <<<"$displays" | wc -l)" != "$starts" ]; then
  echo "FAIL: displays started at once share a number: $(tr '\n' ' ' <<<"$displays")"; failed=1
fi
[ "$failed" = 0 ] && echo "displays: $starts started at once, each on its own number"
exit "$failed"
