// The address bar of the web tab and of an output's web view: an edit with
// the page's address and one action button that reads "go" while the user
// edits the text, "stop" while the page loads and "refresh" otherwise.
// Enter goes to the typed address; Escape puts the page's address back.
// The page's address never overwrites what the user is typing.
//
// CreateWebURLBar gives the bar as the output layer's address-bar face
// (IhxWebURL); the face forgets the bar when the bar goes first. Main
// thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "HX.Controls.h"
#include "ZV.OutputWebView.h"

namespace zv {

class ThxEdit;
class ThxImageButton;
class ThxSpeedButton;

using ThxURLButtonAction = ThxURLBarAction;
class TFrame_WebURL;
using ThxWebURLActionEvent = std::function<void(TFrame_WebURL* Sender, ThxURLButtonAction Action)>;

class TFrame_WebURL : public ThxWinControl {
 public:
  explicit TFrame_WebURL(ThxComponent* AOwner);

  void SetNewURL(const std::u16string& URL);
  bool Busy() const { return FBusy; }
  void SetBusy(bool Value);
  bool Changed() const { return FChanged; }
  ThxURLButtonAction URLButtonAction() const { return FURLButtonAction; }
  ThxEdit* Web_URL() const { return FEdit; }
  ThxImageButton* Button_URLAction() const { return FButton; }
  // What a press of the action button does.
  void ActionPressed();

  ThxWebURLActionEvent OnAction;

 private:
  void EditKeyDown(uint16_t& Key);
  void Go();
  void UpdateButton();

  std::u16string FNewURL;
  ThxURLButtonAction FURLButtonAction = ubaRefresh;
  bool FChanged = false;
  bool FBusy = false;
  ThxEdit* FEdit = nullptr;
  ThxImageButton* FButton = nullptr;
  ThxSpeedButton* FDropDown = nullptr;
};

std::unique_ptr<IhxWebURL> CreateWebURLBar(ThxComponent* Owner, ThxWinControl* Parent);

}  // namespace zv
