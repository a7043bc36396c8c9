/*
 * Holds the work on DrawingML below the editor: XML copies with normalised names, number texts,
 * cached preset geometries, the flattening of whole shapes and cubic curve arithmetic. Flattening
 * renders a shape into a fresh one, then the original engine is reset and filled with editable
 * points, in that order because CopyShapeGeometry refuses a destination that has paths or handles.
 * RefitShapeGeometry fits the result to its content and reanchors the transformer, while
 * FlattenIntoDrawingML works within the present extent. RefitShapeGeometry is also registered at
 * start-up as the procedure that ThxDrawingMLShape calls after a handle movement.
 */
#include "HX.Shape.DrawingML.Utils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "HX.Shape.DrawingML.GeomEdit.h"
#include "HX.Shape.DrawingML.PresetGeom.h"
#include "HX.Shape.DrawingML.Shape.h"
#include "HX.Shape.DrawingML.h"
#include "HX.Shape.Factories.h"
#include "HX.Shape.Transformer.h"
#include "HX.Shape.XMLNS.h"

namespace zv {

namespace {

pugi::xml_node AppendCopiedElement(pugi::xml_node dest, pugi::xml_node source, const std::string& uri) {
  pugi::xml_node target = dest;
  // An element with the local name "xml" is a wrapper: nothing is added for it, and its attributes
  // and, through the returned node, its children land on dest itself.
  if (XMLLocalName(source) != "xml") {
    const std::string name = XMLCanonicalName(uri, XMLLocalName(source));
    target = dest.append_child(name.c_str());
  }
  for (pugi::xml_attribute a : source.attributes()) {
    // The copy is named from the namespace URI, so the source's prefix bindings are not carried
    // over.
    if (IsXMLNamespaceDeclaration(a.name())) continue;
    const std::string local(XMLLocalName(a.name()));
    // Attributes lose their prefix, r:id becoming id. An existing one is overwritten, not doubled,
    // which matters when a wrapper's attributes meet those of dest or two names differ in their
    // prefix alone.
    pugi::xml_attribute existing = target.attribute(local.c_str());
    if (!existing) existing = target.append_attribute(local.c_str());
    existing.set_value(a.value());
  }
  return target;
}

// The namespace declarations in scope during a copy, each linked to the
// one declared further out: an element finds its prefix through the
// declarations alone instead of through all its ancestors, so that a copy
// costs the size of the tree, not its size times its depth.
class ThxNamespaceScopes {
 public:
  // Adds the declarations of Element inside Scope; the new scope.
  int Declare(pugi::xml_node Element, int Scope) {
    for (pugi::xml_attribute a : Element.attributes()) {
      const std::string_view name = a.name();
      if (!IsXMLNamespaceDeclaration(name)) continue;
      // "xmlns:a" is stored as "a" and a plain "xmlns" as the empty prefix, which is what
      // NamespaceOf looks up for a name without a colon.
      FDeclarations.push_back({std::string(name == "xmlns" ? std::string_view() : name.substr(6)), a.value(), Scope});
      // A scope is the index of its innermost declaration, -1 standing for none. An element
      // without declarations thus shares the scope of its parent.
      Scope = static_cast<int>(FDeclarations.size()) - 1;
    }
    return Scope;
  }
  // The URI the element's prefix is bound to in Scope, "" when unbound.
  std::string NamespaceOf(pugi::xml_node Element, int Scope) const {
    const std::string_view name = Element.name();
    const size_t colon = name.find(':');
    const std::string_view prefix = colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
    // This prefix is bound by the XML standard and needs no declaration.
    if (prefix == "xml") return "http://www.w3.org/XML/1998/namespace";
    // Following Outer finds the nearest declaration first and passes over those of sibling
    // elements, which are in the vector but not on this chain.
    for (int i = Scope; i >= 0; i = FDeclarations[static_cast<size_t>(i)].Outer)
      if (FDeclarations[static_cast<size_t>(i)].Prefix == prefix) return FDeclarations[static_cast<size_t>(i)].URI;
    return std::string();
  }

