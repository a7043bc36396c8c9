/*
 * Turns the editor's gestures into changes of a shape's path XML. An edit fetches the engine,
 * finds the command or path concerned, changes the XML and then has the geometry rebuilt, so nodes
 * found before an edit must not be used after it. The pen tool keeps its state in the document:
 * the path being drawn carries a penEdit attribute until it is finished or removed. Adding points
 * flattens within the present extent, while finishing or cancelling the pen path refits the shape
 * to its content.
 */
#include "HX.Shape.DrawingML.UserEdit.h"

#include "HX.PropertySet.h"
#include "HX.Shape.DrawingML.AdjustHandles.h"
#include "HX.Shape.DrawingML.GeomEdit.h"
#include "HX.Shape.DrawingML.Utils.h"
#include "HX.Shape.DrawingML.h"
#include "HX.Shape.FMX.DrawingMLRender.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

constexpr const char16_t* kShapeDataProperty = u"ActionFromShapeData";

// Throws for a null transformer and for a shape without DrawingML, so callers use the result
// without testing it.
IhxShapeDrawingMLPtr CheckedEngine(const IhxShapePtr& Shape, const IhxShapeTransformerPtr& Transformer) {
  IhxShapeDrawingMLPtr engine;
  GetShapeDrawingMLChecked(Shape, Transformer, engine);
  return engine;
}

// The path extension of the transformer's last render; nil when there is none.
IhxShapeTransformerPathExtPtr CurrentPathExt(const IhxShapeTransformerPtr& Transformer) {
  auto support = std::dynamic_pointer_cast<IhxShapeTransformerPathExtSupport>(Transformer);
  if (!support) throw EhxDrawingMLException("Invalid transformer for adding a point");
  return support->GetPathExt(false);
}

// Shared by CanAddPointToPath and AddPointToPath, so that the offer and the edit agree on what
// lies under the pointer.
constexpr float kPickPixels = 6;

int ElementCount(pugi::xml_node Node) {
  int n = 0;
  for (pugi::xml_node c = Node.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) ++n;
  return n;
}

// Whether the engine removed the path (the node must not be read afterwards).
bool RemovePenPath(const IhxShapeDrawingMLPtr& DrawingML, pugi::xml_node Path) {
  pugi::xml_node list = DrawingML->GetCustGeomPathLstNode(false);
  // The list outlives the removed path, so success is read from its element count: 3 paths before
  // and 2 after give true.
  const int before = ElementCount(list);
  RemovePath(DrawingML, Path);
  return ElementCount(list) < before;
}

}  // namespace

std::string ShapeMenuItemCaption(ThxShapeMenuItem Item) {
  switch (Item) {
    case ThxShapeMenuItem::smiEditPoints:
      return "Edit Points";
    case ThxShapeMenuItem::smiAddPointToPath:
      return "Add Point to Path";
    case ThxShapeMenuItem::smiDeletePointFromPath:
      return "Delete Point";
    case ThxShapeMenuItem::smiFinishPathOpen:
      return "Finish Path Open";
    case ThxShapeMenuItem::smiFinishPathClosed:
      return "Finish Path Closed";
  }
  return {};
}

void SetupShapeMenu(std::vector<ThxShapeMenuEntry>& PopupMenu, ThxShapeMenuItems EnabledItems,
                    ThxShapeMenuItems DisabledItems, const ThxShapeMenuNotify& AOnClick) {
  if (EnabledItems == 0 && DisabledItems == 0) return;
  // The bound is the last enumerator; an item declared after it would be missing from the menu
  // until the bound is moved, and the one-byte set has room for eight items.
  for (int i = 0; i <= static_cast<int>(ThxShapeMenuItem::smiFinishPathClosed); ++i) {
    const auto item = static_cast<ThxShapeMenuItem>(i);
    const ThxShapeMenuItems bit = ShapeMenuItemBit(item);
    if (((EnabledItems | DisabledItems) & bit) == 0) continue;
    // With EnabledItems 3 and DisabledItems 2, "Edit Points" (bit 1) is added enabled and "Add
    // Point to Path" (bit 2) greyed.
    PopupMenu.push_back({ShapeMenuItemCaption(item), i, (DisabledItems & bit) == 0, AOnClick});
  }
}

TPoint DeviceToUserPoint(const IhxShapeTransformerPtr& Transformer, float X, float Y) {
  Transformer->TransformPointToShapeUser(X, Y);
  // A user space point of (2.5, 3.5) gives (2, 4).
  return TPoint{static_cast<int32_t>(Round(X)), static_cast<int32_t>(Round(Y))};
}

