/*
 * Turns the path commands of a DrawingML custom geometry into an editable form and edits them
 * point by point. TCopyGeomEditable writes three linked lists: commands that name guides, guides
 * that hold the values, and handles that name the guides a drag changes. Later edits rely on those
 * names: FindPathPointNodes leads from a handle to its commands, DeletePathPoints removes them,
 * and PromoteLineToCurve uses control points prepared for a line. Insertion and pen drawing write
 * plain numbers instead. TGeometryEditor hands these functions to the engine and is registered
 * during static initialisation.
 */
#include "HX.Shape.DrawingML.GeomEdit.h"

#include <charconv>
#include <memory>
#include <vector>

#include "HX.Shape.DrawingML.Utils.h"
#include "HX.Shape.XMLNS.h"

namespace zv {

namespace {

constexpr const char* kHandleMin = "-1073741824";
constexpr const char* kHandleMax = "1073741823";

// The integer must fill the whole attribute. A missing attribute reads as empty text and raises,
// as do "12.5", a guide name such as "x1" and a value outside the int range.
int ReadInteger(pugi::xml_node Node, const char* Name) {
  const std::string_view text = Node.attribute(Name).value();
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size())
    throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
  return value;
}

void SetAttribute(pugi::xml_node Node, const char* Name, const std::string& Value) {
  pugi::xml_attribute a = Node.attribute(Name);
  (a ? a : Node.append_attribute(Name)).set_value(Value.c_str());
}

void SetPoint(pugi::xml_node Pt, const std::string& X, const std::string& Y) {
  SetAttribute(Pt, "x", X);
  SetAttribute(Pt, "y", Y);
}

pugi::xml_node AppendPt(pugi::xml_node Command, long long X, long long Y) {
  pugi::xml_node pt = AddDrawingMLChild(Command, "pt");
  pt.append_attribute("x").set_value(X);
  pt.append_attribute("y").set_value(Y);
  return pt;
}

std::string Num(const char* Prefix, int N) { return Prefix + std::to_string(N); }

int IndexOf(const std::vector<pugi::xml_node>& List, pugi::xml_node Node) {
  for (size_t i = 0; i < List.size(); ++i)
    if (List[i] == Node) return static_cast<int>(i);
  return -1;
}

// N counts from zero over the pt elements alone, since seen grows only after the name test has
// passed. With too few points the result is a null node.
pugi::xml_node NthPt(pugi::xml_node Command, int N) {
  int seen = 0;
  for (pugi::xml_node child : XMLElementChildren(Command))
    if (IsXMLElement(child, "pt") && seen++ == N) return child;
  return {};
}

}  // namespace

// ---------------------------------------------------------------------------
// The editable copy

TCopyGeomEditable::TCopyGeomEditable(pugi::xml_node SourcePathListNode, pugi::xml_node DestPathListNode,
                                     pugi::xml_node DestAdjustHandleListNode,
                                     pugi::xml_node DestAdjustValueListNode)
    : FSourcePathListNode(SourcePathListNode),
      FDestPathListNode(DestPathListNode),
      FDestAdjustHandleListNode(DestAdjustHandleListNode),
      FDestAdjustValueListNode(DestAdjustValueListNode) {
  FPathStart.Clear();
}

// Old handles and guides go first, because a left-over x1 would clash with the newly numbered
// names. The destination path list is not emptied; converted paths are appended to it.
void TCopyGeomEditable::Execute() {
  for (pugi::xml_node list : {FDestAdjustHandleListNode, FDestAdjustValueListNode})
    while (list.first_child()) list.remove_child(list.first_child());
  ConvertChildren(FSourcePathListNode, FDestPathListNode, false);
}

