// The display control: set-up and tear-down, properties, the window
// messages and the mouse. The editing operations are in
// ZVctrl.PresentationWin.VCL.Editing.cpp.
#include "ZVctrl.PresentationWin.VCL.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <mutex>

#include "HX.AdvEditEditor.h"
#include "HX.Bitmap.h"
#include "HX.DragDrop.Target.h"
#include "HX.SysUtils.h"
#include "HXctrl.DirectXWin.VCL.h"
#include "HX.WinUtils.VCL.h"
#include "Platform.Ticks.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsRenderer.h"
#include "ZV.ShowControllerPainting.h"
#include "ZV.SlideElementText.h"

namespace zv {

namespace {

// The lock and the source are built on first use, so SetTickSource works even from another file's
// static set-up.
std::mutex& TickLock() {
  static std::mutex lock;
  return lock;
}
std::function<uint32_t()>& TickSource() {
  static std::function<uint32_t()> source;
  return source;
}

// A negative interval is raised to 0, since the unsigned cast would turn it into a huge wait.
uint32_t DoubleClickTime() { return uint32_t(std::max(QGuiApplication::styleHints()->mouseDoubleClickInterval(), 0)); }

// In these modes OutputCursor hides the pointer unless it is asked to show it; Init also passes
// the answer to the renderer.
bool IsOutputMode(ThxPresentationDisplayMode Mode) {
  return Mode == dmLive || Mode == dmFoldBack || Mode == dmPreviewTransition || Mode == dmPreviewEditorTransition;
}

Qt::CursorShape CursorShape(ThxCursor Cursor) {
  // The control library's cursor numbers.
  switch (Cursor) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case -4: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
  }
}

// The bitmap's pixels (premultiplied BGRA) as a Qt image of its own.
QImage BitmapToImage(ThxBitmap& Bitmap) {
  TBitmapData data;
  if (!Bitmap.Map(TMapAccess::Read, data)) return QImage();
  QImage image(data.Width, data.Height, QImage::Format_ARGB32_Premultiplied);
  // Copied row by row because a bitmap row may be longer than its pixels: at width 100 each row
  // gives 400 bytes, whatever Pitch is. The copy has to finish before Unmap ends access to the
  // data.
  for (int y = 0; y < data.Height; ++y)
    std::copy_n(static_cast<const uint8_t*>(data.Data) + ptrdiff_t(y) * data.Pitch, size_t(data.Width) * 4,
                image.scanLine(y));
  Bitmap.Unmap(data);
  return image;
}

// What a drag offers, as the controller and the text elements read it,
// over the window layer's data object.
class ThxDropData : public IaeDropData {
 public:
  // The data may be null; every query then answers false or an empty string.
  explicit ThxDropData(std::shared_ptr<IhxDataObject> Data) : FData(std::move(Data)) {}
  bool HasFormat(TFormat Format) override { return FData && FData->IsValidType(DataTypeOf(Format)); }
  std::u16string GetAsString(TFormat Format) override {
    return FData ? FData->GetAsString(DataTypeOf(Format)) : std::u16string();
  }
  bool IsMyData(uint64_t SourceID) override { return FData && FData->IsMyData(int64_t(SourceID)); }

 private:
  // Whatever is neither of the two text formats is asked for as RTF.
  static ThxDataType DataTypeOf(TFormat Format) {
    switch (Format) {
      case dfText: return DataTypeText;
      case dfUnicodeText: return DataTypeUnicodeText;
      default: return DataTypeRTF;
    }
  }
  std::shared_ptr<IhxDataObject> FData;
};

}  // namespace

// ---- Construction -----------------------------------------------------------------

ThxPresentationWin::ThxPresentationWin(ThxComponent* AOwner)
    : ThxCustomControl(AOwner), FUndoObjectID(NewGUID()) {
  FMouseTimer = std::make_unique<QTimer>();
  // Both timers repeat, and their handlers stop them first, so each start leads to one call.
  FMouseTimer->setSingleShot(false);
  // Only a starting value: MouseUp sets the remaining double-click time before each start.
  FMouseTimer->setInterval(int(DoubleClickTime() + 5));
  QObject::connect(FMouseTimer.get(), &QTimer::timeout, [this] { MouseTimerExpired(); });
  FResizeTimer = std::make_unique<QTimer>();
  // WMSize restarts this timer at each new size, so it expires 150 ms after the last change and a
  // long drag of the border reports once.
  FResizeTimer->setInterval(150);
  QObject::connect(FResizeTimer.get(), &QTimer::timeout, [this] { ResizeTimerExpired(); });
}

ThxPresentationWin::~ThxPresentationWin() {
  Destroying();
  // The timers go before the controllers their handlers use. DeInit therefore checks them for
  // null, as it can also be called while they still exist.
  FResizeTimer.reset();
  FMouseTimer.reset();
  FContextPopup.reset();
  DeInit();
  FDropTarget.reset();
}

// An empty source brings back the monotonic clock.
void ThxPresentationWin::SetTickSource(std::function<uint32_t()> Source) {
  std::lock_guard<std::mutex> guard(TickLock());
  TickSource() = std::move(Source);
}

