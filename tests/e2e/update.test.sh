#!/usr/bin/env bash
# End-to-end checks of the updater: the real application, run from a copy in a folder of its own, with
# its update address and key pointed at a loopback HTTPS site that serves packages signed by minisign.
#   tests/e2e/update.test.sh BUILD_DIR [CASE...]
set -uo pipefail
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
shift || true
start_session 1280x800

start_fake_desktop || { echo "update e2e: the fake desktop service did not start"; exit 1; }

keys="$E2E_HERE/../fixtures/update"
site="$E2E_WORK/site"
mkdir -p "$site"
"$E2E_BUILD/vm_update_site" "$site" > "$E2E_WORK/site.out" &
e2e_pids+=($!)
wait_for 60 test -s "$E2E_WORK/site.out" || { echo "update e2e: the update site did not start"; exit 1; }
read -r port cert < "$E2E_WORK/site.out"
export VM_UPDATE_URL="https://127.0.0.1:$port/latest.json"
export VM_UPDATE_PUBKEY
VM_UPDATE_PUBKEY=$(base64 -w0 "$keys/test.pub")
export VM_TEST_CA_FILE="$cert"

# The application under test: a copy of the test binary in a folder it may write, like a user install.
app_dir="$E2E_WORK/opt/velmora"
mkdir -p "$app_dir"
cp "$E2E_BUILD/velmora-e2e" "$app_dir/velmora"
cp "$app_dir/velmora" "$E2E_WORK/velmora.orig"
E2E_APP="$app_dir/velmora"

# publish VERSION FILE [KEY [SIGNED_VERSION]]: the manifest offers FILE as VERSION, signed with the
# test key KEY for SIGNED_VERSION (VERSION by default).
publish() {
  cp "$2" "$site/pkg"
  rm -f "$site/pkg.status" "$site/pkg.stall"
  minisign -S -q -s "$keys/${3:-test}.key" -m "$site/pkg" -x "$E2E_WORK/pkg.minisig" -t "version:${4:-$1}" </dev/null ||
    fail "minisign could not sign"
  printf '{"version":"%s","platforms":{"linux-%s":{"url":"https://127.0.0.1:%s/pkg","signature":"%s"}}}' \
    "$1" "$(uname -m)" "$port" "$(base64 -w0 "$E2E_WORK/pkg.minisig")" > "$site/latest.json"
}
title() { local w; w=$(find_window main) && window_name "$w"; }
title_has() { title | grep -qF -- "$1"; }
notes_for() { grep -c $'^notify\tVelmora\tVersion '"$1"' is available' "$desk_log"; }
no_temp_files() { [ -z "$(find "$app_dir" -mindepth 1 -maxdepth 1 -name '.velmora-update-*')" ]; }
same_program() { cmp -s "$E2E_APP" "$E2E_WORK/velmora.orig"; }

quiet='"general":{"autostart":false,"start_hidden":true,"keep_awake":false,"notify":true,"auto_update":true}'

case_found_version_is_announced_once() {
  new_home found "{$quiet}"
  publish 1.2.0 "$E2E_WORK/velmora.orig"
  VELMORA_TEST_MAIN_URL="test/update.html?watch" start_app --autostart
  # The background check runs 10 s after start; its "state" makes the page check once more.
  wait_for 60 title_has "checked:1.2.0" || fail "no check found 1.2.0: $(title)"
  wait_for 60 eval '[ "$(notes_for 1.2.0)" -ge 1 ]'
  [ "$(notes_for 1.2.0)" = 1 ] || fail "expected one notification for 1.2.0, got $(notes_for 1.2.0)"
  grep -q $'^/latest.json\tapplication/json$' "$site/requests.log" || fail "the manifest was not asked for"
  same_program || fail "a check changed the program"
}

