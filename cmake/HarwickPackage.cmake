# What a host builds against once the project is installed: the CMake package
# (find_package(HarwickManager CONFIG), relocatable), a pkg-config file, and with CPack a run-time
# and a development Debian package. Included after every installed target is known.
include(CMakePackageConfigHelpers)

install(EXPORT HarwickManagerTargets
    NAMESPACE HarwickManager::
    DESTINATION ${HARWICK_INSTALL_CMAKEDIR}
    COMPONENT Development)
configure_package_config_file(cmake/HarwickManagerConfig.cmake.in
    ${PROJECT_BINARY_DIR}/HarwickManagerConfig.cmake
    INSTALL_DESTINATION ${HARWICK_INSTALL_CMAKEDIR}
    PATH_VARS HARWICK_INSTALL_MODULEDIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/HarwickManagerConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/HarwickManagerConfig.cmake
              ${PROJECT_BINARY_DIR}/HarwickManagerConfigVersion.cmake
    DESTINATION ${HARWICK_INSTALL_CMAKEDIR}
    COMPONENT Development)

# pkg-config cannot leave a part out, so its file names every library of the package. The prefix
# is found from the file's own place, which keeps the installed tree relocatable.
get_property(harwick_libraries GLOBAL PROPERTY HARWICK_INSTALLED_LIBRARIES)
list(TRANSFORM harwick_libraries REPLACE "(.+)" "-l$<TARGET_LINKER_FILE_BASE_NAME:\\1>")
list(JOIN harwick_libraries " " HARWICK_PC_LIBS)
file(RELATIVE_PATH HARWICK_PC_PREFIX_FROM_PCFILEDIR /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" HARWICK_PC_PREFIX_FROM_PCFILEDIR ${HARWICK_PC_PREFIX_FROM_PCFILEDIR})
configure_file(cmake/harwickmanager.pc.in ${PROJECT_BINARY_DIR}/harwickmanager.pc.in @ONLY)
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/harwickmanager.pc
    INPUT ${PROJECT_BINARY_DIR}/harwickmanager.pc.in)
install(FILES ${PROJECT_BINARY_DIR}/harwickmanager.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
    COMPONENT Development)

# cpack -G DEB: "harwickmanager" with the libraries, the com modules and harwickctl, and
# "harwickmanager-dev" with the headers, the link names, the CMake package and the pkg-config file.
set(CPACK_PACKAGE_NAME harwickmanager)
set(CPACK_PACKAGE_VENDOR "HarwickManager")
set(CPACK_PACKAGE_CONTACT "HarwickManager maintainers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Set-up and tear-down of the network through which diagnostic requests reach a vehicle's ECUs")
set(CPACK_COMPONENTS_ALL Runtime Development)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
    "The shared library HarwickManager050, the components it calls (each a shared library of its
own, which a host may replace), the configuration reader, the sample com modules and harwickctl.")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
    "The public headers, the link names of the libraries, the CMake package
(find_package(HarwickManager CONFIG)) and the pkg-config file harwickmanager.")
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS Runtime)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME harwickmanager)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME harwickmanager-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
include(CPack)