uint32_t ThxPresentationWin::GetTickCount() {
  {
    std::lock_guard<std::mutex> guard(TickLock());
    // The source runs while the lock is held, so it must not call GetTickCount or SetTickSource
    // itself.
    if (TickSource()) return TickSource()();
  }
  // The cast drops the high bits, so the count wraps after about 49.7 days. Callers should only
  // use unsigned differences.
  return uint32_t(platform::MonotonicMs());
}

// ---- Init and DeInit --------------------------------------------------------------

std::unique_ptr<ThxPaintedShowController> ThxPresentationWin::CreateLayerShowController(
    ThxPresentationDisplayType DisplayType, ThxShowController* MasterShowController) {
  auto controller = std::make_unique<ThxPaintedShowController>(DisplayMode());
  controller->SetScaledFactor(ScaledPercent());
  controller->SetParentWinResponder(this);
  controller->SetDisplayMode(DisplayMode());
  controller->SetDisplayType(DisplayType);
  // The controller keeps a callback holding this control, so it must not outlive the control;
  // DeInit destroys it.
  controller->OnSlideMinMaxChanged = [this](ThxShowController&) {
    if (OnScrollDimsChanged) OnScrollDimsChanged(this);
  };
  // A borrowed pointer: the renderer has to exist before the layer and may go only after DeInit
  // has cleared it here.
  controller->SetRenderer(FRenderer.get());
  controller->SetMasterShowController(MasterShowController);
  return controller;
}

void ThxPresentationWin::CreateLayer(std::unique_ptr<ThxPaintedShowController>& Layer, bool Options, bool Nursery,
                                     ThxShowController* MasterShowController) {
  Layer = CreateLayerShowController(dtMain, MasterShowController);
  Layer->MainShowController = false;
  ThxShowController* c = Layer.get();
  std::unique_ptr<ThxPresentation> theme;
  if (Nursery) theme = Options ? std::unique_ptr<ThxPresentation>(std::make_unique<TzvNurseryOptionsTheme>(c))
                               : std::make_unique<TzvNurseryDisplay>(c);
  else theme = Options ? std::unique_ptr<ThxPresentation>(std::make_unique<TzvMessageOptionsTheme>(c))
                       : std::make_unique<TzvMessageDisplay>(c);
  // The list takes the theme over; from here on only the raw pointer is used.
  ThxPresentation* presentation = c->PresentationList().Append(std::move(theme));
  // Prepared before its slides are looked at; a theme that then has none leaves the layer without
  // an alert text.
  c->PreparePresentationForShowController(presentation);
  if (presentation->SlideCount() == 0) return;
  ThxSlide* slide = presentation->Slides(0);
  // The alert element gets a text resource of its own with a fresh UID.
  if (ThxSlideElement* element = slide->FindElementByUID(Nursery ? u"NURSERY_ALERT" : u"MESSAGE_ALERT"))
    ThxPresentation::CreateTextResource(element, CreateUID());
}

void ThxPresentationWin::Init(ThxPresentationDisplayType DisplayType, ThxShowController* MasterShowController) {
  // A second call does nothing until DeInit has run, so a change of display type or master needs
  // DeInit first.
  if (FRenderer) return;
  const ThxPresentationDisplayMode mode = FDisplayMode;
  // Null when the master's renderer is of another type; the new renderer is then built without a
  // master.
  auto* masterRenderer =
      dynamic_cast<ThxPresentationsRenderer*>(ThxShowController::RendererOf(MasterShowController));
  FRenderer = std::make_unique<ThxPresentationsRenderer>(mode, DisplayType, masterRenderer);
  if (DisplayType == dtMain) FRenderer->SetEnabled(true);
  // The editor leaves a border around the slide and limits zoom to between 0.25 and 2.5. Other
  // modes set only an upper limit, of 10.
  if (mode == dmEdit) {
    FRenderer->SetZoomBorder(0.05f);
    FRenderer->SetZoomMin(0.25f);
    FRenderer->SetZoomMax(2.5f);
  } else {
    FRenderer->SetZoomMax(10);
  }
  FRenderer->SetZoomAuto(true);
  // Sizes and marsh mode set before Init were only stored in fields and reach the renderer here.
  FRenderer->SetTargetSize(FTargetSize);
  FRenderer->SetMarshMode(FMarshMode);
  // Has to come before the renderer's Init: CreateWnd makes the panel, and until then
  // PresentWindow answers 0.
  HandleNeeded();
  FRenderer->Init(ThxContextHandle::Create(ThxWindowHandle(PresentWindow())), FOutputSize,
                  mode == dmThumbs || FSimpleOutput, mode == dmLive || mode == dmFoldBack, IsOutputMode(mode));
  FShowController = CreateLayerShowController(DisplayType, MasterShowController);
  // Message and nursery layers are made after the main one. Live gets both and foldback only the
  // message layer, unless the FWant flags ask for more.
  if (mode == dmLive || mode == dmFoldBack || FWantMessageLayer)
    CreateLayer(FShowControllerMessage, FWantOptions, false, MasterShowController);
  if (mode == dmLive || FWantNurseryLayer)
    CreateLayer(FShowControllerNursery, FWantOptions, true, MasterShowController);
  Invalidate();
}

