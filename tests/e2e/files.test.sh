#!/usr/bin/env bash
# End-to-end checks of the settings file against obstacles, with the real binary run as an ordinary
# user (as root, permissions would never get in the way): a file that cannot be read is kept and never
# written over, saves that cannot be made are reported and leave nothing behind, and a settings.json
# that is a link is saved where the next start reads it.
#   tests/e2e/files.test.sh BUILD_DIR [CASE...]
set -uo pipefail
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
shift || true
start_session 1280x800

quiet='"general":{"autostart":false,"start_hidden":true,"keep_awake":false'
mine="{$quiet,\"lang\":\"ko\"},\"alarms\":[{\"id\":7,\"h\":6,\"m\":30,\"label\":\"mine\",\"on\":true,\"days\":[true,true,true,true,true,false,false]}]}"
dir() { echo "$XDG_CONFIG_HOME/velmora"; }
# only_in DIR NAME: DIR holds nothing but NAME.
only_in() { [ -z "$(find "$1" -mindepth 1 -maxdepth 1 ! -name "$2")" ]; }
# nothing_left_beside: no temporary or other file beside the settings link or beside its target.
nothing_left_beside() {
  only_in "$HOME/dotfiles" velmora.json || fail "left beside the target: $(ls -A "$HOME/dotfiles")"
  only_in "$(dir)" settings.json || fail "left beside the link: $(ls -A "$(dir)")"
}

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
  nothing_left_beside
}

# The mini clock turned on with its shortcut, a quit, and a new start: the mini clock comes back only
# when the quit saved the change where the next start reads it.
mini_survives_a_restart() {
  start_app_as_user --autostart || { fail "the app did not start as an ordinary user"; return 1; }
  wait_for 60 find_window main >/dev/null || { fail "the app did not come up: $(tail -5 "$HOME/app.log")"; return 1; }
  xdotool key ctrl+alt+m
  wait_for_window mini 60 >/dev/null || { fail "Ctrl+Alt+M did not show the mini clock"; stop_app; return 1; }
  stop_app
  start_app_as_user --autostart || { fail "the app did not start again"; return 1; }
  wait_for_window mini 60 >/dev/null || fail "the mini clock did not come back after a restart: $(tail -5 "$HOME/app.log")"
  stop_app
}

# A link to a file not made yet (a dotfiles set-up on a new machine): the save makes the file and the
# link stays; with no folder for it, the link gives way to a plain file, said once.
case_link_to_a_file_not_there_yet() {
  new_home not-yet
  mkdir -p "$HOME/dotfiles"
  ln -s ../../dotfiles/velmora.json "$(settings_file)"
  give_home_to_user
  mini_survives_a_restart || return
  [ "$(readlink "$(settings_file)")" = ../../dotfiles/velmora.json ] || fail "the link was replaced: $(ls -l "$(settings_file)")"
  [ -f "$HOME/dotfiles/velmora.json" ] || fail "the link's file was not made"

  new_home no-folder
  ln -s ../../dotfiles/velmora.json "$(settings_file)"
  give_home_to_user
  mini_survives_a_restart || return
  [ -f "$(settings_file)" ] && [ ! -L "$(settings_file)" ] || fail "settings.json is not a plain file: $(ls -l "$(settings_file)")"
  [ ! -e "$HOME/dotfiles" ] || fail "something was made at the link's end: $(ls -AR "$HOME/dotfiles")"
  [ "$(grep -c "$(settings_file) was a link to ../../dotfiles/velmora.json" "$HOME/app.log")" = 1 ] ||
    fail "the replaced link should be reported once: $(cat "$HOME/app.log")"
}

# A link into a folder the user cannot write (a shared dotfiles folder), to a file the user can: the
# save reaches the file, the link stays, and nothing is left in either folder.
case_link_into_a_read_only_folder() {
  new_home read-only-dotfiles
  mkdir -p "$HOME/dotfiles"
  printf '%s' "{$quiet}}" > "$HOME/dotfiles/velmora.json"
  ln -s ../../dotfiles/velmora.json "$(settings_file)"
  give_home_to_user
  chmod 555 "$HOME/dotfiles"
  as_user touch "$HOME/dotfiles/probe" 2>/dev/null && { fail "the user can write the folder: not a permission test"; return; }
  mini_survives_a_restart || return
  [ "$(readlink "$(settings_file)")" = ../../dotfiles/velmora.json ] || fail "the link was replaced: $(ls -l "$(settings_file)")"
  tr -d ' \n' < "$HOME/dotfiles/velmora.json" | grep -q '"mini":{"on":true' ||
    fail "the file at the link's end does not hold the change: $(head -c 200 "$HOME/dotfiles/velmora.json")"
  nothing_left_beside
  grep -q 'cannot save' "$HOME/app.log" && fail "a save failed: $(grep 'cannot save' "$HOME/app.log")"
}

cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(unreadable_file_is_kept read_only_directory_save_is_reported_once
  directory_in_place_of_the_file linked_file_is_saved_through_the_link link_to_a_file_not_there_yet
  link_into_a_read_only_folder)
run_cases "${cases[@]}"
