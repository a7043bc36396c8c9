// The control library's drag: the program's own drag of items from one
// control to another (or back onto itself), one at a time, main thread
// only, led by the source's mouse. Qt keeps sending the source the moves
// and the release while the button is held, so the source hands each move
// on here. The target is the innermost control window under the cursor
// whose control takes drag-overs (ThxControl::TakesDragOver); it hears the
// drag entering, moving and leaving through DragOver (State 0 entering,
// 1 leaving, 2 moving), and a drop at the release when its leaving
// drag-over accepted. The source hears the end through DragEnded, with the
// target only when something was dropped.
//
// A control freed during a drag leaves it (ThxControl's destructor calls
// LeaveControlDrag); freeing the source ends the drag without a word to
// anyone. Every call a handler makes may end the drag or free controls:
// the drag checks its serial number after each.
//
// On Linux the picture is a small frameless window that lets the mouse
// through, shaped by the mask and moved with the cursor; it is its own
// window, so it never needs hiding while the controls under it repaint or
// scroll. The cursor shows whether the target accepts.
#pragma once

#include "HX.Geometry.h"

class QWidget;

namespace zv {

class ThxControl;
class ThxComponent;
class TVCLBitmap;

// What a drag carries on the screen: the image where the mask is black,
// and the hot spot (where the press lay in the image). Owned by the source.
struct ThxDragPicture {
  TVCLBitmap* Image = nullptr;
  TVCLBitmap* Mask = nullptr;
  TPoint HotSpot{0, 0};
};

// The side of a drag's source.
class IhxDragSource {
 public:
  virtual ~IhxDragSource() = default;
  // The control the targets hear as the drag's source.
  virtual ThxControl* DragSourceControl() = 0;
  // The picture when the drag starts (null image: none).
  virtual ThxDragPicture DragPicture() = 0;
  // Target null when nothing was dropped; X, Y in the target's pixels.
  virtual void DragEnded(ThxControl* Target, int X, int Y) = 0;
};

// Starts a drag from Source at a screen point; with Immediate it shows at
// once, else once the cursor left the drag distance. False while another
// drag runs or ends.
bool BeginControlDrag(IhxDragSource& Source, const TPoint& ScreenStart, bool Immediate);
// The source's mouse moved to a screen point.
void ControlDragMove(IhxDragSource& Source, const TPoint& ScreenPoint);
// The source's button went up (Drop) or the drag was cancelled.
void EndControlDrag(IhxDragSource& Source, bool Drop);
// The control no longer takes part: as a target it is forgotten, as the
// source the drag ends silently.
void LeaveControlDrag(const ThxControl* Control);
ThxControl* ControlDragSource();
ThxControl* ControlDragTarget();
QWidget* ControlDragImageWindow();
bool ControlDragRunning();
// The system's drag distance in pixels.
int ControlDragDistance();

}  // namespace zv
