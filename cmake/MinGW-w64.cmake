# Cross-builds the Windows libraries and programs with Debian's MinGW-w64 toolchain (the posix
# thread flavour, whose C++ runtime has std::thread and std::mutex).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(HARWICK_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${HARWICK_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${HARWICK_MINGW_TRIPLET}-g++-posix)

# Libraries and packages come from the target's own tree only; the build machine's system folders
# hold headers and libraries for another platform.
set(CMAKE_FIND_ROOT_PATH /usr/${HARWICK_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
