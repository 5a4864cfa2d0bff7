// The executable: the GTK desktop shell, handed to the application core.
#include <string>
#include <vector>

#include "app/run.h"
#include "platform/gtk/gtk_shell.h"
#include "platform/gtk/secret_store.h"
#ifdef VM_E2E_HOOKS
#include "platform/gtk/test_hooks.h"
#endif

int main(int argc, char** argv) {
  vm::gtk::GtkShellOptions opts;
  opts.args.assign(argv, argv + argc);
#ifdef VM_E2E_HOOKS
  opts.view_hook = vm::gtk::apply_test_hooks;
#endif
  vm::gtk::GtkShell shell(std::move(opts));
  return vm::run(shell, argc, argv, vm::gtk::make_secret_store());
}
