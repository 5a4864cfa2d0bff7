# libcurl and libsodium are each linked only into the library of their one use (vm_layer_part in
# cmake/layers.cmake). Static libraries cannot hold that by themselves: every program that links the
# use links the outside library as well, and any other object would quietly find its symbols there.
# So each library of src/ is checked once it is made: a symbol it uses that one of these outside
# libraries defines fails the build, unless the library links that outside library itself.
set(VM_SEAM_LIBRARIES CURL VM_SODIUM)  # their pkg-config prefixes (cmake/layers.cmake)

set(seam_checks)
get_property(libraries GLOBAL PROPERTY VM_LIBRARY_TARGETS)
foreach(library ${libraries})
  get_property(links TARGET ${library} PROPERTY LINK_LIBRARIES)
  set(foreign)
  foreach(prefix ${VM_SEAM_LIBRARIES})
    if(NOT PkgConfig::${prefix} IN_LIST links)
      list(APPEND foreign ${${prefix}_LINK_LIBRARIES})
    endif()
  endforeach()
  set(stamp ${PROJECT_BINARY_DIR}/seams/${library}.ok)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-link-seam.sh $<TARGET_FILE:${library}> ${stamp} ${foreign}
    DEPENDS ${library} ${PROJECT_SOURCE_DIR}/scripts/check-link-seam.sh
    COMMENT "Checking which outside libraries ${library} uses"
    VERBATIM)
  add_custom_target(${library}_seams DEPENDS ${stamp})
  list(APPEND seam_checks ${library}_seams)
endforeach()
add_custom_target(vm_link_seams ALL)
add_dependencies(vm_link_seams ${seam_checks})
# `make run` builds only the application: the checks come with it.
if(TARGET velmora)
  add_dependencies(velmora vm_link_seams)
endif()
