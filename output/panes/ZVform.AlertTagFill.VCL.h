// The alert value entry ("Enter Alert Values"): a row for each text token
// a template's text uses and a preview of the text with the values typed
// so far merged in. The dialog works on its own copy of the token store,
// so cancelling leaves the caller's store as it was.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "HXform.Base.VCL.h"

namespace zv {

class ThxAlertEdit;
class ThxButton;
class ThxPanel;
class ThxTokenData;
class TFrame_TagInputList;

class TForm_AlertTagFill : public ThxForm {
 public:
  explicit TForm_AlertTagFill(ThxComponent* AOwner);
  ~TForm_AlertTagFill() override;

  // Whether the text uses any text token (any row was made).
  bool Init(ThxTokenData& TokenData, const std::u16string& RTF);
  void RefreshPreview();
  // The template's text with the typed values merged in.
  std::u16string OutputRTF() const;
  // The shown dialog's answer: OK or Cancel.
  TModalResult Execute();

  ThxAlertEdit* RichEdit_Message;
  ThxPanel* Panel_TagList;
  TFrame_TagInputList* Frame_TagInputList;
  ThxButton* Button_OK;
  ThxButton* Button_Close;

 private:
  std::u16string FRTF;
  std::unique_ptr<ThxTokenData> FTokenData;
};

// Runs on every value dialog just before it is shown modally (tests answer
// it through its controls and a queued close).
void SetAlertTagFillShowHook(std::function<void(TForm_AlertTagFill&)> Hook);

}  // namespace zv
