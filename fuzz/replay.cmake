# The fuzz targets as plain programs built with the ordinary compiler, replaying the seed corpus
# and the regressions: the sanitizer build of the suite runs every saved input under ASan and
# UBSan, with the same checks the fuzzer makes.
set(FONTSKIM_FUZZ_DIR ${PROJECT_SOURCE_DIR}/fuzz)
include(${FONTSKIM_FUZZ_DIR}/whole_run/sources.cmake)
add_executable(fontskim_fuzzer_replay ${FONTSKIM_WHOLE_RUN_SOURCES}
                                      ${FONTSKIM_FUZZ_DIR}/replay_main.cpp)
add_executable(image_fuzzer_replay ${FONTSKIM_FUZZ_DIR}/image_fuzzer.cpp
                                   ${FONTSKIM_FUZZ_DIR}/replay_main.cpp)
add_executable(web_font_fuzzer_replay ${FONTSKIM_FUZZ_DIR}/web_font_fuzzer.cpp
                                       ${FONTSKIM_FUZZ_DIR}/replay_main.cpp)
target_link_libraries(web_font_fuzzer_replay PRIVATE fontskim_web_font_builder)
target_link_libraries(fontskim_fuzzer_replay PRIVATE fontskim_web_font_builder)
foreach(fuzzer fontskim_fuzzer image_fuzzer web_font_fuzzer)
  target_include_directories(${fuzzer}_replay PRIVATE ${FONTSKIM_FUZZ_DIR})
  target_link_libraries(${fuzzer}_replay PRIVATE fontskim_in_process)
  target_compile_options(${fuzzer}_replay PRIVATE ${FONTSKIM_WARNINGS})
  foreach(inputs corpus regressions)
    add_test(NAME fuzz.${fuzzer}.${inputs}
             COMMAND ${fuzzer}_replay ${FONTSKIM_FUZZ_DIR}/${inputs})
    # The largest character maps take a second or two each under the sanitizers.
    set_tests_properties(fuzz.${fuzzer}.${inputs} PROPERTIES TIMEOUT 300)
  endforeach()
endforeach()
