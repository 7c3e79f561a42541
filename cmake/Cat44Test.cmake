# cat44_add_test(<name> LABELS <label>... LIBS <target>... [SOURCES <file>...])
# Builds tests/<folder>/<name>.cpp (plus SOURCES) into one Qt Test program and registers it
# with CTest under its labels (unit, gui, db). Every test runs on the offscreen platform so
# that widget tests need no display.
function(cat44_add_test name)
  cmake_parse_arguments(ARG "" "" "LABELS;LIBS;SOURCES" ${ARGN})
  add_executable(${name} ${name}.cpp ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    LABELS "${ARG_LABELS}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
    TIMEOUT 600)
endfunction()

# cat44_add_library(<target> <Qt and project libraries>...)
# One static library per source folder: every .cpp and .h of the folder (main.cpp excepted).
function(cat44_add_library target)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER sources EXCLUDE REGEX ".*/main\\.cpp$")
  set(compiled ${sources})
  list(FILTER compiled INCLUDE REGEX ".*\\.cpp$")
  if(NOT compiled)
    # A folder whose code is still to come still gives a linkable library.
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/empty.cpp "")
    list(APPEND sources ${CMAKE_CURRENT_BINARY_DIR}/empty.cpp)
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARGN})
endfunction()