 private:
  struct Declaration {
    std::string Prefix, URI;
    int Outer;
  };
  // Grows during a copy and is not trimmed, so the indexes held by elements still waiting stay
  // valid.
  std::vector<Declaration> FDeclarations;
};

// Roughly the power of ten of a well-formed decimal text: positive for
// values of at least 1, negative for tiny ones.
long long DecimalMagnitude(std::string_view text) {
  // The text must be checked beforehand, as TryParseNumber does: front() needs a character, and
  // the exponent loop takes what follows the sign for digits.
  size_t i = (text.front() == '-' || text.front() == '+') ? 1 : 0;
  // Counts integer digits from the first nonzero one, or else subtracts the zeros after the point,
  // then adds the exponent: "123.4" gives 3, "0.001" gives -2 and "1e400" gives 401.
  long long magnitude = 0;
  bool significant = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (text[i] != '0') significant = true;
    if (significant) ++magnitude;
  }
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      if (significant) break;
      if (text[i] != '0') break;
      --magnitude;
    }
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    long long exponent = 0;
    std::string_view digits = text.substr(i + 1);
    bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
    // The cap keeps an exponent of any length from overflowing; its sign survives, which is what
    // the caller goes by.
    for (char c : digits) exponent = std::min<long long>(exponent * 10 + (c - '0'), 1000000000LL);
    magnitude += negative ? -exponent : exponent;
  }
  return magnitude;
}

struct PresetXMLCache {
  std::mutex lock;
  std::unordered_map<std::string, std::string> texts;
};
PresetXMLCache& ThePresetXMLCache() {
  static PresetXMLCache cache;
  return cache;
}

}  // namespace

void CopyXMLNode(pugi::xml_node Dest, pugi::xml_node Source) {
  // A null destination or a source that is no element makes the call a no-op. Text and comments
  // inside the source are not copied, just elements and their attributes.
  if (!Dest || Source.type() != pugi::node_element) return;
  ThxNamespaceScopes scopes;
  // The declarations above Source, outermost first.
  std::vector<pugi::xml_node> ancestors;
  for (pugi::xml_node n = Source.parent(); n && n.type() == pugi::node_element; n = n.parent()) ancestors.push_back(n);
  int outside = -1;
  // Declaring from the outside in makes the inner declarations the nearer ones on the chain.
  for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) outside = scopes.Declare(*it, outside);
  // Iterative, so that a deeply nested document cannot exhaust the stack.
  struct Pending {
    pugi::xml_node Source, Dest;
    int Scope;
  };
  std::vector<Pending> pending{{Source, Dest, outside}};
  while (!pending.empty()) {
    const Pending next = pending.back();
    pending.pop_back();
    // Comes before the lookup because an element's own declarations already apply to its own name.
    const int scope = scopes.Declare(next.Source, next.Scope);
    pugi::xml_node target = AppendCopiedElement(next.Dest, next.Source, scopes.NamespaceOf(next.Source, scope));
    const std::vector<pugi::xml_node> children = XMLElementChildren(next.Source);
    // The stack gives back the last entry first, so children are pushed in reverse to be appended
    // in document order.
    for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back({*it, target, scope});
  }
}

// Checks the grammar by hand first, so that surrounding spaces, trailing text, "inf" and "nan" are
// refused. ".5", "5." and "+1e3" pass, "." and "1e" fail. The output is written on success alone.
bool TryParseNumber(std::string_view text, double& value) {
  size_t i = 0;
  const size_t n = text.size();
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exponent_digits = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++exponent_digits;
    if (exponent_digits == 0) return false;
  }
  if (i != n) return false;
  std::string_view body = text;
  // from_chars accepts a leading minus but no plus.
  if (!body.empty() && body.front() == '+') body.remove_prefix(1);
  double parsed = 0;
  auto result = std::from_chars(body.data(), body.data() + body.size(), parsed);
  if (result.ec == std::errc::result_out_of_range) {
    // from_chars reports overflow and underflow alike: tell them apart by
    // the decimal magnitude, overflow reading as infinity and underflow as 0.
    parsed = DecimalMagnitude(body) > 0 ? HUGE_VAL : 0.0;
    // The magnitude ignores the sign, so it is put back here: "-1e400" reads as minus infinity and
    // "-1e-400" as negative zero.
    if (body.front() == '-') parsed = -parsed;
  } else if (result.ec != std::errc() || result.ptr != body.data() + body.size()) {
    return false;
  }
  value = parsed;
  return true;
}

