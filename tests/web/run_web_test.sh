#!/usr/bin/env bash
# The browser test: the native build's shots of two states, then the web app in headless
# Chromium against them. Needs build/zelvaro and build-web/site (scripts/build-web.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
out=${1:-$root/build-web/test-shots}
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
printf 'wait 3000\nshot %s/native-start.png\ntap mcPlay.btnPlay\nwait 3000\nshot %s/native-main.png\n' \
  "$out" "$out" | build/zelvaro --headless --bundle build/bundle --data-dir "$data" --script -
cd tests/web
[ -d node_modules/puppeteer-core ] && [ -d node_modules/lighthouse ] || npm ci --no-audit --no-fund
node web_test.mjs "$root/build-web/site" "$out/native-start.png" "$out/native-main.png" "$out"
