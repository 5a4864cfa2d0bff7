#pragma once
// Owners of GLib memory and objects (freed when they go out of scope, so no path forgets an unref),
// and the one UTF-8 fix-up for texts handed to GLib, GTK and WebKit, which require valid UTF-8.

#include <glib-object.h>

#include <memory>
#include <string>
#include <string_view>

namespace vm::gtk {

struct GFreeDeleter {
  void operator()(gpointer p) const { g_free(p); }
};
struct GObjectDeleter {
  void operator()(gpointer p) const { g_object_unref(p); }
};
struct GErrorDeleter {
  void operator()(GError* e) const { g_error_free(e); }
};
struct GBytesDeleter {
  void operator()(GBytes* b) const { g_bytes_unref(b); }
};
struct GVariantDeleter {
  void operator()(GVariant* v) const { g_variant_unref(v); }
};

using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter>;
using GErrorPtr = std::unique_ptr<GError, GErrorDeleter>;
using GBytesPtr = std::unique_ptr<GBytes, GBytesDeleter>;
using GVariantPtr = std::unique_ptr<GVariant, GVariantDeleter>;

// An out-parameter for a GError* that owns what the call stores: call(..., error.out()).
class GErrorOut {
 public:
  GErrorOut() = default;
  GErrorOut(const GErrorOut&) = delete;
  GErrorOut& operator=(const GErrorOut&) = delete;
  ~GErrorOut() { g_clear_error(&e_); }
  GError** out() {
    g_clear_error(&e_);
    return &e_;
  }
  [[nodiscard]] GError* get() const { return e_; }
  explicit operator bool() const { return e_ != nullptr; }

 private:
  GError* e_ = nullptr;
};

// `s` with every ill-formed UTF-8 sequence replaced by U+FFFD; `s` itself when already valid.
inline std::string valid_utf8(std::string_view s) {
  if (g_utf8_validate(s.data(), static_cast<gssize>(s.size()), nullptr)) return std::string(s);
  const GCharPtr fixed(g_utf8_make_valid(s.data(), static_cast<gssize>(s.size())));
  return fixed.get();
}

// The text of a newly allocated GLib string, which is freed; "" for none.
inline std::string take_string(gchar* s) {
  const GCharPtr owned(s);
  return owned ? std::string(owned.get()) : std::string();
}

}  // namespace vm::gtk
