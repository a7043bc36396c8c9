// One item of the contiguous schedule strip: a header line (item number,
// type icon, title, the next-item marker) above the item's slide list. The
// strip lives in a higher layer; the frame reaches it only through
// IhxContiguousSelectorStrip, which the strip implements, so the frame's
// list, drags and drops and the live header's mouse go to the strip's
// handlers. The frame follows its list's height (a longer item grows the
// frame). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "HX.Controls.h"
#include "HXframe.Base.VCL.h"
#include "ZV.PresentationsTypes.h"

namespace zv {

class ThxBaseSelector;
class ThxImagePanel;
class ThxLabel;
class ThxPanel;
class ThxScheduleItemCache;
class ThxSlideSelectorSchedule;
class ThxToolBar;

// What an item frame asks of the strip that holds it.
class IhxContiguousSelectorStrip {
 public:
  virtual ~IhxContiguousSelectorStrip() = default;
  // The owner the strip gives its items, the scroll box they sit in and the
  // schedule list they read.
  virtual ThxComponent* ItemOwner() = 0;
  virtual ThxWinControl* ItemScrollBox() = 0;
  virtual ThxScheduleItemCache* ScheduleList() = 0;
  // The slide lists' events.
  virtual void DoSelChange(ThxComponent* Sender) = 0;
  virtual void DoDragOverEx(ThxBaseSelector* Sender, ThxComponent* Source, int X, int Y, int Index, int State,
                            bool& AcceptNew, bool& AcceptOver, bool& AcceptNode) = 0;
  virtual void DoDragDrop(ThxBaseSelector* Sender, ThxComponent* Source, int X, int Y) = 0;
  // The header panel's drag-over and the drop on it.
  virtual void PanelDragOver(ThxControl* Sender, ThxComponent* Source, int X, int Y, int State, bool& Accept) = 0;
  virtual bool DropOver() const = 0;
  virtual bool DropNew() const = 0;
  virtual void DropOnItem(ThxComponent* Source, bool DropOver, bool DropNew, int64_t PresRowID, int X, int Y) = 0;
  // The live header's mouse.
  virtual void LiveHeaderMouseDown(ThxControl* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) = 0;
  virtual void LiveHeaderMouseMove(ThxControl* Sender, TShiftState Shift, int X, int Y) = 0;
  virtual void LiveHeaderMouseUp(ThxControl* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) = 0;
};

class TFrame_ContiguousSelectorItem : public TFrame_Base {
 public:
  // Named "ContiguousSelectorItem" + Index, placed below After (or at the
  // top), showing the item PresRowID with its presentation's Hash.
  TFrame_ContiguousSelectorItem(IhxContiguousSelectorStrip* Frame, int64_t PresRowID, const std::u16string& Hash,
                                TFrame_ContiguousSelectorItem* After, int Index);
  ~TFrame_ContiguousSelectorItem() override;

  int64_t GetPresRowID() const;
  std::u16string GetHash() const;
  int64_t PresRowID() const { return GetPresRowID(); }
  std::u16string Hash() const { return GetHash(); }
  void Refresh(int64_t PresRowID, const std::u16string& Hash);
  int SlideNo() const { return FSlideNo; }
  void SetSlideNo(int Value);
  const std::u16string& Title() const { return FTitle; }
  void SetTitle(const std::u16string& Value);
  ThxPresentationType PresentationType() const { return FPresentationType; }
  void SetPresentationType(ThxPresentationType Value);
  // Scales the frame from the text height it is laid out for to the
  // application font's at PixelsPerInch.
  void DPIChanged(int PixelsPerInch);

  ThxPanel* Panel_Main = nullptr;
  ThxPanel* Panel_ToolBar = nullptr;
  ThxToolBar* ToolBar_Left = nullptr;
  ThxLabel* Label_Title = nullptr;
  ThxLabel* Label_ItemNo = nullptr;
  ThxImagePanel* ImagePanel_Icon = nullptr;
  ThxImagePanel* ImagePanel_Next = nullptr;
  ThxSlideSelectorSchedule* SlideSelectorSchedule = nullptr;

 private:
  void UpdateHeader();
  void FollowListHeight();

  IhxContiguousSelectorStrip* FFrame;
  int FSlideNo = 0;
  std::u16string FTitle;
  ThxPresentationType FPresentationType = ptNone;
  int FLastPPI = 96;
  int FLastTextHeight = 15;  // the design's text height at 96 pixels per inch
};

}  // namespace zv
