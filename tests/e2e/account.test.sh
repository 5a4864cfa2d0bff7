#!/usr/bin/env bash
# The account client in the real application against a loopback account server over TLS: a session
# from an old-form account file moves its token to the keyring, a download that arrives cut is never
# replaced, and the next due step uploads the settings into the stored backup with everything else kept.
# Then the account pane of the real main window page, driven by real clicks and typing: a new account
# signs in with its code, agrees and picks a nickname, a change is backed up by itself, another computer
# (its own home, bus and keyring) signs in through a CONNECT proxy, restores the settings and lists the
# user's designs; a proxy that cannot reach the server, or a server the proxy reaches with a certificate
# we do not trust, shows the network error; without an unlocked keyring a sign-in still answers and
# lasts until quit, as does a session from an old-form file, whose token leaves the file at once; a
# sign-out in a settings folder the user cannot write takes the session out of an old-form file, or says
# which file still holds it. Screenshots go to tests/e2e/artifacts/.
#   tests/e2e/account.test.sh BUILD_DIR [CASE...]   (the restore on another computer needs the sign-in
#   case before it: it restores that case's backup)
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
shift || true
start_session

here=$(cd "$(dirname "$0")" && pwd)
token="E2E-TOKEN-5f2a9c"
# The loopback servers are reached directly unless a case names a proxy.
unset ALL_PROXY all_proxy HTTPS_PROXY https_proxy HTTP_PROXY http_proxy NO_PROXY no_proxy

# make_cert DIR: a certificate for 127.0.0.1 made now, DIR/cert.pem and DIR/key.pem.
make_cert() {
  mkdir -p "$1"
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=127.0.0.1 \
    -addext subjectAltName=IP:127.0.0.1 -keyout "$1/key.pem" -out "$1/cert.pem" >/dev/null 2>&1
}

# start_server NAME: an account server with its own state directory $srv.
start_server() {
  srv="$E2E_WORK/server-$1"
  make_cert "$srv" || fail "no test certificate"
  printf '%s' "$token" > "$srv/token"
  /usr/bin/python3 "$here/../fixtures/account_server.py" "$srv" "$srv/cert.pem" "$srv/key.pem" &
  e2e_pids+=($!)
  wait_for 60 test -s "$srv/port" || fail "the account server did not start"
  VM_ACCOUNT_ORIGIN="https://127.0.0.1:$(cat "$srv/port")"
  export VM_ACCOUNT_ORIGIN VM_TEST_CA_FILE="$srv/cert.pem"
}

# start_proxy NAME: a CONNECT proxy with its own state directory $prx; its process is $proxy_pid.
start_proxy() {
  prx="$E2E_WORK/proxy-$1"
  mkdir -p "$prx"
  /usr/bin/python3 "$here/../fixtures/connect_proxy.py" "$prx" &
  proxy_pid=$!
  e2e_pids+=("$proxy_pid")
  wait_for 60 test -s "$prx/port" || { fail "the proxy did not start"; return 1; }
}

# lines FILE: how many lines the file holds (0 when there is none yet).
lines() { cat "$1" 2>/dev/null | wc -l; }

unlock_keyring() {
  printf 'e2e-pass' | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || fail "no keyring"
}

# The token is nowhere in the clear: not in our files, not in the log (the keyring keeps it encrypted).
no_token_under_home() {
  local leaks
  leaks=$(grep -rl --exclude-dir=keyrings -- "$token" "$HOME" 2>/dev/null)
  [ -z "$leaks" ] || fail "the token is in: $leaks"
}

requests() { grep -c "\"method\": \"$1\", \"path\": \"$2\"" "$srv/requests.log" 2>/dev/null || true; }
got_at_least() { [ "$(requests "$1" "$2")" -ge "$3" ]; }

