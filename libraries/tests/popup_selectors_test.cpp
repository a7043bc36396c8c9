// The editor's popup library lists: a pick by double click or Enter (none
// without a selected item) over a stand-in list, the background-media popup
// offering only videos, images and feeds in its tree and its list, and a
// collection chosen in the theme popup's drop-down showing that collection
// (library id -1) with the button showing its name.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <nlohmann/json.hpp>

#include "../../controls/tests/test_app.h"
#include "../../storage/tests/loader_services.h"
#include "HX.Files.h"
#include "HX.SQLiteDB.h"
#include "HX.SelectorTestControl.h"
#include "HX.SysUtils.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "ZV.DBSchemas.h"
#include "ZV.MediaListStartup.h"
#include "ZVctrl.FileSelector.VCL.h"
#include "ZVctrl.MediaLibrary.VCL.h"
#include "ZVctrl.PresentationSelector.VCL.h"
#include "ZVctrl.ThemeLibrary.VCL.h"
#include "ZVframe.LibraryDropDown.VCL.h"
#include "ZVframe.PopupMediaLibrary.VCL.h"
#include "ZVframe.PopupSelectors.VCL.h"
#include "ZVframe.PopupThemeLibrary.VCL.h"
#include "ZVframe.SearchLocationBar.VCL.h"
#include "zv_test_support.h"

namespace zv {
namespace {

TEST(PopupSelectorBase, ADoubleClickOrEnterPicksTheSelectedItemAndNothingWithoutOne) {
  test::EnsureApp();
  nlohmann::json rows = nlohmann::json::array();
  for (int i = 1; i <= 3; ++i) rows.push_back({{"rowid", i}, {"title", "Row " + std::to_string(i)}});
  test::TTestSelector list(nullptr, nlohmann::json{{"collections", {{"1", rows}}}});
  list.SetBounds(0, 0, 300, 200);
  test::ShowTestCollection(list, 1);
  // Selected before the frame takes the list, so the 0 expected below shows that SetBaseSelector
  // clears an earlier selection.
  list.SetSelectedIndex(2);
  TFrame_BasePopupSelector frame(nullptr);
  frame.SetBaseSelector(&list);
  EXPECT_EQ(list.SelectedIndex(), 0);
  EXPECT_TRUE(list.NoSelectionValid());
  EXPECT_EQ(list.Locator(), frame.FrameSearchLocate()->Locator());
  int picks = 0;
  ThxBaseSelector* picked = nullptr;
  frame.OnSelect = [&](ThxComponent* Sender, ThxBaseSelector* Selector) {
    EXPECT_EQ(Sender, &frame);
    picked = Selector;
    ++picks;
  };
  char16_t enter = 13;
  // The frame has put its own handlers on the list, so calling them directly stands for a key
  // press and a double click. With nothing selected neither may count as a pick.
  list.OnKeyPress(&list, enter);
  list.OnDBLClick(&list);
  EXPECT_EQ(picks, 0);
  list.SetSelectedIndex(2);
  list.OnKeyPress(&list, enter);
  list.OnDBLClick(&list);
  // One pick for Enter and one for the double click.
  EXPECT_EQ(picks, 2);
  EXPECT_EQ(picked, &list);
  char16_t other = u'a';
  list.OnKeyPress(&list, other);
  EXPECT_EQ(picks, 2);
  // The list is declared before the frame and outlives it, so detaching has to take back both the
  // handler and the locator that lead to the frame.
  frame.SetBaseSelector(nullptr);
  EXPECT_FALSE(list.OnDBLClick);
  EXPECT_EQ(list.Locator(), nullptr);
}

// A drag started in the list of a shown popup hides the popup at once (it
// stays hidden while the drag goes on over the editor) and tells the frame.
TEST(PopupSelectorBase, ADragOutOfTheListHidesThePopupAtOnce) {
  test::EnsureApp();
  nlohmann::json rows = nlohmann::json::array({{{"rowid", 1}, {"title", "Row 1"}}});
  TFrame_BasePopupSelector frame(nullptr);
  frame.SetBounds(0, 0, 300, 300);
  // Owned by the frame, as the popups' lists are.
  auto& list = *new test::TTestSelector(&frame, nlohmann::json{{"collections", {{"1", rows}}}});
  list.SetParent(frame.PanelBottom());
  list.SetAlign(alClient);
  test::ShowTestCollection(list, 1);
  frame.SetBaseSelector(&list);
  int told = 0;
  frame.OnBeforeDrag = [&told](ThxComponent*) { ++told; };
  bool hidden = false, dragging = false;
  // PopupFrameRect returns only when the popup closes, so the steps are queued beforehand and run
  // from its event loop while the popup is shown.
  QTimer::singleShot(0, qApp, [&] {
    ThxPopupContainer* popup = ThxPopupContainer::GetPopup(frame.PanelMain());
    ASSERT_NE(popup, nullptr);
    list.OnBeforeDrag(&list);
    dragging = popup->DragDrop();
    // Read before Cancel, which closes the popup anyway and would make the check worthless.
    hidden = !popup->Widget()->isVisible();
    // Ends the wait in PopupFrameRect; the flags are checked after it returns.
    popup->Cancel();
  });
  PopupFrameRect(nullptr, &frame, TRect(100, 100, 200, 120));
  EXPECT_TRUE(dragging);
  EXPECT_TRUE(hidden);
  EXPECT_EQ(told, 1);
  frame.SetBaseSelector(nullptr);
}

// Runs the popups over a data folder with real databases, made anew for each test by the storage
// probe.
class PopupSelectors : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    ASSERT_EQ(test::RunProbe("zvprobe-storage", {"createdb", Data(), "en_US"}).exit_code, 0);
    Services.emplace(ptTheme, false);
    RegisterMediaListServices();
  }
  // This runs even when SetUp stopped at its ASSERT; Services is then still empty and the reset
  // does nothing.
  void TearDown() override { Services.reset(); }
  // Has no trailing delimiter, as createdb is given it; the frames and the database path add one
  // with AddPathDelimiter.
  std::string Data() const { return FDir.file("data"); }

