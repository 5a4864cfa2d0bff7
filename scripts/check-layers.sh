#!/usr/bin/env bash
# The include rule of src/ (docs/ARCHITECTURE.md): each folder includes only the layers below it,
#   base <- settings <- platform (+ platform/linux) <- core <- features (windows, tray, account, sysinfo,
#   update) <- app <- main.cpp;   platform/gtk includes only platform, settings and base, and only
#   main.cpp includes it;
# and only src/platform/gtk includes the desktop's toolkit headers (GTK, GDK, GLib/GIO, WebKit, X11,
# AppIndicator, libnotify, libsecret, epoxy, cairo, pango).
# Every include is resolved as the compiler would (quoted: beside the including file first, then from
# src/; angle brackets: from src/ when the path names a project file or folder), so relative paths and
# project paths in angle brackets are checked too. An include whose file is given by a macro cannot be
# checked and is refused. Prints each offending line and fails when there is one.
# The build enforces most of this as well (cmake/layers.cmake); this check also sees relative paths.
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 - <<'EOF'
import os
import re
import sys

SRC = os.path.realpath("src")
FEATURES = ("windows", "tray", "account", "sysinfo", "update")
FOLDERS = ("base", "settings", "platform", "core", "app") + FEATURES
RANK = {"base": 0, "settings": 1, "platform": 2, "gtk": 2, "core": 3, "feature": 4, "app": 5, "main": 6}
TOOLKIT = re.compile(
    r"^(gtk|gdk|gdk-pixbuf|gdkx|webkit2|webkit|jsc|X11|libayatana-appindicator|libappindicator|glib|gio"
    r"|gobject|gmodule|libnotify|libsecret|epoxy|cairo|pango)(/|[-.])")
DIRECTIVE = re.compile(r"^\s*(?:#|%:)\s*(?:include|include_next|import)\b\s*(.*)$")


def layer(rel):
    """The layer of a path relative to src/, or None outside the known layers."""
    parts = rel.split("/")
    if rel == "main.cpp":
        return "main"
    if parts[0] == "platform" and len(parts) > 2 and parts[1] == "gtk":
        return "gtk"
    if parts[0] in FEATURES and len(parts) > 1:
        return "feature:" + parts[0]
    if parts[0] in FOLDERS and len(parts) > 1:
        return parts[0]
    return None


def allowed(frm, to):
    if frm == to or frm == "main":
        return True
    if frm == "gtk":
        return to in ("base", "settings", "platform")
    if to == "gtk":
        return False
    if frm.startswith("feature:") and to.startswith("feature:"):
        return False
    return RANK[to.split(":")[0]] < RANK[frm.split(":")[0]]


def logical_lines(text):
    """(line number, line) with backslash-newline continuations joined, as the preprocessor does."""
    lines = text.split("\n")
    i = 0
    while i < len(lines):
        start, line = i + 1, lines[i]
        while line.endswith("\\") and i + 1 < len(lines):
            i += 1
            line = line[:-1] + lines[i]
        yield start, line
        i += 1


def resolve(including, quoted, path):
    """The included file relative to src/ ("" for a file outside src/), or None for a system header."""
    here = os.path.dirname(including)
    beside = os.path.normpath(os.path.join(here, path))
    from_src = os.path.normpath(os.path.join(SRC, path))
    first = path.split("/")[0]
    if quoted and (os.path.exists(beside) or first in (".", "..")):
        target = beside
    elif os.path.exists(from_src) or first in FOLDERS or path == "main.cpp":
        target = from_src
    else:
        return None
    target = os.path.realpath(target)
    if target != SRC and not target.startswith(SRC + os.sep):
        return ""
    return os.path.relpath(target, SRC)


bad = []
for root, dirs, files in os.walk(SRC):
    dirs.sort()
    for name in sorted(files):
        if name == "CMakeLists.txt" or name.endswith(".cmake"):
            continue
        full = os.path.join(root, name)
        rel = os.path.relpath(full, SRC)
        shown = "src/" + rel
        frm = layer(rel)
        if frm is None:
            bad.append(f"{shown}: file outside the known layers")
            continue
        with open(full, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for lineno, line in logical_lines(text):
            m = DIRECTIVE.match(line)
            if not m:
                continue
            where = f"{shown}:{lineno}: "
            rest = m.group(1)
            spec = re.match(r'"([^"]*)"|<([^>]*)>', rest)
            if not spec:
                bad.append(where + "include through a macro (name the header): " + line.strip())
                continue
            quoted = spec.group(1) is not None
            path = spec.group(1) if quoted else spec.group(2)
            target = resolve(full, quoted, path)
            if target is None:
                if TOOLKIT.match(path) and frm != "gtk":
                    bad.append(where + "toolkit header outside src/platform/gtk: " + line.strip())
                continue
            if target == "":
                bad.append(where + "includes a file outside src/: " + line.strip())
                continue
            to = layer(target)
            if to is None:
                bad.append(where + "includes a file outside the known layers: " + line.strip())
            elif not allowed(frm, to):
                bad.append(where + f"{frm} may not include {to} (src/{target}): " + line.strip())

for b in bad:
    print(b)
if bad:
    print("layers: the includes above break the layer rule of src/ (see docs/ARCHITECTURE.md)", file=sys.stderr)
    sys.exit(1)
print("layers: ok")
EOF
