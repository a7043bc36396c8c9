/*
 * Loads shape XML into a private document, finds its transform, geometry, guides and handles in
 * one walk, and evaluates guide formulas on demand. Validate must run after each load, because the
 * lists, the name index and the node handles it fills serve the later methods. CalcValue,
 * ResolveName and EvalFormula call each other recursively and share one cache, so a change of
 * extent or of an adjust value has to drop the dependent names. Dragging a handle searches for the
 * adjust value that brings its position guide to the target, then writes it. The free functions at
 * the end pass path edits to a registered editor.
 */
#include "HX.Shape.DrawingML.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "HX.Shape.DrawingML.PresetGeom.h"
#include "HX.Shape.DrawingML.Utils.h"
#include "HX.Shape.XMLNS.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

constexpr float kDefaultExtent = 1905000;  // 200 pixels
constexpr const char* kPresetLocalNamespace = "urn:zevarinthal:drawingml:preset-local";
// Deep enough for every standard preset (the longest chain has a few hundred
// guides), shallow enough to stay far from the stack's end.
constexpr size_t kMaxGuideNesting = 1000;
constexpr double kDegreesPerRadian = 57.295779513082320877;
constexpr double kPi = 3.14159265358979323846;

std::string AttributeText(pugi::xml_node node, const char* name) { return node.attribute(name).value(); }

// Text that is not a number throws instead of falling back to the default extent.
float ParseExtentValue(const char* text) {
  double value = 0;
  if (!TryParseNumber(text, value))
    throw EConvertError(std::string("'") + text + "' is not a valid floating point value");
  return static_cast<float>(value);
}

// Splits names such as "wd2" into prefix and number: with prefix "wd" the divisor becomes 2. The
// bare prefix "wd" does not match, nor does "wdx", because the whole rest must parse as a number.
// The divisor pointer may be null when the match alone matters.
bool HasNumericSuffix(const std::string& name, const char* prefix, double* divisor) {
  const size_t length = std::char_traits<char>::length(prefix);
  if (name.size() <= length || name.compare(0, length, prefix) != 0) return false;
  double value = 0;
  if (!TryParseNumber(std::string_view(name).substr(length), value)) return false;
  if (divisor) *divisor = value;
  return true;
}

struct FixedName {
  // Matched whole and case-sensitively. The constant below is read for the Constant kind alone;
  // the other kinds are worked out from the current extent.
  const char* name;
  enum Kind { Constant, Zero, Width, Height, HalfWidth, HalfHeight, Longer, Shorter } kind;
  float constant;
};
// The constants are angles in 60000ths of a degree: "cd4" is 5400000 / 60000 = 90 degrees, "3cd4"
// is 270.
constexpr FixedName kFixedNames[] = {
    {"3cd4", FixedName::Constant, 16200000}, {"3cd8", FixedName::Constant, 8100000},
    {"5cd8", FixedName::Constant, 13500000}, {"7cd8", FixedName::Constant, 18900000},
    {"cd2", FixedName::Constant, 10800000},  {"cd4", FixedName::Constant, 5400000},
    {"cd8", FixedName::Constant, 2700000},   {"l", FixedName::Zero, 0},
    {"t", FixedName::Zero, 0},               {"r", FixedName::Width, 0},
    {"w", FixedName::Width, 0},              {"b", FixedName::Height, 0},
    {"h", FixedName::Height, 0},             {"hc", FixedName::HalfWidth, 0},
    {"vc", FixedName::HalfHeight, 0},        {"ls", FixedName::Longer, 0},
    {"ss", FixedName::Shorter, 0},
};

// Gives a pointer into the static table, or null when the name is not a fixed one.
const FixedName* FindFixedName(const std::string& name) {
  for (const FixedName& entry : kFixedNames)
    if (name == entry.name) return &entry;
  return nullptr;
}

enum class Operator { MulDiv, AddSub, AddDiv, IfElse, Abs, At2, Cat2, Cos, Max, Min, Mod, Pin, Sat2, Sin, Sqrt, Tan, Val };
struct OperatorInfo {
  const char* name;
  Operator op;
  // The exact number of operands after the operator. It may not exceed three, the size of the
  // array EvalFormula fills and Apply reads.
  size_t arguments;
};
constexpr OperatorInfo kOperators[] = {
    {"*/", Operator::MulDiv, 3}, {"+-", Operator::AddSub, 3}, {"+/", Operator::AddDiv, 3},
    {"?:", Operator::IfElse, 3}, {"abs", Operator::Abs, 1},   {"at2", Operator::At2, 2},
    {"cat2", Operator::Cat2, 3}, {"cos", Operator::Cos, 2},   {"max", Operator::Max, 2},
    {"min", Operator::Min, 2},   {"mod", Operator::Mod, 3},   {"pin", Operator::Pin, 3},
    {"sat2", Operator::Sat2, 3}, {"sin", Operator::Sin, 2},   {"sqrt", Operator::Sqrt, 1},
    {"tan", Operator::Tan, 2},   {"val", Operator::Val, 1},
};

// Takes 60000ths of a degree: 5400000 becomes 90 degrees, which is half of pi.
double AngleToRadians(double v) { return (v / 60000.0) * kPi / 180.0; }
double RadiansToAngle(double radians) { return radians * kDegreesPerRadian * 60000.0; }

// Reads three operands whatever the operator, so the caller must pass an array of three with the
// unused ones set to zero.
double Apply(Operator op, const double* a) {
  const double x = a[0], y = a[1], z = a[2];
  switch (op) {
    // A zero divisor gives 0 rather than infinity, here and in AddDiv, so such a formula still
    // counts as valid.
    case Operator::MulDiv: return z == 0 ? 0 : x * y / z;
    case Operator::AddSub: return x + y - z;
    case Operator::AddDiv: return z == 0 ? 0 : (x + y) / z;
    // The test is strictly greater than zero: a first operand of 0 picks the third one.
    case Operator::IfElse: return x > 0 ? y : z;
    case Operator::Abs: return std::fabs(x);
    case Operator::At2:
      // The origin has no direction and gives 0. The vertical directions are answered with exact
      // constants instead of a rounded arc tangent.
      if (x == 0 && y == 0) return 0;
      if (x == 0) return y >= 0 ? 5400000 : 16200000;
      return RadiansToAngle(std::atan2(y, x));
    case Operator::Cat2: return x * std::cos(std::atan2(z, y));
    case Operator::Cos: return x * std::cos(AngleToRadians(y));
    case Operator::Max: return y >= x ? y : x;
    case Operator::Min: return y > x ? x : y;
    // The length of a three-dimensional vector, not a remainder: "mod 3 4 0" gives 5.
    case Operator::Mod: return std::sqrt(x * x + y * y + z * z);
    // The operands are lower bound, value, upper bound: "pin 0 150 100" gives 100. The lower bound
    // is tested first, so it wins when the bounds are crossed.
    case Operator::Pin: return x > y ? x : (y > z ? z : y);
    case Operator::Sat2: return x * std::sin(std::atan2(z, y));
    case Operator::Sin: return x * std::sin(AngleToRadians(y));
    // A negative operand gives NaN, which EvalFormula turns into an exception.
    case Operator::Sqrt: return std::sqrt(x);
    case Operator::Tan: return x * std::tan(AngleToRadians(y));
    case Operator::Val: return x;
  }
  return 0;
}

// Runs of spaces shrink to one, so that SplitAtSpaces yields no empty tokens between operands. A
// single leading or trailing space survives and becomes an empty token, which EvalFormula rejects.
std::string CollapseSpaces(const std::string& text) {
  std::string collapsed;
  collapsed.reserve(text.size());
  for (char c : text) {
    if (c == ' ' && !collapsed.empty() && collapsed.back() == ' ') continue;
    collapsed.push_back(c);
  }
  return collapsed;
}

