#!/usr/bin/env bash
# The browser test: builds the browser version (scripts/build-web.sh) and the native program,
# then plays the game in headless Chromium (WebGL 2 on SwiftShader) with Node's test runner
# (tests/web): the page loads and draws, real touches clear the first level, progress survives a
# reload, a bad scene is reported on the page, every shipped solution ends at the same frame
# (and with the same dump) as natively, and the browser's recording replays natively.
# Screenshots of the run go to build-web/shots/. CI runs this after scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
export ROPEHAUL_WEB_JOBS=${ROPEHAUL_WEB_JOBS:-$jobs}

bash scripts/setup.sh web browser
ROPEHAUL_WERROR=ON bash scripts/build-web.sh
# The native program the browser's results are compared with (up to date after scripts/test.sh).
[ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DROPEHAUL_WERROR=ON >/dev/null
cmake --build build -j "$jobs" --target ropehaul >/dev/null
node --test tests/web/
