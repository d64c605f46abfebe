# The bookmark list's page headings, from the book's page sources (a folder: each page file is a
# dependency).
file(GLOB PAGE_HEADING_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/book/pages/*.toml)
zelvaro_generated_table(TARGET zelvaro_bookmarks
  SCRIPT ${CMAKE_SOURCE_DIR}/bookmarks/gen_page_headings.py
  INPUTS ${CMAKE_SOURCE_DIR}/assets/book/pages
  OUTPUTS ${CMAKE_BINARY_DIR}/generated/bookmarks/page_heading_rows.inc
  DEPENDS ${PAGE_HEADING_SOURCES}
  COMMENT "Writing the page headings' table")
