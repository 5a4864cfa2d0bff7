#!/bin/sh
# check-thread-owners.sh "OWNER..." OBJECT...: fails, naming each object and what it starts, when
# one of the OBJECTs (object files, or static libraries of them) starts a thread that is not run by
# one of the OWNERs (C++ scopes such as "vm::BackgroundThreads::", separated by blanks).
# What the compiler made tells: an object that starts a std::thread (or std::jthread, std::async)
# uses std::thread::_M_start_thread and holds the type of each thread's body, a
# std::thread::_State_impl<...> whose first element names the body's scope. A thread started by any
# other means (pthread_create, thrd_create, clone, GLib) has no owner here and always fails.
# The build runs it on every library of src/ and on the program's own object
# (cmake/thread-owners.cmake).
set -eu
owners=$1
shift

# "OBJECT SYMBOL" for each symbol the objects use or define, as nm -A -P prints them.
symbols=$(nm -A -P "$@" | awk '{ sub(/:$/, "", $1); print $1, $2, $3 }')

found=$(printf '%s\n' "$symbols" | awk -v owners="$owners" '
  function body(sym,    cmd, line) {
    cmd = "c++filt " sym
    cmd | getline line
    close(cmd)
    # "typeinfo name for std::thread::_State_impl<std::thread::_Invoker<std::tuple<BODY, ...> > >"
    sub(/^[^<]*<std::thread::_Invoker<std::tuple</, "", line)
    sub(/(> )*>$/, "", line)
    return line
  }
  function owned(b,    n, i, list) {
    n = split(owners, list, " ")
    for (i = 1; i <= n; i++) if (index(b, list[i]) == 1) return 1
    return 0
  }
  $3 == "U" && $2 ~ /^_ZNSt6thread15_M_start_thread/ { starts[$1] = 1; next }
  $3 == "U" && $2 ~ /^(pthread_create|thrd_create|clone|clone3|g_thread_new|g_thread_try_new|g_thread_pool_new|g_thread_pool_new_full|g_task_run_in_thread|g_task_run_in_thread_sync)$/ {
    print "  " $1 ": starts a thread with " $2 "()"; next
  }
  $3 != "U" && $2 ~ /^_ZT[ISV]NSt6thread11_State_implI/ { state[$1, $2] = 1; objs[$1] = 1 }
  END {
    for (key in state) {
      split(key, k, SUBSEP)
      b = body(k[2])
      if (!owned(b)) bad[k[1] ": starts a thread that runs " b] = 1
      seen[k[1]] = 1
    }
    for (o in starts) if (!(o in seen)) bad[o ": starts a thread whose body it does not show"] = 1
    for (line in bad) print "  " line
  }' | sort -u)
if [ -n "$found" ]; then
  echo "A thread is started outside its owners ($owners; cmake/thread-owners.cmake):" >&2
  echo "$found" >&2
  exit 1
fi
