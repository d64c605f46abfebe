#!/usr/bin/env bash
# Installs what the tests need, builds, and runs the whole test suite. JOBS bounds the parallel
# jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --test --web
JOBS="${JOBS:-$(nproc)}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVARO_WERROR=ON
cmake --build build -j"$JOBS"
ctest --test-dir build --output-on-failure -j"$JOBS"
# The web app, built for WebAssembly, in headless Chromium against the native build's shots.
bash scripts/build-web.sh
bash tests/web/run_web_test.sh