void TCopyGeomEditable::ConvertChildren(pugi::xml_node Source, pugi::xml_node Dest, bool PenEdit) {
  const std::vector<pugi::xml_node> children = XMLElementChildren(Source);
  for (size_t i = 0; i < children.size(); ++i) {
    const pugi::xml_node c = children[i];
    // A final close may follow the last drawing command. In moveTo, lnTo, lnTo, close the second
    // lnTo has i = 2, so i + 2 equals the 4 children and it counts as last.
    const bool last =
        i + 1 == children.size() || (i + 2 == children.size() && IsXMLElement(children.back(), "close"));
    const std::string_view name = XMLLocalName(c);
    if (name == "path") {
      pugi::xml_node path = AddDrawingMLChild(Dest, "path");
      CopyShapeAttributes(c, path, true);
      ConvertChildren(c, path, IsPenEditPath(path));
    } else if (name == "moveTo") {
      // With no valid start, ConvertPoint can't merge the coming point and records it as the new
      // start instead.
      FPathStart.Clear();
      ConvertSinglePoint(c, AddDrawingMLChild(Dest, "moveTo"), last, PenEdit);
    } else if (name == "lnTo") {
      pugi::xml_node line = AddDrawingMLChild(Dest, "lnTo");
      const bool merged = ConvertSinglePoint(c, line, last, PenEdit);
      AddLineControlPoints(line, merged, false);
    } else if (name == "cubicBezTo") {
      ConvertCurve(c, AddDrawingMLChild(Dest, "cubicBezTo"), last, PenEdit);
    } else if (name == "close") {
      // A close that still has a distance to cover becomes a real line to the start, so that this
      // edge gets control points too.
      if (FPathStart.Valid && (FCurX != FPathStart.X || FCurY != FPathStart.Y)) {
        pugi::xml_node line = AddDrawingMLChild(Dest, "lnTo");
        SetPoint(AddDrawingMLChild(line, "pt"), Num("x", FPathStart.PointNum), Num("y", FPathStart.PointNum));
        // No guides bear this number, but AddLineControlPoints takes FPointCount - 1 as the line's
        // start. After points 1 to 3 the count becomes 4 and the line runs from x3 to x1.
        ++FPointCount;
        AddLineControlPoints(line, true, PenEdit);
      }
      AddDrawingMLChild(Dest, "close");
      FPathStart.Clear();
    } else {
      throw EhxDrawingMLException("Path node name \"" + std::string(name) +
                                  "\" is not supported for CopyDrawingMLMakeEditablePoints");
    }
  }
}

bool TCopyGeomEditable::ConvertSinglePoint(pugi::xml_node Source, pugi::xml_node Dest, bool Last,
                                           bool PenEdit) {
  pugi::xml_node pt = FindXMLChild(Source, "pt");
  if (!pt) throw EhxDrawingMLException("Invalid child nodes");
  return ConvertPoint(pt, AddDrawingMLChild(Dest, "pt"), Last, PenEdit);
}

bool TCopyGeomEditable::ConvertPoint(pugi::xml_node SourcePt, pugi::xml_node DestPt, bool Last,
                                     bool PenEdit) {
  // The number is used up even when the point is merged, so the previous point is FPointCount - 1
  // either way.
  ++FPointCount;
  FCurX = ReadInteger(SourcePt, "x");
  FCurY = ReadInteger(SourcePt, "y");
  bool merged = false;
  // A last point that returns to the start reuses the start's guides, so one handle moves both and
  // the outline stays joined. A pen-edited path keeps a separate point there.
  if (Last && FPathStart.Valid && !FPathStart.PenEdit && FCurX == FPathStart.X && FCurY == FPathStart.Y) {
    SetPoint(DestPt, Num("x", FPathStart.PointNum), Num("y", FPathStart.PointNum));
    merged = true;
  } else {
    // Point 3 at (100, 50) yields the guides x3 = "val 100" and y3 = "val 50". Its handle names
    // them both as the values to change and as its position.
    const std::string x = Num("x", FPointCount), y = Num("y", FPointCount);
    AddGuide(x, "val " + std::to_string(FCurX));
    AddGuide(y, "val " + std::to_string(FCurY));
    AddHandle(x, y, x, y, PenEdit);
    SetPoint(DestPt, x, y);
  }
  if (!FPathStart.Valid) FPathStart.Init(FPointCount, FCurX, FCurY, PenEdit);
  return merged;
}

