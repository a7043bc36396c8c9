/*
 * Logs the call by name, then raises, so no scene starts.
 */
#include "HX.Shape.BVE.SVGRender.DrawingML.h"

#include "HX.SysUtils.h"

namespace zv {

bool TSVGContextDrawingML::BeginScene() {
  FCommands.push_back("BeginScene");
  throw Exception("SVG to DrawingML is not implemented.");
}

}  // namespace zv
