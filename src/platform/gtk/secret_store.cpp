#include "platform/gtk/secret_store.h"

#include <libsecret/secret.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/gtk/glib_util.h"

namespace vm::gtk {
namespace {

// Items of this version name their account; earlier versions kept one item under a schema of its own
// that names none.
const SecretSchema* schema() {
  static const SecretSchema s = [] {
    SecretSchema v{};
    v.name = "app.velmora.Desktop.Account";
    v.flags = SECRET_SCHEMA_NONE;
    v.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
    v.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return v;
  }();
  return &s;
}
const SecretSchema* unnamed_schema() {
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
constexpr const char* kStopped = "the application is quitting";
// How long a call goes on once stopped. libsecret ends a D-Bus call at once when it is cancelled, but
// dismisses a waiting unlock prompt by asking the service, which may not answer that either.
constexpr guint kGraceMs = 1000;

std::optional<std::string> error_text(const GErrorOut& err) {
  if (!err) return std::nullopt;
  const char* m = err.get()->message;
  return std::string(m ? m : "credential store error");
}

using Start = std::function<void(GCancellable*, GAsyncReadyCallback, gpointer)>;

// What the loop of one call looks at; written only on the calling thread, by the loop's own sources.
struct CallState {
  GAsyncResult* result = nullptr;  // the call's, once it completed
  GSource* grace = nullptr;        // from the stop on
  bool gave_up = false;
};

void on_done(GObject* /*source*/, GAsyncResult* result, gpointer data) {
  static_cast<CallState*>(data)->result = G_ASYNC_RESULT(g_object_ref(result));
}

gboolean on_grace_over(gpointer data) {
  static_cast<CallState*>(data)->gave_up = true;
  return G_SOURCE_REMOVE;
}

// Wakes the loop once the call is cancelled, and gives the call kGraceMs more from then.
gboolean on_cancelled(GCancellable* /*cancellable*/, gpointer data) {
  auto* state = static_cast<CallState*>(data);
  state->grace = g_timeout_source_new(kGraceMs);
  g_source_set_callback(state->grace, on_grace_over, data, nullptr);
  g_source_attach(state->grace, g_main_context_get_thread_default());
  return G_SOURCE_REMOVE;
}

// Runs one asynchronous libsecret call on a main context of this thread's own, as libsecret's blocking
// calls do, but with a cancellable that `stop` cancels: the call's result, or null when it was given up
// kGraceMs after the stop.
GObjectPtr<GAsyncResult> run_call(const std::stop_token& stop, const Start& start) {
  auto* state = new CallState;
  GMainContext* ctx = g_main_context_new();
  g_main_context_push_thread_default(ctx);
  GCancellable* cancellable = g_cancellable_new();
  GSource* cancelled = g_cancellable_source_new(cancellable);
  g_source_set_callback(cancelled, G_SOURCE_FUNC(on_cancelled), state, nullptr);
  g_source_attach(cancelled, ctx);
  {
    // Cancelling is safe from any thread; the callback goes before the cancellable does.
    const std::stop_callback on_stop(stop, [cancellable] { g_cancellable_cancel(cancellable); });
    start(cancellable, on_done, state);
    while (!state->result && !state->gave_up) g_main_context_iteration(ctx, TRUE);
  }
  g_main_context_pop_thread_default(ctx);
  // Neither source can fire any more, whoever still holds the context.
  for (GSource* s : {cancelled, state->grace}) {
    if (!s) continue;
    g_source_destroy(s);
    g_source_unref(s);
  }
  GObjectPtr<GAsyncResult> result(state->result);
  g_object_unref(cancellable);
  g_main_context_unref(ctx);
  if (!result) return nullptr;  // given up: libsecret still holds `state` for a callback no loop runs
  delete state;
  return result;
}

struct HashTableDeleter {
  void operator()(GHashTable* t) const { g_hash_table_unref(t); }
};
struct ItemListDeleter {
  void operator()(GList* l) const { g_list_free_full(l, g_object_unref); }
};
using ItemList = std::unique_ptr<GList, ItemListDeleter>;

// No Secret Service on the bus at all: it holds nothing, so there is nothing to find or remove.
bool no_service(const GErrorOut& err) {
  return err && (g_error_matches(err.get(), G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
                 g_error_matches(err.get(), G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER));
}

// The items of our schema for `account`, or of the earlier schema when `account` is null; a locked one is
// offered for unlocking (the store's prompt) first.
struct Search {
  ItemList items;
  std::optional<std::string> error;
};
Search search(const std::stop_token& stop, const std::string* account, bool load_secrets) {
  if (stop.stop_requested()) return {nullptr, kStopped};
  const auto got = run_call(stop, [](GCancellable* c, GAsyncReadyCallback done, gpointer data) {
    secret_service_get(SECRET_SERVICE_NONE, c, done, data);
  });
  if (!got) return {nullptr, kStopped};
  GErrorOut err;
  const GObjectPtr<SecretService> service(secret_service_get_finish(got.get(), err.out()));
  if (no_service(err)) return {};
  if (!service) return {nullptr, error_text(err).value_or("no credential store")};

  const std::unique_ptr<GHashTable, HashTableDeleter> attrs(g_hash_table_new(g_str_hash, g_str_equal));
  g_hash_table_insert(attrs.get(), const_cast<char*>("service"), const_cast<char*>(kService));
  if (account)
    g_hash_table_insert(attrs.get(), const_cast<char*>("account"), const_cast<char*>(account->c_str()));
  const auto flags = static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK |
                                                    (load_secrets ? SECRET_SEARCH_LOAD_SECRETS : 0));
  const SecretSchema* which = account ? schema() : unnamed_schema();
  const auto found = run_call(stop, [&](GCancellable* c, GAsyncReadyCallback done, gpointer data) {
    secret_service_search(service.get(), which, attrs.get(), flags, c, done, data);
  });
  if (!found) return {nullptr, kStopped};
  ItemList items(secret_service_search_finish(service.get(), found.get(), err.out()));
  if (no_service(err)) return {};
  return {std::move(items), error_text(err)};
}

constexpr const char* kLocked = "the credential store is locked";

// The first unlocked item's token; an error when the only items stayed locked.
CredentialStore::Lookup first_token(const Search& s) {
  if (s.error) return {std::nullopt, s.error};
  bool locked = false;
  for (GList* i = s.items.get(); i; i = i->next) {
    auto* item = SECRET_ITEM(i->data);
    if (secret_item_get_locked(item)) {
      locked = true;
      continue;
    }
    SecretValue* value = secret_item_get_secret(item);
    if (!value) continue;
    std::optional<std::string> token;
    if (const char* text = secret_value_get_text(value)) token = text;
    secret_value_unref(value);
    if (token) return {token, std::nullopt};
  }
  if (locked) return {std::nullopt, kLocked};
  return {};
}

// Deletes every item found; one that stayed locked, or that the store would not delete, is an error.
std::optional<std::string> delete_all(const std::stop_token& stop, const Search& s) {
  if (s.error) return s.error;
  std::optional<std::string> first_error;
  for (GList* i = s.items.get(); i; i = i->next) {
    auto* item = SECRET_ITEM(i->data);
    if (secret_item_get_locked(item)) {
      first_error = first_error.value_or(kLocked);
      continue;
    }
    const auto result = run_call(stop, [item](GCancellable* c, GAsyncReadyCallback done, gpointer data) {
      secret_item_delete(item, c, done, data);
    });
    if (!result) return std::string(kStopped);
    GErrorOut err;
    (void)secret_item_delete_finish(item, result.get(), err.out());
    if (auto e = error_text(err); e && !first_error) first_error = e;
  }
  return first_error;
}

class SecretStore final : public CredentialStore {
 public:
  Lookup lookup(const std::string& account, std::stop_token stop) override {
    return first_token(search(stop, &account, true));
  }

  std::optional<std::string> store(const std::string& account, const std::string& token,
                                   std::stop_token stop) override {
    if (stop.stop_requested()) return std::string(kStopped);
    const auto result = run_call(stop, [&](GCancellable* c, GAsyncReadyCallback done, gpointer data) {
      secret_password_store(schema(), SECRET_COLLECTION_DEFAULT, "Velmora account session", token.c_str(), c,
                            done, data, "service", kService, "account", account.c_str(), nullptr);
    });
    if (!result) return std::string(kStopped);
    GErrorOut err;
    const gboolean ok = secret_password_store_finish(result.get(), err.out());
    if (auto e = error_text(err)) return e;
    if (!ok) return std::string("the credential store refused the item");
    // An earlier version's item belongs to an earlier session: it must never be taken over later. A
    // failure here leaves it to the next sign-in or sign-out.
    (void)delete_all(stop, search(stop, nullptr, false));
    return std::nullopt;
  }

  std::optional<std::string> clear(const std::string& account, std::stop_token stop) override {
    const auto named = delete_all(stop, search(stop, &account, false));
    const auto unnamed = delete_all(stop, search(stop, nullptr, false));
    return named ? named : unnamed;
  }

  Lookup adopt_unnamed(const std::string& account, std::stop_token stop) override {
    Lookup found = first_token(search(stop, nullptr, true));
    if (!found.token) return found;
    return {found.token, store(account, *found.token, stop)};
  }
};

}  // namespace

std::shared_ptr<CredentialStore> make_secret_store() {
  return std::make_shared<SecretStore>();
}

}  // namespace vm::gtk
