// The song label popup without a screen: rows from the table, the special
// names, removal and the light and dark colour rules of the store.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>

#include <functional>

#include "HX.Strings.h"
#include "Platform.MainThread.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.ColorCombo.VCL.h"
#include "HXctrl.HighlightButton.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "ZVframe.ColorPicker.VCL.h"
#include "ZVframe.PopupLabelInfoNames.VCL.h"
#include "ZVframe.PopupLabelInfo.VCL.h"

namespace zv {
namespace {

// Each test starts with a table of two labels: VERSE with all its colours and a shortcut, and the
// special <OTHER> without a background. Tests may change Table freely, as the fixture is built
// anew for each one.
class LabelPopup : public ::testing::Test {
 protected:
  void SetUp() override {
    // The colours are the light background and text, then the dark background and text. The
    // shortcut is stored as "C-" and a key code; 86 is the code of V, so the row shows CTRL+V.
    Table.AddLabelInfo(u"VERSE", 0x0000FF, 0xFFFFFF, 0x000080, 0xEEEEEE, u"C-86");
    Table.AddLabelInfo(u"<OTHER>", clNone, 0, clNone, 0, u"");
  }
  // The caller owns the result. It is null when the table has no such label, which the removal
  // test relies on.
  std::unique_ptr<TzvLabelInfo> Stored(const std::u16string& Name) { return Table.CreateLabelInfo(Name); }
  TzvLabelInfos Table;
};

TEST_F(LabelPopup, RowsAreSortedAndTheSpecialNamesAreReadOnly) {
  TFrame_PopupLabelInfo f(nullptr);
  f.Init(Table, kLightInterface);
  const auto rows = f.Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->ComboLabel->Text(), u"VERSE");
  EXPECT_EQ(rows[0]->ComboShortCut->Text(), u"CTRL+V");
  EXPECT_FALSE(rows[0]->ComboLabel->ReadOnly());
  // By character code "<" would sort before "V", yet the special name comes after the ordinary
  // one.
  EXPECT_EQ(rows[1]->ComboLabel->Text(), u"<OTHER>");
  EXPECT_TRUE(rows[1]->ComboLabel->ReadOnly());
  // A row whose background is clNone has no use for a text colour, so that combo is disabled.
  EXPECT_FALSE(rows[1]->ComboTXColor->Enabled());
  // A new row can be added only while no row is blank; both rows have a name here.
  EXPECT_TRUE(f.Button_Add->Enabled());
}

TEST_F(LabelPopup, RemovingTheOnlyRowClearsItAndStoresAnEmptyTable) {
  TzvLabelInfos one;
  one.AddLabelInfo(u"CHORUS", 0x00FF00, 0, 0x008000, 0, u"");
  TFrame_PopupLabelInfo f(nullptr);
  f.Init(one, kLightInterface);
  f.Rows()[0]->RemoveButton->Click();
  // The popup keeps at least one row: removing the last one leaves it in place with its name
  // cleared. The blank row then disables "Add" and is skipped when storing, so the table ends up
  // with no labels.
  ASSERT_EQ(f.Rows().size(), 1u);
  EXPECT_EQ(f.Rows()[0]->ComboLabel->Text(), u"");
  EXPECT_FALSE(f.Button_Add->Enabled());
  f.UpdateLabelInfos(one);
  EXPECT_EQ(one.Count(), 0u);
}

TEST_F(LabelPopup, RemovingARowTakesItOutAtOnceAndFreesItLater) {
  TFrame_PopupLabelInfo f(nullptr);
  f.Init(Table, kLightInterface);
  // The clicked button belongs to the row that it removes, so the row cannot be freed inside its
  // own click. It leaves Rows() at once and is freed later.
  f.Rows()[1]->RemoveButton->Click();
  ASSERT_EQ(f.Rows().size(), 1u);
  // Lets the delayed free happen before the rows are stored, so that UpdateLabelInfos is shown to
  // work without the removed row.
  QCoreApplication::processEvents();
  f.UpdateLabelInfos(Table);
  EXPECT_EQ(Table.Count(), 1u);
  EXPECT_EQ(Stored(u"<OTHER>"), nullptr);
}

TEST_F(LabelPopup, ADarkEditKeepsTheLightColoursAndANewDarkLabelCopiesThem) {
  TFrame_PopupLabelInfo f(nullptr);
  f.Init(Table, kDarkInterface);
  // With the dark interface the combos show and edit the dark pair of colours, here the 0x000080
  // given in SetUp.
  EXPECT_EQ(f.Rows()[0]->ComboBKColor->SelectedColor(), TColor(0x000080));
  f.Rows()[0]->ComboBKColor->SetSelectedColor(0x303030);
  ThxLabelInfoPanel* added = f.AddRow();
  added->ComboLabel->SetTextNoChange(u"BRIDGE");
  added->ComboBKColor->SetSelectedColor(0x404040);
  added->ComboTXColor->SetSelectedColor(0x101010);
  f.UpdateLabelInfos(Table);
  const auto verse = Stored(u"VERSE");
  // Index 0 of the colour arrays is light and index 1 is dark. VERSE already had light colours, so
  // the dark edit leaves 0x0000FF alone and changes only index 1. The shortcut survives as well.
  EXPECT_EQ(verse->FBKColor[0], TColor(0x0000FF));
  EXPECT_EQ(verse->FBKColor[1], TColor(0x303030));
  EXPECT_EQ(verse->ShortCut, u"C-86");
  const auto bridge = Stored(u"BRIDGE");
  // BRIDGE is new and has no light colours to keep, so the ones picked in the dark interface are
  // stored for light too.
  EXPECT_EQ(bridge->FBKColor[0], TColor(0x404040));
  EXPECT_EQ(bridge->FTXColor[0], TColor(0x101010));
}

TEST_F(LabelPopup, ANewLightLabelGetsDerivedDarkColoursAndNoneStaysNone) {
  TFrame_PopupLabelInfo f(nullptr);
  f.Init(Table, kLightInterface);
  ThxLabelInfoPanel* added = f.AddRow();
  // Entered in lower case and looked up below as TAG.
  added->ComboLabel->SetTextNoChange(u"tag");
  added->ComboBKColor->SetSelectedColor(0xC0C0C0);
  added->ComboTXColor->SetSelectedColor(0x000000);
  // This row gets a name but no background, to show that clNone is not run through the dark
  // conversion: both entries stay clNone.
  ThxLabelInfoPanel* plain = f.AddRow();
  plain->ComboLabel->SetTextNoChange(u"INTRO");
  f.UpdateLabelInfos(Table);
  const auto tag = Stored(u"TAG");
  ASSERT_NE(tag, nullptr);
  // The opposite direction is not a plain copy: colours picked in the light interface go through
  // the store's own conversion to give the dark ones.
  EXPECT_EQ(tag->FBKColor[1], TzvLabelInfos::GetBKColorDK(0xC0C0C0));
  EXPECT_EQ(tag->FTXColor[1], TzvLabelInfos::GetTXColorDK(0x000000));
  const auto intro = Stored(u"INTRO");
  EXPECT_EQ(intro->FBKColor[0], clNone);
  EXPECT_EQ(intro->FBKColor[1], clNone);
}

// Runs Pick on the colour picker once it is open; a pick that leaves it
// open closes it, so the drop-down always returns.
void SoonInPicker(std::function<void(TFrame_ColorPicker&)> Pick) {
  // DropDown returns only after the picker has closed, so this must be queued before it is called.
  // Pick is copied into the timer's lambda; the locals it captures by reference are still alive,
  // because the test is waiting inside DropDown at that time.
  QTimer::singleShot(0, qApp, [Pick] {
    const auto open = ThxPopupContainer::OpenPopups();
    ASSERT_EQ(open.size(), 1u);
    auto* picker = dynamic_cast<TFrame_ColorPicker*>(open.back()->MainPanel()->Owner());
    EXPECT_NE(picker, nullptr);
    if (picker) Pick(*picker);
    if (!ThxPopupContainer::OpenPopups().empty()) open.back()->CloseUp();
  });
}

TEST_F(LabelPopup, TheColourDropDownsPickAColourAndOnlyTheBackgroundOffersNone) {
  TFrame_PopupLabelInfo f(nullptr);
  f.Init(Table, kLightInterface);
  ThxLabelInfoPanel* verse = f.Rows()[0];
  // Entry 3 of the colour table is the colour of cell 3 in the picker, so the expected value comes
  // from the table and is not written out here.
  const auto& [name, colour] = TFrame_ColorPicker::StandardColors()[3];
  // Starts as the opposite of what is expected, so the check below also fails if the pick never
  // ran.
  bool noneOffered = true;
  SoonInPicker([&](TFrame_ColorPicker& P) {
    noneOffered = P.Button_None->Visible();
    P.StandardCells()[3]->Click();
  });
  verse->ComboTXColor->DropDown();
  EXPECT_FALSE(noneOffered);
  EXPECT_EQ(verse->ComboTXColor->SelectedColor(), colour) << Utf16ToUtf8(name);
  // The label's own combo previews the choice: the text colour becomes its font colour, and
  // further down the background becomes its fill.
  EXPECT_EQ(verse->ComboLabel->Font().Color, colour);

  SoonInPicker([&](TFrame_ColorPicker& P) {
    noneOffered = P.Button_None->Visible();
    P.Button_None->Click();
  });
  verse->ComboBKColor->DropDown();
  EXPECT_TRUE(noneOffered);
  EXPECT_EQ(verse->ComboBKColor->SelectedColor(), clNone);
  // Choosing no background turns the text colour combo off; picking a real background below turns
  // it on again.
  EXPECT_FALSE(verse->ComboTXColor->Enabled());

  SoonInPicker([&](TFrame_ColorPicker& P) { P.StandardCells()[3]->Click(); });
  verse->ComboBKColor->DropDown();
  EXPECT_EQ(verse->ComboBKColor->SelectedColor(), colour);
  EXPECT_TRUE(verse->ComboTXColor->Enabled());
  EXPECT_EQ(verse->ComboLabel->Color(), colour);
  EXPECT_TRUE(ThxPopupContainer::OpenPopups().empty());
}

TEST_F(LabelPopup, TheNameDropDownTakesASuggestedNameWhileTheRowIsFlagged) {
  TFrame_PopupLabelInfo f(nullptr);
  f.Init(Table, kLightInterface);
  ThxLabelInfoPanel* added = f.AddRow();
  // The new row has no name yet, which disables "Add" until a name is taken.
  EXPECT_FALSE(f.Button_Add->Enabled());
  bool flagged = false;
  QTimer::singleShot(0, qApp, [&] {
    const auto open = ThxPopupContainer::OpenPopups();
    ASSERT_EQ(open.size(), 1u);
    // Read while the names are open. The flag must be set for just that time, as it keeps the
    // label editable when the focus moves to the popup.
    flagged = added->FInLabelDropDown;
    auto* names = dynamic_cast<TFrame_PopupLabelInfoNames*>(open.back()->MainPanel()->Owner());
    EXPECT_NE(names, nullptr);
    if (names) {
      // Item 10 of the suggested names is TAG, counting from BRIDGE as 0.
      names->HoverItem(10);
      names->ClickItem();
    }
    if (!ThxPopupContainer::OpenPopups().empty()) open.back()->CloseUp();
  });
  // Blocks until the queued click has closed the names, so everything checked below is the state
  // after the choice.
  added->ComboLabel->DropDown();
  EXPECT_TRUE(flagged);
  EXPECT_FALSE(added->FInLabelDropDown);
  EXPECT_EQ(added->ComboLabel->Text(), u"TAG");
  EXPECT_TRUE(f.Button_Add->Enabled());
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// The popup shown with its window active, so that the rows take the focus.
class LabelPopupFocus : public LabelPopup {
 protected:
  // The order matters: the rows are built and shown first, then the window is made active, because
  // a widget gets the keyboard focus only in an active window. setActiveWindow tells Qt so
  // directly, without waiting for a window manager.
  void Show(TFrame_PopupLabelInfo& F) {
    F.Init(Table, kLightInterface);
    F.Show();
    F.Widget()->activateWindow();
    QApplication::setActiveWindow(F.Widget()->window());
    Settle();
  }
  // Qt's events and the main thread's queue, where the combos check the focus.
  static void Settle() {
    // Several rounds, because each queue can feed the other: a focus event may queue a check for
    // the main thread, and that check may post new events.
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::processEvents();
      platform::CheckSynchronize();
    }
  }
  // Changing the focus alone is not enough: the combo switches its style in a queued check, so the
  // tests look at it only after Settle.
  static void Focus(ThxLabelInfoPanel* Row) {
    Row->ComboLabel->SetFocus();
    Settle();
  }
};

TEST_F(LabelPopupFocus, TheNameIsEditableOnlyWhileItsComboHasTheFocus) {
  TFrame_PopupLabelInfo f(nullptr);
  Show(f);
  const auto rows = f.Rows();
  Focus(rows[0]);
  EXPECT_EQ(rows[0]->ComboLabel->Style(), csDropDown);
  // The editor exists only in the editable style. Once the focus has moved on, the style is
  // csDropDownList again and Editor() is null.
  ASSERT_NE(rows[0]->ComboLabel->Editor(), nullptr);
  EXPECT_TRUE(rows[0]->ComboLabel->ComboFocused());
  EXPECT_EQ(rows[1]->ComboLabel->Style(), csDropDownList);
  Focus(rows[1]);
  EXPECT_EQ(rows[0]->ComboLabel->Style(), csDropDownList);
  EXPECT_EQ(rows[0]->ComboLabel->Editor(), nullptr);
  EXPECT_EQ(rows[1]->ComboLabel->Style(), csDropDown);
  // The special name stays read-only while edited.
  ASSERT_NE(rows[1]->ComboLabel->Editor(), nullptr);
  EXPECT_TRUE(rows[1]->ComboLabel->Editor()->ReadOnly());
}

TEST_F(LabelPopupFocus, WhileTheNamesAreOpenTheNameStaysEditable) {
  TFrame_PopupLabelInfo f(nullptr);
  Show(f);
  const auto rows = f.Rows();
  Focus(rows[0]);
  // Set by hand to act as an open list of names, without the blocking call.
  rows[0]->FInLabelDropDown = true;
  Focus(rows[1]);
  EXPECT_EQ(rows[0]->ComboLabel->Style(), csDropDown);
  rows[0]->FInLabelDropDown = false;
  // The focus left while the flag was set, so that check kept the row editable. Clearing the flag
  // triggers nothing by itself; the check has to be asked for again.
  rows[0]->ComboLabel->CheckEditing();
  Settle();
  EXPECT_EQ(rows[0]->ComboLabel->Style(), csDropDownList);
}

TEST_F(LabelPopupFocus, EnterInANamedRowAddsARowThatTakesTheFocus) {
  TFrame_PopupLabelInfo f(nullptr);
  Show(f);
  Focus(f.Rows()[0]);
  ASSERT_NE(f.Rows()[0]->ComboLabel->Editor(), nullptr);
  // 13 is the Enter key, sent straight to the editor as a key message.
  f.Rows()[0]->ComboLabel->Editor()->Perform(WM_KEYDOWN, 13, 0);
  Settle();
  // Fetched again, since the list read before Enter would not hold the new row. Two rows from the
  // table and the added one make three.
  const auto rows = f.Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2]->ComboLabel->Text(), u"");
  EXPECT_TRUE(rows[2]->ComboLabel->ComboFocused());
  EXPECT_EQ(rows[0]->ComboLabel->Style(), csDropDownList);
  EXPECT_FALSE(f.Button_Add->Enabled());
  // Enter in the new, empty row adds nothing.
  ASSERT_NE(rows[2]->ComboLabel->Editor(), nullptr);
  rows[2]->ComboLabel->Editor()->Perform(WM_KEYDOWN, 13, 0);
  Settle();
  EXPECT_EQ(f.Rows().size(), 3u);
}

}  // namespace
}  // namespace zv
