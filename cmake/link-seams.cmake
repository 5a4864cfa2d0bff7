# libcurl and libsodium are each linked only into the library of their one use (vm_layer_part in
# cmake/layers.cmake). Static libraries cannot hold that by themselves: every program that links the
# use links the outside library as well, and any other object would quietly find its symbols there.
# So each library of src/, and the program's own object, is checked once it is made: a symbol it uses
# that one of these outside libraries defines fails the build, unless it links that outside library
# itself.
set(VM_SEAM_LIBRARIES CURL VM_SODIUM)  # their pkg-config prefixes (cmake/layers.cmake)

# The outside libraries that LIBRARY does not link itself.
function(vm_foreign_libraries library var)
  get_property(links TARGET ${library} PROPERTY LINK_LIBRARIES)
  set(foreign)
  foreach(prefix ${VM_SEAM_LIBRARIES})
    if(NOT PkgConfig::${prefix} IN_LIST links)
      list(APPEND foreign ${${prefix}_LINK_LIBRARIES})
    endif()
  endforeach()
  set(${var} ${foreign} PARENT_SCOPE)
endfunction()

vm_object_check(seams ${PROJECT_SOURCE_DIR}/scripts/check-link-seam.sh vm_foreign_libraries
  "Checking which outside libraries are used by")
