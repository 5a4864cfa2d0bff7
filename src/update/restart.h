#pragma once
// Restarting into an installed update. The executable's path is read once at start-up, before an
// update can rename a new file over it: afterwards /proc/self/exe names the old, deleted program.

#include <filesystem>
#include <optional>

namespace vm {

// The running executable as it was at start-up (the first call reads /proc/self/exe; call it early).
[[nodiscard]] const std::filesystem::path& startup_executable();

// Remembers that the loop's end must launch `path` again in place of this process.
void set_pending_restart(const std::filesystem::path& path);

// When a restart is pending, replaces this process with it (execv, no arguments, so a restart never
// comes up hidden as a login launch would). Returns only when none is pending or the exec failed.
void exec_pending_restart();

}  // namespace vm
