# How a test program's tests become ctest tests. Starting a test program
# under the sanitizers costs seconds of CPU before its first test (loading,
# relocating, and the leak checker's scan at exit), so a program's tests run
# in a few processes (gtest's shards) rather than one process each:
#   <program>.shard-<i>of<n>           the tests not named Threaded...
#   <program>.Threaded.shard-<i>of<n>  the threaded ones, which the
#                                      ThreadSanitizer run picks by name
# Tests that need a process of their own (they change the process's
# environment or global state, or end the process) are named by the ISOLATED
# gtest patterns: each runs alone as before, under its own name, labelled
# "isolated". Each shard writes gtest's JSON report to TUVIK_TEST_REPORTS_DIR
# so that the suite counts every test, not every shard.
set(TUVIK_TEST_REPORTS_DIR ${CMAKE_BINARY_DIR}/test-reports)

# Test files per shard: a shard stays a few minutes long under ASan on a busy
# machine, and the largest programs spread over the cores.
set(tuvik_test_files_per_shard 4)
set(tuvik_test_max_shards 8)
# A shard runs many tests, so it may take longer than one test.
set(tuvik_shard_timeout 1800)

# tuvik_shard_count(OUT FILES): the shards for FILES test files.
function(tuvik_shard_count out files)
  math(EXPR count "(${files} + ${tuvik_test_files_per_shard} - 1) / ${tuvik_test_files_per_shard}")
  if(count LESS 1)
    set(count 1)
  elseif(count GREATER tuvik_test_max_shards)
    set(count ${tuvik_test_max_shards})
  endif()
  set(${out} ${count} PARENT_SCOPE)
endfunction()

# tuvik_add_test_shards(TARGET GROUP FILTER COUNT COST PROPERTIES...): COUNT
# ctest tests that each run one shard of the tests FILTER selects.
function(tuvik_add_test_shards target group filter count cost)
  math(EXPR last "${count} - 1")
  math(EXPR shard_cost "(${cost} + ${count} - 1) / ${count}")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set(name "${target}${group}.shard-${number}of${count}")
    add_test(NAME ${name} COMMAND ${target} "--gtest_filter=${filter}")
    set_tests_properties(${name} PROPERTIES ${ARGN} LABELS shard TIMEOUT ${tuvik_shard_timeout} COST ${shard_cost})
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
      GTEST_TOTAL_SHARDS=${count} GTEST_SHARD_INDEX=${index}
      GTEST_OUTPUT=json:${TUVIK_TEST_REPORTS_DIR}/${name}.json)
  endforeach()
endfunction()

# tuvik_threaded_test_files(OUT files...): the files that hold threaded
# tests (suites named Threaded...).
function(tuvik_threaded_test_files out)
  set(threaded)
  foreach(source IN LISTS ARGN)
    file(STRINGS ${source} threaded_lines REGEX "^[A-Z_]+\\([A-Za-z0-9_]*Threaded")
    if(threaded_lines)
      list(APPEND threaded ${source})
    endif()
  endforeach()
  set(${out} ${threaded} PARENT_SCOPE)
endfunction()

# tuvik_add_program_tests(TARGET SOURCES files... ISOLATED patterns...
#   PROPERTIES test properties...)
function(tuvik_add_program_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 program "" "" "SOURCES;ISOLATED;PROPERTIES")
  tuvik_threaded_test_files(threaded_sources ${program_SOURCES})
  list(LENGTH threaded_sources threaded_files)
  list(LENGTH program_SOURCES files)

  # Without a threaded file every test is in the other shards, so none is
  # lost whatever its name.
  set(threaded_filter "*Threaded*")
  set(other_filter "*")
  if(threaded_files GREATER 0)
    set(other_filter "-*Threaded*")
  endif()
  if(program_ISOLATED)
    list(JOIN program_ISOLATED ":" isolated)
    # A process per test, named as gtest names it. Listing a program's tests
    # starts it once: under a sanitizer on a busy machine that takes far
    # longer than the default five seconds. A name leaves out its parameter's
    # printed value, which for a structure is its raw bytes (pointers among
    # them) and would change from build to build.
    gtest_discover_tests(${target}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 600
      NO_PRETTY_VALUES
      TEST_FILTER "${isolated}"
      PROPERTIES ${program_PROPERTIES} LABELS isolated)
    string(APPEND threaded_filter "-${isolated}")
    if(threaded_files GREATER 0)
      string(APPEND other_filter ":${isolated}")
    else()
      string(APPEND other_filter "-${isolated}")
    endif()
  endif()

  if(threaded_files GREATER 0)
    tuvik_shard_count(count ${threaded_files})
    tuvik_add_test_shards(${target} .Threaded "${threaded_filter}" ${count} ${threaded_files}
      ${program_PROPERTIES})
  endif()
  # A build of the threaded tests alone has no others to run.
  if(NOT TUVIK_THREADED_TESTS_ONLY)
    tuvik_shard_count(count ${files})
    tuvik_add_test_shards(${target} "" "${other_filter}" ${count} ${files} ${program_PROPERTIES})
  endif()
endfunction()
