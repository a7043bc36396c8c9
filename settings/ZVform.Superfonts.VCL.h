// The compatibility fonts dialog: the list of 8-bit fonts the text engine
// keeps in their own font, edited on a working copy. "Add Font" drops down
// the installed families (each with a sample of itself); "Remove Font" is
// enabled only while a name is selected. A name already listed in any
// letter case is not added again. OK writes the list's file first (beside
// and renamed over), and only when that succeeded makes the working copy
// the process-wide list and tells the program; a failed write is shown in
// the dialog, which stays open with the choices. Cancel changes nothing.
// Main thread only.
#pragma once

#include <string>

#include "HX.AdvEditSuperfontList.h"
#include "ZVform.Base.VCL.h"

namespace zv {

class ThxLabel;
class ThxListBox;
class ThxSpeedButton;

class TForm_Superfonts : public TForm_Base {
 public:
  explicit TForm_Superfonts(ThxComponent* AOwner);

  // The working copy takes the process-wide list (what showing does).
  void FormShow();
  void Refresh();
  void UpdateButtons();
  // The add handler of the font list popup, and "Remove Font".
  void AddFont(const std::u16string& FontName);
  void RemoveSelected();
  // Drops the font list down under "Add Font" until it closes.
  void AddDropDown();
  // What OK does; false (and the error shown) when the file could not be
  // written, and then nothing else changed.
  bool ApplyOk();
  void SetFontsFile(const std::string& FileName) { FFontsFile = FileName; }
  std::string FontsFile() const;
  const ThxAdvSuperfontList& InternalSuperfonts() const { return FInternalSuperfonts; }

  ThxLabel* Label_Info;
  ThxListBox* ListBox_Superfonts;
  ThxSpeedButton* Button_Add;
  ThxSpeedButton* Button_Remove;
  ThxPanel* Panel_Buttons;
  ThxSpeedButton* Button_OK;
  ThxSpeedButton* Button_Close;
  ThxLabel* Label_Error;

 private:
  ThxAdvSuperfontList FInternalSuperfonts;
  std::string FFontsFile;
};

}  // namespace zv
