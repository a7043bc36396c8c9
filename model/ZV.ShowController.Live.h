// The show controller proper: the model's controller (ZV.ShowController.h)
// with going live, slide preparation, the frame the renderer paints and the
// editor view's decorations.
//
// Going live (ZV.ShowController.GoLive.cpp): an operator's request moves a
// slide through the prepare state, the delayed state (a slide whose live
// data is still loading) and the paint state to the active state, under
// the controller lock. Preparation runs on the calling thread or as a pass
// of the prepare thread; a newer request makes a running pass stop after
// the element it is preparing and start over with the newest request, so
// only the newest request is painted.
//
// The frame (ZV.ShowController.FrameCycle.cpp): BeginPaint promotes the
// paint state and starts the slide transition its style asks for, Render
// draws the leaving and the arriving slide through the transition (on
// render targets of the controller's pool), EndPaint finishes it. Black
// and the logo hold a new slide off the screen until they are left. In
// dmThumbs a frame renders the current slide into its thumbnail.
//
// The editor view (ZV.ShowController.EditView.cpp): the page on its
// background with a soft shadow, the caret, the drop caret and the rubber
// band of a box selection.
//
// The editor's input (ZV.ShowController.Input.cpp): in dmEdit the view's
// keys, mouse and drops edit the current slide: clicks and the rubber band
// select, drags move, size, rotate or (with Alt) clone the selection, a
// quick second click gives a text element the editing focus, arrows nudge.
// Keys come as virtual-key codes with the shift-state bits of
// Platform.VirtualKeys.h, cursors leave as the window layer's numbers. A
// drag keeps one change bracket open from its first move to its release,
// and losing the mouse (KillFocus, LoseMouse) ends it as a release does,
// so no undo group or bracket outlives the drag. The slide bounds wait for
// the end of a drag.
//
// Threads: requests, SlideReady and AbortGoLive on the main thread; the
// frame calls on the renderer's frame thread with the controller lock held.
// AbortThreads is never called with the controller lock held (a pass
// needs it to end).
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "HX.Geometry.h"
#include "HX.Sync.h"
#include "ZV.Presentations.Resources.h"
#include "ZV.ShowController.h"

namespace zv {

class IhxTexture;
class ThxPresentationsTransitionHandle;

// Makes the handle that runs a transition; null when the uid is unknown.
using ThxTransitionHandleFactory =
    std::function<std::unique_ptr<ThxPresentationsTransitionHandle>(const std::u16string& UID)>;

// The window layer's answers the editor view needs: whether this program
// is the active application (the caret blinks only then) and the editor's
// background colour. Registered at start-up; without one the program counts
// as active and the background is mid grey.
class IhxEditViewHost {
 public:
  virtual ~IhxEditViewHost() = default;
  virtual bool ApplicationActive() = 0;
  virtual TAlphaColor EditorBackgroundColor() = 0;
};
void RegisterEditViewHost(std::shared_ptr<IhxEditViewHost> Host);

class ThxLiveShowController : public ThxShowController {
 public:
  explicit ThxLiveShowController(ThxPresentationDisplayMode DisplayMode);
  ~ThxLiveShowController() override;

  // ---- Going live ----------------------------------------------------------
  void GoLiveLow(ThxGoLiveState GoLiveState, ThxSlide* Slide, bool StorePrevious, bool BasicChange,
                 bool WantPrepare) override;
  void GoLivePrepare(ThxGoLiveState GoLiveState, bool BasicChange);
  void PrepareLow(bool BasicChange, bool InThread) override;
  void SlideReady(ThxSlide* Slide) override;
  void AbortGoLive();
  void Reset() { AbortThreads(); }
  // A slide whose resources cannot be prepared (no backend for its media, a
  // missing or broken file) is contained: the output keeps its last good
  // frame, the current state goes back to what shows, the failed
  // presentation is freed with the next request, and OnPrepareFailed hears
  // once, on the main thread, which presentation failed and why.
  std::function<void(const std::u16string& Title, const std::string& Message)> OnPrepareFailed;
  // A slide the presentation's navigation left waiting goes on air from the
  // main thread, unless a request took it up or replaced it first: through
  // OnSlideWaiting (the main window sends it to every output, as a slide an
  // operator sends), else prepared here. The navigation may run on the
  // frame thread, at a frame's end.
  void SlideLeftWaiting() override;
  std::function<void(ThxSlide* Waiting)> OnSlideWaiting;

