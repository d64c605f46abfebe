#!/usr/bin/env bash
# A contributor's short loop on an already set-up machine; installs nothing.
#   dev.sh build     configure (once) and build the tree in build/
#   dev.sh test      the C++ and content suites on the built tree, without the window's e2e run
#   dev.sh format    clang-format every tracked C++ file in place (format --check: only report)
#   dev.sh lint      clang-tidy on the runtime, flake8 on the Python, eslint on the web page
# JOBS bounds the parallel jobs (default: every core); BUILD the build folder (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS="${JOBS:-$(nproc)}"
BUILD="${BUILD:-build}"

need() {
  command -v "$1" >/dev/null 2>&1 && return 0
  echo "dev.sh: $1 is not installed (Debian package: $2); scripts/install-deps.sh --test has it" >&2
  exit 1
}

configure() {
  [ -f "$BUILD/CMakeCache.txt" ] && return 0
  cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVARO_WERROR=ON
}

case "${1:-}" in
  build)
    need cmake cmake
    configure
    cmake --build "$BUILD" -j"$JOBS"
    ;;
  test)
    [ -f "$BUILD/CTestTestfile.cmake" ] || { echo "dev.sh: no built tree in $BUILD: run dev.sh build" >&2; exit 1; }
    ctest --test-dir "$BUILD" --output-on-failure -j"$JOBS" -LE e2e
    ;;
  format)
    need clang-format clang-format
    if [ "${2:-}" = "--check" ]; then
      git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
    else
      git ls-files '*.cpp' '*.h' | xargs clang-format -i
    fi
    ;;
  lint)
    need clang-tidy clang-tidy
    need flake8 flake8
    need eslint eslint
    status=0
    [ -f "$BUILD/compile_commands.json" ] || configure
    # the core: the runtime's own sources, against the build's compile commands
    git ls-files 'runtime/*.cpp' | xargs -P "$JOBS" -n 4 clang-tidy -p "$BUILD" --quiet || status=1
    flake8 . || status=1
    # Debian's eslint finds its modules through NODE_PATH when another node is first on PATH
    NODE_PATH=/usr/share/nodejs eslint -f unix platform/web/site/*.js || status=1
    # eslint 6 cannot parse top-level await: the test and bench modules get a syntax check
    for f in $(git ls-files '*.mjs'); do node --check "$f" || status=1; done
    exit $status
    ;;
  *)
    sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
    ;;
esac