// The end point is converted first because the second control point is tied to its number. The
// three destination points are created beforehand to keep the order control, control, end.
void TCopyGeomEditable::ConvertCurve(pugi::xml_node Source, pugi::xml_node Dest, bool Last, bool PenEdit) {
  if (FPointCount == 0)
    throw EhxDrawingMLException("cubicBezTo must start from a defined position in a path.");
  const std::vector<pugi::xml_node> pts = XMLElementChildren(Source);
  if (pts.size() != 3 || !IsXMLElement(pts[0], "pt") || !IsXMLElement(pts[1], "pt") ||
      !IsXMLElement(pts[2], "pt"))
    throw EhxDrawingMLException("Invalid child nodes");
  pugi::xml_node dest_pts[3];
  for (pugi::xml_node& pt : dest_pts) pt = AddDrawingMLChild(Dest, "pt");
  // ConvertPoint overwrites the current position, but the first control point is measured from the
  // old one.
  const int x0 = FCurX, y0 = FCurY;
  const bool merged = ConvertPoint(pts[2], dest_pts[2], Last, PenEdit);
  // A merged end has no guides under its own number, so the start's number is used.
  const int end_num = merged ? FPathStart.PointNum : FPointCount;
  CurveControlPoint(pts[0], dest_pts[0], FPointCount - 1, x0, y0, PenEdit);
  CurveControlPoint(pts[1], dest_pts[1], end_num, FCurX, FCurY, PenEdit);
}

// Stores a control point as an offset from its anchor, so that moving the anchor carries it along.
// With the anchor x1 at 100 and the control point at 130, relx1 is "val 30" and cpx1, "+- x1 relx1
// 0", gives 100 + 30 - 0 = 130.
void TCopyGeomEditable::CurveControlPoint(pugi::xml_node SourcePt, pugi::xml_node DestPt, int Anchor,
                                          int AnchorX, int AnchorY, bool PenEdit) {
  const int m = ++FCtlPointCount;
  const std::string relx = Num("relx", m), rely = Num("rely", m), cpx = Num("cpx", m), cpy = Num("cpy", m);
  const std::string ax = Num("x", Anchor), ay = Num("y", Anchor);
  AddGuide(relx, "val " + std::to_string(ReadInteger(SourcePt, "x") - AnchorX));
  AddGuide(rely, "val " + std::to_string(ReadInteger(SourcePt, "y") - AnchorY));
  AddGuide(cpx, "+- " + ax + " " + relx + " 0");
  AddGuide(cpy, "+- " + ay + " " + rely + " 0");
  // The handle changes the offset but stands at the computed position. These differing names also
  // tell FindPathPointNodes that it is no path point.
  pugi::xml_node handle = AddHandle(relx, rely, cpx, cpy, PenEdit);
  SetAttribute(handle, "hxmlCPLineToX", ax);
  SetAttribute(handle, "hxmlCPLineToY", ay);
  SetPoint(DestPt, cpx, cpy);
}

// Prepares two control points for a line that stays straight for now. The line carries their guide
// names and an id shared with both handles, from which PromoteLineToCurve can build the curve. The
// line's end must be counted before the call, hence the minimum of two points.
void TCopyGeomEditable::AddLineControlPoints(pugi::xml_node Line, bool Merged, bool PenEdit) {
  if (FPointCount < 2)
    throw EhxDrawingMLException(
        "lineTo must start from a defined position in a path if we are to add control points.");
  const int id = ++FPromoLineCount;
  SetAttribute(Line, "hxLineToPromoID", std::to_string(id));
  const int p = FPointCount - 1, q = Merged ? FPathStart.PointNum : FPointCount;
  const int first = LineControlPoint(p, q, id, PenEdit);
  const int second = LineControlPoint(q, p, id, PenEdit);
  SetAttribute(Line, "hxLineToPromoUseCP1X", Num("cpx", first));
  SetAttribute(Line, "hxLineToPromoUseCP1Y", Num("cpy", first));
  SetAttribute(Line, "hxLineToPromoUseCP2X", Num("cpx", second));
  SetAttribute(Line, "hxLineToPromoUseCP2Y", Num("cpy", second));
}

// Places a control point a third of the way from Anchor to Other. For x1 = 0 and x2 = 300 the
// distance "+- 0 x2 x1" is 300, its third 100 and cpx 0 + 100 = 100. From the other end the
// distance is -300 and cpx is 300 - 100 = 200. The handle refers to the third, so that is the
// value a drag sets.
int TCopyGeomEditable::LineControlPoint(int Anchor, int Other, int PromoID, bool PenEdit) {
  const int m = ++FCtlPointCount;
  const std::string ax = Num("x", Anchor), ay = Num("y", Anchor);
  const std::string distx = Num("cpdistx", m), disty = Num("cpdisty", m);
  const std::string thirdx = Num("cpthirdx", m), thirdy = Num("cpthirdy", m);
  const std::string cpx = Num("cpx", m), cpy = Num("cpy", m);
  AddGuide(distx, "+- 0 " + Num("x", Other) + " " + ax);
  AddGuide(disty, "+- 0 " + Num("y", Other) + " " + ay);
  AddGuide(thirdx, "*/ " + distx + " 1 3");
  AddGuide(thirdy, "*/ " + disty + " 1 3");
  AddGuide(cpx, "+- " + ax + " " + thirdx + " 0");
  AddGuide(cpy, "+- " + ay + " " + thirdy + " 0");
  pugi::xml_node handle = AddHandle(thirdx, thirdy, cpx, cpy, PenEdit);
  SetAttribute(handle, "hxmlCPLineToX", ax);
  SetAttribute(handle, "hxmlCPLineToY", ay);
  SetAttribute(handle, "hxLineToPromoID", std::to_string(PromoID));
  return m;
}

