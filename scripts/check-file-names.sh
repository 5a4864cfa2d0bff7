#!/usr/bin/env bash
# No two files under src/ share a name, so an include picture or a reader cannot pair the wrong ones
# (a contract and the feature that uses it, say). Names every clash, one line each; fails on any.
# Usage: scripts/check-file-names.sh [tree]   (default: this repository)
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
clashes=$(cd "$root" && find src -type f | sort | awk -F/ '
  { paths[$NF] = paths[$NF] " " $0; count[$NF]++ }
  END { for (name in count) if (count[name] > 1) print name ":" paths[name] }' | sort)
if [[ -n $clashes ]]; then
  echo "files of the same name under src/:"
  echo "$clashes"
  exit 1
fi
echo "file names: ok"
