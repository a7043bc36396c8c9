// The DrawingML shape engine: owns one shape-properties fragment ("spPr"
// with a "prstGeom" or a "custGeom") as an XML document, finds the nodes
// that matter, evaluates guide formulas over adjust values, guides and the
// built-in names with a dependency-tracked cache, keeps the EMU extent,
// answers the text rectangle and moves adjust values for dragged handles.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "HX.Shape.DrawingML.ValueCache.h"
#include "HX.Shape.Intf.h"

namespace zv {

using ThxXMLNodeList = std::vector<pugi::xml_node>;

class IhxShapeDrawingML {
 public:
  virtual ~IhxShapeDrawingML() = default;
  virtual void Validate() = 0;
  virtual pugi::xml_node GetPresetGeomNode() = 0;
  virtual TSizeF GetEmuExtent() = 0;
  virtual void SetEmuExtent(float cx, float cy) = 0;
  virtual bool DefinesTextRect() = 0;
  virtual void GetEmuTextRect(float& l, float& t, float& r, float& b) = 0;
  virtual pugi::xml_node GetShapeNode() = 0;
  virtual pugi::xml_node GetCustGeomPathLstNode(bool CreateIfNotExists) = 0;
  virtual ThxXMLNodeList& GetAdjustHandleNodes() = 0;
  virtual int GetChildPosValues(pugi::xml_node Node, std::vector<TPointF>& PointValueList) = 0;
  virtual float CalcValue(const std::string& Val, pugi::xml_node CurrentNode) = 0;
  virtual void AdjustHandle(pugi::xml_node HandleNode, float TargetXEmus, float TargetYEmus,
                            float ToleranceEmus) = 0;
  virtual bool GetCanDeletePoint(pugi::xml_node HandleNode) = 0;
  virtual ThxShapeRenderHandleStyle GetHandleAdjustStyle(pugi::xml_node HandleNode) = 0;
  virtual bool ContainsVariableGeometry() = 0;
  virtual bool GuideValueExists(const std::string& GuideName, float* Val) = 0;
  virtual void SerializeTo(pugi::xml_node ParentNode) = 0;
  virtual bool IsPreset() = 0;
  virtual bool IsCustomGeometry() = 0;
  virtual bool IsEmptyGeometry() = 0;
  virtual bool PreserveGeometryAfterHandleMovement() = 0;
};

class ThxShapeDrawingML : public IhxShapeDrawingML {
 public:
  explicit ThxShapeDrawingML(const std::string& XMLSnippet);
  // Without ParentNode there is no document at all.
  ThxShapeDrawingML(pugi::xml_node ParentNode, bool ChildrenOnly);

  void Validate() override;
  pugi::xml_node GetPresetGeomNode() override;
  TSizeF GetEmuExtent() override { return FEmuExtent; }
  void SetEmuExtent(float cx, float cy) override;
  bool DefinesTextRect() override { return static_cast<bool>(FTextRectNode); }
  void GetEmuTextRect(float& l, float& t, float& r, float& b) override;
  pugi::xml_node GetShapeNode() override { return FShapeGeomNode ? FShapeGeomNode : FRootNode; }
  pugi::xml_node GetCustGeomPathLstNode(bool CreateIfNotExists) override;
  ThxXMLNodeList& GetAdjustHandleNodes() override { return FAdjustHandleNodes; }
  int GetChildPosValues(pugi::xml_node Node, std::vector<TPointF>& PointValueList) override;
  float CalcValue(const std::string& Val, pugi::xml_node CurrentNode) override;
  void AdjustHandle(pugi::xml_node HandleNode, float TargetXEmus, float TargetYEmus, float ToleranceEmus) override;
  bool GetCanDeletePoint(pugi::xml_node HandleNode) override;
  ThxShapeRenderHandleStyle GetHandleAdjustStyle(pugi::xml_node HandleNode) override;
  bool ContainsVariableGeometry() override { return !FGuides.empty() || !FAdjustValues.empty(); }
  bool GuideValueExists(const std::string& GuideName, float* Val) override;
  void SerializeTo(pugi::xml_node ParentNode) override;
  bool IsPreset() override { return !FPresetName.empty(); }
  bool IsCustomGeometry() override;
  bool IsEmptyGeometry() override;
  bool PreserveGeometryAfterHandleMovement() override;

