// The settings reader over its inputs: one table of values run through both the value reader and the
// text reader, then the rules that only the text has.
#include "settings/settings_read.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace vm {
namespace {

using nlohmann::json;
using Check = std::function<void(const Settings&)>;

// One document that both table tests run, so it must be valid JSON: ValueTable parses it with
// json::parse, which throws on bad syntax. Malformed text belongs in TextOnlyRules.
struct Row {
  // The defaults let a row stop after its error. A row that needs text_error has to pass nullptr
  // for check to reach the fourth argument.
  Row(const char* d, std::string e, Check c = nullptr, std::string te = "")
      : doc(d), error(std::move(e)), check(std::move(c)), text_error(std::move(te)) {}
  // Not owned. The rows pass string literals, which live as long as the program.
  const char* doc;
  std::string error;       // "" = the read succeeds
  // May be empty, since a failing row has nothing to inspect; both tests test it before calling
  // it.
  Check check;             // what the read gives, when it succeeds
  // Empty means both readers are expected to fail with the same message, the one in error.
  std::string text_error;  // when the text input reports a different first failure
};

// Built on the first call and then shared, so both tests see the same rows and the returned
// reference stays valid.
const std::vector<Row>& rows() {
  // The number rows follow how a number is written as well as its size: 10.0 and 1e1 are refused
  // for a u32 although they are whole, while the integer 1 is accepted for the f64 opacity.
  // Integers that miss the range give "invalid value", and a wrong kind gives "invalid type".
  static const std::vector<Row> r = {
      {"{}", "", [](const Settings& s) { EXPECT_EQ(s, default_settings()); }},
      {"[]", "", [](const Settings& s) { EXPECT_EQ(s, default_settings()); }},
      {R"({"look":{},"mini":[],"alarms":[]})", "",
       [](const Settings& s) { EXPECT_EQ(s, default_settings()); }},
      {R"({"saver":{"idle_min":4294967295}})", "",
       [](const Settings& s) { EXPECT_EQ(s.saver.idle_min, 4294967295u); }},
      {R"({"saver":{"idle_min":10.0}})", "invalid type: floating point `10.0`, expected u32"},
      {R"({"saver":{"idle_min":1e1}})", "invalid type: floating point `10.0`, expected u32"},
      {R"({"saver":{"idle_min":2.5}})", "invalid type: floating point `2.5`, expected u32"},
      {R"({"saver":{"idle_min":-1}})", "invalid value: integer `-1`, expected u32"},
      {R"({"saver":{"idle_min":4294967296}})", "invalid value: integer `4294967296`, expected u32"},
      {R"({"saver":{"idle_min":null}})", "invalid type: null, expected u32"},
      {R"({"saver":{"idle_min":"10"}})", R"(invalid type: string "10", expected u32)"},
      {R"({"look":null})", "invalid type: null, expected struct Look"},
      {R"({"look":"flip"})", R"(invalid type: string "flip", expected struct Look)"},
      {R"({"look":{"tz":3}})", "invalid type: integer `3`, expected a string"},
      {R"({"look":{"tz":"a\"b\\"}})", "", [](const Settings& s) { EXPECT_EQ(s.look.tz, "a\"b\\"); }},
      {R"({"general":{"theme":true}})", "invalid type: boolean `true`, expected a string"},
      {R"({"general":{"autostart":0}})", "invalid type: integer `0`, expected a boolean"},
      {R"({"general":{"autostart":"a\"\n"}})", R"(invalid type: string "a\"\n", expected a boolean)"},
      {R"({"alarms":{}})", "invalid type: map, expected a sequence"},
      {R"({"layout":{"monitors":[]}})", "invalid type: sequence, expected a map"},
      {R"({"mini":{"opacity":1}})", "", [](const Settings& s) { EXPECT_EQ(s.mini.opacity, 1.0); }},
      {R"({"mini":{"opacity":-0.35}})", "", [](const Settings& s) { EXPECT_EQ(s.mini.opacity, -0.35); }},
      {R"({"mini":{"opacity":null}})", "invalid type: null, expected f64"},
      {R"({"mini":{"x":null,"y":-2147483648,"w":4294967295,"h":0}})", "",
       [](const Settings& s) {
         // Null is accepted here and leaves x without a value, whereas null for opacity is an
         // error.
         EXPECT_FALSE(s.mini.x);
         EXPECT_EQ(s.mini.y, -2147483648);
         EXPECT_EQ(s.mini.w, 4294967295u);
         EXPECT_EQ(s.mini.h, 0u);
       }},
      {R"({"mini":{"x":2147483648}})", "invalid value: integer `2147483648`, expected i32"},
      {R"({"mini":{"x":1.0}})", "invalid type: floating point `1.0`, expected i32"},
      {R"({"mini":{"w":-1}})", "invalid value: integer `-1`, expected u32"},
      {R"({"alarms":[{"id":18446744073709551615}]})", "",
       [](const Settings& s) { EXPECT_EQ(s.alarms.at(0).id, 18446744073709551615u); }},
      {R"({"alarms":[{"id":-1}]})", "invalid value: integer `-1`, expected u64"},
      // Beyond u64 the number is floating point.
      {R"({"alarms":[{"id":18446744073709551616}]})",
       "invalid type: floating point `1.8446744073709552e+19`, expected u64"},
      {R"({"synced":-9223372036854775808,"changed":9223372036854775807})", "",
       [](const Settings& s) {
         // The macros stand in for literals because -9223372036854775808 is a minus applied to a
         // number too large for a signed 64-bit integer. The next row goes one past INT64_MAX,
         // which still counts as an integer because it fits u64.
         EXPECT_EQ(s.synced, INT64_MIN);
         EXPECT_EQ(s.changed, INT64_MAX);
       }},
      {R"({"synced":9223372036854775808})", "invalid value: integer `9223372036854775808`, expected i64"},
      {R"({"changed":1.5})", "invalid type: floating point `1.5`, expected i64"},
      {R"({"schedule":{"days":[]}})", "", [](const Settings& s) { EXPECT_TRUE(s.schedule.days.empty()); }},
      {R"({"schedule":{"days":[true]}})", "",
       [](const Settings& s) { EXPECT_EQ(s.schedule.days, std::vector<bool>{true}); }},
      {R"({"alarms":[{"days":[true,false,true,false,true,false,true,false]}]})", "",
       [](const Settings& s) { EXPECT_EQ(s.alarms.at(0).days.size(), 8u); }},
      {R"({"schedule":{"days":[true,1]}})", "invalid type: integer `1`, expected a boolean"},
      {R"({"schedule":{"days":null}})", "invalid type: null, expected a sequence"},
      // Keys match byte for byte only; unknown keys are skipped whatever their value.
      {R"({"Look":{"face":"x"}," look":null,"looks":1,"look":{"Face":"y","face":"z"},"zz":[{}]})", "",
       [](const Settings& s) {
         // "y" would mean that "Face" had matched. "Look", " look" and "looks" are skipped too;
         // the null under " look" would have failed had it been read as look.
         EXPECT_EQ(s.look.face, "z");
         EXPECT_EQ(s.look.name, "");
       }},
      // Values are not checked, only shapes and types.
      {R"({"layout":{"monitors":{"":{"mode":"bogus"},"DP-1":["wallpaper",false,["d:abc"]]}},"alarms":[[1,99,75,"x"]]})",
       "",
       [](const Settings& s) {
         // ASSERT inside a check leaves only the lambda, so the calling test goes on to its next
         // row.
         ASSERT_EQ(s.layout.monitors.size(), 2u);
         EXPECT_EQ(s.layout.monitors.at("").mode, "bogus");
         // This entry uses the array form at two levels: mode, same and look by position, then
         // face as the first element of the inner array.
         const auto& dp = s.layout.monitors.at("DP-1");
         EXPECT_EQ(dp.mode, "wallpaper");
         EXPECT_FALSE(dp.same);
         EXPECT_EQ(dp.look.face, "d:abc");
         // The inner array ends after face, so h24 keeps its default of true.
         EXPECT_TRUE(dp.look.h24);
         // Must hold before the unchecked alarms[0] accesses below.
         ASSERT_EQ(s.alarms.size(), 1u);
         // The alarm [1,99,75,"x"] fills id, h, m and label in that order. An hour of 99 and a
         // minute of 75 are kept as given.
         EXPECT_EQ(s.alarms[0].h, 99u);
         EXPECT_EQ(s.alarms[0].m, 75u);
         EXPECT_EQ(s.alarms[0].label, "x");
         EXPECT_TRUE(s.alarms[0].on);
         // Parentheses make seven true entries, the default; braces would list the elements
         // themselves.
         EXPECT_EQ(s.alarms[0].days, std::vector<bool>(7, true));
       }},
      // The array form: members in declaration order, missing ones default, surplus fails.
      {R"({"timers":[1,2,3]})", "",
       [](const Settings& s) {
         EXPECT_EQ(s.timers.pomo_work, 1u);
         EXPECT_EQ(s.timers.pomo_break, 2u);
         EXPECT_EQ(s.timers.pomo_long, 3u);
         // From here on the members lie past the end of the three-element array and show their
         // defaults. In the longer rows below, a seventh element is one too many, but a 6 in the
         // place of sound fails on its type before the surplus is reached.
         EXPECT_EQ(s.timers.pomo_rounds, 4u);
         EXPECT_EQ(s.timers.timer_min, 10u);
         EXPECT_TRUE(s.timers.sound);
       }},
      {R"({"timers":[1,2,3,null]})", "invalid type: null, expected u32"},
      {R"({"timers":[1,2,3,4,5,true,7]})", "invalid length 7, expected fewer elements in array", nullptr,
       "trailing characters"},
      {R"({"timers":[1,2,3,4,5,6,7]})", "invalid type: integer `6`, expected a boolean"},
      {R"({"mini":[true,false,[],true,0.5,null,null,null,7]})", "",
       [](const Settings& s) {
         EXPECT_TRUE(s.mini.on);
         EXPECT_FALSE(s.mini.same);
         // Opacity is the fifth element and h the ninth; the three nulls between them are
         // accepted.
         EXPECT_EQ(s.mini.opacity, 0.5);
         EXPECT_EQ(s.mini.h, 7u);
       }},
      {R"([{},[],{},[],{},{},{},{},{},[],[],1,2])", "",
       [](const Settings& s) {
         // The top level has an array form too. Eleven empty containers come first, so synced is
         // the twelfth element and changed the thirteenth; the next row adds a fourteenth and
         // fails.
         EXPECT_EQ(s.synced, 1);
         EXPECT_EQ(s.changed, 2);
       }},
      {R"([{},[],{},[],{},{},{},{},{},[],[],1,2,3])", "invalid length 14, expected fewer elements in array",
       nullptr, "trailing characters"},
      {R"([null])", "invalid type: null, expected struct General"},
      {R"("x")", R"(invalid type: string "x", expected struct Settings)"},
      {R"(null)", "invalid type: null, expected struct Settings"},
      {R"(3)", "invalid type: integer `3`, expected struct Settings"},
      // Of two bad members the value reports the one whose key sorts first; the text the one written first.
      {R"({"general":{"autostart":1},"alarms":{}})", "invalid type: map, expected a sequence", nullptr,
       "invalid type: integer `1`, expected a boolean"},
  };
  return r;
}

