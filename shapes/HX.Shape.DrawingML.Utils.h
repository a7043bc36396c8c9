// Helpers shared by the DrawingML units: their exception classes, the node
// copy, number text in the C locale, and the cache of presets expanded into
// custom-geometry shape XML.
#pragma once

#include <array>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "HX.Shape.DrawingML.PaintStyle.h"
#include "HX.Shape.Intf.h"
#include "HX.SysUtils.h"

namespace zv {

// Document, geometry and handle errors.
class EhxDrawingMLException : public Exception {
 public:
  using Exception::Exception;
};
// Formula syntax errors.
class EhxDrawingMLFmlaException : public Exception {
 public:
  using Exception::Exception;
};
// Name resolution errors.
class EhxDrawingMLValException : public Exception {
 public:
  using Exception::Exception;
};

// Deep copy by local names. An element named "xml" merges into Dest; any
// other becomes a new child of Dest. Attributes go over under their local
// names (namespace declarations are not copied; writing the text declares
// what is used), and only element children are followed. Elements of the
// DrawingML and PresentationML namespaces are written with our prefixes
// "a" and "p"; elements of other namespaces under their bare local name.
void CopyXMLNode(pugi::xml_node Dest, pugi::xml_node Source);

// A decimal number in the C locale: optional sign, digits with an optional
// point, optional exponent. No spaces, no "inf" or "nan", no hex.
bool TryParseNumber(std::string_view text, double& value);
// The text a Single is written as in attributes and probe output: whole
// values as integers, others in the shortest plain decimal that reads back.
std::string FormatSingle(float value);

// The custom-geometry shape XML of a preset, made once per name (thread-safe).
std::string GetPresetShapeXMLCached(const std::string& PresetName);
// Depth first over the children of Parent (a document gives its top-level
// nodes) and their descendants: the "prst" of the first "prstGeom" that has
// one; empty when none.
std::string FindPresetGeomName(pugi::xml_node Parent);
// Shape XML that names a preset becomes that preset's cached custom-geometry
// XML; anything else (or any failure) comes back unchanged.
std::string ExpandPresetShapeXML(const std::string& XML);
// Forgets every cached expansion (the preset collection was replaced).
void ClearPresetShapeXMLCache();

// --- whole shapes -----------------------------------------------------------

// Renders Source into a new custom-geometry shape. With FitToContent the new
// geometry starts at the origin and its extent is what the render covered;
// OffX, OffY tell where the new origin lies in Source's EMU space.
void FlattenDrawingMLShape(const IhxShapePtr& Source, bool FitToContent, float& OffX, IhxShapePtr& Target,
                           float& OffY);
// After a point move: the shape's geometry becomes its flattened, fitted and
// again editable form; the transformer keeps the drawing where it was.
void RefitShapeGeometry(const IhxShapePtr& Shape, const IhxShapeTransformerPtr& Transformer);
// Flattens Shape without fitting into DrawingML as an editable geometry.
void FlattenIntoDrawingML(const IhxShapePtr& Shape, const IhxShapeTransformerPtr& Transformer,
                          const IhxShapeDrawingMLPtr& DrawingML);
void GetShapeDrawingMLChecked(const IhxShapePtr& Shape, const IhxShapeTransformerPtr& Transformer,
                              IhxShapeDrawingMLPtr& DrawingML);
bool IsShapeCustomGeometry(const IhxShapePtr& Shape);
bool ShapeGeometryFollowsHandles(const IhxShapePtr& Shape);
// Copies a fixed custom geometry into an empty engine as an editable one.
void CopyShapeGeometry(const IhxShapeDrawingMLPtr& Source, const IhxShapeDrawingMLPtr& Dest);
// Drops trailing "moveTo" commands of every path, and paths left empty.
void RemoveTrailingMoveTos(const IhxShapeDrawingMLPtr& DrawingML);
// "fill", "stroke", ("w", "h" with WithSize), "penEdit" that Source has.
void CopyShapeAttributes(pugi::xml_node Source, pugi::xml_node Dest, bool WithSize);
// An XML Schema boolean attribute ("true"/"1"); false when absent.
bool XMLBoolAttribute(pugi::xml_node Node, const char* Name);

// --- pen-tool paths ----------------------------------------------------------
bool IsPenEditPath(pugi::xml_node Node);
bool IsPenEditPathEnd(pugi::xml_node Node);
void GetLastPathCommand(pugi::xml_node PathNode, pugi::xml_node& Node);
// The widest fill mode of the paths under Node; spfsClear when none.
ThxShapePaintFillStyle GetMaxPathFillStyle(IhxShapeDrawingMLSupport* Support, pugi::xml_node Node);

// --- cubic curves --------------------------------------------------------------
// A curve after its start point: first control point, second, end point.
using ThxCubicBezier = std::array<TPointF, 3>;
void CubicBezierCoefficients(const TPointF& P0, const ThxCubicBezier& Curve, TPointF& A, TPointF& B,
                             TPointF& C);
TPointF CubicBezierPointAt(const TPointF& P0, const ThxCubicBezier& Curve, float T);
void SplitCubicBezier(const TPointF& P0, const ThxCubicBezier& Curve, float T, ThxCubicBezier& First,
                      ThxCubicBezier& Second);
// Splits at the sampled parameter (steps of 1/10000, kept inside the curve)
// whose point lies nearest to Q.
void SplitCubicBezierNearPoint(const TPointF& P0, const ThxCubicBezier& Curve, const TPointF& Q,
                               ThxCubicBezier& First, ThxCubicBezier& Second);

}  // namespace zv