  // For the engine's own units (handles, editing entry points, probes).
  bool FindGuideNode(const std::string& Name, pugi::xml_node StopNode, pugi::xml_node& Node, bool AdjustOnly);
  float EvalFormula(pugi::xml_node Node, TCacheDependencyList& Dependencies);
  const ThxXMLNodeList& AdjustValueNodes() const { return FAdjustValues; }
  const ThxXMLNodeList& GuideNodes() const { return FGuides; }
  pugi::xml_node OwnAdjustValuesNode() const { return FAdjustValuesParentNode; }
  pugi::xml_node OwnAdjustHandlesNode() const { return FAdjustHandlesParentNode; }
  IMLValueCache& CachedValues() { return *FCachedValues; }
  const std::string& PresetName() const { return FPresetName; }
  // Reloads the object from the default snippet: new document, new cache.
  void ResetToDefault();
  // Forgets a handle node (point deletion) in the own "ahLst" and the list.
  void RemoveAdjustHandleNode(pugi::xml_node HandleNode);

 private:
  void LoadSnippet(const std::string& XMLSnippet);
  void LoadNode(pugi::xml_node ParentNode, bool ChildrenOnly);
  void Walk(pugi::xml_node Start, bool OwnDocument);
  void VisitNode(pugi::xml_node Node, bool OwnDocument);
  void VisitPresetGeometry(pugi::xml_node Node);
  void RegisterGuideNode(pugi::xml_node Node, ThxXMLNodeList& List);
  void ReadExtent(pugi::xml_node ExtNode);
  void WriteExtent();
  bool BuiltInValue(const std::string& Name, float& Value);
  float ResolveName(const std::string& Val, pugi::xml_node CurrentNode, TCacheDependencyList& Dependencies);
  void InvalidateExtentNames(bool WidthChanged, bool HeightChanged);
  // Handle solving.
  void AdjustXYHandle(pugi::xml_node HandleNode, float TargetX, float TargetY, float Tolerance);
  void AdjustPolarHandle(pugi::xml_node HandleNode, float TargetX, float TargetY, float Tolerance);
  float SolveAdjustValue(pugi::xml_node AdjNode, const std::string& PosGuide, float Tolerance, float Target,
                         float Max, float Min);
  pugi::xml_node MoveIntoOwnAdjustValues(pugi::xml_node AdjNode);
  void SetAdjustValue(pugi::xml_node AdjNode, float Value);

