#!/usr/bin/env python3
"""The build refuses a wrong include by itself: a source file of each layer, compiled with that
layer's own flags from BUILD_DIR/compile_commands.json, cannot find a header of a layer above it or
of another feature, and still finds the headers of the layers below it."""
import json
import os
import shlex
import subprocess
import sys

build = sys.argv[1]
src = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", "..", "src"))
commands = json.load(open(os.path.join(build, "compile_commands.json")))


def flags_of(folder):
    """The compiler and the -I/-D/-std flags of a source file directly in src/<folder>/, compiled for
    the layer's own library vm_<last part of folder> (not for a library of one use, cmake/layers.cmake)."""
    library = f"/vm_{os.path.basename(folder)}.dir/"
    for entry in commands:
        if os.path.dirname(os.path.realpath(entry["file"])) == os.path.join(src, folder) and library in entry["command"]:
            args = shlex.split(entry["command"])
            return [args[0]] + [a for a in args[1:] if a.startswith(("-I", "-D", "-std", "-isystem"))]
    sys.exit(f"FAIL: no source of src/{folder} in {build}/compile_commands.json")


def compiles(folder, include):
    cmd = flags_of(folder) + ["-fsyntax-only", "-x", "c++", "-"]
    return subprocess.run(cmd, input=f'#include "{include}"\n', capture_output=True, text=True).returncode == 0


# (layer folder, include, found?)
cases = [
    ("base", "settings/settings.h", False),
    ("settings", "base/json_emit.h", True),
    ("settings", "platform/shell.h", False),
    ("platform", "core/app.h", False),
    ("platform", "settings/settings.h", True),
    ("core", "app/run.h", False),
    ("core", "windows/identify.h", False),
    ("core", "platform/gtk/worker.h", False),
    ("core", "platform/linux/https.h", True),
    ("windows", "tray/tray_sync.h", False),
    ("update", "account/client.h", False),
    ("update", "core/app.h", True),
    ("app", "platform/gtk/gtk_shell.h", False),
    ("app", "update/updater.h", True),
    ("platform/gtk", "core/app.h", False),
    ("platform/gtk", "platform/shell.h", True),
]
failed = 0
for folder, include, found in cases:
    if compiles(folder, include) != found:
        print(f"FAIL: src/{folder}: #include \"{include}\" is {'not ' if found else ''}found")
        failed = 1
if not failed:
    print("build layers: every include across the layers is refused, the ones below are found")
sys.exit(failed)
