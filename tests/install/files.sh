#!/usr/bin/env bash
# `cmake --install` into temporary places: the exact set of files, the executable, the desktop entry
# and the metainfo through their validators, the icon sizes, the install manifest, and the desktop
# entry's Exec line for prefixes that need quoting (DESTDIR staging, spaces, % " $ `; CMake itself
# cannot install under a path with a backslash).
#   tests/install/files.sh BUILD_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
build=$(cd "$1" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# An install straight into a prefix, as a user installs into ~/.local.
prefix="$tmp/home/.local"
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; fail "cmake --install failed"; finish install_files; }
diff <(installed_files) <(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort) ||
  fail "the installed files differ from the list (< expected, > installed)"
[ -z "$(find "$prefix" -type l)" ] || fail "links installed: $(find "$prefix" -type l)"
[ -x "$prefix/bin/velmora" ] && cmp -s "$prefix/bin/velmora" "$build/velmora" ||
  fail "bin/velmora is not the built executable"
cmp -s "$prefix/share/icons/hicolor/scalable/apps/velmora.svg" "$here/../../assets/icon/velmora.svg" ||
  fail "the scalable icon is not the drawing"
check_icons "$prefix"
entry="$prefix/share/applications/velmora.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate rejects the desktop entry"
appstreamcli validate --no-net --explain "$prefix/share/metainfo/app.velmora.Velmora.metainfo.xml" >"$tmp/as.log" 2>&1 ||
  { cat "$tmp/as.log"; fail "appstreamcli rejects the metainfo"; }
[ "$(entry_value "$entry" Exec)" = "$prefix/bin/velmora" ] || fail "Exec is $(entry_value "$entry" Exec)"
[ "$(entry_value "$entry" Icon)" = velmora ] || fail "Icon is $(entry_value "$entry" Icon)"
grep -q "<launchable type=\"desktop-id\">velmora.desktop</launchable>" "$prefix/share/metainfo/"*.xml ||
  fail "the metainfo does not name the desktop entry"
# The manifest lists every file, the desktop entry (written by install code) too, so an uninstall
# that reads it leaves nothing behind.
diff <(installed_files | sed "s|^|$prefix/|") <(LC_ALL=C sort "$build/install_manifest.txt") ||
  fail "install_manifest.txt differs from the installed files"

# `make install` under a prefix with a blank (the recipe quotes it). As under sudo, the recipe then
# installs what was built, here the build under test, instead of building a release copy first.
spaced="$tmp/with space/.local"
SUDO_USER=tester make --no-print-directory -C "$here/../.." install RELEASE="$build" PREFIX="$spaced" \
  >"$tmp/make-install.log" 2>&1 || { cat "$tmp/make-install.log"; fail "make install PREFIX='$spaced' failed"; }
diff <(installed_files) <(cd "$spaced" 2>/dev/null && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >/dev/null ||
  fail "make install PREFIX='$spaced' did not install every file there"

# Staged installs (DESTDIR) under prefixes whose path must be quoted in an Exec line. The expected
# values follow the desktop-entry rules: quotes around an argument with a reserved character, " ` $
# escaped inside them, % doubled, and every \ of the result doubled as a string value.
cases=(
  '/usr|/usr/bin/velmora'
  '/opt/Velmora Clock|"/opt/Velmora Clock/bin/velmora"'
  '/opt/100%|/opt/100%%/bin/velmora'
  '/opt/a"b$c`d|"/opt/a\\"b\\$c\\`d/bin/velmora"'
)
i=0
for c in "${cases[@]}"; do
  i=$((i + 1))
  p=${c%%|*} want=${c#*|}
  stage="$tmp/stage$i"
  DESTDIR="$stage" cmake --install "$build" --prefix "$p" >"$tmp/install.log" 2>&1 ||
    { cat "$tmp/install.log"; fail "staged install under '$p' failed"; continue; }
  diff <(installed_files | sed "s|^|.$p/|") <(cd "$stage" && find . -type f | LC_ALL=C sort) >/dev/null ||
    fail "staged install under '$p': files are not all under DESTDIR$p"
  e="$stage$p/share/applications/velmora.desktop"
  [ "$(entry_value "$e" Exec)" = "$want" ] || fail "prefix '$p': Exec is $(entry_value "$e" Exec), want $want"
  desktop-file-validate "$e" || fail "prefix '$p': desktop-file-validate rejects the entry"
done
finish install_files
