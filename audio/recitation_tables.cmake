# The segment and title clips' tables, from the book's recitation and title lists.
zelvaro_generated_table(TARGET zelvaro_audio
  SCRIPT ${CMAKE_SOURCE_DIR}/audio/gen_recitation_tables.py
  INPUTS ${CMAKE_SOURCE_DIR}/assets/book/recitations.csv ${CMAKE_SOURCE_DIR}/assets/book/titles.csv
  OUTPUTS ${CMAKE_BINARY_DIR}/generated/audio/segment_rows.inc
          ${CMAKE_BINARY_DIR}/generated/audio/title_rows.inc
  COMMENT "Writing the segment and title tables")
