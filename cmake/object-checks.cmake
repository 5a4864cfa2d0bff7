# vm_object_check(NAME SCRIPT ARGS_OF COMMENT): a check of what the compiler made of each library of
# src/ and of the program's own object, run once that is made and again only when it changes: SCRIPT
# "ARG..." OBJECT... (one argument of the words that the function ARGS_OF(library var) gives,
# separated by blanks, then the object files or the static library), which fails the build, naming
# what it found. vm_NAME is the target of all of them, built by default and before the application.
function(vm_object_check name script args_of comment)
  get_property(libraries GLOBAL PROPERTY VM_LIBRARY_TARGETS)
  if(TARGET vm_main)
    list(APPEND libraries vm_main)
  endif()
  set(checks)
  foreach(library ${libraries})
    cmake_language(CALL ${args_of} ${library} args)
    list(JOIN args " " args)
    vm_objects_of(${library} objects)
    set(stamp ${VM_CHECK_STAMPS}/${library}.${name})
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${script} "${args}" ${objects}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${VM_CHECK_STAMPS}
      COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
      DEPENDS ${library} ${objects} ${script}
      COMMENT "${comment} ${library}"
      COMMAND_EXPAND_LISTS
      VERBATIM)
    add_custom_target(${library}_${name} DEPENDS ${stamp})
    list(APPEND checks ${library}_${name})
  endforeach()
  add_custom_target(vm_${name} ALL)
  add_dependencies(vm_${name} ${checks})
  # `make run` builds only the application: the checks come with it.
  if(TARGET velmora)
    add_dependencies(velmora vm_${name})
  endif()
endfunction()
