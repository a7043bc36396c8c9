// The vector shape of a slide element: the outline that cuts the element's
// layers and draws its border, and the editor's handles on it.
//
// ThxShapeResource is the stored resource (rtShape): the shape XML (or a
// preset name) and the four stroke settings the element's border pushes
// into it. An empty value loads as the program's default rectangle, and an
// untouched default rectangle is not written back.
//
// ThxShapeResourceData is its live data for one show controller, owned by
// the resource (the resource-data list never frees it): it parses the shape,
// draws three images of it at the output's scale (the stroke as the main
// texture, the fill as a mask unless the shape is a plain rectangle, the
// editing handles), keeps their raster bounds for placing them on the
// screen, and in a dmEdit view lets the user drag the shape's adjust
// handles and draw a new outline with the pen, each step undoable.
//
// Guarantees:
// - A shape that is missing or does not parse never fails a prepare: a red
//   crossed box is drawn instead and ShapeError tells why.
// - Live data exists only under a show controller: without one neither
//   ResourceData nor SetEmptyShape makes any.
// - The data hash is the uid alone, and a resource only ever uses the live
//   data it owns.
// - A drawn path ends with the pen (a press on the first point closes it;
//   leaving the element finishes it open) and is then saved into the
//   resource in the same undo step, so it survives a save.
// - Lock order: show controller, live data, resource.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "HX.Colors.h"
#include "HX.PolygonWrap.h"
#include "HX.Shape.BitmapFactory.h"
#include "HX.Shape.DrawingML.PaintStyle.h"
#include "HX.Shape.DrawingML.UserEdit.h"
#include "HX.Shape.Intf.h"
#include "ZV.Presentations.ShapeView.h"
#include "ZV.Presentations.h"
#include "ZV.SlideElementImage.h"

namespace zv {

class ThxShapeResourceData;

// Where pen drawing stands: nothing drawn, the next press starts a path,
// presses add points, the pointer is on the path's first point.
enum TPenAction : uint8_t { paNone, paNewPath, paExtendPath, paClosePath };

// ---- Shape resource ----------------------------------------------------------

class ThxShapeResource : public ThxShowResource {
 public:
  explicit ThxShapeResource(const std::u16string& UID);
  // Frees the live data it owns.
  ~ThxShapeResource() override;
  // Registers the kind with the resource factory.
  static void RegisterResourceClass();

  // The live data, made when missing; null without a show controller.
  ThxShapeResourceData* ResourceData();
  // The live data as it is, never made.
  ThxShapeResourceData* ExistingResourceData() const { return FResourceData.get(); }

  // The shape XML. Copies of an element share one unchanging text: copying
  // a presentation compares and copies no shape XML.
  using ThxShapeText = std::shared_ptr<const std::u16string>;
  std::u16string ShapeData();
  ThxShapeText SharedShapeData();
  // Stores the value and, when it changed, lets the live data parse again.
  void SetShapeData(const std::u16string& Value);
  void SetShapeData(const ThxShapeText& Value);
  // Stores the value only: the live data keeps its shape (it made the value).
  void SetShapeDataNoChange(const std::u16string& Value);
  // The live data's shape is an empty custom geometry.
  bool IsEmptyCustomShape();
  bool SessionUserCreated() const { return FSessionUserCreated; }
  void SetSessionUserCreated(bool Value) { FSessionUserCreated = Value; }

  // The live data's effective values when there is live data (the editor
  // outlines an element that shows nothing), the stored ones otherwise.
  bool StrokeEnabled();
  void SetStrokeEnabled(bool Value);
  TAlphaColor StrokeColor();
  void SetStrokeColor(TAlphaColor Value);
  float StrokeSize();
  void SetStrokeSize(float Value);
  ThxElementBorderJoin StrokeJoin();
  void SetStrokeJoin(ThxElementBorderJoin Value);

  // The default rectangle's shape XML; empty when it cannot be built.
  static std::u16string GetDefaultShapeData();
  // The same, shared by every element that has it; null when it cannot be built.
  static ThxShapeText SharedDefaultShapeData();
  void LoadDefaultShape() { SetShapeData(SharedDefaultShapeData()); }
  void LoadFromXML(const std::u16string& XML) { SetShapeData(XML); }
  // An empty geometry the element's size; with the flag the user draws it
  // now with the pen (the live data is made for it).
  void SetEmptyShape(bool SessionUserCreatedPenEditMode);

