# The updater (src/update): libsodium for the signatures, and its two build settings.
set(VM_UPDATE_URL "https://velmora.app/releases/latest.json" CACHE STRING
  "Update manifest address (https, path ending in /latest.json)")
set(VM_UPDATE_PUBKEY "" CACHE STRING
  "Base64 of the two-line minisign public key file that update packages are signed with (empty: no updates)")

pkg_check_modules(VM_SODIUM REQUIRED IMPORTED_TARGET libsodium)
target_link_libraries(vm_update PRIVATE PkgConfig::VM_SODIUM)
set_source_files_properties(${PROJECT_SOURCE_DIR}/src/update/update_config.cpp PROPERTIES COMPILE_DEFINITIONS
  "VM_UPDATE_URL=\"${VM_UPDATE_URL}\";VM_UPDATE_PUBKEY=\"${VM_UPDATE_PUBKEY}\"")
