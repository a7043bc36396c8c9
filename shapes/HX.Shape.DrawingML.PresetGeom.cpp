/*
 * Loads the preset shape definitions, indexes them by element name and copies single definitions
 * into new shape documents. One collection is installed for the whole process and must be in place
 * before a preset is expanded as a custom geometry; a document that merely names its preset can be
 * built without it. Text expansion also needs a registered writer. The collection and the writer
 * share one mutex, which is released before longer work starts, since that work takes the same
 * mutex again.
 */
#include "HX.Shape.DrawingML.PresetGeom.h"

#include <mutex>
#include <sstream>

#include "HX.Shape.DrawingML.Shape.h"
#include "HX.Shape.DrawingML.Utils.h"
#include "HX.Shape.XMLNS.h"

namespace zv {

namespace {

// Matched letter for letter against the definitions file, so the spelling here must stay as it is
// in those files.
constexpr const char* kDefinitionsElement = "presetShapeDefinitons";

// The lock guards both other fields. Null geoms means that no collection is installed, and an
// empty shape_to_xml that no writer is registered.
struct PresetState {
  std::mutex lock;
  IhxShapeDrawingMLPresetGeomsPtr geoms;
  ThxShapeToXMLProc shape_to_xml;
};
// Built on first use, so that a writer can be registered from a static initialiser whatever the
// order in which source files are initialised.
PresetState& ThePresetState() {
  static PresetState state;
  return state;
}

}  // namespace

std::shared_ptr<ThxShapeDrawingMLPresetGeoms> ThxShapeDrawingMLPresetGeoms::Create(const std::string& XMLFileName) {
  // Uses new because make_shared cannot reach the private constructor. If loading or checking
  // throws, the shared pointer frees the object and the caller never sees a half-filled
  // collection.
  std::shared_ptr<ThxShapeDrawingMLPresetGeoms> geoms(new ThxShapeDrawingMLPresetGeoms());
  LoadXMLFile(geoms->FXMLDocument, XMLFileName, true);
  geoms->CheckDocument();
  return geoms;
}

std::shared_ptr<ThxShapeDrawingMLPresetGeoms> ThxShapeDrawingMLPresetGeoms::CreateFromString(const std::string& XML) {
  std::shared_ptr<ThxShapeDrawingMLPresetGeoms> geoms(new ThxShapeDrawingMLPresetGeoms());
  LoadXMLText(geoms->FXMLDocument, XML, true);
  geoms->CheckDocument();
  return geoms;
}

std::shared_ptr<ThxShapeDrawingMLPresetGeoms> ThxShapeDrawingMLPresetGeoms::CreateFromStream(std::istream& Stream) {
  std::shared_ptr<ThxShapeDrawingMLPresetGeoms> geoms(new ThxShapeDrawingMLPresetGeoms());
  LoadXMLStream(geoms->FXMLDocument, Stream, true);
  geoms->CheckDocument();
  return geoms;
}

// Finds the definitions element and fills the list and the name index. It runs once per object,
// straight after loading; the lookups depend on it.
void ThxShapeDrawingMLPresetGeoms::CheckDocument() {
  if (!FXMLDocument.first_child())
    throw EhxDrawingMLException("Invalid XML for preset geometry collection");
  // The top level can also hold a declaration or comments, so the search goes by type and name
  // rather than taking the first node.
  for (pugi::xml_node node = FXMLDocument.first_child(); node; node = node.next_sibling()) {
    if (node.type() == pugi::node_element && std::string_view(node.name()) == kDefinitionsElement) {
      FDefsNode = node;
      break;
    }
  }
  if (!FDefsNode)
    throw EhxDrawingMLException(
        "Invalid XML for preset geometry collection: presetShapeDefinitons does not exist.");
  for (pugi::xml_node child = FDefsNode.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    // The size before push_back is the index this child is about to get. For the elements a, b, a
    // the map holds a=0 and b=1, and the third is reachable only by its index 2.
    FIndexByName.emplace(child.name(), static_cast<int>(FShapes.size()));  // the first of equal names wins
    // A pugi node is only a handle into FXMLDocument, so these entries stay valid just as long as
    // that document is neither reloaded nor destroyed.
    FShapes.push_back(child);
  }
  if (FShapes.empty())
    throw EhxDrawingMLException("Invalid XML for preset geometry collection: no shapes defined.");
}

pugi::xml_node ThxShapeDrawingMLPresetGeoms::ShapeAt(int Index) {
  if (Index < 0 || Index >= ShapeCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FShapes[static_cast<size_t>(Index)];
}

std::string ThxShapeDrawingMLPresetGeoms::GetShapeName(int Index) { return ShapeAt(Index).name(); }

std::string ThxShapeDrawingMLPresetGeoms::GetShapeXML(int Index) { return WriteXMLNode(ShapeAt(Index)); }

std::string ThxShapeDrawingMLPresetGeoms::GetShapeXMLByName(const std::string& ShapeName) {
  pugi::xml_node node = FindShapeNode(ShapeName);
  // An unknown name gives empty text, not an exception; CopyPresetDefinition relies on this to
  // detect a missing preset.
  return node ? WriteXMLNode(node) : std::string();
}

int ThxShapeDrawingMLPresetGeoms::IndexOfShapeName(const std::string& ShapeName) {
  auto it = FIndexByName.find(ShapeName);
  return it == FIndexByName.end() ? -1 : it->second;
}

pugi::xml_node ThxShapeDrawingMLPresetGeoms::FindShapeNode(const std::string& ShapeName) {
  int index = IndexOfShapeName(ShapeName);
  // No range check is needed, because indexes in the map come from CheckDocument and FShapes does
  // not shrink afterwards.
  return index < 0 ? pugi::xml_node() : FShapes[static_cast<size_t>(index)];
}

void InitPresetGeom(const std::string& XMLFileName) {
  // The file is loaded completely before anything is installed, so a failed load leaves the
  // previous collection in use.
  SetPresetGeoms(ThxShapeDrawingMLPresetGeoms::Create(XMLFileName));
}

void SetPresetGeoms(const IhxShapeDrawingMLPresetGeomsPtr& PresetGeoms) {
  {
    // The inner block ends the lock before the cache is cleared. The mutex is not recursive, so
    // code reached from there could not ask for the collection while it was held.
    PresetState& state = ThePresetState();
    std::lock_guard<std::mutex> guard(state.lock);
    state.geoms = PresetGeoms;
  }
  // Expansions made from the previous collection no longer hold.
  ClearPresetShapeXMLCache();
}

IhxShapeDrawingMLPresetGeomsPtr GetPresetGeoms() {
  PresetState& state = ThePresetState();
  std::lock_guard<std::mutex> guard(state.lock);
  if (!state.geoms)
    throw EhxDrawingMLException(
        "Call hxDrawingMLPresetGeom.InitPresetGeom before using PresetShapeDefinitions.");
  // The caller gets its own shared reference, so the collection survives even if another thread
  // installs a different one meanwhile.
  return state.geoms;
}

bool PresetGeomsAssigned() {
  PresetState& state = ThePresetState();
  std::lock_guard<std::mutex> guard(state.lock);
  return state.geoms != nullptr;
}

void CopyPresetDefinition(pugi::xml_node DestNode, const std::string& PresetName) {
  // Held until the function returns, because the definition found below is a handle into this
  // collection's document.
  IhxShapeDrawingMLPresetGeomsPtr geoms = GetPresetGeoms();
  pugi::xml_node definition;
  if (auto loaded = std::dynamic_pointer_cast<ThxShapeDrawingMLPresetGeoms>(geoms)) {
    definition = loaded->FindShapeNode(PresetName);
    if (definition) {
      CopyXMLNode(DestNode, definition);
      return;
    }
  } else {
    // Another implementation only offers the text of a definition.
    const std::string text = geoms->GetShapeXMLByName(PresetName);
    if (!text.empty()) {
      // The parsed text must outlive the copy, since the node passed on belongs to this document.
      pugi::xml_document scratch;
      LoadXMLText(scratch, text);
      CopyXMLNode(DestNode, scratch.document_element());
      return;
    }
  }
  throw EhxDrawingMLException("Preset geometry for shape named \"" + PresetName + "\" does not exist.");
}

std::unique_ptr<pugi::xml_document> BuildShapeGeometryXML(const std::string& PresetName, bool AsCustom) {
  auto document = std::make_unique<pugi::xml_document>();
  pugi::xml_node root = document->append_child("xml");
  root.append_attribute("xmlns:p").set_value(kPresentationMLNamespace);
  root.append_attribute("xmlns:a").set_value(kDrawingMLNamespace);
  pugi::xml_node shape_properties = root.append_child("p:spPr");
  // The custom form throws if the preset is unknown or no collection is installed. The other form
  // only records the name and checks nothing.
  if (AsCustom) {
    pugi::xml_node geometry = shape_properties.append_child("a:custGeom");
    geometry.append_attribute("hxmlFromDMLPreset").set_value(PresetName.c_str());
    CopyPresetDefinition(geometry, PresetName);
  } else {
    pugi::xml_node geometry = shape_properties.append_child("a:prstGeom");
    geometry.append_attribute("prst").set_value(PresetName.c_str());
  }
  return document;
}

IhxShapePtr CreatePresetShape(const std::string& PresetName, bool AsCustom) {
  std::unique_ptr<pugi::xml_document> document = BuildShapeGeometryXML(PresetName, AsCustom);
  return CreateDrawingMLShapeFromDocument(*document);
}

void RegisterShapeToXMLProc(ThxShapeToXMLProc Proc) {
  PresetState& state = ThePresetState();
  std::lock_guard<std::mutex> guard(state.lock);
  state.shape_to_xml = std::move(Proc);
}

std::string PresetShapeXML(const std::string& PresetName) {
  ThxShapeToXMLProc writer;
  {
    PresetState& state = ThePresetState();
    std::lock_guard<std::mutex> guard(state.lock);
    // Copied out so that the lock is free again before the shape is made: CreatePresetShape with
    // AsCustom reaches GetPresetGeoms, which locks the same mutex and would deadlock.
    writer = state.shape_to_xml;
  }
  if (!writer)
    throw Exception("No shape XML writer registered: register ShapeToXML with RegisterShapeToXMLProc.");
  return writer(CreatePresetShape(PresetName, true));
}

}  // namespace zv