void ThxPresentationWin::DeInit() {
  // A timer that fired after this point would reach freed controllers.
  if (FMouseTimer) FMouseTimer->stop();
  if (FResizeTimer) FResizeTimer->stop();
  FMouseClicked = false;
  // Each controller is cut off from this control, its threads are ended and its renderer pointer
  // is cleared before it is freed. The renderer goes last because the controllers borrow it.
  for (auto* layer : {&FShowController, &FShowControllerMessage, &FShowControllerNursery}) {
    if (!*layer) continue;
    (*layer)->SetParentWinResponder(nullptr);
    (*layer)->AbortThreads();
    (*layer)->SetRenderer(nullptr);
    (*layer)->ClearPresentations();
    layer->reset();
  }
  FRenderer.reset();
  // Forgets the last size, so the first WM_SIZE after a new Init always resizes the new context.
  FLastWidth = FLastHeight = 0;
}

// The renderer's update is the outer one: begun first here and ended last in EndUpdate, so the
// controllers finish their changes while it is still held. Calls must pair up, with no Init or
// DeInit in between, or the counts of the layers would no longer match.
void ThxPresentationWin::BeginUpdate() {
  if (FRenderer) FRenderer->BeginUpdate();
  for (ThxShowController* c : {static_cast<ThxShowController*>(FShowController.get()),
                               static_cast<ThxShowController*>(FShowControllerNursery.get()),
                               static_cast<ThxShowController*>(FShowControllerMessage.get())})
    if (c) c->BeginUpdate();
}

void ThxPresentationWin::EndUpdate() {
  for (ThxShowController* c : {static_cast<ThxShowController*>(FShowController.get()),
                               static_cast<ThxShowController*>(FShowControllerNursery.get()),
                               static_cast<ThxShowController*>(FShowControllerMessage.get())})
    if (c) c->EndUpdate();
  if (FRenderer) FRenderer->EndUpdate();
}

// Stricter than having a renderer: its context and the main controller must exist too. Input and
// scrolling test this before they dereference either one.
bool ThxPresentationWin::IsRenderReady() const { return FRenderer && FRenderer->Context() && FShowController; }

uintptr_t ThxPresentationWin::PresentWindow() const { return FPresentPanel ? FPresentPanel->NativeWindow() : 0; }

// ---- Properties -------------------------------------------------------------------

ThxPresentationDisplayMode ThxPresentationWin::DisplayMode() const {
  // Once a controller exists its mode counts; the field serves before Init and for the next one.
  return FShowController ? FShowController->DisplayMode() : FDisplayMode;
}

void ThxPresentationWin::SetDisplayMode(ThxPresentationDisplayMode Value) {
  if (Value == DisplayMode()) return;
  FDisplayMode = Value;
  if (FShowController) FShowController->SetDisplayMode(Value);
  // The panel is hidden for thumbnails only, so a change of mode may have to show or hide it.
  ShowPresentPanel();
}

void ThxPresentationWin::ShowPresentPanel() {
  // A thumbnail painter stands out of sight, at negative places in its
  // parent; its panel is a window of its own, which its parent does not
  // clip, and shown it would lie over the controls above and beside the
  // parent and take their clicks. It presents nothing, so it stays hidden.
  if (FPresentPanel) FPresentPanel->setVisible(DisplayMode() != dmThumbs);
}

void ThxPresentationWin::SetMarshMode(ThxContextMarshMode Value) {
  FMarshMode = Value;
  if (FRenderer) FRenderer->SetMarshMode(Value);
}

TRect ThxPresentationWin::OutputSize() const { return FRenderer ? FRenderer->OutputSize() : FOutputSize; }

void ThxPresentationWin::SetOutputSize(const TRect& Value) {
  if (!(Value == OutputSize())) ApplyOutputSize(Value);
}

void ThxPresentationWin::ApplyOutputSize(const TRect& Rect) {
  // Kept in the field as well, so the size outlives DeInit and is handed to the next renderer.
  FOutputSize = Rect;
  if (FRenderer) FRenderer->SetOutputSize(Rect);
}

TRect ThxPresentationWin::TargetSize() const { return FRenderer ? FRenderer->TargetSize() : FTargetSize; }

void ThxPresentationWin::SetTargetSize(const TRect& Value) {
  if (Value == TargetSize()) return;
  FTargetSize = Value;
  if (FRenderer) FRenderer->SetTargetSize(Value);
}

float ThxPresentationWin::Zoom() const { return FRenderer ? FRenderer->Zoom() : 1.0f; }

void ThxPresentationWin::SetZoom(float Value) {
  if (FRenderer) FRenderer->SetZoom(Value);
}

bool ThxPresentationWin::ZoomAuto() const { return IsRenderReady() && FRenderer->ZoomAuto(); }

void ThxPresentationWin::SetZoomAuto(bool Value) {
  // Not remembered: a value set before the renderer is ready is lost, and Init turns automatic
  // zoom on.
  if (IsRenderReady()) FRenderer->SetZoomAuto(Value);
}

TPointF ThxPresentationWin::CursorPos() const { return IsRenderReady() ? FRenderer->CursorPos() : TPointF(0, 0); }

void ThxPresentationWin::SetCursorPos(const TPointF& Value) {
  if (IsRenderReady()) FRenderer->SetCursorPos(Value);
}

TPointF ThxPresentationWin::ScrollPos() const { return IsRenderReady() ? FRenderer->ScrollPos() : TPointF(0, 0); }

