# Run by ctest before the tests (each test program's include file sets
# TAMVIO_TEST_PROGRAM, TAMVIO_TEST_DIR and TAMVIO_TEST_LIST): one ctest test
# for each GoogleTest suite of the program, `<Suite>.*`, named
# `<program>/<Suite>` (two programs may have suites of one name).
# A test program starts in a fifth of a second, mostly loading Qt and its
# fonts, and 2,200 test cases each in a process of its own spent a third of
# the tests' time starting; a suite's cases share one process, as they do
# when the program is run by hand. The list is made again whenever the
# program is newer than it.
if(NOT EXISTS "${TAMVIO_TEST_PROGRAM}")
  get_filename_component(missing "${TAMVIO_TEST_PROGRAM}" NAME)
  add_test("${missing}_NOT_BUILT" "${missing}_NOT_BUILT")
  return()
endif()
if(NOT EXISTS "${TAMVIO_TEST_LIST}" OR "${TAMVIO_TEST_PROGRAM}" IS_NEWER_THAN "${TAMVIO_TEST_LIST}"
   OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${TAMVIO_TEST_LIST}")
  execute_process(COMMAND "${TAMVIO_TEST_PROGRAM}" --gtest_list_tests
                  WORKING_DIRECTORY "${TAMVIO_TEST_DIR}"
                  OUTPUT_VARIABLE listed
                  RESULT_VARIABLE status
                  TIMEOUT 30)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${TAMVIO_TEST_PROGRAM} --gtest_list_tests failed (${status}):\n${listed}")
  endif()
  get_filename_component(program "${TAMVIO_TEST_PROGRAM}" NAME)
  set(tests "")
  string(REPLACE "\n" ";" lines "${listed}")
  foreach(line IN LISTS lines)
    # A suite's line starts at the margin and ends in a dot, perhaps with a
    # comment naming its type parameter; its cases follow, indented.
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      set(suite "${CMAKE_MATCH_1}")
      set(name "${program}/${suite}")
      string(APPEND tests "add_test([==[${name}]==] [==[${TAMVIO_TEST_PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n")
      string(APPEND tests "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${TAMVIO_TEST_DIR}]==])\n")
    endif()
  endforeach()
  file(WRITE "${TAMVIO_TEST_LIST}" "${tests}")
endif()
include("${TAMVIO_TEST_LIST}")
