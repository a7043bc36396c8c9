// The drop-down that edits one song label's list of keyboard shortcuts:
// one row per shortcut plus an empty row at the end, each row a key
// recorder edit with a "-" button, the last row also a "+" button that is
// enabled once its edit holds a complete shortcut. The stored list is the
// shortcut texts ("C-66") joined by "," without blanks; reading it back
// keeps the valid rows in order and drops repeats.
//
// The key recorder takes no typed text, shows no caret, selects nothing by
// dragging or double-clicking and opens no context menu: a key down with
// the modifiers held becomes the shortcut (a key the platform table gives
// no virtual-key number makes none), modifiers alone show themselves
// ("CTRL+") until the focus leaves, which brings back the last complete
// shortcut.
//
// A row's "-" button never frees its own row inside its click: the row is
// hidden, taken out of the layout at once and freed from the event loop
// (or with the frame, whichever comes first). Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "HX.HotKeys.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXframe.BasePopup.VCL.h"
#include "ZV.PopupRows.h"

namespace zv {

class TFrame_PopupShortCuts;
class ThxScrollBox;
class ThxSpeedButton;
class ThxShortCutPanel;

class ThxShortCutEdit : public ThxEdit {
 public:
  explicit ThxShortCutEdit(ThxComponent* AOwner);

  void WndProc(TMessage& Message) override;

  TShortCut ShortCut() const { return FShortCut; }
  // Stores and shows Value when it differs or the edit is not valid; valid
  // exactly when Value is not 0.
  void SetShortCut(TShortCut Value);
  bool Valid() const { return FValid; }
  // A key down as the edit takes it (Key a virtual-key number, 0 for none):
  // modifiers alone show themselves and leave the edit not valid, any other
  // key becomes the shortcut. Enter and Escape are not taken (false).
  bool RecordKey(uint16_t Key, TShiftState Shift);

  // The shown shortcut or its validity changed.
  ThxNotifyEvent OnShortCutChange;
  // Enter released while the edit holds a valid shortcut.
  ThxNotifyEvent OnEnterValid;
  // The focus came (true) or went (false).
  std::function<void(ThxShortCutEdit*, bool)> OnFocusChange;

 protected:
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyUp(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(char16_t& Key) override;

 private:
  TShortCut FShortCut = 0;
  bool FValid = false;
};

class ThxShortCutPanel : public ThxPanel {
 public:
  ThxShortCutPanel(TFrame_PopupShortCuts* Parent, ThxShortCutPanel* AfterPanel, TShortCut ShortCut);

  TFrame_PopupShortCuts* FParentFrame;
  ThxPanel* EditPanel;
  ThxShortCutEdit* EditShortCut;
  ThxSpeedButton* AddButton;
  ThxSpeedButton* RemoveButton;
};

class TFrame_PopupShortCuts : public TFrame_BasePopup {
 public:
  explicit TFrame_PopupShortCuts(ThxComponent* AOwner);
  ~TFrame_PopupShortCuts() override;

  // Opens the popup under DropDownControl with ShortCuts and writes the
  // edited list back when it closes, however it closes.
  static void Popup(ThxWinControl* Parent, ThxControl* DropDownControl, std::u16string& ShortCuts);

  // One row per item of the stored list (strict "," split), then an empty row.
  void Init(const std::u16string& ShortCuts);
  // The valid rows' texts in row order, repeats dropped, joined by ",".
  void UpdateShortCuts(std::u16string& ShortCuts) const;
  void ArrangeRows();
  void LockPaint();
  void UnLockPaint();

  // The rows in the layout, top to bottom (removed rows are not counted).
  std::vector<ThxShortCutPanel*> Rows() const;
  // "+": a new empty row after the last one, focused.
  void AddRow();
  // "-": the only row is cleared, any other hidden, taken out and freed later.
  void RemoveRow(ThxShortCutPanel* Row);
  int PanelSize() const { return FPanelSize; }
  void ChangeScale(int M, int D) override;

  ThxPanel* Panel_Main;
  ThxPanel* Panel_ScrollBox;
  ThxScrollBox* ScrollBox_ShortCuts;

 private:
  friend class ThxShortCutPanel;
  ThxShortCutPanel* MakeRow(ThxShortCutPanel* AfterPanel, TShortCut ShortCut);

  int FPanelSize = 27;
  bool FAlreadyInited = false;
  std::unique_ptr<ThxPopupRows> FRows;
};

}  // namespace zv