// Each space separates two tokens, so empty text still gives one token, an empty one.
std::vector<std::string> SplitAtSpaces(const std::string& text) {
  std::vector<std::string> tokens;
  size_t start = 0;
  for (;;) {
    size_t space = text.find(' ', start);
    tokens.push_back(text.substr(start, space == std::string::npos ? std::string::npos : space - start));
    if (space == std::string::npos) break;
    start = space + 1;
  }
  return tokens;
}

// Zero asks for a default tolerance: 0.01 percent of the smaller magnitude, but at least 0.0001.
// For 100000 and 100005 that is 10, so the two count as equal.
bool WithinTolerance(float a, float b, float tolerance) {
  if (tolerance == 0) tolerance = std::max(std::min(std::fabs(a), std::fabs(b)) * 0.0001f, 0.0001f);
  return std::fabs(a - b) <= tolerance;
}

// Looks among the direct children first and then one level further down, no deeper. The result is
// a null node when neither level has a path list.
pugi::xml_node FindPathList(pugi::xml_node geometry) {
  if (pugi::xml_node direct = FindXMLChild(geometry, "pathLst")) return direct;
  for (pugi::xml_node child = geometry.first_child(); child; child = child.next_sibling())
    if (child.type() == pugi::node_element)
      if (pugi::xml_node nested = FindXMLChild(child, "pathLst")) return nested;
  return pugi::xml_node();
}

// The lock and the pointer below are function-local statics, created on first use, so registering
// from another unit's static initialiser works whatever the initialisation order.
std::mutex& EditorLock() {
  static std::mutex lock;
  return lock;
}
// Gives the shared slot itself, so callers must hold EditorLock while they read or replace it.
std::shared_ptr<IhxDrawingMLGeometryEditor>& RegisteredEditor() {
  static std::shared_ptr<IhxDrawingMLGeometryEditor> editor;
  return editor;
}

// Keeps the formula nodes under evaluation; a node met again is a cycle.
class EvaluationGuard {
 public:
  // Both checks throw before the node is pushed. The destructor does not run for an object whose
  // constructor threw, so pushes and pops stay paired.
  EvaluationGuard(ThxXMLNodeList& stack, pugi::xml_node node) : stack_(stack) {
    if (stack_.size() >= kMaxGuideNesting)
      throw EhxDrawingMLValException("Guide formulas are nested too deeply");
    if (std::find(stack_.begin(), stack_.end(), node) != stack_.end())
      throw EhxDrawingMLValException("Guide \"" + AttributeText(node, "name") + "\" depends on itself");
    stack_.push_back(node);
  }
  ~EvaluationGuard() { stack_.pop_back(); }
  EvaluationGuard(const EvaluationGuard&) = delete;
  EvaluationGuard& operator=(const EvaluationGuard&) = delete;

 private:
  ThxXMLNodeList& stack_;
};

}  // namespace

// ---------------------------------------------------------------------------
// Construction and loading

const std::string& DefaultDrawingMLSnippet() {
  // A custom geometry without paths or a transform; Validate adds the transform with the default
  // extent after loading.
  static const std::string snippet = std::string("<p:spPr xmlns:p=\"") + kPresentationMLNamespace +
                                     "\" xmlns:a=\"" + kDrawingMLNamespace + "\">\r\n  <a:custGeom/>\r\n</p:spPr>";
  return snippet;
}

ThxShapeDrawingML::ThxShapeDrawingML(const std::string& XMLSnippet) {
  FCachedValues = CreateMLValueCache();
  LoadSnippet(XMLSnippet);
}

ThxShapeDrawingML::ThxShapeDrawingML(pugi::xml_node ParentNode, bool ChildrenOnly) {
  FCachedValues = CreateMLValueCache();
  LoadNode(ParentNode, ChildrenOnly);
}

// The wrapper element lets a snippet with several top-level elements parse as one document. It is
// named "xml" because CopyXMLNode merges an element of that name, which keeps the wrapper out of
// the text written back. Node handles taken from the former document are invalid afterwards.
void ThxShapeDrawingML::LoadSnippet(const std::string& XMLSnippet) {
  FSourceDocument = std::make_unique<pugi::xml_document>();
  LoadXMLText(*FSourceDocument, "<xml>" + XMLSnippet + "</xml>");
  FRootNode = FSourceDocument->document_element();
  Validate();
}

// A null ParentNode loads nothing; on a new object the root then stays null and Validate leaves it
// without a geometry. ChildrenOnly takes the children of the node and leaves the node itself out.
void ThxShapeDrawingML::LoadNode(pugi::xml_node ParentNode, bool ChildrenOnly) {
  if (ParentNode) {
    FSourceDocument = std::make_unique<pugi::xml_document>();
    FRootNode = FSourceDocument->append_child("xml");
    if (ChildrenOnly) {
      for (pugi::xml_node child = ParentNode.first_child(); child; child = child.next_sibling())
        CopyXMLNode(FRootNode, child);
    } else {
      CopyXMLNode(FRootNode, ParentNode);
    }
    // The copies carry our prefixes but no declarations: bind them here, so
    // that the geometry is written back as DrawingML.
    DeclareXMLPrefix(FRootNode, "p", kPresentationMLNamespace);
    DeclareXMLPrefix(FRootNode, "a", kDrawingMLNamespace);
  }
  Validate();
}

void ThxShapeDrawingML::ResetToDefault() {
  // VisitPresetGeometry builds a preset definition when none is held, so the old one has to go
  // before anything new is loaded.
  FPresetGeomDoc.reset();
  FPresetName.clear();
  FOverrideAdjustHandle = pugi::xml_node();
  FRootNode = pugi::xml_node();
  // The old values were computed from guides and an extent that are about to disappear, so none of
  // them may be carried over.
  FCachedValues = CreateMLValueCache();
  LoadSnippet(DefaultDrawingMLSnippet());
}

// Forgets everything known about the document, collects it again in one walk, and then adds the
// parts that later code relies on: a transform with an extent and the shape's own adjust value
// list. It can therefore change the XML. Without a root it stops after the reset; with a root but
// no geometry it throws.
void ThxShapeDrawingML::Validate() {
  FTransformNode = FShapePropertiesNode = FAdjustValuesParentNode = FAdjustHandlesParentNode = pugi::xml_node();
  FTextRectNode = FShapeGeomNode = FEmuExtNode = pugi::xml_node();
  FEmuExtent = TSizeF{kDefaultExtent, kDefaultExtent};
  FAdjustValues.clear();
  FGuides.clear();
  FGuideIndex.clear();
  FGuideNodePlaces.clear();
  FAdjustHandleNodes.clear();
  if (!FRootNode) return;

  Walk(FRootNode, true);
  // Must follow the walk at once: overridden names leave null slots in the lists, and the stored
  // indices still count them.
  RebuildGuideIndex();
  if (!FShapeGeomNode)
    throw EhxDrawingMLException("No geometry node defined. A valid shape must have a custGeom or prstGeom node.");

  if (!FTransformNode) {
    pugi::xml_node shape_properties = FShapePropertiesNode ? FShapePropertiesNode : FRootNode;
    DeclareXMLPrefix(shape_properties, "a", kDrawingMLNamespace);
    // Goes in front because DrawingML expects the transform ahead of the geometry. WriteExtent
    // then fills in the default size, 1905000 each way.
    FTransformNode = shape_properties.prepend_child("a:xfrm");
    FEmuExtNode = FTransformNode.append_child("a:ext");
    WriteExtent();
  }
  // MoveIntoOwnAdjustValues needs this list as the place for values taken over from a preset.
  if (!FAdjustValuesParentNode) FAdjustValuesParentNode = AddDrawingMLChild(FShapeGeomNode, "avLst", true);
}

