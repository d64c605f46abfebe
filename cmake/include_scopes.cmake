# Each target sees only its own folders and those of the libraries it links, so the build itself
# refuses a runtime file that includes the application or a platform, or a platform that includes
# the application. A scope is a folder of links to the source folders a target owns.
function(zelvaro_scope target)
  set(root ${CMAKE_BINARY_DIR}/scopes/${target})
  # A folder the target no longer owns must not stay visible from an earlier configure. Only the
  # links go: file(REMOVE) on a link leaves the folder it points to alone.
  if(IS_DIRECTORY ${root})
    file(GLOB_RECURSE old LIST_DIRECTORIES true RELATIVE ${root} ${root}/*)
    foreach(entry IN LISTS old)
      if(IS_SYMLINK ${root}/${entry} AND NOT entry IN_LIST ARGN)
        file(REMOVE ${root}/${entry})
      endif()
    endforeach()
  endif()
  foreach(dir IN LISTS ARGN)
    get_filename_component(parent ${root}/${dir} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT IS_SYMLINK ${root}/${dir})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${dir} ${root}/${dir} SYMBOLIC)
    endif()
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# A call needs no include: a function declared by hand compiles anywhere, and the program's final
# link, which holds every library, would find it. So each library of the application is also
# linked on its own, every object of it kept, against only what it links itself: a call into a
# library it does not link is an undefined reference there, and the build stops.
function(zelvaro_layer_check target)
  if(EMSCRIPTEN)
    return()
  endif()
  cmake_parse_arguments(C "EXCLUDE_FROM_ALL" "" "" ${ARGN})
  set(exclude)
  if(C_EXCLUDE_FROM_ALL)
    set(exclude EXCLUDE_FROM_ALL)
  endif()
  add_executable(${target}_alone ${exclude} ${CMAKE_SOURCE_DIR}/cmake/layer_check_main.cpp)
  target_link_libraries(${target}_alone PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>")
endfunction()

# A library of the application: the sources of its folder, that folder as its scope, what it
# links (PUBLIC what its headers include, PRIVATE the rest) and its layer check.
#   zelvaro_folder_library(target folder [PUBLIC libs...] [PRIVATE libs...])
function(zelvaro_folder_library target dir)
  cmake_parse_arguments(L "" "" "PUBLIC;PRIVATE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  add_library(${target} STATIC ${sources})
  zelvaro_scope(${target} ${dir})
  if(L_PUBLIC)
    target_link_libraries(${target} PUBLIC ${L_PUBLIC})
  endif()
  if(L_PRIVATE)
    target_link_libraries(${target} PRIVATE ${L_PRIVATE})
  endif()
  zelvaro_layer_check(${target})
endfunction()

# Proof that both refusals hold: two probes, built only by their tests, stand in the credits'
# folder (they link what it links) and reach up, one by including the root's header, one by
# calling a function of audio/ it declares by hand. Each test passes only when the build fails
# with that fault's own message; a third probe, reaching down only, must build.
function(zelvaro_layer_probes)
  set(probes ${CMAKE_SOURCE_DIR}/tests/app/layers)
  add_library(layer_probe_down STATIC EXCLUDE_FROM_ALL ${probes}/credits_reaches_down.cpp)
  target_link_libraries(layer_probe_down PRIVATE zelvaro_credits)
  add_library(layer_probe_include STATIC EXCLUDE_FROM_ALL ${probes}/credits_includes_shell.cpp)
  target_link_libraries(layer_probe_include PRIVATE zelvaro_credits)
  add_library(layer_probe_call STATIC EXCLUDE_FROM_ALL ${probes}/credits_calls_audio.cpp)
  target_link_libraries(layer_probe_call PUBLIC zelvaro_credits)
  zelvaro_layer_check(layer_probe_call EXCLUDE_FROM_ALL)
  set(build ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target)
  add_test(NAME layers.ADownwardReachBuilds COMMAND ${build} layer_probe_down)
  add_test(NAME layers.AnUpwardIncludeDoesNotCompile COMMAND ${build} layer_probe_include)
  add_test(NAME layers.AnUpwardCallDoesNotLink COMMAND ${build} layer_probe_call_alone)
  set_tests_properties(layers.AnUpwardIncludeDoesNotCompile PROPERTIES
    PASS_REGULAR_EXPRESSION "shell/zelvaro\\.h'?:? (No such file or directory|file not found)")
  set_tests_properties(layers.AnUpwardCallDoesNotLink PROPERTIES
    PASS_REGULAR_EXPRESSION "undefined (reference to .|symbol: )zl::addTitleClasses")
  # They build in this tree: one at a time, and never beside another build of it.
  set_tests_properties(layers.ADownwardReachBuilds layers.AnUpwardIncludeDoesNotCompile
    layers.AnUpwardCallDoesNotLink PROPERTIES RESOURCE_LOCK build_tree TIMEOUT 600 LABELS layers)
endfunction()
