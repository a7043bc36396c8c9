/*
 * Checks the conversions between a 16-bit shortcut, its stored text and its display text, mostly
 * from tables of cases. The modifiers are bits above the key code: 0x6042 is 0x4000 for Ctrl,
 * 0x2000 for Shift and 0x42, which is 66, so it is stored as CS-66 and shown as CTRL+SHIFT+B.
 */
#include <gtest/gtest.h>

#include <string>

#include "HX.HotKeys.h"

namespace zv {
namespace {

using namespace platform;

// Modifiers are written in the fixed order C, A, S, and no shortcut is written as 0, not as an
// empty text.
TEST(HotKeys, StoredTextRoundTrips) {
  struct Case {
    TShortCut Key;
    const char16_t* Text;
  } cases[] = {
      {0x6042, u"CS-66"}, {116, u"116"}, {scAlt | VK_F1, u"A-112"}, {scCtrl | scAlt | scShift | 0x41, u"CAS-65"},
      {0, u"0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HotKeyToText(c.Key), c.Text);
    EXPECT_EQ(TextToHotKey(c.Text), c.Key);
  }
}

// For CS-99999 the number is 0x1869F; its low 16 bits 0x869F ORed with 0x6000 give 0xE69F. A
// number that cannot be read, through a trailing space or more than 32 bits, counts as 0 and
// leaves just the modifiers.
TEST(HotKeys, StoredTextReadsModifiersInAnyOrderAndTheNumbersLow16Bits) {
  struct Case {
    const char16_t* Text;
    TShortCut Key;
  } cases[] = {
      {u"SC-66", 0x6042}, {u"C-x", 0x4000}, {u"66", 66}, {u"C-255", 0x40FF},
      // Any 32-bit number is ORed in with its low 16 bits, so no key is lost.
      {u"C-256", 0x4100}, {u"24642", 0x6042}, {u"S-16450", 0x6042}, {u"CS-99999", 0xE69F},
      {u"C--5", 0xFFFB}, {u"C-", 0x4000}, {u"", 0}, {u"C-4294967296", 0x4000},
      {u"C- 66", 0x4042}, {u" 110", 110}, {u"C-66 ", 0x4000}, {u"C-+66", 0x4042},
  };
  for (const Case& c : cases) EXPECT_EQ(TextToHotKey(c.Text), c.Key) << std::u16string(c.Text).size();
}

// When the key is itself a modifier it is named once, at the end, and the text stops after the
// plus: Ctrl and Shift with the Ctrl key give SHIFT+CTRL+.
TEST(HotKeys, DisplayTexts) {
  struct Case {
    TShortCut Key;
    const char16_t* Text;
  } cases[] = {
      {scCtrl | scShift | VK_B, u"CTRL+SHIFT+B"},
      {VK_F1 + 4, u"F5"},
      {scCtrl | (VK_NUMPAD0 + 5), u"CTRL+NUM 5"},
      {VK_NUMPAD0 + 5, u"NUM 5"},
      {scCtrl | VK_OEM_COMMA, u"CTRL+COMMA"},
      {scCtrl | VK_ADD, u"CTRL+PLUS"},
      {VK_SUBTRACT, u"MINUS"},
      {scAlt | VK_OEM_MINUS, u"ALT+MINUS"},
      {scCtrl | scShift | VK_CONTROL, u"SHIFT+CTRL+"},
      {scAlt | VK_MENU, u"ALT+"},
      {VK_NEXT, u"PGDN"},
  };
  for (const Case& c : cases) EXPECT_EQ(HotKeyToDisplayText(c.Key), c.Text) << c.Key;
}

TEST(HotKeys, ListDisplayJoinsItems) {
  EXPECT_EQ(HotKeyListToDisplayText(u"CS-66,116"), u"CTRL+SHIFT+B, F5");
  EXPECT_EQ(HotKeyListToDisplayText(u""), u"");
}

TEST(HotKeys, ListContainsWholeItemsOnly) {
  struct Case {
    const char16_t* Item;
    const char16_t* List;
    bool Contains;
  } cases[] = {
      {u"C-66", u"39, C-66", true},   {u"C-66", u"AC-66", false},   {u"C-66", u"37,C-660", false},
      {u"C-66", u"C-66", true},       {u"C-66", u"  C-66 ", true},  {u"C-66", u"AC-66,C-66", true},
      {u"66", u"C-66", false},        {u"66", u"C-66,66", true},    {u"C-66", u"", false},
      {u"", u"", true},               {u"", u"39", false},          {u"C-66", u"XG-66", false},
      {u"-66", u"G-66", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HotKeyListContains(c.Item, c.List), c.Contains)
        << std::u16string(c.Item).size() << " in list of " << std::u16string(c.List).size();
}

TEST(HotKeys, KeyToShortCut) {
  EXPECT_EQ(KeyToShortCut(VK_B, ssCtrl | ssShift), 0x6042);
  EXPECT_EQ(KeyToShortCut(VK_F1, ssAlt | ssLeft), scAlt | VK_F1);
  // A key code above 0xFF gives no shortcut; cut to 8 bits, 0x142 would wrongly turn into 0x42,
  // the B key.
  EXPECT_EQ(KeyToShortCut(0x142, ssCtrl), 0);
}

}  // namespace
}  // namespace zv
