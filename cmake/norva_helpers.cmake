# Project helpers: a module's CMakeLists.txt reads as a list of libraries, programs and tests,
# and its link lines say which modules it may include.

# Where the shipped programs and their resources are put in the build tree.
set(NORVA_BIN_DIR ${CMAKE_BINARY_DIR}/bin)

set(NORVA_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)

if(NORVA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(NORVA_FUZZ)
  # Everything a fuzz target links is instrumented for coverage and checked by the sanitizers;
  # a sanitizer report ends the run so that the fuzzer keeps the input.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# norva_add_library(NAME SRCS ... [PUBLIC_LINK_LIBS ...] [PRIVATE_LINK_LIBS ...])
function(norva_add_library NAME)
  cmake_parse_arguments(ARG "" "" "SRCS;PUBLIC_LINK_LIBS;PRIVATE_LINK_LIBS" ${ARGN})
  add_library(${NAME} STATIC ${ARG_SRCS})
  target_include_directories(${NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${NAME} PRIVATE ${NORVA_WARNINGS})
  target_link_libraries(${NAME} PUBLIC ${ARG_PUBLIC_LINK_LIBS} PRIVATE ${ARG_PRIVATE_LINK_LIBS})
endfunction()

# norva_add_program(NAME SRCS ... [LINK_LIBS ...])
function(norva_add_program NAME)
  cmake_parse_arguments(ARG "" "" "SRCS;LINK_LIBS" ${ARGN})
  add_executable(${NAME} ${ARG_SRCS})
  target_compile_options(${NAME} PRIVATE ${NORVA_WARNINGS})
  target_link_libraries(${NAME} PRIVATE ${ARG_LINK_LIBS})
  # The shipped programs sit side by side, as norva finds posemill and metaprobe beside itself.
  set_target_properties(${NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${NORVA_BIN_DIR})
endfunction()

# norva_add_test(NAME SRCS ... [LINK_LIBS ...] [LABELS ...] [ENVIRONMENT ...] [SHELL])
# A GoogleTest program; each of its tests becomes a ctest test with the given labels (default: unit).
# Unit tests are left out when NORVA_UNIT_TESTS is off, except those marked SHELL (they need the Qt
# shell, which only the default tree builds).
function(norva_add_test NAME)
  cmake_parse_arguments(ARG "SHELL" "" "SRCS;LINK_LIBS;LABELS;ENVIRONMENT" ${ARGN})
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  if("unit" IN_LIST ARG_LABELS AND NOT NORVA_UNIT_TESTS AND NOT ARG_SHELL)
    return()
  endif()
  add_executable(${NAME} ${ARG_SRCS})
  target_compile_options(${NAME} PRIVATE ${NORVA_WARNINGS})
  if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
    # A test program's own sources drive the optimised code they link; -O1 halves their build time.
    target_compile_options(${NAME} PRIVATE -O1)
  endif()
  target_include_directories(${NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${NAME} PRIVATE ${ARG_LINK_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${NAME}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    PROPERTIES LABELS "${ARG_LABELS}" ENVIRONMENT "${ARG_ENVIRONMENT}")
  norva_test_label_needs("${ARG_LABELS}" ${NAME})
endfunction()

# norva_test_label_needs(LABELS TARGET ...): the tests of these labels run these targets
# (norva_add_test and norva_add_fuzz_target say so for their own programs).
function(norva_test_label_needs labels)
  foreach(label IN LISTS labels)
    set_property(GLOBAL APPEND PROPERTY NORVA_LABEL_TARGETS_${label} ${ARGN})
  endforeach()
endfunction()

# norva_add_label_targets(LABEL ...): one target a label, norva_tests_<label>, that builds only what
# that label's tests run, so that a run of some labels (the sanitizer run) builds nothing else.
function(norva_add_label_targets)
  foreach(label IN LISTS ARGN)
    get_property(targets GLOBAL PROPERTY NORVA_LABEL_TARGETS_${label})
    list(REMOVE_DUPLICATES targets)
    add_custom_target(norva_tests_${label})
    if(targets)
      add_dependencies(norva_tests_${label} ${targets})
    endif()
  endforeach()
endfunction()

# norva_add_fuzz_target(NAME SRCS ... [LINK_LIBS ...] CORPUS DIR)
# With NORVA_FUZZ a libFuzzer program; otherwise a replay program that runs every file of the
# corpus through the target once, registered as a unit test (so seeds and found crashes stay fixed).
function(norva_add_fuzz_target NAME)
  cmake_parse_arguments(ARG "" "CORPUS" "SRCS;LINK_LIBS" ${ARGN})
  if(NORVA_FUZZ)
    add_executable(${NAME} ${ARG_SRCS})
    # The sanitizers come with NORVA_FUZZ for all code; the target adds libFuzzer's entry.
    target_compile_options(${NAME} PRIVATE -fsanitize=fuzzer)
    target_link_options(${NAME} PRIVATE -fsanitize=fuzzer)
  elseif(NOT NORVA_UNIT_TESTS)
    return()
  else()
    # The replay entry is compiled once for every fuzz target.
    if(NOT TARGET norva_fuzz_replay_main)
      add_library(norva_fuzz_replay_main OBJECT ${PROJECT_SOURCE_DIR}/cmake/fuzz_replay_main.cpp)
    endif()
    add_executable(${NAME} ${ARG_SRCS} $<TARGET_OBJECTS:norva_fuzz_replay_main>)
    add_test(NAME ${NAME}_replay COMMAND ${NAME} ${ARG_CORPUS})
    set_tests_properties(${NAME}_replay PROPERTIES LABELS unit)
    norva_test_label_needs(unit ${NAME})
  endif()
  target_include_directories(${NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${NAME} PRIVATE ${ARG_LINK_LIBS})
endfunction()

# norva_add_subdirectories(): adds every direct child folder that has a CMakeLists.txt, so that
# modules can be added beside each other without editing a shared list.
function(norva_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