std::string FormatSingle(float value) {
  // Whole values go through an integer, which writes 5 as "5" and negative zero as "0". The finite
  // test and the limit keep the cast within the range of long long.
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15f) {
    return std::to_string(static_cast<long long>(value));
  }
  char buffer[64];
  // Without a precision, to_chars writes the shortest text that reads back as the same float, 0.1f
  // as "0.1". Should the buffer be too small for fixed notation, the next line lets it choose the
  // shorter form.
  auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed);
  if (result.ec != std::errc()) result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  return std::string(buffer, result.ptr);
}

std::string GetPresetShapeXMLCached(const std::string& PresetName) {
  PresetXMLCache& cache = ThePresetXMLCache();
  // Held while the text is built, so that a name is built once even when several threads ask for
  // it together. PresetShapeXML must therefore not call back into this function. The text is
  // returned by value and stays valid after the cache is cleared.
  std::lock_guard<std::mutex> guard(cache.lock);
  auto it = cache.texts.find(PresetName);
  if (it != cache.texts.end()) return it->second;
  std::string text = PresetShapeXML(PresetName);
  cache.texts.emplace(PresetName, text);
  return text;
}

void ClearPresetShapeXMLCache() {
  PresetXMLCache& cache = ThePresetXMLCache();
  std::lock_guard<std::mutex> guard(cache.lock);
  cache.texts.clear();
}

std::string FindPresetGeomName(pugi::xml_node Parent) {
  // Pre-order walk over the descendants of Parent without recursion.
  pugi::xml_node node = Parent.first_child();
  while (node) {
    if (IsXMLElement(node, "prstGeom")) {
      // A prstGeom without the attribute does not end the search; the first one in document order
      // that has it does.
      if (pugi::xml_attribute prst = node.attribute("prst")) return prst.value();
    }
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && node != Parent && !node.next_sibling()) node = node.parent();
    // The climb has come back to Parent, so its descendants are done; going on to a sibling would
    // leave the subtree.
    if (!node || node == Parent) break;
    node = node.next_sibling();
  }
  return std::string();
}

// XML that names a preset is exchanged for the preset's full geometry. XML without one, and XML
// for which loading or the preset lookup throws, comes back unchanged.
std::string ExpandPresetShapeXML(const std::string& XML) {
  try {
    pugi::xml_document document;
    LoadXMLText(document, XML);
    const std::string name = FindPresetGeomName(document);
    if (name.empty()) return XML;
    return GetPresetShapeXMLCached(name);
  } catch (...) {
    return XML;
  }
}

// ---------------------------------------------------------------------------
// Whole shapes

namespace {

// Null both for a null shape and for one without DrawingML; the callers decide whether that is an
// error.
IhxShapeDrawingMLPtr EngineOf(const IhxShapePtr& Shape) {
  auto support = std::dynamic_pointer_cast<IhxShapeDrawingMLSupport>(Shape);
  return support ? support->GetDrawingML() : nullptr;
}

pugi::xml_node FindOrAddChild(pugi::xml_node Parent, std::string_view LocalName) {
  pugi::xml_node child = FindXMLChild(Parent, LocalName);
  return child ? child : AddDrawingMLChild(Parent, LocalName);
}

void RemoveAllChildren(pugi::xml_node Node) {
  while (Node.first_child()) Node.remove_child(Node.first_child());
}

// A null transformer, or one without inside handles, is passed over.
void ClearTransformerInsideHandles(const IhxShapeTransformerPtr& Transformer) {
  if (auto inside = std::dynamic_pointer_cast<IhxShapeInsideAdjustHandles>(Transformer))
    inside->ClearInsideAdjustHandles();
}

// Gives Shape the flattened geometry F as an editable geometry in DrawingML.
void TakeFlattenedGeometry(const IhxShapePtr& Shape, const IhxShapePtr& F,
                           const IhxShapeDrawingMLPtr& DrawingML) {
  // Resetting first is required, as CopyShapeGeometry throws on a destination with paths or
  // handles. The size goes in through Shape and the geometry through DrawingML, so the two have to
  // belong together.
  ResetShapeDrawingML(DrawingML);
  Shape->SetDesignedSize(F->GetDesignedSize());
  CopyShapeGeometry(EngineOf(F), DrawingML);
}

}  // namespace

