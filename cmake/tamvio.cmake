# Helpers that keep every layer's CMake file to a few lines.

# Unity builds: a target marked UNITY compiles its sources a few at a time in
# one translation unit. Every translation unit pays again for loading its
# precompiled header and for instantiating the templates its headers use,
# which is most of the cost of a small test file; four test files in one unit
# build in about half the CPU time of four units, and twelve screens in one
# unit in a sixth less than in two units of six (31 s against 37 s), since
# each unit also optimises again the inline code of the headers it uses. The
# files of a batch share one scope, so two files of such a target must not
# define the same name in an anonymous namespace (give one of them its own
# name, or mark it SKIP_UNITY_BUILD_INCLUSION). -DTAMVIO_UNITY_BUILD=OFF builds file by file.
option(TAMVIO_UNITY_BUILD "Compile the sources of UNITY targets in batches" ON)
set(TAMVIO_UNITY_BATCH_SIZE 12 CACHE STRING "Sources per batch of a unity build")

function(tamvio_unity target)
  if(TAMVIO_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TAMVIO_UNITY_BATCH_SIZE})
    # GCC takes a source included into a batch for a header and then warns
    # that a coroutine's frame holds a type of the file's anonymous namespace;
    # built file by file the same code draws no warning.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# Warnings for our own code only.
function(tamvio_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror=return-type)
endfunction()

# One static library per layer, from every source file under the given folders.
# Sources of the given folders, less those under any EXCLUDE folder.
function(tamvio_sources out)
  cmake_parse_arguments(ARG "" "" "DIRS;EXCLUDE" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  foreach(dir IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${dir}/")
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# Precompiled headers: PCH lists the headers to parse once for the target;
# PCH_LIKE <target> reuses that target's header instead of building another
# one, for a target with the same compile flags whose definitions include all
# of that target's (GCC refuses a header made under a definition its user
# lacks, or with -fPIC for a user without it; -Winvalid-pch says so). Each
# target that loads a header of its own pays for building it once more.
function(tamvio_pch target)
  cmake_parse_arguments(ARG "" "LIKE" "HEADERS" ${ARGN})
  if(ARG_LIKE)
    target_precompile_headers(${target} REUSE_FROM ${ARG_LIKE})
  elseif(ARG_HEADERS)
    target_precompile_headers(${target} PRIVATE ${ARG_HEADERS})
  endif()
endfunction()

function(tamvio_library name)
  cmake_parse_arguments(ARG "UNITY" "PCH_LIKE" "DIRS;EXCLUDE;DEPS;PCH" ${ARGN})
  tamvio_sources(sources DIRS ${ARG_DIRS} EXCLUDE ${ARG_EXCLUDE})
  if(NOT sources)
    # A layer whose folder has no sources yet: headers and dependencies only.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  tamvio_pch(${name} LIKE ${ARG_PCH_LIKE} HEADERS ${ARG_PCH})
  if(ARG_UNITY)
    tamvio_unity(${name})
  endif()
  tamvio_warnings(${name})
endfunction()

# One test executable per layer; each GoogleTest suite becomes a ctest test.
function(tamvio_test name)
  cmake_parse_arguments(ARG "UNITY" "PCH_LIKE" "DIRS;EXCLUDE;DEPS;PCH" ${ARGN})
  tamvio_sources(sources DIRS ${ARG_DIRS} EXCLUDE ${ARG_EXCLUDE})
  if(NOT sources)
    return()  # no tests in this layer yet
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  # PCH: headers most of the layer's tests include, parsed once per executable.
  tamvio_pch(${name} LIKE ${ARG_PCH_LIKE} HEADERS <gtest/gtest.h> <gmock/gmock.h> <string> <vector> ${ARG_PCH})
  # Test code is heavy on templates and light on work: -Og and no debug info
  # build it in about a third less time than -O1 (and half the time of -O2);
  # the libraries it calls keep the release flags.
  target_compile_options(${name} PRIVATE -Og -g0)
  if(ARG_UNITY)
    tamvio_unity(${name})
  endif()
  tamvio_warnings(${name})
  tamvio_test_suites(${name})
endfunction()

# Each GoogleTest suite of the program becomes a ctest test, listed when ctest
# starts (cmake/gtest_suites.cmake).
function(tamvio_test_suites name)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_include.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(TAMVIO_TEST_PROGRAM [==[$<TARGET_FILE:${name}>]==])
set(TAMVIO_TEST_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(TAMVIO_TEST_LIST [==[${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/gtest_suites.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# The sources of a program that only a command of its own builds (./dev bench,
# ./dev shots), checked by the default build: compiled with the program's
# flags and precompiled header through a launcher that stops the compiler
# before it writes code (cmake/syntax_only.sh). A change below them that
# breaks one stops ./dev test, for less than half the time of building it;
# only a missing library of its link is left for its own command to find.
function(tamvio_check name)
  cmake_parse_arguments(ARG "UNITY" "PCH_LIKE" "SOURCES;DEPS" ${ARGN})
  add_library(${name} OBJECT ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER ${PROJECT_SOURCE_DIR}/cmake/syntax_only.sh)
  tamvio_pch(${name} LIKE ${ARG_PCH_LIKE})
  if(ARG_UNITY)
    tamvio_unity(${name})
  endif()
  tamvio_warnings(${name})
endfunction()
