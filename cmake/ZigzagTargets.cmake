# zz_library(NAME DIR DEPS ...): a static library of every .cpp under DIR (an interface library
# while the folder holds no source yet). Headers are included as "engine/core/node.h" etc.
function(zz_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# zz_test(NAME DIR DEPS ... [SUPPORT file ...]): one GoogleTest program of every .cpp under DIR,
# plus shared helpers from tests/support named in SUPPORT.
function(zz_test name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;SUPPORT" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  list(TRANSFORM ARG_SUPPORT PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/support/)
  add_executable(${name} ${sources} ${ARG_SUPPORT})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    ZIGZAG_BINARY="$<TARGET_FILE:zigzag>"
    ZIGZAG_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
