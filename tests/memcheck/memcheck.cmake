# fontskim under valgrind memcheck on the installed fonts and the saved fuzz inputs. The shipped
# binary is linked statically, and memcheck cannot replace malloc in a static binary (it then
# misses heap overruns and reports glibc's own start-up as errors), so the same sources are
# linked once more dynamically for this test.
add_executable(fontskim_memcheck ${PROJECT_SOURCE_DIR}/src/frontend/main.cpp)
target_link_libraries(fontskim_memcheck PRIVATE fontskim_posix)
target_compile_options(fontskim_memcheck PRIVATE ${FONTSKIM_WARNINGS})

add_test(NAME memcheck.installed_fonts_and_fuzz_inputs
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/memcheck.sh $<TARGET_FILE:fontskim_memcheck>
          ${FONTSKIM_SANITIZE} ${PROJECT_SOURCE_DIR}/fuzz/corpus ${PROJECT_SOURCE_DIR}/fuzz/regressions)
set_tests_properties(memcheck.installed_fonts_and_fuzz_inputs PROPERTIES
  SKIP_RETURN_CODE 77 TIMEOUT 600 RUN_SERIAL TRUE)
