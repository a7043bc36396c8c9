// The font fallbacks dialog: every Unicode block's fallback family over a
// working copy, "Use Default" per block and "Set All to Defaults". OK
// writes the blocks that differ from the defaults to the custom template
// file first (beside and renamed over), and only when that succeeded makes
// the working copy the process-wide table and tells the program; a failed
// write is shown in the dialog, which stays open with the choices. Cancel
// changes nothing. Main thread only.
#pragma once

#include <string>

#include "ZVform.Base.VCL.h"

namespace zv {

class ThxLabel;
class ThxSpeedButton;
class TFrame_FontFallbackList;

class TForm_FontFallbacks : public TForm_Base {
 public:
  explicit TForm_FontFallbacks(ThxComponent* AOwner);

  // The list takes the process-wide table (what showing the dialog does).
  void FormShow();
  void AllDefaultsClick();
  // What OK does; false (and the error shown) when the file could not be
  // written, and then nothing else changed.
  bool ApplyOk();
  // The template file OK writes; the file manager's when not set.
  void SetTemplateFile(const std::string& FileName) { FTemplateFile = FileName; }
  std::string TemplateFile() const;

  TFrame_FontFallbackList* Frame_FontFallbackList1;
  ThxPanel* Panel_Buttons;
  ThxSpeedButton* Button_OK;
  ThxSpeedButton* Button_Close;
  ThxSpeedButton* Button_AllDefaults;
  ThxLabel* Label_Error;

 private:
  std::string FTemplateFile;
};

}  // namespace zv
