#!/usr/bin/env bash
# The account client in the real application against a loopback account server over TLS: a session
# from an old-form account file moves its token to the keyring, a download that arrives cut is never
# replaced, and the next due step uploads the settings into the stored backup with everything else kept.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
start_session

here=$(cd "$(dirname "$0")" && pwd)
token="E2E-TOKEN-5f2a9c"

start_server() {
  srv="$E2E_WORK/server"
  mkdir -p "$srv"
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=127.0.0.1 \
    -addext subjectAltName=IP:127.0.0.1 -keyout "$srv/key.pem" -out "$srv/cert.pem" >/dev/null 2>&1 ||
    fail "no test certificate"
  printf '%s' "$token" > "$srv/token"
  /usr/bin/python3 "$here/../fixtures/account_server.py" "$srv" "$srv/cert.pem" "$srv/key.pem" &
  e2e_pids+=($!)
  wait_for 20 test -s "$srv/port" || fail "the account server did not start"
  export VM_ACCOUNT_ORIGIN="https://127.0.0.1:$(cat "$srv/port")" VM_TEST_CA_FILE="$srv/cert.pem"
}

unlock_keyring() {
  printf 'e2e-pass' | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || fail "no keyring"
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
  start_server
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
  sleep 1
  check "the upload" check_upload
  # The token is nowhere in the clear: not in our files, not in the log.
  local leaks
  leaks=$(grep -rl --exclude-dir=keyrings -- "$token" "$HOME" 2>/dev/null)
  [ -z "$leaks" ] || fail "the token is in: $leaks"
}

run_cases backup_uploads_by_itself_and_never_over_an_unreadable_download
