#pragma once
#include "update/updater.h"

namespace vm {

// The updater's build settings (VM_UPDATE_URL, VM_UPDATE_PUBKEY) and the running version. Test builds
// take VM_UPDATE_URL, VM_UPDATE_PUBKEY, a CA file to trust (VM_TEST_CA_FILE) and the stall limits in
// seconds (VM_UPDATE_CONNECT_TIMEOUT, VM_UPDATE_LOW_SPEED_TIME) from the environment when set; release
// builds never do.
[[nodiscard]] UpdateConfig update_build_config();

}  // namespace vm