  using ThxShowResource::InitUndoStackInfo;
  void InitUndoStackInfo(const std::shared_ptr<IhxUndoStack>& UndoStack) override;
  void HashResource(uint32_t& Hash) override;
  void HashData(uint32_t& Hash) override;
  void CheckPrepared() override;
  void Assign(ThxShowResource* Src) override;
  void Assign(TzvFileMgr* FileMgr, const std::vector<ThxDataSet*>& Src, bool MediaData, ThxSQLDB* DB,
              const std::u16string& MediaPath, const std::u16string& MediaPathAlt) override;
  void AssignTo(const std::vector<ThxDataSet*>& Src, bool MediaData, ThxSQLDB* DB,
                ThxElementPainter* Painter) override;
  ThxShowResourceData* CreateResourceData(uint32_t DataHash) override;

  // The editor edits this resource: its show controller is in dmEdit.
  bool Editable() const;

 private:
  friend class ThxShapeResourceData;
  // False when equal; otherwise stores and spoils the resource hash.
  bool SetShapeDataLow(const std::u16string& Value);
  bool SetShapeDataLow(const ThxShapeText& Value);
  void ReportShapeDataChanged();
  // The default rectangle with both adjust values 0, never handled.
  bool IsUntouchedDefaultRect();

  std::unique_ptr<ThxShapeResourceData> FResourceData;
  ThxShapeText FShapeData;
  bool FSessionUserCreated = false;
  bool FStrokeEnabled = true;
  TAlphaColor FStrokeColor = 0xFF202020;
  float FStrokeSize = 2.0f;
  ThxElementBorderJoin FStrokeJoin = ebjRound;
};

// ---- Live shape data -----------------------------------------------------------

class ThxShapeResourceData : public ThxImageResourceDataBase, public IhxShapeDataView {
 public:
  ThxShapeResourceData(const std::shared_ptr<ThxShowResourceDataList>& aOwner,
                       ThxShapeResource* ShapeResource);
  ~ThxShapeResourceData() override;

  // The process-wide set-up of a shape's context menu, registered by the
  // model start-up with the shape editing unit's. Nothing here calls it (the
  // live data's ContextMenu answers false); a window layer may build a
  // shape menu with it. Nil when none is registered.
  static void SetShapeMenuSetupProc(ThxShapeMenuSetupProc Proc);
  static ThxShapeMenuSetupProc ShapeMenuSetupProc();

  // ---- The shape and its state (ZV.SlideElementShape.Data.cpp)
  // The element's width and height in target pixels.
  static TPointF TargetSizeOf(const ThxSlideElement& Element);
  // The parsed shape, or the placeholder when there is none or it fails.
  IhxShapePtr GetShape();
  ThxShapeResource* Resource() const { return FResource; }
  ThxSlideElement* Element() const;
  std::u16string ShapeError();
  // The resource's shape data changed: parse and measure again.
  void ShapeDataChanged();
  // The next prepare draws again.
  void InvalidateTextures();
  bool PenEditMode() const { return FPenAction != paNone; }
  bool PenEditModeEmpty() const { return PenEditMode() && !FPointsEditChanged; }
  TPenAction PenAction() const { return FPenAction; }
  bool CanEditPoints() const { return FCanEditPoints; }
  bool AllowEditPointsMode() const { return false; }
  bool IsEmptyCustomShape();
  bool Interacting() const { return FInteracting; }
  bool LastRenderRectWasClipped();
  std::shared_ptr<ThxPolygonWrap> ShapeWrap() override;
  TPointF RotationCenter() override;
  int64_t Revision() const { return FRevision; }
  // The bounds of the last measure: the unrotated shape, the shape with
  // its handles, the turned shape.
  ThxShapeBitmapFactoryRasterBounds LastRenderRect();
  ThxShapeBitmapFactoryRasterBounds LastHandlesRect();
  ThxShapeBitmapFactoryRasterBounds LastRenderRectRot();

  // The stroke as drawn: in the editor an element without visible border
  // and solid fill gets a white 2-pixel outline.
  bool StrokeEnabled();
  void SetStrokeEnabled(bool Value);
  TAlphaColor StrokeColor();
  void SetStrokeColor(TAlphaColor Value);
  float StrokeSize();
  void SetStrokeSize(float Value);
  ThxElementBorderJoin StrokeJoin();
  void SetStrokeJoin(ThxElementBorderJoin Value);