void ThxPresentationWin::SetScrollPos(const TPointF& Value) {
  if (IsRenderReady()) FRenderer->SetScrollPos(Value);
}

ThxSlide* ThxPresentationWin::CurrentSlide() const {
  return FShowController ? FShowController->GetCurrentSlide() : nullptr;
}

ThxShowResourceData* ThxPresentationWin::SelectedResource() const {
  ThxSlide* slide = CurrentSlide();
  return slide ? slide->SelectedResource() : nullptr;
}

ThxTextResourceData* ThxPresentationWin::SelectedTextResource() const {
  // Null both when nothing is selected and when the selected resource is not text.
  return dynamic_cast<ThxTextResourceData*>(SelectedResource());
}

void ThxPresentationWin::SetCursor(ThxCursor Value) {
  // Stored even without a window; CreateWnd gives it to the new panel.
  FCursor = Value;
  if (!HandleAllocated()) return;
  Widget()->setCursor(CursorShape(Value));
  // The panel is a window of its own covering the client area, so the widget's cursor alone would
  // not show over it.
  if (FPresentPanel) FPresentPanel->setCursor(CursorShape(Value));
}

// ---- Responder and undo -------------------------------------------------------------

void ThxPresentationWin::ResetCursor() { SetCursor(crDefault); }

TPointF ThxPresentationWin::ClientToScreen(const TPointF& Point) {
  const TPoint origin = ClientOrigin();
  // Rounded to whole pixels before the origin is added: with the origin at 200, 10.6 becomes 211.
  return TPointF(float(origin.X + int32_t(Round(Point.X))), float(origin.Y + int32_t(Round(Point.Y))));
}

bool ThxPresentationWin::FindUndoObject(const TGUID& ID, IhxUndoAwareObject*& UndoAwareObject) {
  if (!(ID == FUndoObjectID)) return false;
  UndoAwareObject = this;
  return true;
}

void ThxPresentationWin::InitUndoStackInfo(const std::shared_ptr<IhxUndoStack>& UndoStack) { FUndoStack = UndoStack; }

void ThxPresentationWin::InitUndoStackInfo(const std::shared_ptr<IhxUndoStack>& UndoStack, const TGUID& ID) {
  // Takes over the given id, so FindUndoObject answers to that one and no longer to the id made in
  // the constructor.
  FUndoObjectID = ID;
  FUndoStack = UndoStack;
}

// ---- Window -----------------------------------------------------------------------

void ThxPresentationWin::CreateWnd() {
  // The base creates the widget that the panel needs as its parent.
  ThxCustomControl::CreateWnd();
  FPresentPanel = new ZvPresentPanel(Widget());
  // At least 1 x 1, so the panel never gets an empty size while the control has none.
  FPresentPanel->setGeometry(0, 0, std::max(ClientWidth(), 1), std::max(ClientHeight(), 1));
  FPresentPanel->setCursor(CursorShape(FCursor));
  // Thumbnail painters present nothing into their window.
  FPresentPanel->OnExposed = [this] {
    if (FRenderer && DisplayMode() != dmThumbs) FRenderer->Invalidate();
  };
  ShowPresentPanel();
  UpdateDropTarget();
}

void ThxPresentationWin::DestroyWnd() {
  // The drop target refers to the panel and goes before the panel does.
  FDropTarget.reset();
  FDragData.reset();
  FDragImageList.reset();
  FPresentPanel = nullptr;  // goes with the widget
  ThxCustomControl::DestroyWnd();
}

void ThxPresentationWin::UpdateDropTarget() {
  FDropTarget = std::make_unique<ThxOleDropTarget>();
  // Registered on the panel, which covers the control, and so made anew with every window.
  FDropTarget->SetTargetHandle(FPresentPanel);
  // Drag points arrive in screen coordinates, while the controller works in client coordinates.
  auto toClient = [this](const TPoint& Screen) {
    const TPoint origin = ClientOrigin();
    return TPointF(float(Screen.X - origin.X), float(Screen.Y - origin.Y));
  };
  auto answer = [](bool Handled) { return Handled ? S_OK : S_FALSE; };
  // The controller keeps the entered data for the moves that follow, and
  // the drop target's object lives only through the enter event: the
  // window keeps a data object of its own over the same drag until the
  // drag leaves or drops. Where the controller takes nothing (not an
  // editor, nothing under the point) the drag source hears "none", so that
  // a source that moves its data never deletes what was not dropped.
  FDropTarget->OnDragEnter = [this, toClient, answer](IhxDataObject& Data, int32_t KeyState, const TPoint& Pt,
                                                      int32_t& Effect, bool& AllowDrop) {
    if (!FShowController) return S_FALSE;
    FDragData = std::make_unique<ThxDropData>(ThxDataObject::Create(Data.GetDataObject()));
    const bool handled =
        FShowController->DragEnter(FDragData.get(), uint32_t(KeyState), toClient(Pt), Effect, AllowDrop);
    if (!handled) {
      AllowDrop = false;
      // A refused drag sends no data to later moves, so its object is let go at once.
      FDragData.reset();
    }
    return answer(handled);
  };
  FDropTarget->OnDragOver = [this, toClient, answer](int32_t KeyState, const TPoint& Pt, int32_t& Effect) {
    if (!FShowController) return S_FALSE;
    const bool handled = FShowController->DragOver(uint32_t(KeyState), toClient(Pt), Effect);
    if (!handled) Effect = DropEffectNone;
    return answer(handled);
  };
  FDropTarget->OnDragLeave = [this, answer] {
    if (!FShowController) return S_FALSE;
    const bool handled = FShowController->DragLeave();
    FDragData.reset();
    return answer(handled);
  };
  FDropTarget->OnDragDrop = [this, toClient, answer](IhxDataObject& Data, int32_t KeyState, const TPoint& Pt,
                                                     int32_t& Effect) {
    if (!FShowController) return S_FALSE;
    // The drop reads from an object of its own, needed only for this call; the one kept since the
    // enter event is released afterwards.
    ThxDropData dropped(ThxDataObject::Create(Data.GetDataObject()));
    const bool handled = FShowController->DragDrop(&dropped, uint32_t(KeyState), toClient(Pt), Effect);
    if (!handled) Effect = DropEffectNone;
    FDragData.reset();
    return answer(handled);
  };
}