# The upload as the server received it, checked field by field (python: json ordering and layout).
check_upload() {
  /usr/bin/python3 - "$srv" "$token" "$(settings_file)" <<'PY'
import json, sys
srv, token, settings_path = sys.argv[1:4]
puts = [json.loads(l) for l in open(srv + "/requests.log", encoding="utf-8")]
puts = [r for r in puts if r["method"] == "PUT"]
errors = []
if len(puts) != 1:
    errors.append("expected one PUT, got %d" % len(puts))
put = puts[-1]
headers = {k.lower(): v for k, v in put["headers"]}
if headers.get("cookie") != "vm_user=" + token: errors.append("cookie: %r" % headers.get("cookie"))
if headers.get("user-agent") != "VelmoraDesktop/0.1.0": errors.append("user agent: %r" % headers.get("user-agent"))
body = put["body"]
doc = json.loads(body)
if json.dumps(doc, indent=2, sort_keys=True, ensure_ascii=False) != body:
    errors.append("the upload is not pretty with byte-ordered keys")
original = json.load(open(srv + "/original.json", encoding="utf-8"))
for k in ("designs", "format", "version", "extra"):
    if doc.get(k) != original.get(k): errors.append("%s changed" % k)
if doc["storage"].get("site") != original["storage"]["site"]: errors.append("storage.site changed")
mine = doc["storage"].get("velmora-desktop")
settings = json.load(open(settings_path, encoding="utf-8"))
if not isinstance(mine, dict) or mine.get("synced") != settings.get("synced") or not settings.get("synced"):
    errors.append("synced: upload %r, settings.json %r" % (mine and mine.get("synced"), settings.get("synced")))
if mine and mine["general"]["theme"] != "dark": errors.append("the settings uploaded are not the live ones")
for e in errors: print(e)
sys.exit(1 if errors else 0)
PY
}

case_backup_uploads_by_itself_and_never_over_an_unreadable_download() {
  start_server backup
  local now; now=$(date +%s%3N)
  new_home backup "{\"general\":{\"autostart\":false,\"start_hidden\":true,\"keep_awake\":false,\"theme\":\"dark\"},\"changed\":$((now - 30000)),\"synced\":0}"
  unlock_keyring
  local acct="$XDG_CONFIG_HOME/velmora/account.json"
  printf '{"token":"%s","email":"e2e@example.com","nick":"kim"}' "$token" > "$acct"
  cat > "$srv/original.json" <<'JSON'
{"version": 1, "format": "velmora", "extra": {"kept": [1, 2.5, "é </script>"]},
 "designs": [{"id": 7, "name": "mine", "design": {"face": "flip", "z": {"b": 1, "a": [true, null]}}}],
 "storage": {"site": {"pinned": ["a", "b"], "n": 3}}}
JSON
  cp "$srv/original.json" "$srv/backup.json"
  touch "$srv/backup.cut"
  start_app --autostart
  # The first 60-s step finds the change due; the download arrives cut, so nothing may be uploaded.
  wait_for 90 got_at_least GET /api/me/backup 1 || fail "no backup download within 90 s"
  sleep 2
  [ "$(requests PUT /api/me/backup)" = 0 ] || fail "an upload followed an unreadable download"
  cmp -s "$srv/original.json" "$srv/backup.json" || fail "the stored backup changed"
  # The old-form file lost its token to the keyring.
  grep -q "$token" "$acct" && fail "account.json still holds the token"
  rm -f "$srv/backup.cut"
  wait_for 75 got_at_least PUT /api/me/backup 1 || fail "no upload at the next step"
  wait_for 60 check_upload >/dev/null   # settings.json takes the upload's stamp once it is answered
  check "the upload" check_upload
  no_token_under_home
}

# ---- The account pane in the real main window ---------------------------------------------------------

