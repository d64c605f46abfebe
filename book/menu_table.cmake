# The chapter menus' table, from the book's menu list.
zelvaro_generated_table(TARGET zelvaro_book SCRIPT ${CMAKE_SOURCE_DIR}/book/gen_menu_table.py
  INPUTS ${CMAKE_SOURCE_DIR}/assets/book/menus.csv
  OUTPUTS ${CMAKE_BINARY_DIR}/generated/book/menu_rows.inc
  COMMENT "Writing the chapter menu table")