TEST(SettingsRead, ValueTable) {
  for (const auto& row : rows()) {
    SCOPED_TRACE(row.doc);
    // The parsed object keeps its keys sorted, not in written order. That is why the last row
    // reports alarms here although general is written first.
    const json v = json::parse(row.doc);
    const auto r = settings_from_value_ref(v);
    if (row.error.empty()) {
      // Stops before the dereference below. ASSERT ends the whole test, so later rows don't run
      // after an unexpected failure.
      ASSERT_TRUE(r) << r.error;
      if (row.check) row.check(*r.value);
    } else {
      EXPECT_FALSE(r.value);
      // The value reader's message is compared whole, as it has no position to add.
      EXPECT_EQ(r.error, row.error);
    }
  }
}

// The same rows go straight to the text reader with no json tree between, so the first failure
// follows the written order.
TEST(SettingsRead, TextTable) {
  for (const auto& row : rows()) {
    SCOPED_TRACE(row.doc);
    const auto r = settings_from_text(row.doc);
    if (row.error.empty()) {
      ASSERT_TRUE(r) << r.error;
      if (row.check) row.check(*r.value);
    } else {
      EXPECT_FALSE(r.value);
      // For the last row this picks the boolean message about general instead of the sequence
      // message about alarms.
      const std::string& want = row.text_error.empty() ? row.error : row.text_error;
      // Only the start is compared because the text reader adds a position. A message shorter than
      // the expected one still fails, since substr then returns all of it.
      EXPECT_EQ(r.error.substr(0, want.size()), want) << r.error;
      EXPECT_NE(r.error.find(" at line "), std::string::npos) << r.error;
    }
  }
}