void GetPenEditContext(const IhxShapeTransformerPtr& Transformer, const IhxShapeDrawingMLPtr& DrawingML,
                       IhxShapeAdjustmentHandlePtr& PenHandle, pugi::xml_node& PenPath) {
  PenHandle = Transformer->GetPenEditAdjustHandle(false);
  if (!PenHandle) throw EhxDrawingMLException("Pen handle is not valid.");
  // The text must match what PenAddNewPath writes into the attribute. Both lookups throw on
  // failure, so a caller that gets past this function has a usable handle and path.
  FindPathByAttribute(DrawingML, "penEdit", "true", PenPath);
  if (!PenPath) throw EhxDrawingMLException("Invalid path data for pen editing");
}

bool ThxShapeDMLUserEdit::CanAddPointToPath(const IhxShapePtr& Shape, float X, float Y,
                                            const IhxShapeTransformerPtr& Transformer) {
  // Called for its exceptions alone; the engine is not needed for the test.
  CheckedEngine(Shape, Transformer);
  IhxShapeTransformerPathExtPtr ext = CurrentPathExt(Transformer);
  if (!ext) return false;
  IhxShapeAdjustmentHandlePtr handle = Transformer->GetHandleAtXY(X, Y);
  // An internal handle under the pointer takes precedence over the outline beneath it.
  if (handle && handle->HandleKind() == ThxShapeHandleKind::hskInternal) return false;
  float ux = 0, uy = 0;
  return static_cast<bool>(ext->PathDrawingMLNodeAtXY(X, Y, kPickPixels, ux, uy));
}

bool ThxShapeDMLUserEdit::AddPointToPath(const IhxShapePtr& Shape, float X, float Y,
                                         const IhxShapeTransformerPtr& Transformer) {
  IhxShapeDrawingMLPtr engine = CheckedEngine(Shape, Transformer);
  IhxShapeTransformerPathExtPtr ext = CurrentPathExt(Transformer);
  if (!ext) return false;
  float ux = 0, uy = 0;
  // The pick takes the device point and gives back two things for the insertion: the command that
  // was hit and the position ux, uy.
  pugi::xml_node command = ext->PathDrawingMLNodeAtXY(X, Y, kPickPixels, ux, uy);
  if (!command) return false;
  const bool inserted = InsertPathPointAt(engine, command, ux, uy);
  // Has to follow the insertion, because flattening writes the paths together with their handles
  // and adjust values; when nothing was inserted the rebuild is skipped.
  if (inserted) FlattenIntoDrawingML(Shape, Transformer, engine);
  return inserted;
}

bool ThxShapeDMLUserEdit::DeletePointForHandle(const IhxShapePtr& Shape,
                                               const IhxShapeAdjustmentHandlePtr& AdjustmentHandle,
                                               const IhxShapeTransformerPtr& Transformer) {
  IhxShapeDrawingMLPtr engine = CheckedEngine(Shape, Transformer);
  pugi::xml_node node = GetAdjustHandleNode(AdjustmentHandle);
  // A handle without a node is an error of the caller and throws, whereas a deletion that is
  // refused just returns false.
  if (!node) throw EhxDrawingMLException("Unable to get XML Node for adjustment handle");
  const bool deleted = DeletePathPointOfHandle(engine, node);
  if (deleted) FlattenIntoDrawingML(Shape, Transformer, engine);
  return deleted;
}

bool ThxShapeDMLUserEdit::PenAddNewPath(const IhxShapePtr& Shape, float X, float Y,
                                        const IhxShapeTransformerPtr& Transformer) {
  IhxShapeDrawingMLPtr engine = CheckedEngine(Shape, Transformer);
  const TPoint p = DeviceToUserPoint(Transformer, X, Y);
  pugi::xml_node path, line;
  AddNewPath(engine, p.X, p.Y, path);
  if (!path) return false;
  // Set before the flatten, which rebuilds the path list and leaves this node unusable.
  path.append_attribute("penEdit").set_value("true");
  // The line leads back to the starting point itself; its end is the path's last command, the one
  // the pen goes on to move.
  AddLineToPoint(engine, path, p.X, p.Y, line);
  FlattenIntoDrawingML(Shape, Transformer, engine);
  return true;
}

bool ThxShapeDMLUserEdit::PenAddNewPointToPath(const IhxShapePtr& Shape,
                                               const IhxShapeTransformerPtr& Transformer) {
  IhxShapeDrawingMLPtr engine = CheckedEngine(Shape, Transformer);
  IhxShapeAdjustmentHandlePtr pen;
  pugi::xml_node path, line;
  GetPenEditContext(Transformer, engine, pen, path);
  // The position comes from the pen handle, not from a pointer argument, and is in device units
  // like a click, so it takes the same conversion.
  const TPoint p = DeviceToUserPoint(Transformer, pen->X(), pen->Y());
  AddLineToPoint(engine, path, p.X, p.Y, line);
  if (!line) return false;
  FlattenIntoDrawingML(Shape, Transformer, engine);
  return true;
}

