# The layers of src/ (docs/ARCHITECTURE.md), one library each, linked only to the layers below it:
#   base <- settings <- platform <- core <- {windows, tray, account, sysinfo, update} <- app
# A layer's include directory holds links to its own headers only (under the build directory, as
# <folder>/<name>.h), so a library sees the headers of the layers it links and nothing else: an
# include that goes up a layer or across to another feature is not found, and the build fails.
# scripts/check-layers.sh catches what include directories cannot (paths relative to the file).
set(VM_LAYER_ROOT ${PROJECT_BINARY_DIR}/layers)

# vm_layer(NAME FOLDERS folder... [LINKS target...]): the library vm_NAME of the .cpp files in the
# FOLDERS (relative to src/), whose include directory shows the headers of those FOLDERS.
function(vm_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FOLDERS;LINKS")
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
  if(sources)
    add_library(vm_${name} STATIC ${sources})
    target_include_directories(vm_${name} PUBLIC ${root})
    target_link_libraries(vm_${name} PUBLIC ${arg_LINKS} PRIVATE vm_warnings)
  else()
    add_library(vm_${name} INTERFACE)
    target_include_directories(vm_${name} INTERFACE ${root})
    target_link_libraries(vm_${name} INTERFACE ${arg_LINKS})
  endif()
endfunction()

vm_layer(base FOLDERS base LINKS nlohmann_json::nlohmann_json Threads::Threads)
if(VM_TEST_BUILD)
  target_compile_definitions(vm_base PUBLIC VM_TEST_BUILD=1)
endif()
vm_layer(settings FOLDERS settings LINKS vm_base)
vm_layer(platform FOLDERS platform platform/linux LINKS vm_settings)
vm_layer(core FOLDERS core LINKS vm_platform)
target_compile_definitions(vm_core PUBLIC VM_VERSION="${PROJECT_VERSION}")
foreach(feature windows tray account sysinfo update)
  vm_layer(${feature} FOLDERS ${feature} LINKS vm_core)
endforeach()
vm_layer(app FOLDERS app LINKS vm_windows vm_tray vm_account vm_sysinfo vm_update)

# Everything but the GTK platform layer and main(): what the unit tests, the benchmarks and the app
# link.
add_library(velmora_logic ALIAS vm_app)
