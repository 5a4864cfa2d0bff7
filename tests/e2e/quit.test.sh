#!/usr/bin/env bash
# Quitting never waits on a peer that does not answer: with a Secret Service that takes the start's
# keyring look-up and never replies (tools/silent_secrets.c), SIGTERM ends the application, with exit
# code 0, long before D-Bus's own 25 s time-out would have ended the look-up.
#   tests/e2e/quit.test.sh BUILD_DIR [CASE...]
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
shift || true
start_session

case_sigterm_while_the_keyring_never_answers() {
  new_home silent-keyring
  # A signed-in account.json (no token in it): the start asks the keyring for the session.
  printf '{"email":"e2e@example.com","nick":null}' > "$XDG_CONFIG_HOME/velmora/account.json"
  local calls="$E2E_WORK/secrets.log"
  : > "$calls"
  coproc SECRETS { exec "$E2E_BUILD/vm_silent_secrets" "$calls"; }
  e2e_pids+=("$SECRETS_PID")
  read -r -t 60 _ <&"${SECRETS[0]}" || { fail "the silent Secret Service did not start"; return; }
  start_app
  wait_for 60 test -s "$calls" || { fail "the application never asked the keyring: $(cat "$HOME/app.log")"; return; }
  kill -TERM "$app_pid"
  # The look-up was sent before the signal, so a quit that waited for it could not end before D-Bus
  # gives up on it, 25 s after it was sent (and libsecret then asks again). A quit that cancels it
  # takes about a second; 20 s leaves a loaded machine ample room and is still before that time-out.
  wait_for 20 eval "! kill -0 $app_pid 2>/dev/null" ||
    fail "still running 20 s after SIGTERM: the quit waits for the keyring (calls: $(tr '\n' ' ' < "$calls"))"
  stop_app
  check "exit status $app_status after SIGTERM" [ "$app_status" = 0 ]
  kill "$SECRETS_PID" 2>/dev/null
}

cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(sigterm_while_the_keyring_never_answers)
run_cases "${cases[@]}"
