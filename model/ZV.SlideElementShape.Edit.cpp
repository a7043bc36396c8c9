// Live shape data in the editor: selection, handle drags, pen drawing and
// the "shape-state" snapshots that undo and redo both.
#include <cmath>

#include "HX.Shape.DrawingML.UserEdit.h"
#include "HX.Shape.DrawingML.Utils.h"
#include "HX.Shape.Factories.h"
#include "HX.Shape.Transformer.h"
#include "HX.SysUtils.h"
#include "ZV.Presentations.h"
#include "ZV.SlideElementShape.h"

namespace zv {
namespace {

using ThxDataLock = ThxScopedModelLock<ThxShowResourceData>;
using ThxControllerLock = ThxScopedModelLock<ThxShowController>;

// The tag ties a press to its release: BeginUndoSequence joins the two into one undo step when
// their tags match. The pen has its own tag, so its points do not join a handle drag.
const std::u16string kMoveHandleTag = u"shape-data-move-handle";
const std::u16string kMoveHandleCaption = u"Adjust Shape";
const std::u16string kPenPointTag = u"shape-pen-point";
const std::u16string kPenPointCaption = u"Add Point with Pen";

// LogShapeState writes snapshots under these keys and RestoreShapeState reads them, so the two
// must change together.
const std::u16string kKindKey = u"shape-data-undo-action";
const std::u16string kShapeState = u"shape-state";
const std::u16string kBeforeKey = u"shape-data-before";
const std::u16string kResourceKey = u"shape-data-resource";
const std::u16string kDataKey = u"shape-data-resourcedata";
const std::u16string kCanEditPointsKey = u"shape-data-resourcedata-can-edit-pts";
const std::u16string kPenModeKey = u"shape-data-resourcedata-pen-mode";

constexpr ThxCursor kArrowCursor = -2;
// Distance from the path's first point, in device pixels, within which the pen snaps to it and
// closes the path.
constexpr float kClosePathReach = 10;

// Ends an undo sequence however its scope is left.
class ThxShapeSequence {
 public:
  // End runs in the destructor, so it must not throw: a destructor does not let exceptions out by
  // default. Declare the guard right after opening the sequence.
  explicit ThxShapeSequence(std::function<void()> End) : FEnd(std::move(End)) {}
  ~ThxShapeSequence() { FEnd(); }
  // A copy would run End twice and close one sequence too many.
  ThxShapeSequence(const ThxShapeSequence&) = delete;
  ThxShapeSequence& operator=(const ThxShapeSequence&) = delete;

