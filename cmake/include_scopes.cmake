# Each target sees only its own folders and those of the libraries it links, so the build itself
# refuses a runtime file that includes the application or a platform, or a platform that includes
# the application. A scope is a folder of links to the source folders a target owns.
function(zelvaro_scope target)
  set(root ${CMAKE_BINARY_DIR}/scopes/${target})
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