// Visits the elements below and including Start in document order, without recursion. It climbs to
// the parent when a node has no next sibling and ends on reaching Start again, so the siblings of
// Start stay out. VisitNode may start a second, nested walk over the preset definition.
void ThxShapeDrawingML::Walk(pugi::xml_node Start, bool OwnDocument) {
  pugi::xml_node node = Start;
  while (node) {
    if (node.type() == pugi::node_element) VisitNode(node, OwnDocument);
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && node != Start && !node.next_sibling()) node = node.parent();
    if (!node || node == Start) break;
    node = node.next_sibling();
  }
}

// With OwnDocument false the node belongs to a preset definition, which supplies guides, handles
// and a text rectangle but not the transform, the geometry or the lists that edits write to.
// Returning early ends the handling of this node alone; Walk still goes on to its children.
void ThxShapeDrawingML::VisitNode(pugi::xml_node Node, bool OwnDocument) {
  const std::string_view name = XMLLocalName(Node);
  if (OwnDocument) {
    if (name == "xfrm") {
      // The first transform wins, and its parent is taken as the shape properties element.
      if (!FTransformNode) {
        FTransformNode = Node;
        FShapePropertiesNode = Node.parent();
      }
      return;
    }
    if (name == "ext") {
      // Other elements are called "ext" too, so only a child of the chosen transform sets the
      // size.
      if (FTransformNode && Node.parent() == FTransformNode) ReadExtent(Node);
      return;
    }
    if (name == "prstGeom") {
      VisitPresetGeometry(Node);
      return;
    }
    if (name == "custGeom") {
      if (!FShapePropertiesNode) FShapePropertiesNode = Node.parent();
      FShapeGeomNode = Node;
      return;
    }
    if (name == "avLst" && !FAdjustValuesParentNode) FAdjustValuesParentNode = Node;
    if (name == "ahLst" && !FAdjustHandlesParentNode) FAdjustHandlesParentNode = Node;
  }
  if (name == "rect") {
    // The first "rect" without children becomes the text rectangle. A preset's definition is
    // walked as soon as its geometry node is met, so its rectangle comes before those below that
    // node.
    if (!FTextRectNode && !Node.first_child()) FTextRectNode = Node;
  } else if (name == "gd") {
    // The parent decides the role: the same "gd" element is an adjust value under "avLst" and a
    // calculated guide under "gdLst". Under other parents it is ignored.
    const std::string_view parent = XMLLocalName(Node.parent());
    if (parent == "avLst")
      RegisterGuideNode(Node, FAdjustValues);
    else if (parent == "gdLst")
      RegisterGuideNode(Node, FGuides);
  } else if (name == "ahXY" || name == "ahPolar") {
    // These may be nodes of the preset definition as well as of the shape's own document.
    if (IsXMLElement(Node.parent(), "ahLst")) FAdjustHandleNodes.push_back(Node);
  }
}

void ThxShapeDrawingML::VisitPresetGeometry(pugi::xml_node Node) {
  if (!FShapePropertiesNode) FShapePropertiesNode = Node.parent();
  // Reached when an earlier node has already supplied the geometry.
  if (FShapeGeomNode) throw EhxDrawingMLException("Invalid document. Cannot have two shape geometry nodes.");
  const std::string preset = AttributeText(Node, "prst");
  if (preset.empty()) throw Exception("prstGeom must define the prst attribute");
  FShapeGeomNode = Node;
  if (!FPresetGeomDoc) {
    // Filled as a local first and stored when complete, so a failure while copying leaves no
    // half-built definition behind.
    auto document = std::make_unique<pugi::xml_document>();
    pugi::xml_node local = document->append_child("PresetLocalNode");
    local.append_attribute("xmlns").set_value(kPresetLocalNamespace);
    local.append_attribute("xmlns:a").set_value(kDrawingMLNamespace);
    CopyPresetDefinition(local, preset);
    FPresetGeomDoc = std::move(document);
    FPresetName = preset;
  }
  // The preset's names come first, so that the shape's own "avLst" that
  // follows overrides them.
  Walk(FPresetGeomDoc->document_element(), false);
}

// A name registered again replaces its earlier node in the same list; the
// replaced node is left as an empty slot until the walk ends, so that no
// registration moves the others. A guide whose name is already an adjust
// value's is kept beside the earlier guide of that name (the adjust value
// answers for the name in any case).
void ThxShapeDrawingML::RegisterGuideNode(pugi::xml_node Node, ThxXMLNodeList& List) {
  // The address tells the two lists apart, so List must be one of the members and not a copy.
  const bool adjust = &List == &FAdjustValues;
  GuidePlace& place = FGuideIndex[AttributeText(Node, "name")];
  const int index = static_cast<int>(List.size());
  auto vacate = [&](int at) {
    FGuideNodePlaces.erase(List[static_cast<size_t>(at)].internal_object());
    List[static_cast<size_t>(at)] = pugi::xml_node();
  };
  // If the preset defines "adj" in slot 0 and the shape repeats it in slot 1, slot 0 is emptied
  // and the name leads to slot 1. RebuildGuideIndex later closes the gap and the shape's node
  // moves to slot 0.
  if (adjust) {
    if (place.Adjust >= 0) vacate(place.Adjust);
    place.Adjust = index;
  } else if (place.Adjust < 0 || place.Guide < 0) {
    // Without an adjust value of that name, the newer guide takes over and the older slot is
    // emptied.
    if (place.Adjust < 0 && place.Guide >= 0) vacate(place.Guide);
    place.Guide = index;
  }
  List.push_back(Node);
  FGuideNodePlaces[Node.internal_object()] = {adjust, index};
}

// Removes the empty slots and numbers the rest again, since erasing moves the nodes behind each
// gap. Both maps are built from scratch because their old indices no longer fit the lists.
void ThxShapeDrawingML::RebuildGuideIndex() {
  for (ThxXMLNodeList* list : {&FAdjustValues, &FGuides})
    list->erase(std::remove(list->begin(), list->end(), pugi::xml_node()), list->end());
  FGuideIndex.clear();
  FGuideNodePlaces.clear();
  for (size_t i = 0; i < FAdjustValues.size(); ++i) {
    FGuideIndex[AttributeText(FAdjustValues[i], "name")].Adjust = static_cast<int>(i);
    FGuideNodePlaces[FAdjustValues[i].internal_object()] = {true, static_cast<int>(i)};
  }
  for (size_t i = 0; i < FGuides.size(); ++i) {
    GuidePlace& place = FGuideIndex[AttributeText(FGuides[i], "name")];
    // Where several guides kept the same name beside an adjust value, the first one holds the
    // place.
    if (place.Guide < 0) place.Guide = static_cast<int>(i);
    FGuideNodePlaces[FGuides[i].internal_object()] = {false, static_cast<int>(i)};
  }
}

// A missing "cx" or "cy" is written into the XML with the default, while FEmuExtent keeps the
// default Validate gave it. So the document and the member agree afterwards.
void ThxShapeDrawingML::ReadExtent(pugi::xml_node ExtNode) {
  FEmuExtNode = ExtNode;
  for (const char* attribute : {"cx", "cy"}) {
    // The second letter tells "cx" from "cy".
    float& target = attribute[1] == 'x' ? FEmuExtent.cx : FEmuExtent.cy;
    if (pugi::xml_attribute a = ExtNode.attribute(attribute))
      target = ParseExtentValue(a.value());
    else
      ExtNode.append_attribute(attribute).set_value(FormatSingle(kDefaultExtent).c_str());
  }
}

