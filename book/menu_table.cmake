# The chapter menus' table is generated from the book's menu list, so the two never differ.
set(MENUS_CSV ${CMAKE_SOURCE_DIR}/assets/book/menus.csv)
set(MENU_ROWS ${CMAKE_BINARY_DIR}/generated/book/menu_rows.inc)
# Reconfigure when the list appears or goes.
file(GLOB MENUS_CSV_PRESENT CONFIGURE_DEPENDS ${MENUS_CSV})
add_custom_command(
  OUTPUT ${MENU_ROWS}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/book/gen_menu_table.py ${MENUS_CSV} ${MENU_ROWS}
  DEPENDS ${CMAKE_SOURCE_DIR}/book/gen_menu_table.py ${CMAKE_SOURCE_DIR}/tools/gen_table.py
          ${MENUS_CSV_PRESENT}
  COMMENT "Writing the chapter menu table")
# Listed as a source so it is written before anything that includes it is compiled.
target_sources(zelvaro_app PRIVATE ${MENU_ROWS})
