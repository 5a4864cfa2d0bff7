// Seconds since the last user input, from the X server's MIT-SCREEN-SAVER extension.
#pragma once

#include <optional>

namespace vm::gtk {

// Asked from the tick thread: each calling thread gets an X connection of its own, so the question
// never waits for the main thread. None when there is no X display or the server lacks the extension.
[[nodiscard]] std::optional<double> x11_idle_seconds();

}  // namespace vm::gtk