void ThxShapeDrawingML::WriteExtent() {
  // A transform without an "ext" child leaves nothing to write to; the size then lives in
  // FEmuExtent alone.
  if (!FEmuExtNode) return;
  for (const char* attribute : {"cx", "cy"}) {
    pugi::xml_attribute a = FEmuExtNode.attribute(attribute);
    if (!a) a = FEmuExtNode.append_attribute(attribute);
    a.set_value(FormatSingle(attribute[1] == 'x' ? FEmuExtent.cx : FEmuExtent.cy).c_str());
  }
}

// ---------------------------------------------------------------------------
// Queries

pugi::xml_node ThxShapeDrawingML::GetPresetGeomNode() {
  // A null node when the shape was not loaded from a preset.
  return FPresetGeomDoc ? FPresetGeomDoc->document_element() : pugi::xml_node();
}

// Zero means "leave this side as it is": SetEmuExtent(0, 500000) changes the height alone. If
// neither side really changes, the cache and the XML stay untouched.
void ThxShapeDrawingML::SetEmuExtent(float cx, float cy) {
  bool width_changed = false, height_changed = false;
  if (cx != 0 && cx != FEmuExtent.cx) {
    FEmuExtent.cx = cx;
    width_changed = true;
  }
  if (cy != 0 && cy != FEmuExtent.cy) {
    FEmuExtent.cy = cy;
    height_changed = true;
  }
  if (!width_changed && !height_changed) return;
  InvalidateExtentNames(width_changed, height_changed);
  WriteExtent();
}

// Built-in names are cached without dependencies on the extent, so they have to be listed here by
// hand. The cache then drops the formulas built on them by itself. A new built-in name that
// follows the width or height must be added to these lists.
void ThxShapeDrawingML::InvalidateExtentNames(bool WidthChanged, bool HeightChanged) {
  std::vector<std::string> names;
  if (WidthChanged)
    names = {"hc", "ls", "r", "ss", "ssd2", "ssd4", "ssd6", "ssd8", "ssd16", "ssd32",
             "w", "wd2", "wd4", "wd5", "wd6", "wd8", "wd10", "wd32"};
  if (HeightChanged)
    names.insert(names.end(), {"b", "h", "hd2", "hd3", "hd4", "hd5", "hd6", "hd8", "ls", "ss",
                               "ssd2", "ssd4", "ssd6", "ssd8", "ssd16", "ssd32", "vc"});
  // Catches divisors the fixed lists leave out, for example a cached "wd12" after a width change.
  // A name that ends up in the list twice does no harm.
  for (const std::string& cached : FCachedValues->GetNames()) {
    // The shorter side may change with either dimension, so these names go in both cases.
    const bool shorter_side = HasNumericSuffix(cached, "ssd", nullptr);
    if ((WidthChanged && (shorter_side || HasNumericSuffix(cached, "wd", nullptr))) ||
        (HeightChanged && (shorter_side || HasNumericSuffix(cached, "hd", nullptr))))
      names.push_back(cached);
  }
  FCachedValues->Remove(names);
}

// The four sides may be names or numbers, and CalcValue resolves both. Without a text rectangle
// the built-in names give the whole shape, from 0, 0 to the full extent.
void ThxShapeDrawingML::GetEmuTextRect(float& l, float& t, float& r, float& b) {
  if (FTextRectNode) {
    l = CalcValue(AttributeText(FTextRectNode, "l"), pugi::xml_node());
    t = CalcValue(AttributeText(FTextRectNode, "t"), pugi::xml_node());
    r = CalcValue(AttributeText(FTextRectNode, "r"), pugi::xml_node());
    b = CalcValue(AttributeText(FTextRectNode, "b"), pugi::xml_node());
  } else {
    l = CalcValue("l", pugi::xml_node());
    t = CalcValue("t", pugi::xml_node());
    r = CalcValue("r", pugi::xml_node());
    b = CalcValue("b", pugi::xml_node());
  }
}

// Throws for a preset, whose paths belong to its definition and are not to be edited. With
// CreateIfNotExists false the result can be a null node.
pugi::xml_node ThxShapeDrawingML::GetCustGeomPathLstNode(bool CreateIfNotExists) {
  if (!FShapeGeomNode || !IsXMLElement(FShapeGeomNode, "custGeom"))
    throw EhxDrawingMLException("Invalid geometry node.");
  pugi::xml_node path_list = FindPathList(FShapeGeomNode);
  if (!path_list && CreateIfNotExists) path_list = AddDrawingMLChild(FShapeGeomNode, "pathLst");
  return path_list;
}

// Evaluates the coordinates of "pt" and "pos" children in document order. A child lacking x or y
// is skipped without an error, so the returned count can be lower than the number of such
// children.
int ThxShapeDrawingML::GetChildPosValues(pugi::xml_node Node, std::vector<TPointF>& PointValueList) {
  PointValueList.clear();
  for (pugi::xml_node child = Node.first_child(); child; child = child.next_sibling()) {
    if (!IsXMLElement(child, "pt") && !IsXMLElement(child, "pos")) continue;
    pugi::xml_attribute x = child.attribute("x"), y = child.attribute("y");
    if (!x || !y) continue;
    PointValueList.push_back(TPointF{CalcValue(x.value(), pugi::xml_node()), CalcValue(y.value(), pugi::xml_node())});
  }
  return static_cast<int>(PointValueList.size());
}

bool ThxShapeDrawingML::IsCustomGeometry() {
  if (!FShapeGeomNode) throw EhxDrawingMLException("Shape geometry node not validated.");
  return IsXMLElement(FShapeGeomNode, "custGeom");
}

bool ThxShapeDrawingML::IsEmptyGeometry() {
  pugi::xml_node shape = GetShapeNode();
  // A shape node without children counts as empty whatever its kind. After that a preset is never
  // empty, and a custom geometry is empty when it has no path list; a list without paths is enough
  // to count as geometry.
  if (!shape || !shape.first_child()) return true;
  if (IsXMLElement(shape, "prstGeom")) return false;
  return !FindPathList(shape);
}

// True for a preset, and for a custom geometry that carries a non-empty "hxmlFromDMLPreset"
// attribute.
bool ThxShapeDrawingML::PreserveGeometryAfterHandleMovement() {
  if (IsPreset()) return true;
  return FShapeGeomNode && IsXMLElement(FShapeGeomNode, "custGeom") &&
         !AttributeText(FShapeGeomNode, "hxmlFromDMLPreset").empty();
}

bool ThxShapeDrawingML::GetCanDeletePoint(pugi::xml_node HandleNode) {
  if (IsPreset()) return false;
  // Asking for the list with creation on means that this query can add an empty "pathLst" to the
  // XML.
  pugi::xml_node path_list = GetCustGeomPathLstNode(true);
  return !DrawingMLGeometryEditor().FindPathPointNodes(path_list, HandleNode, true).empty();
}

// The root is named "xml", so CopyXMLNode puts its children straight into ParentNode without a
// wrapper. An engine without a root writes nothing.
void ThxShapeDrawingML::SerializeTo(pugi::xml_node ParentNode) {
  if (FRootNode) CopyXMLNode(ParentNode, FRootNode);
}

// The list entry goes first, while the node still exists. The XML element is removed only when it
// sits in the shape's own handle list, so a preset definition keeps its handles. After a removal
// the caller's HandleNode is no longer valid.
void ThxShapeDrawingML::RemoveAdjustHandleNode(pugi::xml_node HandleNode) {
  auto it = std::find(FAdjustHandleNodes.begin(), FAdjustHandleNodes.end(), HandleNode);
  if (it != FAdjustHandleNodes.end()) FAdjustHandleNodes.erase(it);
  if (FAdjustHandlesParentNode && HandleNode.parent() == FAdjustHandlesParentNode)
    FAdjustHandlesParentNode.remove_child(HandleNode);
}