// These inputs can't be table rows: json::parse would throw on most of them, and repeated keys
// would already be merged in its tree.
TEST(SettingsRead, TextOnlyRules) {
  // Holds a std::string because the nesting cases are built at run time.
  struct Case {
    Case(std::string t, bool o, const char* e = "") : text(std::move(t)), ok(o), error_start(e) {}
    std::string text;
    bool ok;
    // Empty places no demand on the message, for both successes and failures.
    const char* error_start;
  };
  // Ordinary literals are used where the input needs real bytes or control characters, and raw
  // ones where the reader must see the backslash itself. The last case is balanced, 100000 arrays
  // deep under an unknown key, and still has to fail, so skipped values are bound by a nesting
  // limit as well.
  const Case cases[] = {
      {"\xef\xbb\xbf{}", false},
      {"", false},
      {" \t\r\n", false},
      {"\t\r\n {} \n", true},
      {"\f{}", false},
      {"{} {}", false, "trailing characters"},
      {"{}x", false, "trailing characters"},
      {R"({"general":{},"general":{}})", false, "duplicate field `general`"},
      {R"({"look":{"face":"a","h24":true,"face":"b"}})", false, "duplicate field `face`"},
      {R"({"zz":1,"zz":2})", true},  // unknown keys are not members, so repeating them is no failure
      {R"({"alarms":[],})", false},
      {R"({"alarms":[{},]})", false},
      {R"({"alarms":[,]})", false},
      {R"({,})", false},
      {R"({"synced":01})", false},
      {R"({"synced":-})", false},
      {R"({"synced":1.})", false},
      {R"({"synced":.5})", false},
      {R"({"synced":+1})", false},
      {R"({"mini":{"opacity":NaN}})", false},
      {R"({"mini":{"opacity":Infinity}})", false},
      {R"({"mini":{"opacity":1e400}})", false},
      {R"({"mini":{"opacity":-1E+2}})", true},
      {R"({/*c*/})", false},
      {R"({'look':{}})", false},
      {R"({"look" {}})", false},
      {R"({"look":{"face":tru}})", false},
      {R"({"zz":[1,}})", false},
      {R"({"zz":{"a":[1,{"b":null,"c":"\u00e9"}],"d":-0.5e-3}})", true},
      {"{\"look\":{\"tz\":\"\xff\"}}", false},
      {"{\"zz\":\"\xc0\xaf\"}", false},
      {"{\"look\":{\"tz\":\"a\nb\"}}", false},
      {R"({"look":{"tz":"\ud800"}})", false},
      {R"({"look":{"tz":"\udc00\ud800"}})", false},
      {R"({"look":{"tz":"\ud83d"}})", false},
      {R"({"look":{"tz":"\x"}})", false},
      {R"({"look":{"tz":"\u12"}})", false},
      {R"({"look":{"tz":"unterminated)", false},
      {R"({"look":{)", false},
      {R"({"alarms":[)", false},
      {"[" + std::string(200000, '['), false},
      {R"({"zz":)" + std::string(100000, '[') + std::string(100000, ']') + "}", false},
  };
  for (const auto& c : cases) {
    // Cut to 80 characters because the nesting cases run to about 200,000.
    SCOPED_TRACE(c.text.substr(0, 80));
    const auto r = settings_from_text(c.text);
    EXPECT_EQ(r.value.has_value(), c.ok) << r.error;
    // With an empty error_start this compares two empty strings and passes.
    EXPECT_EQ(r.error.substr(0, std::string(c.error_start).size()), c.error_start);
  }
}