# The elements of the main window page that the pane cases read and click (VELMORA_TEST_PROBE).
sel_mine='#pane > .line > .btn.primary'
sel_nick_save='#accNick ~ .btn'
sel_names='#pane .fgrid .fname > span:first-child'
sel_dark='html[data-theme="dark"] #themeBtn'
sel_logout='#pane .who .btn'
sel_paper='#pane .ftile[data-name="Desk paper"]'
PROBE="#accBtn;#accEmail;#accSend;#accCode;#accVerify;#accErr;#agreeT;#agreeP;#accMake;#accNick;$sel_nick_save"
PROBE+=";#accName;#accMail;#toast.show;#themeBtn;#lastBackup;#remoteYes;$sel_mine;#pane .chip.sel;$sel_names;$sel_dark"
PROBE+=";$sel_logout;$sel_paper;#accKept"

# start_computer [as_user] [nokeyring]: the test application (the real pages plus the probe) on a
# session bus of its own with an unlocked keyring of its own under this HOME (or none unlocked), as on a
# computer of its own; as the ordinary user of give_home_to_user when asked.
start_computer() {
  local pidfile="$HOME/app.pid" keyring='printf e2e-pass | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1'
  local run=()
  [ "${1:-}" = as_user ] && { run=(as_user); shift; }
  [ "${1:-}" = nokeyring ] && keyring=:
  rm -f "$pidfile"
  "${run[@]}" dbus-run-session -- sh -c "$keyring"'
    echo $$ > "$0"; exec "$@"' "$pidfile" env VELMORA_TEST_PROBE="$PROBE" VELMORA_WEB_DEBUG=1 "$E2E_BUILD/velmora-e2e" >>"$HOME/app.log" 2>&1 &
  e2e_pids+=($!)
  wait_for 60 test -s "$pidfile" || return 1
  app_pid=$(cat "$pidfile")
}

