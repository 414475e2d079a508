# What each test takes of the machine.
#
# The window tests (a real window under xvfb, most of them the whole game) and
# the GL tests (a headless context) draw on the software renderer, whose own
# threads ctest cannot see: eight window tests at once on eight cores each
# bring eight more threads and the machine runs at a load of thirty. So each
# test is given a kind from what its source uses, and a kind holds llvmpipe to
# a number of threads and counts that many processors against ctest's
# --parallel, which then never starts more rendering than the cores hold.
#
#   window  the source (or a test header it includes, at any depth) checks for
#           an X display, as every test that opens a window does to skip
#   gl      the source (or its headers) makes a headless GL context
#   plain   everything else
#
# A kind also sets the time limit, each well above what its slowest test
# needs on a loaded machine, and a cost: with no timings of an earlier run
# (a fresh clone), ctest starts the costliest first, so the long window tests
# run beside the many short ones instead of after them, alone at the end.
set(DURNHOLT_WINDOW_TEST_THREADS 2)
set(DURNHOLT_WINDOW_TEST_TIMEOUT 1800)
set(DURNHOLT_GL_TEST_THREADS 2)
set(DURNHOLT_GL_TEST_TIMEOUT 900)
set(DURNHOLT_PLAIN_TEST_TIMEOUT 600)

# Whether a file's text says it is of a kind by itself.
function(_durnholt_marks_kind file kind result)
  file(READ ${file} text)
  if(kind STREQUAL "window")
    string(REGEX MATCH "getenv\\(\"DISPLAY\"\\)" found "${text}")
  else()
    string(REGEX MATCH "GLTest|HeadlessContext" found "${text}")
  endif()
  set(${result} "${found}" PARENT_SCOPE)
endfunction()

