# The fuzz targets as plain programs built with the ordinary compiler, replaying the seed corpus
# and the regressions: the sanitizer build of the suite runs every saved input under ASan and
# UBSan, with the same checks the fuzzer makes.
set(FONTSKIM_FUZZ_DIR ${PROJECT_SOURCE_DIR}/fuzz)
foreach(fuzzer fontskim_fuzzer image_fuzzer web_font_fuzzer)
  add_executable(${fuzzer}_replay ${FONTSKIM_FUZZ_DIR}/${fuzzer}.cpp
                                  ${FONTSKIM_FUZZ_DIR}/replay_main.cpp)
  target_link_libraries(${fuzzer}_replay PRIVATE fontskim_in_process)
  target_compile_options(${fuzzer}_replay PRIVATE ${FONTSKIM_WARNINGS})
  if(fuzzer STREQUAL web_font_fuzzer)
    target_link_libraries(${fuzzer}_replay PRIVATE fontskim_web_font_builder)
  endif()
  foreach(inputs corpus regressions)
    add_test(NAME fuzz.${fuzzer}.${inputs}
             COMMAND ${fuzzer}_replay ${FONTSKIM_FUZZ_DIR}/${inputs})
    # The largest character maps take a second or two each under the sanitizers.
    set_tests_properties(fuzz.${fuzzer}.${inputs} PROPERTIES TIMEOUT 300)
  endforeach()
endforeach()
