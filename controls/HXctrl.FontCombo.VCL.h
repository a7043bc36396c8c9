// The font-family chooser of the text formatting bars: a virtual,
// owner-drawn drop-down-list combo of every usable installed family (the
// text engine's font enumeration), each row showing the name in the list's
// font and a sample of the name in the family itself.
//
// Guarantees: rows follow the enumeration's order; finding a name (by
// SelectedFontName or by type-to-select) is a binary search over a copy
// sorted without regard to case, duplicates kept once, so it stays fast
// with thousands of families. The fonts are read the first time they are
// needed (the window made, a name selected or looked up, the list dropped
// down), so a combo whose window is made late still offers every family;
// LoadFonts reads them again. Main thread only.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "HXctrl.ComboBox.VCL.h"

namespace zv {

class ThxCanvas;

// One font row, drawn off screen and copied whole so that it never
// flickers: the name in Target's font on the left two thirds, a sample of
// the name in the family itself (the row's height less 6) on the right.
void DrawFontSampleRow(ThxCanvas& Target, const TRect& Rect, const std::u16string& Name, bool Selected,
                       TColor Back);

class ThxFontCombo : public ThxComboBox {
 public:
  explicit ThxFontCombo(ThxComponent* AOwner);

  // Text when nothing is selected, else the selected row's family.
  std::u16string SelectedFontName() const;
  // Selects the family (ignoring case) and scrolls it to the top; an
  // unknown name clears the selection.
  void SetSelectedFontName(const std::u16string& Value);
  // Reads the installed families and builds the rows.
  void LoadFonts();
  // Builds the rows from a list of families (in the order to show).
  void SetFontList(const std::vector<std::u16string>& Families);
  const std::vector<std::u16string>& FontList() const { return FFontList; }

  int DoDataFind(TCustomListBox* Control, const std::u16string& FindString) override;
  void DoData(TCustomListBox* Control, int Index, std::u16string& Data) override;
  bool DoDrawItem(TCustomListBox* Control, int Index, TOwnerDrawState State, const TRect& Rect) override;

 protected:
  void CreateWnd() override;
  bool DoDropDown() override;

 private:
  // Reads the installed families unless a list was read or given.
  void EnsureFonts();
  void BuildRows();
  // The row of the first sorted name not below Text (ignoring case), or the end.
  size_t LowerBound(const std::u16string& Folded) const;

  bool FFontsLoaded = false;
  std::vector<std::u16string> FFontList;
  // (folded name, row), sorted by the folded name, one entry per name.
  std::vector<std::pair<std::u16string, int>> FFontListSorted;
  std::vector<int> FMenuList;
};

}  // namespace zv