// Duplicate names are not checked for; the running numbers in the callers keep them apart.
void TCopyGeomEditable::AddGuide(const std::string& Name, const std::string& Formula) {
  pugi::xml_node gd = AddDrawingMLChild(FDestAdjustValueListNode, "gd");
  gd.append_attribute("name").set_value(Name.c_str());
  gd.append_attribute("fmla").set_value(Formula.c_str());
}

// RefX and RefY name the guides a drag changes, PosX and PosY the place where the handle stands.
pugi::xml_node TCopyGeomEditable::AddHandle(const std::string& RefX, const std::string& RefY,
                                            const std::string& PosX, const std::string& PosY, bool PenEdit) {
  pugi::xml_node handle = AddDrawingMLChild(FDestAdjustHandleListNode, "ahXY");
  SetAttribute(handle, "gdRefX", RefX);
  SetAttribute(handle, "minX", kHandleMin);
  SetAttribute(handle, "maxX", kHandleMax);
  SetAttribute(handle, "gdRefY", RefY);
  SetAttribute(handle, "minY", kHandleMin);
  SetAttribute(handle, "maxY", kHandleMax);
  if (PenEdit) SetAttribute(handle, "inPenEditPath", "true");
  SetPoint(AddDrawingMLChild(handle, "pos"), PosX, PosY);
  return handle;
}

// The old handles and guides are gone even if the conversion then throws.
void CopyDrawingMLMakeEditablePoints(pugi::xml_node SourcePathListNode, pugi::xml_node DestPathListNode,
                                     pugi::xml_node DestAdjustHandleListNode,
                                     pugi::xml_node DestAdjustValueListNode) {
  TCopyGeomEditable copy(SourcePathListNode, DestPathListNode, DestAdjustHandleListNode,
                         DestAdjustValueListNode);
  copy.Execute();
}

// ---------------------------------------------------------------------------
// Command tests

bool HasPtChildren(pugi::xml_node Node, int Count) {
  // Other elements may stand among the points, but there must be exactly Count pt elements, and a
  // single one without x or y fails the command.
  const std::vector<pugi::xml_node> children = XMLElementChildren(Node);
  if (static_cast<int>(children.size()) < Count) return false;
  int pts = 0;
  for (pugi::xml_node child : children) {
    if (!IsXMLElement(child, "pt")) continue;
    if (!child.attribute("x") || !child.attribute("y")) return false;
    ++pts;
  }
  return pts == Count;
}

bool IsMoveToCommand(pugi::xml_node Node) { return IsXMLElement(Node, "moveTo") && HasPtChildren(Node, 1); }
bool IsLineToCommand(pugi::xml_node Node) { return IsXMLElement(Node, "lnTo") && HasPtChildren(Node, 1); }
bool IsCubicBezToCommand(pugi::xml_node Node) {
  return IsXMLElement(Node, "cubicBezTo") && HasPtChildren(Node, 3);
}

bool GetPtNames(pugi::xml_node Pt, std::string& X, std::string& Y) {
  if (!IsXMLElement(Pt, "pt") || !Pt.attribute("x") || !Pt.attribute("y")) return false;
  X = Pt.attribute("x").value();
  Y = Pt.attribute("y").value();
  return true;
}

// The first two points of a curve are control points, so its end is the third, index 2. A close
// has no point and gives false.
bool GetCommandEndPointNames(pugi::xml_node Command, std::string& X, std::string& Y) {
  if (IsMoveToCommand(Command) || IsLineToCommand(Command)) return GetPtNames(NthPt(Command, 0), X, Y);
  if (IsCubicBezToCommand(Command)) return GetPtNames(NthPt(Command, 2), X, Y);
  return false;
}

