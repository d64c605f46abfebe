# The bundle beside the executable: document, pictures, fonts and encoded audio.
set(BUNDLE_DIR ${CMAKE_BINARY_DIR}/bundle)
set(ZELVARO_SPEECH_CACHE ${CMAKE_BINARY_DIR}/speech-cache CACHE PATH
    "Where synthesised speech is kept between builds")
find_package(Python3 REQUIRED COMPONENTS Interpreter)

include(${CMAKE_CURRENT_LIST_DIR}/fonts.cmake)
add_custom_target(bundle_fonts ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${BUNDLE_DIR}/fonts
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${FONT_FILES} ${BUNDLE_DIR}/fonts/
  COMMENT "Copying fonts into the bundle")

if(ZELVARO_CONTENT AND EXISTS ${CMAKE_SOURCE_DIR}/tools/build_content.py)
  file(GLOB_RECURSE CONTENT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
  file(GLOB_RECURSE CONTENT_TOOLS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/*.py)

  # The Arabic voice's phoneme data: espeak-ng's phoneme sources (Debian's source package, which
  # scripts/install-deps.sh unpacks) compiled with our Arabic table into the build tree.
  set(ZELVARO_ESPEAK_SOURCE /usr/local/src/zelvaro/espeak-ng CACHE PATH
      "espeak-ng's unpacked source package, whose phoneme tables the Arabic voice is compiled from")
  set(VOICE_DIR ${CMAKE_BINARY_DIR}/voice)
  set(VOICE_ARGS "")
  set(VOICE_STAMP "")
  if(EXISTS ${ZELVARO_ESPEAK_SOURCE}/phsource/phonemes)
    set(VOICE_STAMP ${VOICE_DIR}/espeak-ng-data/zelvaro-voice)
    add_custom_command(
      OUTPUT ${VOICE_STAMP}
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/build_voice_data.py
              --source ${ZELVARO_ESPEAK_SOURCE} --out ${VOICE_DIR}
      DEPENDS ${CMAKE_SOURCE_DIR}/tools/content/espeak/ph_arabic
              ${CMAKE_SOURCE_DIR}/tools/content/voice_data.py ${CMAKE_SOURCE_DIR}/tools/build_voice_data.py
      COMMENT "Compiling the Arabic voice's phoneme table")
    set(VOICE_ARGS --voice-data ${VOICE_DIR})
  else()
    message(WARNING "espeak-ng's source is not in ${ZELVARO_ESPEAK_SOURCE}: the Arabic voice speaks "
                    "without its tajweed phonemes (scripts/install-deps.sh unpacks the source there)")
  endif()

  add_custom_command(
    OUTPUT ${BUNDLE_DIR}/document.json
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/build_content.py
            --assets ${CMAKE_SOURCE_DIR}/assets --out ${BUNDLE_DIR}
            --cache ${ZELVARO_SPEECH_CACHE} ${VOICE_ARGS}
    DEPENDS ${CONTENT_SOURCES} ${CONTENT_TOOLS} ${VOICE_STAMP}
            ${CMAKE_SOURCE_DIR}/tools/quran-reference/package-lock.json
    COMMENT "Compiling the book into the bundle"
    USES_TERMINAL)
  add_custom_target(bundle_content ALL DEPENDS ${BUNDLE_DIR}/document.json)
endif()

# Which build the bundle is: the store build shows the store links and the more-apps strip, the
# other the donation buttons. The application reads it from settings.json at start-up.
option(ZELVARO_STORE_BUILD "Bundle for the store build (store links; no donation buttons)" ON)
if(ZELVARO_STORE_BUILD)
  set(ZELVARO_STORE_JSON true)
else()
  set(ZELVARO_STORE_JSON false)
endif()
file(GENERATE OUTPUT ${BUNDLE_DIR}/settings.json
     CONTENT "{\"isGooglePlayStore\": ${ZELVARO_STORE_JSON}}\n")

# The credits' list of sources and licences: shown by the credits screen and shipped as a file.
add_custom_target(bundle_credits ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/assets/credits/credits.txt
          ${BUNDLE_DIR}/credits.txt
  COMMENT "Copying the credits into the bundle")

# The more-apps list and its logos, drawn from SVG sources.
if(EXISTS ${CMAKE_SOURCE_DIR}/assets/self_advert/apps.toml)
  file(GLOB SELF_ADVERT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/self_advert/*.toml
       ${CMAKE_SOURCE_DIR}/assets/self_advert/logo/*.svg)
  add_custom_command(
    OUTPUT ${BUNDLE_DIR}/self_advert/app_list.xml
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/build_self_advert.py
            --assets ${CMAKE_SOURCE_DIR}/assets --out ${BUNDLE_DIR}
    DEPENDS ${SELF_ADVERT_SOURCES} ${CMAKE_SOURCE_DIR}/tools/build_self_advert.py
            ${CMAKE_SOURCE_DIR}/tools/content/self_advert.py
    COMMENT "Writing the more-apps list and drawing its logos")
  add_custom_target(bundle_self_advert ALL DEPENDS ${BUNDLE_DIR}/self_advert/app_list.xml)
endif()

# Everything the application reads at run time, so that it can be built without the tests.
add_custom_target(bundle)
foreach(part bundle_fonts bundle_content bundle_credits bundle_self_advert)
  if(TARGET ${part})
    add_dependencies(bundle ${part})
  endif()
endforeach()
