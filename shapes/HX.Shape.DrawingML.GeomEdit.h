// Point-by-point editing of a custom geometry's path list: the editable copy
// (every point a pair of adjust values with an "ahXY" handle, curve control
// points relative to their anchor, two hidden control points on every line),
// finding the commands a handle stands for, deleting and inserting points,
// promoting a line to a curve, and the paths of the pen tool.
#pragma once

#include <pugixml.hpp>
#include <string>

#include "HX.Shape.DrawingML.PaintStyle.h"
#include "HX.Shape.DrawingML.h"

namespace zv {

// The first point of the current sub-path.
struct TPathStart {
  bool Valid = false;
  bool PenEdit = false;
  int PointNum = -1;
  int X = 0;
  int Y = 0;
  void Clear() {
    Valid = PenEdit = false;
    PointNum = -1;
  }
  void Init(int aPointNum, int aX, int aY, bool aPenEdit) {
    Valid = true;
    PenEdit = aPenEdit;
    PointNum = aPointNum;
    X = aX;
    Y = aY;
  }
};

class TCopyGeomEditable {
 public:
  TCopyGeomEditable(pugi::xml_node SourcePathListNode, pugi::xml_node DestPathListNode,
                    pugi::xml_node DestAdjustHandleListNode, pugi::xml_node DestAdjustValueListNode);
  void Execute();

 private:
  void ConvertChildren(pugi::xml_node Source, pugi::xml_node Dest, bool PenEdit);
  bool ConvertSinglePoint(pugi::xml_node Source, pugi::xml_node Dest, bool Last, bool PenEdit);
  bool ConvertPoint(pugi::xml_node SourcePt, pugi::xml_node DestPt, bool Last, bool PenEdit);
  void ConvertCurve(pugi::xml_node Source, pugi::xml_node Dest, bool Last, bool PenEdit);
  void CurveControlPoint(pugi::xml_node SourcePt, pugi::xml_node DestPt, int Anchor, int AnchorX, int AnchorY,
                         bool PenEdit);
  void AddLineControlPoints(pugi::xml_node Line, bool Merged, bool PenEdit);
  int LineControlPoint(int Anchor, int Other, int PromoID, bool PenEdit);
  void AddGuide(const std::string& Name, const std::string& Formula);
  pugi::xml_node AddHandle(const std::string& RefX, const std::string& RefY, const std::string& PosX,
                           const std::string& PosY, bool PenEdit);

  TPathStart FPathStart;
  int FPointCount = 0;
  int FPromoLineCount = 0;
  int FCtlPointCount = 0;
  int FCurX = 0;
  int FCurY = 0;
  pugi::xml_node FSourcePathListNode;
  pugi::xml_node FDestPathListNode;
  pugi::xml_node FDestAdjustHandleListNode;
  pugi::xml_node FDestAdjustValueListNode;
};

void CopyDrawingMLMakeEditablePoints(pugi::xml_node SourcePathListNode, pugi::xml_node DestPathListNode,
                                     pugi::xml_node DestAdjustHandleListNode,
                                     pugi::xml_node DestAdjustValueListNode);

// --- command tests --------------------------------------------------------------
bool HasPtChildren(pugi::xml_node Node, int Count);
bool IsMoveToCommand(pugi::xml_node Node);
bool IsLineToCommand(pugi::xml_node Node);
bool IsCubicBezToCommand(pugi::xml_node Node);
bool GetPtNames(pugi::xml_node Pt, std::string& X, std::string& Y);
bool GetCommandEndPointNames(pugi::xml_node Command, std::string& X, std::string& Y);
bool IsPathClosed(pugi::xml_node Path);
bool CanDeletePointInPath(pugi::xml_node Path);
bool IsInPenEditPathHandle(pugi::xml_node HandleNode);
// Neighbours along the outline; a closed path wraps around its "close".
void GetNeighbourCommands(pugi::xml_node Path, pugi::xml_node Command, pugi::xml_node& Prev,
                          pugi::xml_node& Next);

// --- search ------------------------------------------------------------------------
ThxXMLNodeList FindPathPointNodes(pugi::xml_node PathListNode, pugi::xml_node HandleNode, bool OnlyDeletable);
bool GetLineToPromoID(pugi::xml_node Node, std::string& ID);
pugi::xml_node FindLineToByPromoID(pugi::xml_node Node, const std::string& ID);

// --- deletion and insertion ----------------------------------------------------------
bool DeletePathPoints(pugi::xml_node AdjustValueListNode, const ThxXMLNodeList& Commands);
bool DeleteMoveToPoint(pugi::xml_node Next, pugi::xml_node Path, pugi::xml_node Command);
bool DeleteCurvePoint(pugi::xml_node Next, pugi::xml_node Prev, pugi::xml_node Path,
                      pugi::xml_node AdjustValueListNode, pugi::xml_node Command);
bool DeleteLinePoint(pugi::xml_node Next, pugi::xml_node Path, pugi::xml_node Command);
void SetGuideAlias(pugi::xml_node AdjustValueListNode, const std::string& Name, const std::string& OtherName);
bool InsertPointInCommand(IhxShapeDrawingML& DrawingML, pugi::xml_node Command, int X, int Y);
bool InsertLineBefore(pugi::xml_node Path, pugi::xml_node Command, int X, int Y);
bool SplitCurveAt(IhxShapeDrawingML& DrawingML, pugi::xml_node Prev, pugi::xml_node Command, int X, int Y);
void PromoteLineToCurve(const std::string& ID, pugi::xml_node PathListNode,
                        const ThxXMLNodeList& AdjustHandleNodes);

// --- pen paths -----------------------------------------------------------------------
void AppendNewPath(IhxShapeDrawingML& DrawingML, pugi::xml_node PathListNode, int X, int Y,
                   pugi::xml_node& PathNode);
void AppendLineTo(pugi::xml_node PathNode, int X, int Y, pugi::xml_node& Node);
void ClosePathNode(pugi::xml_node PathNode, pugi::xml_node& Node);
void RemoveLastPathCommand(pugi::xml_node PathNode);
void SetPathFill(pugi::xml_node PathNode, ThxShapePaintFillStyle FillStyle);

// Registers these routines as the engine's geometry editor (done at start-up).
void RegisterGeometryPointEditing();

}  // namespace zv
