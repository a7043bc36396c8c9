// The display control every view shows slides through: the presentation
// editor (dmEdit), the item editors (dmPreviewEdit), the preview panes
// (dmPreview, the transition previews), the thumbnail painters (dmThumbs)
// and the live, alternate and fold-back outputs (dmLive, dmFoldBack).
//
// It owns a presentations renderer bound to its window, the main show
// controller of the slides it shows and, on outputs, the message-alert and
// nursery-alert layers as show controllers of their own, painted after the
// main one. Window messages (size, paint, mouse, keys, characters, focus,
// context menu, drops) become calls on the main controller and the
// renderer; the editing operations of the presentation editor act on the
// main controller's current presentation and slide, and do nothing (or
// answer null) when there is none.
//
// Render-ready means a renderer with a render context and a main
// controller; mouse, key and character input is dropped until then. A
// single click steps a build (left forward, right back) once the
// double-click time has run out, so a double click never steps one; a
// click the controller used (an element hit) steps nothing. A resize is
// reported once, 150 ms after the last size change.
//
// On Linux the renderer presents into a native child window that covers
// the control and that Qt never paints (WA_PaintOnScreen); its X window id
// is what the render context handle names. Its mouse and wheel events are
// handed to the control's own widget. Double-click time and drag distance
// are Qt's; WM_CHAR carries the key event's whole text, control characters
// and DEL never reach the controller.
//
// Lifecycle: Create -> Init -> DeInit (Init may run again) -> destroyed.
// DeInit stops the click and resize timers first, so that neither fires
// into freed controllers. Main thread only; the renderer's thread paints
// the controllers through the renderer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include "HX.Context.h"
#include "HX.Shape.Intf.h"
#include "HX.Strings.h"
#include "HX.UndoObject.h"
#include "HXctrl.Controls.VCL.h"
#include "ZV.Presentations.Resources.h"
#include "ZV.PresentationsTypes.h"
#include "ZV.PresentationsWinResponder.h"

class QMenu;
class QTimer;
class QWidget;

namespace zv {

class IaeDropData;
class IhxScriptureVerses;
class IhxSelectorSelection;
class ThxOleDropTarget;
class ZvPresentPanel;
class ThxPaintedShowController;
class ThxPresentationsRenderer;
class ThxShowController;
class ThxShowResourceData;
class ThxSlide;
class ThxSlideElement;
class ThxTextResourceData;

// The hidden cursor of the outputs, beside the shapes' cursor numbers.
inline constexpr TCursor crNone = -1;

// Asked before the controller hears that the window lost the focus.
using ThxShowKillFocusEvent = std::function<void(ThxControl* Sender, bool& Allow)>;

// The picture a slide drag carries: up to three stacked copies of the
// current slide's thumbnail, and the hot spot under the cursor.
struct ThxDragImageList {
  QImage Image;  // 24-bit, white behind the copies
  QImage Mask;   // white, black under each copy
  TPoint HotSpot;
};

class ThxPresentationWin : public ThxCustomControl, public IhxPresWinResponder, public IhxUndoAwareObject {
 public:
  explicit ThxPresentationWin(ThxComponent* AOwner);
  ~ThxPresentationWin() override;

  // Builds the renderer and the controllers; nothing when a renderer
  // exists. Makes the window when there is none yet.
  void Init(ThxPresentationDisplayType DisplayType, ThxShowController* MasterShowController = nullptr);
  // Frees the controllers (each first loses this window as its
  // responder), then the renderer.
  void DeInit();
  void BeginUpdate();
  void EndUpdate();
  bool IsRenderReady() const;

