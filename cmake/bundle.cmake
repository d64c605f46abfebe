# The bundle beside the executable: document, pictures, fonts and encoded audio.
set(BUNDLE_DIR ${CMAKE_BINARY_DIR}/bundle)
set(ZELVARO_SPEECH_CACHE ${CMAKE_BINARY_DIR}/speech-cache CACHE PATH
    "Where synthesised speech is kept between builds")
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(FONT_FILES
  /usr/share/fonts/truetype/noto/NotoNastaliqUrdu-Regular.ttf
  /usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf
  /usr/share/fonts/truetype/noto/NotoSans-Regular.ttf
  /usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Regular.ttf)
add_custom_target(bundle_fonts ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${BUNDLE_DIR}/fonts
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${FONT_FILES} ${BUNDLE_DIR}/fonts/
  COMMENT "Copying fonts into the bundle")

if(ZELVARO_CONTENT AND EXISTS ${CMAKE_SOURCE_DIR}/tools/build_content.py)
  file(GLOB_RECURSE CONTENT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
  file(GLOB_RECURSE CONTENT_TOOLS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/*.py)
  add_custom_command(
    OUTPUT ${BUNDLE_DIR}/document.json
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/build_content.py
            --assets ${CMAKE_SOURCE_DIR}/assets --out ${BUNDLE_DIR}
            --cache ${ZELVARO_SPEECH_CACHE}
    DEPENDS ${CONTENT_SOURCES} ${CONTENT_TOOLS}
            ${CMAKE_SOURCE_DIR}/tools/quran-reference/package-lock.json
    COMMENT "Compiling the book into the bundle"
    USES_TERMINAL)
  add_custom_target(bundle_content ALL DEPENDS ${BUNDLE_DIR}/document.json)
endif()