  // lsSlide within the current presentation, else lsNextPresentation; a
  // basic change prepared at once.
  void SetCurrentSlide(ThxSlide* Slide);
  bool BlackScreen() const { return FBlackScreen; }
  bool LogoScreen() const { return FLogoScreen; }
  bool ClearScreen() const { return FClearScreen; }
  void SetBlackScreen(bool Value);
  // From the flags: the active state's request is spent by the first frame.
  bool BlackOrLogoShown() override { return FBlackScreen || FLogoScreen; }
  void SetLogoScreen(bool Value);
  void SetClearScreen(bool Value);
  void ResetBlackLogoClearState();
  // The presentations black and the logo show their current slide of; not owned.
  ThxPresentation* BlackPresentation = nullptr;
  ThxPresentation* LogoPresentation = nullptr;
  ThxPresentation* BookmarkOptionsPresentation() override { return FBookMarkOptionsPresentation; }
  void ClearBookmarkOptionsPresentation() override { FBookMarkOptionsPresentation = nullptr; }
  // The presentation freed once the slide that replaces it shows.
  ThxPresentation* DeletePresentation() const { return FDeletePresentation; }
  ThxSlide* BlackLogoResumeSlide() const { return FBlackLogoResumeSlide; }
  // A prepare pass is preparing a slide now: its request has left the
  // prepare state and its result is not yet in the paint or delayed state.
  // Changes only under the controller lock.
  bool InThreadPrepareSlide() const { return FInThreadPrepareSlide.load(); }

  // ---- The frame -----------------------------------------------------------
  void BeginPaint();
  void Prepare();
  void Render();
  void RenderActiveState();
  void RenderLastState();
  void EndPaint();
  // Under the lock, with a current slide: renders it into its thumbnail
  // (or its presentation's) through a dmThumbs frame.
  void PaintThumbnail();
  bool FreezeGDIResources(ThxShowControllerRenderState& FromState, ThxShowControllerRenderState& ToState);
  void RefreshMessageAlerts();
  // Stops a transition; with WhenDone only one that reached 100 %.
  void StopTransition(bool WhenDone);
  bool TransitionRunning() const { return FdxTransitionHandle != nullptr; }
  bool BackgroundTransitionRunning() const { return FdxTransitionHandleBK != nullptr; }
  ThxPresentationsTransitionHandle* TransitionHandle() const { return FdxTransitionHandle.get(); }
  // Where transition handles come from; the process-wide transition list
  // unless set. New handles take the tick source when one is set.
  void SetTransitionHandleFactory(ThxTransitionHandleFactory Factory) { FTransitionFactory = std::move(Factory); }
  void SetTransitionTickSource(std::function<uint32_t()> Source) { FTransitionTicks = std::move(Source); }
  ThxSlide* LastSlidePainted() const { return FLastSlidePainted; }
  int64_t LastRevisionPainted() const { return FLastRevisionPainted; }
  int64_t LastThumbRevPainted() const { return FLastThumbRevPainted; }

  // ---- The editor view -----------------------------------------------------
  void DrawPageBackground();
  void DrawCaret();
  void DrawDropCaret();
  void DrawRubberBand();
  // The caret's blink restarts visible.
  void ResetCaret();
  // The element whose caret shows: a change stops the old element's
  // animation request and starts one for the new, so the caret blinks.
  ThxSlideElement* CaretElement() const override { return FCaretElement; }
  void SetCaretElement(ThxSlideElement* Value) override;
  // The element an OLE drag would drop on; a change, or a value still
  // set, repaints.
  ThxSlideElement* DragCaretElement() const { return FDragCaretElement; }
  void SetDragCaretElement(ThxSlideElement* Value);
  // The box selection being dragged to MouseMovePos from the press at
  // MouseDownPos (screen pixels), and whether one is.
  TPointF MouseMovePos;
  bool RubberBandActive = false;
  int LastEditZoomShadowRadius() const { return FLastEditZoomShadowRadius; }

 protected:
  // Losing the device cancels going live first, as AbortGoLive does but
  // without its waits: the renderer holds its render lock meanwhile, which
  // a frame and a prepare pass may be waiting for. A running pass is asked
  // to stop and drops its slide; the waiting slide shows at once.
  void DeviceLostLow() override;
  // The presentation to delete and the slide black or the logo resumes
  // point into the list: they go with it.
  void PresentationsCleared() override;
  // The base's notices and the live spelling (0x100).
  void DoUpdate(uint32_t Flags) override;