# seen WID SELECTOR [xy]: the texts of the displayed elements that match, one a line (or the centre
# of the first, "X Y"); fails when none is displayed.
seen() {
  xdotool getwindowname "$1" 2>/dev/null | /usr/bin/python3 -c '
import json, sys
name = sys.stdin.read().rstrip("\n")
if not name.startswith("probe:"): sys.exit(1)
el = json.loads(name[6:]).get(sys.argv[1])
if el is None: sys.exit(1)
print("%d %d" % (el["x"], el["y"]) if sys.argv[2] == "xy" else "\n".join(el["t"]))' "$2" "${3:-t}"
}
# shows WID SELECTOR TEXT: a displayed match reads exactly TEXT.
shows() { seen "$1" "$2" | grep -qxF -- "$3"; }
# press WID SELECTOR: a real click on the element's centre.
press() {
  local xy
  xy=$(wait_for 60 seen "$1" "$2" xy) || { fail "no '$2' to click: $(xdotool getwindowname "$1")"; return 1; }
  xdotool mousemove --window "$1" ${xy% *} ${xy#* }
  sleep 0.2
  xdotool click 1
}
# type_into WID SELECTOR TEXT: clicks the field, empties it and types into it with the keyboard.
type_into() {
  press "$1" "$2" || return 1
  xdotool key --clearmodifiers ctrl+a BackSpace
  xdotool type --delay 30 -- "$3"
  wait_for 60 shows "$1" "$2" "$3" || fail "typing into '$2' gave: $(seen "$1" "$2")"
}
expect_shown() {
  wait_for "${4:-60}" shows "$1" "$2" "$3" || fail "expected '$2' to read '$3', the page shows: $(xdotool getwindowname "$1")"
}
main_page() {
  local w
  w=$(wait_for_window main 60) || return 1
  wait_for 60 seen "$w" '#accBtn' >/dev/null || return 1
  echo "$w"
}
# sign_in WID: the account button, the address, the code; the rest is the caller's.
sign_in() {
  press "$1" '#accBtn'
  type_into "$1" '#accEmail' e2e@example.com
  press "$1" '#accSend'
  wait_for 60 seen "$1" '#accCode' >/dev/null || { fail "no code field: $(xdotool getwindowname "$1")"; return 1; }
  type_into "$1" '#accCode' '123-456'
  press "$1" '#accVerify'
}
bodies() { grep "\"method\": \"$1\", \"path\": \"$2\"" "$srv/requests.log" | /usr/bin/python3 -c '
import json, sys
for l in sys.stdin: print(json.loads(l)["body"].replace("\n", ""))'; }
# json_at FILE KEY...: the value at that path of a JSON file.
json_at() {
  /usr/bin/python3 -c '
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
for k in sys.argv[2:]: d = d[k]
print(d)' "$@"
}
# The pages' console goes to the log (VELMORA_WEB_DEBUG=1): a script error there fails the case.
check_console() {
  local errs
  errs=$(grep -a -o 'CONSOLE [A-Z ]*ERROR.*' "$HOME/app.log" 2>/dev/null)
  [ -z "$errs" ] || fail "the main window page wrote errors to the console: $(printf '%s' "$errs" | head -5)"
}
quiet_home() { new_home "$1" '{"general":{"autostart":false,"keep_awake":false,"start_hidden":false,"lang":"en","theme":"light"}}'; }

case_pane_signs_in_a_new_account_and_backs_up_by_itself() {
  start_server pane
  printf 123456 > "$srv/code"
  touch "$srv/new_account"
  quiet_home first
  start_computer || { fail "the application did not start"; return; }
  local w
  w=$(main_page) || { fail "no main window page with the probe"; return; }
  # A wrong code: the server's code reaches the pane as its text.
  press "$w" '#accBtn'
  type_into "$w" '#accEmail' e2e@example.com
  press "$w" '#accSend'
  type_into "$w" '#accCode' 654321
  press "$w" '#accVerify'
  expect_shown "$w" '#accErr' 'Wrong code. ? tries left.'
  # The right one, typed with a dash: a new account asks for the consent first.
  type_into "$w" '#accCode' '123-456'
  press "$w" '#accVerify'
  wait_for 60 seen "$w" '#agreeT' >/dev/null || { fail "no consent step: $(xdotool getwindowname "$w")"; return; }
  screenshot "$w" account-consent >/dev/null
  press "$w" '#agreeT'
  press "$w" '#agreeP'
  press "$w" '#accMake'
  wait_for 60 seen "$w" '#accNick' >/dev/null || { fail "no nickname step: $(xdotool getwindowname "$w")"; return; }
  expect_shown "$w" '#accMail' e2e@example.com
  type_into "$w" '#accNick' kim
  press "$w" "$sel_nick_save"
  expect_shown "$w" '#accName' kim
  check "the nickname field is gone" wait_for 60 eval "! seen $w '#accNick' >/dev/null"
  screenshot "$w" account-signed-in >/dev/null
  [ "$(bodies POST /api/auth/send)" = '{  "email": "e2e@example.com",  "lang": "en"}' ] ||
    fail "the code request: $(bodies POST /api/auth/send)"
  [ "$(bodies POST /api/auth/verify | tail -1)" = \
    '{  "agree": {    "privacy": true,    "terms": true  },  "code": "123456",  "email": "e2e@example.com"}' ] ||
    fail "the agreeing verify: $(bodies POST /api/auth/verify | tail -1)"
  [ "$(bodies POST /api/auth/nick)" = '{  "nick": "kim"}' ] || fail "the nickname: $(bodies POST /api/auth/nick)"
  local acct="$XDG_CONFIG_HOME/velmora/account.json"
  wait_for 60 grep -q '"nick":"kim"' "$acct" || fail "account.json: $(cat "$acct" 2>&1)"
  # A change by a real click: the next 60-s step uploads it without being asked.
  press "$w" '#themeBtn'
  wait_for 60 grep -q '"theme": "dark"' "$(settings_file)" || fail "the theme click was not saved"
  wait_for 130 got_at_least PUT /api/me/backup 1 || { fail "no upload of the change within 130 s"; return; }
  wait_for 60 eval '[ "$(json_at "$srv/backup.json" storage velmora-desktop general theme)" = dark ]' ||
    fail "the upload does not hold the change"
  # The pane shows the backup it did by itself.
  press "$w" '#accBtn'
  check "the pane still says the settings were never backed up: $(seen "$w" '#lastBackup')" \
    wait_for 60 eval "seen $w '#lastBackup' | grep -qv 'Never'"
  no_token_under_home
  # The session outlives the application: the next start finds the token in the keyring.
  stop_app
  start_computer || { fail "the application did not start again"; return; }
  w=$(main_page) || { fail "no main window page after the restart"; return; }
  press "$w" '#accBtn'
  expect_shown "$w" '#accName' kim
  check_console
}

case_another_computer_restores_through_a_proxy_and_lists_the_designs() {
  [ -s "$srv/backup.json" ] || { fail "no backup from the first computer"; return; }
  # Designs the user made on the website and posted to the gallery.
  /usr/bin/python3 - "$srv/backup.json" <<'PY'
import json, sys
doc = json.load(open(sys.argv[1], encoding="utf-8"))
paper = {"v": 1, "bg": {"kind": "solid", "color": "#f2e8d5"}, "els": [{"type": "time", "color": "#222222"}]}
doc["designs"] = [{"id": 7, "name": "Desk paper", "design": paper}, {"id": 8, "design": None, "name": "Empty"}]
json.dump(doc, open(sys.argv[1], "w", encoding="utf-8"), indent=2)
PY
  printf '%s' '{"items":[{"id":"g1","title":"Gallery night","design":{"v":1,"bg":{"kind":"solid","color":"#12203a"},
    "els":[{"type":"time","color":"#ffd166"}]}},{"id":"g2","title":"No design"}]}' > "$srv/designs.json"
  start_proxy restore || return
  local before
  before=$(wc -l < "$srv/requests.log")
  quiet_home second
  # ALL_PROXY comes first; the unreachable https_proxy after it must not be used.
  ALL_PROXY="http://127.0.0.1:$(cat "$prx/port")" https_proxy=http://127.0.0.1:9 NO_PROXY='' no_proxy='' start_computer ||
    { fail "the application did not start"; return; }
  local w
  w=$(main_page) || { fail "no main window page with the probe"; return; }
  sign_in "$w"
  # An existing account with a nickname and a backup from another computer: the restore question.
  wait_for 60 seen "$w" '#remoteYes' >/dev/null || { fail "no restore question: $(xdotool getwindowname "$w")"; return; }
  expect_shown "$w" '#accName' kim
  screenshot "$w" account-restore-question >/dev/null
  press "$w" '#remoteYes'
  expect_shown "$w" '#toast.show' 'Restored from your account'
  wait_for 60 grep -q '"theme": "dark"' "$(settings_file)" || fail "the restore did not bring the dark theme back"
  wait_for 60 seen "$w" "$sel_dark" >/dev/null || fail "the page did not turn dark after the restore"
  # My clocks: the designs of the backup, then the gallery's, as the user named them.
  press "$w" "$sel_mine"
  expect_shown "$w" '#pane .chip.sel' 'My clocks'
  wait_for 60 eval "[ \"\$(seen $w '$sel_names' | tr '\n' '|')\" = 'Desk paper|Empty|Gallery night|' ]" ||
    fail "My clocks lists: $(seen "$w" "$sel_names" | tr '\n' '|')"
  # A design of the user's becomes the default clock.
  press "$w" "$sel_paper"
  wait_for 60 grep -q '"name": "Desk paper"' "$(settings_file)" || fail "picking the user's design was not saved"
  screenshot "$w" account-my-clocks >/dev/null
  # Every request of this computer went through the proxy, as a tunnel to the server.
  local port made tunnels
  port=$(cat "$srv/port")
  made=$(($(wc -l < "$srv/requests.log") - before))
  tunnels=$(grep -c "^CONNECT 127.0.0.1:$port HTTP/1.1$" "$prx/connects.log")
  [ "$made" -ge 4 ] && [ "$tunnels" = "$made" ] ||
    fail "$made requests reached the server, $tunnels tunnels: $(sort "$prx/connects.log" | uniq -c)"
  no_token_under_home
  # Signing out: the server hears of it with the session, and nothing of the account stays here.
  press "$w" '#accBtn'
  press "$w" "$sel_logout"
  wait_for 60 seen "$w" '#accEmail' >/dev/null || fail "no empty e-mail form after signing out"
  check "the e-mail form is empty" shows "$w" '#accEmail' ''
  [ "$(requests POST /api/auth/logout)" = 1 ] || fail "the server did not hear of the sign-out"
  grep "\"path\": \"/api/auth/logout\"" "$srv/requests.log" | grep -qF "vm_user=$token" ||
    fail "the sign-out was sent without the session"
  wait_for 60 eval "[ ! -e '$XDG_CONFIG_HOME/velmora/account.json' ]" || fail "account.json outlived the sign-out"
  check_console
}