  // ---- Properties --------------------------------------------------------
  ThxPresentationDisplayMode DisplayMode() const;
  void SetDisplayMode(ThxPresentationDisplayMode Value);
  bool WantMessageLayer() const { return FWantMessageLayer; }
  void SetWantMessageLayer(bool Value) { FWantMessageLayer = Value; }
  bool WantNurseryLayer() const { return FWantNurseryLayer; }
  void SetWantNurseryLayer(bool Value) { FWantNurseryLayer = Value; }
  bool WantOptions() const { return FWantOptions; }
  void SetWantOptions(bool Value) { FWantOptions = Value; }
  ThxPaintedShowController* ShowController() const { return FShowController.get(); }
  ThxPaintedShowController* ShowControllerMessage() const { return FShowControllerMessage.get(); }
  ThxPaintedShowController* ShowControllerNursery() const { return FShowControllerNursery.get(); }
  ThxPresentationsRenderer* Renderer() const { return FRenderer.get(); }
  bool CanDrag() const { return FCanDrag; }
  void SetCanDrag(bool Value) { FCanDrag = Value; }
  TPointF CursorPos() const;
  void SetCursorPos(const TPointF& Value);
  bool SimpleOutput() const { return FSimpleOutput; }
  void SetSimpleOutput(bool Value) { FSimpleOutput = Value; }
  ThxWinControl* FocusedControl() const { return FFocusedControl; }
  void SetFocusedControl(ThxWinControl* Value) { FFocusedControl = Value; }
  ThxContextMarshMode MarshMode() const { return FMarshMode; }
  void SetMarshMode(ThxContextMarshMode Value);
  TRect OutputSize() const;
  void SetOutputSize(const TRect& Value);
  TRect TargetSize() const;
  void SetTargetSize(const TRect& Value);
  TPointF ScrollPos() const;
  void SetScrollPos(const TPointF& Value);
  TRect PreviewRect() const { return ClientRect(); }
  float Zoom() const;
  void SetZoom(float Value);
  bool ZoomAuto() const;
  void SetZoomAuto(bool Value);
  bool ShowMouse() const { return FShowMouse; }
  void SetShowMouse(bool Value) { FShowMouse = Value; }
  ThxShowResourceData* SelectedResource() const;
  ThxTextResourceData* SelectedTextResource() const;
  // The cursor last set on the window.
  ThxCursor Cursor() const { return FCursor; }
  void SetCursor(ThxCursor Value);

  std::function<void(ThxPresentationWin* Sender)> OnPresentationResize, OnScrollDimsChanged;
  ThxShowKillFocusEvent OnShowKillFocus;
  std::function<void(ThxPresentationWin* Sender)> OnDblClick;
  // A step of the navigation (a click's build step) left Waiting in the
  // controller's prepare state: the owner takes it live the way its own
  // lists do (the main window: on every output together, then prepared).
  // Without a handler the window's own controller prepares it.
  std::function<void(ThxPresentationWin* Sender, ThxSlide* Waiting)> OnGoLiveWaiting;
  // Takes live the slide a navigation step left waiting; false when none
  // waits.
  bool GoLiveWaitingSlide();
  // The control's own popup menu, appended to what the controller offers.
  QMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(QMenu* Value) { FPopupMenu = Value; }
  // The menu of the last context-menu request.
  QMenu* ContextPopup() const { return FContextPopup.get(); }