void ThxPresentationWin::Resize() {
  // The panel does not follow the control by itself.
  if (FPresentPanel) FPresentPanel->setGeometry(0, 0, std::max(ClientWidth(), 1), std::max(ClientHeight(), 1));
  ThxCustomControl::Resize();
}

void ThxPresentationWin::ChangeScale(int M, int D) {
  ThxCustomControl::ChangeScale(M, D);
  if (FShowController) FShowController->SetScaledFactor(ScaledPercent());
}

void ThxPresentationWin::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE:
      WMSize(Message);
      return;
    case WM_ERASEBKGND:
      // The background is erased only while there is no controller to paint over it. Answering 1
      // in every case says the erasing is done.
      if (!FShowController && DisplayMode() != dmThumbs) ThxCustomControl::WndProc(Message);
      Message.Result = 1;
      return;
    case WM_PAINT:
      WMPaint(Message);
      return;
    case WM_GETDLGCODE:
      // Asks for arrows, Tab and all other keys, so that they reach the editor and are not used
      // for dialog navigation.
      Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
      return;
    case CM_DIALOGCHAR:
      // 27 is Escape: reported as handled, so the dialog does not act on it.
      if (Message.WParam == 27) {
        Message.Result = 1;
        return;
      }
      break;
    case WM_CHAR:
      WMChar(Message);
      return;
    case CM_FOCUSCHANGED:
      // The base handles the change first; the focus is then judged from the new state.
      ThxCustomControl::WndProc(Message);
      CheckForKillFocus();
      return;
    case WM_CONTEXTMENU:
      WMContextMenu(Message);
      return;
    case WM_LBUTTONDOWN:
      // The focus moves before the press is handled, so the press already finds the right control
      // focused.
      if (FFocusedControl && FFocusedControl->CanFocus()) FFocusedControl->SetFocus();
      else if (CanFocus()) SetFocus();
      ThxCustomControl::WndProc(Message);
      // Start of a possible drag, in client pixels; WM_MOUSEMOVE measures from here.
      FClickPoint = TPoint(LParamX(Message.LParam), LParamY(Message.LParam));
      FWantDrag = true;
      return;
    case WM_LBUTTONUP:
      FWantDrag = false;
      break;
    case WM_LBUTTONDBLCLK:
      ThxCustomControl::WndProc(Message);
      if (OnDblClick) OnDblClick(this);
      return;
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
      // A second press of these buttons is a double click too.
      FPressIsDouble = true;
      // The base leads to the MouseDown override, which reads the flag and adds ssDouble, so the
      // flag is needed only during this call.
      ThxCustomControl::WndProc(Message);
      FPressIsDouble = false;
      return;
    case WM_RBUTTONUP: {
      ThxCustomControl::WndProc(Message);
      // The release of the right button asks for the context menu, as the
      // window system's default handling does.
      const TPoint origin = ClientOrigin();
      // WM_CONTEXTMENU carries screen coordinates, but the button message has client ones, so the
      // origin is added.
      Perform(WM_CONTEXTMENU, WPARAM(Handle()),
              MakeLParamPoint(origin.X + LParamX(Message.LParam), origin.Y + LParamY(Message.LParam)));
      return;
    }
    case WM_MOUSEMOVE:
      ThxCustomControl::WndProc(Message);
      if (FCanDrag && FWantDrag) {
        // The drag distance is scaled from 96 dots per inch: 10 at 144 becomes 15, and the drag
        // starts at 16 pixels from the press in either axis.
        const double scale = double(PixelsPerInch()) / 96.0;
        const int dx = int(std::lround(QGuiApplication::styleHints()->startDragDistance() * scale));
        const int dy = dx;
        const int x = LParamX(Message.LParam), y = LParamY(Message.LParam);
        if (x < FClickPoint.X - dx || x > FClickPoint.X + dx || y < FClickPoint.Y - dy || y > FClickPoint.Y + dy) {
          // Cleared first, so further moves during the drag do not start a second one.
          FWantDrag = false;
          StartSlideDrag();
        }
      }
      return;
    default:
      break;
  }
  ThxCustomControl::WndProc(Message);
}