 private:
  std::function<void()> FEnd;
};

// Sizing, rotating and inside-adjust handles can be dragged. A null handle or another kind of
// movement gives false, and StartHandleMove then clears the selection.
bool IsDragHandle(const IhxShapeAdjustmentHandlePtr& Handle) {
  if (!Handle) return false;
  switch (Handle->HandleMovement()) {
    case ThxShapeRenderHandleMovement::srhmSizeShape:
    case ThxShapeRenderHandleMovement::srhmRotateShape:
    case ThxShapeRenderHandleMovement::srhmInsideAdjustHandle:
      return true;
    default:
      return false;
  }
}

}  // namespace

// ---- Selection ---------------------------------------------------------------------------

void ThxShapeResourceData::MarkEmptyUserShapeObsolete() {
  ThxSlideElement* element = Element();
  // Limited to shapes the user created in this session, and held back while the element is gaining
  // focus, when an empty shape is still to be drawn.
  if (!element || element->GainingFocus() || !FResource || !FResource->SessionUserCreated()) return;
  // During undo or redo the shape may be empty just on the way to another state, so it must not be
  // marked then.
  if (UndoLogState().ProcessingUndoAction() || (FUndoStack && FUndoStack->ProcessingActions())) return;
  if (IsEmptyCustomShape()) element->SetObsoleteDelete(true);
}

void ThxShapeResourceData::SetSelected(bool Value) {
  {
    ThxDataLock lock(this);
    if (ThxSlideElement* element = Element(); element && Value) element->SetObsoleteDelete(false);
    if (!Value) MarkEmptyUserShapeObsolete();
  }
  // Called after the data lock is released, because ending a drag or a path takes the controller's
  // lock, which has to come first.
  SetInteracting(Value);
}

void ThxShapeResourceData::SetInteracting(bool Value) {
  if (Value == FInteracting) return;
  if (!Value) {
    // Leaving the element ends what the mouse began: a drag as a release
    // would, a path being drawn as an open one.
    FinishHandleMove();
    // Both finishing calls come before the test for an empty shape, so it judges the geometry that
    // was actually saved.
    FinishPenPath(false);
    MarkEmptyUserShapeObsolete();
  } else if (ShapeGeometryFollowsHandles(GetShape())) {
    if (ThxSlideElement* element = Element()) element->SetObsoleteDelete(false);
  }
  // SupportedHandles reads this flag, so it has to change before the textures and bounds are
  // refreshed.
  FInteracting = Value;
  InvalidateTextures();
  DimsChanged();
}

// ---- Hit tests ------------------------------------------------------------------------------

bool ThxShapeResourceData::CursorAtPoint(const TPointF& Point, ThxCursor& Cursor) {
  if (!Editable() || !FInteracting) return false;
  // A running drag owns the mouse wherever it is. Cursor is left alone, so the one set at the
  // press stays.
  if (FMovingHandle) return true;
  ThxDataLock lock(this);
  if (!FTransformer) return false;
  const TPointF device = DevicePoint(Point);
  IhxShapeAdjustmentHandlePtr handle = FTransformer->GetHandleAtXY(device.X, device.Y);
  if (!handle) return false;
  Cursor = ThxCursor(handle->Cursor());
  return true;
}

// The cursor is worked out and thrown away; just the hit counts.
int ThxShapeResourceData::HitTest(const TPointF& Point) {
  ThxCursor cursor = 0;
  return CursorAtPoint(Point, cursor) ? 2 : 0;
}

bool ThxShapeResourceData::MouseOver(const TPointF& Point) {
  ThxDataLock lock(this);
  if (!FTransformer) return false;
  const TPointF device = DevicePoint(Point);
  if (FTransformer->IsPointInFill(device.X, device.Y)) return true;
  return StrokeEnabled() && FTransformer->IsPointInStroke(device.X, device.Y, std::max(StrokeSize(), 4.0f));
}

bool ThxShapeResourceData::MouseOver(const TRectF& Rect) {
  ThxDataLock lock(this);
  if (!FTransformer) return false;
  const TPointF a = DevicePoint(Rect.TopLeft()), b = DevicePoint(Rect.BottomRight());
  const TRectF device(a.X, a.Y, b.X, b.Y);
  if (FTransformer->RectIntersectsFill(device)) return true;
  return StrokeEnabled() && FTransformer->RectIntersectsStroke(device, std::max(StrokeSize(), 6.0f));
}

// ---- Mouse -------------------------------------------------------------------------------------

bool ThxShapeResourceData::MouseDown(ThxMouseButton Button, ThxShiftState /*Shift*/, ThxCursor& Cursor,
                                     const TPointF& Point) {
  if (Button != 0 || !Editable() || !FInteracting) return false;
  // The controller's lock is taken before the data lock because the steps below change the element
  // and log undo.
  ThxControllerLock controllerLock(ShowController());
  ThxDataLock lock(this);
  // With no pen in use a press may start a handle drag. While drawing, it adds a point, or closes
  // the path if the last move came near the start.
  switch (FPenAction) {
    case paNone:
      return StartHandleMove(Point, Cursor);
    case paNewPath:
    case paExtendPath:
      return PenPress(Point, Cursor);
    case paClosePath:
      // On the first point: the path is done and closed.
      Cursor = 0;
      return FinishPenPath(true);
  }
  return false;
}

// Picks up the handle under the mouse and logs the state before the drag; FinishHandleMove logs
// the state after it. A press that misses the draggable handles clears the selection and returns
// false.
bool ThxShapeResourceData::StartHandleMove(const TPointF& Point, ThxCursor& Cursor) {
  if (!FTransformer) return false;
  const TPointF device = DevicePoint(Point);
  // Kept so the textures are redrawn just when the selection really changes.
  const IhxShapeAdjustmentHandlePtr before = FTransformer->GetSelectedHandle();
  const IhxShapeAdjustmentHandlePtr handle = FTransformer->GetHandleAtXY(device.X, device.Y);
  const bool taken = IsDragHandle(handle);
  if (taken) {
    FMovingHandle = handle;
    FTransformer->SetSelectedHandle(handle);
    // Kept in the same coordinates MouseMove receives. A move from 100 to 101 still counts as a
    // click, while 102 hides the handles.
    FMovingStartPos = Point;
    FMovingHideHandles = false;
  } else {
    FTransformer->SetSelectedHandle(nullptr);
  }
  if (FTransformer->GetSelectedHandle() != before) InvalidateTextures();
  if (!taken) return false;
  {
    // Opens a new sequence rather than extending one, so two drags in a row remain two undo steps.
    BeginUndoSequence(false, kMoveHandleTag, kMoveHandleCaption);
    ThxShapeSequence sequence([this] { EndUndoSequence(); });
    if (ThxSlideElement* element = Element()) element->AddMasterOverride(mofShape);
    LogShapeState(true, true, FCanEditPoints);
  }
  Cursor = kArrowCursor;
  return true;
}

// Adds one point as an undo step of its own, with a snapshot on either side. The snapshots hold
// the live shape without the resource text, which is not written until the path is finished.
bool ThxShapeResourceData::PenPress(const TPointF& Point, ThxCursor& Cursor) {
  if (!FTransformer) CreateTransformer();
  bool done = false;
  {
    BeginUndoSequence(false, kPenPointTag, kPenPointCaption);
    ThxShapeSequence sequence([this] { EndUndoSequence(); });
    if (ThxSlideElement* element = Element()) element->AddMasterOverride(mofShape);
    LogShapeState(true, false, true);
    const TPointF device = DevicePoint(Point);
    if (FPenAction == paNewPath) {
      done = ThxShapeDMLUserEdit::PenAddNewPath(GetShape(), device.X, device.Y, FTransformer);
      if (done) {
        // Later presses extend this path. The start is kept in device coordinates, as MouseMove
        // compares it with a device point.
        FPenAction = paExtendPath;
        FPenPathStartPoint = device;
      }
    } else {
      // No position is passed here: MouseMove has already put the pen handle where the new point
      // belongs.
      done = ThxShapeDMLUserEdit::PenAddNewPointToPath(GetShape(), FTransformer);
      if (done) FPointsEditChanged = true;
    }
    if (done) {
      InvalidateTextures();
      Changed();
    }
    // Logged whether or not a point was added, so the snapshot before has its counterpart.
    LogShapeState(false, false, true);
  }
  if (done) Cursor = crCross;
  return done;
}

bool ThxShapeResourceData::MouseMove(ThxShiftState /*Shift*/, const TPointF& Point, ThxCursor& Cursor) {
  if (!Editable() || !FInteracting) return false;
  switch (FPenAction) {
    case paNone: {
      if (!FMovingHandle) {
        ThxSlideElement* element = Element();
        // Hovering shows a handle's cursor while the element is not focused; otherwise the move is
        // left to others.
        return element && !element->Focused() ? CursorAtPoint(Point, Cursor) : false;
      }
      {
        ThxDataLock lock(this);
        const TPointF device = DevicePoint(Point);
        FTransformer->MoveHandleXY(FMovingHandle, device.X, device.Y);
        Changed();
        // A click that wobbles a pixel still shows its handles.
        if (!FMovingHideHandles &&
            (std::fabs(Point.X - FMovingStartPos.X) > 1 || std::fabs(Point.Y - FMovingStartPos.Y) > 1))
          FMovingHideHandles = true;
      }
      // The drag changed the geometry, so textures and dims follow on each move. This comes after
      // the block that holds the data lock.
      InvalidateTextures();
      DimsChanged();
      return true;
    }
    // There is no pen handle to move until the first press has started a path.
    case paNewPath:
      Cursor = crCross;
      return true;
    case paExtendPath:
    case paClosePath: {
      {
        ThxDataLock lock(this);
        IhxShapeAdjustmentHandlePtr pen =
            FTransformer ? FTransformer->GetPenEditAdjustHandle(false) : nullptr;
        if (!pen) return false;
        const TPointF device = DevicePoint(Point);
        // The limit is inclusive: 6 across and 8 down is a distance of exactly 10, and still
        // snaps.
        const bool nearStart =
            std::hypot(device.X - FPenPathStartPoint.X, device.Y - FPenPathStartPoint.Y) <= kClosePathReach;
        // Goes both ways, so moving away from the start returns the pen to extending the path.
        FPenAction = nearStart ? paClosePath : paExtendPath;
        const TPointF to = nearStart ? FPenPathStartPoint : device;
        FTransformer->MoveHandleXY(pen, to.X, to.Y);
      }
      Cursor = crCross;
      InvalidateTextures();
      Changed();
      return true;
    }
  }
  return false;
}

bool ThxShapeResourceData::MouseUp(ThxMouseButton /*Button*/, ThxShiftState /*Shift*/, ThxCursor& /*Cursor*/,
                                   const TPointF& /*Point*/) {
  if (!Editable() || !FInteracting) return false;
  // Points are placed on the press, so a release while drawing is taken without doing anything.
  if (FPenAction != paNone) return true;
  return FinishHandleMove();
}

// Ends a drag on release and also when SetInteracting leaves the element. Without a drag it
// returns false and logs nothing.
bool ThxShapeResourceData::FinishHandleMove() {
  if (!FMovingHandle) return false;
  // Cleared before the textures are refreshed, so the handles come back.
  FMovingHandle = nullptr;
  FMovingHideHandles = false;
  {
    // Saving the shape changes the element under the controller's lock,
    // which comes before the data's: taken here first, whoever calls.
    ThxScopedModelLock<ThxShowController> controllerLock(ShowController());
    ThxDataLock lock(this);
    // Extending joins this to the sequence opened by the press, so one undo takes back the whole
    // drag.
    BeginUndoSequence(true, kMoveHandleTag, kMoveHandleCaption);
    ThxShapeSequence sequence([this] { EndUndoSequence(); });
    // The movement is completed, then saved, then logged. In another order the snapshot for redo
    // would hold an outdated shape.
    if (FTransformer) FTransformer->FinishMovement(true, false);
    SaveShapeToResource();
    LogShapeState(false, true, FCanEditPoints);
  }
  InvalidateTextures();
  Changed();
  return true;
}

// ---- Pen drawing ---------------------------------------------------------------------------

void ThxShapeResourceData::StartPenDrawing() {
  ThxDataLock lock(this);
  // Nothing is drawn yet; the first press starts the path.
  FPenAction = paNewPath;
  FCanEditPoints = true;
  FPointsEditChanged = false;
}

// Ends pen mode and saves the path. Returns false if no pen was in use or the path could not be
// finished, though the pen mode is over in the second case too.
bool ThxShapeResourceData::FinishPenPath(bool ClosePath) {
  if (FPenAction == paNone) return false;
  // Finishing the path moves the element, which takes the controller's lock:
  // it comes before the data's.
  ThxScopedModelLock<ThxShowController> controllerLock(ShowController());
  ThxDataLock lock(this);
  if (FPenAction == paNewPath) {
    // Nothing was drawn: the shape stays as it is.
    FPenAction = paNone;
    InvalidateTextures();
    return true;
  }
  bool finished = false;
  {
    BeginUndoSequence(false, kPenPointTag, kPenPointCaption);
    ThxShapeSequence sequence([this] { EndUndoSequence(); });
    // Logged while FPenAction still says drawing, so undo brings back the open path together with
    // the pen mode.
    LogShapeState(true, true, true);
    // A closed path gets the normal fill, an open one a clear fill.
    const ThxShapePaintFillStyle fill =
        ClosePath ? ThxShapePaintFillStyle::spfsNorm : ThxShapePaintFillStyle::spfsClear;
    // A path that cannot be finished (its pen handle is gone) is kept as
    // drawn: the pen mode ends either way, so the element can be left.
    try {
      finished = ThxShapeDMLUserEdit::PenFinishPath(GetShape(), FTransformer, ClosePath, fill);
    } catch (const std::exception&) {
      finished = false;
    }
    // Reset before the closing snapshot is taken, so redo returns to a finished path and not to a
    // pen still drawing.
    FPenAction = paNone;
    FPointsEditChanged = false;
    SaveShapeToResource();
    LogShapeState(false, true, true);
  }
  InvalidateTextures();
  Changed();
  return finished;
}

// Writes the live shape back to the resource as XML. Geometry that follows its handles is
// flattened into a separate shape first, so the live one keeps its handles.
void ThxShapeResourceData::SaveShapeToResource() {
  IhxShapePtr shape = GetShape();
  // The placeholder stands in for data that did not parse; writing it
  // would lose that data.
  if (!FResource || !FShapeError.empty()) return;
  IhxShapePtr saved = shape;
  if (ShapeGeometryFollowsHandles(shape)) {
    float offX = 0, offY = 0;
    FlattenDrawingMLShape(shape, false, offX, saved, offY);
  }
  // The live shape already holds this state, so the text is stored through the setter that reports
  // no change.
  FResource->SetShapeDataNoChange(Utf8ToUtf16(ShapeToXML(saved)));
}

// ---- Undo ------------------------------------------------------------------------------------

bool ThxShapeResourceData::BeginUndoSequence(bool Extend, const std::u16string& Tag,
                                             const std::u16string& Description) {
  // Extends the last sequence if it may still grow, belongs to this object and has the same tag;
  // otherwise a new one begins.
  const bool canLog = FUndoLogState->CanLogAction();
  bool extend = false;
  ThxUndoSequenceInfo info;
  if (canLog && Extend && FUndoStack->GetUndoSeqInfo(info))
    extend = info.CanExtend && info.BeginSeqObjectID == FUndoObjectID && info.Tag == Tag;
  // Called even when logging is off, so that EndUndoSequence has an opening to match.
  return FLoggingUndoAction.Open(canLog, FUndoStack, extend, FUndoObjectID, Description, Tag);
}

void ThxShapeResourceData::EndUndoSequence() { FLoggingUndoAction.Close(FUndoStack); }

// Records one snapshot, and does nothing outside an open sequence. WithResource stores the saved
// text; WithData stores the live shape with its point editing flag and pen mode, which can be
// ahead of that text.
void ThxShapeResourceData::LogShapeState(bool Before, bool WithResource, bool WithData) {
  if (FLoggingUndoAction.Depth() < 1 || !FUndoLogState->CanLogAction()) return;
  std::shared_ptr<IhxUndoActionPropSet> action = CreateShapeUndoAction(FUndoObjectID, u"Shape state");
  // The stack and this method share the same action, so the values set below reach the pushed one.
  FUndoStack->Push(action);
  ThxPropertySet& values = action->PropSet();
  values.SetPropertyValue(kKindKey, dtStr, ThxVariant::Text(kShapeState));
  values.SetPropertyValue(kBeforeKey, dtBoolean, ThxVariant::Bool(Before));
  if (WithResource && FResource)
    values.SetPropertyValue(kResourceKey, dtStr, ThxVariant::Text(FResource->ShapeData()));
  if (!WithData) return;
  IhxShapePtr shape = GetShape();
  values.SetPropertyValue(kDataKey, dtStr, ThxVariant::Text(Utf8ToUtf16(ShapeToXML(shape))));
  values.SetPropertyValue(kCanEditPointsKey, dtBoolean, ThxVariant::Bool(FCanEditPoints));
  values.SetPropertyValue(kPenModeKey, dtInt, ThxVariant::Int(int32_t(FPenAction)));
}

bool ThxShapeResourceData::UndoAction(const IhxUndoActionPtr& Action) {
  return ProcessUndoAction(Action, false);
}

bool ThxShapeResourceData::RedoAction(const IhxUndoActionPtr& Action) {
  return ProcessUndoAction(Action, true);
}

bool ThxShapeResourceData::ProcessUndoAction(const IhxUndoActionPtr& Action, bool Redo) {
  bool handled = false;
  ReplayUndoAction(*FUndoLogState, [&] {
    if (Redo ? ThxImageResourceDataBase::RedoAction(Action) : ThxImageResourceDataBase::UndoAction(Action))
      return true;
    std::shared_ptr<IhxUndoActionPropSet> action =
        CheckedUndoAction(Action, FUndoObjectID, IsShapeUndoAction);
    ThxPropertySet& values = action->PropSet();
    if (values.GetPropertyValue(kKindKey, ThxVariant::Text(u"")).ToString() != kShapeState) return false;
    // A snapshot has to say which side of the change it shows. Undo restores those flagged as
    // before and redo those flagged as after; the other half counts as handled but changes
    // nothing.
    if (!values.Contains(kBeforeKey)) return false;
    // Undo goes back to the state before the change, redo to the one after.
    if (values.GetPropertyValue(kBeforeKey, ThxVariant::Bool(false)).ToBoolean() != Redo)
      RestoreShapeState(*action);
    handled = true;
    return true;
  });
  if (handled) Changed();
  return handled;
}

// Puts back the saved text, the live shape or both, according to what the snapshot holds, then
// rebuilds what depended on the old shape.
void ThxShapeResourceData::RestoreShapeState(IhxUndoActionPropSet& Action) {
  ThxPropertySet& values = Action.PropSet();
  const bool withResource = values.Contains(kResourceKey);
  // LogShapeState writes the three live values together, so one key tells for them all.
  const bool withData = values.Contains(kCanEditPointsKey);
  if (!withResource && !withData) return;
  ThxControllerLock controllerLock(ShowController());
  ThxDataLock lock(this);
  if (withResource && FResource) {
    const std::u16string stored = values.GetPropertyValue(kResourceKey, ThxVariant::Text(u"")).ToString();
    // With live data the shape is replaced directly below, so the text goes in without notice.
    // Without it the ordinary setter is used, because nothing here replaces the shape.
    if (withData)
      FResource->SetShapeDataNoChange(stored);
    else
      FResource->SetShapeData(stored);
  }
  if (withData) {
    const std::u16string xml = values.GetPropertyValue(kDataKey, ThxVariant::Text(u"")).ToString();
    // FShape is set here without GetShape, so an error from the former shape has to be cleared by
    // hand.
    FShapeError.clear();
    try {
      FShape = ShapeFromXML(Utf16ToUtf8(xml));
      if (!FShape) throw Exception("The shape data holds no shape.");
    } catch (const std::exception& E) {
      // A snapshot that no longer reads still completes the undo.
      FShapeError = Utf8ToUtf16(E.what());
      FShape = CreateMissingShapePlaceholder();
    }
    // The snapshot may have been taken at another size, so the shape is fitted to the element
    // again.
    UpdateShapeSize();
    FCanEditPoints = values.GetPropertyValue(kCanEditPointsKey, ThxVariant::Bool(false)).ToBoolean();
    const ThxVariant pen = values.GetPropertyValue(kPenModeKey, ThxVariant::Int(0));
    const int64_t mode = pen.ToInt64();
    // The mode was stored as a plain number. One outside the known range, such as -1, ends up as
    // no pen at all.
    FPenAction = mode >= paNone && mode <= paClosePath ? TPenAction(mode) : paNone;
  }
  // The element may have been marked for deletion while its shape was empty; a restored state
  // cancels that.
  if (ThxSlideElement* element = Element()) element->SetObsoleteDelete(false);
  // A drag cannot go on, as its handle belongs to the shape just replaced.
  FMovingHandle = nullptr;
  FMovingHideHandles = false;
  // Reset before InvalidateTextures, whose bounds pass then creates a transformer for the restored
  // shape.
  FTransformer.reset();
  FRePrepareDims = true;
  InvalidateTextures();
  Changed();
}

}  // namespace zv
