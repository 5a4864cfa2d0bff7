#include "platform/gtk/secret_store.h"

#include <libsecret/secret.h>

#include <functional>

#include "platform/gtk/glib_util.h"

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

class SecretStore final : public CredentialStore {
 public:
  Lookup lookup(std::stop_token stop) override {
    if (stop.stop_requested()) return {std::nullopt, kStopped};
    const auto result = run_call(stop, [](GCancellable* c, GAsyncReadyCallback done, gpointer data) {
      secret_password_lookup(schema(), c, done, data, "service", kService, nullptr);
    });
    if (!result) return {std::nullopt, kStopped};
    GErrorOut err;
    const GCharPtr v(secret_password_lookup_finish(result.get(), err.out()));
    return {v ? std::optional<std::string>(v.get()) : std::nullopt, error_text(err)};
  }

  std::optional<std::string> store(const std::string& token, std::stop_token stop) override {
    if (stop.stop_requested()) return std::string(kStopped);
    const auto result = run_call(stop, [&token](GCancellable* c, GAsyncReadyCallback done, gpointer data) {
      secret_password_store(schema(), SECRET_COLLECTION_DEFAULT, "Velmora account session", token.c_str(), c,
                            done, data, "service", kService, nullptr);
    });
    if (!result) return std::string(kStopped);
    GErrorOut err;
    const gboolean ok = secret_password_store_finish(result.get(), err.out());
    if (auto e = error_text(err)) return e;
    if (!ok) return std::string("the credential store refused the item");
    return std::nullopt;
  }

  std::optional<std::string> clear(std::stop_token stop) override {
    if (stop.stop_requested()) return std::string(kStopped);
    const auto result = run_call(stop, [](GCancellable* c, GAsyncReadyCallback done, gpointer data) {
      secret_password_clear(schema(), c, done, data, "service", kService, nullptr);
    });
    if (!result) return std::string(kStopped);
    GErrorOut err;
    // FALSE without an error means there was no item: that is cleared too.
    (void)secret_password_clear_finish(result.get(), err.out());
    return error_text(err);
  }
};

}  // namespace

std::shared_ptr<CredentialStore> make_secret_store() {
  return std::make_shared<SecretStore>();
}

}  // namespace vm::gtk
