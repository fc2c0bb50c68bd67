# One static library per source folder, plus one test executable built from the
# *_test.cpp files beside its sources. Sources are picked up by glob so that a new
# topic file needs no edit here.
#
#   gx_subsystem(foundation
#     DEPS gx_platform             # public link dependencies (libraries below it)
#     PRIVATE_DEPS ZLIB::ZLIB      # only this library sees these
#     TEST_DEPS ...                # extra libraries for the test executable
#     TEST_EACH_CASE               # a CTest entry per test case, not per suite
#     TEST_TIMEOUT 900             # seconds a CTest entry may take (else ctest's --timeout)
#     TEST_COST 100)               # CTest starts the costliest entries first
# The test-support library a subsystem's tests link: the one of its own layer
# (tests/support/<name>), else the one of the nearest layer below that has one.
function(gx_test_support_for name out)
  file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/layers.txt lines)
  set(found "")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" layer)
    if(layer STREQUAL "" OR layer MATCHES "^#")
      continue()
    endif()
    string(REPLACE "/" "_" layer_name "${layer}")
    if(TARGET gx_test_support_${layer_name})
      set(found gx_test_support_${layer_name})
    endif()
    if(layer_name STREQUAL name)
      break()
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# GX_TEST_CODE_UNOPTIMISED: the test programs' own sources (not the libraries
# they test, nor the fixtures) compile without optimisation. The sanitizer build
# of tools/test.sh sets it: test sources are three quarters of its compile time,
# and at -O0 they compile in half the time while the code under test keeps its -O1.
option(GX_TEST_CODE_UNOPTIMISED "Compile the test programs' own sources at -O0" OFF)
# GX_TEST_PCH: the test framework's headers, which every test source includes
# and which take longer to read than most test sources take to compile, are
# read once per test program.
option(GX_TEST_PCH "Precompile the test framework's headers for each test program" ON)
# GX_LIBRARY_PCH: the standard headers that more than half of the libraries'
# sources reach through their own includes, read once per library instead of
# once per source. Reading headers is most of what a library source costs under
# the sanitizers (three fifths of a card-game source's compile); with these
# precompiled the libraries' sources compiled in 8% less time side by side on
# two cores, about 5% once each library's header is built. Every build type
# uses it alike, so a source that leaves out one of these includes builds
# everywhere but with the option off.
option(GX_LIBRARY_PCH "Precompile the standard headers most library sources include, once per library" ON)
set(GX_LIBRARY_PCH_HEADERS
    <array> <atomic> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <deque> <functional> <limits> <map>
    <memory> <mutex> <ostream> <span> <string> <string_view> <tuple> <unordered_map> <utility> <vector>)
