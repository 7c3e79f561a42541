# The three controls for other programs: their libraries and the layers below them (values,
# platform, desktop, and the model library of each control) installed as static libraries with
# their headers, and a CMake package, find_package(OrvControls), giving one target per control:
# OrvControls::OrvText, OrvControls::OrvGrade1, OrvControls::OrvBusca1 (install component
# "dev"). The package carries the project's version.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# target -> exported name
set(_orv_targets
    cat44_values Values
    cat44_platform Platform
    cat44_sql Sql
    cat44_desktop Desktop
    cat44_text_model TextModel
    cat44_text OrvText
    cat44_grid_model GridModel
    cat44_grid OrvGrade1
    cat44_lookup_model LookupModel
    cat44_lookup OrvBusca1)
set(_orv_installed "")
while(_orv_targets)
  list(POP_FRONT _orv_targets target name)
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${name})
  list(APPEND _orv_installed ${target})
  # Every header of the library's folder: the controls' headers include their layers' ones.
  get_target_property(dir ${target} SOURCE_DIR)
  file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
  list(APPEND _orv_headers ${headers})
endwhile()
list(REMOVE_DUPLICATES _orv_headers)

set(OrvControls_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/OrvControls)
install(TARGETS ${_orv_installed} EXPORT OrvControlsTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}/OrvControls COMPONENT dev)
install(FILES ${_orv_headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/OrvControls COMPONENT dev)
install(EXPORT OrvControlsTargets NAMESPACE OrvControls:: DESTINATION ${OrvControls_CMAKEDIR}
        COMPONENT dev)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/OrvControlsConfig.cmake.in
  ${CMAKE_BINARY_DIR}/OrvControlsConfig.cmake INSTALL_DESTINATION ${OrvControls_CMAKEDIR})
# 0.x: a new minor version may change the interface.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/OrvControlsConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/OrvControlsConfig.cmake ${CMAKE_BINARY_DIR}/OrvControlsConfigVersion.cmake
        DESTINATION ${OrvControls_CMAKEDIR} COMPONENT dev)
