#!/usr/bin/env bash
# Installs what the tests need, builds, and runs the whole test suite, the web app's in headless
# Chromium included. `--native` leaves the web app out (its tools are then neither installed nor
# needed). JOBS bounds the parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
web=1
[ "${1:-}" = "--native" ] && web=0
if [ "$web" = 1 ]; then
  bash scripts/install-deps.sh --test --web
else
  bash scripts/install-deps.sh --test
fi
JOBS="${JOBS:-$(nproc)}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVARO_WERROR=ON
cmake --build build -j"$JOBS"
ctest --test-dir build --output-on-failure -j"$JOBS"
[ "$web" = 1 ] || exit 0
# The web app, built for WebAssembly, in headless Chromium against the native build's shots.
bash scripts/build-web.sh
bash tests/web/run_web_test.sh
