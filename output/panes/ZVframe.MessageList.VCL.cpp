/*
 * Shows the messages of one alert queue as rows and edits the selected one. SetAlertType picks the
 * queue and subscribes to it; a change notice makes RefreshList free the rows and build new ones,
 * so row pointers must not be kept across a queue change. The selection is held as the position
 * FSelectedIndex, from which UpdateSelection derives the rows' selected state, FSelectedControl
 * and the enabled buttons. Buttons write to the message item or the queue, not to the rows.
 */
#include "ZVframe.MessageList.VCL.h"

#include <QWidget>

#include <algorithm>

#include "HXctrl.Button.VCL.h"
#include "HXctrl.HeaderControl.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.ScrollBox.VCL.h"
#include "Platform.MainThread.h"
#include "ZV.PaneRows.h"
#include "ZVframe.MessageListItem.VCL.h"

namespace zv {

TFrame_MessageList::TFrame_MessageList(ThxComponent* AOwner) : TFrame_Base(AOwner) {
  SetBounds(0, 0, 340, 240);
  Panel_Main = MakePaneChild<ThxPanel>(this, this, alClient, Width(), u"Panel_Main");
  Panel_Buttons = MakePaneChild<ThxPanel>(this, Panel_Main, alBottom, Width(), u"Panel_Buttons");
  Panel_Buttons->SetHeight(28);
  Button_ShowHide = MakePaneChild<ThxButton>(this, Panel_Buttons, alLeft, 60, u"Button_ShowHide");
  Button_ShowHide->SetCaption(u"Hide");
  button_minus = MakePaneChild<ThxButton>(this, Panel_Buttons, alRight, 28, u"button_minus");
  button_minus->SetCaption(u"-");
  button_plus = MakePaneChild<ThxButton>(this, Panel_Buttons, alRight, 28, u"button_plus");
  button_plus->SetCaption(u"+");
  Button_Next = MakePaneChild<ThxButton>(this, Panel_Buttons, alRight, 60, u"Button_Next");
  Button_Next->SetCaption(u"Next");
  Button_Priority = MakePaneChild<ThxButton>(this, Panel_Buttons, alRight, 60, u"Button_Priority");
  Button_Priority->SetCaption(u"Priority");
  // With no row selected yet there is nothing for these four to act on; UpdateSelection enables
  // them.
  for (ThxButton* b : {Button_Priority, Button_Next, button_plus, button_minus}) b->SetEnabled(false);
  Button_ShowHide->OnClick = [this](ThxComponent*) { Button_ShowHideClick(); };
  Button_Priority->OnClick = [this](ThxComponent*) { Button_PriorityClick(); };
  Button_Next->OnClick = [this](ThxComponent*) { Button_NextClick(); };
  button_plus->OnClick = [this](ThxComponent*) { button_plusClick(); };
  button_minus->OnClick = [this](ThxComponent*) { button_minusClick(); };

  Panel_Top = MakePaneChild<ThxPanel>(this, Panel_Main, alClient, Width(), u"Panel_Top");
  HeaderControl = MakePaneChild<ThxHeaderControl>(this, Panel_Top, alTop, Width(), u"HeaderControl");
  for (const auto& [text, width] : {std::pair{u"", 30}, std::pair{u"Count", 50}, std::pair{u"Message", 250}}) {
    ThxHeaderColumn* column = HeaderControl->Columns().Add();
    column->SetText(text);
    column->SetWidth(width);
  }
  HeaderControl->SetEnabled(false);
  ScrollBox = MakePaneChild<ThxScrollBox>(this, Panel_Top, alClient, Width(), u"ScrollBox");
  Panel_NoMessages = MakePaneChild<ThxPanel>(this, Panel_Top, alClient, Width(), u"Panel_NoMessages");
  Label_NoMessage = MakePaneChild<ThxLabel>(this, Panel_NoMessages, alClient, Width(), u"Label_NoMessage");
  Label_NoMessage->SetCaption(u"There are no running messages.");
}

TFrame_MessageList::~TFrame_MessageList() {
  // Queued removals capture this and are registered under it, so they are dropped first. Unhooking
  // next keeps a queue change from calling RefreshList during the teardown.
  platform::RemoveQueuedProcs(this);
  Unhook();
  FPaintLock.Lock();
  // Items returns its own vector, so deleting rows does not disturb the loop.
  for (TFrame_MessageListItem* item : Items()) delete item;
  FPaintLock.Reset();
}

void TFrame_MessageList::Unhook() {
  if (FQueue) FQueue->RemoveOnChanged(this);
}

void TFrame_MessageList::SetAlertType(ThxAlertType Value) {
  // Must run while FQueue still names the old queue, or that queue would keep a handler into this
  // frame.
  Unhook();
  FAlertType = Value;
  FQueue = GetMessageAlerts(Value);
  if (FQueue) FQueue->AddOnChanged(this, [this](ThxMessageAlerts&) { RefreshList(); });
  // Shows what the new queue already holds without waiting for its next change; a null queue gives
  // an empty list.
  RefreshList();
}

// Position in this vector is what FSelectedIndex counts, so the order from top to bottom matters
// to the selection code.
std::vector<TFrame_MessageListItem*> TFrame_MessageList::Items() const { return PaneRowsByTop<TFrame_MessageListItem>(*ScrollBox); }

int TFrame_MessageList::Count() const { return static_cast<int>(Items().size()); }

void TFrame_MessageList::UpdateShowHideCaption() {
  // Without a queue the caption reads Hide, though a click then does nothing.
  Button_ShowHide->SetCaption(FQueue && !FQueue->Visible() ? u"Show" : u"Hide");
}

void TFrame_MessageList::RefreshList() {
  UpdateShowHideCaption();
  FPaintLock.Lock();
  for (TFrame_MessageListItem* item : Items()) delete item;
  // It pointed at a row just freed, so it is cleared before anything can read it.
  FSelectedControl = nullptr;
  ThxControl* after = nullptr;
  const int count = FQueue ? FQueue->Count() : 0;
  // A null item gets no row. Each new row is handed the previous one as its predecessor, and
  // FIndex is not restarted here, so row numbers keep rising from one rebuild to the next.
  for (int i = 0; i < count; ++i)
    if (ThxMessageAlertItemPtr message = FQueue->GetMessageAlertItem(i))
      after = new TFrame_MessageListItem(this, ScrollBox, after, this, message, ++FIndex);
  Panel_NoMessages->SetVisible(count == 0);
  if (count == 0) Panel_NoMessages->BringToFront();
  const int items = Count();
  // The selection stays at its position over a rebuild. With index 2 and three rows shrinking to
  // two, 2 < 2 fails and row 1 is selected; when the last row goes, index 0 becomes -1.
  if (FSelectedIndex < items)
    UpdateSelection();
  else
    SetSelectedIndex(items - 1);
  FPaintLock.Unlock();
}

void TFrame_MessageList::SelectItem(TFrame_MessageListItem* Item) {
  const std::vector<TFrame_MessageListItem*> items = Items();
  auto it = std::find(items.begin(), items.end(), Item);
  // A row that is not in the list, null included, clears the selection.
  SetSelectedIndex(it == items.end() ? -1 : static_cast<int>(it - items.begin()));
}

void TFrame_MessageList::SetSelectedIndex(int Value) {
  // Setting -1 again still passes, so the buttons and the selected control are brought up to date.
  // An index past the last row is ignored and the old selection stays.
  if (Value == FSelectedIndex && Value != -1) return;
  if (Value >= Count()) return;
  FSelectedIndex = Value;
  UpdateSelection();
  if (auto* control = dynamic_cast<ThxControl*>(FSelectedControl)) ScrollBox->ScrollInView(control);
}

// Checks the range on each call, so -1 or an index left over from a longer list gives null.
TFrame_MessageListItem* TFrame_MessageList::SelectedItem() const {
  const std::vector<TFrame_MessageListItem*> items = Items();
  return FSelectedIndex >= 0 && FSelectedIndex < static_cast<int>(items.size()) ? items[FSelectedIndex] : nullptr;
}

void TFrame_MessageList::UpdateSelection() {
  FPaintLock.Lock();
  const std::vector<TFrame_MessageListItem*> items = Items();
  FSelectedControl = nullptr;
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    items[i]->SetSelected(i == FSelectedIndex);
    if (i == FSelectedIndex) FSelectedControl = items[i];
  }
  TFrame_MessageListItem* selected = SelectedItem();
  // Plus and minus change the repeat count, which applies here only to messages that end by
  // etDuration; Priority and Next need just a selected row.
  const bool counted = selected && selected->MessageItem() &&
                       selected->MessageItem()->ExpirationType == ThxAlertEndType::etDuration;
  button_plus->SetEnabled(counted);
  button_minus->SetEnabled(counted);
  Button_Priority->SetEnabled(selected != nullptr);
  Button_Next->SetEnabled(selected != nullptr);
  FPaintLock.Unlock();
}

