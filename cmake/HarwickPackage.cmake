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
# While the major version is 0, a minor version may break hosts, and the SONAME changes with it:
# a host that asks for 0.5 is not given 0.6.
if(PROJECT_VERSION_MAJOR EQUAL 0)
    set(harwickCompatibility SameMinorVersion)
else()
    set(harwickCompatibility SameMajorVersion)
endif()
write_basic_package_version_file(${PROJECT_BINARY_DIR}/HarwickManagerConfigVersion.cmake
    COMPATIBILITY ${harwickCompatibility})
install(FILES ${PROJECT_BINARY_DIR}/HarwickManagerConfig.cmake
              ${PROJECT_BINARY_DIR}/HarwickManagerConfigVersion.cmake
    DESTINATION ${HARWICK_INSTALL_CMAKEDIR}
    COMPONENT Development)

# pkg-config cannot leave a part out, so "harwickmanager" names every library of the package;
# "harwickmanagerc" names the C interface alone, which is all a C host links. The prefix is the
# one installed to, written when installing, so that every variable is a plain path; a tree
# moved elsewhere is found with "pkg-config --define-prefix".
function(harwick_install_pkg_config name description)
    set(HARWICK_PC_NAME ${name})
    set(HARWICK_PC_DESCRIPTION ${description})
    set(HARWICK_PC_PREFIX "@HARWICK_PC_PREFIX@")
    list(TRANSFORM ARGN REPLACE "(.+)" "-l$<TARGET_LINKER_FILE_BASE_NAME:\\1>")
    list(JOIN ARGN " " HARWICK_PC_LIBS)
    configure_file(cmake/harwickmanager.pc.in ${PROJECT_BINARY_DIR}/${name}.pc.in.in @ONLY)
    set(template ${PROJECT_BINARY_DIR}/${name}.pc.in)
    file(GENERATE OUTPUT ${template} INPUT ${PROJECT_BINARY_DIR}/${name}.pc.in.in)
    set(installed ${PROJECT_BINARY_DIR}/pkgconfig/${name}.pc)
    # Below /usr, the files go to the architecture's own folder, where a cross build's pkg-config
    # looks for them.
    install(CODE "
        string(REGEX REPLACE \"(.)/+$\" \"\\\\1\" HARWICK_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
        configure_file(\"${template}\" \"${installed}\" @ONLY)
        set(pcDirectory \"${CMAKE_INSTALL_LIBDIR}/pkgconfig\")
        if(HARWICK_PC_PREFIX STREQUAL \"/usr\" AND \"${CMAKE_INSTALL_LIBDIR}\" STREQUAL \"lib\"
           AND NOT \"${CMAKE_LIBRARY_ARCHITECTURE}\" STREQUAL \"\")
            set(pcDirectory \"lib/${CMAKE_LIBRARY_ARCHITECTURE}/pkgconfig\")
        endif()
        file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/\${pcDirectory}\"
             TYPE FILE FILES \"${installed}\")"
        COMPONENT Development)
endfunction()

get_property(harwick_libraries GLOBAL PROPERTY HARWICK_INSTALLED_LIBRARIES)
harwick_install_pkg_config(harwickmanager
    "Sets up and tears down the network through which diagnostic requests reach a vehicle's ECUs"
    ${harwick_libraries})
harwick_install_pkg_config(harwickmanagerc
    "The C interface of HarwickManager: one library for a host in C or another language"
    HarwickManagerC)

# Every Debian package carries the copyright file and the changelog in its own documentation
# folder.
set(HARWICK_DEBIAN_PACKAGES Runtime harwickmanager Development harwickmanager-dev
    Documentation harwickmanager-doc Python python3-harwick)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    find_program(HARWICK_GZIP gzip REQUIRED)
    set(changelog ${PROJECT_BINARY_DIR}/debian/changelog.gz)
    file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/debian)
    execute_process(COMMAND ${HARWICK_GZIP} -9nc ${PROJECT_SOURCE_DIR}/cmake/debian/changelog
                    OUTPUT_FILE ${changelog} COMMAND_ERROR_IS_FATAL ANY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${PROJECT_SOURCE_DIR}/cmake/debian/changelog)
    install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/harwickmanager.lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME harwickmanager
        COMPONENT Runtime)
    while(HARWICK_DEBIAN_PACKAGES)
        list(POP_FRONT HARWICK_DEBIAN_PACKAGES component package)
        install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/copyright ${changelog}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
    endwhile()
endif()

# cpack -G DEB: "harwickmanager" with the libraries, the com modules, harwickctl, the example
# configurations and the user's guide; "harwickmanager-dev" with the headers, the link names,
# the CMake package, the pkg-config files and the host programs' sources; "harwickmanager-doc"
# with the API reference (made by the docs target first); "python3-harwick" with the Python
# client.
set(CPACK_PACKAGE_NAME harwickmanager)
set(CPACK_PACKAGE_VENDOR "HarwickManager")
set(CPACK_PACKAGE_CONTACT "HarwickManager maintainers <harwickmanager@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Sets up a vehicle's in-memory diagnostic network")
set(CPACK_COMPONENTS_ALL Runtime Development Documentation Python)
# Debian shows the descriptions as they are: lines of at most 79 characters.
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
    "The shared library HarwickManager050, the components it calls (each a shared
library of its own, which a host may replace), the configuration reader, the
sample com modules, harwickctl with its manual page, the C interface, the
example configurations and the user's guide.")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
    "The public headers, the link names of the libraries, the CMake package
(find_package(HarwickManager CONFIG)), the pkg-config files harwickmanager and
harwickmanagerc, and the example hosts' sources.")
set(CPACK_COMPONENT_DOCUMENTATION_DESCRIPTION
    "The API reference of HarwickManager and its C interface, in HTML.")
set(CPACK_COMPONENT_PYTHON_DESCRIPTION
    "The Python module harwick, a ctypes client of the C interface, and its
examples list_ecus.py and request.py.")
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS Runtime)
set(CPACK_COMPONENT_PYTHON_DEPENDS Runtime)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME harwickmanager)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# The package holds shared libraries: the system's loader cache is renewed after dpkg is done, by
# the trigger (cmake/debian/harwickmanager.lintian-overrides says why CPack's ldconfig stays).
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/cmake/debian/triggers)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME harwickmanager-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DOCUMENTATION_PACKAGE_NAME harwickmanager-doc)
set(CPACK_DEBIAN_DOCUMENTATION_PACKAGE_SECTION doc)
set(CPACK_DEBIAN_DOCUMENTATION_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-harwick)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
include(CPack)
