# The include rule of src/ (docs/ARCHITECTURE.md), held by what the compiler follows: every file of
# every checked target (its sources, and for a layer the headers of its folders) is preprocessed with
# the target's own flags, and each include the compiler takes must stay in the file's folder or the
# folders the target sees (its layer's and those of the layers it links, walked from the targets'
# links), must not reach elsewhere in the project tree, and only src/platform/gtk includes the
# toolkit's headers (scripts/check-includes.py). Each file is a step of the build with a stamp and a
# depfile, re-run only when the file or something it includes changes. A relative path, a macro, a
# comment in front of the directive: the compiler resolves them all, and so does the check.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(VM_CHECK_INCLUDES ${PROJECT_SOURCE_DIR}/scripts/check-includes.py)

# vm_visible_folders(TARGET VAR): the folders of src/ whose headers TARGET sees: those of its own
# layer and of every target whose usage it takes, through its links and theirs.
function(vm_visible_folders target var)
  set(folders)
  set(seen)
  get_target_property(todo ${target} LINK_LIBRARIES)
  list(PREPEND todo ${target})
  while(todo)
    list(POP_FRONT todo t)
    string(REGEX REPLACE "^\\$<LINK_ONLY:.*>$" "" t "${t}")
    if(NOT TARGET "${t}" OR t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(aliased ${t} ALIASED_TARGET)
    if(aliased)
      list(APPEND todo ${aliased})
      continue()
    endif()
    get_target_property(layer ${t} VM_LAYER)
    if(layer)
      get_property(own GLOBAL PROPERTY VM_FOLDERS_OF_${layer})
      list(APPEND folders ${own})
    endif()
    get_target_property(links ${t} INTERFACE_LINK_LIBRARIES)
    if(links)
      list(APPEND todo ${links})
    endif()
  endwhile()
  list(REMOVE_DUPLICATES folders)
  set(${var} ${folders} PARENT_SCOPE)
endfunction()

separate_arguments(user_flags UNIX_COMMAND "${CMAKE_CXX_FLAGS}")
set(include_checks)
get_property(targets GLOBAL PROPERTY VM_CHECKED_TARGETS)
foreach(target ${targets})
  get_target_property(type ${target} TYPE)
  set(prefix)
  set(files)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(prefix INTERFACE_)
  else()
    get_target_property(files ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    list(TRANSFORM files PREPEND ${dir}/ REGEX "^[^/]")
  endif()
  # A layer's headers are checked with the flags of the layer (its parts have none of their own).
  get_target_property(layer ${target} VM_LAYER)
  if(target STREQUAL "vm_${layer}")
    get_property(folders GLOBAL PROPERTY VM_FOLDERS_OF_${layer})
    foreach(folder ${folders})
      file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
      list(APPEND files ${headers})
    endforeach()
  endif()
  list(FILTER files INCLUDE REGEX "^${PROJECT_SOURCE_DIR}/src/")
  vm_visible_folders(${target} visible)
  list(JOIN visible "," visible)
  set(incs "$<TARGET_PROPERTY:${target},${prefix}INCLUDE_DIRECTORIES>")
  set(defs "$<TARGET_PROPERTY:${target},${prefix}COMPILE_DEFINITIONS>")
  set(flags ${CMAKE_CXX_COMPILER} ${user_flags} ${CMAKE_CXX20_STANDARD_COMPILE_OPTION}
    "-I$<JOIN:${incs},$<SEMICOLON>-I>" "-D$<JOIN:${defs},$<SEMICOLON>-D>"
    "$<TARGET_PROPERTY:${target},${prefix}COMPILE_OPTIONS>")
  set(stamps)
  foreach(file ${files})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/src ${file})
    set(stamp ${VM_CHECK_STAMPS}/includes/${rel}.ok)
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${Python3_EXECUTABLE} ${VM_CHECK_INCLUDES} --stamp ${stamp} --file ${file} "--visible=${visible}"
        -- ${flags}
      DEPENDS ${file} ${VM_CHECK_INCLUDES}
      DEPFILE ${stamp}.d
      COMMENT "Checking the includes of src/${rel}"
      COMMAND_EXPAND_LISTS
      VERBATIM)
    list(APPEND stamps ${stamp})
  endforeach()
  if(stamps)
    add_custom_target(${target}_includes DEPENDS ${stamps})
    list(APPEND include_checks ${target}_includes)
  endif()
endforeach()
add_custom_target(vm_includes ALL)
add_dependencies(vm_includes ${include_checks})
if(TARGET velmora)
  add_dependencies(velmora vm_includes)
endif()
