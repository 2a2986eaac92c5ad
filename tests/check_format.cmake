# Fails when a C++ file under src/, tests/, bench/, tools/ or fuzz/ is not formatted as the
# repository's .clang-format says. Run at test time, so that files added since the configure step are checked
# too: cmake -DCLANG_FORMAT=<program> -DSOURCE_DIR=<repository> -P check_format.cmake
if(NOT CLANG_FORMAT OR CLANG_FORMAT MATCHES "-NOTFOUND$")
    message(FATAL_ERROR "clang-format not found: scripts/install-deps installs it")
endif()
file(GLOB_RECURSE files LIST_DIRECTORIES false
    "${SOURCE_DIR}/src/*.cpp" "${SOURCE_DIR}/src/*.h"
    "${SOURCE_DIR}/tests/*.cpp" "${SOURCE_DIR}/tests/*.h"
    "${SOURCE_DIR}/bench/*.cpp" "${SOURCE_DIR}/bench/*.h"
    "${SOURCE_DIR}/tools/*.cpp"
    "${SOURCE_DIR}/fuzz/*.cpp" "${SOURCE_DIR}/fuzz/*.h")
list(LENGTH files count)
if(count EQUAL 0)
    message(FATAL_ERROR "no source files found under ${SOURCE_DIR}")
endif()
execute_process(
    COMMAND "${CLANG_FORMAT}" --dry-run --Werror ${files}
    WORKING_DIRECTORY "${SOURCE_DIR}"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "files above are not clang-formatted: run clang-format -i on them")
endif()
message(STATUS "${count} files formatted")
