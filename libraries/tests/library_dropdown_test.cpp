// The library drop-down over a theme tree in a popup stand-in, offscreen:
// which clicks close the popup, what the button shows after a choice, and
// a freed tree being forgotten.
#include <gtest/gtest.h>

#include "HX.SelectorTestControl.h"
#include "HX.SysUtils.h"
#include "HXctrl.Button.VCL.h"
#include "HXframe.BasePopup.VCL.h"
#include "ZV.DBSchemas.h"
#include "ZVctrl.ThemeLibrary.VCL.h"
#include "ZVframe.LibraryDropDown.VCL.h"
#include "test_app.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// The popup container: counts its closes.
class TPopupStandIn : public ThxWinControl, public IhxPopupHolder {
 public:
  using ThxWinControl::ThxWinControl;
  void CloseUp() override { ++Closes; }
  int Closes = 0;
};

class LibraryDropDown : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    ASSERT_TRUE(TzvDatabase::CreateDB(ldbCollections, Dir.file(DatabaseFileName(ldbCollections)), u""));
    Popup = std::make_unique<TPopupStandIn>(nullptr);
    Popup->SetBounds(0, 0, 200, 400);
    Tree = new ThxThemeLibrary(Popup.get());
    Tree->SetParent(Popup.get());
    Tree->SetBounds(0, 0, 200, 400);
    Tree->HandleNeeded();
    Tree->SetDataPath(Dir.path());
    test::DrainSelector(*Tree);
    DropDown = std::make_unique<TFrame_LibraryDropDown>(nullptr);
    DropDown->SetLibrarySelector(Tree);
    DropDown->OnSelChange = [this](ThxComponent*) { ++Changes; };
  }
  void TearDown() override {
    DropDown.reset();
    Popup.reset();
  }
  // Presses and releases the left button at (X, Y) of the tree.
  void ClickAt(int X, int Y) {
    Tree->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParamPoint(X, Y));
    Tree->Perform(WM_LBUTTONUP, 0, MakeLParamPoint(X, Y));
  }
  void ClickRow(int64_t RowID) {
    const int index = Tree->DataSource()->GetIndex(RowID);
    ASSERT_GT(index, 0) << RowID;
    const TRect r = Tree->GetItemRect(index);
    ClickAt(r.Left + 60, (r.Top + r.Bottom) / 2);
  }

  test::TempDir Dir;
  std::unique_ptr<TPopupStandIn> Popup;
  ThxThemeLibrary* Tree = nullptr;
  std::unique_ptr<TFrame_LibraryDropDown> DropDown;
  int Changes = 0;
};

TEST_F(LibraryDropDown, ChoosingAnEntryClosesThePopupAndShowsIt) {
  ClickRow(Tree->RowIDConsts().RowIDFirstLibraryItem - ptScriptureTheme);
  EXPECT_EQ(Popup->Closes, 1);
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Utf16ToUtf8(DropDown->ButtonTheme()->Caption()), "Scripture");
  EXPECT_EQ(Utf16ToUtf8(DropDown->ButtonTheme()->Icon().ImageName()), "scripture");
  // The same entry again is no change.
  ClickRow(Tree->RowIDConsts().RowIDFirstLibraryItem - ptScriptureTheme);
  EXPECT_EQ(Changes, 1);
}

TEST_F(LibraryDropDown, AHeaderKeepsItOpenAndEmptySpaceClosesIt) {
  ClickRow(Tree->RowIDConsts().RowIDLibrary);
  EXPECT_EQ(Popup->Closes, 0);
  ClickAt(60, 390);
  EXPECT_EQ(Popup->Closes, 1);
}

TEST_F(LibraryDropDown, AFreedTreeIsForgotten) {
  Popup.reset();
  EXPECT_EQ(DropDown->LibrarySelector(), nullptr);
}

}  // namespace
}  // namespace zv
