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
wait_for 20 test -s "$E2E_WORK/site.out" || { echo "update e2e: the update site did not start"; exit 1; }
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

# publish VERSION FILE [KEY]: the manifest offers FILE as VERSION, signed with the test key KEY.
publish() {
  cp "$2" "$site/pkg"
  rm -f "$site/pkg.status"
  minisign -S -q -s "$keys/${3:-test}.key" -m "$site/pkg" -x "$E2E_WORK/pkg.minisig" -t "version:$1" </dev/null ||
    fail "minisign could not sign"
  printf '{"version":"%s","platforms":{"linux-%s":{"url":"https://127.0.0.1:%s/pkg","signature":"%s"}}}' \
    "$1" "$(uname -m)" "$port" "$(base64 -w0 "$E2E_WORK/pkg.minisig")" > "$site/latest.json"
}
title() { local w; w=$(find_window main) && window_name "$w"; }
title_has() { title | grep -qF -- "$1"; }
notes_for() { grep -c $'^notify\tVelmora\tVersion '"$1"' is available' "$desk_log"; }
no_temp_files() { ! ls -A "$app_dir" | grep -q '^\.velmora-update-'; }
same_program() { cmp -s "$E2E_APP" "$E2E_WORK/velmora.orig"; }

quiet='"general":{"autostart":false,"start_hidden":true,"keep_awake":false,"notify":true,"auto_update":true}'

case_found_version_is_announced_once() {
  new_home found "{$quiet}"
  publish 1.2.0 "$E2E_WORK/velmora.orig"
  VELMORA_TEST_MAIN_URL="test/update.html?watch" start_app --autostart
  # The background check runs 10 s after start; its "state" makes the page check once more.
  wait_for 40 title_has "checked:1.2.0" || fail "no check found 1.2.0: $(title)"
  sleep 1
  [ "$(notes_for 1.2.0)" = 1 ] || fail "expected one notification for 1.2.0, got $(notes_for 1.2.0)"
  grep -q $'^/latest.json\tapplication/json$' "$site/requests.log" || fail "the manifest was not asked for"
  same_program || fail "a check changed the program"
}

case_bad_package_changes_nothing() {
  new_home bad "{$quiet}"
  publish 1.2.0 "$E2E_WORK/velmora.orig"
  printf 'not the signed program' > "$site/pkg"
  VELMORA_TEST_MAIN_URL="test/update.html?install" start_app --autostart
  wait_for 30 title_has "err:" || fail "the install did not answer: $(title)"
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
  wait_for 30 title_has "err:" || fail "the install did not answer: $(title)"
  title_has "err:Download_request_failed_with_status:_404" || fail "wrong error: $(title)"
  same_program || fail "the program was changed after a 404"
  no_temp_files || fail "a temporary file was left after a 404"
}

case_good_package_replaces_and_restarts() {
  new_home good "{$quiet}"
  # The new version records that it ran (its process id and argument count), then becomes the
  # application again, so the restart is seen from outside: same process, new program, app back.
  local next="$E2E_WORK/next/velmora" log="$E2E_WORK/restart.log"
  mkdir -p "$(dirname "$next")"
  cp "$E2E_WORK/velmora.orig" "$next"
  cat > "$E2E_WORK/new-version" <<SCRIPT
#!/bin/sh
echo "\$\$ \$#" >> '$log'
VELMORA_TEST_MAIN_URL='test/update.html?back' exec '$next'
SCRIPT
  publish 1.2.0 "$E2E_WORK/new-version"
  VELMORA_TEST_MAIN_URL="test/update.html?install" start_app --autostart
  wait_for 40 test -s "$log" || fail "the new version did not run: $(title)"
  cmp -s "$E2E_APP" "$E2E_WORK/new-version" || fail "the program was not replaced by the package"
  [ -x "$E2E_APP" ] || fail "the new program is not executable"
  no_temp_files || fail "a temporary file was left: $(ls -A "$app_dir")"
  [ "$(cat "$log")" = "$app_pid 0" ] ||
    fail "expected the same process restarted without arguments ($app_pid 0), got: $(cat "$log")"
  grep -q '"general"' "$(settings_file)" || fail "the settings were not saved before the restart"
  wait_for 30 title_has "back:0.1.0" || fail "the application did not come back: $(title)"
  kill -0 "$app_pid" 2>/dev/null || fail "the restarted application is not running"
}

if [ $# -gt 0 ]; then run_cases "$@"; else
  run_cases found_version_is_announced_once bad_package_changes_nothing good_package_replaces_and_restarts
fi
