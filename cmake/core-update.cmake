# The updater's two build settings (src/update; its libsodium is linked in cmake/layers.cmake).
set(VM_UPDATE_URL "https://velmora.app/releases/latest.json" CACHE STRING
  "Update manifest address (https, path ending in /latest.json)")
set(VM_UPDATE_PUBKEY "" CACHE STRING
  "Base64 of the two-line minisign public key file that update packages are signed with (empty: no updates)")

set_source_files_properties(${PROJECT_SOURCE_DIR}/src/update/update_config.cpp PROPERTIES COMPILE_DEFINITIONS
  "VM_UPDATE_URL=\"${VM_UPDATE_URL}\";VM_UPDATE_PUBKEY=\"${VM_UPDATE_PUBKEY}\"")
