/*
 * Shows font families in a virtual list box and reports the chosen one by its index in FFontList.
 * BuildRows derives two tables from that list: FMenuList maps a row to a family, and
 * FFontListSorted maps a case-folded name back to its row. Both must be rebuilt together whenever
 * the families change, which SetFontList does. Mouse, keyboard and the public methods all end in
 * SelectAndClose, while FMouseSelected and FIgnoreSelectionChange decide whether a list click
 * counts as a choice.
 */
#include "ZVframe.FontSelectorListBox.VCL.h"

#include <algorithm>
#include <cmath>

#include "HX.AdvEditFont.h"
#include "HX.Strings.h"
#include "HXctrl.FontCombo.VCL.h"
#include "HXctrl.ListBox.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"

namespace zv {

TFrame_FontSelectorListBox::TFrame_FontSelectorListBox(ThxComponent* AOwner) : TFrame_BasePopup(AOwner) {
  SetName(u"Frame_FontSelectorListBox");
  SetBounds(0, 0, 300, 409);
  Constraints().SetMinWidth(300);
  Constraints().SetMinHeight(409);
  Panel_Main = new ThxPanel(this);
  Panel_Main->SetName(u"Panel_Main");
  Panel_Main->SetParent(this);
  Panel_Main->SetBevelOuter(bvNone);
  Panel_Main->SetBounds(0, 0, 300, 409);
  Panel_Main->SetAlign(alClient);
  ListBox_FontList = new ThxListBox(this);
  ListBox_FontList->SetName(u"ListBox_FontList");
  ListBox_FontList->SetParent(Panel_Main);
  ListBox_FontList->SetAlign(alClient);
  ListBox_FontList->SetStyle(lbVirtualOwnerDraw);
  // A row is 25 units high before scaling; a ScaledPercent() of 1.5 gives 37.5, which rounds to
  // 38.
  ListBox_FontList->SetItemHeight(int(std::nearbyint(ScaledPercent() * 25)));
  ListBox_FontList->OnData = [this](TCustomListBox*, int Index, std::u16string& Data) {
    Data = Index >= 0 && Index < int(FMenuList.size()) ? FontNameFromTag(FMenuList[size_t(Index)]) : u"";
  };
  ListBox_FontList->OnDataFind = [this](TCustomListBox*, const std::u16string& Text) { return FindRow(Text); };
  ListBox_FontList->OnDrawItem = [this](TCustomListBox* Control, int Index, const TRect& Rect, TOwnerDrawState State) {
    if (Index < 0 || Index >= int(FMenuList.size()) || !Control->Canvas()) return;
    DrawFontSampleRow(*Control->Canvas(), Rect, FontNameFromTag(FMenuList[size_t(Index)]), (State & odSelected) != 0,
                      Control->Color());
  };
  // A point below the last row yields a negative index, which HoverRow ignores, so the highlight
  // stays.
  ListBox_FontList->OnMouseMove = [this](ThxControl*, TShiftState, int X, int Y) {
    HoverRow(ListBox_FontList->ItemAtPos(TPoint(X, Y), true));
  };
  ListBox_FontList->OnMouseDown = [this](ThxControl*, TMouseButton, TShiftState, int, int) { FMouseSelected = true; };
  ListBox_FontList->OnKeyDown = [this](ThxWinControl*, uint16_t& Key, TShiftState) {
    // Arrow keys move the selection too and can raise OnClick. Clearing the flag keeps such a
    // click from choosing a font and closing the popup.
    FMouseSelected = false;
    if (Key == platform::VK_RETURN) {
      PressEnter();
      // Zeroing the key marks it as handled, so it gets no further processing.
      Key = 0;
    } else if (Key == platform::VK_ESCAPE) {
      PressEscape();
      Key = 0;
    }
  };
  ListBox_FontList->OnClick = [this](TCustomListBox*) {
    if (!FIgnoreSelectionChange && FMouseSelected) SelectAndClose(true);
  };
  SetPopupPanel(Panel_Main);
  ThxStringList fonts;
  TaeFontEnumerator::GetValidFonts(fonts);
  // Comes after the list box is made, because BuildRows sets its row count.
  SetFontList(std::move(fonts));
}

void TFrame_FontSelectorListBox::SetFontList(std::vector<std::u16string> Families) {
  FFontList = std::move(Families);
  BuildRows();
}

void TFrame_FontSelectorListBox::BuildRows() {
  FMenuList.clear();
  FFontListSorted.clear();
  for (int i = 0; i < int(FFontList.size()); ++i) {
    FMenuList.push_back(i);
    FFontListSorted.emplace_back(FoldCase(FFontList[size_t(i)]), i);
  }
  // Sorted by the comparison the find uses; the first of equal names stays.
  std::stable_sort(FFontListSorted.begin(), FFontListSorted.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // Families Beta, alpha, BETA leave two entries here, alpha with row 1 and beta with row 0. Row 2
  // is still shown, but a find leads to row 0.
  FFontListSorted.erase(std::unique(FFontListSorted.begin(), FFontListSorted.end(),
                                    [](const auto& a, const auto& b) { return a.first == b.first; }),
                        FFontListSorted.end());
  ListBox_FontList->SetCount(int(FMenuList.size()));
}

std::u16string TFrame_FontSelectorListBox::FontNameFromTag(int Index) const {
  return Index >= 0 && Index < int(FFontList.size()) ? FFontList[size_t(Index)] : std::u16string();
}

int TFrame_FontSelectorListBox::FindRow(const std::u16string& FindString) const {
  const std::u16string folded = FoldCase(FindString);
  // Names that share a prefix lie side by side in folded order, and the lower bound is the first
  // of them. Among Calibri, Cambria and Candara, "cam" lands on Cambria; "cb" lands there too but
  // fails the prefix test and gives -1. An empty text matches the first sorted name.
  const auto at = std::lower_bound(FFontListSorted.begin(), FFontListSorted.end(), folded,
                                   [](const auto& Entry, const std::u16string& Key) { return Entry.first < Key; });
  if (at == FFontListSorted.end() || !at->first.starts_with(folded)) return -1;
  return at->second;
}

void TFrame_FontSelectorListBox::SetInitialFontSelection(const std::u16string& Value) {
  FInitialFontSelection = Value;
  const std::u16string folded = FoldCase(Value);
  const auto at = std::lower_bound(FFontListSorted.begin(), FFontListSorted.end(), folded,
                                   [](const auto& Entry, const std::u16string& Key) { return Entry.first < Key; });
  // Unlike FindRow this needs the whole name, so "Aria" does not select Arial. The requested name
  // stays in FInitialFontSelection even when it is not listed.
  if (at == FFontListSorted.end() || at->first != folded) return;
  // Setting the selection from code must not pass for a user's click, which would choose the font
  // and close the popup.
  FIgnoreSelectionChange = true;
  ListBox_FontList->SetItemIndex(at->second);
  ListBox_FontList->SetTopIndex(at->second);
  FIgnoreSelectionChange = false;
}

void TFrame_FontSelectorListBox::TypeFind(const std::u16string& FindString) {
  const int row = FindRow(FindString);
  if (row >= 0) ListBox_FontList->SetItemIndex(row);
}

void TFrame_FontSelectorListBox::HoverRow(int Row) {
  if (Row >= 0 && Row != ListBox_FontList->ItemIndex()) ListBox_FontList->SetItemIndex(Row);
  ListBox_FontList->Invalidate();
}

void TFrame_FontSelectorListBox::ClickRow(int Row) {
  FMouseSelected = true;
  // A negative row leaves the selection alone, so the row already highlighted is the one chosen.
  if (Row >= 0) ListBox_FontList->SetItemIndex(Row);
  if (!FIgnoreSelectionChange) SelectAndClose(true);
}

void TFrame_FontSelectorListBox::PressEnter() { SelectAndClose(true); }

void TFrame_FontSelectorListBox::PressEscape() { SelectAndClose(false); }

void TFrame_FontSelectorListBox::SelectAndClose(bool Choose) {
  const int row = ListBox_FontList->ItemIndex();
  // OnSelect runs before the popup closes and gets the family's index, not its place in the sorted
  // table. With no row selected, Enter just closes.
  if (Choose && row >= 0 && row < int(FMenuList.size()) && FMenuList[size_t(row)] >= 0 && OnSelect)
    OnSelect(this, FMenuList[size_t(row)]);
  CloseUp();  // nothing to close unless it is open
}

void TFrame_FontSelectorListBox::ChangeScale(int M, int D) {
  TFrame_BasePopup::ChangeScale(M, D);
  // Read after the base class has handled the scale change, so the row height follows the new
  // scale.
  ListBox_FontList->SetItemHeight(int(std::nearbyint(ScaledPercent() * 25)));
}

}  // namespace zv
