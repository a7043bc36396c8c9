/*
 * Lays out the output picture and its transport bar as one unit and passes the base frame's
 * changes on to the bar. The Apply overrides and SetFocusedControl run the base version first,
 * then bring Frame_VideoControls in line with the new value. Layout goes through Refresh, called
 * here when the frame becomes ready and when the bar changes type. Refresh leaves the chosen
 * arrangement in FSideBySide, which FrameConstrainedResize then uses for the size limits.
 */
#include "ZVframe.LivePreview.VCL.h"

#include <QWidget>
#include <algorithm>

#include "HX.DPIHelper.VCL.h"
#include "HX.SysUtils.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.ToolBar.VCL.h"
#include "ZV.ShowController.h"
#include "ZV.ShowControllerPainting.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVframe.LiveOutput.VCL.h"
#include "ZVframe.VideoControls.VCL.h"

namespace zv {

TFrame_LivePreview::TFrame_LivePreview(ThxComponent* AOwner) : TFrame_PreviewOuput(AOwner) {
  SetName(u"Frame_LivePreview");
  MakePreviewTitle(this, Panel_PreviewOutput, Panel_Title, Label_Title);

  Frame_VideoControls = new TFrame_VideoControls(this);
  Frame_VideoControls->SetParent(Panel_PreviewOutput);
  Frame_VideoControls->SetAlign(alNone);
  // The layout is redone before the outside handler runs, so that handler already sees the new
  // bounds.
  Frame_VideoControls->OnTypeChange = [this] {
    Refresh();
    if (OnTypeChange) OnTypeChange();
  };
}

TFrame_LivePreview::~TFrame_LivePreview() {
  Destroying();
  // The handler captures this, so it is cleared while the bar still exists.
  Frame_VideoControls->OnTypeChange = nullptr;
}

std::u16string TFrame_LivePreview::Title() const { return Label_Title->Caption(); }
void TFrame_LivePreview::SetTitle(const std::u16string& Value) { Label_Title->SetCaption(Value); }

// Sums bar, title and a gap of 8 scaled units: at a factor of 1.5 the gap is 12.
int TFrame_LivePreview::SnapHeight() const {
  return Frame_VideoControls->SnapHeight() + Panel_Title->Height() +
         int(Round(8 * GetControlScaledPercent(this)));
}

void TFrame_LivePreview::ApplyFrameLiveOutput(TFrame_LiveOutput* Value) {
  TFrame_PreviewOuput::ApplyFrameLiveOutput(Value);
  ThxPresentationWin* win = Value ? Value->PresentationWin() : nullptr;
  ThxShowController* controller = win ? win->ShowController() : nullptr;
  // A missing output, window or controller counts as not fold-back.
  Frame_VideoControls->SetFoldBack(controller && controller->DisplayType() == dtFoldBack);
}

void TFrame_LivePreview::ApplyPresentationWinControls(ThxPresentationWin* Value) {
  TFrame_PreviewOuput::ApplyPresentationWinControls(Value);
  Frame_VideoControls->SetPresentationWin(Value);
}

void TFrame_LivePreview::ApplyReady(bool Value) {
  TFrame_PreviewOuput::ApplyReady(Value);
  // Losing readiness leaves the bar as it is; only becoming ready lays out and then shows it.
  if (!Value) return;
  Refresh();
  Frame_VideoControls->SetVisible(true);
  Frame_VideoControls->Arrange();
}

void TFrame_LivePreview::SetFocusedControl(ThxWinControl* Value) {
  TFrame_PreviewOuput::SetFocusedControl(Value);
  Frame_VideoControls->SetFocusedControl(Value);
}

void TFrame_LivePreview::Refresh() {
  // The base's constructor lays out before this frame's parts exist.
  if (!Frame_VideoControls || FInRefresh) return;
  // Blocks a nested Refresh raised by the bounds changes below, until the bar's own resize is
  // done.
  FInRefresh = true;
  QWidget* widget = Widget();
  // Updates are turned back on only if they were on at entry, so a caller's own hold on painting
  // survives.
  const bool redraw = widget && widget->updatesEnabled();
  if (redraw) widget->setUpdatesEnabled(false);
  LayoutPreviewAndControls(FSideBySide, Border(), this, OutputSize(), Frame_VideoControls, Panel_Output,
                           Panel_Title);
  if (redraw) {
    widget->setUpdatesEnabled(true);
    widget->update();
  }
  Frame_VideoControls->FrameResize();
  FInRefresh = false;
}

void TFrame_LivePreview::FrameConstrainedResize(int& MinWidth, int& MinHeight, int& /*MaxWidth*/,
                                                int& /*MaxHeight*/) {
  PreviewMinimumSize(this, OutputSize(), SnapHeight(), FSideBySide, Frame_VideoControls, MinWidth, MinHeight);
}

}  // namespace zv
