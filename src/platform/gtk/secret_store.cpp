#include "platform/gtk/secret_store.h"

#include <libsecret/secret.h>

namespace vm::gtk {
namespace {

const SecretSchema* schema() {
  static const SecretSchema s = [] {
    SecretSchema v{};
    v.name = "app.velmora.Desktop.Session";
    v.flags = SECRET_SCHEMA_NONE;
    v.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return v;
  }();
  return &s;
}

constexpr const char* kService = "vm_user";

std::optional<std::string> take_error(GError* err) {
  if (!err) return std::nullopt;
  std::string text = err->message ? err->message : "credential store error";
  g_error_free(err);
  return text;
}

class SecretStore final : public CredentialStore {
 public:
  Lookup lookup() override {
    GError* err = nullptr;
    gchar* v = secret_password_lookup_sync(schema(), nullptr, &err, "service", kService, nullptr);
    Lookup out;
    out.error = take_error(err);
    if (v) {
      out.token = v;
      secret_password_free(v);
    }
    return out;
  }

  std::optional<std::string> store(const std::string& token) override {
    GError* err = nullptr;
    const gboolean ok =
        secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, "Velmora account session",
                                   token.c_str(), nullptr, &err, "service", kService, nullptr);
    if (auto e = take_error(err)) return e;
    if (!ok) return std::string("the credential store refused the item");
    return std::nullopt;
  }

  std::optional<std::string> clear() override {
    GError* err = nullptr;
    // FALSE without an error means there was no item: that is cleared too.
    (void)secret_password_clear_sync(schema(), nullptr, &err, "service", kService, nullptr);
    return take_error(err);
  }
};

}  // namespace

std::shared_ptr<CredentialStore> make_secret_store() {
  return std::make_shared<SecretStore>();
}

}  // namespace vm::gtk
