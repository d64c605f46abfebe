#!/usr/bin/env bash
# End to end: the real executable in a real window under Xvfb, with SDL's disk audio driver
# recording what is heard. Usage: run_e2e.sh EXE BUNDLE
set -euo pipefail
exe=${1:?usage: run_e2e.sh EXE BUNDLE}
bundle=${2:?usage: run_e2e.sh EXE BUNDLE}
here=$(cd "$(dirname "$0")" && pwd)

if [ ! -f "$bundle/document.json" ]; then
  # 77: CTest's skip code (SKIP_RETURN_CODE), so a missing bundle is reported skipped, not passed
  echo "SKIP: $bundle has no document.json (the book's content is not built)"
  exit 77
fi
for tool in xvfb-run python3; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/zelvaro-e2e-XXXXXX")
keep=${ZELVARO_E2E_KEEP:-}
trap '[ -n "$keep" ] || rm -rf "$work"' EXIT
echo "work folder: $work"

# Twice, each on a free display number, black behind the window: on a screen taller than the
# stage (drawn one to one, so the screen must equal the shot) and on a small one (the stage
# scaled down, so a click must be mapped back through the scale).
status=0
for screen in 1280x1600 720x900; do
  echo "== screen $screen"
  mkdir -p "$work/$screen"
  xvfb-run -a -s "-screen 0 ${screen}x24 -br -nolisten tcp" \
    python3 "$here/check_window.py" "$exe" "$bundle" "$work/$screen" || status=1
done
echo "== a recitation line repeating"
mkdir -p "$work/recitation"
xvfb-run -a -s "-screen 0 1280x1600x24 -br -nolisten tcp" \
  python3 "$here/check_recitation.py" "$exe" "$bundle" "$work/recitation" || status=1
echo "== bookmarks with the mouse"
mkdir -p "$work/bookmarks"
xvfb-run -a -s "-screen 0 720x900x24 -br -nolisten tcp" \
  python3 "$here/check_bookmarks.py" "$exe" "$bundle" "$work/bookmarks" || status=1
exit $status
