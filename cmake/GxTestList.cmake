# Run by CTest before the tests (cmake/GxSubsystem.cmake, gx_add_test_program):
# lists a test program's cases and writes the CTest entries for them.
#
# One entry per test suite (`ctest -R Suite`), which runs the program once
# with --gtest_filter=Suite.*: starting a program under the sanitizers costs
# more than most of its cases, so one process per case spent most of the test
# run starting processes. A failure's output names the case ("[  FAILED  ]
# Suite.Case"). With GX_TEST_EACH_CASE set in the environment of ctest, and
# for the programs whose cases are long plays (EACH_CASE), one entry per case
# instead (`ctest -R Suite.Case`), which CTest can spread across cores.
#
# Input variables: GX_PROGRAM (the program), GX_NAME (its target), GX_DIR
# (working folder), GX_TESTS_FILE (what to write), GX_EACH_CASE (ON/OFF),
# GX_CASE_PROPERTIES and GX_SUITE_PROPERTIES (set_tests_properties arguments,
# written as they are).
execute_process(COMMAND "${GX_PROGRAM}" --gtest_list_tests
                WORKING_DIRECTORY "${GX_DIR}"
                # Listing the tests of a sanitizer build can take seconds on a busy machine.
                TIMEOUT 60
                OUTPUT_VARIABLE listing
                ERROR_VARIABLE errors
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${GX_NAME}: listing its tests (${GX_PROGRAM} --gtest_list_tests in ${GX_DIR}) "
                      "ended with ${result}:\n${listing}\n${errors}")
endif()

# "Suite." lines, each followed by its "  Case" lines; "  # ..." after either
# names a parameter. Only names are kept, so a ';' in a parameter's text
# cannot split a line.
string(REGEX REPLACE "[ \t]+#[^\n]*" "" listing "${listing}")
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
set(suites "")
set(cases "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ].*)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
  elseif(line MATCHES "^  +([^ ]+)$" AND NOT suite STREQUAL "")
    list(APPEND cases "${suite}.${CMAKE_MATCH_1}")
  endif()
endforeach()

set(program "[==[${GX_PROGRAM}]==]")
set(dir "[==[${GX_DIR}]==]")
set(text "# Written by cmake/GxTestList.cmake from ${GX_NAME} --gtest_list_tests.\n")
set(each_case "")
foreach(case IN LISTS cases)
  set(name "[==[${case}]==]")
  string(APPEND each_case "add_test(${name} ${program} [==[--gtest_filter=${case}]==])\n"
                          "set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY ${dir} ${GX_CASE_PROPERTIES})\n")
  # A disabled case is listed but runs only when asked for: CTest shows it as disabled.
  if(case MATCHES "\\.DISABLED_|^DISABLED_")
    string(APPEND each_case "set_tests_properties(${name} PROPERTIES DISABLED TRUE)\n")
  endif()
endforeach()
set(each_suite "")
foreach(suite IN LISTS suites)
  set(name "[==[${suite}]==]")
  string(APPEND each_suite "add_test(${name} ${program} [==[--gtest_filter=${suite}.*]==])\n"
                           "set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY ${dir} ${GX_SUITE_PROPERTIES})\n")
endforeach()
if(GX_EACH_CASE)
  string(APPEND text "${each_case}")
else()
  string(APPEND text "if(DEFINED ENV{GX_TEST_EACH_CASE})\n${each_case}else()\n${each_suite}endif()\n")
endif()
file(WRITE "${GX_TESTS_FILE}" "${text}")