bool IsPathClosed(pugi::xml_node Path) {
  const std::vector<pugi::xml_node> children = XMLElementChildren(Path);
  return !children.empty() && IsXMLElement(children.back(), "close");
}

// A deletion must leave one segment in an open path and two in a closed one. The edge drawn by the
// close itself is not counted: moveTo, lnTo, lnTo, close has 2 < 3 and refuses, while a third lnTo
// would allow it.
bool CanDeletePointInPath(pugi::xml_node Path) {
  int segments = 0;
  for (pugi::xml_node child : XMLElementChildren(Path))
    if (IsXMLElement(child, "lnTo") || IsXMLElement(child, "cubicBezTo")) ++segments;
  return segments >= (IsPathClosed(Path) ? 3 : 2);
}

bool IsInPenEditPathHandle(pugi::xml_node HandleNode) {
  return XMLBoolAttribute(HandleNode, "inPenEditPath");
}

// A closed path wraps around and skips the close: in moveTo, lnTo, lnTo, close the second lnTo (i
// = 2 = 4 - 2) has the moveTo as Next, and the moveTo has that lnTo as Prev. Past the ends of an
// open path, and for a command not in the path, the result is null.
void GetNeighbourCommands(pugi::xml_node Path, pugi::xml_node Command, pugi::xml_node& Prev,
                          pugi::xml_node& Next) {
  const std::vector<pugi::xml_node> children = XMLElementChildren(Path);
  const int n = static_cast<int>(children.size()), i = IndexOf(children, Command);
  const bool closed = IsPathClosed(Path);
  Prev = Next = pugi::xml_node();
  if (i < 0) return;
  if (i > 0)
    Prev = children[i - 1];
  else if (closed && n >= 2)
    Prev = children[n - 2];
  if (closed && i == n - 2)
    Next = children[0];
  else if (i + 1 < n)
    Next = children[i + 1];
}

// ---------------------------------------------------------------------------
// Search

ThxXMLNodeList FindPathPointNodes(pugi::xml_node PathListNode, pugi::xml_node HandleNode,
                                  bool OnlyDeletable) {
  ThxXMLNodeList result;
  std::string ref_x, ref_y, pos_x, pos_y;
  if (!GetHandleGuideRefNames(HandleNode, ref_x, ref_y)) return result;
  GetHandlePosNames(HandleNode, pos_x, pos_y);
  // A path point's handle stands on the very guides it changes. Control point handles differ here
  // and find nothing.
  if (pos_x != ref_x || pos_y != ref_y) return result;
  for (pugi::xml_node path : XMLElementChildren(PathListNode)) {
    if (!IsXMLElement(path, "path") || (OnlyDeletable && !CanDeletePointInPath(path))) continue;
    for (pugi::xml_node command : XMLElementChildren(path)) {
      std::string x, y;
      // Names are compared as text, not by value. A start and an end that were merged share their
      // names, so both commands are found.
      if (GetCommandEndPointNames(command, x, y) && x == ref_x && y == ref_y) result.push_back(command);
    }
  }
  return result;
}

bool GetLineToPromoID(pugi::xml_node Node, std::string& ID) {
  pugi::xml_attribute a = Node.attribute("hxLineToPromoID");
  if (!a) return false;
  ID = a.value();
  return true;
}

// Direct children are tried before descending, so the search can start at the path list or at a
// single path.
pugi::xml_node FindLineToByPromoID(pugi::xml_node Node, const std::string& ID) {
  const std::vector<pugi::xml_node> children = XMLElementChildren(Node);
  std::string id;
  for (pugi::xml_node child : children)
    if (IsXMLElement(child, "lnTo") && GetLineToPromoID(child, id) && id == ID) return child;
  for (pugi::xml_node child : children)
    if (pugi::xml_node found = FindLineToByPromoID(child, ID)) return found;
  return {};
}

// ---------------------------------------------------------------------------
// Deletion and insertion