  // The output scale a prepare draws at, and the last drawn scale over it.
  float RequestScale() const;
  float PostScale() const;
  void RasterRectToScreen(const ThxVectorRectF& ScreenDims, const TRect& Rect, ThxVectorRectF& Result) const;
  void RasterRectToScreen(const ThxVectorRectF& ScreenDims, const TRectF& Rect, ThxVectorRectF& Result) const;
  ThxVectorRectF GetContentRect(const ThxVectorRectF& Rect);
  ThxVectorRectF GetPaintRect(const ThxVectorRectF& Rect);
  // The element's extent on screen is the shape's: what it draws, and with
  // the editor's handles where they show. An element with a shape takes
  // its paint bounds and clip from these alone.
  void GetMinMaxDims(const ThxVectorRectF& ScreenDims, ThxVectorRectF& MinMaxDims) override;
  void GetMinMaxDimsReal(const ThxVectorRectF& ScreenDims, ThxVectorRectF& MinMaxDims) override;

  // Screen geometry for the slide's sizing and hit tests.
  ThxVectorRectF PaintCordsRotated(const ThxSlideElement& Element, int Rotation);
  ThxVectorRectF ScreenOuterAngleDims(const ThxSlideElement& Element, bool Hot) override;

  // Overrides of the live data.
  void DeviceChanged() override;
  bool GetSupportsResize() override { return false; }
  bool Prepare(bool Force, ThxSlideElement* Element, ThxShowResource* Resource) override;
  void UnPrepare() override;
  void GetScreenRect(ThxSlideElement* Element, ThxVectorRectF& Rect) override;
  bool GetTransparent() override { return true; }
  void Changed() override;
  void DrawToBitmap(ThxBitmap& Bitmap) override;
  // Only the painters of its own resource.
  bool SharesWith(const ThxElementPainter& Painter) override;

  // The view element painting and the editor read.
  int64_t ShapeRevision() const override { return FRevision; }
  bool SolidMask() const override { return FSolidMask; }
  std::shared_ptr<IhxTexture> MaskTexture() const override;
  std::shared_ptr<IhxTexture> HandlesTexture() const override;
  bool EditPointsMode() const override { return false; }
  TPointF GetScreenDimsDistFromOuterDist(const TPointF& Distance) const override;
  ThxVectorRectF PaintCordsHandles(const ThxSlideElement& Element) const override;
  ThxVectorRectF VectorCordsFillRotated(const ThxSlideElement& Element, int Angle) const override;

  // ---- Editing (ZV.SlideElementShape.Edit.cpp)
  bool GetCanFocus() override { return FResource != nullptr; }
  void SetSelected(bool Value) override;
  bool KeyDown(uint16_t& /*Key*/, ThxShiftState /*Shift*/) override { return false; }
  bool ContextMenu(const TPointF& /*Point*/, ThxMenuRef /*Menu*/) override { return false; }
  bool MouseDown(ThxMouseButton Button, ThxShiftState Shift, ThxCursor& Cursor,
                 const TPointF& Point) override;
  bool MouseMove(ThxShiftState Shift, const TPointF& Point, ThxCursor& Cursor) override;
  bool MouseUp(ThxMouseButton Button, ThxShiftState Shift, ThxCursor& Cursor, const TPointF& Point) override;
  // A handle of the shape under the point takes the press.
  ThxSlideElementSizer GetSizerAtPoint(const TPointF& Point) override {
    return ThxSlideElementSizer(HitTest(Point));
  }
  bool UndoAction(const IhxUndoActionPtr& Action) override;
  bool RedoAction(const IhxUndoActionPtr& Action) override;
  // 2 on a handle, else 0.
  int HitTest(const TPointF& Point);
  bool MouseOver(const TPointF& Point);
  bool MouseOver(const TRectF& Rect) override;
  bool CursorAtPoint(const TPointF& Point, ThxCursor& Cursor);
  void SetInteracting(bool Value);
  // Pen drawing: the next press starts a path.
  void StartPenDrawing();
  // Ends the path being drawn (closed or open) and saves the shape to the
  // resource in one undo step; false when no pen drawing was under way or
  // the path could not be finished (the pen mode ends all the same).
  bool FinishPenPath(bool ClosePath);
  // Ends a handle drag as a release would (the mouse was lost).
  bool FinishHandleMove();

