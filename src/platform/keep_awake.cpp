/*
 * Passes a keep-awake request on to the desktop only when it differs from the last one, calling
 * under the lock so threads cannot interleave.
 */
#include "platform/keep_awake.h"

#include <mutex>

#include "platform/desktop.h"

namespace vm {

namespace {

struct Slot {
  std::mutex mu;
  bool held = false;
};

Slot& slot() {
  static Slot s;
  return s;
}

}  // namespace

void set_keep_awake(Desktop& desktop, bool on) {
  Slot& s = slot();
  std::lock_guard<std::mutex> lock(s.mu);
  if (on == s.held) return;
  desktop.set_keep_awake(on);
  s.held = on;
}

}  // namespace vm
