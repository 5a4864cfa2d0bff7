#!/usr/bin/env bash
# `cpack -G DEB`: the package holds exactly the installed files under /usr, owned by root, with the
# control fields (name, version, architecture, the maintainer build setting, library dependencies),
# and lintian finds no error in it (a copyright file, a changelog and a manual page are shipped).
#   tests/install/deb.sh BUILD_DIR MAINTAINER
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
build=$(cd "$1" && pwd)
maintainer=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp" >"$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log"; fail "cpack -G DEB failed"; finish install_deb; }
arch=$(dpkg --print-architecture)
deb="$tmp/velmora_0.1.0_$arch.deb"
[ -f "$deb" ] || { fail "no $(basename "$deb"): $(ls "$tmp")"; finish install_deb; }

dpkg-deb -c "$deb" >"$tmp/contents" || fail "dpkg-deb -c cannot read the package"
diff <(installed_files | sed 's|^|./usr/|') <(awk '$1 !~ /^d/ { print $6 }' "$tmp/contents" | LC_ALL=C sort) ||
  fail "the package's files differ from the list (< expected, > packaged)"
awk '$2 != "root/root" { bad = 1; print "  not root-owned: " $0 } END { exit bad }' "$tmp/contents" ||
  fail "files not owned by root"
grep -q '^-rwxr-xr-x .* \./usr/bin/velmora$' "$tmp/contents" || fail "usr/bin/velmora is not mode 0755"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = velmora ] || fail "Package is $(field Package)"
[ "$(field Version)" = 0.1.0 ] || fail "Version is $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is $(field Architecture)"
[ "$(field Maintainer)" = "$maintainer" ] || fail "Maintainer is $(field Maintainer), want $maintainer"
for lib in libgtk-3-0 libwebkit2gtk-4.1-0 libayatana-appindicator3-1 libnotify4; do
  field Depends | tr ',' '\n' | grep -q "^ *$lib\b" || fail "Depends lacks $lib: $(field Depends)"
done

# Errors fail; warnings and notes are printed for whoever reads the log.
lintian --fail-on error "$deb" >"$tmp/lintian.log" 2>&1 || fail "lintian reports errors"
sed 's/^/  lintian: /' "$tmp/lintian.log"

dpkg-deb -x "$deb" "$tmp/root" || fail "dpkg-deb -x failed"
zcat "$tmp/root/usr/share/man/man1/velmora.1.gz" | grep -q '^\.SH NAME' || fail "the manual page has no NAME section"
zcat "$tmp/root/usr/share/doc/velmora/changelog.gz" | head -1 | grep -q '^velmora (0\.1\.0) ' ||
  fail "the changelog does not start with this version"
[ "$(entry_value "$tmp/root/usr/share/applications/velmora.desktop" Exec)" = /usr/bin/velmora ] ||
  fail "the packaged desktop entry does not start /usr/bin/velmora"
check_icons "$tmp/root/usr"
finish install_deb
