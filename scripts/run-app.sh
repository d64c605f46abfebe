#!/usr/bin/env bash
# Installs what the application needs, builds it and its bundle (not the tests or benchmarks)
# and opens the window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target zelvaro bundle
exec ./build/zelvaro "$@"
