// One row of a message list: the status picture of a queued message
// (current, next, priority), its remaining passes or how it ends, its
// caption and a remove button.
//
// Guarantees:
// - The message's change notification may come from the display thread
//   (passes are counted there). The hook the row sets holds only a weak
//   reference to the row: off the main thread it queues the refresh (the
//   row as owner, dropped by the row's destructor), on the main thread it
//   refreshes at once; either way nothing reaches a row that is gone.
// - The hook is not taken back when the row goes: writing the message's
//   OnChange while the display thread reads it would race, and the hook
//   left behind does nothing once its row is freed.
// - Main thread only (apart from the hook above).
#pragma once

#include <memory>
#include <string>

#include "HXframe.Base.VCL.h"
#include "ZV.MessageAlertsItem.h"

namespace zv {

class ThxImageButton;
class ThxImagePanel;
class ThxLabel;
class ThxPanel;
class TFrame_MessageList;

class TFrame_MessageListItem : public TFrame_Base {
 public:
  // A row placed one pixel below After (at the top without) in AParent.
  TFrame_MessageListItem(ThxComponent* AOwner, ThxWinControl* AParent, ThxControl* After, TFrame_MessageList* Frame,
                         const ThxMessageAlertItemPtr& MessageItem, int Index);
  ~TFrame_MessageListItem() override;

  void RefreshItem();
  bool Selected() const { return FSelected; }
  void SetSelected(bool Value);
  const ThxMessageAlertItemPtr& MessageItem() const { return FMessageItem; }
  const std::u16string& ID() const { return FID; }
  // The status picture's name ("" for none) and how the end is shown:
  // the count, or the picture "repeat_on" or "stop_watch".
  std::u16string StatusPicture() const { return FStatusPicture; }
  std::u16string EndShown() const;

  ThxPanel* Panel_Main;
  ThxImagePanel* ImagePanel_Icon;
  ThxLabel* Label_Count;
  ThxImagePanel* ImagePanel_Exp;
  ThxLabel* Label_MessageID;
  ThxImageButton* Button_Remove;

 private:
  void Panel_MainMouseDown(ThxControl*, TMouseButton, TShiftState, int, int);
  void SetRemovePicture(const char16_t* Name);

  std::u16string FID;
  TFrame_MessageList* FFrame;
  bool FSelected = false;
  ThxMessageAlertItemPtr FMessageItem;
  std::u16string FStatusPicture, FExpPicture;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace zv