 private:
  friend class ThxShapeResource;
  // ---- Data.cpp
  bool Editable() const;
  IhxShapePaintStylePtr PaintStyle();
  void ApplyStroke();
  bool EffectiveOutline();
  void UpdateShapeSize();
  ThxShapeBitmapFactoryRasterBounds ComputeBounds(const TPointF& Origin, const TPointF& Size, int Rotation,
                                                  bool WithHandles, bool OwnTransformer,
                                                  const TRectF& ClientClip);
  void UpdateBounds();
  // From the element's screen origin read under the controller's lock.
  void UpdateBounds(const TPointF& Origin);
  void UpdateClipRects();
  bool PrepareDims(ThxSlideElement* AElement);
  void CreateTransformer();
  void ShapeMoved(const IhxShapePtr& Shape, const TPointF& NewOrigin);
  void RenderShape(ThxBitmap& Bitmap, bool Mask, ThxShapeRenderLayers Layers);
  void UpdateMaskTexture();
  void UpdateHandlesTexture();
  ThxShapeTransformerHandles SupportedHandles(bool WithHandles) const;
  // The device point of an input point (element pixels from its top-left).
  TPointF DevicePoint(const TPointF& Point) const;
  // ---- Edit.cpp
  bool StartHandleMove(const TPointF& Point, ThxCursor& Cursor);
  bool PenPress(const TPointF& Point, ThxCursor& Cursor);
  void SaveShapeToResource();
  bool BeginUndoSequence(bool Extend, const std::u16string& Tag, const std::u16string& Description);
  void EndUndoSequence();
  void LogShapeState(bool Before, bool WithResource, bool WithData);
  void RestoreShapeState(IhxUndoActionPropSet& Action);
  bool ProcessUndoAction(const IhxUndoActionPtr& Action, bool Redo);
  void MarkEmptyUserShapeObsolete();

  std::u16string FShapeError;
  bool FLastRenderRectWasClipped = false;
  bool FInteracting = false;
  bool FRePrepareDims = true;
  IhxShapeTransformerPtr FTransformer;
  IhxShapeAdjustmentHandlePtr FMovingHandle;
  TPointF FMovingStartPos;
  bool FMovingHideHandles = false;
  IhxShapePtr FShape;
  ThxShapeResource* FResource;
  ThxShapeBitmapFactoryRasterBounds FLastRenderRect, FLastHandlesRect, FLastRenderRectRot;
  float FLastZoom = 0;
  TPenAction FPenAction = paNone;
  TPointF FPenPathStartPoint;
  bool FCanEditPoints = false;
  bool FSolidMask = false;
  std::shared_ptr<IhxTexture> FMaskTexture, FHandlesTexture;
  TPointF FLastScreenSize;
  // Set by the prepare pass, under the data lock, to the element's size it
  // read under the controller's lock: the shape is sized from it, not from
  // the element, which the main thread may be moving meanwhile.
  std::optional<TPointF> FPreparedTargetSize;
  ThxVectorRectF FLastScreenDims, FLastClipRect;
  int FLastRotation = 0;
  bool FLastSimpleRotation = false;
  bool FPointsEditChanged = false;
  std::shared_ptr<ThxPolygonWrap> FShapeWrap;
  bool FNeedRenderClipRects = false;
  int64_t FRevision = 0;
  IhxShapePaintStylePtr FPaintStyle;
  bool FStrokeEnabled = true;
  TAlphaColor FStrokeColor = 0xFF202020;
  float FStrokeSize = 2.0f;
  bool FLastHasVisibleBorder = true;
  ThxUndoSequenceNesting FLoggingUndoAction;
};

// The missing-shape placeholder: a unit square with both diagonals, drawn
// in red one pixel wide and unfilled.
IhxShapePtr CreateMissingShapePlaceholder();
// A DrawingML shape whose "zvAdj1" is 0 and whose "zvAdj2" is 0 or absent:
// the default rectangle with neither rounded nor cut corners.
bool HasZeroDefaultRectAdjustValues(const IhxShapePtr& Shape);

}  // namespace zv
