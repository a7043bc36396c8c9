/*
 * Builds a header above a slide list in code and keeps the frame as tall as the two together. The
 * constructor wires events to the strip behind FFrame, then connects the list to the schedule and
 * gives it its item, in that order. Later, Refresh passes a new row id and hash to the list, while
 * the number, title and type setters go through UpdateHeader. The list's own resize drives
 * FollowListHeight, which passes the height outward to Panel_Main and the frame. FFrame may be
 * null: the frame then gets no parent here and the handlers do nothing.
 */
#include "ZVframe.ContiguousSelectorItem.VCL.h"

#include "HX.DPIHelper.VCL.h"
#include "HX.PictureHelper.h"
#include "HX.Strings.h"
#include "HXctrl.ImagePanel.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.ToolBar.VCL.h"
#include "ZV.IconNames.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVctrl.SlideSelectorSchedule.VCL.h"

namespace zv {

namespace {

// The header's text height the frame is laid out for, at 96 pixels per inch.
constexpr int kDesignTextHeight = 15;

void SetPicture(ThxImagePanel& Panel, const std::u16string& Collection, const std::u16string& Image) {
  ThxPictureHelper& picture = Panel.Pictures().Normal();
  picture.SetImageCollectionName(Collection);
  picture.SetImageName(Image);
  Panel.Invalidate();
}

}  // namespace

TFrame_ContiguousSelectorItem::TFrame_ContiguousSelectorItem(IhxContiguousSelectorStrip* Frame, int64_t PresRowID,
                                                             const std::u16string& Hash,
                                                             TFrame_ContiguousSelectorItem* After, int Index)
    : TFrame_Base(Frame ? Frame->ItemOwner() : nullptr), FFrame(Frame) {
  SetName(u"ContiguousSelectorItem" + Format(u"%d", Index));
  if (FFrame) SetParent(FFrame->ItemScrollBox());
  if (After) {
    // The position is set before alTop takes effect, so the frame already lies below After: with
    // After at 0 and 120 high, this one starts at 121.
    SetTop(After->Top() + After->Height() + 1);
    SetTabOrder(After->TabOrder() + 1);
  } else {
    SetTop(0);
    SetTabOrder(0);
  }
  SetAlign(alTop);

  Panel_Main = new ThxPanel(this);
  Panel_Main->SetName(u"Panel_Main");
  Panel_Main->SetParent(this);
  Panel_Main->SetAlign(alTop);
  Panel_ToolBar = new ThxPanel(this);
  Panel_ToolBar->SetName(u"Panel_ToolBar");
  Panel_ToolBar->SetParent(Panel_Main);
  Panel_ToolBar->SetAlign(alTop);
  // 15 + 8 gives a header 23 pixels high; the icon and marker panels are 15 + 4 = 19 wide.
  // DPIChanged starts scaling from this same 15.
  Panel_ToolBar->SetHeight(kDesignTextHeight + 8);
  ToolBar_Left = new ThxToolBar(this);
  ToolBar_Left->SetName(u"ToolBar_Left");
  ToolBar_Left->SetParent(Panel_ToolBar);
  ToolBar_Left->SetAlign(alClient);
  Label_ItemNo = new ThxLabel(this);
  Label_ItemNo->SetName(u"Label_ItemNo");
  Label_ItemNo->SetParent(ToolBar_Left);
  Label_ItemNo->SetAlign(alLeft);
  Label_ItemNo->SetCaption(u"1");
  ImagePanel_Icon = new ThxImagePanel(this);
  ImagePanel_Icon->SetName(u"ImagePanel_Icon");
  ImagePanel_Icon->SetParent(ToolBar_Left);
  ImagePanel_Icon->SetAlign(alLeft);
  ImagePanel_Icon->SetWidth(kDesignTextHeight + 4);
  SetPicture(*ImagePanel_Icon, u"svg_buttons_small", u"image");
  Label_Title = new ThxLabel(this);
  Label_Title->SetName(u"Label_Title");
  Label_Title->SetParent(ToolBar_Left);
  Label_Title->SetAlign(alClient);
  Label_Title->SetCaption(u"Title");
  ImagePanel_Next = new ThxImagePanel(this);
  ImagePanel_Next->SetName(u"ImagePanel_Next");
  ImagePanel_Next->SetParent(ToolBar_Left);
  ImagePanel_Next->SetAlign(alRight);
  ImagePanel_Next->SetWidth(kDesignTextHeight + 4);
  SetPicture(*ImagePanel_Next, u"svg_buttons_small", u"nextitem_off");

  Panel_ToolBar->OnDragOver = [this](ThxControl* Sender, ThxComponent* Source, int X, int Y, int State,
                                     bool& Accept) {
    if (FFrame) FFrame->PanelDragOver(Sender, Source, X, Y, State, Accept);
  };
  Panel_ToolBar->OnDragDrop = [this](ThxControl* Sender, ThxComponent* Source, int X, int Y) {
    // The over and new flags are read back from the strip, and the row id is asked for at drop
    // time, so a drop after Refresh goes to the item shown then. A hidden list gives row id 0.
    if (FFrame && Sender == Panel_ToolBar)
      FFrame->DropOnItem(Source, FFrame->DropOver(), FFrame->DropNew(), GetPresRowID(), X, Y);
  };
  Panel_ToolBar->OnMouseDown = [this](ThxControl* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (FFrame) FFrame->LiveHeaderMouseDown(Sender, Button, Shift, X, Y);
  };
  Panel_ToolBar->OnMouseMove = [this](ThxControl* Sender, TShiftState Shift, int X, int Y) {
    if (FFrame) FFrame->LiveHeaderMouseMove(Sender, Shift, X, Y);
  };
  Panel_ToolBar->OnMouseUp = [this](ThxControl* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (FFrame) FFrame->LiveHeaderMouseUp(Sender, Button, Shift, X, Y);
  };

  SlideSelectorSchedule = new ThxSlideSelectorSchedule(this);
  SlideSelectorSchedule->SetName(u"SlideSelectorSchedule");
  SlideSelectorSchedule->SetParent(Panel_Main);
  SlideSelectorSchedule->SetAlign(alTop);
  SlideSelectorSchedule->SetVisible(true);
  SlideSelectorSchedule->OnSelChange = [this](ThxComponent* Sender) {
    if (FFrame) FFrame->DoSelChange(Sender);
  };
  SlideSelectorSchedule->OnDragOverEx = [this](ThxBaseSelector* Sender, ThxComponent* Source, int X, int Y,
                                               int Index, int State, bool& AcceptNew, bool& AcceptOver,
                                               bool& AcceptNode) {
    if (FFrame) FFrame->DoDragOverEx(Sender, Source, X, Y, Index, State, AcceptNew, AcceptOver, AcceptNode);
  };
  SlideSelectorSchedule->OnDragDrop = [this](ThxBaseSelector* Sender, ThxComponent* Source, int X, int Y) {
    if (FFrame) FFrame->DoDragDrop(Sender, Source, X, Y);
  };
  // The list's thumbnails come through the schedule list's builder: without
  // it the boxes stayed empty.
  if (ThxScheduleItemCache* schedule = FFrame ? FFrame->ScheduleList() : nullptr)
    if (ThxDataSourceSchedule* source = schedule->ScheduleDataSource())
      SlideSelectorSchedule->SetThumbnailBuilderOwner(source->ThumbnailBuilderOwner());
  // A window handle needs a parent window, so a frame built without a strip skips this step.
  if (Parent()) SlideSelectorSchedule->HandleNeeded();
  SlideSelectorSchedule->InitSelector();
  // The schedule list comes before the item: setting a different list forgets the item, so after
  // Refresh it would discard the row id and hash just given.
  SlideSelectorSchedule->SetScheduleSelector(FFrame ? FFrame->ScheduleList() : nullptr);
  SlideSelectorSchedule->Refresh(PresRowID, Hash);
  SlideSelectorSchedule->SetUserZoom(25);
  SlideSelectorSchedule->SetAutoSize(true);
  SlideSelectorSchedule->SetNoSelectionValid(true);
  SlideSelectorSchedule->SetEditorMode(emPartial);
  SlideSelectorSchedule->BringToFront();
  // The handler is set only now, so resizes during the setup above are not followed one by one;
  // the direct call after it brings the heights in line once.
  SlideSelectorSchedule->OnResize = [this](ThxControl*) { FollowListHeight(); };
  FollowListHeight();
  ThemeOnCreate();
}

TFrame_ContiguousSelectorItem::~TFrame_ContiguousSelectorItem() {
  // Cleared first so that events the list raises while it is being deleted find no strip to call.
  FFrame = nullptr;
  // The list goes first: its refresh thread must not outlive the frame.
  delete SlideSelectorSchedule;
  SlideSelectorSchedule = nullptr;
}

// The panels take the list's new height, and the frame the panels'.
void TFrame_ContiguousSelectorItem::FollowListHeight() {
  if (!Panel_Main || !SlideSelectorSchedule) return;
  // A hidden list counts as zero high, which leaves the header alone: 23 at the design size, or 23
  // + 200 = 223 with a list 200 high.
  const int height = Panel_ToolBar->Height() + (SlideSelectorSchedule->Visible() ? SlideSelectorSchedule->Height() : 0);
  if (Panel_Main->Height() != height) Panel_Main->SetHeight(height);
  if (Height() != height) SetHeight(height);
}

// A frame whose list is hidden stands for no item: it reports row id 0 here and an empty hash, and
// Refresh leaves its list untouched.
int64_t TFrame_ContiguousSelectorItem::GetPresRowID() const {
  return SlideSelectorSchedule && SlideSelectorSchedule->Visible() ? SlideSelectorSchedule->PresRowID() : 0;
}

std::u16string TFrame_ContiguousSelectorItem::GetHash() const {
  return SlideSelectorSchedule && SlideSelectorSchedule->Visible() ? SlideSelectorSchedule->Hash() : std::u16string();
}

void TFrame_ContiguousSelectorItem::Refresh(int64_t PresRowID, const std::u16string& Hash) {
  if (SlideSelectorSchedule && SlideSelectorSchedule->Visible()) SlideSelectorSchedule->Refresh(PresRowID, Hash);
}

void TFrame_ContiguousSelectorItem::SetSlideNo(int Value) {
  // The three header setters return early on an equal value, since UpdateHeader rewrites both
  // captions and the icon whichever one changed.
  if (Value == FSlideNo) return;
  FSlideNo = Value;
  UpdateHeader();
}

void TFrame_ContiguousSelectorItem::SetTitle(const std::u16string& Value) {
  if (Value == FTitle) return;
  FTitle = Value;
  UpdateHeader();
}

void TFrame_ContiguousSelectorItem::SetPresentationType(ThxPresentationType Value) {
  if (Value == FPresentationType) return;
  FPresentationType = Value;
  UpdateHeader();
}

void TFrame_ContiguousSelectorItem::UpdateHeader() {
  Label_ItemNo->SetCaption(Format(u"%d", FSlideNo));
  Label_Title->SetCaption(FTitle);
  SetPicture(*ImagePanel_Icon, u"svg_buttons_small", GetPresentationTypeIconName(FPresentationType));
}

// From the text height the frame is laid out for now (the design's at
// first), so that a second change scales from the first one's result.
void TFrame_ContiguousSelectorItem::DPIChanged(int PixelsPerInch) {
  const int textHeight = GetTextHeightForDPI(PixelsPerInch);
  // The guard also keeps the stored height above zero, as it is the base of the next scaling.
  // Going from 15 to 20 passes 20 against 15; a later change to 30 passes 30 against 20, not
  // against 15.
  if (textHeight <= 0 || textHeight == FLastTextHeight) return;
  ScaleParentlessFrame(this, textHeight, FLastTextHeight, FLastPPI, PixelsPerInch);
  FLastPPI = PixelsPerInch;
  FLastTextHeight = textHeight;
}

}  // namespace zv