void FlattenDrawingMLShape(const IhxShapePtr& Source, bool FitToContent, float& OffX, IhxShapePtr& Target,
                           float& OffY) {
  IhxShapeDrawingMLPtr source = EngineOf(Source);
  if (!source) throw EhxDrawingMLException("Shape does not support DrawingML");
  IhxShapeRenderToDrawingMLSupportPtr renderer = ThxShapeFlattenFactory::NewDrawingMLShapeToDrawingMLShape();
  IhxShapePtr scratch = CreateEmptyDrawingMLShape();
  scratch->SetDesignedSize(Source->GetDesignedSize());
  TRectF r;
  if (FitToContent) {
    // A first rendering at offset 0 that serves to learn the bounds; what it leaves in scratch is
    // dropped.
    const TRectF bounds = renderer->RenderToDrawingMLShape(Source, scratch, true, 0, 0);
    r = TRectF{static_cast<float>(Round(bounds.Left)), static_cast<float>(Round(bounds.Top)),
               static_cast<float>(Round(bounds.Right)), static_cast<float>(Round(bounds.Bottom))};
    // Moves the content to the origin: bounds from (100, 50) to (300, 150) give the offsets -100
    // and -50 and an extent of 200 by 100.
    OffX = -r.Left;
    OffY = -r.Top;
  } else {
    const TSizeF extent = source->GetEmuExtent();
    r = TRectF{0, 0, extent.cx, extent.cy};
    OffX = OffY = 0;
  }
  Target = CreateEmptyDrawingMLShape();
  // Content without width or height, such as a horizontal line, offers no extent to fit, so the
  // source's size is used for both dimensions.
  if (r.Width() <= 0 || r.Height() <= 0)
    Target->SetDesignedSize(Source->GetDesignedSize());
  else
    EngineOf(Target)->SetEmuExtent(r.Width(), r.Height());
  renderer->RenderToDrawingMLShape(Source, Target, false, OffX, OffY);
  RemoveTrailingMoveTos(EngineOf(Target));
  // The caller gets the position of the content within the old shape, 100 and 50 in the example
  // above, not the shift used for rendering.
  OffX = -OffX;
  OffY = -OffY;
}

void RefitShapeGeometry(const IhxShapePtr& Shape, const IhxShapeTransformerPtr& Transformer) {
  ClearTransformerInsideHandles(Transformer);
  IhxShapeDrawingMLPtr engine = EngineOf(Shape);
  if (!engine) throw EhxDrawingMLException("Invalid shape for this procedure");
  float off_x = 0, off_y = 0;
  IhxShapePtr flat;
  FlattenDrawingMLShape(Shape, true, off_x, flat, off_y);
  TakeFlattenedGeometry(Shape, flat, engine);
  // Fitting shifts the geometry's origin, and the transformer is given the offsets to account for
  // it. A null transformer is accepted, unlike in GetShapeDrawingMLChecked.
  if (Transformer) ReanchorTransformerShape(Transformer, Shape, off_x, off_y);
}

void FlattenIntoDrawingML(const IhxShapePtr& Shape, const IhxShapeTransformerPtr& Transformer,
                          const IhxShapeDrawingMLPtr& DrawingML) {
  ClearTransformerInsideHandles(Transformer);
  if (!EngineOf(Shape)) throw EhxDrawingMLException("Invalid shape for this procedure");
  float off_x = 0, off_y = 0;
  IhxShapePtr flat;
  // The extent is not refitted, so both offsets come back as zero and no reanchoring follows.
  FlattenDrawingMLShape(Shape, false, off_x, flat, off_y);
  TakeFlattenedGeometry(Shape, flat, DrawingML);
}

void GetShapeDrawingMLChecked(const IhxShapePtr& Shape, const IhxShapeTransformerPtr& Transformer,
                              IhxShapeDrawingMLPtr& DrawingML) {
  if (!Transformer) throw EhxDrawingMLException("Transformer can not be nil");
  DrawingML = EngineOf(Shape);
  if (!DrawingML) throw EhxDrawingMLException("Shape does not support DrawingML");
}

bool IsShapeCustomGeometry(const IhxShapePtr& Shape) {
  IhxShapeDrawingMLPtr engine = EngineOf(Shape);
  return engine && engine->IsCustomGeometry();
}

bool ShapeGeometryFollowsHandles(const IhxShapePtr& Shape) {
  IhxShapeDrawingMLPtr engine = EngineOf(Shape);
  // The same condition that DoCustomFinishMovement tests: true means that a finished handle
  // movement leads to a refit.
  return engine && !engine->PreserveGeometryAfterHandleMovement();
}

