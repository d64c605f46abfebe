# The page kinds' table, from the book's page sources (a folder: each page file is a dependency).
file(GLOB PAGE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/book/pages/*.toml)
zelvaro_generated_table(TARGET zelvaro_book SCRIPT ${CMAKE_SOURCE_DIR}/book/gen_page_kinds.py
  INPUTS ${CMAKE_SOURCE_DIR}/assets/book/pages
  OUTPUTS ${CMAKE_BINARY_DIR}/generated/book/page_kind_rows.inc
  DEPENDS ${PAGE_SOURCES}
  COMMENT "Writing the page kinds' table")
