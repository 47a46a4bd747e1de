# Standalone Asio (Debian's libasio-dev, header-only) for the DoIP code, as the target Harwick::Asio.
# A cross build takes the build machine's copy of its headers into an include folder of its own,
# as it does for the other header-only libraries; Windows sockets need two system libraries.
find_path(HARWICK_ASIO_INCLUDE_DIR asio.hpp NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(asioIncludeDir ${HARWICK_ASIO_INCLUDE_DIR})
if(CMAKE_CROSSCOMPILING)
    set(asioIncludeDir ${CMAKE_BINARY_DIR}/asio/include)
    file(COPY ${HARWICK_ASIO_INCLUDE_DIR}/asio.hpp ${HARWICK_ASIO_INCLUDE_DIR}/asio
         DESTINATION ${asioIncludeDir})
endif()

add_library(Harwick::Asio INTERFACE IMPORTED)
target_include_directories(Harwick::Asio SYSTEM INTERFACE ${asioIncludeDir})
target_compile_definitions(Harwick::Asio INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED)
find_package(Threads REQUIRED)
target_link_libraries(Harwick::Asio INTERFACE Threads::Threads)
if(WIN32)
    # Windows 7 is the oldest whose socket functions Asio is built against here.
    target_compile_definitions(Harwick::Asio INTERFACE _WIN32_WINNT=0x0601 WIN32_LEAN_AND_MEAN NOMINMAX)
    target_link_libraries(Harwick::Asio INTERFACE ws2_32 mswsock)
endif()
# GCC warns that ThreadSanitizer does not model the fences of Asio's handler blocks; the mutexes
# around them are what orders the handlers, and those it sees.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_FLAGS MATCHES "-fsanitize=thread")
    target_compile_options(Harwick::Asio INTERFACE -Wno-tsan)
endif()