int ThxShapeDMLUserEdit::PenEditPathSegmentCount(const IhxShapePtr& Shape) {
  auto support = std::dynamic_pointer_cast<IhxShapeDrawingMLSupport>(Shape);
  if (!support) return 0;
  pugi::xml_node path;
  FindPathByAttribute(support->GetDrawingML(), "penEdit", "true", path);
  if (!path) return 0;
  // Leaves out the start of the path and the last line, whose end the pen still holds: 4 elements
  // give 2 segments, and a path fresh from PenAddNewPath gives 0.
  return ElementCount(path) - 2;
}

bool ThxShapeDMLUserEdit::PenCancelPath(const IhxShapePtr& Shape, const IhxShapeTransformerPtr& Transformer) {
  IhxShapeDrawingMLPtr engine = CheckedEngine(Shape, Transformer);
  IhxShapeAdjustmentHandlePtr pen;
  pugi::xml_node path;
  GetPenEditContext(Transformer, engine, pen, path);
  // Removal comes before the refit, which fits the shape to the paths that are left; if nothing
  // was removed the shape is not touched further.
  if (!RemovePenPath(engine, path)) return false;
  RefitShapeGeometry(Shape, Transformer);
  return true;
}

bool ThxShapeDMLUserEdit::PenFinishPath(const IhxShapePtr& Shape, const IhxShapeTransformerPtr& Transformer,
                                        bool ClosePath, ThxShapePaintFillStyle FillStyle) {
  IhxShapeDrawingMLPtr engine = CheckedEngine(Shape, Transformer);
  IhxShapeAdjustmentHandlePtr pen;
  pugi::xml_node path;
  GetPenEditContext(Transformer, engine, pen, path);
  bool finished = false;
  // Two elements or fewer hold no completed segment, so such a path is removed instead, and a
  // successful removal counts as finished too.
  if (ElementCount(path) > 2) {
    OpenPath(engine, path);
    if (ClosePath) {
      pugi::xml_node close;
      // The bool parameter ClosePath hides the function of that name, hence the qualification.
      zv::ClosePath(engine, path, close);
    }
    // A marker left behind would let GetPenEditContext and PenEditPathSegmentCount take the
    // finished path for one still being drawn.
    path.remove_attribute("penEdit");
    SetPathFill(path, FillStyle);
    finished = true;
  } else {
    finished = RemovePenPath(engine, path);
  }
  if (finished) RefitShapeGeometry(Shape, Transformer);
  return finished;
}

std::shared_ptr<ThxPolygonWrap> GetShapeTextWrapPolygons(const IhxShapePtr& Shape) {
  if (!Shape) return nullptr;
  ThxPolygons polygons;
  if (std::dynamic_pointer_cast<IhxShapeDrawingMLSupport>(Shape)) {
    // One pixel is enough for the renderer, since polygons are wanted from it and no image.
    auto renderer = std::dynamic_pointer_cast<IhxShapeRenderFillsToPolygonsSupport>(
        ThxDrawingMLShapeFMXRender::CreateMem(1, 1));
    if (!renderer) throw Exception("Unexpected invalid renderer.");
    polygons = renderer->RenderFillsToPolygons(Shape);
  }
  // Also reached by a DrawingML shape whose fills yield no polygon.
  if (polygons.empty()) {
    const TRectF r = Shape->GetTextRect();
    // The first corner is repeated to close the ring: a rectangle from (0, 0) to (10, 5) gives (0,
    // 0), (10, 0), (10, 5), (0, 5), (0, 0).
    polygons.push_back(
        {{r.Left, r.Top}, {r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}, {r.Left, r.Top}});
  }
  return std::make_shared<ThxPolygonWrap>(polygons);
}

std::shared_ptr<IhxUndoActionPropSet> CreateShapeUndoAction(const TGUID& OwnerID,
                                                            const std::u16string& Caption) {
  std::shared_ptr<IhxUndoActionPropSet> action = NewUndoActionPropSet(OwnerID, Caption);
  action->PropSet().SetPropertyValue(kShapeDataProperty, dtBoolean, ThxVariant::Bool(true));
  return action;
}

bool IsShapeUndoAction(const std::shared_ptr<IhxUndoAction>& Action) {
  auto prop_set = std::dynamic_pointer_cast<IhxUndoActionPropSet>(Action);
  // A null action, one of another kind and one without the property all answer false.
  return prop_set &&
         prop_set->PropSet().GetPropertyValue(kShapeDataProperty, ThxVariant::Bool(false)).ToBoolean();
}

}  // namespace zv