  test::TempDir FDir;
  std::optional<test::TLoaderServices> Services;
};

TEST_F(PopupSelectors, TheBackgroundMediaPopupOffersOnlyVideosImagesAndFeeds) {
  TFrame_PopupMediaSelector frame(nullptr);
  frame.SetBounds(0, 0, 400, 400);
  frame.Init(true, TRect(0, 0, 640, 480), 0, FDir.file("resources"), AddPathDelimiter(Data()), FDir.file("cache"));
  std::string items;
  // The names are joined in tree order, so the comparison catches a wrong order or an extra entry
  // as well as a missing one.
  for (const ThxLibraryItem& item : frame.PopupMediaLibrary()->MediaLibrary()->LibraryItems())
    items += Utf16ToUtf8(item.Name) + " ";
  EXPECT_EQ(items, "Videos Images Feeds ");
  // The tree's entries do not limit the list by themselves, so the list's own folder types are
  // checked too.
  EXPECT_EQ(frame.MediaSelector()->FolderTypes(), (std::vector<int>{1, 2, 3}));
  // The drop-down works on the very tree inside the popup, not on a second one, so a choice made
  // there reaches the frame.
  EXPECT_EQ(frame.FrameLibraryDropDown()->LibrarySelector(), frame.PopupMediaLibrary()->MediaLibrary());
  EXPECT_EQ(frame.BaseSelector(), frame.MediaSelector());
  EXPECT_TRUE(frame.SelectorType());
}

TEST_F(PopupSelectors, ACollectionChosenInTheThemeDropDownShowsThatCollection) {
  TFrame_PopupThemeSelector frame(nullptr);
  frame.SetBounds(0, 0, 400, 400);
  frame.Init(ptTheme, TRect(0, 0, 640, 480), 0, AddPathDelimiter(Data()));
  ThxThemeLibrary& tree = *frame.PopupThemeLibrary()->ThemeLibrary();
  {
    // The block closes this connection before the tree reads the collections again.
    ThxSQLDB db(AddPathDelimiter(Data()) + DatabaseFileName(ldbCollections), u"");
    // The new row hangs directly under the tree's collections entry, whose row id serves as
    // parent_id. The id 900 is used below to find it again.
    db.ExecSQL(FormatSQL(
        u"INSERT INTO collection (rowid, parent_id, collection_type, name) VALUES (%d, %d, 1, 'Advent')",
        int64_t(900), tree.RowIDConsts().RowIDCollections));
  }
  tree.SetBounds(0, 0, 200, 400);
  tree.HandleNeeded();
  // The frame was set up before the row was inserted, so the tree has to read its data again to
  // know about it.
  tree.RefreshData();
  test::DrainSelector(tree);
  tree.DataSource()->ExpandCollapseAllItems(false);
  test::DrainSelector(tree);
  // GetIndex turns a row id into a position in the tree as it is now shown, so it is asked only
  // after the branches were switched and the rows drained.
  const int index = tree.DataSource()->GetIndex(900);
  ASSERT_GT(index, 0);
  // Selecting the row is all the test does; the list's ids and the button's caption must follow
  // from the frame's own handling of that selection.
  tree.SetSelectedIndex(index);
  ThxPresentationSelector& list = *frame.ThemeSelector();
  EXPECT_EQ(list.LibraryID(), -1);
  EXPECT_EQ(list.CollectionID(), 900);
  EXPECT_EQ(frame.FrameLibraryDropDown()->ButtonTheme()->Caption(), u"Advent");
  // A library entry shows that kind again.
  const int song = tree.DataSource()->GetIndex(tree.RowIDConsts().RowIDFirstLibraryItem - 13);
  ASSERT_GT(song, 0);
  tree.SetSelectedIndex(song);
  EXPECT_EQ(list.LibraryID(), 13);
}

}  // namespace
}  // namespace zv
