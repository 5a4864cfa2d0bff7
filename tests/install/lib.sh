# shellcheck shell=bash
# Shared by the install tests: what an install holds, and small checks.

# Every file an install puts under its prefix, sorted.
installed_files() {
  cat <<'LIST'
bin/velmora
share/applications/velmora.desktop
share/doc/velmora/changelog.gz
share/doc/velmora/copyright
share/icons/hicolor/128x128/apps/velmora.png
share/icons/hicolor/16x16/apps/velmora.png
share/icons/hicolor/22x22/apps/velmora.png
share/icons/hicolor/24x24/apps/velmora.png
share/icons/hicolor/256x256/apps/velmora.png
share/icons/hicolor/32x32/apps/velmora.png
share/icons/hicolor/48x48/apps/velmora.png
share/icons/hicolor/512x512/apps/velmora.png
share/icons/hicolor/64x64/apps/velmora.png
share/icons/hicolor/scalable/apps/velmora.svg
share/man/man1/velmora.1.gz
share/metainfo/app.velmora.Velmora.metainfo.xml
LIST
}

fails=0
fail() { printf '  FAIL: %s\n' "$*"; fails=$((fails + 1)); }

# png_size FILE: "WIDTHxHEIGHT" from the PNG header, nothing when the file is not a PNG.
png_size() {
  [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || return 1
  local w h
  w=$(od -An -tu4 --endian=big -j16 -N4 "$1" | tr -d ' ')
  h=$(od -An -tu4 --endian=big -j20 -N4 "$1" | tr -d ' ')
  echo "${w}x${h}"
}

# check_icons ROOT: each hicolor PNG under ROOT/share is a picture of its folder's size.
check_icons() {
  local png size
  for png in "$1"/share/icons/hicolor/*x*/apps/velmora.png; do
    size=$(basename "$(dirname "$(dirname "$png")")")
    [ "$(png_size "$png")" = "$size" ] || fail "$png is $(png_size "$png" || echo 'not a PNG'), not $size"
  done
}

# entry_value FILE KEY: the value of KEY in the [Desktop Entry] group.
entry_value() { sed -n "/^\[Desktop Entry\]/,/^\[/s/^$2=//p" "$1"; }

finish() {
  if [ "$fails" -eq 0 ]; then echo "$1: all passed"; else echo "$1: $fails failure(s)"; fi
  exit $((fails > 0))
}
