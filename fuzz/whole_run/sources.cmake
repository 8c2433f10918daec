# The whole-program target's sources, for the fuzzer and its replay.
set(FONTSKIM_WHOLE_RUN_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../fontskim_fuzzer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/forms.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/font_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/classic_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/any_font_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/check_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/every_font.cpp
  ${CMAKE_CURRENT_LIST_DIR}/faults.cpp)
