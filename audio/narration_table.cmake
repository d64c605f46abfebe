# The narration clips' table, from the book's narration list.
zelvaro_generated_table(TARGET zelvaro_audio SCRIPT ${CMAKE_SOURCE_DIR}/audio/gen_narration_table.py
  INPUTS ${CMAKE_SOURCE_DIR}/assets/book/narration.csv
  OUTPUTS ${CMAKE_BINARY_DIR}/generated/audio/narration_rows.inc
  COMMENT "Writing the narration table")