bool DeletePathPoints(pugi::xml_node AdjustValueListNode, const ThxXMLNodeList& Commands) {
  if (Commands.empty()) return false;
  // Neighbours are looked up anew each time, as the step before may have changed them. Deleting P1
  // from moveTo P1, lnTo P2, lnTo P3, lnTo P1, close first moves P2 into the moveTo and drops its
  // lnTo, then drops the last lnTo, leaving moveTo P2, lnTo P3, close.
  for (pugi::xml_node command : Commands) {
    pugi::xml_node path = command.parent(), prev, next;
    GetNeighbourCommands(path, command, prev, next);
    bool done = false;
    if (IsXMLElement(command, "moveTo"))
      done = DeleteMoveToPoint(next, path, command);
    else if (IsXMLElement(command, "cubicBezTo"))
      done = DeleteCurvePoint(next, prev, path, AdjustValueListNode, command);
    else if (IsXMLElement(command, "lnTo"))
      done = DeleteLinePoint(next, path, command);
    if (!done) return false;
  }
  return true;
}

// The path must still begin with a moveTo, so the command stays, takes over the end point of the
// next one, and that one is removed instead.
bool DeleteMoveToPoint(pugi::xml_node Next, pugi::xml_node Path, pugi::xml_node Command) {
  if (!Next) return false;
  const std::vector<pugi::xml_node> children = XMLElementChildren(Path);
  // Refuses a Next found by wrapping around: in moveTo, close it is the moveTo itself.
  if (IndexOf(children, Next) <= IndexOf(children, Command)) return false;
  pugi::xml_node moved;
  if (IsXMLElement(Next, "moveTo") || IsXMLElement(Next, "lnTo"))
    moved = NthPt(Next, 0);
  else if (IsXMLElement(Next, "cubicBezTo"))
    moved = NthPt(Next, 2);
  else
    throw EhxDrawingMLException("Invalid DrawingML for deleting point");
  if (!moved) throw EhxDrawingMLException("Invalid DrawingML for deleting point");
  // The old point goes first so that the moveTo doesn't hold two, and the new one is moved out
  // before its own command is deleted.
  if (pugi::xml_node own = NthPt(Command, 0)) Command.remove_child(own);
  Command.append_move(moved);
  Path.remove_child(Next);
  return true;
}

// Joins the curve to what follows. From the curves (a, b, P) and (c, d, Q), deleting P leaves (a,
// d, Q), which keeps the directions at both outer ends.
bool DeleteCurvePoint(pugi::xml_node Next, pugi::xml_node Prev, pugi::xml_node Path,
                      pugi::xml_node AdjustValueListNode, pugi::xml_node Command) {
  if (IsXMLElement(Next, "cubicBezTo")) {
    if (pugi::xml_node first = NthPt(Next, 0)) Next.remove_child(first);
    if (pugi::xml_node own = NthPt(Command, 0)) Next.prepend_move(own);
  } else if (IsXMLElement(Next, "lnTo")) {
    std::string cx, cy, px, py;
    if (!GetCommandEndPointNames(Prev, px, py) || !GetCommandEndPointNames(Command, cx, cy))
      throw EhxDrawingMLException("Invalid DrawingML for deleting point");
    // Control points prepared for the next line are formulas on the deleted point. Letting its
    // guides follow the previous point gives them the line's new start.
    SetGuideAlias(AdjustValueListNode, cx, px);
    SetGuideAlias(AdjustValueListNode, cy, py);
  }
  Path.remove_child(Command);
  return true;
}

// A following curve now starts at the previous point, so its first control point, placed for the
// deleted one, is replaced by the line's own prepared one. Without those attributes, or before
// another kind of command, the line is simply removed.
bool DeleteLinePoint(pugi::xml_node Next, pugi::xml_node Path, pugi::xml_node Command) {
  pugi::xml_attribute cp_x = Command.attribute("hxLineToPromoUseCP1X");
  pugi::xml_attribute cp_y = Command.attribute("hxLineToPromoUseCP1Y");
  if (IsXMLElement(Next, "cubicBezTo") && cp_x && cp_y) {
    if (pugi::xml_node first = NthPt(Next, 0)) Next.remove_child(first);
    pugi::xml_node pt = AddDrawingMLChild(Next, "pt", true);
    SetPoint(pt, cp_x.value(), cp_y.value());
  }
  Path.remove_child(Command);
  return true;
}

// Redefines a guide as a copy of another: "+- x2 0 0" is x2 + 0 - 0. The guide stays in the list,
// so formulas that name it still resolve. An unknown name changes nothing.
void SetGuideAlias(pugi::xml_node AdjustValueListNode, const std::string& Name,
                   const std::string& OtherName) {
  for (pugi::xml_node gd : XMLElementChildren(AdjustValueListNode)) {
    if (IsXMLElement(gd, "gd") && Name == gd.attribute("name").value()) {
      SetAttribute(gd, "fmla", "+- " + OtherName + " 0 0");
      return;
    }
  }
}

