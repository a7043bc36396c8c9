// The walk over a DrawingML geometry's path list: every drawing command of
// every path, with its coordinates evaluated through the engine's guide
// formulas, reported in document order to a callback that builds the real
// paths (the renderer). The parser knows which elements of the standard to
// skip (transform, connection sites, handles, adjust values, guides, text
// warp) and keeps no geometry of its own.
//
// A parser can be reused; it must not be re-entered from its own callbacks.
// An exception ends the walk: the callbacks already made stay made and no
// closing Path_PathEnd or Path_ShapeEnd follows, so a receiver resets its own
// state at the start of its next pass.
#pragma once

#include <memory>
#include <vector>

#include <pugixml.hpp>

#include "HX.Shape.DrawingML.PaintStyle.h"
#include "HX.Shape.DrawingML.h"
#include "HX.Shape.Intf.h"

namespace zv {

// Coordinates arrive in the units of the path's own space (its "w" and "h").
class IhxShapeDrawingMLParserCallback {
 public:
  virtual ~IhxShapeDrawingMLParserCallback() = default;
  virtual void Path_ShapeBegin(const TSizeF& ShapeEmuExtents) = 0;
  virtual void Path_ShapeEnd() = 0;
  virtual void Path_PathBegin(pugi::xml_node PathNode, const TSizeF& PathEmuExtents) = 0;
  virtual void Path_PathEnd(pugi::xml_node PathNode, ThxShapePaintFillStyle FillStyle, bool Stroke,
                            bool PathWasClosed) = 0;
  virtual void Path_ListNew(pugi::xml_node PathListNode) = 0;
  virtual void Path_Close(pugi::xml_node Node) = 0;
  virtual void Path_MoveTo(pugi::xml_node Node, float x, float y) = 0;
  virtual void Path_LineTo(pugi::xml_node Node, float x, float y) = 0;
  virtual void Path_ArcTo(pugi::xml_node Node, float WidthRadius, float HeightRadius, float StartRadians,
                          float SwingRadians) = 0;
  virtual void Path_CubicCurveTo(pugi::xml_node Node, float x1, float y1, float x2, float y2, float x3,
                                 float y3) = 0;
  virtual void Path_QuadCurveTo(pugi::xml_node Node, float x1, float y1, float x2, float y2) = 0;
};

class IhxShapeDrawingMLParser {
 public:
  virtual ~IhxShapeDrawingMLParser() = default;
  virtual void ParseDrawingML(const IhxShapeDrawingMLPtr& DrawingML) = 0;
};
using IhxShapeDrawingMLParserPtr = std::shared_ptr<IhxShapeDrawingMLParser>;

class ThxShapeDrawingMLParser : public IhxShapeDrawingMLParser {
 public:
  // The callback is not owned; it must outlive the parser's walks.
  explicit ThxShapeDrawingMLParser(IhxShapeDrawingMLParserCallback* Callback) : FCallback(Callback) {}
  void ParseDrawingML(const IhxShapeDrawingMLPtr& DrawingML) override;

 private:
  // A sibling list being walked: Next is the next node to visit; a path's
  // children carry the path and the counters of the path around it.
  struct WalkFrame {
    pugi::xml_node Next;
    pugi::xml_node Path;
    int OuterMoves = 0;
    int OuterCloses = 0;
  };
  void Walk(pugi::xml_node Start);
  void VisitNode(pugi::xml_node Node, std::vector<WalkFrame>& Stack);
  void EndPath(const WalkFrame& Frame);
  // Evaluated points of a command; fewer than Needed raises Message.
  std::vector<TPointF> CommandPoints(pugi::xml_node Node, size_t Needed, const char* Message);
  void WalkArcTo(pugi::xml_node Node);

  IhxShapeDrawingMLParserCallback* FCallback;
  IhxShapeDrawingML* FDrawingML = nullptr;
  TSizeF FEmuExtents;
  int FMoveToCount = 0;
  int FCloseCount = 0;
};

IhxShapeDrawingMLParserPtr CreateShapeDrawingMLParser(IhxShapeDrawingMLParserCallback* Callback);

}  // namespace zv