 public:
  // ---- The editor's input (ZV.ShowController.Input.cpp) --------------------
  // Main thread, each under the controller lock; false (and cursor 0)
  // without a current slide or a renderer. Outside dmEdit keys, mouse and
  // text go to the current slide (a live web page or interactive element
  // takes them there) and drops do nothing. A Boolean answer says the
  // input was used.
  bool KeyDown(uint16_t& Key, ThxShiftState Shift);
  bool KeyUp(uint16_t& Key, ThxShiftState Shift);
  bool InsertText(const std::u16string& Text);
  bool MouseDown(ThxMouseButton Button, ThxShiftState Shift, const TPointF& pt, ThxCursor& Cursor);
  // A resource that asked for an OLE drag meanwhile starts it once the
  // lock is released (the drag runs a modal loop).
  bool MouseMove(ThxShiftState Shift, const TPointF& pt, ThxCursor& Cursor);
  bool MouseUp(ThxMouseButton Button, ThxShiftState Shift, const TPointF& pt, ThxCursor& Cursor);
  // Drops of text from other programs; Data is the window layer's
  // IaeDropData, kept (not owned) from DragEnter to DragLeave or DragDrop.
  // KeyState carries the MK_ bits of the drag, Effect the DROPEFFECT value.
  bool DragEnter(ThxDragDataRef Data, uint32_t KeyState, const TPointF& pt, int32_t& Effect, bool& AllowDrop);
  bool DragOver(uint32_t KeyState, const TPointF& pt, int32_t& Effect);
  bool DragLeave();
  bool DragDrop(ThxDragDataRef Data, uint32_t KeyState, const TPointF& pt, int32_t& Effect);
  // True when the caller is to show its own menu: always outside dmEdit;
  // in the editor, what the slide answers when it fills Popup for pt.
  bool ContextMenu(TPointF& pt, ThxMenuRef Popup);
  // The view lost the keyboard: a drag ends as its release would, then the
  // current slide ends its text editing.
  void KillFocus() override;
  // The view lost the mouse (it hid, or the capture went elsewhere): a
  // drag ends as its release would, without focusing anything.
  void LoseMouse();
  void CaretChanged() override;
  // One change bracket per drag.
  void MouseChangeBegin();
  void MouseChangeEnd() override;
  void SetWantDragResource(ThxShowResource* Resource) override { FWantDragResource = Resource; }
  // Asked before a quick second click focuses Element; true: the owner
  // edits the element itself and the controller does nothing more.
  std::function<bool(ThxShowController& Sender, ThxSlideElement* Element)> OnEditElement;
  // The focused element's live spelling changed (its text too, when
  // TextChanged): OnLiveSpellUpdate hears it at once, or at the end of an
  // open update with the last value given.
  void LiveSpellUpdate(bool TextChanged) override;
  std::function<void(ThxShowController& Sender, ThxLiveSpellUpdateState State, bool TextChanged)>
      OnLiveSpellUpdate;
  // Handed on to OnMisspelledWordRightClick; Popup is the window layer's menu.
  void MisspelledWordRightClicked(ThxShowResource* Sender, const std::u16string& MisspelledWord,
                                  int MisspelledWordIndex, void* Popup) override;
  std::function<void(ThxShowController& Sender, ThxShowResource* Resource, const std::u16string& MisspelledWord,
                     int MisspelledWordIndex, void* Popup)>
      OnMisspelledWordRightClick;
  // What a press left for the drag (for the probes and tests).
  bool MouseIsDown() const { return FMouseDown; }
  bool MouseCanDrag() const { return FMouseCanDrag; }
  bool MouseCanFocus() const { return FMouseCanFocus; }
  bool CloningElements() const { return FCloningElements; }
  ThxSlideElement* MouseCaptureElement() const { return FMouseCaptureElement; }

 private:
  // Under the lock: the transition stops and the slide waiting in the
  // paint or prepare state becomes the active one (or the one black or the
  // logo holds back); the pending states are cleared. A frame follows at
  // once (PaintNow) or is asked for.
  void CancelGoLive(bool PaintNow);
  bool ApplyRequest(ThxGoLiveState& Request, ThxSlide* Slide, bool BasicChange);
  void EnterSlide(ThxGoLiveState Request, ThxSlide* Slide, bool BasicChange);
  void PrepareFailed(ThxSlide* Slide, const std::string& Message);
  void MoveFirstSlideMark(ThxSlide* Slide);
  void SetEntryPlayState(ThxGoLiveState Request, bool BasicChange);
  void StoreCurrentBookMark();
  void FreeDeletedPresentations();
  void LeaveBlackOrLogo();
  bool InPreviewToEditorTransition() const;
  void PaintBySide(bool OnCallingThread);

