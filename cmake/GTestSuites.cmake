# Read by ctest, not by CMake: adds the suites of one gtest program as CTest tests, one test
# per suite (a long parameterised suite in parts of at most METRIVO_CASES_PER_TEST cases), so
# that each process start and each suite's shared set-up is paid once per suite, not once per
# case. A failure still names its case: ctest shows the program's output, and gtest lists
# every failed case by its full name.
#
# Set by the including file: metrivo_suite_program, metrivo_suite_dir, metrivo_suite_label,
# metrivo_suite_cost.
set(METRIVO_CASES_PER_TEST 24)

get_filename_component(_metrivo_name "${metrivo_suite_program}" NAME)
if(NOT EXISTS "${metrivo_suite_program}")
    add_test("${_metrivo_name}_NOT_BUILT" "${_metrivo_name}_NOT_BUILT")
    return()
endif()

# The list of cases, read again only when the program is newer than the list.
set(_metrivo_list "${metrivo_suite_program}.cases")
if(NOT EXISTS "${_metrivo_list}" OR "${metrivo_suite_program}" IS_NEWER_THAN "${_metrivo_list}")
    set(ENV{QT_QPA_PLATFORM} offscreen)
    execute_process(COMMAND "${metrivo_suite_program}" --gtest_list_tests
        WORKING_DIRECTORY "${metrivo_suite_dir}"
        OUTPUT_VARIABLE _metrivo_out ERROR_VARIABLE _metrivo_err
        RESULT_VARIABLE _metrivo_rc TIMEOUT 120)
    if(NOT _metrivo_rc EQUAL 0)
        # A program that cannot list its cases becomes one failing test that says why.
        add_test("${_metrivo_name}_CANNOT_LIST" "${metrivo_suite_program}" --gtest_list_tests)
        set_tests_properties("${_metrivo_name}_CANNOT_LIST" PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS "${metrivo_suite_label}")
        return()
    endif()
    # "Suite." lines, each followed by its "  Case" lines; parameters follow a "#".
    string(REPLACE ";" "\\;" _metrivo_out "${_metrivo_out}")
    string(REPLACE "\n" ";" _metrivo_lines "${_metrivo_out}")
    set(_metrivo_cases "")
    set(_metrivo_suite "")
    foreach(_metrivo_line IN LISTS _metrivo_lines)
        string(REGEX REPLACE " *#.*" "" _metrivo_line "${_metrivo_line}")
        if(_metrivo_line MATCHES "^([^ ]+)\\.$")
            set(_metrivo_suite "${CMAKE_MATCH_1}")
        elseif(_metrivo_line MATCHES "^  +([^ ]+)$" AND NOT _metrivo_suite STREQUAL "")
            list(APPEND _metrivo_cases "${_metrivo_suite}.${CMAKE_MATCH_1}")
        endif()
    endforeach()
    file(WRITE "${_metrivo_list}" "${_metrivo_cases}")
endif()
file(READ "${_metrivo_list}" _metrivo_cases)

# Group the cases by suite, keeping gtest's order.
set(_metrivo_suites "")
foreach(_metrivo_case IN LISTS _metrivo_cases)
    string(REGEX MATCH "^[^.]+" _metrivo_suite "${_metrivo_case}")
    string(MAKE_C_IDENTIFIER "${_metrivo_suite}" _metrivo_key)
    if(NOT DEFINED _metrivo_in_${_metrivo_key})
        list(APPEND _metrivo_suites "${_metrivo_suite}")
        set(_metrivo_in_${_metrivo_key} "")
    endif()
    list(APPEND _metrivo_in_${_metrivo_key} "${_metrivo_case}")
endforeach()

function(_metrivo_add_suite_test test_name filter)
    add_test("${test_name}" "${metrivo_suite_program}" "--gtest_filter=${filter}")
    set_tests_properties("${test_name}" PROPERTIES
        WORKING_DIRECTORY "${metrivo_suite_dir}"
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        LABELS "${metrivo_suite_label}"
        COST "${metrivo_suite_cost}")
endfunction()

foreach(_metrivo_suite IN LISTS _metrivo_suites)
    string(MAKE_C_IDENTIFIER "${_metrivo_suite}" _metrivo_key)
    set(_metrivo_in "${_metrivo_in_${_metrivo_key}}")
    list(LENGTH _metrivo_in _metrivo_count)
    if(_metrivo_count LESS_EQUAL METRIVO_CASES_PER_TEST)
        _metrivo_add_suite_test("${_metrivo_suite}" "${_metrivo_suite}.*")
        continue()
    endif()
    math(EXPR _metrivo_parts
        "(${_metrivo_count} + ${METRIVO_CASES_PER_TEST} - 1) / ${METRIVO_CASES_PER_TEST}")
    foreach(_metrivo_part RANGE 1 ${_metrivo_parts})
        math(EXPR _metrivo_first "(${_metrivo_part} - 1) * ${METRIVO_CASES_PER_TEST}")
        list(SUBLIST _metrivo_in ${_metrivo_first} ${METRIVO_CASES_PER_TEST} _metrivo_slice)
        string(REPLACE ";" ":" _metrivo_filter "${_metrivo_slice}")
        _metrivo_add_suite_test("${_metrivo_suite}.part${_metrivo_part}of${_metrivo_parts}"
            "${_metrivo_filter}")
    endforeach()
endforeach()
