# The layers of src/ (docs/ARCHITECTURE.md), one library each, linked only to the layers below it:
#   base <- settings <- platform <- core <- {windows, tray, account, sysinfo, update} <- app
# A layer's include directory holds links to its own headers only (under the build directory, as
# <folder>/<name>.h), so a library sees the headers of the layers it links and nothing else: an
# include that goes up a layer or across to another feature is not found, and the build fails.
# What include directories cannot see (a path relative to the including file) the build checks from
# the compiler's own view of every include (cmake/include-checks.cmake).
# Every file under src/ is used by the build: a source that no target compiles, or a file of a kind
# the build does not use, stops the configure step (vm_check_claimed). The outside libraries with a
# single use (libcurl for the HTTPS client, libsodium for the updater's signature check) are linked
# only into a library of that use, and a use anywhere else fails the build (cmake/link-seams.cmake).
set(VM_LAYER_ROOT ${PROJECT_BINARY_DIR}/layers)
set_property(GLOBAL PROPERTY VM_LAYER_FOLDERS)
set_property(GLOBAL PROPERTY VM_CLAIMED_FILES)
set_property(GLOBAL PROPERTY VM_UNBUILT_FOLDERS)

# Where the checks of what the compiler made of src/ leave their stamps, one folder per configuration.
set(VM_CHECK_STAMPS ${PROJECT_BINARY_DIR}/checks/$<CONFIG>)

# vm_objects_of(TARGET VAR): what the compiler made of TARGET, for a check of its symbols: the
# static library, or the objects of an object library.
function(vm_objects_of target var)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "OBJECT_LIBRARY")
    set(${var} "$<TARGET_OBJECTS:${target}>" PARENT_SCOPE)
  else()
    set(${var} "$<TARGET_FILE:${target}>" PARENT_SCOPE)
  endif()
endfunction()

# vm_checked(TARGET LAYER): the target's sources are checked from the compiler's view of them (their
# includes, cmake/include-checks.cmake) and count as used by the build (vm_check_claimed); LAYER names
# the layer whose folders the target's own files lie in.
function(vm_checked target layer)
  set_property(TARGET ${target} PROPERTY VM_LAYER ${layer})
  set_property(GLOBAL APPEND PROPERTY VM_CHECKED_TARGETS ${target})
endfunction()

# vm_layer_part(NAME LAYER layer SOURCES file... LINKS target...): the library vm_NAME of the given
# sources of a layer's folders (relative to src/), the only code that LINKS; the layer's library
# leaves them out and links vm_NAME. Declared before its layer; it sees the layer's headers.
function(vm_layer_part name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LAYER" "SOURCES;LINKS")
  list(TRANSFORM arg_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/src/)
  add_library(vm_${name} STATIC ${arg_SOURCES})
  target_include_directories(vm_${name} PUBLIC ${VM_LAYER_ROOT}/${arg_LAYER})
  target_link_libraries(vm_${name} PRIVATE ${arg_LINKS} vm_warnings)
  vm_checked(vm_${name} ${arg_LAYER})
  set_property(GLOBAL APPEND PROPERTY VM_LIBRARY_TARGETS vm_${name})
  set_property(GLOBAL APPEND PROPERTY VM_PARTS_OF_${arg_LAYER} vm_${name})
  set_property(GLOBAL APPEND PROPERTY VM_PART_SOURCES_OF_${arg_LAYER} ${arg_SOURCES})
endfunction()

# vm_layer(NAME FOLDERS folder... [LINKS target...]): the library vm_NAME of the .cpp files in the
# FOLDERS (relative to src/), whose include directory shows the headers of those FOLDERS.
function(vm_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FOLDERS;LINKS")
  set_property(GLOBAL APPEND PROPERTY VM_LAYER_FOLDERS ${arg_FOLDERS})
  set_property(GLOBAL PROPERTY VM_FOLDERS_OF_${name} ${arg_FOLDERS})
  get_property(parts GLOBAL PROPERTY VM_PARTS_OF_${name})
  get_property(part_sources GLOBAL PROPERTY VM_PART_SOURCES_OF_${name})
  list(APPEND arg_LINKS ${parts})
  set(root ${VM_LAYER_ROOT}/${name})
  # Made afresh at each configure, so a removed header leaves no link behind.
  file(REMOVE_RECURSE ${root})
  set(sources)
  foreach(folder ${arg_FOLDERS})
    set(dir ${PROJECT_SOURCE_DIR}/src/${folder})
    file(GLOB cpp CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND sources ${cpp})
    # A new header re-runs the configure step, which links it.
    file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
    file(MAKE_DIRECTORY ${root}/${folder})
    foreach(header ${headers})
      get_filename_component(base ${header} NAME)
      file(CREATE_LINK ${header} ${root}/${folder}/${base} SYMBOLIC)
    endforeach()
  endforeach()
  if(part_sources)
    list(REMOVE_ITEM sources ${part_sources})
  endif()
  if(sources)
    add_library(vm_${name} STATIC ${sources})
    set_property(GLOBAL APPEND PROPERTY VM_LIBRARY_TARGETS vm_${name})
    target_include_directories(vm_${name} PUBLIC ${root})
    target_link_libraries(vm_${name} PUBLIC ${arg_LINKS} PRIVATE vm_warnings)
  else()
    add_library(vm_${name} INTERFACE)
    target_include_directories(vm_${name} INTERFACE ${root})
    target_link_libraries(vm_${name} INTERFACE ${arg_LINKS})
  endif()
  vm_checked(vm_${name} ${name})
endfunction()

# vm_claim([FILES file...] [UNBUILT folder...]): FILES under src/ that the build uses without
# compiling them (its own build files, a script it embeds), named one by one, absolute or relative to
# src/; UNBUILT files or folders (relative to src/) that this configuration leaves out as a whole
# (the GTK layer and main.cpp when the application is not built).
function(vm_claim)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "FILES;UNBUILT")
  foreach(file ${arg_FILES})
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${PROJECT_SOURCE_DIR}/src NORMALIZE)
    set_property(GLOBAL APPEND PROPERTY VM_CLAIMED_FILES ${file})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY VM_UNBUILT_FOLDERS ${arg_UNBUILT})
