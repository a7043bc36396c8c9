// The scripture library tree over small Bible files: its entries sorted by
// abbreviation with duplicates and hidden translations left out, "More
// Available..." unless hidden, and the translation chosen before the first
// load.
#include <gtest/gtest.h>

#include "HX.Bibles.h"
#include "HX.SelectorTestControl.h"
#include "HX.SysUtils.h"
#include "ZV.DBSchemas.h"
#include "ZVctrl.ScriptureLibrary.VCL.h"
#include "ZVframe.PopupScriptureLibrary.VCL.h"
#include "bible_writer.h"
#include "test_app.h"
#include "zv_test_support.h"

namespace zv {
namespace {

class ScriptureLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    // The collections database is put in the same folder that the trees later receive as their
    // data path.
    ASSERT_TRUE(TzvDatabase::CreateDB(ldbCollections, Dir.file(DatabaseFileName(ldbCollections)), u""));
  }
  void TearDown() override { FreeBibleTranslations(); }
  // Each file is named after its ID, so the IDs must differ while abbreviations may repeat. The
  // list is created last, once its folder is filled; an empty argument gives a list without
  // translations.
  void Install(const std::vector<std::pair<int64_t, std::string>>& Bibles) {
    for (const auto& [id, abbrev] : Bibles)
      test::WriteBible(Dir.file(std::to_string(id) + ".zvb"), test::SmallBible(id, abbrev));
    CreateBibleTranslations(Dir.path(), Dir.file("s/Bible.ini"), Dir.file("local"), false);
  }
  // Gives "name:tag " for each entry, with a space after the last one too, which the expected
  // strings have to include.
  static std::string Items(const ThxLibrarySelector& Tree) {
    std::string text;
    for (const ThxLibraryItem& item : Tree.LibraryItems())
      text += Utf16ToUtf8(item.Name) + ":" + std::to_string(item.Tag) + " ";
    return text;
  }
  // The tag of the list entry with that abbreviation.
  static int IndexOf(const std::string& Abbrev) {
    // The comparison is case-sensitive, so "niv" and "NIV" can be told apart. A position may hold
    // no translation, hence the test before its name is read.
    for (int i = 0; i < BibleTranslations()->Count(); ++i)
      if (BibleTranslations()->Items(i) && Utf16ToUtf8(BibleTranslations()->Items(i)->AbbrevName) == Abbrev) return i;
    return -1;
  }
  test::TempDir Dir;
};

TEST_F(ScriptureLibrary, EntriesAreSortedVisibleAndUnique) {
  Install({{1, "niv"}, {2, "ABC"}, {3, "KJV"}, {4, "NIV"}});
  BibleTranslations()->Items(IndexOf("KJV"))->SetVisible(false);
  ThxScriptureLibrary tree(nullptr);
  EXPECT_EQ(tree.ResourceType(), lrtScriptures);
  // The two names differ only in case and count as duplicates; the one earlier in the list is
  // kept. Its position is looked up, so the test doesn't depend on the order in which the files
  // are found.
  const int first = std::min(IndexOf("niv"), IndexOf("NIV"));
  EXPECT_EQ(Items(tree), "ABC:" + std::to_string(IndexOf("ABC")) + " " +
                             Utf16ToUtf8(BibleTranslations()->Items(first)->AbbrevName) + ":" +
                             std::to_string(first) + " More Available...:256 ");
  // What remains is ABC and one of the two NIV entries: KJV is hidden and the extra entry is now
  // left out.
  tree.SetHideMoreAvailable(true);
  tree.RefreshBibles();
  EXPECT_EQ(tree.LibraryItems().size(), 2u);
}

TEST_F(ScriptureLibrary, NoTranslationsLeaveOnlyMoreAvailable) {
  Install({});
  ThxScriptureLibrary tree(nullptr);
  EXPECT_EQ(Items(tree), "More Available...:256 ");
  tree.SetHideMoreAvailable(true);
  tree.RefreshBibles();
  EXPECT_EQ(Items(tree), "");
}

TEST_F(ScriptureLibrary, AChoiceBeforeTheFirstLoadIsSelectedByIt) {
  Install({{1, "ABC"}, {2, "XYZ"}});
  ThxScriptureLibrary tree(nullptr);
  const int xyz = IndexOf("XYZ");
  // There is no loaded tree to select in yet, so the choice is only remembered: Translation stays
  // at -1 until the load applies it.
  tree.SetTranslation(xyz);
  EXPECT_EQ(tree.Translation(), -1);
  tree.SetBounds(0, 0, 200, 400);
  tree.HandleNeeded();
  tree.SetDataPath(Dir.path());
  test::DrainSelector(tree);
  EXPECT_TRUE(tree.LibraryInited());
  EXPECT_EQ(tree.Translation(), xyz);
  tree.SetTranslation(IndexOf("ABC"));
  EXPECT_EQ(tree.Translation(), IndexOf("ABC"));
}

TEST_F(ScriptureLibrary, HidingATranslationRebuildsTheEntries) {
  Install({{1, "ABC"}, {2, "XYZ"}});
  ThxScriptureLibrary tree(nullptr);
  tree.SetHideMoreAvailable(true);
  // Hidden after the tree exists and without a call to RefreshBibles, so the tree has to pick up
  // the change by itself.
  BibleTranslations()->Items(IndexOf("ABC"))->SetVisible(false);
  EXPECT_EQ(Items(tree), "XYZ:" + std::to_string(IndexOf("XYZ")) + " ");
}

TEST_F(ScriptureLibrary, APopupStartsOnTheFirstTranslationWithoutMoreAvailable) {
  Install({{1, "ABC"}, {2, "XYZ"}});
  // XYZ is made the last used translation on purpose: starting on ABC then shows that the popup
  // does not follow that setting.
  BibleTranslations()->SetLastBibleTranslation(IndexOf("XYZ"));
  TFrame_PopupScriptureLibrary popup(nullptr);
  popup.SetBounds(0, 0, 200, 300);
  popup.HandleNeeded();
  popup.Init(0, Dir.path());
  ThxScriptureLibrary& tree = *popup.ScriptureLibrary();
  EXPECT_EQ(Items(tree).find("More Available"), std::string::npos) << Items(tree);
  tree.HandleNeeded();
  test::DrainSelector(tree);
  EXPECT_EQ(tree.Translation(), IndexOf("ABC"));
}

}  // namespace
}  // namespace zv
