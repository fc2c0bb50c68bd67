# One static library per source folder, plus one test executable built from the
# *_test.cpp files beside its sources. Sources are picked up by glob so that a new
# topic file needs no edit here.
#
#   gx_subsystem(foundation
#     DEPS gx_platform             # public link dependencies (libraries below it)
#     PRIVATE_DEPS ZLIB::ZLIB      # only this library sees these
#     TEST_DEPS ...)               # extra libraries for the test executable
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
function(gx_test_code_options target)
  if(GX_TEST_CODE_UNOPTIMISED)
    target_compile_options(${target} PRIVATE -O0)
  endif()
  if(GX_TEST_PCH)
    target_precompile_headers(${target} PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
  endif()
endfunction()

function(gx_subsystem name)
  cmake_parse_arguments(GX "" "TEST_TIMEOUT;TEST_COST" "DEPS;PRIVATE_DEPS;TEST_DEPS" ${ARGN})
  file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  set(lib_sources ${all_sources})
  # Tests go into the test executable; a program's main (*_main.cpp) into the program.
  list(FILTER lib_sources EXCLUDE REGEX "_test\\.cpp$|_main\\.cpp$")
  set(test_sources ${all_sources})
  list(FILTER test_sources INCLUDE REGEX "_test\\.cpp$")

  add_library(gx_${name} STATIC ${lib_sources})
  target_include_directories(gx_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(gx_${name} PUBLIC ${GX_DEPS} PRIVATE ${GX_PRIVATE_DEPS})

  if(GX_BUILD_TESTS AND test_sources)
    add_executable(gx_${name}_tests ${test_sources})
    gx_test_code_options(gx_${name}_tests)
    gx_test_support_for(${name} support)
    target_link_libraries(gx_${name}_tests PRIVATE gx_${name} ${support}
                          ${GX_TEST_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    # TEST_TIMEOUT: seconds a test of this subsystem may take, for those that
    # play a whole game under the sanitizers (else ctest's --timeout holds).
    set(timeout_property "")
    if(GX_TEST_TIMEOUT)
      set(timeout_property TIMEOUT ${GX_TEST_TIMEOUT})
    endif()
    # TEST_COST: the order CTest starts tests in when it has no times of an
    # earlier run (a fresh clone, as CI has): the costliest first, so that the
    # minutes-long plays do not start last and leave the other cores idle.
    set(cost_property "")
    if(GX_TEST_COST)
      set(cost_property COST ${GX_TEST_COST})
    endif()
    gtest_discover_tests(gx_${name}_tests
      DISCOVERY_MODE PRE_TEST
      # Listing the tests of a sanitizer build can take seconds on a busy machine.
      DISCOVERY_TIMEOUT 60
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      # One variable per property: the discovery splits any list, even an escaped one.
      PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen" ENVIRONMENT_MODIFICATION "SDL_AUDIODRIVER=set:dummy"
                 ${timeout_property} ${cost_property})
  endif()
endfunction()
