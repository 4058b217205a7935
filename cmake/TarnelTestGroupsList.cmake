# Run by ctest when it starts (see TarnelTestGroups.cmake): lists the executable's GoogleTest
# suites and adds one test per suite that runs all of its cases in one process.
if(NOT EXISTS "${TARNEL_GROUP_EXECUTABLE}")
    add_test("${TARNEL_GROUP_PREFIX}.NOT_BUILT" "${TARNEL_GROUP_EXECUTABLE}")
    return()
endif()

execute_process(COMMAND "${TARNEL_GROUP_EXECUTABLE}" --gtest_list_tests
                WORKING_DIRECTORY "${TARNEL_GROUP_WORKING_DIRECTORY}"
                OUTPUT_VARIABLE listing ERROR_VARIABLE listing_errors RESULT_VARIABLE result
                TIMEOUT 300)
if(NOT result EQUAL 0)
    # Listing failed: a test that runs the whole executable shows why and fails.
    add_test("${TARNEL_GROUP_PREFIX}.LISTING_FAILED" "${TARNEL_GROUP_EXECUTABLE}")
    set_tests_properties("${TARNEL_GROUP_PREFIX}.LISTING_FAILED" PROPERTIES
                         LABELS "${TARNEL_GROUP_LABEL}" TIMEOUT "${TARNEL_GROUP_TIMEOUT}")
    return()
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
    # Suite lines start in the first column and end with a dot; case lines are indented.
    if(line MATCHES "^([^ #][^ ]*)\\.[ ]*(#.*)?$")
        set(suite "${CMAKE_MATCH_1}")
        set(name "${TARNEL_GROUP_PREFIX}.${suite}")
        add_test("${name}" "${TARNEL_GROUP_EXECUTABLE}" "--gtest_filter=${suite}.*")
        set_tests_properties("${name}" PROPERTIES
                             LABELS "${TARNEL_GROUP_LABEL}"
                             TIMEOUT "${TARNEL_GROUP_TIMEOUT}"
                             WORKING_DIRECTORY "${TARNEL_GROUP_WORKING_DIRECTORY}"
                             # Every case that runs prints "[       OK ]" or "[  FAILED  ]"; a
                             # filter that matched nothing is a failure, not a pass.
                             FAIL_REGULAR_EXPRESSION "Running 0 tests from")
    endif()
endforeach()
