// The executable: the GTK desktop shell, handed to the application core.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gtk/gtk_shell.h"

#if __has_include("lib/run.h")
#include "lib/run.h"
#define VM_HAVE_CORE_RUN 1
#endif

int main(int argc, char** argv) {
  vm::gtk::GtkShellOptions opts;
  opts.args.assign(argv, argv + argc);
  vm::gtk::GtkShell shell(std::move(opts));
#ifdef VM_HAVE_CORE_RUN
  return vm::run(shell, argc, argv);
#else
  // Bring-up without the core: the shell opens nothing by itself.
  struct Handler : vm::ShellHandler {
    explicit Handler(vm::Shell& s) : shell(s) {}
    std::optional<std::string> on_ready() override {
      vm::WindowSpec spec;
      spec.label = "main";
      spec.role = "main";
      spec.url = "app/index.html";
      spec.width = 1280;
      spec.height = 720;
      spec.centered = true;
      shell.create_window(spec);
      return std::nullopt;
    }
    void on_quit_signal() override { shell.request_exit(0); }
    vm::Shell& shell;
  } handler(shell);
  const auto code = shell.run_loop(handler);
  std::_Exit(code.value_or(1));
#endif
}
