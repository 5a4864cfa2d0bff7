// Keeping the display awake on a Linux desktop: an inhibition from the session's screen-saver
// service (or, without one, from the GNOME session manager) and a suspended X screen saver.
#pragma once

namespace vm::gtk {

// Queues the switch for a worker thread, so a slow or missing bus service never holds up the caller.
// Everything taken is tied to connections of this process and ends with it.
void linux_keep_awake(bool on);

}  // namespace vm::gtk
