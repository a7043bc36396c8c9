// A DrawingML geometry as a shape of the framework: one engine, a paint
// style, the pixel size derived from the EMU extent and the shape XML form.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <pugixml.hpp>

#include "HX.Shape.DrawingML.h"
#include "HX.Shape.Intf.h"

namespace zv {

class ThxDrawingMLShape : public IhxShapeXMLSerialization,
                          public IhxShapeCustomFinishMovement,
                          public IhxShapeDrawingMLSupport,
                          public IhxShape,
                          public std::enable_shared_from_this<ThxDrawingMLShape> {
 public:
  explicit ThxDrawingMLShape(const std::string& XMLSnippet);
  ThxDrawingMLShape(pugi::xml_node Node, bool ChildrenOnly);
  static std::shared_ptr<ThxDrawingMLShape> CreateEmpty();          // engine without document
  static std::shared_ptr<ThxDrawingMLShape> CreateEmptyValidML();   // engine from the default snippet

  // IhxShapeXMLSerialization
  void SaveToXML(pugi::xml_node ParentNode) override;
  void LoadFromXML(pugi::xml_node ParentNode) override;
  // IhxShapeCustomFinishMovement
  bool DoCustomFinishMovement(const IhxShapeTransformerPtr& Transformer) override;
  // IhxShapeDrawingMLSupport
  IhxShapeDrawingMLPtr GetDrawingML() override { return FDrawingML; }
  void SetPaintStyle(const IhxShapePaintStylePtr& PaintStyle) override { FPaintStyle = PaintStyle; }
  IhxShapePaintStylePtr GetPaintStyle() override;
  // IhxShape
  TSizeF GetDesignedSize() override;
  void SetDesignedSize(const TSizeF& Value) override;
  float GetWidth() override { return GetDesignedSize().cx; }
  void SetWidth(float Value) override;
  float GetHeight() override { return GetDesignedSize().cy; }
  void SetHeight(float Value) override;
  bool DefinesTextRect() override { return FDrawingML->DefinesTextRect(); }
  TRectF GetTextRect() override;
  bool IsEmpty() override { return FDrawingML->IsEmptyGeometry(); }
  bool CanRenderLayers() override { return true; }
  TSizeF DesignedDims() override { return GetDesignedSize(); }

 private:
  explicit ThxDrawingMLShape(IhxShapeDrawingMLPtr DrawingML) : FDrawingML(std::move(DrawingML)) {}

  IhxShapeDrawingMLPtr FDrawingML;
  IhxShapePaintStylePtr FPaintStyle;
};

IhxShapePtr CreateDrawingMLShape(const std::string& XMLSnippet);
IhxShapePtr CreateDrawingMLShapeFromNode(pugi::xml_node Node, bool ChildrenOnly);
IhxShapePtr CreateDrawingMLShapeWithoutDocument();
IhxShapePtr CreateEmptyDrawingMLShape();
// From the children of the document's first top-level element named "xml".
IhxShapePtr CreateDrawingMLShapeFromDocument(const pugi::xml_document& Document);

// Rebuilding a custom geometry after its points were moved belongs to the
// shape utilities over the renderer; they register it here at start-up.
using ThxRefitShapeGeometryProc = std::function<void(const IhxShapePtr& Shape, const IhxShapeTransformerPtr& Transformer)>;
void RegisterRefitShapeGeometry(ThxRefitShapeGeometryProc Proc);

}  // namespace zv