case_bad_package_changes_nothing() {
  new_home bad "{$quiet}"
  publish 1.2.0 "$E2E_WORK/velmora.orig"
  printf 'not the signed program' > "$site/pkg"
  VELMORA_TEST_MAIN_URL="test/update.html?install" start_app --autostart
  wait_for 60 title_has "err:" || fail "the install did not answer: $(title)"
  title_has "updating" || fail "the pages were not told about the install: $(title)"
  title_has "err:The_update_signature_does_not_match_the_package" || fail "wrong error: $(title)"
  grep -q $'^/pkg\tapplication/octet-stream$' "$site/requests.log" || fail "the package was not downloaded"
  same_program || fail "the program was changed by a package that does not verify"
  no_temp_files || fail "a temporary file was left: $(ls -A "$app_dir")"
  kill -0 "$app_pid" 2>/dev/null || fail "the application did not keep running"

  # 404 on the package: the exact error text, and nothing changes either.
  stop_app
  publish 1.2.0 "$E2E_WORK/velmora.orig"
  echo 404 > "$site/pkg.status"
  new_home missing "{$quiet}"
  VELMORA_TEST_MAIN_URL="test/update.html?install" start_app --autostart
  wait_for 60 title_has "err:" || fail "the install did not answer: $(title)"
  title_has "err:Download_request_failed_with_status:_404" || fail "wrong error: $(title)"
  same_program || fail "the program was changed after a 404"
  no_temp_files || fail "a temporary file was left after a 404"
}

case_good_package_replaces_and_restarts() {
  new_home good "{$quiet}"
  # The new version (a small program of its own) records that it ran (its process id and argument
  # count), then becomes the application again, so the restart is seen from outside: same process, new
  # program, app back.
  local next="$E2E_WORK/next/velmora" log="$E2E_WORK/restart.log"
  mkdir -p "$(dirname "$next")"
  cp "$E2E_WORK/velmora.orig" "$next"
  publish 1.2.0 "$E2E_BUILD/vm_restart_probe"
  VM_PROBE_LOG="$log" VM_PROBE_NEXT="$next" VM_PROBE_PAGE='test/update.html?back' \
    VELMORA_TEST_MAIN_URL="test/update.html?install" start_app --autostart
  wait_for 60 test -s "$log" || fail "the new version did not run: $(title)"
  cmp -s "$E2E_APP" "$E2E_BUILD/vm_restart_probe" || fail "the program was not replaced by the package"
  [ -x "$E2E_APP" ] || fail "the new program is not executable"
  no_temp_files || fail "a temporary file was left: $(ls -A "$app_dir")"
  [ "$(cat "$log")" = "$app_pid 0" ] ||
    fail "expected the same process restarted without arguments ($app_pid 0), got: $(cat "$log")"
  grep -q '"general"' "$(settings_file)" || fail "the settings were not saved before the restart"
  wait_for 60 title_has "back:0.1.0" || fail "the application did not come back: $(title)"
  kill -0 "$app_pid" 2>/dev/null || fail "the restarted application is not running"
}

# install_fails HOME_NAME ERROR WHAT: an install started from the page answers ERROR (blanks as "_")
# and leaves the program as it was.
install_fails() {
  new_home "$1" "{$quiet}"
  VELMORA_TEST_MAIN_URL="test/update.html?install" start_app --autostart
  wait_for 60 title_has "err:" || { fail "$3: the install did not answer: $(title)"; return; }
  title_has "err:$2" || fail "$3: wrong error: $(title)"
  same_program || fail "$3: the program was changed"
  no_temp_files || fail "$3: a temporary file was left: $(ls -A "$app_dir")"
  stop_app
}

case_old_or_foreign_package_is_refused() {
  # The running program itself, validly signed, but for 1.1.0: an old package offered as new.
  publish 1.2.0 "$E2E_WORK/velmora.orig" test 1.1.0
  install_fails rollback "The_update_package_was_signed_for_version_1.1.0,_not_1.2.0" "rollback"
  # Validly signed for 1.2.0, but a text file: it would leave no program to restart.
  printf '#!/bin/sh\necho hi\n' > "$E2E_WORK/text-package"
  publish 1.2.0 "$E2E_WORK/text-package"
  install_fails text "The_update_package_is_not_a_program" "text file"
}

case_stalled_download_is_given_up() {
  # A package whose server stops sending after a few bytes; the low-speed limit, shortened for the
  # test, ends the download long before the ten-minute overall limit.
  publish 1.2.0 "$E2E_WORK/velmora.orig"
  touch "$site/pkg.stall"
  VM_UPDATE_LOW_SPEED_TIME=2 install_fails stalled "Could_not_download_the_update:_Operation_too_slow" "stall"
  rm -f "$site/pkg.stall"
}

if [ $# -gt 0 ]; then run_cases "$@"; else
  run_cases found_version_is_announced_once bad_package_changes_nothing old_or_foreign_package_is_refused \
    stalled_download_is_given_up good_package_replaces_and_restarts
fi
