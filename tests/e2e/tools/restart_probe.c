/* The "new version" of the end-to-end update test: a real program of this machine, as the updater
 * requires. It appends "PID ARGC" to the file named by VM_PROBE_LOG, so the test sees that the
 * restarted process is the same one and got no arguments, then becomes the program named by
 * VM_PROBE_NEXT (with VELMORA_TEST_MAIN_URL set to VM_PROBE_PAGE when given). */
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

int main(int argc, char** argv) {
  (void)argv;
  const char* log = getenv("VM_PROBE_LOG");
  const char* next = getenv("VM_PROBE_NEXT");
  const char* page = getenv("VM_PROBE_PAGE");
  if (!log || !next) return 2;
  FILE* f = fopen(log, "a");
  if (!f) return 3;
  fprintf(f, "%d %d\n", (int)getpid(), argc - 1);
  fclose(f);
  if (page) setenv("VELMORA_TEST_MAIN_URL", page, 1);
  execl(next, next, (char*)NULL);
  return 4;
}
