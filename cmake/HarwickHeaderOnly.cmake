# The header-only libraries the configuration reader and harwickctl use: nlohmann_json and CLI11,
# as the targets nlohmann_json::nlohmann_json and CLI11::CLI11; and utfcpp, which checks and
# converts UTF-8 for the platform library, as Harwick::Utfcpp (included as <utf8cpp/utf8.h>).
#
# A cross build takes the build machine's copies of just their headers into an include folder of
# its own, so that the build machine's system include folder, whose headers belong to another
# platform, never reaches the target's compiler.
if(NOT CMAKE_CROSSCOMPILING)
    find_package(nlohmann_json 3 REQUIRED)
    find_package(CLI11 CONFIG QUIET)
    if(NOT TARGET CLI11::CLI11)
        find_path(HARWICK_CLI11_INCLUDE_DIR CLI/CLI.hpp REQUIRED)
        add_library(CLI11::CLI11 INTERFACE IMPORTED)
        target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${HARWICK_CLI11_INCLUDE_DIR})
    endif()
    find_path(HARWICK_UTFCPP_INCLUDE_DIR utf8cpp/utf8.h REQUIRED)
    add_library(Harwick::Utfcpp INTERFACE IMPORTED)
    target_include_directories(Harwick::Utfcpp SYSTEM INTERFACE ${HARWICK_UTFCPP_INCLUDE_DIR})
    return()
endif()

set(HARWICK_HEADER_ONLY_DIR ${CMAKE_BINARY_DIR}/header-only/include)

function(harwick_take_headers target header folder)
    find_path(HARWICK_${folder}_HOST_INCLUDE_DIR ${header} NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    file(COPY ${HARWICK_${folder}_HOST_INCLUDE_DIR}/${folder} DESTINATION ${HARWICK_HEADER_ONLY_DIR})
    add_library(${target} INTERFACE IMPORTED)
    target_include_directories(${target} SYSTEM INTERFACE ${HARWICK_HEADER_ONLY_DIR})
endfunction()

harwick_take_headers(nlohmann_json::nlohmann_json nlohmann/json.hpp nlohmann)
harwick_take_headers(CLI11::CLI11 CLI/CLI.hpp CLI)
harwick_take_headers(Harwick::Utfcpp utf8cpp/utf8.h utf8cpp)
