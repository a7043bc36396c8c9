// The drop-down list of every installed font family, each row its name in
// the list's font and a sample in the family itself; the rows are virtual,
// so thousands of families cost nothing until shown. Typing finds the
// first family that starts with the typed text (a binary search over a
// copy sorted by the same case-blind comparison, whatever order the
// enumeration gave); text that matches nothing keeps the selection. The
// pointer highlights rows without choosing; a mouse click or Enter chooses
// (OnSelect with the family's index) and closes the popup, Escape closes
// without choosing. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "HXframe.BasePopup.VCL.h"

namespace zv {

class ThxListBox;
class ThxPanel;
class TCustomListBox;

class TFrame_FontSelectorListBox : public TFrame_BasePopup {
 public:
  explicit TFrame_FontSelectorListBox(ThxComponent* AOwner);

  // The families to offer, in the order to show (the installed ones by default).
  void SetFontList(std::vector<std::u16string> Families);
  const std::vector<std::u16string>& FontList() const { return FFontList; }
  std::u16string FontNameFromTag(int Index) const;
  // Selects and scrolls to the family (ignoring case) when it is listed.
  void SetInitialFontSelection(const std::u16string& Value);
  const std::u16string& InitialFontSelection() const { return FInitialFontSelection; }
  // The row of the first family starting with FindString (ignoring case), or -1.
  int FindRow(const std::u16string& FindString) const;
  // What the operator does: a typed find, a hover, a click, Enter, Escape.
  void TypeFind(const std::u16string& FindString);
  void HoverRow(int Row);
  void ClickRow(int Row);
  void PressEnter();
  void PressEscape();
  void ChangeScale(int M, int D) override;

  std::function<void(ThxComponent* Sender, int ID)> OnSelect;

  ThxPanel* Panel_Main;
  ThxListBox* ListBox_FontList;

 private:
  void BuildRows();
  void SelectAndClose(bool Choose);

  std::vector<std::u16string> FFontList;
  std::vector<std::pair<std::u16string, int>> FFontListSorted;  // folded name, row
  std::vector<int> FMenuList;
  bool FMouseSelected = false;
  std::u16string FInitialFontSelection;
  bool FIgnoreSelectionChange = false;
};

}  // namespace zv