// The raw literal leaves the escapes for the reader to decode; in an ordinary one the compiler
// would turn them into characters first.
TEST(SettingsRead, TextDecodesAndReplaces) {
  // A key that spells a letter as an escape still names the member; a repeated monitor key keeps
  // the later entry (after reading the earlier one, which must itself be well-formed).
  const auto r = settings_from_text(R"({
    "\u006cook": {"tz": "Asia/Seoul \ud83d\ude00 \u00e9\/\b"},
    "layout": {"monitors": {"DP-1": {"mode": "clock"}, "a": {}, "DP-1": {"mode": "wallpaper"}}},
    "mini": {"opacity": 1e-400}
  })");
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.value->look.tz, "Asia/Seoul \xf0\x9f\x98\x80 \xc3\xa9/\b");
  // Three entries are written under two distinct names.
  ASSERT_EQ(r.value->layout.monitors.size(), 2u);
  EXPECT_EQ(r.value->layout.monitors.at("DP-1").mode, "wallpaper");
  // 1e-400 is too small for a double and reads as zero, while 1e400 in the cases above is too
  // large and fails.
  EXPECT_EQ(r.value->mini.opacity, 0.0);

  // A repeated monitor key is allowed, but its entry is still type-checked: same is a boolean, so
  // 1 fails the whole read.
  EXPECT_FALSE(settings_from_text(R"({"layout":{"monitors":{"a":{},"a":{"same":1}}}})"));
}