// ---------------------------------------------------------------------------
// Names and formulas

// As a walk over the adjust values and then the guides would answer: an
// adjust value counts up to and including StopNode, a guide only before it,
// and a StopNode among the adjust values ends the search there.
bool ThxShapeDrawingML::FindGuideNode(const std::string& Name, pugi::xml_node StopNode, pugi::xml_node& Node,
                                      bool AdjustOnly) {
  Node = pugi::xml_node();
  int stop_adjust = -1, stop_guide = -1;
  if (StopNode) {
    auto stop = FGuideNodePlaces.find(StopNode.internal_object());
    // A StopNode that is not registered sets neither limit, so the whole of both lists is
    // searched, as with a null StopNode.
    if (stop != FGuideNodePlaces.end()) (stop->second.Adjust ? stop_adjust : stop_guide) = stop->second.Index;
  }
  auto found = FGuideIndex.find(Name);
  if (found == FGuideIndex.end()) return false;
  const GuidePlace& place = found->second;
  if (place.Adjust >= 0) {
    if (stop_adjust >= 0 && place.Adjust > stop_adjust) return false;
    Node = FAdjustValues[static_cast<size_t>(place.Adjust)];
    return true;
  }
  if (AdjustOnly || stop_adjust >= 0 || place.Guide < 0) return false;
  // A guide can read the guides before it and not itself or later ones: the guide at index 3 sees
  // 0 to 2.
  if (stop_guide >= 0 && place.Guide >= stop_guide) return false;
  Node = FGuides[static_cast<size_t>(place.Guide)];
  return true;
}

// Uses the same rules as BuiltInValue without computing anything. A plain number is not a built-in
// name.
bool IsBuiltInGuideName(const std::string& Name) {
  return HasNumericSuffix(Name, "hd", nullptr) || HasNumericSuffix(Name, "wd", nullptr) ||
         HasNumericSuffix(Name, "ssd", nullptr) || FindFixedName(Name) != nullptr;
}

// Returns false and leaves Value alone for names that are not built in. With w = 1905000 and h =
// 952500, "wd2" gives 952500 and "ssd8" gives 119062.5.
bool ThxShapeDrawingML::BuiltInValue(const std::string& Name, float& Value) {
  const double w = FEmuExtent.cx, h = FEmuExtent.cy;
  double value = 0, divisor = 0;
  if (HasNumericSuffix(Name, "hd", &divisor))
    value = h / divisor;
  else if (HasNumericSuffix(Name, "wd", &divisor))
    value = w / divisor;
  else if (HasNumericSuffix(Name, "ssd", &divisor))
    value = std::min(w, h) / divisor;
  else if (const FixedName* fixed = FindFixedName(Name)) {
    switch (fixed->kind) {
      case FixedName::Constant: value = fixed->constant; break;
      case FixedName::Zero: value = 0; break;
      case FixedName::Width: value = w; break;
      case FixedName::Height: value = h; break;
      case FixedName::HalfWidth: value = w / 2; break;
      case FixedName::HalfHeight: value = h / 2; break;
      case FixedName::Longer: value = std::max(w, h); break;
      case FixedName::Shorter: value = std::min(w, h); break;
    }
  } else {
    return false;
  }
  Value = static_cast<float>(value);
  // Tested after the narrowing to float, so it catches both an overflow and a zero divisor such as
  // "wd0".
  if (!std::isfinite(Value)) throw EhxDrawingMLValException("Value of \"" + Name + "\" is not a finite number");
  return true;
}

// Answers from the cache first, then tries the text as a number, then as a name, and stores the
// result together with the names it came from. The cache is keyed by the text alone, so
// CurrentNode counts only while the value is not cached yet. A failed evaluation throws before the
// Add and leaves nothing stored for Val.
float ThxShapeDrawingML::CalcValue(const std::string& Val, pugi::xml_node CurrentNode) {
  if (Val.empty()) throw EhxDrawingMLValException("Value expected");
  ICachedMLValuePtr cached;
  if (FCachedValues->TryGetValue(Val, cached)) return cached->GetValue();
  if (CurrentNode && Val == CurrentNode.attribute("name").value())
    throw EhxDrawingMLValException("Node references self");

  float value = 0;
  TCacheDependencyList dependencies;
  double number = 0;
  // Numbers are cached under their own text with no dependencies, so they survive each removal
  // that does not name them.
  if (TryParseNumber(Val, number)) {
    value = static_cast<float>(number);
    if (!std::isfinite(value)) throw EhxDrawingMLValException("Value of \"" + Val + "\" is not a finite number");
  } else {
    value = ResolveName(Val, CurrentNode, dependencies);
  }
  FCachedValues->Add(Val, value, dependencies);
  return value;
}

float ThxShapeDrawingML::ResolveName(const std::string& Val, pugi::xml_node CurrentNode,
                                     TCacheDependencyList& Dependencies) {
  float value = 0;
  // Built-in names win over guides of the same name. They record no dependencies, which is why
  // InvalidateExtentNames has to name them.
  if (BuiltInValue(Val, value)) return value;
  pugi::xml_node node;
  if (!FindGuideNode(Val, CurrentNode, node, false))
    throw EhxDrawingMLValException("Guide \"" + Val + "\" not found");
  // During SolveAdjustValue the trial value stands in for the formula. The node found is not null,
  // so an unset override cannot match.
  if (node == FOverrideAdjustHandle) return FOverrideAdjustHandleValue;
  return EvalFormula(node, Dependencies);
}

float ThxShapeDrawingML::EvalFormula(pugi::xml_node Node, TCacheDependencyList& Dependencies) {
  Dependencies.clear();
  if (FOverrideAdjustHandle && Node == FOverrideAdjustHandle) return FOverrideAdjustHandleValue;
  pugi::xml_attribute formula = Node.attribute("fmla");
  if (!formula) throw EhxDrawingMLFmlaException("Node does not have fmla attribute");
  const std::string collapsed = CollapseSpaces(formula.value());
  std::vector<std::string> tokens = SplitAtSpaces(collapsed);
  if (tokens.size() < 2) throw EhxDrawingMLFmlaException("Invalid formula");
  const OperatorInfo* info = nullptr;
  for (const OperatorInfo& candidate : kOperators)
    if (tokens[0] == candidate.name) info = &candidate;
  if (!info) throw EhxDrawingMLFmlaException("Unknown formula " + tokens[0]);
  // The count must fit exactly; this also keeps the operand loop within its array of three.
  if (tokens.size() != info->arguments + 1)
    throw EhxDrawingMLFmlaException("Invalid argument count in formula " + collapsed);

  // Stays in force while the operands are evaluated, since that may lead back to this node, and is
  // lifted on return as well as on an exception.
  EvaluationGuard guard(FEvaluating, Node);
  double arguments[3] = {0, 0, 0};
  for (size_t i = 0; i < info->arguments; ++i) arguments[i] = CalcValue(tokens[i + 1], Node);
  const float result = static_cast<float>(Apply(info->op, arguments));
  // Reached, for example, by the square root of a negative number or a result too large for a
  // float.
  if (!std::isfinite(result))
    throw EhxDrawingMLFmlaException("Formula \"" + collapsed + "\" does not give a finite number");
  Dependencies.assign(tokens.begin() + 1, tokens.end());
  return result;
}

// Every failure counts as "does not exist", including a guide that is present but has a bad
// formula. Val is written on success only and may be null.
bool ThxShapeDrawingML::GuideValueExists(const std::string& GuideName, float* Val) {
  try {
    const float value = CalcValue(GuideName, pugi::xml_node());
    if (Val) *Val = value;
    return true;
  } catch (...) {
    return false;
  }
}

