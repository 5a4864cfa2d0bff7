# The layers of src/ (docs/ARCHITECTURE.md), one library each, linked only to the layers below it:
#   base <- settings <- platform <- core <- {windows, tray, account, sysinfo, update} <- app
# A layer's include directory holds links to its own headers only (under the build directory, as
# <folder>/<name>.h), so a library sees the headers of the layers it links and nothing else: an
# include that goes up a layer or across to another feature is not found, and the build fails.
# scripts/check-layers.sh catches what include directories cannot (paths relative to the file).
# Every source under src/ is built: one in a folder that no layer claims stops the configure step
# (vm_check_claimed). The outside libraries with a single use (libcurl for the HTTPS client, libsodium
# for the updater's signature check) are linked only into a library of that use, and a use anywhere
# else fails the build (cmake/link-seams.cmake).
set(VM_LAYER_ROOT ${PROJECT_BINARY_DIR}/layers)
set_property(GLOBAL PROPERTY VM_CLAIMED_FOLDERS)

# vm_layer_part(NAME LAYER layer SOURCES file... LINKS target...): the library vm_NAME of the given
# sources of a layer's folders (relative to src/), the only code that LINKS; the layer's library
# leaves them out and links vm_NAME. Declared before its layer; it sees the layer's headers.
function(vm_layer_part name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LAYER" "SOURCES;LINKS")
  list(TRANSFORM arg_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/src/)
  add_library(vm_${name} STATIC ${arg_SOURCES})
  target_include_directories(vm_${name} PUBLIC ${VM_LAYER_ROOT}/${arg_LAYER})
  target_link_libraries(vm_${name} PRIVATE ${arg_LINKS} vm_warnings)
  set_property(GLOBAL APPEND PROPERTY VM_LIBRARY_TARGETS vm_${name})
  set_property(GLOBAL APPEND PROPERTY VM_PARTS_OF_${arg_LAYER} vm_${name})
  set_property(GLOBAL APPEND PROPERTY VM_PART_SOURCES_OF_${arg_LAYER} ${arg_SOURCES})
endfunction()

# vm_layer(NAME FOLDERS folder... [LINKS target...]): the library vm_NAME of the .cpp files in the
# FOLDERS (relative to src/), whose include directory shows the headers of those FOLDERS.
function(vm_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FOLDERS;LINKS")
  set_property(GLOBAL APPEND PROPERTY VM_CLAIMED_FOLDERS ${arg_FOLDERS})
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
endfunction()

# vm_claim(FOLDERS folder...): folders of src/ whose sources are built by something else than
# vm_layer (main.cpp at the top, the GTK layer when it is not built, its page embedder).
function(vm_claim)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "FOLDERS")
  set_property(GLOBAL APPEND PROPERTY VM_CLAIMED_FOLDERS ${arg_FOLDERS})
endfunction()

# Stops the configure step when a source under src/ lies in a folder that nothing claims, or is not a
# .cpp file (the only kind a layer compiles): it would be silently left out of every library. Re-run
# by the build when a source appears.
function(vm_check_claimed)
  get_property(claimed GLOBAL PROPERTY VM_CLAIMED_FOLDERS)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/src
    ${PROJECT_SOURCE_DIR}/src/*.c ${PROJECT_SOURCE_DIR}/src/*.cc ${PROJECT_SOURCE_DIR}/src/*.cpp)
  set(unclaimed)
  foreach(file ${found})
    get_filename_component(folder ${file} DIRECTORY)
    if(folder STREQUAL "")
      set(folder .)
    endif()
    if(NOT folder IN_LIST claimed OR NOT file MATCHES "\\.cpp$")
      list(APPEND unclaimed src/${file})
    endif()
  endforeach()
  if(unclaimed)
    list(JOIN unclaimed "\n  " names)
    message(FATAL_ERROR "No layer builds these sources:\n  ${names}\n"
      "A layer compiles the .cpp files of its folders: put them there as .cpp files, or add their "
      "folder to a layer in cmake/layers.cmake (docs/ARCHITECTURE.md).")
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

vm_claim(FOLDERS . platform/gtk platform/gtk/tools)
vm_check_claimed()
