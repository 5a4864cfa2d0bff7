// The writers of the settings document. The file and the compact text keep each record's declaration
// order (walked from the member tables); the JSON value orders its keys by their bytes, which
// nlohmann's object does by itself.
#include "settings/settings_write.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "base/json_emit.h"
#include "settings/fields.h"

namespace vm {
namespace {

using nlohmann::json;

// ---- declaration-order text ----

template <class R>
requires fields::IsRecord<R>
void put(JsonWriter& w, const R& r);

// Text must arrive as std::string: a string literal would pick this overload, since a pointer
// converts to bool ahead of any class conversion, and come out as true.
void put(JsonWriter& w, bool b) {
  w.boolean(b);
}
void put(JsonWriter& w, const std::string& s) {
  w.string(s);
}
void put(JsonWriter& w, std::uint32_t n) {
  w.unsigned_integer(n);
}
void put(JsonWriter& w, std::uint64_t n) {
  w.unsigned_integer(n);
}
void put(JsonWriter& w, std::int64_t n) {
  w.integer(n);
}
void put(JsonWriter& w, double d) {
  w.floating(d);
}
void put(JsonWriter& w, const std::optional<std::int32_t>& n) {
  if (n)
    w.integer(*n);
  else
    w.null();
}
void put(JsonWriter& w, const std::optional<std::uint32_t>& n) {
  if (n)
    w.unsigned_integer(*n);
  else
    w.null();
}
void put(JsonWriter& w, const std::vector<bool>& days) {
  w.begin_array();
  for (bool d : days) w.boolean(d);
  w.end_array();
}
void put(JsonWriter& w, const std::vector<Alarm>& alarms) {
  w.begin_array();
  for (const auto& a : alarms) put(w, a);
  w.end_array();
}
// std::map iterates in the byte order of its keys, so monitors come out sorted even in the
// declaration-order text.
void put(JsonWriter& w, const std::map<std::string, MonitorCfg>& monitors) {
  w.begin_object();
  for (const auto& [k, m] : monitors) {
    w.key(k);
    put(w, m);
  }
  w.end_object();
}

// Writes every member, with empty optionals as null; the member's type selects the overload and
// leads back here for nested records.
template <class R>
requires fields::IsRecord<R>
void put(JsonWriter& w, const R& r) {
  w.begin_object();
  fields::each_member(r, [&w](std::string_view name, const auto& m) {
    w.key(name);
    put(w, m);
  });
  w.end_object();
}

// ---- byte-ordered text: the JSON value written straight to text ----

template <class R>
requires fields::IsRecord<R>
void put_value(JsonWriter& w, const R& r);

// The fallback for types whose text is the same in both forms, such as strings, integers and
// optionals. A type that contains records needs its own overload, as the alarm list and monitor
// map have; through this one its records would go to put() and keep declaration order.
template <class T>
void put_value(JsonWriter& w, const T& v) {
  put(w, v);
}
// Chosen over the template for doubles. NaN and infinity become null, as in to_value(), so the
// text and the JSON value agree.
void put_value(JsonWriter& w, double d) {
  if (std::isfinite(d))
    w.floating(d);
  else
    w.null();
}
void put_value(JsonWriter& w, const std::vector<Alarm>& alarms) {
  w.begin_array();
  for (const auto& a : alarms) put_value(w, a);
  w.end_array();
}
void put_value(JsonWriter& w, const std::map<std::string, MonitorCfg>& monitors) {
  w.begin_object();
  for (const auto& [k, m] : monitors) {
    w.key(k);
    put_value(w, m);
  }
  w.end_object();
}

// A record's member numbers with their names in byte order, worked out once per record type.
template <class R>
const std::vector<std::size_t>& byte_order() {
  // Filled on the first call and shared afterwards. Each entry is a declaration index, placed
  // where its name sorts: members declared as "b", "a", "c" give 1, 0, 2.
  static const std::vector<std::size_t> order = [] {
    std::vector<std::size_t> o(std::tuple_size_v<decltype(fields::Record<R>::fields)>);
    for (std::size_t i = 0; i < o.size(); ++i) o[i] = i;
    std::sort(o.begin(), o.end(),
              [](std::size_t a, std::size_t b) { return fields::name_of<R>(a) < fields::name_of<R>(b); });
    return o;
  }();
  return order;
}

template <class R>
requires fields::IsRecord<R>
void put_value(JsonWriter& w, const R& r) {
  w.begin_object();
  for (std::size_t i : byte_order<R>()) {
    w.key(fields::name_of<R>(i));
    // with_member passes on the callback's bool, which the readers use to stop; writing has
    // nothing to report, hence the fixed true.
    fields::with_member(r, i, [&w](const auto& m) {
      put_value(w, m);
      return true;
    });
  }
  w.end_object();
}

// ---- JSON value ----

template <class R>
requires fields::IsRecord<R> json to_value(const R& r);

json to_value(bool b) {
  return b;
}
json to_value(const std::string& s) {
  return s;
}
json to_value(std::uint32_t n) {
  return n;
}
json to_value(std::uint64_t n) {
  return n;
}
// Stored as the signed kind even when positive, whereas the two overloads above store the unsigned
// kind.
json to_value(std::int64_t n) {
  return n;
}
json to_value(double d) {
  return std::isfinite(d) ? json(d) : json(nullptr);
}
template <class T>
json to_value(const std::optional<T>& n) {
  return n ? json(*n) : json(nullptr);
}
// Starts from json::array() because a default json is null, and an empty list must still come out
// as an array.
json to_value(const std::vector<bool>& days) {
  json a = json::array();
  for (bool d : days) a.push_back(d);
  return a;
}
json to_value(const std::vector<Alarm>& alarms) {
  json a = json::array();
  for (const auto& alarm : alarms) a.push_back(to_value(alarm));
  return a;
}
json to_value(const std::map<std::string, MonitorCfg>& monitors) {
  json o = json::object();
  for (const auto& [k, m] : monitors) o[k] = to_value(m);
  return o;
}

// The visiting order does not matter here, since the object sorts its keys; an empty optional
// still gets its key, with null.
template <class R>
requires fields::IsRecord<R> json to_value(const R& r) {
  json o = json::object();
  fields::each_member(r, [&o](std::string_view name, const auto& m) { o[std::string(name)] = to_value(m); });
  return o;
}

std::string text_of(const Settings& s, bool pretty) {
  JsonWriter w(pretty);
  put(w, s);
  return w.take();
}

}  // namespace

json settings_to_value(const Settings& s) {
  return to_value(s);
}
json widgets_to_value(const Widgets& w) {
  return to_value(w);
}

std::string settings_to_pretty_json(const Settings& s) {
  return text_of(s, true);
}
std::optional<std::string> settings_to_pretty_json(const Settings& s, std::size_t max_bytes) {
  // The limit belongs to the writer, so put() runs as usual and full() is asked before take():
  // once the limit is passed, the text is incomplete and must not be handed out.
  JsonWriter w(true, max_bytes);
  put(w, s);
  if (w.full()) return std::nullopt;
  return w.take();
}
// Adds one value and does not take the text, so the caller keeps the writer and must have brought
// it to where a value may stand.
void write_settings_value(JsonWriter& w, const Settings& s) {
  put_value(w, s);
}
std::string settings_value_text(const Settings& s) {
  JsonWriter w(false);
  put_value(w, s);
  return w.take();
}
std::string settings_to_compact_json(const Settings& s) {
  return text_of(s, false);
}

}  // namespace vm
