// The live panel's contiguous schedule strip: every item of the open
// schedule, in schedule order, as a header line (next-item marker, item
// number, type icon, title) above the thumbnails of all its slides, with a
// sticky header at the top that mirrors the item scrolled under it.
//
// The strip only mirrors the schedule list (ThxScheduleSelector) and hands
// edits to it: drops from the libraries and moves of slides or whole items
// go through the list's add and move operations. Guarantees:
// - at most one item frame per schedule item row id; item k (0-based) has
//   slide number k + 1, Top k and tab order k; UpdateList keeps the frame
//   of an item whose row id and content hash are unchanged and asks the
//   schedule list nothing about it (ScheduleQueries counts what it asks);
// - the current and next slide lists, the sticky header's item, the
//   dragged header and the pressed panel are null or belong to a live item
//   frame: freeing a frame clears every one of them that points into it,
//   and ends a header drag that ran from it, marker and picture removed
//   (the sticky header counts as the item it mirrors, for its press and
//   its drag);
// - changes of the selection raised while the selection lock is held are
//   ignored; the paint lock holds the scroll box's painting (updates off at
//   the first lock, on and one repaint at the last unlock, the header
//   refreshed then when it was asked meanwhile);
// - the drop marker (a 3-pixel line, or a 3-pixel box for a drop over an
//   item, in the theme's DragLine colour) is an overlay over the frame,
//   drawn and erased without touching the items' painting;
// - a drag near the strip's top or bottom edge scrolls it on a 10 ms timer
//   while the scroll bar is shown.
//
// The drag sources are told apart by what they offer the schedule
// (IhxScheduleMediaSource, IhxScheduleSongSource, ...; a presentation
// source listing ptTheme is the theme library), or by OnResolveSource
// when the main window sets it. Main thread only; the locks are counters.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HX.Controls.h"
#include "HXframe.Base.VCL.h"
#include "ZV.Options.h"
#include "ZV.PresentationsTypes.h"
#include "ZVctrl.SlideSelector.VCL.h"
#include "ZVframe.ContiguousSelectorItem.VCL.h"

class QPixmap;
class QTimer;
class QWidget;

namespace zv {

class IhxScheduleMediaSource;
class IhxSchedulePresentationSource;
class IhxScheduleScriptureSource;
class IhxScheduleSongSource;
class ThxBaseSelector;
class ThxButton;
class ThxImagePanel;
class ThxLabel;
class ThxPanel;
class ThxPresentation;
class ThxScheduleSelector;
enum class ThxScheduleDropKind : uint8_t;
class ThxScrollBox;
class ThxSlideSelectorSchedule;
class ThxToolBar;
class TFrame_SlideViewSizer;

// What a dragged object is to the strip's drops.
enum class ThxStripSourceKind : uint8_t { sskNone, sskMedia, sskSong, sskScripture, sskPresentation, sskTheme };

struct ThxStripDropSource {
  ThxStripSourceKind Kind = ThxStripSourceKind::sskNone;
  IhxScheduleMediaSource* Media = nullptr;
  IhxScheduleSongSource* Song = nullptr;
  IhxScheduleScriptureSource* Scripture = nullptr;
  IhxSchedulePresentationSource* Presentation = nullptr;
};

// The settings store keeps UserZoom and ShowText in the window-settings
// section named after the strip ("ContiguousSelector"), through
// IzvZoomTextList.
class TFrame_ContiguousSelector : public TFrame_Base, public IhxContiguousSelectorStrip, public IzvZoomTextList {
 public:
  explicit TFrame_ContiguousSelector(ThxComponent* AOwner);
  ~TFrame_ContiguousSelector() override;

  void Notification(ThxComponent* AComponent, TOperation Operation) override;
  void WndProc(TMessage& Message) override;
  void AlignControls(ThxControl* AControl, TRect& Rect) override;

  // Paint and selection locks (nested counters).
  void LockPaint();
  void UnLockPaint();
  bool IsSelectionLocked() const { return FSelectionLock > 0; }
  void LockSelection() { ++FSelectionLock; }
  void UnLockSelection() { --FSelectionLock; }

  // Items, in child order (the schedule's order after UpdateList).
  TFrame_ContiguousSelectorItem* Items(int Index) const;
  int ItemCount() const;
  int IndexOfPresRowID(int64_t RowID) const;
  TFrame_ContiguousSelectorItem* GetLastItem() const;
  void ClearItems();
  // Rebuilds the strip from the schedule list (nothing without one or
  // while hidden).
  void UpdateList();
  void UpdateTitle();
  void UpdateNextItemMarkers();
  void UpdateSpacer();
  // Clears the selection of every item list but Current.
  void ClearSelection(ThxSlideSelectorSchedule* Current);
  // The current list, else the first list with a selection.
  void SetFocus();
  bool Focused() const;

