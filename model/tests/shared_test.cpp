// The model's fixed tables and stateless helpers.
#include <gtest/gtest.h>

#include "HX.PropertySet.h"
#include "HX.Strings.h"
#include "ZV.Presentations.h"

namespace zv {
namespace {

// Checks the model's name parsing, its theme element table and its small helpers against fixed
// values, without a controller or a slide. A ParseCase row sends one UID through the parser, the
// table index and the flag, because all of them must agree on how a UID is cut at its colon and
// hash sign.
struct ParseCase {
  std::u16string UID;
  bool Ok;
  std::u16string Name;
  int Number;
  int Row;
};

TEST(ThemeElementTest, ParsesNameNumberAndDuplicateSuffix) {
  // The part from the hash sign on is dropped before the number is read: "TITLE#x:5" becomes
  // "TITLE" with the default number 1, not 5. Table names are case sensitive, so "title" parses
  // but has no row.
  for (const ParseCase& c : {
           ParseCase{u"TITLE", true, u"TITLE", 1, 2},
           ParseCase{u"PHOTO:2", true, u"PHOTO", 2, 8},
           ParseCase{u"PHOTO:3#copy", true, u"PHOTO", 3, 8},
           ParseCase{u"TITLE#2", true, u"TITLE", 1, 2},
           ParseCase{u"TITLE#x:5", true, u"TITLE", 1, 2},
           ParseCase{u"PHOTO:x", false, u"PHOTO", 0, -1},
           ParseCase{u"PHOTO:", false, u"PHOTO", 0, -1},
           ParseCase{u"title", true, u"title", 1, -1},
           ParseCase{u"1-abc", true, u"1-abc", 1, -1},
       }) {
    std::u16string name;
    int number = 0;
    EXPECT_EQ(ParseThemeElementName(c.UID, name, number), c.Ok) << Utf16ToUtf8(c.UID);
    EXPECT_EQ(name, c.Name) << Utf16ToUtf8(c.UID);
    // A failed parse still has to deliver the name, but its number is left unchecked.
    if (c.Ok) EXPECT_EQ(number, c.Number) << Utf16ToUtf8(c.UID);
    EXPECT_EQ(ThemeElementIndex(c.UID), c.Row) << Utf16ToUtf8(c.UID);
    // The flag is the bit of the row: "PHOTO:2" is row 8 and gives 256. Row -1 must give 0, since
    // shifting by a negative count is undefined.
    EXPECT_EQ(ThemeElementFlag(c.UID), c.Row < 0 ? 0 : 1 << c.Row) << Utf16ToUtf8(c.UID);
  }
}

TEST(ThemeElementTest, TableRowsKeepTheirPushTypesAndStyles) {
  EXPECT_EQ(ThemeElementRow(0).UID, u"BACKGROUND");
  EXPECT_EQ(ThemeElementRow(20).UID, u"ALT_TARGET");
  // Index 21 lies just past ALT_TARGET and must yield an entry with an empty UID.
  EXPECT_EQ(ThemeElementRow(21).UID, u"");
  EXPECT_EQ(GetThemeElementInfo(u"COPYRIGHT").PushType, tptSource);
  EXPECT_EQ(GetThemeElementInfo(u"COPYRIGHT").ElementStyleType, estCopyright);
  EXPECT_EQ(GetThemeElementInfo(u"CONTENT_SONG#2").PushType, tptTarget);
  EXPECT_EQ(GetThemeElementInfo(u"NEXT_SLIDE").ElementStyleType, estFoldBackNextItem);
  EXPECT_EQ(GetThemeElementInfo(u"nothing").PushType, tptNone);
}

TEST(ModelHelpersTest, TypesAndNames) {
  for (int t = 0; t < kPresentationTypeCount; ++t) {
    const auto type = ThxPresentationType(t);
    const bool theme = type == ptTheme || type == ptPresentationTheme || type == ptSongTheme ||
                       type == ptScriptureTheme || type == ptFoldBack;
    EXPECT_EQ(IsThemePresentationType(type), theme) << t;
  }
  EXPECT_EQ(ContentLayoutName(ptSongTheme), u"CONTENT_SONG");
  EXPECT_EQ(ContentLayoutName(ptScripture), u"CONTENT_SCRIPTURE");
  EXPECT_EQ(ContentLayoutName(ptVideo), u"CONTENT_PRESENTATION");
  EXPECT_EQ(DisplayModeToStr(dmPreviewEditorTransition), u"PreviewEditorTran");
  EXPECT_EQ(DisplayModeToStr(ThxPresentationDisplayMode(8)), u"unknown");
}

TEST(ModelHelpersTest, TryStrToIntReadsWhole32BitNumbersOnly) {
  EXPECT_EQ(TryStrToInt(u"42"), 42);
  // 2147483648 does not fit a 32-bit int, so the smallest value is written as a subtraction.
  EXPECT_EQ(TryStrToInt(u"-2147483648"), -2147483647 - 1);
  EXPECT_EQ(TryStrToInt(u"+7"), 7);
  EXPECT_EQ(TryStrToInt(u"2147483648"), std::nullopt);
  EXPECT_EQ(TryStrToInt(u""), std::nullopt);
  EXPECT_EQ(TryStrToInt(u"-"), std::nullopt);
  EXPECT_EQ(TryStrToInt(u"1x"), std::nullopt);
  // This number overflows even 64 bits, so it catches a parser that only checks the range after
  // adding up the digits.
  EXPECT_EQ(TryStrToInt(u"99999999999999999999"), std::nullopt);
}

TEST(ModelHelpersTest, ElementListActionsCarryTheirMark) {
  const TGUID id = NewGUID();
  auto action = CreateActionFromElementList(id, u"Create Element");
  EXPECT_TRUE(IsActionFromElementList(action));
  EXPECT_EQ(action->UndoObjectID(), id);
  EXPECT_EQ(action->Caption(), u"Create Element");
  // The same object ID without the mark is not enough to be recognised.
  EXPECT_FALSE(IsActionFromElementList(NewUndoActionPropSet(id, u"other")));
  EXPECT_FALSE(IsActionFromElementList(nullptr));
}

TEST(ModelHelpersTest, ModelStartUpRunsOncePerProgram) {
  // The test program made one; a second is refused.
  EXPECT_THROW(ThxModelStartup(), Exception);
}

}  // namespace
}  // namespace zv
