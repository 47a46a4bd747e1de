# Boost.Asio (Debian's libboost-dev, header-only) for the DoIP code, as the target Harwick::Asio.
# A cross build must not see the build machine's /usr/include, so it reaches Boost's headers
# through an include folder of its own that holds only a link to them.
find_path(HARWICK_BOOST_INCLUDE_DIR boost/asio.hpp NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(boostIncludeDir ${HARWICK_BOOST_INCLUDE_DIR})
if(CMAKE_CROSSCOMPILING)
    set(boostIncludeDir ${CMAKE_BINARY_DIR}/boost/include)
    file(MAKE_DIRECTORY ${boostIncludeDir})
    file(CREATE_LINK ${HARWICK_BOOST_INCLUDE_DIR}/boost ${boostIncludeDir}/boost SYMBOLIC)
endif()

add_library(Harwick::Asio INTERFACE IMPORTED)
target_include_directories(Harwick::Asio SYSTEM INTERFACE ${boostIncludeDir})
# Header-only use: no Boost library is linked, and no deprecated name of Asio is taken.
target_compile_definitions(Harwick::Asio INTERFACE BOOST_ASIO_NO_DEPRECATED BOOST_ALL_NO_LIB)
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
