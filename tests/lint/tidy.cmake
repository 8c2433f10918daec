# Runs clang-tidy over the files of the build's compile database that belong to the tree. GCC's
# database names warnings clang does not know, hence -Wno-unknown-warning-option.
if(NOT RUN_CLANG_TIDY)
  message(FATAL_ERROR "run-clang-tidy not found: install it (Debian: clang-tidy)")
endif()
if(NOT EXISTS ${BUILD_DIR}/compile_commands.json)
  message(FATAL_ERROR "no compile_commands.json: configure with CMAKE_EXPORT_COMPILE_COMMANDS=ON")
endif()
execute_process(
  COMMAND ${RUN_CLANG_TIDY} -p ${BUILD_DIR} -j 8 -quiet -extra-arg=-Wno-unknown-warning-option
          "${SOURCE_DIR}/(src|tests|fuzz|bench|tools)/"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "clang-tidy found warnings:\n${output}${errors}")
endif()
