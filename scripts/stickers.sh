#!/usr/bin/env bash
# Renders the photo stickers from their drawings (assets/stickers/*.svg) into dist/ex/*.webp.
# The pictures are committed, so the build never needs this; run it after changing a drawing.
# Each drawing's width and height are the sticker's pixel size.
# Needs rsvg-convert (librsvg2-bin) and cwebp (webp): see scripts/deps.d/catalog.apt.
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in rsvg-convert cwebp; do
  command -v "$tool" >/dev/null || { echo "stickers: $tool is missing (run scripts/deps.sh)" >&2; exit 1; }
done

mkdir -p dist/ex
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for svg in assets/stickers/*.svg; do
  name=$(basename "$svg" .svg)
  rsvg-convert --format=png -o "$tmp/$name.png" "$svg"
  # Lossy colour, lossless edges: the cut-out outline stays crisp over any background.
  cwebp -quiet -q 88 -m 6 -alpha_q 100 -exact "$tmp/$name.png" -o "dist/ex/$name.webp"
  echo "stickers: dist/ex/$name.webp"
done
