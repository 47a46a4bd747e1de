# Where things go once installed, in the GNU layout: every public header under one include
# prefix, the com modules in a directory of their own below the libraries.
include(GNUInstallDirs)

set(HARWICK_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/HarwickManager)
set(HARWICK_INSTALL_MODULEDIR ${CMAKE_INSTALL_LIBDIR}/harwick/modules)
set(HARWICK_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/HarwickManager)

# The public headers of a target, named here once. A consumer in the build tree finds them below
# base_dir, one of the install tree below the include prefix; nothing else of the tree is seen.
function(harwick_public_headers target base_dir)
    get_target_property(type ${target} TYPE)
    set(scope PUBLIC)
    if(type STREQUAL "INTERFACE_LIBRARY")
        set(scope INTERFACE)
    endif()
    target_sources(${target} ${scope} FILE_SET HEADERS BASE_DIRS ${base_dir} FILES ${ARGN})
endfunction()

# Installs a target of the package with its public headers, as HarwickManager::<export_name> of
# the CMake package. A shared library carries the project's version, and its SONAME changes with
# the minor version while the major one is 0. The run-time parts go to the run-time package, what
# is only needed to build against them to the development package.
function(harwick_install target export_name)
    set_target_properties(${target} PROPERTIES EXPORT_NAME ${export_name})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "SHARED_LIBRARY")
        set_target_properties(${target} PROPERTIES
            VERSION ${PROJECT_VERSION}
            SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}
            INSTALL_RPATH "$ORIGIN")
        set_property(GLOBAL APPEND PROPERTY HARWICK_INSTALLED_LIBRARIES ${target})
    endif()
    # The API reference takes its input from the headers of these.
    set_property(GLOBAL APPEND PROPERTY HARWICK_INSTALLED_TARGETS ${target})
    install(TARGETS ${target} EXPORT HarwickManagerTargets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime
            NAMELINK_COMPONENT Development
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development
        FILE_SET HEADERS DESTINATION ${HARWICK_INSTALL_INCLUDEDIR} COMPONENT Development)
endfunction()