std::vector<std::pair<std::string, float>> GetGuideValues(IhxShapeDrawingML& DrawingML) {
  std::vector<std::pair<std::string, float>> values;
  // Another implementation of the interface gives an empty list, as its node lists cannot be
  // reached.
  auto* engine = dynamic_cast<ThxShapeDrawingML*>(&DrawingML);
  if (!engine) return values;
  for (const ThxXMLNodeList* list : {&engine->AdjustValueNodes(), &engine->GuideNodes()}) {
    for (pugi::xml_node node : *list) {
      const std::string name = AttributeText(node, "name");
      // Looked up by name, so a guide that shares its name with an adjust value reports the adjust
      // value. A formula that cannot be evaluated ends the whole call with an exception.
      values.emplace_back(name, DrawingML.CalcValue(name, pugi::xml_node()));
    }
  }
  return values;
}

// ---------------------------------------------------------------------------
// Adjust handles

ThxShapeRenderHandleStyle ThxShapeDrawingML::GetHandleAdjustStyle(pugi::xml_node HandleNode) {
  using S = ThxShapeRenderHandleStyle;
  if (!HandleNode) return S::srhsInvalid;
  auto counts = [&](const char* ref, const char* min, const char* max) {
    return HandleNode.attribute(ref) && (HandleNode.attribute(max) || HandleNode.attribute(min));
  };
  // A direction counts when it has a reference and at least one of its two bounds. Polar
  // references are tested first, so a handle with both kinds is treated as polar.
  const bool x = counts("gdRefX", "minX", "maxX"), y = counts("gdRefY", "minY", "maxY");
  const bool r = counts("gdRefR", "minR", "maxR"), a = counts("gdRefAng", "minAng", "maxAng");
  if (r && a) return S::srhsRA;
  if (r) return S::srhsR;
  if (a) return S::srhsA;
  if (x && y) return S::srhsXY;
  if (x) return S::srhsX;
  if (y) return S::srhsY;
  return S::srhsInvalid;
}

void ThxShapeDrawingML::AdjustHandle(pugi::xml_node HandleNode, float TargetXEmus, float TargetYEmus,
                                     float ToleranceEmus) {
  // The element name chooses the solver. The target and the tolerance are in EMUs, the unit of the
  // shape's extent.
  if (IsXMLElement(HandleNode, "ahXY"))
    AdjustXYHandle(HandleNode, TargetXEmus, TargetYEmus, ToleranceEmus);
  else if (IsXMLElement(HandleNode, "ahPolar"))
    AdjustPolarHandle(HandleNode, TargetXEmus, TargetYEmus, ToleranceEmus);
  else
    throw EhxDrawingMLException("Invalid adjustment handle " + std::string(XMLLocalName(HandleNode)));
}

namespace {

// One axis of a handle: the adjust value it moves and the range it may take.
struct HandlePart {
  // Says whether the axis can be moved; the adjust node may be filled even when this is false, for
  // example when both bounds are equal.
  bool active = false;
  pugi::xml_node adjust;
  float min = 0;
  float max = 0;
};

// A part counts when its reference names an adjust value and its range is not empty.
HandlePart PrepareHandlePart(ThxShapeDrawingML& engine, pugi::xml_node handle, const char* ref,
                             const char* min_name, const char* max_name) {
  HandlePart part;
  pugi::xml_attribute reference = handle.attribute(ref), min = handle.attribute(min_name),
                      max = handle.attribute(max_name);
  if (!reference || (!min && !max)) return part;
  // A missing bound counts as 0, so a handle with just a maximum of 50000 ranges from 0 to 50000.
  // Bounds may be guide names and are evaluated with the current values.
  part.min = min ? engine.CalcValue(min.value(), pugi::xml_node()) : 0;
  part.max = max ? engine.CalcValue(max.value(), pugi::xml_node()) : 0;
  // The search is limited to adjust values, because a calculated guide has no value of its own
  // that could be set.
  part.active = engine.FindGuideNode(reference.value(), pugi::xml_node(), part.adjust, true) && part.max != part.min;
  return part;
}

}  // namespace

void ThxShapeDrawingML::AdjustXYHandle(pugi::xml_node HandleNode, float TargetX, float TargetY, float Tolerance) {
  std::string pos_x, pos_y;
  GetHandlePosNames(HandleNode, pos_x, pos_y);
  HandlePart x, y;
  // A position such as "r" or "vc" depends on the extent and not on an adjust value, so no search
  // could move it and the axis is left out.
  if (!IsBuiltInGuideName(pos_x)) x = PrepareHandlePart(*this, HandleNode, "gdRefX", "minX", "maxX");
  if (!IsBuiltInGuideName(pos_y)) y = PrepareHandlePart(*this, HandleNode, "gdRefY", "minY", "maxY");
  if (x.active) {
    const float value = SolveAdjustValue(x.adjust, pos_x, Tolerance, TargetX, x.max, x.min);
    // Moved before it is written, so that the new value lands in the shape's own list and the
    // preset definition keeps its default.
    pugi::xml_node moved = MoveIntoOwnAdjustValues(x.adjust);
    SetAdjustValue(moved, value);
    // When both axes drive the same adjust value, the second solve must use the copy. The name now
    // leads to the copy, and an override set on the old node would never be met.
    if (y.adjust == x.adjust) y.adjust = moved;
  }
  if (y.active) {
    const float value = SolveAdjustValue(y.adjust, pos_y, Tolerance, TargetY, y.max, y.min);
    SetAdjustValue(MoveIntoOwnAdjustValues(y.adjust), value);
  }
}

void ThxShapeDrawingML::AdjustPolarHandle(pugi::xml_node HandleNode, float TargetX, float TargetY, float Tolerance) {
  std::string pos_x, pos_y;
  GetHandlePosNames(HandleNode, pos_x, pos_y);
  pugi::xml_node unused;
  // Fixed positions and plain numbers have no guide to solve against, so that axis is passed over.
  const bool has_guide_x = FindGuideNode(pos_x, pugi::xml_node(), unused, false);
  const bool has_guide_y = FindGuideNode(pos_y, pugi::xml_node(), unused, false);

  // Solves against the position guides that exist, one after the other.
  auto solve_both = [&](HandlePart& part) {
    if (has_guide_x) {
      const float value = SolveAdjustValue(part.adjust, pos_x, Tolerance, TargetX, part.max, part.min);
      part.adjust = MoveIntoOwnAdjustValues(part.adjust);
      SetAdjustValue(part.adjust, value);
    }
    if (has_guide_y) {
      const float value = SolveAdjustValue(part.adjust, pos_y, Tolerance, TargetY, part.max, part.min);
      part.adjust = MoveIntoOwnAdjustValues(part.adjust);
      SetAdjustValue(part.adjust, value);
    }
    // Also covers the case without a position guide on either axis: the value stays the same but
    // ends up in the shape's own list.
    part.adjust = MoveIntoOwnAdjustValues(part.adjust);
  };

  HandlePart angle = PrepareHandlePart(*this, HandleNode, "gdRefAng", "minAng", "maxAng");
  if (angle.active) {
    // The limit is 225 degrees in 60000ths. Over a wide turn the same x or y belongs to more than
    // one angle, so halving the range could settle on the wrong one.
    if (angle.max - angle.min < 13500000) {
      solve_both(angle);
    } else {
      // Wide ranges take the angle of the target around the centre directly.
      const double dx = TargetX - FEmuExtent.cx / 2, dy = TargetY - FEmuExtent.cy / 2;
      angle.adjust = MoveIntoOwnAdjustValues(angle.adjust);
      // A target exactly on the centre has no angle, so the value is left as it was.
      if (dx != 0 || dy != 0) {
        double degrees;
        if (dx == 0)
          degrees = dy >= 0 ? 90 : 270;
        else {
          degrees = std::atan2(dy, dx) * kDegreesPerRadian;
          // The arc tangent runs from -180 to 180, while the stored angle runs from 0 to 360. With
          // dx and dy both -1 it gives -135, which becomes 225 and is stored as 13500000.
          if (degrees < 0) degrees += 360;
        }
        float value = static_cast<float>(degrees * 60000);
        if (value > angle.max) value = angle.max;
        if (value < angle.min) value = angle.min;
        SetAdjustValue(angle.adjust, value);
      }
    }
  }
  // Prepared after the angle has been written, so that bounds depending on the angle are evaluated
  // with its new value.
  HandlePart radius = PrepareHandlePart(*this, HandleNode, "gdRefR", "minR", "maxR");
  if (radius.active) solve_both(radius);
}

