# The web app: the module, the page around it and the bundle, assembled in build-web/site/.
file(GLOB WEB_SOURCES CONFIGURE_DEPENDS platform/web/*.cpp)
add_executable(zelvaro_web app/web_main.cpp app/app_classes.cpp app/dump.cpp ${WEB_SOURCES})
target_link_libraries(zelvaro_web PRIVATE zelvaro_app)
zelvaro_scope(zelvaro_web app platform/web)
set_target_properties(zelvaro_web PROPERTIES OUTPUT_NAME zelvaro SUFFIX .js)
target_link_options(zelvaro_web PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sEXPORTED_RUNTIME_METHODS=FS,IDBFS,UTF8ToString,stringToUTF8,lengthBytesUTF8
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  -sINVOKE_RUN=0 -sENVIRONMENT=web)
# For a CPU profile in the browser (bench/web/measure.mjs profile): the functions' names kept.
option(ZELVARO_WEB_PROFILE "Keep the web module's function names, for profiling" OFF)
set(WEB_SITE_NAMES)
if(ZELVARO_WEB_PROFILE)
  target_link_options(zelvaro_web PRIVATE --profiling-funcs)
  set(WEB_SITE_NAMES --keep-names)
endif()

set(WEB_SITE ${CMAKE_BINARY_DIR}/site)
file(GLOB WEB_PAGE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/web/site/*)
add_custom_command(
  OUTPUT ${WEB_SITE}/files.json
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/platform/web/make_site.py
          --page ${CMAKE_SOURCE_DIR}/platform/web/site --module $<TARGET_FILE_DIR:zelvaro_web>
          --bundle ${BUNDLE_DIR} --sources ${CMAKE_SOURCE_DIR} --work ${CMAKE_BINARY_DIR}/site-work
          --out ${WEB_SITE} ${WEB_SITE_NAMES}
  DEPENDS zelvaro_web ${WEB_PAGE_FILES} ${CMAKE_SOURCE_DIR}/platform/web/make_site.py
          ${CMAKE_SOURCE_DIR}/platform/web/strip_comments.mjs
          ${CMAKE_SOURCE_DIR}/tools/subset_fonts.py
          ${BUNDLE_DIR}/document.json
  COMMENT "Assembling the web app in ${WEB_SITE}")
add_custom_target(web_site ALL DEPENDS ${WEB_SITE}/files.json)
add_dependencies(web_site bundle_fonts bundle_content bundle_credits)
if(TARGET bundle_self_advert)
  add_dependencies(web_site bundle_self_advert)
endif()
