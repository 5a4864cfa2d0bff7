#!/bin/sh
# check-link-seam.sh "LIBRARY..." OBJECT...: fails, naming each object and symbol, when one of the
# OBJECTs (object files, or static libraries of them) uses a symbol that one of the shared LIBRARYs
# (paths separated by blanks) defines. The build runs it on every library of src/ and on the
# program's own object, with the outside libraries that each does not link itself
# (cmake/link-seams.cmake).
set -eu
libraries=$1
shift
defined=$(mktemp)
trap 'rm -f "$defined"' EXIT
for library in $libraries; do
  # Dynamic symbols carry their version (name@@VERSION); an object's reference does not.
  nm -D --defined-only -P "$library" | awk '{ sub(/@.*/, "", $1); print $1 }'
done >"$defined"
# Lines "ARCHIVE[OBJECT]: SYMBOL U" (or "OBJECT: SYMBOL U") for every symbol an object uses without
# defining it.
uses=$(nm -A -u -P "$@" | awk 'NR == FNR { d[$1]; next } ($2 in d) { print "  " $1 " " $2 }' "$defined" -)
if [ -n "$uses" ]; then
  echo "An object uses an outside library that only the library of its one use links (cmake/layers.cmake):" >&2
  echo "$uses" >&2
  exit 1
fi
