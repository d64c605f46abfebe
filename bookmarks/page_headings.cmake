# The bookmark list's page headings are generated from the book's page sources.
set(PAGE_HEADING_ROWS ${CMAKE_BINARY_DIR}/generated/bookmarks/page_heading_rows.inc)
add_custom_command(
  OUTPUT ${PAGE_HEADING_ROWS}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/bookmarks/gen_page_headings.py
          ${CMAKE_SOURCE_DIR}/assets/book/pages ${PAGE_HEADING_ROWS}
  DEPENDS ${CMAKE_SOURCE_DIR}/bookmarks/gen_page_headings.py ${CMAKE_SOURCE_DIR}/tools/gen_table.py
          ${PAGE_SOURCES}
  COMMENT "Writing the page headings' table")
target_sources(zelvaro_bookmarks PRIVATE ${PAGE_HEADING_ROWS})
