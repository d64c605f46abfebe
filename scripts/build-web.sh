#!/usr/bin/env bash
# Builds the web app into build-web/site/ (a static folder: any static host serves it).
# With --serve, then serves it on http://localhost:8080/ (PORT to change).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --web
bash scripts/build-web-deps.sh build-web/deps
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
cache=()
[ -d build/speech-cache ] && cache=(-DZELVARO_SPEECH_CACHE="$PWD/build/speech-cache")
# Built for size: on a phone the module's download outweighs the few milliseconds -O3 saves.
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=MinSizeRel -DZELVARO_WEB_DEPS="$PWD/build-web/deps" \
  "${cache[@]}" >/dev/null
cmake --build build-web -j"${JOBS:-$(nproc)}"
if [ "${1:-}" = "--serve" ]; then
  port=${PORT:-8080}
  echo "serving build-web/site on http://localhost:$port/"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/site
fi
