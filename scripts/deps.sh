#!/usr/bin/env bash
# Installs every build and test dependency that is missing. Safe to run again: it only installs
# what is not there yet, so a second run takes seconds.
#   scripts/deps.sh        everything (make test and the tools)
#   scripts/deps.sh run    only what building and running the application need (make run): the lists
#                          that hold the line "# make run skips this list" and the npm dev packages
#                          (the page test runner and the linters) are left out
#   Debian packages: one name per line in scripts/deps.d/*.apt ('#' starts a comment).
#   npm dev packages: package.json / package-lock.json at the top of the tree.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-all}
case "$mode" in
  all | run) ;;
  *) echo "deps: unknown mode '$mode' (all or run)" >&2; exit 2 ;;
esac

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi

lists=(scripts/deps.d/*.apt)
if [ "$mode" = run ]; then
  mapfile -t lists < <(grep -Lx '# make run skips this list' "${lists[@]}")
fi
wanted=$(cat "${lists[@]}" | sed -e 's/#.*//' | tr -s ' \t' '\n' | grep -v '^$' | sort -u)
missing=()
for pkg in $wanted; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
  $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

[ "$mode" = run ] && exit 0

# Node.js: the machine's own when it has one (it brings npm), Debian's otherwise.
if ! command -v npm >/dev/null 2>&1; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
  $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends nodejs npm >/dev/null
fi

# npm dev packages (the page test runner). Re-run npm only when the lock file changed.
if [ -f package-lock.json ]; then
  stamp=node_modules/.deps-stamp
  sum=$(sha256sum package-lock.json | cut -d' ' -f1)
  if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$sum" ]; then
    echo "deps: installing npm dev packages"
    npm ci --no-audit --no-fund --loglevel=error
    echo "$sum" > "$stamp"
  fi
fi
