# Threads are started by their owners only: BackgroundThreads (src/core/background.*), which every
# thread that works on the App goes through, and the GTK layer's Worker for desktop calls that may
# block. Each library of src/, and the program's own object, is checked once made: an object that
# starts a thread fails the build unless every thread it starts runs a body of one of these owners (the
# body's type names its scope, as the compiler made it). Starting one by any other means (pthread,
# C11, GLib) fails wherever it is.
set(VM_THREAD_OWNERS "vm::BackgroundThreads::" "vm::gtk::Worker::")

function(vm_thread_owners library var)
  set(${var} ${VM_THREAD_OWNERS} PARENT_SCOPE)
endfunction()

vm_object_check(threads ${PROJECT_SOURCE_DIR}/scripts/check-thread-owners.sh vm_thread_owners
  "Checking who starts the threads of")
