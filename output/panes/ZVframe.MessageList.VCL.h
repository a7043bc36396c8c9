// The list of the running messages of one output type's queue, with the
// buttons that act on the selected message: Next, Priority, one pass more
// or fewer, remove; and Show/Hide for the whole queue.
//
// Guarantees:
// - The live list mirrors the alternate output: hiding, showing and
//   removing act on the atAlt queue as well.
// - Plus and minus act only on a message that ends after a number of
//   passes, and minus never goes below one pass.
// - The frame is one listener of its queue among any others (another
//   list of the same queue follows it too) and takes away only its own.
// - A row's remove button removes the message after its click has
//   returned (the rebuild frees the row); the queued call is tied to the
//   frame and dropped when the frame goes.
// - Painting of the rows is held by a counted lock (the scroll box's
//   updates off at the first lock, on and repainted at the last unlock).
// - Main thread only.
#pragma once

#include <vector>

#include "HXframe.Base.VCL.h"
#include "ZV.PaneRows.h"
#include "ZV.AlertTypes.h"
#include "ZV.MessageAlerts.h"

namespace zv {

class ThxButton;
class ThxHeaderControl;
class ThxLabel;
class ThxPanel;
class ThxScrollBox;
class TFrame_MessageListItem;

class TFrame_MessageList : public TFrame_Base {
 public:
  explicit TFrame_MessageList(ThxComponent* AOwner);
  ~TFrame_MessageList() override;

  ThxAlertType AlertType() const { return FAlertType; }
  // Listens to that queue and shows it.
  void SetAlertType(ThxAlertType Value);
  void RefreshList();
  void SelectItem(TFrame_MessageListItem* Item);
  int SelectedIndex() const { return FSelectedIndex; }
  void SetSelectedIndex(int Value);
  int Count() const;
  std::vector<TFrame_MessageListItem*> Items() const;
  TFrame_MessageListItem* SelectedItem() const;
  void RemMessageID(TFrame_MessageListItem* Sender);

  void Button_NextClick();
  void Button_PriorityClick();
  void button_plusClick();
  void button_minusClick();
  void Button_ShowHideClick();

  ThxPanel* Panel_Main;
  ThxPanel* Panel_Top;
  ThxHeaderControl* HeaderControl;
  ThxScrollBox* ScrollBox;
  ThxPanel* Panel_Buttons;
  ThxButton* Button_ShowHide;
  ThxButton* Button_Priority;
  ThxButton* Button_Next;
  ThxButton* button_plus;
  ThxButton* button_minus;
  ThxPanel* Panel_NoMessages;
  ThxLabel* Label_NoMessage;

 private:
  void UpdateSelection();
  void UpdateShowHideCaption();
  void Unhook();

  ThxPanePaintLock FPaintLock{ScrollBox};
  int FIndex = 0;
  ThxAlertType FAlertType = ThxAlertType::atLive;
  ThxMessageAlertsPtr FQueue;
  int FSelectedIndex = -1;
  ThxControl* FSelectedControl = nullptr;
};

}  // namespace zv
