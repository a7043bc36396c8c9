// The render context meant to turn an SVG into DrawingML paths. That
// conversion is not available: the context only records the names of the
// operations it is given, and its scene never begins.
#pragma once

#include <string>
#include <vector>

#include "HX.Shape.SVGDocument.h"

namespace zv {

class TSVGContextDrawingML : public IhxSVGRenderContext {
 public:
  // Raises "SVG to DrawingML is not implemented.".
  bool BeginScene() override;
  void EndScene() override { FCommands.push_back("EndScene"); }
  void SetMatrix(const TMatrix&) override { FCommands.push_back("SetMatrix"); }
  void PaintDocument(ThxSVGDocument&, const TRectF&, const TRectF&, bool, const std::string&) override {
    FCommands.push_back("PaintDocument");
  }
  const std::vector<std::string>& Commands() const { return FCommands; }

 private:
  std::vector<std::string> FCommands;
};

}  // namespace zv