void ThxPresentationWin::WMSize(TMessage& Message) {
  if (DisplayMode() != dmThumbs && IsRenderReady()) {
    const int w = ClientWidth(), h = ClientHeight();
    // A repeated message with the same size neither resizes the context nor restarts the timer.
    if (w != FLastWidth || h != FLastHeight) {
      FLastWidth = w;
      FLastHeight = h;
      FRenderer->Context()->Resize(float(w), float(h), uint32_t(PixelsPerInch()));
      // The chain is rebuilt by the next frame, but the layout (the zoom and
      // the scroll range) follows the new size at once: the editor sets its
      // scroll bars from it right away, and against the last size it found
      // bars needed that the new size did not need, over and over while
      // the frames came slowly.
      if (IhxContextDims* dims = FRenderer->Context()->GetDims())
        dims->SetScreenSize(float(w), float(h), int32_t(PixelsPerInch()));
      FResizeTimer->start();
    }
    // A WParam of 0 is the plain restored state. The paint is posted, not performed, so it comes
    // after this message is done.
    if (Message.WParam == 0 && HandleAllocated()) PostMessage(Handle(), WM_PAINT, 0, 0);
  }
  ThxCustomControl::WndProc(Message);
}

void ThxPresentationWin::ResizeTimerExpired() {
  FResizeTimer->stop();
  const int w = ClientWidth(), h = ClientHeight();
  // Compared with the last size reported, not the last one seen: a window dragged wider and back
  // to its old size within the wait reports nothing.
  if (w == FLastResizeWidth && h == FLastResizeHeight) return;
  FLastResizeWidth = w;
  FLastResizeHeight = h;
  if (FShowController) FShowController->Resizing();
  if (OnPresentationResize) OnPresentationResize(this);
}

void ThxPresentationWin::WMPaint(TMessage& Message) {
  // Without a controller the base paints the control as an ordinary one.
  if (!FShowController) {
    ThxCustomControl::WndProc(Message);
    return;
  }
  Message.Result = 1;
  if (DisplayMode() == dmThumbs) return;
  // A caller that wants the control drawn somewhere passes its canvas in WParam; otherwise it is
  // 0.
  auto* canvas = reinterpret_cast<ThxCanvas*>(Message.WParam);
  // The window system's pass: the renderer's thread repaints the panel.
  if (!canvas || (InPaintPass() && !InPaintCopy())) {
    if (FRenderer) FRenderer->Invalidate();
    return;
  }
  // A print or capture of the control: the current slide's thumbnail.
  ThxSlide* slide = CurrentSlide();
  if (!slide || !FShowController->GetCurrentPresentation()) return;
  // Brings the thumbnail up to date before it is read; it is then stretched over the whole
  // control.
  FShowController->PaintThumbnail();
  if (ThxBitmap* thumb = slide->Thumbnail()) {
    const QImage image = BitmapToImage(*thumb);
    canvas->Painter().drawImage(QRect(0, 0, Width(), Height()), image);
  }
}

void ThxPresentationWin::WMChar(TMessage& Message) {
  Message.Result = 0;
  const char16_t ch = char16_t(Message.WParam);
  // Control characters and Delete are not text and are never inserted.
  if (!IsRenderReady() || ch <= 31 || ch == 127) return;
  // A character beyond the basic plane comes as its two halves; it is
  // inserted whole, and a half without its partner is dropped.
  if (ch >= 0xD800 && ch <= 0xDBFF) {
    // U+1F600, for example, comes as D83D and then DE00: the first is kept here, and the second
    // joins it below into one insertion.
    FPendingHighSurrogate = ch;
    return;
  }
  std::u16string text;
  if (ch >= 0xDC00 && ch <= 0xDFFF) {
    if (!FPendingHighSurrogate) return;
    text = {FPendingHighSurrogate, ch};
  } else {
    text = std::u16string(1, ch);
  }
  // Cleared after ordinary characters too, so a first half followed by a plain letter cannot pair
  // up with a later second half.
  FPendingHighSurrogate = 0;
  FShowController->InsertText(text);
}

// ---- Keys and focus ---------------------------------------------------------------

void ThxPresentationWin::KeyDown(uint16_t& Key, TShiftState Shift) {
  // The controller sees the key first. Key is passed by reference, so the base gets whatever the
  // controller left in it.
  if (IsRenderReady()) FShowController->KeyDown(Key, Shift);
  ThxCustomControl::KeyDown(Key, Shift);
}

void ThxPresentationWin::KeyUp(uint16_t& Key, TShiftState Shift) {
  if (IsRenderReady()) FShowController->KeyUp(Key, Shift);
  ThxCustomControl::KeyUp(Key, Shift);
  // The menu key and Shift+F10 ask for the context menu at the caret.
  if (Key == platform::VK_APPS || (Key == platform::VK_F1 + 9 && (Shift & platform::ssShift)))
    Perform(WM_CONTEXTMENU, WPARAM(Handle()), MakeLParamPoint(-1, -1));
}

void ThxPresentationWin::CheckForKillFocus() {
  if (Focused() || !FShowController) return;
  // The handler can set allow to false and so keep the controller's focus, for example while a
  // tool window of the editor is in use.
  bool allow = true;
  if (OnShowKillFocus) OnShowKillFocus(this, allow);
  if (allow) FShowController->KillFocus();
}

// ---- Context menu -----------------------------------------------------------------

