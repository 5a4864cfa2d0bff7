// The writers: the file form pinned by a golden file, the JSON value's key order, and round trips of
// every form through the reader.
#include "settings/settings_write.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "base/json_emit.h"
#include "settings/settings_read.h"
#include "settings_test_docs.h"

namespace vm {
namespace {

using nlohmann::json;

// Binary mode keeps the file's bytes as they are. A file that can't be opened gives an empty
// string and no error, which is why the caller asserts that the text is not empty before comparing
// it.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(VM_FIXTURES) + "/settings/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// nlohmann::json keeps object members in a std::map by default, so the names come out sorted,
// whatever order the writer added them in. That is why the lists expected below are alphabetical.
std::vector<std::string> keys(const json& o) {
  std::vector<std::string> k;
  for (auto it = o.begin(); it != o.end(); ++it) k.push_back(it.key());
  return k;
}

TEST(SettingsWrite, DefaultDocumentMatchesGoldenFile) {
  const std::string golden = fixture("default.json");
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(settings_to_pretty_json(default_settings()), golden);
  // The compact form is the same document with every blank and line break removed.
  std::string squeezed;
  bool in_string = false;
  for (char c : golden) {
    // Each quote flips the state and a backslash is not looked at, so the golden file must hold no
    // escaped quote. Outside strings only blanks and newlines go: "id": 1 becomes "id":1, while a
    // tab or carriage return would stay and fail the comparison.
    if (c == '"') in_string = !in_string;
    if (in_string || (c != ' ' && c != '\n')) squeezed += c;
  }
  EXPECT_EQ(settings_to_compact_json(default_settings()), squeezed);
}

TEST(SettingsWrite, AlarmsAndMonitorsLayout) {
  Settings s;
  Alarm a;
  a.id = 1;
  a.days = {true, false};
  s.alarms = {a, Alarm{}};
  // Cleared by hand to reach the empty list, which the pretty form writes as [] on one line, while
  // the two flags of the first alarm get a line each.
  s.alarms[1].days = {};
  // Inserted in the reverse of the expected order: A (0x41) sorts before b (0x62), so the output
  // shows key order and not insertion order.
  s.layout.monitors["b\"\n"] = MonitorCfg{};
  s.layout.monitors["A"] = MonitorCfg{};
  const std::string text = settings_to_pretty_json(s);
  EXPECT_NE(text.find("  \"alarms\": [\n"
                      "    {\n"
                      "      \"id\": 1,\n"
                      "      \"h\": 7,\n"
                      "      \"m\": 0,\n"
                      "      \"label\": \"\",\n"
                      "      \"on\": true,\n"
                      "      \"days\": [\n"
                      "        true,\n"
                      "        false\n"
                      "      ]\n"
                      "    },\n"
                      "    {\n"
                      "      \"id\": 0,\n"),
            std::string::npos)
      << text;
  // This text runs from the last alarm into the next member, so it also proves that no comma
  // follows the last element and that timers comes after alarms in the file form. The value form
  // sorts its members and has changed there instead.
  EXPECT_NE(text.find("      \"days\": []\n    }\n  ],\n  \"timers\""), std::string::npos) << text;
  // Monitor entries in the byte order of their keys, escaped.
  EXPECT_NE(text.find("    \"monitors\": {\n      \"A\": {\n"), std::string::npos) << text;
  EXPECT_NE(text.find("      \"b\\\"\\n\": {\n        \"mode\": \"off\",\n"), std::string::npos) << text;
}

TEST(SettingsWrite, ValueFormKeysAndNumbers) {
  Settings s = testdocs::extreme();
  const json v = settings_to_value(s);
  EXPECT_EQ(keys(v),
            (std::vector<std::string>{"alarms", "changed", "fullscreen", "general", "layout", "look", "mini",
                                      "saver", "schedule", "shortcuts", "synced", "timers", "widgets"}));
  EXPECT_EQ(keys(v["mini"]),
            (std::vector<std::string>{"click_through", "h", "look", "on", "opacity", "same", "w", "x", "y"}));
  EXPECT_EQ(keys(v["widgets"]), (std::vector<std::string>{"battery", "corner", "cpu", "media", "mem", "net",
                                                          "scope", "sys", "temp"}));
  EXPECT_EQ(keys(v["alarms"][0]), (std::vector<std::string>{"days", "h", "id", "label", "m", "on"}));
  EXPECT_EQ(keys(v["timers"]), (std::vector<std::string>{"pomo_break", "pomo_long", "pomo_rounds",
                                                         "pomo_work", "sound", "timer_min"}));
  // 2^64 - 1 does not fit a signed 64-bit number, so the id must be stored as unsigned for the
  // digits below to come out.
  EXPECT_TRUE(v["alarms"][0]["id"].is_number_unsigned());
  EXPECT_EQ(json_text(v["alarms"][0]["id"]), "18446744073709551615");
  EXPECT_EQ(json_text(v["synced"]), "-9223372036854775808");
  EXPECT_EQ(json_text(v["mini"]["opacity"]), "0.35");
  EXPECT_EQ(v["mini"]["h"], 0);

  const json d = settings_to_value(default_settings());
  EXPECT_EQ(json_text(d["mini"]["opacity"]), "1.0");
  EXPECT_TRUE(d["mini"]["x"].is_null());
  EXPECT_EQ(json_text(d["layout"]), R"({"monitors":{},"on_start":true})");
  EXPECT_EQ(widgets_to_value(s.widgets), v["widgets"]);
  // The text written straight from the records (what get_all sends) is the text of the value.
  EXPECT_EQ(settings_value_text(s), json_text(v));
  EXPECT_EQ(settings_value_text(default_settings()), json_text(d));

  // From here s no longer matches v, so the comparisons with v have to stand above. JSON has no
  // NaN; the forms checked here write null in its place.
  s.mini.opacity = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(settings_to_value(s)["mini"]["opacity"].is_null());
  EXPECT_EQ(settings_value_text(s), json_text(settings_to_value(s)));
  EXPECT_NE(settings_to_pretty_json(s).find("\"opacity\": null"), std::string::npos);
}

TEST(SettingsWrite, OpacityForms) {
  Settings s;
  s.mini.opacity = 0.35;
  // The comma belongs to the searched text: it proves that the number ends there, so
  // 0.35000000000000003 would not pass.
  EXPECT_NE(settings_to_compact_json(s).find("\"opacity\":0.35,"), std::string::npos);
  EXPECT_NE(settings_to_pretty_json(s).find("\"opacity\": 0.35,"), std::string::npos);
  s.mini.opacity = 1;
  EXPECT_NE(settings_to_compact_json(s).find("\"opacity\":1.0,"), std::string::npos);
  EXPECT_NE(json_text(settings_to_value(s)).find("\"opacity\":1.0,"), std::string::npos);
}

TEST(SettingsWrite, RoundTrips) {
  std::vector<Settings> docs = {default_settings(), testdocs::extreme()};
  // Makes fourteen documents in all: the defaults, the extreme one, and twelve copies of the
  // latter, one for each listed opacity.
  for (double o : testdocs::extreme_opacities()) {
    Settings s = testdocs::extreme();
    s.mini.opacity = o;
    docs.push_back(s);
  }
  for (const auto& doc : docs) {
    SCOPED_TRACE(doc.mini.opacity);
    const std::string pretty = settings_to_pretty_json(doc);
    const std::string compact = settings_to_compact_json(doc);

    auto from_pretty = settings_from_text(pretty);
    ASSERT_TRUE(from_pretty) << from_pretty.error;
    EXPECT_EQ(*from_pretty.value, doc);
    // Writing the reread document again can catch what comparing numbers can't, such as -0.0 read
    // back as 0.0.
    EXPECT_EQ(settings_to_compact_json(*from_pretty.value), compact);

    auto from_compact = settings_from_text(compact);
    ASSERT_TRUE(from_compact) << from_compact.error;
    EXPECT_EQ(*from_compact.value, doc);

    // The value form, written as text and parsed as a page would send it back.
    const json sent = json::parse(json_text(settings_to_value(doc)));
    auto from_value = settings_from_value_ref(sent);
    ASSERT_TRUE(from_value) << from_value.error;
    EXPECT_EQ(*from_value.value, doc);
    EXPECT_EQ(settings_to_compact_json(*from_value.value), compact);
    auto from_backup = settings_from_value_ref(json::parse(json_text_pretty(settings_to_value(doc))));
    ASSERT_TRUE(from_backup) << from_backup.error;
    EXPECT_EQ(*from_backup.value, doc);
  }
}

TEST(SettingsWrite, UnknownMembersAreDroppedOnTheNextWrite) {
  const auto r = settings_from_text(R"({"zz":1,"look":{"face":"bars","old":true}})");
  ASSERT_TRUE(r);
  const std::string text = settings_to_pretty_json(*r.value);
  // These searches look for bare letters anywhere in the text, so no member name or default value
  // may contain zz or old.
  EXPECT_EQ(text.find("zz"), std::string::npos);
  EXPECT_EQ(text.find("old"), std::string::npos);
  EXPECT_NE(text.find("\"face\": \"bars\""), std::string::npos);
}

}  // namespace
}  // namespace vm
