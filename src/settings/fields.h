// The member tables of the settings records: each record's members in declaration order with their
// JSON names, and the record's expecting text for messages. The reader, the writers and the member
// index all walk these tables, so a record is described once.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <tuple>

#include "settings/settings.h"

namespace vm::fields {

// Pairs each settings struct's members with their key text at compile time, so generic code can
// reach a member by key or by position without naming it. Each Record specialization holds a
// constant tuple of name and pointer-to-member pairs, and the helpers below fold over that tuple.
// A key read at run time goes through index_of to a position, and with_member turns the position
// back into a reference inside a given object. The position is simply the place in the tuple, so
// it is only meaningful together with the same record type. No state is kept here; the objects
// belong to the caller.
template <class R, class M>
struct Field {
  std::string_view name;
  M R::*member;
};

// Deduces the struct and member type from the pointer, so table entries need not spell them out.
// The name is kept as a view, so pass a string literal or other text that outlives the table.
template <class R, class M>
constexpr Field<R, M> field(std::string_view name, M R::*member) {
  return {name, member};
}

// Declared but not defined: a type without a specialization below has no table, which makes
// IsRecord false for it and stops the helpers from compiling with it.
template <class R>
struct Record;

template <>
struct Record<General> {
  static constexpr std::string_view expecting = "struct General";
  // A tuple rather than an array, because entries for members of different types are themselves
  // different types. A member added to the struct must be listed here too, or every walk passes
  // over it. Inserting one shifts the indices after it: autostart is 0 and theme is 9 now.
  static constexpr auto fields = std::make_tuple(
      field("autostart", &General::autostart), field("start_hidden", &General::start_hidden),
      field("close_to_tray", &General::close_to_tray), field("keep_awake", &General::keep_awake),
      field("lang", &General::lang), field("tray_time", &General::tray_time),
      field("notify", &General::notify), field("show_on_alarm", &General::show_on_alarm),
      field("auto_update", &General::auto_update), field("theme", &General::theme));
};

template <>
struct Record<Look> {
  static constexpr std::string_view expecting = "struct Look";
  static constexpr auto fields =
      std::make_tuple(field("face", &Look::face), field("name", &Look::name), field("h24", &Look::h24),
                      field("sec", &Look::sec), field("date", &Look::date), field("tz", &Look::tz));
};

template <>
struct Record<Layout> {
  static constexpr std::string_view expecting = "struct Layout";
  static constexpr auto fields =
      std::make_tuple(field("on_start", &Layout::on_start), field("monitors", &Layout::monitors));
};

template <>
struct Record<MonitorCfg> {
  static constexpr std::string_view expecting = "struct MonitorCfg";
  static constexpr auto fields = std::make_tuple(
      field("mode", &MonitorCfg::mode), field("same", &MonitorCfg::same), field("look", &MonitorCfg::look));
};

template <>
struct Record<Mini> {
  static constexpr std::string_view expecting = "struct Mini";
  static constexpr auto fields =
      std::make_tuple(field("on", &Mini::on), field("same", &Mini::same), field("look", &Mini::look),
                      field("click_through", &Mini::click_through), field("opacity", &Mini::opacity),
                      field("x", &Mini::x), field("y", &Mini::y), field("w", &Mini::w), field("h", &Mini::h));
};

template <>
struct Record<Fullscreen> {
  static constexpr std::string_view expecting = "struct Fullscreen";
  static constexpr auto fields =
      std::make_tuple(field("enabled", &Fullscreen::enabled), field("action", &Fullscreen::action));
};

template <>
struct Record<Schedule> {
  static constexpr std::string_view expecting = "struct Schedule";
  static constexpr auto fields =
      std::make_tuple(field("enabled", &Schedule::enabled), field("off", &Schedule::off),
                      field("on", &Schedule::on), field("days", &Schedule::days));
};

template <>
struct Record<Saver> {
  static constexpr std::string_view expecting = "struct Saver";
  static constexpr auto fields =
      std::make_tuple(field("enabled", &Saver::enabled), field("idle_min", &Saver::idle_min),
                      field("same", &Saver::same), field("look", &Saver::look));
};

template <>
struct Record<Widgets> {
  static constexpr std::string_view expecting = "struct Widgets";
  static constexpr auto fields = std::make_tuple(
      field("sys", &Widgets::sys), field("cpu", &Widgets::cpu), field("mem", &Widgets::mem),
      field("battery", &Widgets::battery), field("net", &Widgets::net), field("temp", &Widgets::temp),
      field("media", &Widgets::media), field("corner", &Widgets::corner), field("scope", &Widgets::scope));
};

template <>
struct Record<Shortcuts> {
  static constexpr std::string_view expecting = "struct Shortcuts";
  static constexpr auto fields = std::make_tuple(
      field("main", &Shortcuts::main), field("clocks", &Shortcuts::clocks), field("mini", &Shortcuts::mini),
      field("pomo", &Shortcuts::pomo), field("timer", &Shortcuts::timer), field("stop", &Shortcuts::stop),
      field("next", &Shortcuts::next), field("saver", &Shortcuts::saver));
};

template <>
struct Record<Alarm> {
  static constexpr std::string_view expecting = "struct Alarm";
  static constexpr auto fields =
      std::make_tuple(field("id", &Alarm::id), field("h", &Alarm::h), field("m", &Alarm::m),
                      field("label", &Alarm::label), field("on", &Alarm::on), field("days", &Alarm::days));
};

template <>
struct Record<Timers> {
  static constexpr std::string_view expecting = "struct Timers";
  static constexpr auto fields =
      std::make_tuple(field("pomo_work", &Timers::pomo_work), field("pomo_break", &Timers::pomo_break),
                      field("pomo_long", &Timers::pomo_long), field("pomo_rounds", &Timers::pomo_rounds),
                      field("timer_min", &Timers::timer_min), field("sound", &Timers::sound));
};

// The top of the tree. Entries such as general stand for a whole nested struct, and the walks
// below do not descend into it; the callback receives it as one member and must recurse itself.
template <>
struct Record<Settings> {
  static constexpr std::string_view expecting = "struct Settings";
  static constexpr auto fields =
      std::make_tuple(field("general", &Settings::general), field("look", &Settings::look),
                      field("layout", &Settings::layout), field("mini", &Settings::mini),
                      field("fullscreen", &Settings::fullscreen), field("schedule", &Settings::schedule),
                      field("saver", &Settings::saver), field("widgets", &Settings::widgets),
                      field("shortcuts", &Settings::shortcuts), field("alarms", &Settings::alarms),
                      field("timers", &Settings::timers), field("synced", &Settings::synced),
                      field("changed", &Settings::changed));
};

// Lets generic code tell a nested record from a plain value: naming expecting is ill-formed for a
// type without a specialization, so the answer is false instead of a compile error.
template <class T>
concept IsRecord = requires {
  Record<T>::expecting;
};

// Valid indices run from 0 to count - 1; for Layout, with two entries, that is 0 and 1.
template <class R>
constexpr std::size_t count = std::tuple_size_v<std::remove_const_t<decltype(Record<R>::fields)>>;

// Exact, case-sensitive lookup; none for an unknown key. In General, "lang" gives 4.
template <class R>
std::optional<std::size_t> index_of(std::string_view key) noexcept {
  std::optional<std::size_t> found;
  std::size_t i = 0;
  // Both arms advance i, so it stays in step with the entry being compared. The !found test keeps
  // the first match should a name appear twice.
  std::apply([&](const auto&... f) { ((f.name == key && !found ? (found = i, ++i) : ++i), ...); },
             Record<R>::fields);
  return found;
}

// The reverse of index_of: for Layout, 1 gives "monitors". An index past the end gives an empty
// view.
template <class R>
constexpr std::string_view name_of(std::size_t index) noexcept {
  std::string_view name;
  std::size_t i = 0;
  // The trailing 0 gives both arms of the conditional the same type, int, whatever the assignment
  // yields.
  std::apply([&](const auto&... f) { ((i++ == index ? (name = f.name, 0) : 0), ...); }, Record<R>::fields);
  return name;
}

// Calls fn(member) for the member at `index`; returns fn's result (false for an index out of range).
template <class R, class Fn>
bool with_member(R& r, std::size_t index, Fn&& fn) {
  bool result = false;
  std::size_t i = 0;
  // The index is known only at run time, so fn is compiled for every member type of R and must
  // accept them all, though it runs for one at most. It gets a reference into r, so its changes
  // stay in the record.
  std::apply([&](const auto&... f) { ((i++ == index ? (result = fn(r.*(f.member)), 0) : 0), ...); },
             Record<R>::fields);
  return result;
}

// The same over a record that is only read.
template <class R, class Fn>
bool with_member(const R& r, std::size_t index, Fn&& fn) {
  bool result = false;
  std::size_t i = 0;
  // Since r is const here, fn receives const references and cannot assign to the members.
  std::apply([&](const auto&... f) { ((i++ == index ? (result = fn(r.*(f.member)), 0) : 0), ...); },
             Record<R>::fields);
  return result;
}

// Calls fn(name, member) for every member in declaration order.
template <class R, class Fn>
void each_member(const R& r, Fn&& fn) {
  // The comma fold runs left to right, which is what guarantees the order. Whatever fn returns is
  // dropped, so it cannot stop the walk early.
  std::apply([&](const auto&... f) { (fn(f.name, r.*(f.member)), ...); }, Record<R>::fields);
}

}  // namespace vm::fields