case_proxy_failures_show_the_network_error() {
  start_server proxy-failures
  start_proxy failures || return
  local proxy_port
  proxy_port=$(cat "$prx/port")
  local other="$E2E_WORK/other-ca"
  make_cert "$other" || { fail "no second certificate"; return; }
  quiet_home third
  # The proxy reaches the server, but its certificate is not the one this build trusts.
  VM_TEST_CA_FILE="$other/cert.pem" HTTPS_PROXY="http://127.0.0.1:$proxy_port" NO_PROXY='' no_proxy='' start_computer ||
    { fail "the application did not start"; return; }
  local w
  w=$(main_page) || { fail "no main window page with the probe"; return; }
  press "$w" '#accBtn'
  type_into "$w" '#accEmail' e2e@example.com
  press "$w" '#accSend'
  expect_shown "$w" '#accErr' "Can’t reach the internet." 60
  [ "$(lines "$prx/connects.log")" -gt 0 ] || fail "the request did not go to the proxy"
  [ "$(lines "$srv/requests.log")" = 0 ] || fail "a request reached the server over an untrusted certificate"
  screenshot "$w" account-network-error >/dev/null
  # The proxy goes away: the same clear error, not a wait or a silent failure. (A refused address in
  # between shows that the error after it is a new one.)
  kill "$proxy_pid"
  wait "$proxy_pid" 2>/dev/null
  wait_for 60 eval "! (exec 3<>/dev/tcp/127.0.0.1/$proxy_port) 2>/dev/null" || fail "the proxy still answers"
  type_into "$w" '#accEmail' e2e@example
  press "$w" '#accSend'
  expect_shown "$w" '#accErr' 'Check the email address.'
  type_into "$w" '#accEmail' e2e@example.com
  press "$w" '#accSend'
  expect_shown "$w" '#accErr' "Can’t reach the internet." 60
  [ "$(lines "$srv/requests.log")" = 0 ] || fail "a request reached the server"
  check_console
}