void CopyShapeGeometry(const IhxShapeDrawingMLPtr& Source, const IhxShapeDrawingMLPtr& Dest) {
  // The source must be plain flattened geometry, with neither variable geometry nor a preset
  // reference.
  if (Source->ContainsVariableGeometry()) throw EhxDrawingMLException("Source contains variable geometry");
  if (Source->IsPreset()) throw EhxDrawingMLException("Source is a preset shape");
  pugi::xml_node dest_shape = Dest->GetShapeNode();
  if (FindXMLChild(dest_shape, "pathLst") || !Dest->GetAdjustHandleNodes().empty())
    throw EhxDrawingMLException("Destination DrawingML is not empty");
  pugi::xml_node source_paths = FindXMLChild(Source->GetShapeNode(), "pathLst");
  // A source without a path list leaves the destination as it is, without a Validate call.
  if (!source_paths) return;
  pugi::xml_node values = FindOrAddChild(dest_shape, "avLst");
  pugi::xml_node handles = FindOrAddChild(dest_shape, "ahLst");
  pugi::xml_node paths = FindOrAddChild(dest_shape, "pathLst");
  // The three lists are emptied together because the copy below fills them together, paths along
  // with handles and adjust values.
  RemoveAllChildren(values);
  RemoveAllChildren(handles);
  RemoveAllChildren(paths);
  CopyDrawingMLMakeEditablePoints(source_paths, paths, handles, values);
  Dest->Validate();
}

void RemoveTrailingMoveTos(const IhxShapeDrawingMLPtr& DrawingML) {
  pugi::xml_node paths = FindXMLChild(DrawingML->GetShapeNode(), "pathLst");
  for (pugi::xml_node path = paths.first_child(); path;) {
    // Taken before the path may be removed, since a removed node has no sibling to go on to.
    pugi::xml_node next = path.next_sibling();
    if (IsXMLElement(path, "path")) {
      pugi::xml_node last;
      while (IsXMLElement(last = path.last_child(), "moveTo")) path.remove_child(last);
      // A closing moveTo draws nothing: moveTo, lnTo, moveTo shrinks to moveTo, lnTo, and a path
      // made of moveTos alone ends up empty and is removed.
      if (!path.first_child()) paths.remove_child(path);
    }
    path = next;
  }
}

void CopyShapeAttributes(pugi::xml_node Source, pugi::xml_node Dest, bool WithSize) {
  for (const char* name : {"fill", "stroke", "w", "h", "penEdit"}) {
    const std::string_view n = name;
    if (!WithSize && (n == "w" || n == "h")) continue;
    // An attribute missing in Source is left alone in Dest, neither removed nor reset.
    if (pugi::xml_attribute a = Source.attribute(name)) {
      pugi::xml_attribute d = Dest.attribute(name);
      (d ? d : Dest.append_attribute(name)).set_value(a.value());
    }
  }
}

bool XMLBoolAttribute(pugi::xml_node Node, const char* Name) {
  // A null node or a missing attribute reads as an empty text and so as false.
  const std::string_view v = Node.attribute(Name).value();
  return v == "true" || v == "1";
}

bool IsPenEditPath(pugi::xml_node Node) {
  // Node may be the path itself or anything inside it; the nearest enclosing path decides.
  for (; Node; Node = Node.parent())
    if (IsXMLElement(Node, "path")) return XMLBoolAttribute(Node, "penEdit");
  return false;
}

namespace {
bool IsDrawingCommand(pugi::xml_node Node) {
  static constexpr std::string_view kCommands[] = {"arcTo",  "cubicBezTo", "quadBezTo",
                                                   "moveTo", "lnTo",       "close"};
  if (Node.type() != pugi::node_element) return false;
  const std::string_view name = XMLLocalName(Node);
  return std::find(std::begin(kCommands), std::end(kCommands), name) != std::end(kCommands);
}
}  // namespace

bool IsPenEditPathEnd(pugi::xml_node Node) {
  pugi::xml_node parent = Node.parent();
  // Node has to be a direct child of the path, so a point inside a command does not count as the
  // end.
  if (!parent || !XMLBoolAttribute(parent, "penEdit")) return false;
  pugi::xml_node last;
  GetLastPathCommand(parent, last);
  return last && last == Node;
}

void GetLastPathCommand(pugi::xml_node PathNode, pugi::xml_node& Node) {
  // Searches backwards past comments and other elements; Node is left null when the path has no
  // command.
  for (Node = PathNode.last_child(); Node; Node = Node.previous_sibling())
    if (IsDrawingCommand(Node)) return;
}

