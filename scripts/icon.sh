#!/usr/bin/env bash
# Renders the game's icon (packaging/icon/Icon.json: a puller hauling the crate by its rope) with
# the game itself, offscreen, at every size the desktop uses, and rounds its corners:
# assets/icons/ropehaul-<size>.png (the window's icon and, installed, the desktop's).
# Usage: bash scripts/icon.sh   (after a build; SDL's offscreen driver, no display needed)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${ROPEHAUL:-build/ropehaul}
out=assets/icons
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for size in 32 48 64 128 256 512; do
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$bin" --headless --levels packaging/icon --scene Icon \
    --screen "${size}x${size}" --frames 3 --data-dir "$work/data" --screenshot "$work/$size.png" >/dev/null
  python3 scripts/round-icon.py "$work/$size.png" "$out/ropehaul-$size.png"
done
ls -l "$out"
