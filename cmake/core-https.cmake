# HTTPS requests (src/platform/linux/https.cpp) through libcurl.
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
target_link_libraries(vm_platform PRIVATE PkgConfig::CURL)
