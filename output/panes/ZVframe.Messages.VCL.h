// The running messages of one output type under a "Message Alert" button:
// the button drops down the type's alert templates (sending one queues it),
// "Add simple message alert..." asks for a line of text and queues it for
// three passes, "Create/Edit alert template..." opens the alert manager.
// For the live output the simple message goes to the alternate output's
// queue as well, under the same ID.
//
// Guarantees:
// - The two follow-ups of the drop-down (the question and the alert
//   manager) run from a queued call tied to the frame, after the drop-down
//   has closed; they are dropped when the frame goes first.
// - An empty or blank answer queues nothing.
//
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "HXframe.Base.VCL.h"
#include "ZV.AlertTypes.h"

namespace zv {

class ThxButton;
class ThxPanel;
class TFrame_MessageList;
class TFrame_PopupMessageSelector;

class TFrame_Messages : public TFrame_Base {
 public:
  // What the queued follow-up does (the message's WParam).
  static constexpr int kOpenAlertEditor = 0;
  static constexpr int kAskSimpleMessage = 1;

  explicit TFrame_Messages(ThxComponent* AOwner);
  ~TFrame_Messages() override;

  ThxAlertType AlertType() const;
  void SetAlertType(ThxAlertType Value);
  // The folder of "Alerts.db" for the drop-down and the manager: the
  // profile's shared options folder unless set.
  void SetOptionsPath(const std::string& Value) { FOptionsPath = Value; }
  TFrame_PopupMessageSelector* FrameMessageSelector() const { return FFrameMessageSelector; }

  void Button_MessageAlertDropDown();
  // What follows the drop-down's answer (kPopupAddSimpleMessage ...).
  void PopupResultChosen(int Result);
  // Asks for a simple message after the current event.
  void PostNewSimpleTextMessage();
  // The follow-ups, at once.
  void OpenAlertEditor();
  void AskSimpleMessage();
  // The bar's bottom border in the theme's break colour.
  void ThemeChanged() override;
  // The question's title for the frame's output type.
  std::u16string SimpleMessageTitle() const;

  ThxPanel* Panel_Main;
  ThxPanel* SplitterBar_LiveMessage = nullptr;
  ThxButton* Button_MessageAlert;
  ThxPanel* Panel_LiveMessage;
  TFrame_MessageList* Frame_MessageList;

 private:
  void Post(int WParam);

  TFrame_PopupMessageSelector* FFrameMessageSelector = nullptr;
  std::string FOptionsPath;
};

// Answers the simple message question in place of the input box (tests and
// the probe): false is a cancel.
using ThxSimpleMessageAsk = std::function<bool(const std::u16string& Title, std::u16string& Text)>;
void SetSimpleMessageAskHook(ThxSimpleMessageAsk Hook);

}  // namespace zv
