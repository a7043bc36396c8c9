// The parts the media dialogs (the media properties dialog and the feed
// editor) share: their option rows with a caption, the live preview frame
// holding the dialog's own display control (dmPreviewEdit, presenting at the
// output's size, the paint-buffer picture of an output left hidden), its
// theme colour, and the application-start cursor a load shows until it ends.
// Main thread only.
#pragma once

#include "HX.Cursor.h"
#include "HX.Geometry.h"
#include <functional>

#include "HX.Controls.h"
#include "HXctrl.Panel.VCL.h"

namespace zv {

class ThxCanvas;
class ThxLabel;
class ThxPresentationWin;
class TFrame_LivePreview;

// A panel that draws over its face (a poster frame, a feed's icon).
class ThxDialogPicturePanel : public ThxPanel {
 public:
  using ThxPanel::ThxPanel;
  void Paint(ThxCanvas& Canvas) override;
  std::function<void(ThxCanvas&)> OnDraw;
};

// Places Control, about to be aligned Align in Parent, after the children of
// Parent already aligned so: below the rows above it, right of the controls
// left of it, left of those at the right, above those at the bottom. The
// alignment orders a parent's children by where they stand, and a new
// control stands at 0,0, which put each new row above the rows made before
// it and each new control of a row before the earlier ones.
void PlaceAfterAlignedSiblings(ThxControl* Control, ThxWinControl* Parent, TAlign Align);

// A control owned by Owner in Parent, aligned Align after the children of
// Parent aligned so before it, named.
template <class T>
T* MakeDialogChild(ThxComponent* Owner, ThxWinControl* Parent, TAlign Align, int Width, const char16_t* Name) {
  auto* control = new T(Owner);
  control->SetName(Name);
  control->SetParent(Parent);
  control->SetWidth(Width);
  PlaceAfterAlignedSiblings(control, Parent, Align);
  control->SetAlign(Align);
  return control;
}

// A row of Height pixels at the top of Parent, below the rows made before it.
ThxPanel* MakeDialogRow(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, int Height = 26);
// A caption at the left of a row.
ThxLabel* MakeDialogCaption(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, const char16_t* Caption,
                            int Width = 110);
// A button with a caption in a row.
class ThxButton;
ThxButton* MakeDialogButton(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, const char16_t* Caption,
                            int Width, TAlign Align = alLeft);
// Control and every control inside it, at any depth, enabled or not.
void EnableDialogTree(ThxWinControl* Control, bool Value);
// The preview frame at the left of Parent, without a picture of an output.
TFrame_LivePreview* MakeDialogPreviewFrame(ThxComponent* Owner, ThxWinControl* Parent);
// The display control filling the frame's output panel, initialised as the
// main display; the frame and its bar take it and the output size, and the
// bar offers Attributes.
ThxPresentationWin* MakeDialogPreview(ThxComponent* Owner, TFrame_LivePreview* Frame, const TRect& OutputSize,
                                      uint32_t Attributes);
// Stops and clears the preview's controller and lets its renderer go,
// the frame's bar unbound first; nothing without a preview.
void FreeDialogPreview(TFrame_LivePreview* Frame, ThxPresentationWin* Preview);
// The frame takes the active theme's preview colour.
void ThemeDialogPreview(TFrame_LivePreview* Frame);

// The application-start cursor, counted: the first start keeps the cursor
// it replaced, the last end puts it back. Without a cursor service (tests,
// probes) nothing shows.
class ThxDialogWaitCursor {
 public:
  ~ThxDialogWaitCursor() { EndAll(); }
  void Start();
  void End();
  void EndAll();
  int Count() const { return FCount; }

 private:
  int FCount = 0;
  TCursor FSavCursor = 0;
};

}  // namespace zv
