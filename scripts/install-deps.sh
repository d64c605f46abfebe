#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
set -euo pipefail
pkgs=(build-essential cmake pkg-config python3 git
  libsdl2-dev libfreetype-dev libharfbuzz-dev libfribidi-dev libpng-dev libopusfile-dev
  libpugixml-dev nlohmann-json3-dev libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-core fonts-hosny-amiri espeak-ng sox opus-tools librsvg2-bin xdg-utils dpkg-dev)
# npm installs the pinned reference text below (and the web build's test tools); Debian's node
# comes without npm, a node that brings its own needs no package for it
command -v npm >/dev/null 2>&1 || pkgs+=(nodejs npm)
if [ "${1:-}" = "--test" ]; then
  pkgs+=(xvfb xauth libx11-6 libxtst6 libxdamage1 clang-format clang clang-tidy flake8 eslint)
fi
# The web build: Emscripten, the tools that unpack Debian's sources, the icon renderer, the font
# cutter and the module's optimiser.
if [ "${1:-}" = "--web" ] || [ "${2:-}" = "--web" ]; then
  pkgs+=(emscripten dpkg-dev librsvg2-bin chromium nodejs python3-fonttools binaryen)
fi
missing=()
for p in "${pkgs[@]}"; do dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p"); done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The source of the installed espeak-ng, for its phoneme tables: the content build compiles its
# Arabic table of ours with them (tools/content/voice_data.py). Fetched from Debian's archive with
# apt's own configuration of it, turned into source lines in a folder of ours, so the system's
# sources and lists are left as they are.
espeak_src=/usr/local/src/zelvaro/espeak-ng
espeak_ver="$(dpkg-query -W -f '${Version}' espeak-ng 2>/dev/null || true)"
if [ -n "$espeak_ver" ] && [ "$(cat "$espeak_src/.debian-version" 2>/dev/null)" != "$espeak_ver" ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  apt_dir="$(mktemp -d)"
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/parts" "$apt_dir/src"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && grep -q '^Types: deb$' "$f" && sed 's/^Types: deb$/Types: deb-src/' "$f" >"$apt_dir/parts/$(basename "$f")"
  done
  : >"$apt_dir/sources.list"
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$apt_dir/sources.list"
  fi
  apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
    -o "Dir::State::Lists=$apt_dir/lists" -o "APT::Sandbox::User=root")
  apt-get "${apt_opts[@]}" update -qq
  (cd "$apt_dir/src" && apt-get "${apt_opts[@]}" source -qq "espeak-ng=$espeak_ver" >/dev/null)
  unpacked="$(find "$apt_dir/src" -mindepth 1 -maxdepth 1 -type d -name 'espeak-ng-*' | head -n1)"
  [ -n "$unpacked" ] || { echo "install-deps: the source of espeak-ng $espeak_ver did not unpack" >&2; exit 1; }
  echo "$espeak_ver" >"$unpacked/.debian-version"
  $SUDO mkdir -p "$(dirname "$espeak_src")"
  $SUDO rm -rf "$espeak_src"
  $SUDO cp -r "$unpacked" "$espeak_src"
  rm -rf "$apt_dir"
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