// Finds the adjust value between Min and Max that brings the guide PosGuide closest to Target, by
// halving the range. Trial values go through the override, so the XML stays untouched and the
// caller writes the result. The method expects the position to move steadily in one direction over
// the range.
float ThxShapeDrawingML::SolveAdjustValue(pugi::xml_node AdjNode, const std::string& PosGuide, float Tolerance,
                                          float Target, float Max, float Min) {
  pugi::xml_node guide;
  if (!FindGuideNode(PosGuide, pugi::xml_node(), guide, false))
    throw EhxDrawingMLException("Undefined guide: " + PosGuide);
  const std::string adjust_name = AttributeText(AdjNode, "name");
  TCacheDependencyList unused;
  // Read before the override is set, because EvalFormula would otherwise answer with the override
  // itself.
  const float current = EvalFormula(AdjNode, unused);
  FOverrideAdjustHandle = AdjNode;
  FOverrideAdjustHandleValue = current;

  // The override ends with the solve, also when it fails; the trial values
  // cached meanwhile must not outlive it either.
  struct OverrideScope {
    ThxShapeDrawingML& engine;
    const std::string& name;
    ~OverrideScope() {
      engine.FOverrideAdjustHandle = pugi::xml_node();
      engine.FCachedValues->Remove({name});
    }
  } scope{*this, adjust_name};

  auto position_for = [&](float value) {
    // Drops the adjust value and what was derived from it; otherwise CalcValue would return the
    // position of the previous trial.
    FCachedValues->Remove({adjust_name});
    const float previous = FOverrideAdjustHandleValue;
    FOverrideAdjustHandleValue = value;
    float position;
    try {
      position = CalcValue(PosGuide, pugi::xml_node());
    } catch (...) {
      // The override value is put back on failure too, before the exception goes on to the caller.
      FOverrideAdjustHandleValue = previous;
      throw;
    }
    FOverrideAdjustHandleValue = previous;
    return position;
  };

  float lo = Min, hi = Max;
  float f_lo = position_for(lo), f_hi = position_for(hi);
  // The positions at the two ends are kept, since the loop overwrites f_lo and f_hi.
  const float f0_lo = f_lo, f0_hi = f_hi;
  float mid = lo, f_mid = f_lo;
  for (int i = 0; i < 1000; ++i) {
    mid = (lo + hi) / 2;
    // Tried as a whole number because SetAdjustValue stores whole numbers.
    f_mid = position_for(static_cast<float>(Round(mid)));
    // Tested after the middle has been evaluated, so mid and f_mid are set even when both ends
    // already agree. The loop bound stops the search when the tolerance is never met.
    if (WithinTolerance(f_hi, f_lo, Tolerance)) break;
    // Keeps the half whose end lies nearer to the target. For values 0 to 100000 with positions 0
    // to 200000 and target 150000, the upper end is nearer (50000 against 150000), so lo becomes
    // 50000. The next middle, 75000, hits the target.
    if (std::fabs(Target - f_hi) <= std::fabs(Target - f_lo)) {
      lo = mid;
      f_lo = f_mid;
    } else {
      hi = mid;
      f_hi = f_mid;
    }
  }
  // A result that lies at an end within the tolerance returns the exact bound. A position that
  // does not react to the adjust value at all therefore gives Min.
  if (WithinTolerance(f_mid, f0_lo, Tolerance)) return Min;
  if (WithinTolerance(f_mid, f0_hi, Tolerance)) return Max;
  return mid;
}

// Makes sure that an edit goes to the shape's own list and not to the shared place in the preset
// definition. A value from elsewhere is copied with its attributes and the copy takes over its
// slot, so the order and the name index remain valid. Callers must go on with the returned node.
pugi::xml_node ThxShapeDrawingML::MoveIntoOwnAdjustValues(pugi::xml_node AdjNode) {
  if (!FAdjustValuesParentNode || AdjNode.parent() == FAdjustValuesParentNode) return AdjNode;
  pugi::xml_node copy = AddDrawingMLChild(FAdjustValuesParentNode, XMLLocalName(AdjNode));
  for (pugi::xml_attribute a : AdjNode.attributes()) copy.append_attribute(a.name()).set_value(a.value());
  auto place = FGuideNodePlaces.find(AdjNode.internal_object());
  if (place != FGuideNodePlaces.end() && place->second.Adjust) {
    // Copied out because the erase below invalidates the iterator.
    const NodePlace at = place->second;
    FAdjustValues[static_cast<size_t>(at.Index)] = copy;
    FGuideNodePlaces.erase(place);
    FGuideNodePlaces[copy.internal_object()] = at;
  }
  return copy;
}

void ThxShapeDrawingML::SetAdjustValue(pugi::xml_node AdjNode, float Value) {
  pugi::xml_attribute formula = AdjNode.attribute("fmla");
  if (!formula) formula = AdjNode.append_attribute("fmla");
  // Replaces whatever formula was there with a rounded constant: 75000.4 is stored as "val 75000".
  formula.set_value(("val " + std::to_string(Round(Value))).c_str());
  // Takes the guides that depend on this name out of the cache too, so the next CalcValue sees the
  // new value.
  FCachedValues->Remove({AttributeText(AdjNode, "name")});
}

// ---------------------------------------------------------------------------
// Handle node helpers

void GetHandlePosNames(pugi::xml_node HandleNode, std::string& X, std::string& Y) {
  pugi::xml_node pos = FindXMLChild(HandleNode, "pos");
  if (!pos) throw EhxDrawingMLException("Invalid adjustment handle node: no pos child node found");
  pugi::xml_attribute x = pos.attribute("x"), y = pos.attribute("y");
  if (!x || !y) throw EhxDrawingMLException("Invalid adjustment handle node: pos element does not define x and y");
  // Assigned after both checks, so X and Y keep their old contents when the node is rejected.
  X = x.value();
  Y = y.value();
}

bool HasHandleLineTo(pugi::xml_node Node) {
  return Node.attribute("hxmlCPLineToX") && Node.attribute("hxmlCPLineToY");
}

bool GetHandleLineToNames(pugi::xml_node Node, std::string& X, std::string& Y) {
  if (!HasHandleLineTo(Node)) return false;
  X = AttributeText(Node, "hxmlCPLineToX");
  Y = AttributeText(Node, "hxmlCPLineToY");
  return true;
}

bool GetHandleGuideRefNames(pugi::xml_node Node, std::string& X, std::string& Y) {
  // Both references must be present; otherwise X and Y are left unchanged.
  if (!Node.attribute("gdRefX") || !Node.attribute("gdRefY")) return false;
  X = AttributeText(Node, "gdRefX");
  Y = AttributeText(Node, "gdRefY");
  return true;
}