endfunction()

# Stops the configure step when a file under src/ is not used by the build: a source that no checked
# target compiles (it would be silently left out, or built unchecked), a header outside the folders of
# the layers, or any other file that is not claimed by name. Called once every target is declared;
# re-run by the build when a file appears under src/.
function(vm_check_claimed)
  get_property(folders GLOBAL PROPERTY VM_LAYER_FOLDERS)
  get_property(claimed GLOBAL PROPERTY VM_CLAIMED_FILES)
  get_property(unbuilt GLOBAL PROPERTY VM_UNBUILT_FOLDERS)
  get_property(targets GLOBAL PROPERTY VM_CHECKED_TARGETS)
  set(compiled)
  foreach(target ${targets})
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    foreach(source ${sources})
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE)
      list(APPEND compiled ${source})
    endforeach()
  endforeach()
  file(GLOB_RECURSE found CONFIGURE_DEPENDS LIST_DIRECTORIES false ${PROJECT_SOURCE_DIR}/src/*)
  set(unused)
  foreach(file ${found})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/src ${file})
    get_filename_component(folder ${rel} DIRECTORY)
    set(in_unbuilt FALSE)
    foreach(skip ${unbuilt})
      if(rel MATCHES "^${skip}(/|$)")
        set(in_unbuilt TRUE)
      endif()
    endforeach()
    if(in_unbuilt OR file IN_LIST compiled OR file IN_LIST claimed)
      continue()
    endif()
    if(rel MATCHES "\\.h$" AND folder IN_LIST folders)
      continue()
    endif()
    list(APPEND unused src/${rel})
  endforeach()
  if(unused)
    list(JOIN unused "\n  " names)
    message(FATAL_ERROR "Nothing in the build uses these files:\n  ${names}\n"
      "A layer compiles the .cpp files of its folders and shows their .h files; any other file under "
      "src/ is named where the build uses it (vm_claim in cmake/layers.cmake, docs/ARCHITECTURE.md).")
  endif()
endfunction()

# The outside libraries with a single use.
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(VM_SODIUM REQUIRED IMPORTED_TARGET libsodium)

vm_layer(base FOLDERS base LINKS nlohmann_json::nlohmann_json Threads::Threads)
if(VM_TEST_BUILD)
  target_compile_definitions(vm_base PUBLIC VM_TEST_BUILD=1)
endif()
vm_layer(settings FOLDERS settings LINKS vm_base)
# The HTTPS client: the only code that links libcurl.
vm_layer_part(https LAYER platform SOURCES platform/linux/https.cpp LINKS PkgConfig::CURL vm_base)
vm_layer(platform FOLDERS platform platform/linux LINKS vm_settings)
vm_layer(core FOLDERS core LINKS vm_platform)
target_compile_definitions(vm_core PUBLIC VM_VERSION="${PROJECT_VERSION}")
# The updater's signature check: the only code that links libsodium.
vm_layer_part(verify LAYER update SOURCES update/minisign.cpp LINKS PkgConfig::VM_SODIUM vm_base)
foreach(feature windows tray account sysinfo update)
  vm_layer(${feature} FOLDERS ${feature} LINKS vm_core)
endforeach()
vm_layer(app FOLDERS app LINKS vm_windows vm_tray vm_account vm_sysinfo vm_update)

# Everything but the GTK platform layer and main(): what the unit tests, the benchmarks and the app
# link.
add_library(velmora_logic ALIAS vm_app)

