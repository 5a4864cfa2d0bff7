/*
 * Holds parse_accelerator to tables of shortcut texts. An accepted text gives modifier bits and
 * one keysym, a refused one gives no value, and two spellings of the same keys give results that
 * compare equal.
 */
#include "core/accelerator.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

TEST(Accelerator, ParsesWhatTheShortcutRecorderWrites) {
  struct Case {
    const char* text;
    std::uint32_t mods, keysym;
  };
  // Letters map to the lowercase keysym even with Shift, and modifiers merge by bit, so
  // CommandOrControl+Control sets kModControl once. Function keys count up from F1: F5 is 0xffbe +
  // 4 = 0xffc2, and F24 is 0xffbe + 23 = 0xffd5.
  const Case cases[] = {
      {"CommandOrControl+Alt+C", kModControl | kModAlt, 'c'},
      {"CommandOrControl+Control+Alt+Shift+Left", kModControl | kModAlt | kModShift, 0xff51},
      {"Shift+Q", kModShift, 'q'},
      {"F5", 0, 0xffc2},
      {"F1", 0, 0xffbe},
      {"F24", 0, 0xffd5},
      {"Alt+7", kModAlt, '7'},
      {"Control+Space", kModControl, 0x20},
      {"Alt+PageDown", kModAlt, 0xff56},
      {"Alt+PageUp", kModAlt, 0xff55},
      {"Alt+Insert", kModAlt, 0xff63},
      {"Alt+Home", kModAlt, 0xff50},
      {"Alt+End", kModAlt, 0xff57},
      {"Super+Up", kModSuper, 0xff52},
      {"cmdorctrl+shift+keyz", kModControl | kModShift, 'z'},
      {"Ctrl+Digit3", kModControl, '3'},
      {" Ctrl + Alt + C ", kModControl | kModAlt, 'c'},  // blanks around words are accepted
      {"Alt+Plus", kModAlt, '+'},
      {"Alt+Numpad4", kModAlt, 0xffb4},
  };
  for (const auto& c : cases) {
    const auto a = parse_accelerator(c.text);
    ASSERT_TRUE(a) << c.text;
    EXPECT_EQ(a->mods, c.mods) << c.text;
    EXPECT_EQ(a->keysym, c.keysym) << c.text;
  }
}

TEST(Accelerator, RejectsTextsThatAreNotOneShortcut) {
  // F0 and F25 lie just outside the accepted F1 and F24, and F01 shows that a leading zero is
  // refused. The key must come last, so C+Ctrl fails.
  for (const char* text : {"", " ", "Ctrl+Alt", "Ctrl+", "+C", "Ctrl++C", "Ctrl+Alt+C+D", "C+Ctrl", "Hyper+C",
                           "Ctrl+F0", "Ctrl+F25", "Ctrl+F01", "Ctrl+Ä", "Ctrl+KeyAA", "Ctrl+\xff"}) {
    EXPECT_FALSE(parse_accelerator(text)) << text;
  }
}

TEST(Accelerator, SpellingsOfOneShortcutCompareEqual) {
  // The platform layer refuses the later of two bindings that name the same keys.
  EXPECT_EQ(parse_accelerator("CommandOrControl+Alt+C"), parse_accelerator("ctrl+alt+c"));
  EXPECT_EQ(parse_accelerator("Alt+Control+KeyC"), parse_accelerator("Control+Alt+C"));
  EXPECT_NE(parse_accelerator("Control+Alt+C"), parse_accelerator("Control+Shift+C"));
}

}  // namespace
}  // namespace vm