// Compares the names that define the points, not the computed positions, so two handles that
// merely lie on the same spot are different. A null node equals nothing, not even another null
// node.
bool SameHandlePoint(pugi::xml_node A, pugi::xml_node B) {
  if (!A || !B) return false;
  if (A == B) return true;
  auto point_names = [](pugi::xml_node node, std::string& x, std::string& y) {
    // The line-to names take precedence, and the guide references are used when those are missing.
    return GetHandleLineToNames(node, x, y) || GetHandleGuideRefNames(node, x, y);
  };
  std::string ax, ay, bx, by;
  return point_names(A, ax, ay) && point_names(B, bx, by) && ax == bx && ay == by;
}

// ---------------------------------------------------------------------------
// Factories

IhxShapeDrawingMLPtr CreateShapeDrawingML(pugi::xml_node ParentNode, bool ChildrenOnly) {
  return std::make_shared<ThxShapeDrawingML>(ParentNode, ChildrenOnly);
}

IhxShapeDrawingMLPtr CreateShapeDrawingMLFromSnippet(const std::string& XMLSnippet) {
  return std::make_shared<ThxShapeDrawingML>(XMLSnippet);
}

IhxShapeDrawingMLPtr CreateEmptyShapeDrawingML() {
  // Has no root and no geometry until something is loaded, unlike the default shape below, which
  // already holds an empty custom geometry.
  return std::make_shared<ThxShapeDrawingML>(pugi::xml_node(), false);
}

IhxShapeDrawingMLPtr CreateDefaultShapeDrawingML() { return CreateShapeDrawingMLFromSnippet(DefaultDrawingMLSnippet()); }

void ResetShapeDrawingML(const IhxShapeDrawingMLPtr& DrawingML) {
  // A null pointer ends in the same exception as a foreign implementation. The object itself is
  // kept, so its other holders see the reset as well.
  auto* engine = dynamic_cast<ThxShapeDrawingML*>(DrawingML.get());
  if (!engine) throw EhxDrawingMLException("Invalid DrawingML object");
  engine->ResetToDefault();
}

// ---------------------------------------------------------------------------
// Editing entry points

void RegisterDrawingMLGeometryEditor(std::shared_ptr<IhxDrawingMLGeometryEditor> Editor) {
  std::lock_guard<std::mutex> guard(EditorLock());
  // A later registration replaces the earlier editor.
  RegisteredEditor() = std::move(Editor);
}

IhxDrawingMLGeometryEditor& DrawingMLGeometryEditor() {
  std::shared_ptr<IhxDrawingMLGeometryEditor> editor;
  {
    std::lock_guard<std::mutex> guard(EditorLock());
    // Copied under the lock, so that the check and the use below run without holding it.
    editor = RegisteredEditor();
  }
  if (!editor)
    throw Exception(
        "No DrawingML geometry editor registered: register the geometry point editing with "
        "RegisterDrawingMLGeometryEditor.");
  return *editor;  // registered editors live for the process
}

bool DeletePathPointOfHandle(const IhxShapeDrawingMLPtr& DrawingML, pugi::xml_node HandleNode) {
  if (!DrawingML || DrawingML->IsPreset()) return false;
  pugi::xml_node path_list = DrawingML->GetCustGeomPathLstNode(true);
  IhxDrawingMLGeometryEditor& editor = DrawingMLGeometryEditor();
  auto* engine = dynamic_cast<ThxShapeDrawingML*>(DrawingML.get());
  // Looked up while the handle node still exists, since it is what leads to the path commands.
  const ThxXMLNodeList commands = editor.FindPathPointNodes(path_list, HandleNode, true);
  if (!editor.DeletePathPoints(engine ? engine->OwnAdjustValuesNode() : pugi::xml_node(), commands)) return false;
  if (engine) {
    // The whole cache goes, because the editor was handed the adjust values and does not report
    // which names it changed.
    engine->CachedValues().Clear();
    // Comes last, as HandleNode is invalid once its element has been removed.
    engine->RemoveAdjustHandleNode(HandleNode);
  }
  return true;
}

bool InsertPathPointAt(const IhxShapeDrawingMLPtr& DrawingML, pugi::xml_node Node, float X, float Y) {
  if (!DrawingML || DrawingML->IsPreset()) return false;
  // Called for its effect and not for its result: it throws when the geometry is not a custom one
  // and makes sure that a path list exists.
  DrawingML->GetCustGeomPathLstNode(true);
  return DrawingMLGeometryEditor().InsertPointInCommand(*DrawingML, Node, static_cast<int>(Round(X)),
                                                        static_cast<int>(Round(Y)));
}

void AddNewPath(const IhxShapeDrawingMLPtr& DrawingML, float X, float Y, pugi::xml_node& PathNode) {
  // Cleared first, so that the caller gets a null node when the shape is missing or is a preset.
  PathNode = pugi::xml_node();
  if (!DrawingML || DrawingML->IsPreset()) return;
  pugi::xml_node path_list = DrawingML->GetCustGeomPathLstNode(true);
  DrawingMLGeometryEditor().AppendNewPath(*DrawingML, path_list, static_cast<int>(Round(X)),
                                          static_cast<int>(Round(Y)), PathNode);
}

void AddLineToPoint(const IhxShapeDrawingMLPtr& DrawingML, pugi::xml_node PathNode, float X, float Y,
                    pugi::xml_node& Node) {
  Node = pugi::xml_node();
  if (!DrawingML || DrawingML->IsPreset()) return;
  DrawingML->GetCustGeomPathLstNode(true);
  // Coordinates are rounded to whole EMUs before the editor gets them, as in the other editing
  // calls here.
  DrawingMLGeometryEditor().AppendLineTo(PathNode, static_cast<int>(Round(X)), static_cast<int>(Round(Y)), Node);
}

void ClosePath(const IhxShapeDrawingMLPtr& DrawingML, pugi::xml_node PathNode, pugi::xml_node& Node) {
  Node = pugi::xml_node();
  if (!DrawingML || DrawingML->IsPreset()) return;
  DrawingML->GetCustGeomPathLstNode(true);
  DrawingMLGeometryEditor().ClosePathNode(PathNode, Node);
}

void OpenPath(const IhxShapeDrawingMLPtr& DrawingML, pugi::xml_node PathNode) {
  if (!DrawingML || DrawingML->IsPreset()) return;
  DrawingML->GetCustGeomPathLstNode(true);
  DrawingMLGeometryEditor().RemoveLastPathCommand(PathNode);
}

void RemovePath(const IhxShapeDrawingMLPtr& DrawingML, pugi::xml_node PathNode) {
  if (!DrawingML || DrawingML->IsPreset()) return;
  pugi::xml_node path_list = DrawingML->GetCustGeomPathLstNode(true);
  // A node that is not a "path", or that belongs to another list, is ignored without an error.
  if (IsXMLElement(PathNode, "path") && PathNode.parent() == path_list) path_list.remove_child(PathNode);
}

void FindPathByAttribute(const IhxShapeDrawingMLPtr& DrawingML, const std::string& Name, const std::string& Value,
                         pugi::xml_node& PathNode) {
  PathNode = pugi::xml_node();
  if (!DrawingML || DrawingML->IsPreset()) return;
  pugi::xml_node path_list = DrawingML->GetCustGeomPathLstNode(true);
  for (pugi::xml_node path = path_list.first_child(); path; path = path.next_sibling()) {
    if (!IsXMLElement(path, "path")) continue;
    pugi::xml_attribute a = path.attribute(Name.c_str());
    // A path without the attribute does not match, even when Value is empty. The first match in
    // document order is returned, and PathNode stays null when there is none.
    if (a && Value == a.value()) {
      PathNode = path;
      return;
    }
  }
}

}  // namespace zv
