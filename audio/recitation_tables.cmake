# The segment and title clips' tables are generated from the book's lists, so the two never differ.
set(RECITATIONS_CSV ${CMAKE_SOURCE_DIR}/assets/book/recitations.csv)
set(TITLES_CSV ${CMAKE_SOURCE_DIR}/assets/book/titles.csv)
set(SEGMENT_ROWS ${CMAKE_BINARY_DIR}/generated/audio/segment_rows.inc)
set(TITLE_ROWS ${CMAKE_BINARY_DIR}/generated/audio/title_rows.inc)
# Reconfigure when a list appears or goes.
file(GLOB RECITATION_LISTS_PRESENT CONFIGURE_DEPENDS ${RECITATIONS_CSV} ${TITLES_CSV})
add_custom_command(
  OUTPUT ${SEGMENT_ROWS} ${TITLE_ROWS}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/audio/gen_recitation_tables.py
          ${RECITATIONS_CSV} ${TITLES_CSV} ${SEGMENT_ROWS} ${TITLE_ROWS}
  DEPENDS ${CMAKE_SOURCE_DIR}/audio/gen_recitation_tables.py ${CMAKE_SOURCE_DIR}/tools/gen_table.py
          ${RECITATION_LISTS_PRESENT}
  COMMENT "Writing the segment and title tables")
target_sources(zelvaro_app PRIVATE ${SEGMENT_ROWS} ${TITLE_ROWS})
