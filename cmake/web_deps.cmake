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
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
