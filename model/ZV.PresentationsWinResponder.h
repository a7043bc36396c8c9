// The callbacks a show controller makes into the window that shows it: put
// the window's cursor back to the default one, and turn a point of the
// window's client area into a screen point. The window implements them; the
// controller holds the window only by a plain pointer that the window
// clears before it goes, so nothing here keeps a window alive.
#pragma once

#include "HX.Geometry.h"

namespace zv {

class IhxPresWinResponder {
 public:
  virtual ~IhxPresWinResponder() = default;
  virtual void ResetCursor() = 0;
  // The point is rounded to whole client pixels before it is converted.
  virtual TPointF ClientToScreen(const TPointF& Point) = 0;
};

}  // namespace zv
