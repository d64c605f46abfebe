#!/usr/bin/env bash
# Builds the C libraries the web build links, for WebAssembly, from Debian's source packages.
# Emscripten's ports would be downloaded at build time, so they are not used.
# Usage: build-web-deps.sh [OUT]   (default: build-web/deps). Leaves OUT/include and OUT/lib.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$(realpath -m "${1:-build-web/deps}")
src=$out/src
stamp=$out/.built-v1
if [ -f "$stamp" ]; then
  echo "web deps: up to date in $out"
  exit 0
fi
mkdir -p "$src" "$out/include" "$out/lib"

# Debian's emscripten runs under whatever node is first on PATH; its acorn lives in Debian's tree.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# apt-get source needs deb-src lines; add them beside the binary ones if the machine lacks them.
if ! apt-get source --print-uris zlib >/dev/null 2>&1; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    grep -q '^Types: deb$' "$f" || continue
    sed 's/^Types: deb$/Types: deb-src/' "$f" | $SUDO tee "/etc/apt/sources.list.d/src-$(basename "$f")" >/dev/null
  done
  if [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $SUDO tee /etc/apt/sources.list.d/src-main.list >/dev/null
  fi
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
fi

# Fetches one source package, falling back to older versions the archive still lists (a
# mirror may lack the newest security upload's sources). Prints the unpacked folder.
fetch() {
  local pkg=$1 dir
  cd "$src"
  dir=$(find . -maxdepth 1 -type d -name "$2" | head -n1)
  if [ -z "$dir" ]; then
    local ok=""
    for v in "" $(apt-cache showsrc "$pkg" | sed -n 's/^Version: //p' | sort -ruV); do
      local arg=$pkg
      [ -n "$v" ] && arg="$pkg=$v"
      if apt-get source -qq "$arg" >"$src/$pkg.log" 2>&1; then
        ok=1
        break
      fi
    done
    [ -n "$ok" ] || { echo "web deps: cannot fetch the source of $pkg" >&2; cat "$src/$pkg.log" >&2; exit 1; }
    dir=$(find . -maxdepth 1 -type d -name "$2" | head -n1)
    [ -n "$dir" ] || { echo "web deps: $pkg unpacked under an unexpected name" >&2; exit 1; }
  fi
  cd "$root"
  echo "$src/${dir#./}"
}

CFLAGS="-O2 -fPIC"
ar_lib() {  # ar_lib NAME OBJDIR
  rm -f "$out/lib/lib$1.a"
  emar rcs "$out/lib/lib$1.a" "$2"/*.o
}
compile_all() {  # compile_all OBJDIR FLAGS... -- SOURCES...
  local obj=$1
  shift
  local flags=()
  while [ "$1" != "--" ]; do
    flags+=("$1")
    shift
  done
  shift
  mkdir -p "$obj"
  local pids=()
  for s in "$@"; do
    local base
    base=$(basename "$s")
    case "$s" in
      *.cc | *.cpp) em++ $CFLAGS "${flags[@]}" -c "$s" -o "$obj/${base%.*}.o" & ;;
      *) emcc $CFLAGS "${flags[@]}" -c "$s" -o "$obj/${base%.*}.o" & ;;
    esac
    pids+=($!)
    if [ ${#pids[@]} -ge "$(nproc)" ]; then
      wait "${pids[0]}"
      pids=("${pids[@]:1}")
    fi
  done
  for p in "${pids[@]}"; do wait "$p"; done
}
obj=$out/obj

echo "web deps: zlib"
d=$(fetch zlib 'zlib-*')
compile_all "$obj/z" -DZ_HAVE_UNISTD_H -- "$d"/{adler32,compress,crc32,deflate,gzclose,gzlib,gzread,gzwrite,infback,inffast,inflate,inftrees,trees,uncompr,zutil}.c
ar_lib z "$obj/z"
cp "$d/zlib.h" "$d/zconf.h" "$out/include/"

echo "web deps: libpng"
d=$(fetch libpng1.6 'libpng1.6-*')
cp "$d/scripts/pnglibconf.h.prebuilt" "$d/pnglibconf.h"
compile_all "$obj/png" -I"$out/include" -DPNG_ARM_NEON_OPT=0 -DPNG_INTEL_SSE_OPT=0 -- \
  "$d"/{png,pngerror,pngget,pngmem,pngpread,pngread,pngrio,pngrtran,pngrutil,pngset,pngtrans,pngwio,pngwrite,pngwtran,pngwutil}.c
ar_lib png "$obj/png"
cp "$d/png.h" "$d/pngconf.h" "$d/pnglibconf.h" "$out/include/"

echo "web deps: freetype"
d=$(fetch freetype 'freetype-2*')
emcmake cmake -S "$d" -B "$obj/freetype" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
  -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
  -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$out/lib/libz.a" -DZLIB_INCLUDE_DIR="$out/include" \
  -DCMAKE_INSTALL_PREFIX="$out" >"$obj/freetype.log"
cmake --build "$obj/freetype" -j"$(nproc)" >>"$obj/freetype.log"
cmake --install "$obj/freetype" >>"$obj/freetype.log"

echo "web deps: harfbuzz"
d=$(fetch harfbuzz 'harfbuzz-*')
compile_all "$obj/hb" -I"$out/include/freetype2" -DHAVE_FREETYPE=1 -DHB_NO_MT -std=c++17 \
  -fno-exceptions -fno-rtti -- "$d/src/harfbuzz.cc"
ar_lib harfbuzz "$obj/hb"
mkdir -p "$out/include/harfbuzz"
cp "$d"/src/hb.h "$d"/src/hb-*.h "$out/include/harfbuzz/"

echo "web deps: fribidi"
d=$(fetch fribidi 'fribidi-*')
ver=$(sed -n "s/^ *version *: *'\([0-9.]*\)'.*/\1/p" "$d/meson.build" | head -n1)
IFS=. read -r vmaj vmin vmic <<<"$ver"
mkdir -p "$out/include/fribidi"
sed -e "s/@PACKAGE@/fribidi/; s/@PACKAGE_NAME@/GNU FriBidi/; s/@PACKAGE_BUGREPORT@//" \
  -e "s/@FRIBIDI_VERSION@/$ver/; s/@FRIBIDI_MAJOR_VERSION@/$vmaj/; s/@FRIBIDI_MINOR_VERSION@/$vmin/" \
  -e "s/@FRIBIDI_MICRO_VERSION@/$vmic/; s/@FRIBIDI_INTERFACE_VERSION@/4/g; s/@SIZEOF_INT@/4/" \
  -e "s/@FRIBIDI_MSVC_BUILD_PLACEHOLDER@//" "$d/lib/fribidi-config.h.in" >"$out/include/fribidi/fribidi-config.h"
compile_all "$obj/fribidi" -I"$out/include/fribidi" -I"$d/lib" -DHAVE_STDLIB_H=1 -DHAVE_STRING_H=1 \
  -DHAVE_STRINGIZE=1 -DFRIBIDI_LIB_STATIC -- "$d"/lib/*.c
ar_lib fribidi "$obj/fribidi"
cp "$d"/lib/fribidi*.h "$out/include/fribidi/"

echo "web deps: libogg"
d=$(fetch libogg 'libogg-*')
mkdir -p "$out/include/ogg"
sed -e 's/@INCLUDE_INTTYPES_H@/1/; s/@INCLUDE_STDINT_H@/1/; s/@INCLUDE_SYS_TYPES_H@/1/' \
  -e 's/@SIZE16@/int16_t/; s/@USIZE16@/uint16_t/; s/@SIZE32@/int32_t/; s/@USIZE32@/uint32_t/' \
  -e 's/@SIZE64@/int64_t/; s/@USIZE64@/uint64_t/' "$d/include/ogg/config_types.h.in" \
  >"$out/include/ogg/config_types.h"
cp "$d/include/ogg/ogg.h" "$d/include/ogg/os_types.h" "$out/include/ogg/"
compile_all "$obj/ogg" -I"$out/include" -- "$d"/src/{bitwise,framing}.c
ar_lib ogg "$obj/ogg"

echo "web deps: opus"
d=$(fetch opus 'opus-1*')
# The source lists of the release's makefiles: the float build without SIMD.
mk_list() { sed -n "/^$1 = /,/^\$/p" "$d/$2" | tr -d '\\' | tr ' ' '\n' | grep '\.c$' | sed "s|^|$d/|"; }
mapfile -t opus_srcs < <(mk_list CELT_SOURCES celt_sources.mk; mk_list SILK_SOURCES silk_sources.mk
  mk_list SILK_SOURCES_FLOAT silk_sources.mk; mk_list OPUS_SOURCES opus_sources.mk
  mk_list OPUS_SOURCES_FLOAT opus_sources.mk)
compile_all "$obj/opus" -DOPUS_BUILD -DUSE_ALLOCA -DHAVE_LRINTF -DHAVE_LRINT -I"$d/include" -I"$d/celt" \
  -I"$d/silk" -I"$d/silk/float" -I"$d" -- "${opus_srcs[@]}"
ar_lib opus "$obj/opus"
mkdir -p "$out/include/opus"
cp "$d"/include/*.h "$out/include/opus/"

echo "web deps: opusfile"
d=$(fetch opusfile 'opusfile-*')
compile_all "$obj/opusfile" -I"$out/include" -I"$out/include/opus" -I"$d/include" -DOP_DISABLE_HTTP -- \
  "$d"/src/{info,internal,opusfile,stream}.c
ar_lib opusfile "$obj/opusfile"
mkdir -p "$out/include/opus"
cp "$d/include/opusfile.h" "$out/include/opus/"

echo "web deps: pugixml"
d=$(fetch pugixml 'pugixml-*')
compile_all "$obj/pugixml" -std=c++17 -- "$d/src/pugixml.cpp"
ar_lib pugixml "$obj/pugixml"
cp "$d/src/pugixml.hpp" "$d/src/pugiconfig.hpp" "$out/include/"

# Header-only, from the machine's Debian package.
cp -r /usr/include/nlohmann "$out/include/"

touch "$stamp"
echo "web deps: done in $out"