# Quits, starts again without an unlocked keyring and expects the sign-in form.
restarts_signed_out_without_a_keyring() {
  check_console
  stop_app
  start_computer nokeyring || { fail "the application did not start again"; return 1; }
  local w
  w=$(main_page) || { fail "no main window page after the restart"; return 1; }
  press "$w" '#accBtn'
  wait_for 60 seen "$w" '#accEmail' >/dev/null || fail "signed in after a restart without a keyring: $(xdotool getwindowname "$w")"
  check_console
  stop_app
}

case_without_an_unlocked_keyring_the_session_lasts_until_quit() {
  start_server nokeyring
  printf kim > "$srv/nick"
  quiet_home nokeyring
  start_computer nokeyring || { fail "the application did not start"; return; }
  local w
  w=$(main_page) || { fail "no main window page with the probe"; return; }
  sign_in "$w"
  # The keyring starts on demand but cannot store without a prompt: the sign-in answers anyway, the
  # session lives in memory, and no account.json names an account whose token the keyring did not take.
  local acct="$XDG_CONFIG_HOME/velmora/account.json"
  expect_shown "$w" '#accName' kim 60
  screenshot "$w" account-no-keyring >/dev/null
  [ ! -e "$acct" ] || fail "account.json after a sign-in the keyring did not take: $(cat "$acct" 2>&1)"
  no_token_under_home
  restarts_signed_out_without_a_keyring || return
  # An old-form file whose token the keyring cannot take: the session lives in memory, the file loses
  # the token at once, and the start after that is signed out.
  printf '{"token":"%s","email":"e2e@example.com","nick":"kim"}' "$token" > "$acct"
  start_computer nokeyring || { fail "the application did not start with an old-form file"; return; }
  w=$(main_page) || { fail "no main window page with an old-form file"; return; }
  press "$w" '#accBtn'
  expect_shown "$w" '#accName' kim 60
  wait_for 60 eval "! grep -q '$token' '$acct'" || fail "account.json kept the token: $(cat "$acct" 2>&1)"
  grep -q '"email":"e2e@example.com"' "$acct" || fail "account.json lost the e-mail: $(cat "$acct" 2>&1)"
  no_token_under_home
  restarts_signed_out_without_a_keyring
}