void ThxPresentationWin::WMContextMenu(TMessage& Message) {
  TPoint screen(LParamX(Message.LParam), LParamY(Message.LParam));
  // The point (-1, -1) marks a request from the keyboard, as KeyUp sends it.
  if (screen.X == -1 && screen.Y == -1) screen = KeyboardMenuPoint();
  // Held in a member because popup returns at once and the menu must live on while it is open. The
  // next request replaces it.
  FContextPopup = std::make_unique<QMenu>();
  const TPoint origin = ClientOrigin();
  TPointF client(float(screen.X - origin.X), float(screen.Y - origin.Y));
  // When the controller takes the point, its entries come first and the control's own menu is
  // appended. Otherwise the control's menu opens alone, if there is one.
  if (IsRenderReady() && ControllerContextMenu(client, *FContextPopup)) {
    if (FPopupMenu) AppendPopupMenu(FContextPopup.get(), FPopupMenu);
    if (!FContextPopup->actions().isEmpty()) PopupAt(*FContextPopup, screen);
    Message.Result = 1;
    return;
  }
  if (FPopupMenu) {
    PopupAt(*FPopupMenu, screen);
    Message.Result = 1;
  }
}

TPoint ThxPresentationWin::KeyboardMenuPoint() {
  // A menu asked for from the keyboard opens at the caret of the text
  // being edited, else under the mouse.
  ThxSlide* slide = CurrentSlide();
  ThxSlideElement* element = slide ? slide->SelectedElement() : nullptr;
  // The caret is used only when the selected element holds text and can give its caret's place.
  ThxVectorRectF caret;
  if (element && dynamic_cast<ThxTextResourceData*>(element->ForegroundPainter()->ResourceData()) &&
      element->GetCaretDims(false, caret)) {
    const TPointF at = ClientToScreen(TPointF(caret.Left, caret.Top));
    return TPoint(int32_t(at.X), int32_t(at.Y));
  }
  const QPoint p = QCursor::pos();
  return TPoint(p.x(), p.y());
}

bool ThxPresentationWin::ControllerContextMenu(const TPointF& Point, QMenu& Popup) {
  // The popup travels as the model's menu handle; a misspelt word's
  // suggestions are filled into it by the owner's handler.
  TPointF at = Point;
  return FShowController && FShowController->ContextMenu(at, &Popup);
}

void ThxPresentationWin::PopupAt(QMenu& Menu, const TPoint& ScreenPoint) { Menu.popup(QPoint(ScreenPoint.X, ScreenPoint.Y)); }

// ---- Mouse ------------------------------------------------------------------------

ThxCursor ThxPresentationWin::OutputCursor(ThxCursor Cursor, bool ShowMouse) const {
  // Output modes show no pointer unless ShowMouse is set; other modes keep the controller's
  // choice.
  return IsOutputMode(DisplayMode()) && !ShowMouse ? crNone : Cursor;
}

bool ThxPresentationWin::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y, ThxCursor& Cursor,
                                   bool ShowMouse) {
  const bool dbl = (Shift & platform::ssDouble) != 0;
  // Marks a click that may step the slide's build on release. A double press never does, and
  // stopping the timer below also cancels the step still waiting from the first click.
  FMouseClicked = !dbl;
  FMouseButton = Button;
  FMouseClickedTime = GetTickCount();
  if (dbl) FMouseTimer->stop();
  if (IsRenderReady()) {
    Cursor = crDefault;
    // A press the controller used itself, on an element for instance, is no click for the build.
    if (FShowController->MouseDown(ThxMouseButton(Button), Shift, TPointF(float(X), float(Y)), Cursor))
      FMouseClicked = false;
  }
  Cursor = OutputCursor(Cursor, ShowMouse);
  return true;
}

bool ThxPresentationWin::MouseMove(TShiftState Shift, int X, int Y, ThxCursor& Cursor, bool ShowMouse) {
  if (IsRenderReady()) {
    Cursor = crDefault;
    FShowController->MouseMove(Shift, TPointF(float(X), float(Y)), Cursor);
  }
  Cursor = OutputCursor(Cursor, ShowMouse);
  return true;
}

bool ThxPresentationWin::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y, ThxCursor& Cursor,
                                 bool ShowMouse) {
  if (IsRenderReady()) {
    Cursor = crDefault;
    if (FShowController->MouseUp(ThxMouseButton(Button), Shift, TPointF(float(X), float(Y)), Cursor))
      FMouseClicked = false;
    Invalidate();
  }
  Cursor = OutputCursor(Cursor, ShowMouse);
  // The step waits until a second press can no longer make this a double click. With a 500 ms
  // limit, a release 120 ms after the press waits 380 ms more; one after 600 ms steps at once.
  if (FMouseClicked) {
    FMouseTimer->stop();
    // Unsigned subtraction stays right when the tick count wraps between press and release.
    const uint32_t elapsed = GetTickCount() - FMouseClickedTime;
    const uint32_t dblTime = DoubleClickTime();
    if (elapsed < dblTime) {
      FMouseTimer->setInterval(int(dblTime - elapsed));
      FMouseTimer->start();
    } else {
      ClickBuild(FMouseButton);
    }
  }
  return true;
}

void ThxPresentationWin::MouseTimerExpired() {
  // Stopped before the step, as the timer repeats and would step again.
  FMouseTimer->stop();
  ClickBuild(FMouseButton);
}