  std::unique_ptr<pugi::xml_document> FPresetGeomDoc;
  std::unique_ptr<pugi::xml_document> FSourceDocument;
  pugi::xml_node FTransformNode;
  pugi::xml_node FShapePropertiesNode;
  pugi::xml_node FEmuExtNode;
  pugi::xml_node FAdjustValuesParentNode;
  pugi::xml_node FAdjustHandlesParentNode;
  pugi::xml_node FTextRectNode;
  pugi::xml_node FShapeGeomNode;
  pugi::xml_node FOverrideAdjustHandle;
  float FOverrideAdjustHandleValue = 0;
  IMLValueCachePtr FCachedValues;
  std::string FPresetName;
  pugi::xml_node FRootNode;
  TSizeF FEmuExtent{1905000, 1905000};
  ThxXMLNodeList FAdjustValues;
  ThxXMLNodeList FAdjustHandleNodes;
  ThxXMLNodeList FGuides;
  // Where each name stands in the two lists (the adjust value of that name,
  // the first guide of that name; -1 when none), and where each listed node
  // stands, so that a name is found with one probe: a shape can carry tens
  // of thousands of guides (an editable copy of a traced picture), and a
  // walk over the lists for every name made loading quadratic.
  struct GuidePlace {
    int Adjust = -1;
    int Guide = -1;
  };
  struct NodePlace {
    bool Adjust = false;
    int Index = -1;
  };
  std::unordered_map<std::string, GuidePlace> FGuideIndex;
  std::unordered_map<const void*, NodePlace> FGuideNodePlaces;
  void RebuildGuideIndex();
  // Formula nodes being evaluated, innermost last: guards against cycles
  // and runaway nesting.
  ThxXMLNodeList FEvaluating;
};

// Factories.
IhxShapeDrawingMLPtr CreateShapeDrawingML(pugi::xml_node ParentNode, bool ChildrenOnly);
IhxShapeDrawingMLPtr CreateShapeDrawingMLFromSnippet(const std::string& XMLSnippet);
IhxShapeDrawingMLPtr CreateEmptyShapeDrawingML();
IhxShapeDrawingMLPtr CreateDefaultShapeDrawingML();
void ResetShapeDrawingML(const IhxShapeDrawingMLPtr& DrawingML);
// The shape-properties element with an empty custom geometry.
const std::string& DefaultDrawingMLSnippet();

// Names the ECMA guide language defines from the extent ("w", "hd2", "cd4", ...).
bool IsBuiltInGuideName(const std::string& Name);
// Every adjust value and guide in force, in search order, with its value.
std::vector<std::pair<std::string, float>> GetGuideValues(IhxShapeDrawingML& DrawingML);

// Handle node helpers.
void GetHandlePosNames(pugi::xml_node HandleNode, std::string& X, std::string& Y);
bool HasHandleLineTo(pugi::xml_node Node);
bool GetHandleLineToNames(pugi::xml_node Node, std::string& X, std::string& Y);
bool GetHandleGuideRefNames(pugi::xml_node Node, std::string& X, std::string& Y);
bool SameHandlePoint(pugi::xml_node A, pugi::xml_node B);

// Editing entry points: custom geometry only; a preset answers false or nil.
bool DeletePathPointOfHandle(const IhxShapeDrawingMLPtr& DrawingML, pugi::xml_node HandleNode);
bool InsertPathPointAt(const IhxShapeDrawingMLPtr& DrawingML, pugi::xml_node Node, float X, float Y);
void AddNewPath(const IhxShapeDrawingMLPtr& DrawingML, float X, float Y, pugi::xml_node& PathNode);
void AddLineToPoint(const IhxShapeDrawingMLPtr& DrawingML, pugi::xml_node PathNode, float X, float Y,
                    pugi::xml_node& Node);
void ClosePath(const IhxShapeDrawingMLPtr& DrawingML, pugi::xml_node PathNode, pugi::xml_node& Node);
void OpenPath(const IhxShapeDrawingMLPtr& DrawingML, pugi::xml_node PathNode);
void RemovePath(const IhxShapeDrawingMLPtr& DrawingML, pugi::xml_node PathNode);
void FindPathByAttribute(const IhxShapeDrawingMLPtr& DrawingML, const std::string& Name, const std::string& Value,
                         pugi::xml_node& PathNode);

// The point-by-point path editing lives in the geometry editing unit, which
// registers itself here at start-up; the entry points above and the adjust
// handles call it through this interface.
class IhxDrawingMLGeometryEditor {
 public:
  virtual ~IhxDrawingMLGeometryEditor() = default;
  virtual ThxXMLNodeList FindPathPointNodes(pugi::xml_node PathListNode, pugi::xml_node HandleNode,
                                            bool OnlyDeletable) = 0;
  virtual bool DeletePathPoints(pugi::xml_node AdjustValueListNode, const ThxXMLNodeList& Commands) = 0;
  virtual bool InsertPointInCommand(IhxShapeDrawingML& DrawingML, pugi::xml_node Command, int X, int Y) = 0;
  virtual void AppendNewPath(IhxShapeDrawingML& DrawingML, pugi::xml_node PathListNode, int X, int Y,
                             pugi::xml_node& PathNode) = 0;
  virtual void AppendLineTo(pugi::xml_node PathNode, int X, int Y, pugi::xml_node& Node) = 0;
  virtual void ClosePathNode(pugi::xml_node PathNode, pugi::xml_node& Node) = 0;
  virtual void RemoveLastPathCommand(pugi::xml_node PathNode) = 0;
  virtual void PromoteLineToCurve(const std::string& ID, pugi::xml_node PathListNode,
                                  const ThxXMLNodeList& AdjustHandleNodes) = 0;
};
void RegisterDrawingMLGeometryEditor(std::shared_ptr<IhxDrawingMLGeometryEditor> Editor);
// The registered editor; raises an exception naming what to register when none is.
IhxDrawingMLGeometryEditor& DrawingMLGeometryEditor();

}  // namespace zv
