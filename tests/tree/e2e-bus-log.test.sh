#!/usr/bin/env bash
# An end-to-end suite's output holds its own lines only: the session bus it runs in, and the services
# that bus starts (the accessibility bus WebKit asks for, with its own bus and registry), write to a
# log beside the suite's pictures. A stand-in suite made with the suites' library asks its bus to start
# the accessibility bus, as WebKit does.
set -uo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/stand-in.test.sh" <<EOF
. "$repo/tests/e2e/lib.sh"
e2e_init "\$@"
case_bus_starts_a_service() {
  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \\
    --method org.freedesktop.DBus.StartServiceByName org.a11y.Bus 0 >/dev/null
}
run_cases bus_starts_a_service
EOF
out=$(env -u E2E_IN_SESSION -u DBUS_SESSION_BUS_ADDRESS E2E_APP=/bin/true E2E_ARTIFACTS="$work/artifacts" \
  bash "$work/stand-in.test.sh" "$work" 2>&1)
status=$?
log="$work/artifacts/stand-in-session-bus.log"
failed=0
[ "$status" = 0 ] || { echo "FAIL: the stand-in suite failed: $out"; failed=1; }
grep -q "org.a11y.Bus" "$log" 2>/dev/null ||
  { echo "FAIL: the bus's log does not tell of the service it started:"; cat "$log" 2>/dev/null; failed=1; }
if noise=$(grep -Ev '^(stand-in e2e: |  ok$)' <<<"$out"); then
  echo "FAIL: the suite's output holds lines that are not its own:"; echo "$noise"; failed=1
fi
[ "$failed" = 0 ] && echo "the session bus's lines go to the suite's bus log"
exit "$failed"
