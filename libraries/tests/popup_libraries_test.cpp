// The media and theme trees of the editor's popups, offscreen: background
// media offer videos, images and feeds only, no online entry and no "More
// Available..."; a theme popup offers the kinds of its theme type.
#include <gtest/gtest.h>

#include "HX.DataSet.h"
#include "HX.SelectorTestControl.h"
#include "HX.SysUtils.h"
#include "ZV.DBSchemas.h"
#include "ZVctrl.MediaLibrary.VCL.h"
#include "ZVctrl.ThemeLibrary.VCL.h"
#include "ZVframe.PopupMediaLibrary.VCL.h"
#include "ZVframe.PopupThemeLibrary.VCL.h"
#include "test_app.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// The tree's window is made when its popup first shows; that initialises it.
std::string Rows(ThxLibrarySelector& Tree) {
  Tree.HandleNeeded();
  test::DrainSelector(Tree);
  std::string text;
  for (int i = 1; i <= Tree.Count(); ++i) {
    ThxDataSet data;
    if (Tree.DataSource()->PrepareRowData(i, {u"name"}, data))
      text += Utf16ToUtf8(data.FieldByName(u"name")->AsString()) + "\n";
  }
  return text;
}

class PopupLibraries : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    ASSERT_TRUE(TzvDatabase::CreateDB(ldbCollections, Dir.file(DatabaseFileName(ldbCollections)), u""));
  }
  static void Show(TFrame_BasePopup& Popup) {
    Popup.SetBounds(0, 0, 200, 300);
    Popup.HandleNeeded();
  }
  test::TempDir Dir;
};

TEST_F(PopupLibraries, BackgroundMediaOfferVideosImagesAndFeedsOnly) {
  TFrame_PopupMediaLibrary popup(nullptr);
  Show(popup);
  popup.Init(true, 0, Dir.path());
  EXPECT_EQ(Rows(*popup.MediaLibrary()), "MEDIA\nVideos\nImages\nFeeds\nCOLLECTIONS\n");
  TFrame_PopupMediaLibrary all(nullptr);
  Show(all);
  all.Init(false, 0, Dir.path());
  EXPECT_EQ(Rows(*all.MediaLibrary()), "MEDIA\nVideos\nImages\nFeeds\nDVD\nAudio\nCOLLECTIONS\n");
}

TEST_F(PopupLibraries, AThemePopupOffersTheKindsOfItsType) {
  TFrame_PopupThemeLibrary popup(nullptr);
  Show(popup);
  popup.Init(ptSongTheme, 0, Dir.path());
  EXPECT_EQ(Rows(*popup.ThemeLibrary()), "THEMES\nSong\nCOLLECTIONS\n");
}

}  // namespace
}  // namespace zv