# GX_TEST_UNITY_BATCH: each test program's sources compiled this many to a unit
# (0: one by one). The sanitizer build of tools/test.sh sets 8: a test source
# spends most of its time on the headers it shares with the others and on
# instrumenting their inline code, so the test programs build in about a third
# of the time. Helpers in a test source's anonymous namespace then share a scope
# with the other sources of its unit: their names are unique within the test
# program (tools/check_unity_names.py, run with the tests).
set(GX_TEST_UNITY_BATCH 0 CACHE STRING "Test sources compiled together in units of this many (0: one by one)")
function(gx_test_code_options target)
  if(GX_TEST_UNITY_BATCH GREATER 0)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${GX_TEST_UNITY_BATCH})
  endif()
  if(GX_TEST_CODE_UNOPTIMISED)
    target_compile_options(${target} PRIVATE -O0)
  endif()
  if(GX_TEST_PCH)
    target_precompile_headers(${target} PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
  endif()
endfunction()

# The CTest entries of a test program, made when CTest starts and the program
# is newer than its list (cmake/GxTestList.cmake): one per test suite, or one
# per case with EACH_CASE (the long plays, which CTest then spreads across
# cores) or with GX_TEST_EACH_CASE set in ctest's environment.
# TIMEOUT: seconds an entry may take, for those that play a whole game under
# the sanitizers (else ctest's --timeout holds). COST: the order CTest starts
# entries in when it has no times of an earlier run (a fresh clone, as CI has):
# the costliest first, so that the minutes-long plays do not start last and
# leave the other cores idle.
function(gx_add_test_program target)
  cmake_parse_arguments(GX "" "EACH_CASE;TIMEOUT;COST" "" ${ARGN})
  # The video and audio drivers that need no device.
  set(properties "ENVIRONMENT SDL_VIDEODRIVER=offscreen ENVIRONMENT_MODIFICATION SDL_AUDIODRIVER=set:dummy")
  if(GX_TIMEOUT)
    string(APPEND properties " TIMEOUT ${GX_TIMEOUT}")
  endif()
  if(GX_COST)
    string(APPEND properties " COST ${GX_COST}")
  endif()
  # A case that skips itself shows as skipped; a suite with a skipped case
  # passes when the rest passes.
  set(case_properties "${properties} SKIP_REGULAR_EXPRESSION [=[\\[  SKIPPED \\]]=]")
  if(GX_EACH_CASE)
    set(each_case ON)
  else()
    set(each_case OFF)
  endif()
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${target})
  set(script ${PROJECT_SOURCE_DIR}/cmake/GxTestList.cmake)
  set(program "$<TARGET_FILE:${target}>")
  file(GENERATE OUTPUT ${base}_include.cmake CONTENT
"if(EXISTS [==[${program}]==])
  if(NOT EXISTS [==[${base}_tests.cmake]==] OR
     NOT [==[${base}_tests.cmake]==] IS_NEWER_THAN [==[${program}]==] OR
     NOT [==[${base}_tests.cmake]==] IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\" OR
     NOT [==[${base}_tests.cmake]==] IS_NEWER_THAN [==[${script}]==])
    set(GX_PROGRAM [==[${program}]==])
    set(GX_NAME ${target})
    set(GX_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
    set(GX_TESTS_FILE [==[${base}_tests.cmake]==])
    set(GX_EACH_CASE ${each_case})
    set(GX_CASE_PROPERTIES [==[${case_properties}]==])
    set(GX_SUITE_PROPERTIES [==[${properties}]==])
    include([==[${script}]==])
  endif()
  include([==[${base}_tests.cmake]==])
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${base}_include.cmake)
endfunction()

function(gx_subsystem name)
  cmake_parse_arguments(GX "TEST_EACH_CASE" "TEST_TIMEOUT;TEST_COST" "DEPS;PRIVATE_DEPS;TEST_DEPS" ${ARGN})
  file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  set(lib_sources ${all_sources})
  # Tests go into the test executable; a program's main (*_main.cpp) into the program.
  list(FILTER lib_sources EXCLUDE REGEX "_test\\.cpp$|_main\\.cpp$")
  set(test_sources ${all_sources})
  list(FILTER test_sources INCLUDE REGEX "_test\\.cpp$")

  add_library(gx_${name} STATIC ${lib_sources})
  target_include_directories(gx_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  if(GX_LIBRARY_PCH)
    target_precompile_headers(gx_${name} PRIVATE ${GX_LIBRARY_PCH_HEADERS})
  endif()
  target_link_libraries(gx_${name} PUBLIC ${GX_DEPS} PRIVATE ${GX_PRIVATE_DEPS})

  if(GX_BUILD_TESTS AND test_sources)
    add_executable(gx_${name}_tests ${test_sources})
    gx_test_code_options(gx_${name}_tests)
    gx_test_support_for(${name} support)
    target_link_libraries(gx_${name}_tests PRIVATE gx_${name} ${support}
                          ${GX_TEST_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    gx_add_test_program(gx_${name}_tests EACH_CASE "${GX_TEST_EACH_CASE}" TIMEOUT "${GX_TEST_TIMEOUT}"
                        COST "${GX_TEST_COST}")
  endif()
endfunction()
