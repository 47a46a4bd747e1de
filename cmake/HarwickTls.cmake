# DoIP over TLS, on Asio's SSL layer and OpenSSL (Debian's libssl-dev), as the target Harwick::Tls.
# Built where OpenSSL is found; a cross build looks only in its own root, so the Windows build,
# for which Debian has no OpenSSL, is one without TLS.
find_package(OpenSSL 1.1.1 QUIET COMPONENTS SSL Crypto)
set(HARWICK_WITH_TLS ${OPENSSL_FOUND})
if(NOT HARWICK_WITH_TLS)
    message(STATUS "DoIP over TLS: not built (no OpenSSL)")
endif()
if(HARWICK_WITH_TLS)
    add_library(Harwick::Tls INTERFACE IMPORTED)
    target_link_libraries(Harwick::Tls INTERFACE Harwick::Asio OpenSSL::SSL OpenSSL::Crypto)
endif()