void TFrame_MessageList::Button_NextClick() {
  // Flips the flag on the message itself; this method does not touch the row.
  if (TFrame_MessageListItem* item = SelectedItem()) item->MessageItem()->SetNext(!item->MessageItem()->Next());
}

void TFrame_MessageList::Button_PriorityClick() {
  if (TFrame_MessageListItem* item = SelectedItem())
    item->MessageItem()->SetPriority(!item->MessageItem()->Priority());
}

void TFrame_MessageList::button_plusClick() {
  TFrame_MessageListItem* item = SelectedItem();
  // The end type is tested again at the click instead of relying on the button's enabled state.
  if (!item || item->MessageItem()->ExpirationType != ThxAlertEndType::etDuration) return;
  item->MessageItem()->SetRepeatCount(item->MessageItem()->RepeatCount() + 1);
}

void TFrame_MessageList::button_minusClick() {
  TFrame_MessageListItem* item = SelectedItem();
  if (!item || item->MessageItem()->ExpirationType != ThxAlertEndType::etDuration) return;
  // The count stops at 1: 3 becomes 2, but 1 stays 1.
  item->MessageItem()->SetRepeatCount(std::max(1, item->MessageItem()->RepeatCount() - 1));
}

void TFrame_MessageList::Button_ShowHideClick() {
  if (!FQueue) return;
  const bool visible = !FQueue->Visible();
  FQueue->SetVisible(visible);
  // The atAlt queue is set to the same value rather than flipped, so both agree afterwards even if
  // they differed before.
  if (FAlertType == ThxAlertType::atLive)
    if (ThxMessageAlertsPtr alt = GetMessageAlerts(ThxAlertType::atAlt)) alt->SetVisible(visible);
  UpdateShowHideCaption();
}

void TFrame_MessageList::RemMessageID(TFrame_MessageListItem* Sender) {
  if (!Sender) return;
  // The id is copied because the row may be gone when the queued call runs. Passing this as the
  // key lets the destructor cancel the call.
  const std::u16string id = Sender->ID();
  // The rebuild that follows frees the row whose button is being clicked.
  platform::QueueProc(
      [this, id] {
        if (FQueue) FQueue->RemoveMessageAlert(id);
        // Removing from the live list also takes the message with the same id out of the atAlt
        // queue; other lists touch only their own queue.
        if (FAlertType == ThxAlertType::atLive)
          if (ThxMessageAlertsPtr alt = GetMessageAlerts(ThxAlertType::atAlt)) alt->RemoveMessageAlert(id);
      },
      this);
}

}  // namespace zv
