#!/usr/bin/env python3
"""check-includes.py --stamp STAMP --file FILE --visible FOLDER,... -- COMPILER FLAG...

Preprocesses FILE (a source or header under src/) with COMPILER FLAG..., the flags of the target that
owns it, and checks every include the compiler followed (its -H tree) against the layer rule of src/
(docs/ARCHITECTURE.md): each file under src/ that FILE reaches lies in FILE's own folder or in one of
the VISIBLE folders (those of its layer and of the layers below it); nothing is reached elsewhere in
the project tree; and only files of src/platform/gtk include the desktop's toolkit headers directly.
Names the including and the included file of each fault and fails; otherwise writes STAMP and the
depfile STAMP.d (every file FILE reached), so the build re-runs the check when one of them changes.
The build runs it on every file of every library of src/ (cmake/include-checks.cmake)."""
import argparse
import os
import re
import subprocess
import sys

TOOLKIT_FOLDER = "platform/gtk"
# Header folders of the desktop's toolkit: GTK, GDK, GLib/GIO, WebKit, X11, AppIndicator, libnotify,
# libsecret, epoxy, cairo, pango (and what they bring along).
TOOLKIT = re.compile(
    r"/(gtk-3\.0|gdk-pixbuf-2\.0|glib-2\.0|gio-unix-2\.0|webkitgtk-[0-9.]+|libsoup-[0-9.]+|X11"
    r"|libayatana-appindicator3?-[0-9.]+|libnotify|libsecret-1|epoxy|cairo|pango-1\.0|harfbuzz"
    r"|atk-1\.0|at-spi2-atk|at-spi-2\.0)/")
TREE = re.compile(r"^(\.+) (.*)$")

parser = argparse.ArgumentParser()
parser.add_argument("--stamp", required=True)
parser.add_argument("--file", required=True)
parser.add_argument("--visible", default="")
parser.add_argument("command", nargs=argparse.REMAINDER)
args = parser.parse_args()
command = args.command[1:] if args.command[:1] == ["--"] else args.command
# An empty list of include directories or definitions comes as a bare -I or -D.
command = [a for a in command if a not in ("-I", "-D")]

here = os.path.dirname(os.path.realpath(__file__))
project = os.path.dirname(here)
src = os.path.join(project, "src")
binary = os.path.realpath(os.path.dirname(args.stamp))
while binary != "/" and not os.path.exists(os.path.join(binary, "CMakeCache.txt")):
    binary = os.path.dirname(binary)
checked = os.path.realpath(args.file)
visible = {f for f in args.visible.split(",") if f}


def under(path, root):
    return path == root or path.startswith(root + os.sep)


def shown(path):
    return os.path.relpath(path, project) if under(path, project) else path


def folder_of(path):
    """The folder of a path under src/, relative to src/ ("" for src/ itself)."""
    folder = os.path.relpath(os.path.dirname(path), src)
    return "" if folder == "." else folder


own = folder_of(checked)
try:
    os.remove(args.stamp)
except FileNotFoundError:
    pass
os.makedirs(os.path.dirname(args.stamp), exist_ok=True)
language = ["-x", "c++"] if checked.endswith(".h") else []
run = subprocess.run(
    # Warnings (a header's #pragma once in a main file) are the compile's business, not this check's.
    command + ["-w", "-E", "-H", "-MD", "-MT", args.stamp, "-MF", args.stamp + ".d", "-o", os.devnull]
    + language + [args.file],
    capture_output=True, text=True)

bad = []
stack = [checked]
other = []
tree_done = False
for line in run.stderr.splitlines():
    m = TREE.match(line) if not tree_done else None
    if not m:
        tree_done = tree_done or line.startswith("Multiple include guards may be useful for:")
        if not tree_done:
            other.append(line)
        continue
    depth, path = len(m.group(1)), os.path.realpath(m.group(2))
    del stack[depth:]
    includer = stack[depth - 1] if depth - 1 < len(stack) else None
    stack.append(path)
    if includer is None or not under(includer, src):
        continue  # what a header outside src/ includes is its own business
    edge = f"{shown(includer)} includes {shown(path)}"
    if under(path, src):
        folder = folder_of(path)
        if folder != own and folder not in visible:
            bad.append(f"{edge}: src/{folder} is not a layer below {shown(checked)}'s own")
    elif under(path, binary):
        continue  # made by the build (the layers' header links resolve to src/ above)
    elif under(path, project):
        bad.append(f"{edge}: a file outside src/")
    elif TOOLKIT.search(path) and not under(includer, os.path.join(src, TOOLKIT_FOLDER)):
        bad.append(f"{edge}: a toolkit header outside src/{TOOLKIT_FOLDER}")

if run.returncode != 0:
    bad.append(f"{shown(checked)}: the compiler cannot follow its includes:")
    bad.extend("  " + line for line in other)
if bad:
    for b in dict.fromkeys(bad):
        print(b, file=sys.stderr)
    print("includes: the includes above break the layer rule of src/ (see docs/ARCHITECTURE.md)",
          file=sys.stderr)
    try:
        os.remove(args.stamp + ".d")
    except FileNotFoundError:
        pass
    sys.exit(1)
with open(args.stamp, "w"):
    pass
