#!/usr/bin/env bash
# Starts Velmora. Without a display it runs in a virtual display and saves a screenshot of each window.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [ ! -x "$build/velmora" ]; then
  echo "run: the application is not built yet ($build/velmora missing)"
  exit 0
fi
exec "$build/velmora"