void ThxPresentationWin::ClickBuild(TMouseButton Button) {
  // Clicks in the editor never step a build. Elsewhere the left button steps forward and the right
  // one back.
  if (!FShowController || FShowController->DisplayMode() == dmEdit) return;
  ThxSlide* slide = FShowController->GetCurrentSlide();
  if (!slide) return;
  if (Button == mbLeft) slide->NextBuild();
  else if (Button == mbRight) slide->PrevBuild();
  // The model's navigation only leaves the next slide waiting: without this
  // the model moves on and the output keeps showing the old slide.
  GoLiveWaitingSlide();
}

bool ThxPresentationWin::GoLiveWaitingSlide() {
  if (!FShowController) return false;
  ThxSlide* waiting;
  {
    // The lock covers only the reading of the waiting slide and is released before the handler or
    // the controller is called.
    ThxScopedModelLock<ThxShowController> lock(FShowController.get());
    waiting = FShowController->RenderStateSlide(rskPrepare);
  }
  if (!waiting) return false;
  // A handler takes the step over completely; the controller goes live by itself only when none is
  // set.
  if (OnGoLiveWaiting)
    OnGoLiveWaiting(this, waiting);
  else
    FShowController->GoLivePrepare(lsSlide, false);
  return true;
}

void ThxPresentationWin::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Puts back the double-click mark for the right and middle buttons, which WndProc passes through
  // FPressIsDouble.
  if (FPressIsDouble) Shift |= platform::ssDouble;
  ThxCursor cursor = FCursor;
  // The overload with a cursor does the work; this one starts from the current cursor and applies
  // the one that comes back.
  MouseDown(Button, Shift, X, Y, cursor, FShowMouse);
  SetCursor(cursor);
  ThxCustomControl::MouseDown(Button, Shift, X, Y);
}

void ThxPresentationWin::MouseMove(TShiftState Shift, int X, int Y) {
  ThxCustomControl::MouseMove(Shift, X, Y);
  ThxCursor cursor = FCursor;
  MouseMove(Shift, X, Y, cursor, FShowMouse);
  SetCursor(cursor);
}

void ThxPresentationWin::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  ThxCustomControl::MouseUp(Button, Shift, X, Y);
  ThxCursor cursor = FCursor;
  MouseUp(Button, Shift, X, Y, cursor, FShowMouse);
  SetCursor(cursor);
}

// ---- Slide drag -------------------------------------------------------------------

void ThxPresentationWin::StartSlideDrag() {
  if (!FShowController) return;
  ThxSlide* slide = FShowController->GetCurrentSlide();
  ThxPresentation* presentation = FShowController->GetCurrentPresentation();
  if (!slide || !presentation) return;
  // The thumbnail is repainted first, so the drag shows the slide as it is now.
  FShowController->PaintThumbnail();
  ThxBitmap* thumb = slide->Thumbnail();
  if (!thumb || thumb->IsEmpty()) return;
  int w = Width(), h = Height();
  // The picture is at most 80 wide and keeps the control's proportions: 400 x 300 becomes 80 x 60.
  if (w > 80) {
    h = int(std::lround(double(Height()) / double(Width()) * 80.0));
    w = 80;
  }
  // A very flat control can round to a height of 0, which leaves nothing to draw.
  if (w <= 0 || h <= 0) return;
  const QImage copy = BitmapToImage(*thumb).scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // One to three sheets stand for the number of slides, each 3 pixels off the last. Three sheets
  // of 80 x 60 give side 6 and an image of 86 x 66.
  const int n = std::clamp(presentation->SlideCount(), 1, 3);
  const int side = 3 * (n - 1);
  auto list = std::make_unique<ThxDragImageList>();
  list->Image = QImage(w + side, h + side, QImage::Format_RGB888);
  list->Image.fill(Qt::white);
  list->Mask = QImage(w + side, h + side, QImage::Format_RGB888);
  list->Mask.fill(Qt::white);
  {
    // Both painters end with this block, before the images are handed on.
    QPainter image(&list->Image), mask(&list->Mask);
    // Drawn from the back sheet to the front, so the one at the top left lies over the others. The
    // mask is black where a sheet lies and white elsewhere.
    for (int i = n - 1; i >= 0; --i) {
      image.drawImage(QPoint(3 * i, 3 * i), copy);
      mask.fillRect(QRect(3 * i, 3 * i, w, h), Qt::black);
    }
  }
  list->HotSpot = TPoint(std::min(FClickPoint.X - Left(), list->Image.width()),
                         std::min(FClickPoint.Y - Top(), list->Image.height()));
  FDragImageList = std::move(list);
  BeginDrag(false);
}

void ThxPresentationWin::BeginDrag(bool /*Immediate*/) {
  // StartSlideDrag leaves the picture in this member; without it there is nothing to drag.
  if (!FDragImageList) return;
  std::shared_ptr<IhxDataObject> data = ThxDataObject::Create(nullptr);
  QImage picture = FDragImageList->Image.convertToFormat(QImage::Format_ARGB32);
  data->BeginDragDrop(QPointF(FDragImageList->HotSpot.X, FDragImageList->HotSpot.Y), 1 /* copy */, &picture,
                      Widget());
}

}  // namespace zv
