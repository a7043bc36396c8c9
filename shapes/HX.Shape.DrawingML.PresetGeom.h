// The preset geometries: the collection read once from the preset shape
// definitions file, the copy of one definition into a shape document, and
// shape documents made for a preset name.
#pragma once

#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <pugixml.hpp>

#include "HX.Shape.Intf.h"

namespace zv {

class IhxShapeDrawingMLPresetGeoms {
 public:
  virtual ~IhxShapeDrawingMLPresetGeoms() = default;
  virtual int ShapeCount() = 0;
  virtual std::string GetShapeName(int Index) = 0;
  virtual std::string GetShapeXML(int Index) = 0;
  virtual std::string GetShapeXMLByName(const std::string& ShapeName) = 0;
  virtual int IndexOfShapeName(const std::string& ShapeName) = 0;
};
using IhxShapeDrawingMLPresetGeomsPtr = std::shared_ptr<IhxShapeDrawingMLPresetGeoms>;

class ThxShapeDrawingMLPresetGeoms : public IhxShapeDrawingMLPresetGeoms {
 public:
  static std::shared_ptr<ThxShapeDrawingMLPresetGeoms> Create(const std::string& XMLFileName);
  static std::shared_ptr<ThxShapeDrawingMLPresetGeoms> CreateFromString(const std::string& XML);
  static std::shared_ptr<ThxShapeDrawingMLPresetGeoms> CreateFromStream(std::istream& Stream);

  int ShapeCount() override { return static_cast<int>(FShapes.size()); }
  std::string GetShapeName(int Index) override;
  std::string GetShapeXML(int Index) override;
  std::string GetShapeXMLByName(const std::string& ShapeName) override;
  int IndexOfShapeName(const std::string& ShapeName) override;
  // The definition element of a preset, or an empty node.
  pugi::xml_node FindShapeNode(const std::string& ShapeName);

 private:
  ThxShapeDrawingMLPresetGeoms() = default;
  void CheckDocument();
  pugi::xml_node ShapeAt(int Index);

  pugi::xml_document FXMLDocument;
  pugi::xml_node FDefsNode;
  std::vector<pugi::xml_node> FShapes;
  std::unordered_map<std::string, int> FIndexByName;
};

// Loads the file and installs it as the process-wide collection.
void InitPresetGeom(const std::string& XMLFileName);
// Installs an already loaded collection (nil removes it).
void SetPresetGeoms(const IhxShapeDrawingMLPresetGeomsPtr& PresetGeoms);
IhxShapeDrawingMLPresetGeomsPtr GetPresetGeoms();
bool PresetGeomsAssigned();
// DestNode receives a child named like the preset, holding its definition.
void CopyPresetDefinition(pugi::xml_node DestNode, const std::string& PresetName);

// "xml" (declaring "p" and "a") > "p:spPr" > either "a:prstGeom prst=NAME"
// or, AsCustom, "a:custGeom hxmlFromDMLPreset=NAME" holding the definition.
std::unique_ptr<pugi::xml_document> BuildShapeGeometryXML(const std::string& PresetName, bool AsCustom);
IhxShapePtr CreatePresetShape(const std::string& PresetName, bool AsCustom);
// The shape XML of the preset as a custom geometry, written by the
// registered shape XML writer.
std::string PresetShapeXML(const std::string& PresetName);

// The shape XML writer lives with the shape factories; they register it
// at start-up so that presets can be expanded into shape XML here.
using ThxShapeToXMLProc = std::function<std::string(const IhxShapePtr& Shape)>;
void RegisterShapeToXMLProc(ThxShapeToXMLProc Proc);

}  // namespace zv