  ThxNextIndicator NextIndicator() const { return FNextIndicator; }
  void SetNextIndicator(ThxNextIndicator Value);
  int SoftAdvance() const { return FSoftAdvance; }
  void SetSoftAdvance(int Value) { FSoftAdvance = Value; }
  ThxScheduleSelector* ScheduleSelector() const { return FScheduleSelector; }
  void SetScheduleSelector(ThxScheduleSelector* Value);
  int SelectedCount() const;
  bool ShowText() const { return FShowText; }
  void SetShowText(bool Value) override;
  int UserZoom() const { return FUserZoom; }
  void SetUserZoom(int32_t Value) override;
  // IzvZoomTextList
  std::u16string GetName() const override { return Name(); }
  int32_t GetUserZoom() const override { return FUserZoom; }
  bool GetShowText() const override { return FShowText; }
  void ApplyZoom(int Zoom, bool ShowText);
  ThxSlideSelectorSchedule* CurrSlideSelector() const { return FCurrSlideSelector; }
  ThxSlideSelectorSchedule* NextSlideSelector() const { return FNextSlideSelector; }
  TFrame_ContiguousSelectorItem* TopFrame() const { return FTopFrame; }
  ThxControl* DragObject() const { return FDragObject; }
  ThxComponent* MouseDownObject() const { return FMouseDownObject; }
  // What UpdateList asked the schedule list (titles and types).
  int ScheduleQueries() const { return FScheduleQueries; }

  // The live path.
  ThxPresentationType GetLivePresentationType() const { return ptNone; }
  bool GetScheduleInfo(std::u16string& Title, std::u16string& Content, int& TextStyle, int64_t SlideRowID,
                       int64_t PresRowID);
  void SelectLiveIndex(const std::u16string& Hash, int SlideNo, bool ForceSelection, int64_t PresRowID);
  bool GetCurrentPresIDAndSlideNum(std::u16string& Hash, int64_t& PresID, int& SlideNum) const;
  void SelectNextPresentation(ThxPresentation* Presentation, int SelectedIndexOverride, bool WantIndicator);
  void ResetToCurrent();
  ThxPresentationTypes GetSelectedTypes(ThxSlideSelectorSchedule* SlideSelector, bool& CanDropNode,
                                        bool& NeedKeyValidation, int64_t DstPresRowID);
  void ScrollSlideIntoView(ThxSlideSelectorSchedule* SlideSelector, int Index, bool WholeItem);
  // A slide's rectangle in scroll-box coordinates with its item's header
  // above it and the scroll bars' margins around.
  TRect GetSlideRect(ThxSlideSelectorSchedule* SlideSelector, int Index) const;

  // Edits handed to the schedule list.
  void AddMediaFromSelector(IhxScheduleMediaSource& Selector, int64_t SlideRowID, int64_t PresRowID);
  void AddSongsFromSelector(IhxScheduleSongSource& Selector, int64_t SlideRowID, int64_t PresRowID);
  void AddScripturesFromSelector(IhxScheduleScriptureSource& Selector, int64_t SlideRowID, int64_t PresRowID);
  void AddPresentationFromSelector(IhxSchedulePresentationSource& Selector, int64_t SlideRowID, int64_t PresRowID);
  void MoveSelectedItems(const std::vector<int64_t>& RowIDs, int64_t SlideRowID, int64_t PresRowID);
  void MoveSelectedItems(ThxSlideSelectorSchedule* SlideSelector, int64_t SlideRowID, int64_t PresRowID);
  void MoveSelectedItems(ThxControl* HeaderPanel, int64_t SlideRowID, int64_t PresRowID);

  // Drags and drops. The full form carries a drop out.
  void DoDragDrop(ThxComponent* Sender, ThxComponent* Source, int X, int Y, int64_t PresRowID, int64_t SlideRowID,
                  bool DropNew, bool DropNode, bool DropOver);
  // A drop on the live header or the spacer.
  void PanelDragDrop(ThxControl* Sender, ThxComponent* Source, int X, int Y);
  ThxStripDropSource ResolveSource(ThxComponent* Source) const;
  void DrawDragLine(const TRect& R, bool WantSquare);
  void EraseDragLine(bool Force);
  const TRect& DragLineRect() const { return FDragLineRect; }
  bool DragRectSquare() const { return FDragRectSquare; }
  // The main window's message preview hands every mouse move of a drag.
  void MouseDragPreview();
  void StartDragScroll();
  void DragScrollTimerTick();
  bool DragScrollTimerRunning() const;
  void ScrollTo(int Position);
  // The picture of the dragged header and its hot spot.
  const QPixmap* DragImage() const { return FDragImage.get(); }

  // The view sizer.
  void ToolButton_LiveSelectorViewSizerClick();
  void ToolButton_LiveSelectorViewSizerDropDown();
  std::u16string ViewSizerIcon() const;

