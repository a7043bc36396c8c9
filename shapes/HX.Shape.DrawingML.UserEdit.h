// Point editing of a DrawingML shape as the editor offers it: adding a point
// on the outline under the pointer, deleting the point under a handle, and
// the pen tool (one click per point, finished open or closed). Device points
// are taken into the geometry's own space; after every edit the shape's
// geometry is made editable again. Also the point-editing menu items and the
// marker of undo steps that replace the whole shape data.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HX.PolygonWrap.h"
#include "HX.Shape.DrawingML.PaintStyle.h"
#include "HX.Shape.Intf.h"
#include "HX.UndoObject.h"

namespace zv {

enum class ThxShapeMenuItem : uint8_t {
  smiEditPoints,
  smiAddPointToPath,
  smiDeletePointFromPath,
  smiFinishPathOpen,
  smiFinishPathClosed
};
// A set of menu items: one byte, bit n for element n.
using ThxShapeMenuItems = uint8_t;
constexpr ThxShapeMenuItems ShapeMenuItemBit(ThxShapeMenuItem Item) {
  return static_cast<ThxShapeMenuItems>(1u << static_cast<unsigned>(Item));
}
// The caption the menu shows for an item.
std::string ShapeMenuItemCaption(ThxShapeMenuItem Item);

// One entry of a popup menu as the shape element fills it; Tag is the item's
// ordinal and OnClick receives it.
using ThxShapeMenuNotify = std::function<void(int Tag)>;
struct ThxShapeMenuEntry {
  std::string Caption;
  int Tag = 0;
  bool Enabled = true;
  ThxShapeMenuNotify OnClick;
};
// Appends the items of both sets in menu order; one in DisabledItems is
// greyed (also when it is enabled too). Nothing when both sets are empty.
void SetupShapeMenu(std::vector<ThxShapeMenuEntry>& PopupMenu, ThxShapeMenuItems EnabledItems,
                    ThxShapeMenuItems DisabledItems, const ThxShapeMenuNotify& AOnClick);
using ThxShapeMenuSetupProc = void (*)(std::vector<ThxShapeMenuEntry>& PopupMenu,
                                       ThxShapeMenuItems EnabledItems, ThxShapeMenuItems DisabledItems,
                                       const ThxShapeMenuNotify& AOnClick);

class ThxShapeDMLUserEdit {
 public:
  ThxShapeDMLUserEdit() = delete;
  static bool AddPointToPath(const IhxShapePtr& Shape, float X, float Y,
                             const IhxShapeTransformerPtr& Transformer);
  static bool CanAddPointToPath(const IhxShapePtr& Shape, float X, float Y,
                                const IhxShapeTransformerPtr& Transformer);
  static bool DeletePointForHandle(const IhxShapePtr& Shape,
                                   const IhxShapeAdjustmentHandlePtr& AdjustmentHandle,
                                   const IhxShapeTransformerPtr& Transformer);
  static bool PenAddNewPath(const IhxShapePtr& Shape, float X, float Y,
                            const IhxShapeTransformerPtr& Transformer);
  static bool PenAddNewPointToPath(const IhxShapePtr& Shape, const IhxShapeTransformerPtr& Transformer);
  static int PenEditPathSegmentCount(const IhxShapePtr& Shape);
  static bool PenCancelPath(const IhxShapePtr& Shape, const IhxShapeTransformerPtr& Transformer);
  static bool PenFinishPath(const IhxShapePtr& Shape, const IhxShapeTransformerPtr& Transformer,
                            bool ClosePath, ThxShapePaintFillStyle FillStyle);
};

// The transformer's user space point, each coordinate rounded half to even.
TPoint DeviceToUserPoint(const IhxShapeTransformerPtr& Transformer, float X, float Y);
void GetPenEditContext(const IhxShapeTransformerPtr& Transformer, const IhxShapeDrawingMLPtr& DrawingML,
                       IhxShapeAdjustmentHandlePtr& PenHandle, pugi::xml_node& PenPath);

// The wrap text flows in: one polygon per filled path of a DrawingML shape,
// else the shape's text rectangle; nil for nil.
std::shared_ptr<ThxPolygonWrap> GetShapeTextWrapPolygons(const IhxShapePtr& Shape);

// Undo steps whose data is the whole shape carry "ActionFromShapeData" = true.
std::shared_ptr<IhxUndoActionPropSet> CreateShapeUndoAction(const TGUID& OwnerID,
                                                            const std::u16string& Caption);
bool IsShapeUndoAction(const std::shared_ptr<IhxUndoAction>& Action);

}  // namespace zv
