include(${CMAKE_CURRENT_LIST_DIR}/TestKinds.cmake)

# One static library per top folder of src/. Sources are found by glob so that
# adding a file to a folder needs no edit here; CONFIGURE_DEPENDS re-globs on build.
function(durnholt_library name folder)
  cmake_parse_arguments(ARG "" "" "LINK;INCLUDE;EXCLUDE;EXTRA" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/src/${folder}/*.c)
  # A folder whose classes need a higher library builds with that one instead.
  if(ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${ARG_EXCLUDE})
  endif()
  list(APPEND sources ${ARG_EXTRA})
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src ${ARG_INCLUDE})
    target_link_libraries(${name} PUBLIC ${ARG_LINK})
    target_compile_definitions(${name} PUBLIC
      DURNHOLT_SOURCE_ASSETS="${CMAKE_SOURCE_DIR}/assets")
  else()
    # A folder whose code has not landed yet still offers its name to link against.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src ${ARG_INCLUDE})
    target_link_libraries(${name} INTERFACE ${ARG_LINK})
  endif()
endfunction()

# One GoogleTest executable per folder of tests/, linked with what it exercises.
function(durnholt_test_suite name folder)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} durnholt_test_support GTest::gtest_main GTest::gmock)
  durnholt_discover_tests_by_kind(${name} ${folder} "${sources}")
endfunction()
