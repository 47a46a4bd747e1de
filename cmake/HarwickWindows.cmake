# How the build lays out its Windows files.
if(NOT WIN32)
    return()
endif()

# Windows names its libraries without a prefix: "HarwickManager050.dll", as the hosts load it.
set(CMAKE_SHARED_LIBRARY_PREFIX "")
set(CMAKE_SHARED_MODULE_PREFIX "")
set(CMAKE_IMPORT_LIBRARY_PREFIX "")

# Windows finds a program's libraries beside the program, so the libraries, harwickctl and the
# test programs share one folder.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# MinGW's C++ runtime is a set of libraries of its own, which the programs find beside them, in
# the build tree and once installed. It stays shared rather than linked into each binary, so that
# a process holds one runtime: the C++ interface hands the standard library's types and
# exceptions from one DLL to another. A build without debug information takes it stripped.
if(MINGW)
    include(GNUInstallDirs)
    file(MAKE_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
    foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                        OUTPUT_VARIABLE runtimePath OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(NOT IS_ABSOLUTE "${runtimePath}" OR NOT EXISTS "${runtimePath}")
            message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know where ${runtime} is")
        endif()
        set(runtimeCopy ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${runtime})
        if(CMAKE_BUILD_TYPE MATCHES "^(Release|MinSizeRel)$")
            execute_process(COMMAND ${CMAKE_STRIP} --strip-unneeded -o ${runtimeCopy} ${runtimePath}
                            COMMAND_ERROR_IS_FATAL ANY)
        else()
            file(COPY ${runtimePath} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
        endif()
        install(FILES ${runtimeCopy} DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
    endforeach()
endif()

# A cross build runs its test programs under Wine, quietly, in prefixes below a folder of the
# build's own: one that each test run makes afresh for itself (tests/CMakeLists.txt), and one that
# the build makes on first use to list the test programs' cases.
if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    find_program(HARWICK_WINE NAMES wine64 wine PATHS /usr/lib/wine REQUIRED)
    set(HARWICK_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
    set(CMAKE_CROSSCOMPILING_EMULATOR
        ${PROJECT_SOURCE_DIR}/cmake/wine-run.sh ${HARWICK_WINE} ${HARWICK_WINE_PREFIX})
endif()

# Test units with many templates outgrow the object format's default section count.
if(MINGW)
    add_compile_options(-Wa,-mbig-obj)
endif()
