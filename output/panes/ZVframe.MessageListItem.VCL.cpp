/*
 * Builds one row of a message list and keeps it in step with its message through two registries
 * keyed by the message's address. The constructor makes the controls, enters the row under its
 * message and sees that the message has its hook; the destructor takes the row out again. A change
 * in a message runs from the hook through the row registry to RefreshItem of the rows found there.
 * Clicks go the other way: selecting and removing are handed to the owning list, and the row
 * changes neither the queue nor its own selection.
 */
#include "ZVframe.MessageListItem.VCL.h"

#include <map>
#include <vector>

#include "HX.Colors.h"
#include "HX.SysUtils.h"
#include "HX.ThemeColors.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.ImagePanel.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "Platform.MainThread.h"
#include "ZV.PaneRows.h"
#include "ZVframe.MessageList.VCL.h"

namespace zv {

namespace {

// The gap between rows is not part of this: the constructor adds 1, so rows start at 0, 25, 50 and
// so on.
constexpr int kRowHeight = 24;

// Name may be empty: RefreshItem passes an empty name for a message that is neither priority,
// current nor next, which replaces the picture shown before.
void SetPicture(ThxImagePanel& Panel, const std::u16string& Name) {
  Panel.Pictures().Normal().SetImageCollectionName(u"svg_light");
  Panel.Pictures().Normal().SetImageName(Name);
}

// The rows showing each message, by the message's address (only compared,
// never followed: the message may be gone when a queued refresh looks).
// Main thread only.
std::map<const ThxMessageAlertItem*, std::vector<TFrame_MessageListItem*>>& RowsByMessage() {
  static std::map<const ThxMessageAlertItem*, std::vector<TFrame_MessageListItem*>> rows;
  return rows;
}

// The messages whose OnChange holds the hook below (weakly: an address
// taken again by a new message does not count as hooked).
std::map<const ThxMessageAlertItem*, std::weak_ptr<ThxMessageAlertItem>>& HookedMessages() {
  static std::map<const ThxMessageAlertItem*, std::weak_ptr<ThxMessageAlertItem>> hooked;
  return hooked;
}

// Finding no entry is normal: the last row of the message may have gone between the queuing of the
// call and its run.
void RefreshRowsOf(const ThxMessageAlertItem* Message) {
  auto& rows = RowsByMessage();
  auto it = rows.find(Message);
  if (it == rows.end()) return;
  // A refresh frees no row, but copy anyway: the list is the registry's.
  const std::vector<TFrame_MessageListItem*> shown = it->second;
  for (TFrame_MessageListItem* row : shown) row->RefreshItem();
}

// The one hook of a message: it holds no row, so a row freed between the
// display thread's reading of OnChange and its call is never reached; off
// the main thread it queues a look-up of the rows shown by then.
void MessageChanged(ThxMessageAlertItem& Sender) {
  // Only the address travels into the queued call, so the call does not keep the message alive. It
  // is tied to the registry's address rather than to a frame, because rows of several lists may be
  // waiting for the same change.
  const ThxMessageAlertItem* key = &Sender;
  if (platform::IsMainThread())
    RefreshRowsOf(key);
  else
    platform::QueueProc([key] { RefreshRowsOf(key); }, &RowsByMessage());
}

// Must run on every row creation, even for a message already hooked, since the registry entry is
// per row and the hook per message.
void ShowMessageInRow(ThxMessageAlertItem& Message, TFrame_MessageListItem* Row) {
  RowsByMessage()[&Message].push_back(Row);
  auto& hooked = HookedMessages();
  // Drops the entries of messages that are gone. Without this the map would grow with each message
  // ever shown, as nothing else removes from it.
  for (auto it = hooked.begin(); it != hooked.end();) it = it->second.expired() ? hooked.erase(it) : std::next(it);
  auto it = hooked.find(&Message);
  if (it != hooked.end() && it->second.lock().get() == &Message) return;
  // Written once, as the message's first row is made: never again while
  // the display thread may be reading it.
  Message.OnChange = MessageChanged;
  // Needs a message already owned by a shared_ptr; shared_from_this throws otherwise. The map
  // keeps a weak pointer, so being hooked does not prolong the message's life.
  std::shared_ptr<ThxMessageAlertItem> shared = Message.shared_from_this();
  hooked[&Message] = shared;
}

// Removes this row and leaves other rows of the same message in place. The entry goes with its
// last row, so a message found in the registry has at least one row.
void ForgetRow(const ThxMessageAlertItem& Message, TFrame_MessageListItem* Row) {
  auto& rows = RowsByMessage();
  auto it = rows.find(&Message);
  if (it == rows.end()) return;
  std::erase(it->second, Row);
  if (it->second.empty()) rows.erase(it);
}

}  // namespace

TFrame_MessageListItem::TFrame_MessageListItem(ThxComponent* AOwner, ThxWinControl* AParent, ThxControl* After,
                                               TFrame_MessageList* Frame, const ThxMessageAlertItemPtr& MessageItem,
                                               int Index)
    : TFrame_Base(AOwner), FID(MessageItem ? MessageItem->ID() : std::u16string()), FFrame(Frame),
      FMessageItem(MessageItem) {
  SetName(u"MessageItem" + Utf8ToUtf16(std::to_string(Index)));
  SetParent(AParent);
  // Placed by the row above: with After at top 25 and height 24 this row gets top 50. Without a
  // parent the width falls back to 300.
  SetBounds(0, After ? After->Top() + After->Height() + 1 : 0, AParent ? AParent->Width() : 300, kRowHeight);
  SetAlign(alTop);
  // The cast gives null both for no After and for one that is not a windowed control; either way
  // the tab order starts at 0.
  const auto* previous = dynamic_cast<ThxWinControl*>(After);
  SetTabOrder(previous ? previous->TabOrder() + 1 : 0);

  Panel_Main = MakePaneChild<ThxPanel>(this, this, alClient, Width(), u"Panel_Main");
  ImagePanel_Icon = MakePaneChild<ThxImagePanel>(this, Panel_Main, alLeft, 30, u"ImagePanel_Icon");
  Label_Count = MakePaneChild<ThxLabel>(this, Panel_Main, alLeft, 50, u"Label_Count");
  ImagePanel_Exp = MakePaneChild<ThxImagePanel>(this, Panel_Main, alLeft, 50, u"ImagePanel_Exp");
  Button_Remove = MakePaneChild<ThxImageButton>(this, Panel_Main, alRight, 24, u"Button_Remove");
  Label_MessageID = MakePaneChild<ThxLabel>(this, Panel_Main, alClient, 200, u"Label_MessageID");
  SetRemovePicture(u"searchcancel_off");
  Button_Remove->Pictures().NormalOver().SetImageCollectionName(u"svg_light");
  Button_Remove->Pictures().NormalOver().SetImageName(u"searchcancel_highlight_hover");
  Button_Remove->Pictures().Down().SetImageCollectionName(u"svg_light");
  Button_Remove->Pictures().Down().SetImageName(u"searchcancel_highlight_on");
  Button_Remove->OnClick = [this](ThxComponent*) {
    if (FFrame) FFrame->RemMessageID(this);
  };
  // One handler is copied to the panel and to the children lying over it, so a press on the icon,
  // the count or the caption selects the row just as one on the bare panel does.
  auto down = [this](ThxControl* C, TMouseButton B, TShiftState S, int X, int Y) { Panel_MainMouseDown(C, B, S, X, Y); };
  Panel_Main->OnMouseDown = down;
  Label_Count->OnMouseDown = down;
  Label_MessageID->OnMouseDown = down;
  ImagePanel_Icon->OnMouseDown = down;

  // A row without a message is never registered, and the destructor tests the same pointer, so
  // entering and leaving stay paired. The controls must exist by now, because RefreshItem writes
  // to them.
  if (FMessageItem) ShowMessageInRow(*FMessageItem, this);
  RefreshItem();
}

TFrame_MessageListItem::~TFrame_MessageListItem() {
  if (FMessageItem) ForgetRow(*FMessageItem, this);
}

void TFrame_MessageListItem::RefreshItem() {
  if (!FMessageItem) return;
  const bool current = FMessageItem->Current();
  // Priority is tested first, then current, then next. A priority message that is also current
  // gets the combined arrow_exclamation; a current one that is also next shows just the arrow.
  if (FMessageItem->Priority())
    FStatusPicture = current ? u"arrow_exclamation" : u"exclamation";
  else if (current)
    FStatusPicture = u"arrowright";
  else if (FMessageItem->Next())
    FStatusPicture = u"letter_n";
  else
    FStatusPicture.clear();
  SetPicture(*ImagePanel_Icon, FStatusPicture);
  // The count and the picture exclude each other: one is shown as the other is hidden. A message
  // with 3 passes left shows "3" and has an empty FExpPicture.
  if (FMessageItem->ExpirationType == ThxAlertEndType::etDuration) {
    Label_Count->SetCaption(Utf8ToUtf16(std::to_string(FMessageItem->RepeatCount())));
    Label_Count->SetVisible(true);
    ImagePanel_Exp->SetVisible(false);
    FExpPicture.clear();
  } else {
    FExpPicture = FMessageItem->ExpirationType == ThxAlertEndType::etManual ? u"repeat_on" : u"stop_watch";
    SetPicture(*ImagePanel_Exp, FExpPicture);
    ImagePanel_Exp->SetVisible(true);
    Label_Count->SetVisible(false);
  }
  Label_MessageID->SetCaption(FMessageItem->Caption());
}

// Relies on RefreshItem having set the label's visibility, which tells the two kinds of ending
// apart.
std::u16string TFrame_MessageListItem::EndShown() const {
  return Label_Count->Visible() ? Label_Count->Caption() : FExpPicture;
}

// Changes the resting picture alone; the hover and pressed pictures set by the constructor serve
// both selection states.
void TFrame_MessageListItem::SetRemovePicture(const char16_t* Name) {
  Button_Remove->Pictures().Normal().SetImageCollectionName(u"svg_light");
  Button_Remove->Pictures().Normal().SetImageName(Name);
}

void TFrame_MessageListItem::SetSelected(bool Value) {
  if (Value == FSelected) return;
  FSelected = Value;
  const ThxThemeColorItem* item = ThemeColors().ActiveColorItem();
  // Without an active theme item a selected row takes the plain look below, though FSelected is
  // still true.
  if (Value && item) {
    Panel_Main->SetColor(AlphaColorToColorOrNone(item->SelectorSelection));
    const TColor text = AlphaColorToColorOrNone(item->SelectorSelectionTextColor);
    for (ThxLabel* label : {Label_Count, Label_MessageID}) {
      // The font is copied, changed and set back, so the label keeps its other font properties and
      // takes the new colour through its setter.
      TFont font = label->Font();
      font.Color = text;
      label->SetFont(font);
    }
    SetRemovePicture(u"searchcancel_highlight_off");
  } else {
    Panel_Main->SetParentColor(true);
    for (ThxLabel* label : {Label_Count, Label_MessageID}) {
      TFont font = label->Font();
      font.Color = SystemColor(COLOR_WINDOWTEXT);
      label->SetFont(font);
    }
    SetRemovePicture(u"searchcancel_off");
  }
}

void TFrame_MessageListItem::Panel_MainMouseDown(ThxControl*, TMouseButton, TShiftState, int, int) {
  if (FFrame) FFrame->SelectItem(this);
}

}  // namespace zv
