#include "HXctrl.FontCombo.VCL.h"

#include <QImage>
#include <algorithm>
#include <cmath>

#include "HX.AdvEditFont.h"
#include "HX.Strings.h"
#include "HX.ThemeColors.VCL.h"

namespace zv {

ThxFontCombo::ThxFontCombo(ThxComponent* AOwner) : ThxComboBox(AOwner) {
  SetStyle(csDropDownList);
  SetItemHeight(static_cast<int>(std::nearbyint(25 * ScaledPercent())));
}

void ThxFontCombo::CreateWnd() {
  ThxComboBox::CreateWnd();
  EnsureFonts();
}

void ThxFontCombo::EnsureFonts() {
  if (!FFontsLoaded) LoadFonts();
}

void ThxFontCombo::LoadFonts() {
  ThxStringList families;
  TaeFontEnumerator::GetValidFonts(families);
  SetFontList(families);
}

void ThxFontCombo::SetFontList(const std::vector<std::u16string>& Families) {
  FFontsLoaded = true;
  FFontList = Families;
  BuildRows();
}

bool ThxFontCombo::DoDropDown() {
  EnsureFonts();
  return ThxComboBox::DoDropDown();
}

void ThxFontCombo::BuildRows() {
  FMenuList.clear();
  FFontListSorted.clear();
  for (size_t i = 0; i < FFontList.size(); ++i) {
    FMenuList.push_back(static_cast<int>(i));
    FFontListSorted.emplace_back(FoldCase(FFontList[i]), static_cast<int>(FMenuList.size() - 1));
  }
  // Stable, so that of two names equal but for case the first row stays.
  std::stable_sort(FFontListSorted.begin(), FFontListSorted.end(),
                   [](const auto& A, const auto& B) { return A.first < B.first; });
  FFontListSorted.erase(std::unique(FFontListSorted.begin(), FFontListSorted.end(),
                                    [](const auto& A, const auto& B) { return A.first == B.first; }),
                        FFontListSorted.end());
  SetListBoxStyle(lbVirtualOwnerDraw);
  SetDropDownCount(20);
  SetDropDownWidth(300);
  SetItemCount(static_cast<int>(FMenuList.size()));
  if (ItemIndex() >= ItemCount()) SetItemIndex(-1);
  ApplyDefaultSelection();
}

size_t ThxFontCombo::LowerBound(const std::u16string& Folded) const {
  const auto found = std::lower_bound(FFontListSorted.begin(), FFontListSorted.end(), Folded,
                                      [](const std::pair<std::u16string, int>& Entry,
                                         const std::u16string& Key) { return Entry.first < Key; });
  return static_cast<size_t>(found - FFontListSorted.begin());
}

std::u16string ThxFontCombo::SelectedFontName() const {
  const int index = ItemIndex();
  if (index < 0 || index >= static_cast<int>(FMenuList.size())) return Text();
  return FFontList[static_cast<size_t>(FMenuList[static_cast<size_t>(index)])];
}

void ThxFontCombo::SetSelectedFontName(const std::u16string& Value) {
  EnsureFonts();
  const std::u16string folded = FoldCase(Value);
  const size_t at = LowerBound(folded);
  if (at >= FFontListSorted.size() || FFontListSorted[at].first != folded) {
    SetItemIndex(-1);
    return;
  }
  const int row = FFontListSorted[at].second;
  SetItemIndex(row);
  SetTopIndex(row);
}

int ThxFontCombo::DoDataFind(TCustomListBox* Control, const std::u16string& FindString) {
  EnsureFonts();
  const int inherited = ThxComboBox::DoDataFind(Control, FindString);
  if (inherited != -1) return inherited;
  const std::u16string folded = FoldCase(FindString);
  const size_t at = LowerBound(folded);
  if (at >= FFontListSorted.size() || !FFontListSorted[at].first.starts_with(folded)) return -1;
  return FFontListSorted[at].second;
}

void ThxFontCombo::DoData(TCustomListBox* Control, int Index, std::u16string& Data) {
  ThxComboBox::DoData(Control, Index, Data);
  if (Index >= 0 && Index < static_cast<int>(FMenuList.size()))
    Data = FFontList[static_cast<size_t>(FMenuList[static_cast<size_t>(Index)])];
}

void DrawFontSampleRow(ThxCanvas& Target, const TRect& Rect, const std::u16string& Name, bool Selected,
                       TColor Back) {
  if (Rect.Width() <= 0 || Rect.Height() <= 0) return;
  QImage row(Rect.Width(), Rect.Height(), QImage::Format_ARGB32_Premultiplied);
  {
    ThxCanvas canvas(row);
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = Back;
    canvas.Font = Target.Font;
    canvas.Font.Style = 0;
    if (Selected) {
      canvas.Brush.Color = SystemColor(COLOR_HIGHLIGHT);
      canvas.Font.Color = SystemColor(COLOR_HIGHLIGHTTEXT);
    }
    TRect area(0, 0, Rect.Width(), Rect.Height());
    canvas.FillRect(area);
    area.Left += 2;
    area.Right -= 2;
    const int nameWidth = MulDivRound(area.Width(), 2, 3);
    TRect namePart(area.Left, area.Top, area.Left + nameWidth - 2, area.Bottom);
    TRect samplePart(namePart.Right + 2, area.Top, area.Right, area.Bottom);
    const uint32_t format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    canvas.Brush.Style = bsClear;
    canvas.DrawText(Name, namePart, format);
    canvas.Font.Name = Name;
    canvas.Font.Height = Rect.Height() - 6;
    canvas.DrawText(Name, samplePart, format);
  }
  ThxCanvas source(row);
  Target.BitBlt(Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), &source, 0, 0, SRCCOPY);
}

bool ThxFontCombo::DoDrawItem(TCustomListBox* Control, int Index, TOwnerDrawState State, const TRect& Rect) {
  ThxComboBox::DoDrawItem(Control, Index, State, Rect);
  ThxCanvas* target = Control ? Control->Canvas() : nullptr;
  if (!target || Rect.Width() <= 0 || Rect.Height() <= 0) return true;
  std::u16string name;
  DoData(Control, Index, name);
  DrawFontSampleRow(*target, Rect, name, (State & odSelected) != 0, Control->Color());
  return true;
}

}  // namespace zv