  void StartTransition();
  void FinishTransition();
  std::unique_ptr<ThxPresentationsTransitionHandle> MakeTransition(const std::u16string& UID, const TRect& Area,
                                                                   TdxTransitionRamp Ramp, int Duration,
                                                                   const ThxPropertySet* Values);
  void RenderSlides(ThxGoLiveState GoLiveState, ThxSlide* FromSlide, bool ToClear, bool FromClear,
                    ThxSlide* ToSlide);
  void RenderDirect(ThxSlide* ToSlide, bool ToClear);
  void RenderSlideThumbnail(ThxSlide* Slide, bool Clear, int Height, int Width);
  void RenderSlideToTexture(ThxSlide* Slide, bool Clear, const std::shared_ptr<IhxTexture>& Texture, int Layers,
                            const TPoint& Offset);
  void ClearEditorView();

  bool FBlackScreen = false, FLogoScreen = false, FClearScreen = false;
  bool FSavedBlack = false, FSavedLogo = false, FSavedClear = false;
  std::u16string FSavedNextItem;
  ThxPresentation* FDeletePresentation = nullptr;
  ThxPresentation* FBookMarkOptionsPresentation = nullptr;
  ThxSlide* FBlackLogoResumeSlide = nullptr;
  std::atomic<bool> FInThreadPrepareSlide{false};
  // The prepare state's slide is one the navigation left waiting; cleared by
  // the next request or preparation. Under the lock.
  bool FSlideLeftWaiting = false;
  IhxEventObjPtr FPrepareEvent;

  std::unique_ptr<ThxPresentationsTransitionHandle> FdxTransitionHandle, FdxTransitionHandleBK;
  bool FdxTransitionLockBK = false;
  TRect FTransitionRect;
  ThxTransitionHandleFactory FTransitionFactory;
  std::function<uint32_t()> FTransitionTicks;
  ThxSlide* FLastSlidePainted = nullptr;
  int64_t FLastRevisionPainted = 0, FLastThumbRevPainted = 0;

  uint32_t FCaretInterval = 0;
  ThxSlideElement* FCaretElement = nullptr;
  ThxSlideElement* FDragCaretElement = nullptr;

  // The editor's input.
  bool MouseMoveLocked(ThxShiftState Shift, const TPointF& pt, ThxCursor& Cursor);
  void DragStep(ThxSlide& Slide, ThxShiftState Shift, const TPointF& pt);
  void PressOnElement(ThxSlide& Slide, ThxSlideElement& Element, ThxMouseButton Button, ThxShiftState Shift,
                      const TPointF& pt, ThxCursor& Cursor, bool& Handled);
  void FocusOnRelease(ThxSlide& Slide, ThxMouseButton Button, ThxShiftState Shift, const TPointF& pt,
                      ThxCursor& Cursor);
  // What a release and a lost mouse share: the clone group and the change
  // bracket close, a waiting slide-bounds update runs.
  void EndMouseDrag();
  void ClearMouseFlags();
  void ReplayMouseMove();
  void StartWantedDrag();
  bool OnCurrentSlide(const ThxSlideElement* Element);
  bool FLiveSpellTextChanged = false;
  bool FMouseDown = false;
  TPointF FClickPoint;
  uint32_t FMouseDownTime = 0;
  bool FMouseCanDrag = false;
  bool FMouseDragStepped = false;
  bool FInMouseChange = false;
  ThxSlideElement* FMouseCaptureElement = nullptr;
  bool FMouseCanFocus = false;
  uint16_t FLastKey = 0;
  ThxShowResource* FWantDragResource = nullptr;
  bool FCloningElements = false;
  ThxSlide* FCloneSlide = nullptr;
  ThxDragDataRef FDragDataObject = nullptr;
  float FLastEditShadowCutSize = 0;
  int FLastEditZoomShadowRadius = 0;
  std::shared_ptr<IhxTexture> FEditShadowTexture;
};

}  // namespace zv