  // IhxContiguousSelectorStrip
  ThxComponent* ItemOwner() override;
  ThxWinControl* ItemScrollBox() override;
  ThxScheduleItemCache* ScheduleList() override;
  void DoSelChange(ThxComponent* Sender) override;
  void DoDragOverEx(ThxBaseSelector* Sender, ThxComponent* Source, int X, int Y, int Index, int State,
                    bool& AcceptNew, bool& AcceptOver, bool& AcceptNode) override;
  void DoDragDrop(ThxBaseSelector* Sender, ThxComponent* Source, int X, int Y) override;
  void PanelDragOver(ThxControl* Sender, ThxComponent* Source, int X, int Y, int State, bool& Accept) override;
  bool DropOver() const override { return FDropOver; }
  bool DropNew() const override { return FDropNew; }
  void DropOnItem(ThxComponent* Source, bool DropOver, bool DropNew, int64_t PresRowID, int X, int Y) override;
  void LiveHeaderMouseDown(ThxControl* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void LiveHeaderMouseMove(ThxControl* Sender, TShiftState Shift, int X, int Y) override;
  void LiveHeaderMouseUp(ThxControl* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) override;

  ThxNotifyEvent OnSelChange;
  ThxBaseSelector::TDragOverExEvent OnDragOverEx;
  std::function<void(ThxComponent* Sender, ThxComponent* Source, int X, int Y)> OnDragDrop;
  // Tells what a dragged object is; unset, its interfaces tell.
  std::function<ThxStripDropSource(ThxComponent* Source)> OnResolveSource;
  // The screen cursor (Qt's unless a test sets it) and whether the mouse
  // is dragging over the strip.
  std::function<TPoint()> CursorPos;

  ThxPanel* Panel_Empty = nullptr;
  ThxPanel* Panel_Main = nullptr;
  ThxScrollBox* ScrollBox = nullptr;
  ThxPanel* Panel_ToolBarLive = nullptr;
  ThxToolBar* ToolBar_LiveLeft = nullptr;
  ThxImagePanel* ImagePanel_Next = nullptr;
  ThxLabel* Label_ItemNo = nullptr;
  ThxImagePanel* ImagePanel_Icon = nullptr;
  ThxLabel* Label_Title = nullptr;
  ThxToolBar* ToolBar_LiveRight = nullptr;
  ThxButton* ToolButton_LiveSelectorViewSizer = nullptr;
  ThxPanel* Panel_Spacer = nullptr;
  std::unique_ptr<QTimer> DragScrollTimer;

 private:
  std::vector<TFrame_ContiguousSelectorItem*> ItemFrames() const;
  TFrame_ContiguousSelectorItem* ItemOfPanel(ThxControl* Panel) const;
  // The item a header panel stands for: the sticky header's is the item
  // its drag took, else the item it shows.
  TFrame_ContiguousSelectorItem* ItemOfHeader(ThxControl* HeaderPanel) const;
  TFrame_ContiguousSelectorItem* ItemOfList(ThxSlideSelectorSchedule* List) const;
  // Clears what points into Item before it is freed.
  void ForgetItem(TFrame_ContiguousSelectorItem* Item);
  void EndHeaderDrag();
  bool OverStrip(bool PanelsOnly) const;
  TPoint Cursor() const;
  // The strip's panel a drop can land on under a screen point (header,
  // item header, spacer), else null; and whether the point is in the strip.
  ThxPanel* DropPanelAt(const TPoint& Screen) const;
  bool InStrip(const TPoint& Screen) const;
  void HeaderDragMove();
  void SettleItemHeights();
  void RouteHeaderMouse(ThxWinControl* Panel, ThxWinControl* Bar);
  void SizerChange(TFrame_SlideViewSizer* Sizer);
  int ScheduleItemNoOfSelection() const;

  bool FInited = false;
  int FLockCount = 0;
  ThxScheduleSelector* FScheduleSelector = nullptr;
  int FIndex = 0;
  ThxSlideSelectorSchedule* FCurrSlideSelector = nullptr;
  ThxSlideSelectorSchedule* FNextSlideSelector = nullptr;
  int FSelectionLock = 0;
  bool FWantUpdateTitle = false;
  TRect FDragLineRect;
  TRect FDragControlRect;
  bool FDragRectSquare = false;
  TFrame_ContiguousSelectorItem* FTopFrame = nullptr;
  ThxComponent* FMouseDownObject = nullptr;
  ThxControl* FDragObject = nullptr;
  bool FWantDrag = false;
  TPoint FClickPoint;
  TPoint FCursorPos;
  std::unique_ptr<QPixmap> FDragImage;
  TPoint FDragHotSpot;
  int FUserZoom = 52;
  bool FShowText = false;
  bool FDropNew = false;
  bool FDropOver = false;
  // The drop kind the last drop gave the schedule list.
  ThxScheduleDropKind FDropKind{};
  ThxNextIndicator FNextIndicator = niNone;
  int FSoftAdvance = 0;
  int FScheduleQueries = 0;
  bool FDestroying = false;
  // A drag of the control library is over one of the strip's panels (from
  // its first drag-over until it leaves or drops).
  bool FPanelDragActive = false;
  // The panel the header drag is over now (null: none) and its answer.
  ThxControl* FDragTarget = nullptr;
  // The item a drag of the sticky header took: the header shows the next
  // item once the strip scrolls on under the drag.
  int64_t FDragTopRowID = 0;
  bool FDragAccepted = false;
  QWidget* FMarker = nullptr;
  std::unique_ptr<QWidget> FDragPicture;
  std::u16string FViewSizerIcon = u"view_large";
};

}  // namespace zv
