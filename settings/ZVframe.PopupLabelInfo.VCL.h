// The drop-down that edits the song label table: one row per label (name,
// background and text colour of the current interface colour, shortcut
// list) sorted by name, "-" per row and "Add" below. The special labels
// "<SCRIPTURE>", "<OTHER>" and "<EMPTY>" cannot be renamed. A row's name
// drop-down offers the suggested names, its colour drop-downs the colour
// picker (only the background offers "None"; hovering previews the label in
// the name combo), its shortcut drop-down the shortcut list. Closing the
// popup in any way stores the rows (UpdateLabelInfos): rows without a name
// are dropped, the colours of the other interface colour are kept for a
// known label and derived for a new one (in the dark interface a new
// label's light colours equal its dark ones), and the process-wide table
// takes the new entries at once. The last row is cleared, never removed; a
// removed row is hidden, taken out at once and freed from the event loop.
// A name is edited in place only while its combo has the focus; Enter in a
// named row adds a row, as "Add" does.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HXctrl.CustomCombo.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXframe.BasePopup.VCL.h"
#include "ZV.PopupRows.h"
#include "ZV.SongLabels.h"

namespace zv {

class TFrame_PopupLabelInfo;
class ThxColorCombo;
class ThxScrollBox;
class ThxSpeedButton;

// Shows a stored shortcut list as its display text.
class ThxShortCutCombo : public ThxCustomCombo {
 public:
  explicit ThxShortCutCombo(ThxComponent* AOwner) : ThxCustomCombo(AOwner) {}
  const std::u16string& KeyString() const { return FKeyString; }
  void SetKeyString(const std::u16string& Value);

 private:
  std::u16string FKeyString;
};

// A row's label name: editable only while it has the focus (the inner edit
// is made when the combo or its edit takes the focus and freed once the
// focus has left both, unless KeepEditing says the row's names popup holds
// it); Enter in it with a name asks for OnEnterKey, after the key has been
// handled (the new row takes the focus away from the edit that had it).
class ThxLabelNameCombo : public ThxCustomCombo {
 public:
  explicit ThxLabelNameCombo(ThxComponent* AOwner) : ThxCustomCombo(AOwner) {}
  ~ThxLabelNameCombo() override;
  void WndProc(TMessage& Message) override;
  bool HandleKeyDown(TMessage& Message) override;
  // Back to the list style when the focus is elsewhere (later, from the
  // event loop: the edit may be in its own focus handler).
  void CheckEditing();

  std::function<bool()> KeepEditing;
  std::function<void()> OnEnterKey;

 private:
  void StartEditing();
};

class ThxLabelInfoPanel : public ThxPanel {
 public:
  ThxLabelInfoPanel(TFrame_PopupLabelInfo* Parent, ThxLabelInfoPanel* AfterPanel, const std::u16string& LabelName,
                    TColor BKColor, TColor TXColor, const std::u16string& ShortCut);

  // Paints the name combo in the colours (none: the window colours).
  void Preview();
  // Paints the name combo as a label of these colours would look.
  void PreviewColors(TColor BKColor, TColor TXColor);
  // A colour chosen for the background (none allowed: the text colour is
  // then disabled) or for the text; both preview.
  void ChooseBKColor(TColor Color);
  void ChooseTXColor(TColor Color);

  TFrame_PopupLabelInfo* FParentFrame;
  bool FInLabelDropDown = false;
  ThxLabelNameCombo* ComboLabel;
  ThxColorCombo* ComboBKColor;
  ThxColorCombo* ComboTXColor;
  ThxShortCutCombo* ComboShortCut;
  ThxSpeedButton* RemoveButton;
};

class TFrame_PopupLabelInfo : public TFrame_BasePopup {
 public:
  explicit TFrame_PopupLabelInfo(ThxComponent* AOwner);
  ~TFrame_PopupLabelInfo() override;

  static void Popup(ThxWinControl* Parent, ThxControl* DropDownControl);

  // InterfaceColor: kLightInterface or kDarkInterface (the theme's by default).
  void Init(TzvLabelInfos& Table, int InterfaceColor);
  void Init();
  void UpdateLabelInfos(TzvLabelInfos& Table) const;
  void UpdateLabelInfos() const;
  void ArrangeRows();
  void LockPaint();
  void UnLockPaint();

  std::vector<ThxLabelInfoPanel*> Rows() const;
  ThxLabelInfoPanel* AddRow();
  void RemoveRow(ThxLabelInfoPanel* Row);
  int PanelSize() const { return FPanelSize; }
  int InterfaceColor() const { return FInterfaceColor; }
  void ChangeScale(int M, int D) override;

  ThxPanel* Panel_Main;
  ThxPanel* Panel_ScrollBox;
  ThxScrollBox* ScrollBox_Colors;
  ThxPanel* Panel_Reset;
  ThxSpeedButton* Button_Add;

 private:

  int FPanelSize = 27;
  int FInterfaceColor = kLightInterface;
  std::unique_ptr<ThxPopupRows> FRows;
};

// The names that cannot be edited in a row.
bool IsSpecialLabelName(const std::u16string& Name);

}  // namespace zv
