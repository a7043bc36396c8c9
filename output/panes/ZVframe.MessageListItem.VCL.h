// One row of a message list: the status picture of a queued message
// (current, next, priority), its remaining passes or how it ends, its
// caption and a remove button.
//
// Guarantees:
// - The message's change notification may come from the display thread
//   (passes are counted there). Each message gets one hook, written when
//   its first row is made and never again (so the display thread never
//   reads it while it is written); the hook holds no row: on the main
//   thread it refreshes the rows showing the message, off it it queues that
//   look-up. A row leaves the look-up when it goes, so nothing reaches a
//   row (or a list) that is gone, whenever the thread read the hook.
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
};

}  // namespace zv
