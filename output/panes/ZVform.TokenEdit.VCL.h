// The token editor ("Add/Edit Token"): name and type of one token and, by
// the type, its clock or count-down format, its starting point, its time
// and whether it may run over. Only the option rows the type uses are shown,
// stacked in a fixed order above the buttons, and the window fits them.
//
// The token is borrowed: OK writes into it (an empty name keeps the dialog
// open with a warning), Cancel leaves it as it was.
//
// Main thread only.
#pragma once

#include <functional>

#include "HXform.Base.VCL.h"

namespace zv {

class ThxButton;
class ThxCheckBox;
class ThxComboBox;
class ThxEdit;
class ThxLabel;
class ThxPanel;
class ThxTimeEdit;
class ThxTokenItem;

class TForm_TokenEdit : public ThxForm {
 public:
  explicit TForm_TokenEdit(ThxComponent* AOwner);
  ~TForm_TokenEdit() override;

  // Loads the token into the controls and shows the rows its type uses;
  // the starting point row only for timers and only when asked for.
  void Init(ThxTokenItem& TokenItem, bool ShowStartingPoint);
  // Shows or hides the option rows for the selected type and restacks them.
  void UpdateLayout();
  // Writes the controls into the token; false (dialog kept open) for an
  // empty name.
  bool Button_OKClick();
  // The shown dialog's answer: OK or Cancel.
  TModalResult Execute();

  ThxPanel* Panel_Main;
  ThxPanel* Panel_OptionsTop;
  ThxLabel* Label_Type;
  ThxComboBox* ComboBox_Type;
  ThxLabel* Label_Name;
  ThxEdit* Edit_Name;
  ThxPanel* Panel_Format;
  ThxComboBox* ComboBox_Format;
  ThxPanel* Panel_CountDownFormat;
  ThxComboBox* ComboBox_CountDownFormat;
  ThxPanel* Panel_CustomFormat;
  ThxEdit* Edit_CustomFormat;
  ThxPanel* Panel_StartingPoint;
  ThxComboBox* ComboBox_StartingPoint;
  ThxPanel* Panel_Time;
  ThxTimeEdit* TimeEdit;
  ThxPanel* Panel_AllowOverrun;
  ThxCheckBox* CheckBox_AllowOverrun;
  ThxPanel* Panel_Buttons;
  ThxButton* Button_OK;
  ThxButton* Button_Close;

 private:
  void LoadControls();
  void LockPaint();
  void UnlockPaint();

  ThxTokenItem* FTokenItem = nullptr;
  bool FShowStartingPoint = false;
  int FLockCount = 0;
};

// Runs on every token editor just before it is shown modally (tests answer
// it through its controls and a queued close).
void SetTokenEditShowHook(std::function<void(TForm_TokenEdit&)> Hook);

}  // namespace zv
