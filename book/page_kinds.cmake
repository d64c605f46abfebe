# The page kinds' table is generated from the book's page sources, so the two never differ.
set(PAGE_SOURCES_DIR ${CMAKE_SOURCE_DIR}/assets/book/pages)
set(PAGE_KIND_ROWS ${CMAKE_BINARY_DIR}/generated/book/page_kind_rows.inc)
# Reconfigure when a page appears or goes.
file(GLOB PAGE_SOURCES CONFIGURE_DEPENDS ${PAGE_SOURCES_DIR}/*.toml)
add_custom_command(
  OUTPUT ${PAGE_KIND_ROWS}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/book/gen_page_kinds.py
          ${PAGE_SOURCES_DIR} ${PAGE_KIND_ROWS}
  DEPENDS ${CMAKE_SOURCE_DIR}/book/gen_page_kinds.py ${CMAKE_SOURCE_DIR}/tools/gen_table.py
          ${PAGE_SOURCES}
  COMMENT "Writing the page kinds' table")
# Listed as a source so it is written before anything that includes it is compiled.
target_sources(zelvaro_app PRIVATE ${PAGE_KIND_ROWS})
