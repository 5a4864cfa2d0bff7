#include "update/update_config.h"

#include <cstdlib>

#include "core/version.h"

namespace vm {

UpdateConfig update_build_config() {
  UpdateConfig c{VM_UPDATE_URL, VM_UPDATE_PUBKEY, std::string(kAppVersion), {}};
#ifdef VM_TEST_BUILD
  if (const char* v = std::getenv("VM_UPDATE_URL"); v && *v) c.manifest_url = v;
  if (const char* v = std::getenv("VM_UPDATE_PUBKEY"); v && *v) c.public_key = v;
  if (const char* v = std::getenv("VM_TEST_CA_FILE"); v && *v) c.ca_file = v;
#endif
  return c;
}

}  // namespace vm
