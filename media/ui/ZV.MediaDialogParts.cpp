#include "ZV.MediaDialogParts.h"

#include <algorithm>

#include "HX.ThemeColors.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.Controls.VCL.h"
#include "HXform.Base.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PreviewWin.VCL.h"
#include "HXctrl.ToolBar.VCL.h"
#include "ZV.PaneRows.h"
#include "ZV.ShowControllerPainting.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVframe.LivePreview.VCL.h"
#include "ZVframe.VideoControls.VCL.h"

namespace zv {

namespace {

// The VCL's application-start cursor.
constexpr TCursor kAppStartCursor = -19;

}  // namespace

void ThxDialogPicturePanel::Paint(ThxCanvas& Canvas) {
  ThxPanel::Paint(Canvas);
  if (OnDraw) OnDraw(Canvas);
}

void PlaceAfterAlignedSiblings(ThxControl* Control, ThxWinControl* Parent, TAlign Align) {
  if (!Parent) return;
  int top = 0, left = 0, right = Parent->ClientWidth(), bottom = Parent->ClientHeight();
  for (int i = 0; i < Parent->ControlCount(); ++i) {
    const ThxControl* c = Parent->Controls(i);
    if (c == Control || c->Align() != Align) continue;
    top = std::max(top, c->Top() + c->Height());
    left = std::max(left, c->Left() + c->Width());
    right = std::min(right, c->Left());
    bottom = std::min(bottom, c->Top());
  }
  switch (Align) {
    case alTop: Control->SetTop(top); break;
    case alLeft: Control->SetLeft(left); break;
    case alRight: Control->SetLeft(right - Control->Width()); break;
    case alBottom: Control->SetTop(bottom - Control->Height()); break;
    default: break;
  }
}

ThxPanel* MakeDialogRow(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, int Height) {
  auto* row = MakeDialogChild<ThxPanel>(Owner, Parent, alTop, Parent->Width(), Name);
  row->SetHeight(Height);
  row->SetBevelOuter(bvNone);
  return row;
}

ThxLabel* MakeDialogCaption(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, const char16_t* Caption,
                            int Width) {
  auto* label = MakeDialogChild<ThxLabel>(Owner, Parent, alLeft, Width, Name);
  // The caption keeps its width, so the controls right of the captions of
  // a dialog's rows start at one line.
  label->SetAutoSize(false);
  label->SetWidth(Width);
  label->SetCaption(Caption);
  return label;
}

ThxButton* MakeDialogButton(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, const char16_t* Caption,
                            int Width, TAlign Align) {
  auto* button = MakeDialogChild<ThxButton>(Owner, Parent, Align, Width, Name);
  button->SetCaption(Caption);
  return button;
}

void EnableDialogTree(ThxWinControl* Control, bool Value) {
  if (!Control) return;
  Control->SetEnabled(Value);
  for (int i = 0; i < Control->ControlCount(); ++i) {
    ThxControl* child = Control->Controls(i);
    if (auto* win = dynamic_cast<ThxWinControl*>(child))
      EnableDialogTree(win, Value);
    else
      child->SetEnabled(Value);
  }
}

TFrame_LivePreview* MakeDialogPreviewFrame(ThxComponent* Owner, ThxWinControl* Parent) {
  auto* frame = new TFrame_LivePreview(Owner);
  frame->SetName(u"Frame_Preview");
  frame->SetParent(Parent);
  frame->SetWidth(520);
  frame->SetAlign(alLeft);
  frame->SetBorder(TFrame_PreviewOuput::DesignBorder);
  // No output frame is previewed here: the dialog's own display control
  // fills the output panel, so the paint-buffer picture stays hidden.
  frame->DirectXOutput->SetVisible(false);
  return frame;
}

ThxPresentationWin* MakeDialogPreview(ThxComponent* Owner, TFrame_LivePreview* Frame, const TRect& OutputSize,
                                      uint32_t Attributes) {
  auto* win = new ThxPresentationWin(Owner);
  win->SetName(u"PresentationWin");
  win->SetParent(Frame->Panel_Output);
  win->SetAlign(alClient);
  win->SetDisplayMode(dmPreviewEdit);
  // The slide is painted at the output's size and the frame fitted into the
  // preview, as the media preview shows it; painted into the window itself
  // it kept the output's scale, and only the middle of the picture showed.
  win->SetSimpleOutput(true);
  win->SetOutputSize(OutputSize);
  win->SetTargetSize(OutputSize);
  win->Init(dtMain);
  // A click gives the preview the keyboard, and it wants every key for its
  // slide: an Escape the slide leaves is the dialog's Cancel, as it is from
  // the dialog's other controls.
  win->OnKeyDown = [win](ThxWinControl*, uint16_t& Key, TShiftState Shift) {
    if (Key != platform::VK_ESCAPE || (Shift & (platform::ssShift | platform::ssCtrl | platform::ssAlt)) != 0) return;
    if (ThxForm* form = GetControlForm(win); form && form->Perform(CM_DIALOGKEY, Key, 1) != 0) Key = 0;
  };
  Frame->SetOutputSize(OutputSize);
  Frame->SetPresentationWinControls(win);
  Frame->Frame_VideoControls->SetInitialPlayBackAttributes(Attributes);
  Frame->SetReady(true);
  return win;
}

void FreeDialogPreview(TFrame_LivePreview* Frame, ThxPresentationWin* Preview) {
  if (!Preview) return;
  if (Frame) Frame->SetPresentationWinControls(nullptr);
  if (ThxPaintedShowController* controller = Preview->ShowController()) {
    controller->Stop();
    controller->ClearPresentations();
  }
  Preview->DeInit();
}

void ThemeDialogPreview(TFrame_LivePreview* Frame) {
  if (!Frame) return;
  const TColor preview = PaneThemeColor(&ThxThemeColorItem::PresPreview, 0xE8E8E8);
  Frame->SetColor(preview);
  Frame->Panel_PreviewOutput->SetColor(preview);
}

void ThxDialogWaitCursor::Start() {
  try {
    const TCursor previous = SetPlatformCursor(kAppStartCursor);
    if (FCount++ == 0) FSavCursor = previous;
  } catch (const ECursorServiceMissing&) {
  }
}

void ThxDialogWaitCursor::End() {
  if (FCount == 0 || --FCount > 0) return;
  try {
    SetPlatformCursor(FSavCursor);
  } catch (const ECursorServiceMissing&) {
  }
}

void ThxDialogWaitCursor::EndAll() {
  if (FCount == 0) return;
  FCount = 1;
  End();
}

}  // namespace zv
