// Reading the settings records from a JSON value (a page's argument or the backup's entry). Objects
// are visited in the byte order of their keys, which is how the value keeps them, so of two bad
// members the one whose key sorts first is reported.
#include <cstdint>
#include <optional>

#include "settings/fields.h"
#include "settings/read_common.h"
#include "settings/settings_read.h"

namespace vm {
namespace {

using nlohmann::json;
using namespace readers;

std::string found(const json& v) {
  switch (v.type()) {
    case json::value_t::boolean:
      return found_bool(v.get_ref<const json::boolean_t&>());
    case json::value_t::number_unsigned:
    case json::value_t::number_integer:
    case json::value_t::number_float: {
      // is_number_integer() is true for unsigned values as well, so the unsigned test has to come
      // first; the other way round, 18446744073709551615 would be named as a signed number.
      Num n;
      if (v.is_number_unsigned())
        n = {Num::Unsigned, v.get_ref<const json::number_unsigned_t&>(), 0, 0};
      else if (v.is_number_integer())
        n = {Num::Signed, 0, v.get_ref<const json::number_integer_t&>(), 0};
      else
        n = {Num::Float, 0, 0, v.get_ref<const json::number_float_t&>()};
      return found_num(n);
    }
    case json::value_t::string:
      return found_string(v.get_ref<const json::string_t&>());
    case json::value_t::array:
      return "sequence";
    case json::value_t::object:
      return "map";
    case json::value_t::binary:
      return "bytes";
    case json::value_t::null:
    // A discarded value has no name of its own and is reported as null.
    case json::value_t::discarded:
      break;
  }
  return "null";
}

bool refuse(const json& v, std::string_view expected, std::string& err) {
  err = invalid_type(found(v), expected);
  return false;
}

// Turns the three number kinds of the JSON library into Num, testing in the same order as found().
// An empty result means the value is no number; booleans and strings of digits count as such.
std::optional<Num> num_of(const json& v) {
  if (v.is_number_unsigned()) return Num{Num::Unsigned, v.get_ref<const json::number_unsigned_t&>(), 0, 0};
  if (v.is_number_integer()) return Num{Num::Signed, 0, v.get_ref<const json::number_integer_t&>(), 0};
  if (v.is_number_float()) return Num{Num::Float, 0, 0, v.get_ref<const json::number_float_t&>()};
  return std::nullopt;
}

// A value that is no number fails with its type; a number that does not convert to T fails inside
// int_from_num, which gets `err` to fill.
template <class T>
bool read_int(const json& v, T& out, std::string_view expected, std::string& err) {
  auto n = num_of(v);
  if (!n) return refuse(v, expected, err);
  return int_from_num(*n, out, expected, err);
}

// Declared ahead for the alarm and monitor readers, which call it before its definition.
template <class R>
requires fields::IsRecord<R>
bool read(const json& v, R& out, std::string& err);

bool read(const json& v, bool& out, std::string& err) {
  if (!v.is_boolean()) return refuse(v, kBoolean, err);
  out = v.get_ref<const json::boolean_t&>();
  return true;
}

bool read(const json& v, std::string& out, std::string& err) {
  if (!v.is_string()) return refuse(v, kString, err);
  out = v.get_ref<const json::string_t&>();
  return true;
}

bool read(const json& v, std::uint32_t& out, std::string& err) {
  return read_int(v, out, "u32", err);
}
bool read(const json& v, std::uint64_t& out, std::string& err) {
  return read_int(v, out, "u64", err);
}
bool read(const json& v, std::int64_t& out, std::string& err) {
  return read_int(v, out, "i64", err);
}

// Whole numbers are accepted and converted; null is refused, as num_of() has no number for it.
bool read(const json& v, double& out, std::string& err) {
  auto n = num_of(v);
  if (!n) return refuse(v, "f64", err);
  out = double_from_num(*n);
  return true;
}

// null empties the optional. A key that is absent never gets here, so the member then keeps its
// value from R{}.
template <class T>
bool read(const json& v, std::optional<T>& out, std::string& err) {
  if (v.is_null()) {
    out.reset();
    return true;
  }
  T n{};
  if (!read_int(v, n, std::is_signed_v<T> ? "i32" : "u32", err)) return false;
  out = n;
  return true;
}

bool read(const json& v, std::vector<bool>& out, std::string& err) {
  if (!v.is_array()) return refuse(v, kSequence, err);
  std::vector<bool> days;
  days.reserve(v.size());
  for (const auto& e : v) {
    // The error names the type of the offending element, not that of the list.
    if (!e.is_boolean()) return refuse(e, kBoolean, err);
    days.push_back(e.get_ref<const json::boolean_t&>());
  }
  out = std::move(days);
  return true;
}

bool read(const json& v, std::vector<Alarm>& out, std::string& err) {
  if (!v.is_array()) return refuse(v, kSequence, err);
  std::vector<Alarm> alarms;
  alarms.reserve(v.size());
  for (const auto& e : v) {
    Alarm a;
    if (!read(e, a, err)) return false;
    alarms.push_back(std::move(a));
  }
  out = std::move(alarms);
  return true;
}

// A JSON object holds each key once, so insert_or_assign never replaces an entry here. `out`
// changes only when every monitor has been read.
bool read(const json& v, std::map<std::string, MonitorCfg>& out, std::string& err) {
  if (!v.is_object()) return refuse(v, kMap, err);
  std::map<std::string, MonitorCfg> monitors;
  for (auto it = v.cbegin(); it != v.cend(); ++it) {
    MonitorCfg m;
    if (!read(*it, m, err)) return false;
    monitors.insert_or_assign(it.key(), std::move(m));
  }
  out = std::move(monitors);
  return true;
}

template <class R>
requires fields::IsRecord<R>
bool read(const json& v, R& out, std::string& err) {
  // Builds the reader for one JSON value: with_member calls the returned lambda with the chosen
  // member, whose type selects the read overload. The pointer stays good because the value belongs
  // to `v`, which outlives the call.
  auto member = [&err](const json& value) {
    return [&err, p = &value](auto& m) { return read(*p, m, err); };
  };
  R r{};
  if (v.is_object()) {
    for (auto it = v.cbegin(); it != v.cend(); ++it) {
      const auto index = fields::index_of<R>(it.key());
      // Unknown keys are passed over without looking at their values.
      if (!index) continue;
      if (!fields::with_member(r, *index, member(*it))) return false;
    }
  } else if (v.is_array()) {
    // Elements fill the members by position, and a shorter array leaves the rest at their
    // defaults. The length is judged last, so for a record of two members a bad second element is
    // reported before a surplus third one.
    const std::size_t n = fields::count<R>;
    for (std::size_t i = 0; i < v.size() && i < n; ++i)
      if (!fields::with_member(r, i, member(v[i]))) return false;
    if (v.size() > n) {
      err = "invalid length " + std::to_string(v.size()) + ", expected fewer elements in array";
      return false;
    }
  } else {
    return refuse(v, fields::Record<R>::expecting, err);
  }
  out = std::move(r);
  return true;
}

// Errors are written straight into the result, and the value is set only on success.
template <class T>
ReadResult<T> read_value(const json& v) {
  ReadResult<T> result;
  T t{};
  if (read(v, t, result.error)) result.value = std::move(t);
  return result;
}

}  // namespace

ReadResult<Settings> settings_from_value_ref(const json& v) {
  return read_value<Settings>(v);
}
ReadResult<Look> look_from_value_ref(const json& v) {
  return read_value<Look>(v);
}

}  // namespace vm
