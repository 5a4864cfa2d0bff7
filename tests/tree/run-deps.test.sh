#!/usr/bin/env bash
# What `make run` and `make test` install: make run only what building and running the application
# need (no page test runner, no linters, no browser), make test everything. Each runs its dependency
# step, as `make -n` shows it, in a copy of the tree where apt-get and npm only record what they are
# asked and every Debian package counts as missing.
set -uo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tree/scripts" "$work/bin"
cp -r "$repo/scripts/deps.sh" "$repo/scripts/deps.d" "$work/tree/scripts/"
cp "$repo/package.json" "$repo/package-lock.json" "$work/tree/"
for tool in apt-get npm; do
  printf '#!/bin/sh\necho "%s $*" >> "%s"\n' "$tool" "$work/asked" > "$work/bin/$tool"
done
echo 'mkdir -p node_modules' >> "$work/bin/npm"
printf '#!/bin/sh\nexit 1\n' > "$work/bin/dpkg-query"
printf '#!/bin/sh\nexec "$@"\n' > "$work/bin/sudo"
chmod +x "$work"/bin/*

failed=0
# target, packages it must ask for, packages and commands it must not
while IFS='|' read -r target want refuse; do
  : > "$work/asked"
  rm -rf "$work/tree/node_modules"
  steps=$(make -n --no-print-directory -C "$repo" "$target" BUILD="$work/none") || { echo "FAIL: make -n $target"; exit 1; }
  deps=$(grep -E '(^|/)scripts/deps\.sh' <<<"$steps")
  [ -n "$deps" ] || { echo "FAIL: make $target installs nothing:"; echo "$steps"; failed=1; continue; }
  (cd "$work/tree" && PATH="$work/bin:$PATH" bash -c "$deps") >/dev/null 2>&1 ||
    { echo "FAIL: make $target's dependency step failed"; failed=1; continue; }
  installed=" $(grep '^apt-get .* install ' "$work/asked" | tr '\n' ' ') $(grep '^npm ' "$work/asked" | tr '\n' ' ')"
  for w in $want; do
    [[ "$installed" == *" $w "* ]] || { echo "FAIL: make $target does not install $w: $installed"; failed=1; }
  done
  for r in $refuse; do
    [[ "$installed" == *" $r "* ]] && { echo "FAIL: make $target installs $r, which it does not need"; failed=1; }
  done
done <<'CASES'
run|libwebkit2gtk-4.1-dev libgtk-3-dev cmake xvfb|npm chromium clang-format
test|libwebkit2gtk-4.1-dev chromium clang-format npm|
CASES
[ "$failed" = 0 ] && echo "make run installs what it runs; make test installs everything"
exit "$failed"