# The names of the test headers that make their includers of a kind: those
# that say so themselves, then those that include one of them, until no more
# are found. Computed once a configure.
function(_durnholt_kind_headers kind result)
  get_property(known GLOBAL PROPERTY DURNHOLT_${kind}_HEADERS SET)
  if(known)
    get_property(names GLOBAL PROPERTY DURNHOLT_${kind}_HEADERS)
    set(${result} ${names} PARENT_SCOPE)
    return()
  endif()
  file(GLOB_RECURSE headers ${CMAKE_SOURCE_DIR}/tests/*.h)
  set(names "")
  set(left ${headers})
  set(grew TRUE)
  while(grew)
    set(grew FALSE)
    set(still "")
    foreach(header ${left})
      _durnholt_marks_kind(${header} ${kind} marked)
      if(NOT marked)
        _durnholt_includes_any(${header} "${names}" marked)
      endif()
      if(marked)
        get_filename_component(name ${header} NAME)
        list(APPEND names ${name})
        set(grew TRUE)
      else()
        list(APPEND still ${header})
      endif()
    endforeach()
    set(left ${still})
  endwhile()
  set_property(GLOBAL PROPERTY DURNHOLT_${kind}_HEADERS ${names})
  set(${result} ${names} PARENT_SCOPE)
endfunction()

function(_durnholt_includes_any file names result)
  set(${result} "" PARENT_SCOPE)
  if(NOT names)
    return()
  endif()
  file(STRINGS ${file} includes REGEX "^#include \"")
  foreach(line ${includes})
    string(REGEX REPLACE "^#include \"([^\"]*/)?([^\"/]+)\".*" "\\2" included "${line}")
    if(included IN_LIST names)
      set(${result} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# Whether a source is of a kind: it says so itself, or includes a header that does.
function(_durnholt_is_of_kind source kind headers result)
  _durnholt_marks_kind(${source} ${kind} marked)
  if(NOT marked)
    _durnholt_includes_any(${source} "${headers}" marked)
  endif()
  set(${result} "${marked}" PARENT_SCOPE)
endfunction()

# The GoogleTest suite names a source declares (TEST, TEST_F, TEST_P, TYPED_TEST).
function(_durnholt_suites_of file result)
  file(STRINGS ${file} lines REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\(")
  set(suites "")
  foreach(line ${lines})
    string(REGEX REPLACE "^[A-Z_]+\\(([A-Za-z0-9_]+),.*" "\\1" suite "${line}")
    list(APPEND suites ${suite})
  endforeach()
  list(REMOVE_DUPLICATES suites)
  set(${result} ${suites} PARENT_SCOPE)
endfunction()

# A gtest filter naming every test of the suites (plain and parameterised).
function(_durnholt_filter_of suites result)
  set(patterns "")
  foreach(suite ${suites})
    list(APPEND patterns "${suite}.*" "*/${suite}.*")
  endforeach()
  list(JOIN patterns ":" filter)
  set(${result} "${filter}" PARENT_SCOPE)
endfunction()

# Registers an executable's tests with ctest, each with its kind's processors,
# renderer threads and time limit. The label is the folder, with "-window" or
# "-gl" after it for those kinds (one label: the discovery flattens a list),
# so `ctest -L Games` still takes the whole folder and
# `ctest -L '(window|gl)$'` every test that draws.
function(durnholt_discover_tests_by_kind target folder sources)
  _durnholt_kind_headers(window window_headers)
  _durnholt_kind_headers(gl gl_headers)
  set(window_suites "")
  set(gl_suites "")
  foreach(source ${sources})
    _durnholt_suites_of(${source} suites)
    _durnholt_is_of_kind(${source} window "${window_headers}" marked)
    if(marked)
      list(APPEND window_suites ${suites})
      continue()
    endif()
    _durnholt_is_of_kind(${source} gl "${gl_headers}" marked)
    if(marked)
      list(APPEND gl_suites ${suites})
    endif()
  endforeach()
  # A suite named in a window source is a window suite wherever else it stands.
  list(REMOVE_DUPLICATES window_suites)
  list(REMOVE_DUPLICATES gl_suites)
  if(window_suites)
    list(REMOVE_ITEM gl_suites ${window_suites})
  endif()
  _durnholt_filter_of("${window_suites}" window_filter)
  _durnholt_filter_of("${gl_suites}" gl_filter)

  set(common WORKING_DIRECTORY ${CMAKE_BINARY_DIR} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120)
  if(window_filter)
    gtest_discover_tests(${target} ${common} TEST_FILTER "${window_filter}"
      PROPERTIES LABELS "${folder}-window" PROCESSORS ${DURNHOLT_WINDOW_TEST_THREADS}
                 ENVIRONMENT "LP_NUM_THREADS=${DURNHOLT_WINDOW_TEST_THREADS}"
                 TIMEOUT ${DURNHOLT_WINDOW_TEST_TIMEOUT} COST 100)
  endif()
  if(gl_filter)
    set(others "${gl_filter}")
    if(window_filter)
      set(others "${gl_filter}-${window_filter}")
    endif()
    gtest_discover_tests(${target} ${common} TEST_FILTER "${others}"
      PROPERTIES LABELS "${folder}-gl" PROCESSORS ${DURNHOLT_GL_TEST_THREADS}
                 ENVIRONMENT "LP_NUM_THREADS=${DURNHOLT_GL_TEST_THREADS}"
                 TIMEOUT ${DURNHOLT_GL_TEST_TIMEOUT} COST 10)
  endif()
  set(taken "${window_filter}")
  if(gl_filter)
    set(taken "${taken}:${gl_filter}")
  endif()
  string(REGEX REPLACE "^:" "" taken "${taken}")
  set(rest "*")
  if(taken)
    set(rest "*-${taken}")
  endif()
  gtest_discover_tests(${target} ${common} TEST_FILTER "${rest}"
    PROPERTIES LABELS "${folder}" TIMEOUT ${DURNHOLT_PLAIN_TEST_TIMEOUT})
endfunction()
