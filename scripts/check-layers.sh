#!/usr/bin/env bash
# The include rule of src/: each folder includes only the layers below it, and only src/platform/gtk
# includes GTK, GDK, WebKit, X11 or AppIndicator headers.
#   settings <- platform (+ platform/linux) <- core <- features (wins, tray, account, sysinfo, update)
#   <- lib <- main.cpp;   platform/gtk includes only platform and settings, and only main.cpp includes it.
# Prints each offending line and fails when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

grep -rnE '^[[:space:]]*#[[:space:]]*include' src --include='*.h' --include='*.cpp' --include='*.c' | awk '
  # The layer of a path under src/: platform/gtk on its own, a feature by its own name.
  function layer(p) {
    if (p ~ /^base\//) return "base"
    if (p ~ /^settings\//) return "settings"
    if (p ~ /^platform\/gtk\//) return "gtk"
    if (p ~ /^platform\//) return "platform"
    if (p ~ /^core\//) return "core"
    if (p ~ /^(wins|tray|account|sysinfo|update)\//) { split(p, a, "/"); return "feature:" a[1] }
    if (p ~ /^lib\//) return "lib"
    if (p == "main.cpp") return "main"
    return ""
  }
  function rank(l) {
    if (l == "base") return -1
    if (l == "settings") return 0
    if (l == "platform") return 1
    if (l == "gtk" || l == "core") return 2
    if (l ~ /^feature:/) return 3
    if (l == "lib") return 4
    return 5
  }
  function allowed(from, to) {
    if (from == to || from == "main") return 1
    if (from == "gtk") return to == "base" || to == "settings" || to == "platform"
    if (to == "gtk") return 0
    if (from ~ /^feature:/ && to ~ /^feature:/) return 0
    return rank(to) < rank(from)
  }
  {
    file = $0; sub(/:.*/, "", file)
    text = $0; sub(/^[^:]*:[0-9]+:/, "", text)
    lineno = $0; sub(/^[^:]*:/, "", lineno); sub(/:.*/, "", lineno)
    rel = file; sub(/^src\//, "", rel)
    from = layer(rel)
    if (from == "") { print file ":" lineno ": file outside the known layers"; bad = 1; next }
    if (text ~ /<(gtk|gdk|gdk-pixbuf|webkit2|webkit|X11|libayatana-appindicator|libappindicator)\//) {
      if (from != "gtk") { print file ":" lineno ": toolkit header outside src/platform/gtk: " text; bad = 1 }
      next
    }
    if (match(text, /"[a-z_]+\/[^"]*"/)) {
      target = substr(text, RSTART + 1, RLENGTH - 2)
      to = layer(target)
      if (to == "") next  # relative to the including file (tools/embed.cpp)
      if (!allowed(from, to)) { print file ":" lineno ": " from " may not include " target; bad = 1 }
    }
  }
  END {
    if (bad) { print "layers: the includes above break the layer rule (README, Where things live)" > "/dev/stderr"; exit 1 }
    print "layers: ok"
  }'
