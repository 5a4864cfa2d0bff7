# The credential store (secret_store.cpp) over the Secret Service.
pkg_check_modules(VM_SECRET REQUIRED IMPORTED_TARGET libsecret-1)
target_link_libraries(vm_gtk PUBLIC PkgConfig::VM_SECRET)
