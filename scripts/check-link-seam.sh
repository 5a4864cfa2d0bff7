#!/bin/sh
# check-link-seam.sh ARCHIVE STAMP LIBRARY...: fails, naming each object and symbol, when an object of
# the static library ARCHIVE uses a symbol that one of the shared LIBRARYs defines; otherwise touches
# STAMP. The build runs it on every library of src/ with the outside libraries that library does not
# link itself (cmake/link-seams.cmake).
set -eu
archive=$1
stamp=$2
shift 2
rm -f "$stamp"
defined=$(mktemp)
trap 'rm -f "$defined"' EXIT
for library in "$@"; do
  # Dynamic symbols carry their version (name@@VERSION); an object's reference does not.
  nm -D --defined-only -P "$library" | awk '{ sub(/@.*/, "", $1); print $1 }'
done >"$defined"
# Lines "ARCHIVE[OBJECT]: SYMBOL U" for every symbol an object uses without defining it.
uses=$(nm -A -u -P "$archive" | awk 'NR == FNR { d[$1]; next } ($2 in d) { print "  " $1 " " $2 }' "$defined" -)
if [ -n "$uses" ]; then
  echo "$archive uses an outside library that only the library of its one use links (cmake/layers.cmake):" >&2
  echo "$uses" >&2
  exit 1
fi
touch "$stamp"
