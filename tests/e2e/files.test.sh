#!/usr/bin/env bash
# End-to-end checks of the settings file against obstacles, with the real binary run as an ordinary
# user (as root, permissions would never get in the way): a file that cannot be read is kept and never
# written over, and saves that cannot be made are reported and leave nothing behind.
#   tests/e2e/files.test.sh BUILD_DIR [CASE...]
set -uo pipefail
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
shift || true
start_session 1280x800

quiet='"general":{"autostart":false,"start_hidden":true,"keep_awake":false'
mine="{$quiet,\"lang\":\"ko\"},\"alarms\":[{\"id\":7,\"h\":6,\"m\":30,\"label\":\"mine\",\"on\":true,\"days\":[true,true,true,true,true,false,false]}]}"
dir() { echo "$XDG_CONFIG_HOME/velmora"; }

# Started as the user, running, and then quit like a user would (a quit saves the settings).
run_once_as_user() {
  start_app_as_user --autostart || { fail "the app did not start as an ordinary user"; return 1; }
  wait_for 60 test -f "$XDG_RUNTIME_DIR/velmora/velmora-tray.png" || { fail "the app did not come up: $(tail -5 "$HOME/app.log")"; return 1; }
  sleep 1
  stop_app
}

case_unreadable_file_is_kept() {
  new_home unreadable "$mine"
  cp "$(settings_file)" "$E2E_WORK/unreadable.orig"
  chmod 000 "$(settings_file)"
  give_home_to_user
  as_user cat "$(settings_file)" >/dev/null 2>&1 && { fail "the user can read a mode-000 file: not a permission test"; return; }
  run_once_as_user || return
  cmp -s "$(settings_file)" "$E2E_WORK/unreadable.orig" || fail "the unreadable file was written over: $(head -c 120 "$(settings_file)")"
  [ "$(stat -c %a "$(settings_file)")" = 0 ] || fail "the unreadable file was replaced (mode $(stat -c %a "$(settings_file)"))"
  grep -qF "cannot read $(settings_file) (Permission denied)" "$HOME/app.log" ||
    fail "nothing on standard error about the kept file: $(cat "$HOME/app.log")"
  [ ! -e "$(dir)/settings.json.tmp" ] || fail "a temporary file was left"
}

case_read_only_directory_save_is_reported_once() {
  new_home read-only "$mine"
  give_home_to_user
  chmod 555 "$(dir)"
  run_once_as_user || return
  cmp -s "$(settings_file)" <(printf '%s' "$mine") || fail "the settings file changed in a read-only directory"
  [ "$(grep -c 'cannot save the settings' "$HOME/app.log")" = 1 ] ||
    fail "a failed save should be reported once: $(grep 'cannot save' "$HOME/app.log")"
  grep -q "cannot save the settings in $(dir) (cannot create settings.json.tmp: Permission denied)" "$HOME/app.log" ||
    fail "the report does not say why: $(grep 'cannot save' "$HOME/app.log")"
  [ ! -e "$(dir)/settings.json.tmp" ] || fail "a temporary file was left"
}

case_directory_in_place_of_the_file() {
  new_home in-place
  mkdir -p "$(settings_file)"
  echo keep > "$(settings_file)/keep"
  give_home_to_user
  run_once_as_user || return
  [ "$(cat "$(settings_file)/keep" 2>/dev/null)" = keep ] || fail "the directory in place of settings.json was touched"
  grep -qF "cannot read $(settings_file) (it is a directory)" "$HOME/app.log" ||
    fail "nothing on standard error about the directory: $(cat "$HOME/app.log")"
  [ ! -e "$(dir)/settings.json.tmp" ] || fail "a temporary file was left"
}

# Settings kept in a dotfiles folder and linked in (a relative link): the quit's save goes to the
# file at the end of the link, and the link stays.
case_linked_file_is_saved_through_the_link() {
  new_home linked
  mkdir -p "$HOME/dotfiles"
  printf '%s' "$mine" > "$HOME/dotfiles/velmora.json"
  ln -s ../../dotfiles/velmora.json "$(settings_file)"
  give_home_to_user
  run_once_as_user || return
  [ "$(readlink "$(settings_file)")" = ../../dotfiles/velmora.json ] ||
    fail "the link was replaced: $(ls -l "$(settings_file)")"
  grep -q '^    "start_hidden": true,$' "$HOME/dotfiles/velmora.json" ||
    fail "the link's target was not saved: $(head -c 120 "$HOME/dotfiles/velmora.json")"
  grep -q '"label": "mine"' "$HOME/dotfiles/velmora.json" || fail "the saved target lost the alarm"
  [ -z "$(ls -A "$HOME/dotfiles" | grep -vx velmora.json)" ] || fail "left beside the target: $(ls -A "$HOME/dotfiles")"
  [ -z "$(ls -A "$(dir)" | grep -vx settings.json)" ] || fail "left beside the link: $(ls -A "$(dir)")"
}

# A link to a file that is not there: left as it is, with a word on standard error.
case_dangling_link_is_left_as_it_is() {
  new_home dangling
  ln -s ../../dotfiles/velmora.json "$(settings_file)"
  give_home_to_user
  run_once_as_user || return
  [ "$(readlink "$(settings_file)")" = ../../dotfiles/velmora.json ] || fail "the dangling link was replaced"
  [ ! -e "$HOME/dotfiles" ] || fail "something was made at the link's target: $(ls -AR "$HOME/dotfiles")"
  grep -qF "$(settings_file) is a link to ../../dotfiles/velmora.json, which does not exist" "$HOME/app.log" ||
    fail "nothing on standard error about the dangling link: $(cat "$HOME/app.log")"
}

cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(unreadable_file_is_kept read_only_directory_save_is_reported_once
  directory_in_place_of_the_file linked_file_is_saved_through_the_link dangling_link_is_left_as_it_is)
run_cases "${cases[@]}"
