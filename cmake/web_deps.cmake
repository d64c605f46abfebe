# The web build's libraries, built for WebAssembly by scripts/build-web-deps.sh, under the same
# target names the native build finds on the system.
set(ZELVARO_WEB_DEPS ${CMAKE_SOURCE_DIR}/build-web/deps CACHE PATH
    "Where scripts/build-web-deps.sh left the WebAssembly libraries")
if(NOT EXISTS ${ZELVARO_WEB_DEPS}/lib/libharfbuzz.a)
  message(FATAL_ERROR "No WebAssembly libraries in ${ZELVARO_WEB_DEPS}: run scripts/build-web-deps.sh")
endif()

function(zelvaro_web_lib target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(name ${ARGN})
    list(APPEND libs ${ZELVARO_WEB_DEPS}/lib/lib${name}.a)
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs}"
    INTERFACE_INCLUDE_DIRECTORIES "${ZELVARO_WEB_DEPS}/include")
endfunction()

zelvaro_web_lib(nlohmann_json::nlohmann_json)
zelvaro_web_lib(Freetype::Freetype freetype)
set_property(TARGET Freetype::Freetype APPEND PROPERTY
  INTERFACE_INCLUDE_DIRECTORIES ${ZELVARO_WEB_DEPS}/include/freetype2)
zelvaro_web_lib(PNG::PNG png z)
zelvaro_web_lib(PkgConfig::HARFBUZZ harfbuzz)
set_property(TARGET PkgConfig::HARFBUZZ APPEND PROPERTY
  INTERFACE_INCLUDE_DIRECTORIES ${ZELVARO_WEB_DEPS}/include/harfbuzz)
zelvaro_web_lib(PkgConfig::FRIBIDI fribidi)
set_property(TARGET PkgConfig::FRIBIDI APPEND PROPERTY
  INTERFACE_INCLUDE_DIRECTORIES ${ZELVARO_WEB_DEPS}/include/fribidi)
zelvaro_web_lib(PkgConfig::OPUSFILE opusfile opus ogg)
set_property(TARGET PkgConfig::OPUSFILE APPEND PROPERTY
  INTERFACE_INCLUDE_DIRECTORIES ${ZELVARO_WEB_DEPS}/include/opus)
zelvaro_web_lib(pugixml::pugixml pugixml)

# The runtime reports bad content by exceptions; Emscripten would otherwise abort on a throw.
# WebAssembly's own exceptions cost nothing until one is thrown; Emscripten's JavaScript ones
# sent every call that might throw through JavaScript and back (a fifth of a page turn).
# SIMD lets the pixel loops work on four pixels at once. Every browser that runs the page at
# all has both (its loader needs DecompressionStream, which came after them); the page says so
# where one is missing.
add_compile_options(-fwasm-exceptions -msimd128)
add_link_options(-fwasm-exceptions -msimd128)
