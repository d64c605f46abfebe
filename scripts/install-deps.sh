#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
set -euo pipefail
pkgs=(build-essential cmake pkg-config python3 git
  libsdl2-dev libfreetype-dev libharfbuzz-dev libfribidi-dev libpng-dev libopusfile-dev
  libpugixml-dev nlohmann-json3-dev libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-core fonts-hosny-amiri espeak-ng sox opus-tools librsvg2-bin xdg-utils)
# npm installs the pinned reference text below (and the web build's test tools); Debian's node
# comes without npm, a node that brings its own needs no package for it
command -v npm >/dev/null 2>&1 || pkgs+=(nodejs npm)
if [ "${1:-}" = "--test" ]; then
  pkgs+=(xvfb xauth libx11-6 libxtst6 clang-format clang clang-tidy flake8 eslint)
fi
# The web build: Emscripten, the tools that unpack Debian's sources, and the icon renderer.
if [ "${1:-}" = "--web" ] || [ "${2:-}" = "--web" ]; then
  pkgs+=(emscripten dpkg-dev librsvg2-bin chromium nodejs)
fi
missing=()
for p in "${pkgs[@]}"; do dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p"); done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The reference Quran text the content build checks against, pinned by its lock file; it is read
# at build time only and never copied into the bundle.
ref="$(cd "$(dirname "$0")/.." && pwd)/tools/quran-reference"
want="$(sed -n 's/.*"version": "\(.*\)".*/\1/p' "$ref/package-lock.json" | sed -n 3p)"
have=""
if [ -f "$ref/node_modules/quran-json/package.json" ]; then
  have="$(sed -n 's/.*"version": "\(.*\)".*/\1/p' "$ref/node_modules/quran-json/package.json" | head -1)"
fi
if [ "$have" != "$want" ]; then
  (cd "$ref" && npm ci --ignore-scripts --no-audit --no-fund)
fi
