/*
 * Fills the updater's settings from build-time constants, which a test build may then override
 * from the environment.
 */
#include "update/update_config.h"

#include <cstdlib>
#include <string>

#include "core/version.h"

namespace vm {

UpdateConfig update_build_config() {
  UpdateConfig c{VM_UPDATE_URL, VM_UPDATE_PUBKEY, std::string(kAppVersion), {}, {}};
#ifdef VM_TEST_BUILD
  // An empty variable counts as unset and keeps the built-in value.
  if (const char* v = std::getenv("VM_UPDATE_URL"); v && *v) c.manifest_url = v;
  if (const char* v = std::getenv("VM_UPDATE_PUBKEY"); v && *v) c.public_key = v;
  if (const char* v = std::getenv("VM_TEST_CA_FILE"); v && *v) c.ca_file = v;
  // So that end-to-end tests see a stalled server given up in seconds.
  const auto seconds = [](const char* name, std::chrono::seconds& out) {
    const char* v = std::getenv(name);
    if (!v || !*v) return;
    char* end = nullptr;
    const long n = std::strtol(v, &end, 10);
    // The whole text must be a number from 1 to 3600; "5s", "0" or an overflowing value leaves the
    // default limit in place.
    if (*end == '\0' && n > 0 && n <= 3600) out = std::chrono::seconds(n);
  };
  seconds("VM_UPDATE_CONNECT_TIMEOUT", c.stall.connect);
  seconds("VM_UPDATE_LOW_SPEED_TIME", c.stall.low_speed_time);
#endif
  return c;
}

}  // namespace vm