  // ---- Mouse entry points ------------------------------------------------
  // Public so that a preview of an output can hand its mouse on to the
  // output's control; each answers true. Cursor comes back as the cursor
  // to show.
  bool MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y, ThxCursor& Cursor, bool ShowMouse);
  bool MouseMove(TShiftState Shift, int X, int Y, ThxCursor& Cursor, bool ShowMouse);
  bool MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y, ThxCursor& Cursor, bool ShowMouse);

  // ---- Editing operations ------------------------------------------------
  ThxSlide* AddSlide(bool DuplicateSelected);
  // An index outside the presentation's slides does nothing.
  void DeleteSlide(int SlideIndex, bool AllowEmptyPresentation);
  void DeleteSelectedSlides();
  ThxSlideElement* AddElement(ThxSlideElementType ElementType, float Width, float Height);
  ThxSlideElement* AddEmptyShape(float Width, float Height, bool SessionUserCreated);
  ThxSlideElement* AddXMLShape(const std::u16string& ShapeXML, float Width, float Height);
  void AddMedia(IhxSelectorSelection& MediaSelector, const TPoint& DropPoint, bool Centered);
  void AddTheme(IhxSelectorSelection& PresentationSelector, bool AllSlides);
  void AddTheme(ThxSlide* ThemeSlide, bool WantResetTheme);
  ThxSlideElement* AddScripture(IhxScriptureVerses& ScriptureSelector, const TPoint& DropPoint, float Width,
                                float Height, bool Centered, ThxSlideElement* Element);

  void CheckForKillFocus();

  // ---- IhxPresWinResponder -------------------------------------------------
  void ResetCursor() override;
  TPointF ClientToScreen(const TPointF& Point) override;

  // ---- IhxUndoAwareObject --------------------------------------------------
  TGUID UndoObjectID() const override { return FUndoObjectID; }
  std::shared_ptr<IhxUndoStack> UndoStack() const override { return FUndoStack; }
  bool FindUndoObject(const TGUID& ID, IhxUndoAwareObject*& UndoAwareObject) override;
  bool UndoAction(const IhxUndoActionPtr&) override { return false; }
  bool RedoAction(const IhxUndoActionPtr&) override { return false; }
  void InitUndoStackInfo(const std::shared_ptr<IhxUndoStack>& UndoStack) override;
  void InitUndoStackInfo(const std::shared_ptr<IhxUndoStack>& UndoStack, const TGUID& ID) override;

  // ---- Timers --------------------------------------------------------------
  // The handlers of the click and resize timers.
  void MouseTimerExpired();
  void ResizeTimerExpired();
  QTimer* MouseTimer() const { return FMouseTimer.get(); }
  QTimer* ResizeTimer() const { return FResizeTimer.get(); }
  bool MouseClicked() const { return FMouseClicked; }
  // The millisecond clock the click timing reads (tests replace it).
  static void SetTickSource(std::function<uint32_t()> Source);
  static uint32_t GetTickCount();

  // The native window the renderer presents into; 0 before the window
  // exists.
  uintptr_t PresentWindow() const;
  ZvPresentPanel* PresentPanel() const { return FPresentPanel; }

  const ThxDragImageList* GetDragImages() const { return FDragImageList.get(); }

  void WndProc(TMessage& Message) override;
  void ChangeScale(int M, int D) override;

 protected:
  // Stores the output size and hands it to the renderer when one exists.
  virtual void ApplyOutputSize(const TRect& Rect);
  void CreateWnd() override;
  void DestroyWnd() override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyUp(uint16_t& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Resize() override;
  // Starts the slide drag with the drag image built (the drag runs a modal
  // loop of the window system).
  virtual void BeginDrag(bool Immediate);
  // Shows the context popup at a screen point.
  virtual void PopupAt(QMenu& Menu, const TPoint& ScreenPoint);
  // Lets the main controller fill the popup for a client point; true when
  // it is to be shown. The controller offers no menu of its own yet, so
  // the control's own popup menu is shown.
  virtual bool ControllerContextMenu(const TPointF& Point, QMenu& Popup);

 private:
  std::unique_ptr<ThxPaintedShowController> CreateLayerShowController(ThxPresentationDisplayType DisplayType,
                                                                      ThxShowController* MasterShowController);
  void CreateLayer(std::unique_ptr<ThxPaintedShowController>& Layer, bool Options, bool Nursery,
                   ThxShowController* MasterShowController);
  void ClickBuild(TMouseButton Button);
  void StartSlideDrag();
  void UpdateDropTarget();
  void ShowPresentPanel();
  void WMContextMenu(TMessage& Message);
  // Where a menu asked for from the keyboard opens, on the screen.
  TPoint KeyboardMenuPoint();
  void WMSize(TMessage& Message);
  void WMPaint(TMessage& Message);
  void WMChar(TMessage& Message);
  ThxCursor OutputCursor(ThxCursor Cursor, bool ShowMouse) const;
  ThxSlide* CurrentSlide() const;

  std::unique_ptr<ThxPresentationsRenderer> FRenderer;
  std::unique_ptr<ThxPaintedShowController> FShowController;
  std::unique_ptr<ThxPaintedShowController> FShowControllerNursery;
  std::unique_ptr<ThxPaintedShowController> FShowControllerMessage;
  ThxPresentationDisplayMode FDisplayMode = dmEdit;
  bool FWantMessageLayer = false;
  bool FWantNurseryLayer = false;
  bool FWantOptions = false;
  bool FSimpleOutput = false;
  TRect FOutputSize{0, 0, 640, 480};
  TRect FTargetSize;
  std::unique_ptr<ThxOleDropTarget> FDropTarget;
  // What is dragged over the window, from the enter to the leave or drop.
  std::unique_ptr<IaeDropData> FDragData;
  std::unique_ptr<QMenu> FContextPopup;
  std::unique_ptr<QTimer> FMouseTimer;
  TMouseButton FMouseButton = mbLeft;
  bool FMouseClicked = false;
  uint32_t FMouseClickedTime = 0;
  ThxWinControl* FFocusedControl = nullptr;
  std::unique_ptr<QTimer> FResizeTimer;
  ThxContextMarshMode FMarshMode = dxmmAuto;
  int FLastWidth = 0, FLastHeight = 0;
  int FLastResizeWidth = 0, FLastResizeHeight = 0;
  bool FCanDrag = false;
  std::unique_ptr<ThxDragImageList> FDragImageList;
  bool FWantDrag = false;
  TPoint FClickPoint;
  bool FShowMouse = false;
  TGUID FUndoObjectID;
  std::shared_ptr<IhxUndoStack> FUndoStack;
  // The window layer's pieces.
  ZvPresentPanel* FPresentPanel = nullptr;
  QMenu* FPopupMenu = nullptr;
  ThxCursor FCursor = crDefault;
  // The press being handled is the second of a right or middle double click.
  bool FPressIsDouble = false;
  // The first half of a character beyond the basic plane, until its second.
  char16_t FPendingHighSurrogate = 0;
};

}  // namespace zv
