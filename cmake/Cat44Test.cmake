# cat44_add_test(<name> LABELS <label>... LIBS <target>... [SOURCES <file>...])
# Builds tests/<folder>/<name>.cpp (plus SOURCES) into one Qt Test program and registers it
# with CTest under its labels (unit, gui, db). Every test runs on the offscreen platform so
# that widget tests need no display, unless the run names another one: CI runs the gui tests
# once more on an X server with QT_QPA_PLATFORM=xcb xvfb-run -a ctest -L gui.
function(cat44_add_test name)
  cmake_parse_arguments(ARG "" "" "LABELS;LIBS;SOURCES" ${ARGN})
  add_executable(${name} ${name}.cpp ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
  add_test(NAME ${name}
           COMMAND sh -c "QT_QPA_PLATFORM=\"\${QT_QPA_PLATFORM:-offscreen}\" exec \"\$0\" \"\$@\""
                   $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES
    LABELS "${ARG_LABELS}"
    ENVIRONMENT "LC_ALL=C.UTF-8"
    TIMEOUT 600)
endfunction()

# cat44_add_library(<target> [SOURCES <file>...] LIBS <Qt and project libraries>...)
# A static library of the current source folder: the files given, or else every .cpp, .h and
# .qrc of the folder (main.cpp excepted). A folder holding a model and its widget names the
# files of each, so that the model's link line never reaches QtWidgets.
function(cat44_add_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
         ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    list(FILTER sources EXCLUDE REGEX ".*/main\\.cpp$")
  endif()
  add_library(${target} STATIC ${sources})
  # Installed, the headers of every library sit together (see OrvControlsInstall.cmake).
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}>
                                              $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/OrvControls>)
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
endfunction()
