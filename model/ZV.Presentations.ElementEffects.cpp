// The painting side of an element: its layers with the line border, drop
// shadow and reflection. The layers' own painting is what the element
// painters draw; until they can draw into the output, an element paints
// nothing and its effects have no picture to be made from.
#include "HX.SysUtils.h"
#include "ZV.Presentations.h"

namespace zv {

int ThxSlideElement::EffectBlurRadius(double Zoom, int StyleRadius) {
  if (StyleRadius == 0) return 0;
  const int radius = int(Round(Zoom * StyleRadius));
  return radius <= 0 ? 1 : radius;
}

void ThxSlideElement::Paint() {
  // The element painters have no drawing of their own yet (their live data
  // draws nowhere), so there is no layer, border, shadow or reflection to
  // put on the output.
}

}  // namespace zv
