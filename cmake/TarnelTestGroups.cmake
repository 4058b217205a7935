# Registers a GoogleTest executable with ctest as one test per GoogleTest suite (a fixture, or one
# instantiation of a parameterized fixture) instead of one per case: the cases of a suite share one
# process, so one X server, one Qt application and one QML engine, while the suites still run side
# by side under `ctest -j`. Each case is still reported by name in the test's output, and
# `<executable> --gtest_filter=Suite.case` runs one case alone.
#
# The suites are listed when ctest starts (the executable's --gtest_list_tests), so a new case or
# file needs no change here.
set(TARNEL_TEST_GROUPS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TarnelTestGroupsList.cmake)

function(tarnel_add_test_groups target)
    cmake_parse_arguments(PARSE_ARGV 1 group "" "LABEL;TIMEOUT" "")
    if(NOT group_TIMEOUT)
        # Only ends a hung process; a suite on a loaded two-core machine may need many minutes.
        set(group_TIMEOUT 1800)
    endif()
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_groups.cmake)
    file(GENERATE OUTPUT ${include_file} CONTENT
         "set(TARNEL_GROUP_EXECUTABLE \"$<TARGET_FILE:${target}>\")
set(TARNEL_GROUP_PREFIX \"${target}\")
set(TARNEL_GROUP_LABEL \"${group_LABEL}\")
set(TARNEL_GROUP_TIMEOUT \"${group_TIMEOUT}\")
set(TARNEL_GROUP_WORKING_DIRECTORY \"${CMAKE_CURRENT_BINARY_DIR}\")
include(\"${TARNEL_TEST_GROUPS_SCRIPT}\")
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
