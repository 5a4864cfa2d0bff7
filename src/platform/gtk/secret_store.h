#pragma once
// The credential store over the Secret Service (libsecret): one item under our own schema.

#include <memory>

#include "platform/credential_store.h"

namespace vm::gtk {

[[nodiscard]] std::shared_ptr<CredentialStore> make_secret_store();

}  // namespace vm::gtk