# An old-form account file in a settings folder that this user cannot write (as an ordinary user: root
# ignores permissions). Signing out cannot remove the file, so it empties it (a read-only file of the
# user's own is made writable for that) and the next start is signed out; where the file is another
# user's and cannot be written, the pane says which file still holds the session.
case_sign_out_in_a_folder_that_cannot_be_written() {
  start_server read-only
  local mode acct w
  local modes=(600 400 444)
  [ "$(id -u)" = 0 ] && modes+=(foreign)
  for mode in "${modes[@]}"; do
    quiet_home "read-only-$mode"
    acct="$XDG_CONFIG_HOME/velmora/account.json"
    printf '{"token":"%s","email":"e2e@example.com","nick":"kim"}' "$token" > "$acct"
    give_home_to_user
    if [ "$mode" = foreign ]; then
      chown 0:0 "$acct"
      chmod 644 "$acct"
    else
      chmod "$mode" "$acct"
    fi
    chmod 500 "$XDG_CONFIG_HOME/velmora"
    as_user touch "$XDG_CONFIG_HOME/velmora/probe" 2>/dev/null && { fail "the user can write the folder: not a permission test"; return; }
    start_computer as_user || { fail "the application did not start as an ordinary user"; return; }
    w=$(main_page) || { fail "no main window page with the probe"; return; }
    press "$w" '#accBtn'
    expect_shown "$w" '#accName' kim
    press "$w" "$sel_logout"
    wait_for 60 seen "$w" '#accEmail' >/dev/null || fail "no e-mail form after signing out: $(xdotool getwindowname "$w")"
    if [ "$mode" != foreign ]; then
      check "account.json is emptied: $(cat "$acct" 2>&1)" wait_for 60 eval "[ -f '$acct' ] && [ ! -s '$acct' ]"
      check "a plain sign-out says nothing of a file" eval "! seen $w '#accKept' >/dev/null"
      check_console
      stop_app
      start_computer as_user || { fail "the application did not start again"; return; }
      w=$(main_page) || { fail "no main window page after the restart"; return; }
      press "$w" '#accBtn'
      wait_for 60 seen "$w" '#accEmail' >/dev/null ||
        fail "signed in again after signing out: $(xdotool getwindowname "$w")"
    else
      expect_shown "$w" '#accKept' "Signed out, but $acct still holds your session and Velmora cannot change or delete it, so the next start signs you in again. Delete that file to stay signed out."
      screenshot "$w" account-session-kept >/dev/null
      grep -q "$token" "$acct" || fail "the pane names a file that no longer holds the session: $(cat "$acct" 2>&1)"
    fi
    check_console
    stop_app
  done
}

cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(backup_uploads_by_itself_and_never_over_an_unreadable_download
  pane_signs_in_a_new_account_and_backs_up_by_itself
  another_computer_restores_through_a_proxy_and_lists_the_designs
  proxy_failures_show_the_network_error
  without_an_unlocked_keyring_the_session_lasts_until_quit
  sign_out_in_a_folder_that_cannot_be_written)
run_cases "${cases[@]}"