TEST(SettingsRead, SingleRecordReaders) {
  // The parsed document is a temporary that ends with this statement, while the result is read on
  // the lines below, so it must not point into it.
  const auto look = look_from_value_ref(json::parse(R"({"face":"d:x","sec":false,"extra":1})"));
  ASSERT_TRUE(look);
  EXPECT_EQ(look.value->face, "d:x");
  EXPECT_FALSE(look.value->sec);
  EXPECT_EQ(look_from_value_ref(json(5)).error, "invalid type: integer `5`, expected struct Look");
  // The first element already has the wrong type for face, so that is the error reported.
  EXPECT_EQ(look_from_value_ref(json::parse("[1,2,3,4,5,6,7]")).error,
            "invalid type: integer `1`, expected a string");

  const auto timers = settings_from_text(R"({"timers":[5]})");
  ASSERT_TRUE(timers);
  EXPECT_EQ(timers.value->timers.pomo_work, 5u);
  // An empty array and an empty object are both complete alarms, with each member at its default.
  EXPECT_TRUE(settings_from_text(R"({"alarms":[[], {}]})"));
  // The array form belongs to records with a fixed member order; monitors is keyed by name, so
  // even an empty array is refused.
  EXPECT_FALSE(settings_from_text(R"({"layout":{"monitors":[]}})"));
}

}  // namespace
}  // namespace vm
