# The narration clips' table is generated from the book's narration list, so the two never differ.
set(NARRATION_CSV ${CMAKE_SOURCE_DIR}/assets/book/narration.csv)
set(NARRATION_ROWS ${CMAKE_BINARY_DIR}/generated/audio/narration_rows.inc)
# Reconfigure when the list appears or goes.
file(GLOB NARRATION_CSV_PRESENT CONFIGURE_DEPENDS ${NARRATION_CSV})
set(NARRATION_DEPENDS ${CMAKE_SOURCE_DIR}/audio/gen_narration_table.py ${CMAKE_SOURCE_DIR}/tools/gen_table.py
  ${NARRATION_CSV_PRESENT})
add_custom_command(
  OUTPUT ${NARRATION_ROWS}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/audio/gen_narration_table.py
          ${NARRATION_CSV} ${NARRATION_ROWS}
  DEPENDS ${NARRATION_DEPENDS}
  COMMENT "Writing the narration table")
# Listed as a source so it is written before anything that includes it is compiled.
target_sources(zelvaro_app PRIVATE ${NARRATION_ROWS})