// A curve can only be split with its start point, which the previous command holds. A moveTo or
// close takes no point and gives false.
bool InsertPointInCommand(IhxShapeDrawingML& DrawingML, pugi::xml_node Command, int X, int Y) {
  pugi::xml_node path = Command.parent(), prev, next;
  GetNeighbourCommands(path, Command, prev, next);
  if (IsXMLElement(Command, "cubicBezTo")) return SplitCurveAt(DrawingML, prev, Command, X, Y);
  if (IsXMLElement(Command, "lnTo")) return InsertLineBefore(path, Command, X, Y);
  return false;
}

// The new line ends at the point, and the old command then runs on from there to its own end. A
// namespace prefix such as "a:" is carried over to the new element.
bool InsertLineBefore(pugi::xml_node Path, pugi::xml_node Command, int X, int Y) {
  std::string name(Command.name());
  const size_t colon = name.find(':');
  name = (colon == std::string::npos ? std::string() : name.substr(0, colon + 1)) + "lnTo";
  pugi::xml_node line = Path.insert_child_before(name.c_str(), Command);
  AppendPt(line, X, Y);
  return true;
}

// Replaces one curve by two that meet near the given point. Both are written as rounded numbers,
// so guide names in the old points give way to their values.
bool SplitCurveAt(IhxShapeDrawingML& DrawingML, pugi::xml_node Prev, pugi::xml_node Command, int X, int Y) {
  std::vector<TPointF> before, curve;
  if (Prev) DrawingML.GetChildPosValues(Prev, before);
  if (before.empty()) throw EhxDrawingMLException("Node before insertion does not contain an ending point.");
  DrawingML.GetChildPosValues(Command, curve);
  if (curve.size() != 3) throw EhxDrawingMLException("Node after insertion is not a valid curve.");
  ThxCubicBezier first, second;
  SplitCubicBezierNearPoint(before.back(), {curve[0], curve[1], curve[2]}, TPointF{float(X), float(Y)}, first,
                            second);
  // The new command takes the first half; the old node is refilled with the second half and keeps
  // its attributes.
  pugi::xml_node inserted = Command.parent().insert_child_before(Command.name(), Command);
  for (const TPointF& p : first) AppendPt(inserted, Round(p.X), Round(p.Y));
  while (Command.first_child()) Command.remove_child(Command.first_child());
  for (const TPointF& p : second) AppendPt(Command, Round(p.X), Round(p.Y));
  return true;
}

// Swaps a straight line for a curve through its prepared control points. All checks come before
// the first edit, so a failure leaves the geometry as it was. The guide names are carried over, so
// the handles made with the line now steer the curve.
void PromoteLineToCurve(const std::string& ID, pugi::xml_node PathListNode,
                        const ThxXMLNodeList& AdjustHandleNodes) {
  pugi::xml_node line = FindLineToByPromoID(PathListNode, ID);
  if (!line) throw EhxDrawingMLException("lineTo ID " + ID + " not found");
  pugi::xml_attribute cp1x = line.attribute("hxLineToPromoUseCP1X"),
                      cp1y = line.attribute("hxLineToPromoUseCP1Y");
  pugi::xml_attribute cp2x = line.attribute("hxLineToPromoUseCP2X"),
                      cp2y = line.attribute("hxLineToPromoUseCP2Y");
  pugi::xml_node end = NthPt(line, 0);
  if (!cp1x || !cp1y || !cp2x || !cp2y || !end) throw EhxDrawingMLException("invalid lineTo");
  std::string name(line.name());
  // Replaces the four letters of lnTo and keeps a prefix: "a:lnTo" becomes "a:cubicBezTo".
  name.replace(name.size() - 4, 4, "cubicBezTo");
  pugi::xml_node curve = line.parent().insert_child_before(name.c_str(), line);
  SetPoint(AddDrawingMLChild(curve, "pt"), cp1x.value(), cp1y.value());
  SetPoint(AddDrawingMLChild(curve, "pt"), cp2x.value(), cp2y.value());
  curve.append_copy(end);
  line.parent().remove_child(line);
  std::string id;
  // Both control handles of the line carry the id. If it stayed, the next drag would ask for the
  // promotion again and raise, as the line is gone.
  for (pugi::xml_node handle : AdjustHandleNodes)
    if (GetLineToPromoID(handle, id) && id == ID) handle.remove_attribute("hxLineToPromoID");
}