ThxShapePaintFillStyle GetMaxPathFillStyle(IhxShapeDrawingMLSupport* Support, pugi::xml_node Node) {
  // The maximum goes by the order of the enumerators, and this value is also the answer when no
  // filled path is found.
  ThxShapePaintFillStyle result = ThxShapePaintFillStyle::spfsClear;
  auto take = [&result](ThxShapePaintFillStyle style) { result = std::max(result, style); };
  for (pugi::xml_node child = Node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    if (IsXMLElement(child, "path")) {
      pugi::xml_attribute fill = child.attribute("fill");
      // DrawingML's default for a path without a fill attribute.
      const std::string mode = fill ? fill.value() : "norm";
      if (mode != "none") take(FillModeFromText(mode));
    } else if (IsXMLElement(child, "prstGeom")) {
      // A preset's paths are held by the engine, not below this node. Passing null for Support
      // stops a preset reference in there from being followed again.
      if (Support) take(GetMaxPathFillStyle(nullptr, Support->GetDrawingML()->GetPresetGeomNode()));
    } else {
      take(GetMaxPathFillStyle(Support, child));
    }
  }
  return result;
}

// ---------------------------------------------------------------------------
// Cubic curves

void CubicBezierCoefficients(const TPointF& P0, const ThxCubicBezier& Curve, TPointF& A, TPointF& B,
                             TPointF& C) {
  // Coefficients for A*T^3 + B*T^2 + C*T + P0, where Curve holds the two control points and then
  // the end point. With 0, 1, 2, 3 on one axis, C is 3 and B and A are 0, a straight line at even
  // speed.
  C = (Curve[0] - P0) * 3;
  B = (Curve[1] - Curve[0]) * 3 - C;
  A = Curve[2] - P0 - C - B;
}

TPointF CubicBezierPointAt(const TPointF& P0, const ThxCubicBezier& Curve, float T) {
  TPointF a, b, c;
  CubicBezierCoefficients(P0, Curve, a, b, c);
  return a * (T * T * T) + b * (T * T) + c * T + P0;
}

void SplitCubicBezier(const TPointF& P0, const ThxCubicBezier& Curve, float T, ThxCubicBezier& First,
                      ThxCubicBezier& Second) {
  // De Casteljau's construction: repeated interpolation at T yields both halves, which meet in
  // p0123. On one axis 0, 0, 8, 8 split at 0.5 gives First 0, 2, 4 and Second 6, 8, 8, and Second
  // starts where First ends.
  auto between = [T](const TPointF& a, const TPointF& b) { return a + (b - a) * T; };
  const TPointF p01 = between(P0, Curve[0]), p12 = between(Curve[0], Curve[1]),
                p23 = between(Curve[1], Curve[2]);
  const TPointF p012 = between(p01, p12), p123 = between(p12, p23);
  const TPointF p0123 = between(p012, p123);
  First = {p01, p012, p0123};
  Second = {p123, p23, Curve[2]};
}

void SplitCubicBezierNearPoint(const TPointF& P0, const ThxCubicBezier& Curve, const TPointF& Q,
                               ThxCubicBezier& First, ThxCubicBezier& Second) {
  // Samples the curve at even steps of T instead of solving for the nearest point; squared
  // distances suffice for comparing, and on a tie the smaller T wins.
  constexpr int kSteps = 10000;
  int best = 0;
  double best_distance = 0;
  for (int i = 0; i < kSteps; ++i) {
    const TPointF p = CubicBezierPointAt(P0, Curve, static_cast<float>(i) / kSteps);
    const double dx = p.X - Q.X, dy = p.Y - Q.Y, distance = dx * dx + dy * dy;
    if (i == 0 || distance < best_distance) {
      best = i;
      best_distance = distance;
    }
  }
  // Keeps the split off both ends, so that neither half covers an empty range of T: a Q at the
  // very start gives step 0, which becomes T = 0.0001.
  best = std::clamp(best, 1, kSteps - 2);
  SplitCubicBezier(P0, Curve, static_cast<float>(best) / kSteps, First, Second);
}

}  // namespace zv

namespace zv {
namespace {
// Runs during static initialization for its side effect; without it DoCustomFinishMovement throws
// when a refit is due.
const bool kRefitRegistered = [] {
  RegisterRefitShapeGeometry(&RefitShapeGeometry);
  return true;
}();
}  // namespace
}  // namespace zv