// ---------------------------------------------------------------------------
// Pen paths

void AppendNewPath(IhxShapeDrawingML& DrawingML, pugi::xml_node PathListNode, int X, int Y,
                   pugi::xml_node& PathNode) {
  // Giving the path the shape's extent as its own size lets its coordinates count in the extent's
  // units without scaling.
  const TSizeF extent = DrawingML.GetEmuExtent();
  PathNode = AddDrawingMLChild(PathListNode, "path");
  PathNode.append_attribute("w").set_value(FormatSingle(extent.cx).c_str());
  PathNode.append_attribute("h").set_value(FormatSingle(extent.cy).c_str());
  AppendPt(AddDrawingMLChild(PathNode, "moveTo"), X, Y);
  SetPathFill(PathNode, ThxShapePaintFillStyle::spfsClear);
}

void AppendLineTo(pugi::xml_node PathNode, int X, int Y, pugi::xml_node& Node) {
  Node = AddDrawingMLChild(PathNode, "lnTo");
  AppendPt(Node, X, Y);
}

// A repeated call returns the existing close instead of adding a second one. On an empty path last
// is null and a close is added.
void ClosePathNode(pugi::xml_node PathNode, pugi::xml_node& Node) {
  pugi::xml_node last = PathNode.last_child();
  Node = IsXMLElement(last, "close") ? last : AddDrawingMLChild(PathNode, "close");
}

// On a closed path this removes the close and so reopens it; an empty path is left alone.
void RemoveLastPathCommand(pugi::xml_node PathNode) {
  if (pugi::xml_node last = PathNode.last_child()) PathNode.remove_child(last);
}

void SetPathFill(pugi::xml_node PathNode, ThxShapePaintFillStyle FillStyle) {
  SetAttribute(PathNode, "fill", FillModeToText(FillStyle));
}

// ---------------------------------------------------------------------------
// Registration with the engine

namespace {

// Forwards to the free functions of the same names. The zv:: is needed, because the bare name
// would find the member itself and recurse without end.
class TGeometryEditor : public IhxDrawingMLGeometryEditor {
 public:
  ThxXMLNodeList FindPathPointNodes(pugi::xml_node PathListNode, pugi::xml_node HandleNode,
                                    bool OnlyDeletable) override {
    return zv::FindPathPointNodes(PathListNode, HandleNode, OnlyDeletable);
  }
  bool DeletePathPoints(pugi::xml_node AdjustValueListNode, const ThxXMLNodeList& Commands) override {
    return zv::DeletePathPoints(AdjustValueListNode, Commands);
  }
  bool InsertPointInCommand(IhxShapeDrawingML& DrawingML, pugi::xml_node Command, int X, int Y) override {
    return zv::InsertPointInCommand(DrawingML, Command, X, Y);
  }
  void AppendNewPath(IhxShapeDrawingML& DrawingML, pugi::xml_node PathListNode, int X, int Y,
                     pugi::xml_node& PathNode) override {
    zv::AppendNewPath(DrawingML, PathListNode, X, Y, PathNode);
  }
  void AppendLineTo(pugi::xml_node PathNode, int X, int Y, pugi::xml_node& Node) override {
    zv::AppendLineTo(PathNode, X, Y, Node);
  }
  void ClosePathNode(pugi::xml_node PathNode, pugi::xml_node& Node) override {
    zv::ClosePathNode(PathNode, Node);
  }
  void RemoveLastPathCommand(pugi::xml_node PathNode) override { zv::RemoveLastPathCommand(PathNode); }
  void PromoteLineToCurve(const std::string& ID, pugi::xml_node PathListNode,
                          const ThxXMLNodeList& AdjustHandleNodes) override {
    zv::PromoteLineToCurve(ID, PathListNode, AdjustHandleNodes);
  }
};

// The shape utilities use the editable copy of this unit, so linking them
// links this registration.
const bool kEditorRegistered = [] {
  RegisterGeometryPointEditing();
  return true;
}();

}  // namespace

// Each call makes a new editor; as the class has no data members, its instances behave alike.
void RegisterGeometryPointEditing() { RegisterDrawingMLGeometryEditor(std::make_shared<TGeometryEditor>()); }

}  // namespace zv
