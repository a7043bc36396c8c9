// The show controller as the presentation model sees it: the controller of
// one output or view that owns a presentation list, guards the whole model of
// that list with its re-entrant lock, shows slides through its eight render
// states and is told about changes. The model calls only the members below;
// the controller proper (going live, preparing, painting) derives from this
// class in a later part of this folder, and the tests use a recording one.
//
// Lock order of the renderer, the render context and the model, outermost
// first. A thread holding one of these takes only locks further down the
// list, never one above it, and never waits (for a thread, a pause or an
// event) for a thread that may need a lock it holds:
//   1. a renderer's render lock (a master's before its children's own; a
//      child's render lock is its master's);
//   2. the render context's paint lock, then its monitor (the resource list's
//      lock; device resets take it, and the context raises OnReset outside it);
//   3. the controller lock (the top master's for a slaved controller); two
//      or more only together (LockShowControllers, LockShowControllerSet).
//      A paint pass only tries a controller's lock (it gives the frame up
//      when the lock stays taken for two seconds);
//   4. an element's data locks (shape data, live data), then the text
//      resource's lock;
//   5. leaf locks taken alone: the animation counters, the frame-receiver
//      list, the pass and park locks of a controller, the context's state,
//      event and capability locks, the lock of a context's dimensions.
// A controller's master (and a renderer's master) changes only with the
// lock it answers with now and the one it will answer with both held, and
// every lock call checks after taking a lock that it is still the one it
// answers with; a guard (ThxScopedModelLock, the renderer's ThxRenderLock)
// remembers the controller or renderer whose lock it took and releases
// exactly that one.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "HX.Base.h"
#include "HX.ContextTypes.h"
#include "HX.Geometry.h"
#include "HX.MsgHandler.h"
#include "HX.Sync.h"
#include "HX.Thread.h"
#include "HX.ThreadServices.h"
#include "ZV.PresentationsTypes.h"

namespace zv {

class IhxContext;
class IhxContextFilter;
class IhxContextHandle;
class IhxDPIHelper;
class IhxPresWinResponder;
class ThxContextClientList;
class IhxRendererView;
class IhxTexture;
class ThxBitmap;
class TaeRenderBitmapCache;
class ThxPresentation;
class ThxSlideElement;
class ThxPresentationList;
class ThxShowController;
class ThxTextDefaultHashTable;
class ThxShowResourceData;
class ThxShowResource;
class ThxShowResourceDataList;
class ThxSlide;

// The children of a master controller (further outputs that show what the
// master shows), in the order they were added; not owned. Each operation
// applies one controller operation to every child in order, reading the
// count again before each step, so a child that leaves during the walk
// ends it instead of being passed a stale index.
class ThxShowControllerChildren {
 public:
  int Count() const { return int(FItems.size()); }
  // Raises EArgumentOutOfRangeException outside 0..Count-1.
  ThxShowController* Items(int Index) const;
  void Add(ThxShowController* Child) { FItems.push_back(Child); }
  void Remove(ThxShowController* Child);
  int IndexOf(const ThxShowController* Child) const;

  void GoLiveLow(ThxGoLiveState GoLiveState, ThxSlide* Slide, bool StorePrevious, bool BasicChange);
  // Each child is unlocked around its own preparation and locked again,
  // also when the preparation raises (later children are then skipped).
  void PrepareLow(bool BasicChange, bool InThread);
  void UnLockRenderer();
  void GraphComplete();
  // Calls the controller method on each child.
  void DoProcForObject(void (ThxShowController::*Proc)());
  void DoProcForObject(void (ThxShowController::*Proc)(bool), bool Value);
  void DoProcForObject(void (ThxShowController::*Proc)(int64_t), int64_t Value);
  void DoProcForObject(void (ThxShowController::*Proc)(int), int Value);

 private:
  std::vector<ThxShowController*> FItems;
};

// The render states of a controller. Each shows at most one slide and holds
// a delete lock on that slide's presentation while it does.
enum ThxRenderStateKind : uint8_t {
  rskCurrent,
  rskActive,
  rskPaused,
  rskDelayed,
  rskPrepare,
  rskPaint,
  rskLastActive,
  rskBookmark
};
constexpr int kRenderStateCount = 8;

// One render state: a slide with the request that put it there. A slide
// placed here first attaches its elements' live data (unless prepared),
// then holds its presentation's delete lock and its element list's
// resource data until it is replaced or the state cleared, so a
// presentation cannot be freed while a state shows one of its slides.
class ThxShowControllerRenderState {
 public:
  ThxShowControllerRenderState() = default;
  ~ThxShowControllerRenderState() { Clear(); }
  ThxShowControllerRenderState(const ThxShowControllerRenderState&) = delete;
  ThxShowControllerRenderState& operator=(const ThxShowControllerRenderState&) = delete;

  ThxSlide* Slide() const { return FSlide; }
  void SetSlide(ThxSlide* Value);
  // The flags, then the slide through SetSlide.
  void Assign(const ThxShowControllerRenderState& Src);
  // lsNone and no slide.
  void Clear();

  ThxGoLiveState State = lsNone;
  ThxGoLiveState PresState = lsNone;  // lsLogo when shown as part of the logo screen
  bool ClearScreen = false;
  bool ClearScreenActive = false;

 private:
  ThxSlide* FSlide = nullptr;
};

using ThxPlayBackAttributes = uint32_t;

// What a presentation's progress report did to the controller's values
// (ThxShowController::ReportProgress).
enum class ThxProgressReport : uint8_t {
  prUnchanged,  // valid and equal to the values last reported
  prChanged,    // changed, but not taken as the new reference (or a drag runs)
  prTaken       // changed and taken: the automatic advance may follow
};

// What the controller's transport asks of the slides it shows: the slide's
// run-time half (showing, media commands with their reasons, progress,
// bookmarks) implements it and registers it at start-up. Using the
// transport on a current slide with nothing registered raises an exception
// that names what to register.
class IhxSlidePlayBack {
 public:
  virtual ~IhxSlidePlayBack() = default;
  virtual void Play(ThxSlide& Slide, uint8_t Reason) = 0;
  virtual void Pause(ThxSlide& Slide, uint8_t Reason) = 0;
  virtual void Stop(ThxSlide& Slide) = 0;
  virtual void PlayPrev(ThxSlide& Slide) = 0;
  virtual void PlayNext(ThxSlide& Slide) = 0;
  // True when the slide seeks by positions the controller sets.
  virtual bool SeekStart(ThxSlide& Slide, bool Rewinding) = 0;
  virtual void SeekEnd(ThxSlide& Slide) = 0;
  virtual void ProgressStart(ThxSlide& Slide) = 0;
  virtual void ProgressEnd(ThxSlide& Slide) = 0;
  virtual void SetProgress(ThxSlide& Slide, int64_t Value) = 0;
  virtual void VolumeChanged(ThxSlide& Slide) = 0;
  virtual void SaveBookMark(ThxSlide& Slide) = 0;
  // Restarts the slide's media from the beginning (a repeating slide).
  virtual void GotoStart(ThxSlide& Slide) = 0;
  // The presentation's progress calculation over its current slide; with
  // UpdateController the values go to the presentation's controller
  // (ReportProgress) and the result says whether they changed; with
  // AllowAdvance also looping and automatic advance.
  virtual bool CalculateProgress(ThxPresentation& Presentation, bool AllowAdvance, bool UpdateController) = 0;
  virtual void UpdateFoldBackNextItem(ThxSlide& Slide, const std::u16string& NextItem, int64_t DurationLeft) = 0;
  virtual void UpdateNurseryAlert(ThxSlide& Slide, const std::u16string& NurseryText) = 0;
  virtual void AppActivated(ThxSlide& Slide) = 0;
};
void RegisterSlidePlayBack(std::shared_ptr<IhxSlidePlayBack> PlayBack);

class ThxShowController : public ThxBeginEndObject {
 public:
  // Takes the next controller number (1 for the first of the process),
  // makes its own resource-data list and its message handle. Output and
  // target start as (0, 0, 64, 48).
  ThxShowController();
  // Drops its message handle first and stops its prepare thread (waiting
  // at most kPrepareDestroyWait); then, with the renderer's render lock and
  // the controller lock held, detaches the renderer, leaves its master and
  // releases its children (last first; they go on unslaved). A renderer it
  // made is freed after both locks are left.
  ~ThxShowController() override;
  ThxShowController(const ThxShowController&) = delete;
  ThxShowController& operator=(const ThxShowController&) = delete;

  // The model lock (re-entrant). A controller slaved to a master answers
  // with the master's lock, up the chain. These hide the update bookkeeping
  // lock of the base class on purpose: model code always means this one.
  void Lock();
  void UnLock();
  bool TryLock();
  // The controller whose own lock this one answers with now: the top of its
  // master chain (itself when unslaved). Stable while that lock is held.
  ThxShowController* LockOwner() const;
  // Lock, answering the controller whose own lock was taken (the guard
  // releases that one with UnLockOwn); TryLockTaken answers null when the
  // lock is busy.
  ThxShowController* LockTaken();
  ThxShowController* TryLockTaken();
  // This controller's own lock, whatever its master; a subclass that tracks
  // the holder overrides these three.
  virtual void LockOwn();
  virtual void UnLockOwn();
  virtual bool TryLockOwn();
  // Nested holds of this controller's own lock.
  int LockDepth() const { return FLockDepth.load(); }

  // The DPI helper of this output: it follows the target size, and every
  // presentation the controller makes or takes in uses it.
  const std::shared_ptr<IhxDPIHelper>& DPIHelper() const { return FDPIHelper; }
  // The output window's callbacks, not owned: the window clears it before
  // it goes. Written by an atomic exchange, so any thread may read it.
  IhxPresWinResponder* ParentWinResponder() const { return FParentWinResponder.load(); }
  void SetParentWinResponder(IhxPresWinResponder* Value) { FParentWinResponder.exchange(Value); }

  // Null when the controller has no renderer.
  virtual IhxRendererView* Renderer() const { return FRenderer.load(std::memory_order_acquire); }
  // Attaches Value (null detaches): a given renderer's target and output
  // sizes become the controller's; without one the device objects go. A
  // renderer the controller made is freed when replaced.
  void SetRenderer(IhxRendererView* Value);
  // Makes a renderer through the registered factory for this display mode
  // and type (slaved to the master's renderer), attaches it and owns it.
  // Raises when no factory is registered.
  IhxRendererView* CreateRenderer(const std::shared_ptr<IhxContextHandle>& OutputHandle, const TRect& OutputSize,
                                  bool BufferedOutput);
  // Device objects: dropped when the device is lost, made again after.
  // Losing the device also empties the render-target pool and drops the
  // shared blur filter. Both come from the renderer with its render lock
  // (and the render context's own lock) held, so they never wait for the
  // controller lock: when another thread holds it (a prepare pass that
  // itself waits for the context), the notice is queued to the main thread
  // and runs there under the lock, after any notice queued before it.
  void DeviceLost();
  void DeviceChanged();
  // Render targets that transitions reuse, so that a frame allocates none.
  ThxContextClientList& RenderTargetList() { return *FRenderTargetList; }
  // The blur filter the elements of this controller share: empty until the
  // first element that needs one stores it, then kept until the device is
  // lost. Any thread.
  std::shared_ptr<IhxContextFilter> FilterGaussianBlur() const;
  void SetFilterGaussianBlur(const std::shared_ptr<IhxContextFilter>& Value);

  // The editor's icons as textures: only in dmEdit with a renderer, and
  // only for an icon picture with two non-zero sides; null otherwise. The
  // rotate icon is the picture's width times the scale factor wide.
  std::shared_ptr<IhxTexture> AudioTexture() const { return FAudioIconTexture; }
  std::shared_ptr<IhxTexture> RotateTexture() const { return FRotateIconTexture; }
  // Made on first use: a 16-pixel dark checker board, and a 2-pixel checker
  // of translucent white and black for selections. Null without a context.
  std::shared_ptr<IhxTexture> GetCheckerBoardTexture();
  std::shared_ptr<IhxTexture> GetSelectionTexture();
  double ScaledFactor() const { return FScaledFactor; }
  void SetScaledFactor(double Value);
  // The editor's mouse state while the operator drags or sizes elements
  // (the element under the press, the sizer it grabbed, the keys held).
  bool MouseDragging() const { return FMouseDragging; }
  void SetMouseDragging(bool Value) { FMouseDragging = Value; }
  ThxSlideElementSizer MouseSizer() const { return FMouseSizer; }
  void SetMouseSizer(ThxSlideElementSizer Value) { FMouseSizer = Value; }
  ThxSlideElement* MouseDownElement() const { return FMouseDownElement; }
  void SetMouseDownElement(ThxSlideElement* Value) { FMouseDownElement = Value; }
  uint16_t ShiftState() const { return FShiftState; }
  void SetShiftState(uint16_t Value) { FShiftState = Value; }
  // Where the press of the drag was, in screen pixels of the edit view.
  TPointF MouseDownPos;
  // Frames and handles are drawn even while change notices are locked.
  bool MouseHighlight() const { return FMouseHighlight; }
  void SetMouseHighlight(bool Value) { FMouseHighlight = Value; }
  // Above 0 while ChangeBegin brackets are open.
  int OnChangeLockCount() const { return FOnChangeLockCount.load(); }

  // ---- Frame helpers of the elements (ZV.ShowController.Frame.cpp) ----
  // Output pixels to screen pixels: times the renderer's zoom (with a
  // renderer), rounded to whole pixels.
  TPointF ValToScreen(const TPointF& Value) const;
  // A transparent bitmap with a rectangular frame: Rect (null or empty: a
  // square sample frame of side 3v + 4 Padding + 6, v the line width
  // rounded up and at least 4) with Padding pixels to spare on every side,
  // stroked with LineColor and filled with FillColor (0: none), turned by
  // Angle about its centre. CutSize gets v + 2 Padding + 2, the corner of
  // a nine-cut texture made from it. With MeasureOnly nothing is drawn (the
  // answer is null) and Diff gets, per axis, how much the turned outer
  // rectangle exceeds the turned stroke's bounds.
  std::unique_ptr<ThxBitmap> PaintFrameBitmap(const ThxVectorRectF* Rect, TAlphaColor LineColor, TPointF* Diff,
                                              bool MeasureOnly, float* CutSize, int Angle, int Padding,
                                              ThxElementBorderJoin Join, float LineWidth, TAlphaColor FillColor);
  // The same made into a texture of the renderer's context (none with
  // MeasureOnly or without a context).
  void CreateFrameTexture(const ThxVectorRectF* Rect, TAlphaColor LineColor, TPointF* Diff, bool MeasureOnly,
                          float* CutSize, int Angle, int Padding, ThxElementBorderJoin Join, float LineWidth,
                          TAlphaColor FillColor, std::shared_ptr<IhxTexture>& Texture);
  // Draws Texture over the screen rectangle Rect, turned by Angle about
  // RotateAround's centre, with linear or point sampling; a Color other
  // than 0 tints it (its alpha scales the texture's).
  void DrawTexture(const ThxVectorRectF& Rect, const std::shared_ptr<IhxTexture>& Texture,
                   const ThxVectorRectF& RotateAround, int Angle, bool Linear, TAlphaColor Color);
  // The editor's outline of a screen rectangle turned by Angle about
  // RotateAround: a white frame of Width times the scale factor drawn
  // light and then dark half a pixel apart, so that it shows on any
  // background. Nothing for a rectangle beyond 8000 pixels.
  void DrawFrameOutline(const ThxVectorRectF& Rect, int Angle, bool Highlight, const ThxVectorRectF& RotateAround,
                        float Width);
  virtual ThxPresentationDisplayMode DisplayMode() const { return FDisplayMode; }
  virtual ThxPresentationDisplayType DisplayType() const { return FDisplayType; }
  // Renames the prepare thread after the mode.
  void SetDisplayMode(ThxPresentationDisplayMode Value);
  void SetDisplayType(ThxPresentationDisplayType Value) { FDisplayType = Value; }
  // "ShowControllerPrepare", then "ShowControllerPrepare (Live)" and the
  // like once the display mode was set.
  std::string PrepareThreadName() const;
  // The prepare thread's own name (the same text).
  std::string PrepareThreadRunningName() const;
  // True for the theme editor's controller (set by its owner).
  bool IsThemeEditor() const { return FThemeEditor; }
  void SetThemeEditor(bool Value) { FThemeEditor = Value; }

  // What an edited text tells the controller of its view; the controller
  // proper (input, caret, live spelling) overrides them.
  virtual void CaretChanged() {}
  virtual void LiveSpellUpdate(bool /*TextChanged*/) {}
  // Popup is the window layer's menu, handed through.
  virtual void MisspelledWordRightClicked(ThxShowResource* /*Sender*/, const std::u16string& /*MisspelledWord*/,
                                          int /*MisspelledWordIndex*/, void* /*Popup*/) {}
  // A resource asks to start an OLE drag once the mouse handling ends.
  virtual void SetWantDragResource(ThxShowResource* /*Resource*/) {}
  // Closes the change bracket a mouse drag opened.
  virtual void MouseChangeEnd() {}
  // The element whose text caret blinks: an element that takes the editing
  // focus names itself here and one that loses it clears itself; the
  // editing controller keeps it, others answer null.
  virtual ThxSlideElement* CaretElement() const { return nullptr; }
  virtual void SetCaretElement(ThxSlideElement* /*Value*/) {}

  // The render states, used under the controller lock.
  ThxShowControllerRenderState& RenderState(ThxRenderStateKind Kind) { return FStates[Kind]; }
  // The slide of a render state, null when it shows none (under the lock).
  virtual ThxSlide* RenderStateSlide(ThxRenderStateKind Kind);
  // Under the lock: the state shows Slide (null clears it).
  void SetRenderStateSlide(ThxRenderStateKind Kind, ThxSlide* Slide);
  // Resets the state and gives back its slide's delete lock.
  virtual void ClearRenderState(ThxRenderStateKind Kind);

  // The presentations the controller holds; the list's controller is this.
  ThxPresentationList& PresentationList() { return *FPresentationList; }
  int PresentationCount() const;
  // Raises the list's index error outside 0..PresentationCount-1.
  ThxPresentation* GetPresentation(int Index) const;
  // Puts Value at Index in place of the presentation there, which is
  // freed. Value is taken from its own list and prepared as
  // TakePresentation takes it;
  // raises the list's index error outside 0..PresentationCount-1, and
  // refuses a presentation in no list or elsewhere in this one.
  void PutPresentation(int Index, ThxPresentation* Value);
  ThxPresentation* CreatePresentation(ThxPresentationType PresentationType);
  ThxPresentation* FindPresentationByDBID(int64_t dbid);
  // Moves a presentation of another controller's list into this one, with
  // both controllers locked together and an update of this one open, and
  // prepares it for this controller.
  ThxPresentation* TakePresentation(ThxPresentation* aPresentation);
  // An independent copy of aPresentation (slides and themes) at its
  // current slide number, appended to this controller's list; both
  // controllers are locked together meanwhile.
  ThxPresentation* AddPresentation(ThxPresentation* aPresentation);
  // A copy of Presentation for this controller's display type, re-themed
  // with the two themes when either is given, appended to the list.
  ThxPresentation* AddPresentationQuick(ThxPresentation* Presentation, ThxPresentation* GlobalTheme,
                                        ThxPresentation* DefaultTheme);
  // Binds a presentation and its themes to this controller: the text
  // resources of every slide take this controller's glyph-mask cache and
  // DPI helper.
  void PreparePresentationForShowController(ThxPresentation* Presentation);
  // Every presentation hears that the font fallbacks changed.
  void FontFallbacksChanged();
  // Stops the prepare work, clears the render states under the lock and
  // frees every presentation.
  void ClearPresentations();
  // The text defaults shared by the presentations of this controller.
  const std::shared_ptr<ThxTextDefaultHashTable>& TextDefaultHashTable() const { return FTextDefaultHashTable; }
  virtual ThxPresentation* BookmarkOptionsPresentation() { return nullptr; }
  // The options screen shows on the output (the fold-back's next item then
  // names no slide).
  bool OptionsActive() const { return FOptionsActive; }
  void SetOptionsActive(bool Value) { FOptionsActive = Value; }
  virtual void ClearBookmarkOptionsPresentation() {}
  // Asks the prepare thread to abort its pass and waits, without limit,
  // until it has paused; at once when it never started. On the main thread
  // the wait keeps serving the main thread's queue. A master's pass inside
  // this controller (a child's pass runs on its master's prepare thread) is
  // asked to stop and waited for as well. Never with the lock held.
  virtual void AbortThreads();
  // A master's prepare pass enters this child's pass under the lock and
  // leaves it once it holds the lock again; entering is refused while the
  // child goes, is cleared or leaves its master (false).
  bool EnterMasterPass();
  void LeaveMasterPass();
  // Wakes the prepare thread (its first wake-up starts it): it runs one
  // prepare pass, PrepareLow (false, true), then pauses.
  void WakePrepareThread();
  // The prepare thread is asked to abort its pass (AbortThreads, or the
  // controller going); a pass stops between elements then.
  bool PrepareAbortRequested() const;
  // Asks a running pass to stop after its element (true), or takes the
  // request back once the pass has picked the newest request up (false).
  void SetPrepareAbortRequest(bool Value);
  // A prepare pass lets go of the model lock while media load and texts
  // are sized, so the main thread may delete slides and elements
  // meanwhile: while a pass runs, what they delete is parked here
  // (ParkWhilePassRuns answers true and keeps Object) and freed, under the
  // lock, when the last pass ends. Any thread.
  void BeginPreparePass();
  void EndPreparePass();
  bool ParkWhilePassRuns(std::shared_ptr<void>& Object);
  // How long destruction waits for the prepare thread to end.
  static constexpr uint32_t kPrepareDestroyWait = 3000;

  // Notices: repaint when the current slide or its revisions changed and
  // post the change message; the selection, slide and min/max messages; a
  // repaint; recomputing the play-back attributes. Inside an update of the
  // controller each is gathered and runs when the update ends.
  virtual void ShowChanged();
  virtual void SelectionChanged();
  virtual void SlideChanged();
  // The bounds of the current slide changed. Deferred (update flag 0x02)
  // while an update is open, a mouse drag runs or changes are bracketed;
  // otherwise the view's dimensions get the slide's world extent (the page
  // and every element that shows) so that the view scrolls to every
  // element, and OnSlideMinMaxChanged fires now (WantInline) or from
  // message 36911. The view's dimensions belong to the paint pass while it
  // runs (it lays them out afresh for its buffers), so they are read and
  // written under the context's paint lock. That lock is only tried here
  // (the caller may hold a controller lock, which a running pass may be
  // trying): while a pass holds it, the next pass that prepares this
  // controller applies the bounds (ApplyPassSlideBounds) and posts 36911.
  virtual void SlideMinMaxChanged(bool WantInline);
  // Asks for SlideMinMaxChanged (true) on the main thread (message 36898).
  void PostSlideMinMaxChanged();
  // In a paint pass, with the context's paint lock and this controller's
  // lock held: the bounds SlideMinMaxChanged left for the pass.
  void ApplyPassSlideBounds();
  // The view changed size: the swap chain is reset under the context's
  // paint lock, the current presentation lays itself out again and the
  // slide bounds follow at once. A zoom change does the same.
  void Resizing();
  void ZoomChanged() { Resizing(); }
  // Asks the renderer for a frame (never in dmThumbs, never while going).
  virtual void Invalidate();
  virtual void PlayBackTypeChange();
  // The presentation passed its last slide without looping. Raised inside
  // an update it is delivered when the update ends.
  void ShowEnd();

  // Change notices come on the main thread, as messages of the handle.
  // ChangeBegin/ChangeEnd bracket changes: OnChange fires once for all
  // changes of the bracket when it closes. While loading nothing fires.
  void ChangeBegin() { ++FOnChangeLockCount; }
  void ChangeEnd();
  void CallChangeIfNeeded();
  void BeginLoad() { ++FLoadCount; }
  void EndLoad() { --FLoadCount; }
  bool Loading() const { return FLoadCount > 0; }
  using ThxControllerEvent = std::function<void(ThxShowController& Sender)>;
  ThxControllerEvent OnChange, OnSlideChange, OnShowEnd, OnCaretChange, OnSelectionChange,
      OnPlayBackStateChange, OnPlayBackTypeChange, OnSlideMinMaxChanged;
  const IhxMsgHandlePtr& MsgHandle() const { return FMsgHandle; }

  // Output geometry. The aspect is width / height rounded to 4 decimals,
  // and 0 for an output without width or height.
  TRect OutputSize() const;
  void SetOutputSize(const TRect& Value);
  int OutputWidth() const { return FOutputWidth; }
  int OutputHeight() const { return FOutputHeight; }
  double OutputAspect() const { return FOutputAspect; }
  TRect TargetSize() const;
  void SetTargetSize(const TRect& Value);
  // The target fitted, centred and keeping its aspect, into the output;
  // the renderer's answer while one is attached (a copy is kept).
  TRect ActualTargetSize();
  int TargetArea() const { return (FTargetSize.Width() + FTargetSize.Height()) / 2; }
  virtual void OutputSizeChanged();

  // Slaves this controller to Value (null: unslaved). The old and the new
  // master are locked together, never one after the other.
  void SetMasterShowController(ThxShowController* Value);

  // Live data: the controller's list, which its children share.
  const std::shared_ptr<ThxShowResourceDataList>& ResourceDataList() const { return FResourceDataList; }
  ThxShowController* MasterShowController() const { return FMaster.load(std::memory_order_acquire); }
  ThxShowControllerChildren& Children() { return FChildren; }
  // Appends the child and gives it this controller's resource-data list
  // and this controller as its master.
  void AddChild(ThxShowController* Child);
  void RemoveChild(ThxShowController* Child);
  // The controller's number among the outputs; the lowest index among the
  // controllers that use shared data drives its playback.
  int Index() const { return FIndex; }
  void SetIndex(int Value) { FIndex = Value; }

  // ---- Transport: play-back, volume, progress and seeking ----
  // Commands act on the current slide (through the slide play-back
  // service) and then on every child; without a current slide they do
  // nothing, except that Play and Pause still set the play state. Main
  // thread, except the animation requests (any thread) and
  // CalculateProgress (the renderer's frame thread).
  ThxPlayBackState PlayState() const { return FPlayState.load(std::memory_order_acquire); }
  // A change runs Stop, Pause or Play.
  void SetPlayState(ThxPlayBackState Value);
  void Play();
  void Pause();
  // Leaves preview mode first.
  void Stop();
  void PlayPrev();
  void PlayNext();
  int Volume() const { return FVolume; }
  virtual void SetVolume(int Value);
  bool Mute() const { return FMute; }
  void SetMute(bool Value);
  // Tells the current slide; its media read the mix through the data list.
  void VolumeChanged();
  bool PreviewMode() const { return FPreviewMode; }
  // Entering while not playing plays (reason 16), leaving while playing
  // pauses (reason 16).
  virtual void SetPreviewMode(bool Value);
  // The current slide's looping; false without one.
  bool Repeating();
  virtual void SetRepeating(bool Value);
  int64_t Progress() const { return FProgress; }
  // Positions the current slide; while black or the logo is shown the
  // slide's bookmark moves there too, so that leaving black resumes there.
  virtual void SetProgress(int64_t Value);
  int64_t Duration() const { return FDuration; }
  void SetDuration(int64_t Value) { FDuration = Value; }
  // The current presentation's progress and duration, reported to this
  // controller (ReportProgress: the main output tells the fold-back the time
  // left), with looping and automatic advance when AllowAdvance (playing,
  // unslaved). True when the values changed since the last calculation.
  bool CalculateProgress(bool AllowAdvance);
  // The current presentation's report of its slide's progress: Duration
  // and the progress clamped to it are stored; with DoAdvance the values
  // become valid and the reference for the next report, and the main
  // output's renderer learns the time left on the fold-back screen.
  ThxProgressReport ReportProgress(int64_t Progress, int64_t Duration, bool DoAdvance);
  bool ProgressValid() const { return FProgressValid; }
  // Every slide change clears it.
  void InvalidateProgress() { FProgressValid = false; }
  // Fires OnProgressChange when the values differ from the last reported.
  void UpdateProgress();
  // A progress-bar drag.
  void ProgressStart();
  void ProgressEnd();
  bool InProgress() const { return FInProgress; }
  // Seeking: ticks come from a 100 ms timer on the main thread; each moves
  // 0.05 s plus 0.3 s per speed level, the speed rising after 8, 25, 50
  // and 75 ticks, within 0 .. the duration.
  void SeekForward();
  void SeekRewind();
  void SeekStart(bool Rewinding);
  void SeekEnd();
  // The seek timer's handler (the timer queues it to the main thread).
  void SeekTick();
  bool InSeek() const { return FInSeek; }
  bool SeekTimerEnabled() const;
  int SeekSpeed() const { return FSeekSpeed; }
  int SeekCount() const { return FSeekCount; }
  static constexpr uint32_t kSeekInterval = 100;
  // What the transport of the current slide offers: recomputed by
  // PlayBackTypeChange (with the play-back state notice before and the
  // type notice after) and kept for the current presentation.
  ThxPlayBackAttributes PresentationPlayBackAttributes() const { return FPlayBackAttributes; }
  // Recomputes them, without notices.
  void UpdatePlayBackAttributes();
  // The live data's attributes of the visible elements, the slide's own and
  // pbaBlackOrLogo while black or the logo is shown.
  ThxPlayBackAttributes HotPlayBackAttributes();
  // Black or the logo is shown on this output.
  virtual bool BlackOrLogoShown();
  // Fold-back outputs only; the one-argument forms keep the other value.
  void UpdateFoldBackNextItem(const std::u16string& NextItem, int64_t DurationLeft);
  void UpdateFoldBackNextItem(const std::u16string& NextItem);
  void UpdateFoldBackDurationLeft(int64_t DurationLeft);
  void UpdateNurseryAlert(const std::u16string& NurseryText);
  const std::u16string& FoldBackNextItem() const { return FFoldBackNextItem; }
  int64_t FoldBackDurationLeft() const { return FFoldBackDurationLeft; }
  void AppActivated();
  ThxControllerEvent OnProgressChange, OnAfterStateChange;

  // Counted requests to paint continuously; the first starts the
  // renderer's animation and the last stops it. The count never goes
  // below 0.
  void StartAnimation();
  void StopAnimation();
  int AnimationCount() const;
  // The graph of the current slide ended: a repeating slide ends a running
  // seek and restarts its media; every child hears of it. True when the
  // slide does not repeat (the media may end).
  virtual bool GraphComplete();
  // Delivers the change flags of the live data now when the lock can be
  // had, else posts itself message 36906 (PostDelayedChanges), whose
  // handler waits for the lock on the main thread and delivers them.
  void DeliverDelayedChanges();
  virtual void PostDelayedChanges();
  // Live data of one of the slide's elements became ready.
  virtual void SlideReady(ThxSlide* /*Slide*/) {}
  // The presentation's own navigation (its next and previous steps, the
  // automatic advance, a slide chosen by number) put the slide in the
  // prepare state without preparing it, under the lock.
  virtual void SlideLeftWaiting() {}
  // Passes a change of live data to the painters that use it.
  virtual void ResourceDataChanged(ThxShowResourceData* Data, uint8_t Flags);
  // The process-wide text render cache in the edit modes, else null.
  TaeRenderBitmapCache* TextRenderCache() const;

  // Makes Slide the pending state with the request (GoLiveLow without a
  // basic change).
  void GoLive(ThxGoLiveState GoLiveState, ThxSlide* Slide, bool StorePrevious, bool WantPrepare) {
    GoLiveLow(GoLiveState, Slide, StorePrevious, false, WantPrepare);
  }
  // Ends text editing of the focused element; the editing controller
  // overrides it.
  virtual void KillFocus() {}
  // Prepares the slide in the calling thread or as the prepare thread's
  // pass; nothing for null.
  virtual void PrepareSlide(ThxSlide* Slide, bool InThread);
  // Every presentation of the list recomputes its letterbox.
  void CalculateAspectDims();
  // The going-live and prepare steps the master runs for its children.
  virtual void GoLiveLow(ThxGoLiveState /*GoLiveState*/, ThxSlide* /*Slide*/, bool /*StorePrevious*/,
                         bool /*BasicChange*/, bool /*WantPrepare*/) {}
  virtual void PrepareLow(bool /*BasicChange*/, bool /*InThread*/) {}

  // Readiness of the current slide; true without one.
  bool Ready();
  // The paint state's request when it holds a slide, else the active one's.
  ThxGoLiveState ActiveGoLiveState();
  // The paused state's slide when it holds one, else the active state's.
  ThxSlide* ActiveSlide();
  bool BookMarkActive();
  ThxPresentation* BookMarkPresentation();
  // Of the current slide's elements; empty / etNone without a current slide.
  ThxSlideElementTypes SelectedTypes();
  ThxSlideElementType FocusedType();
  // The first live data of the kind in the resource-data list.
  ThxShowResourceData* GetResourceDataFromType(ThxShowResourceType ResourceType);
  // Raises the paint flag: at once outside an update, at its end inside one.
  void Paint();

  // Owner settings read by the model and the windows.
  bool AutoCleanup = true;
  bool MainShowController = true;
  bool HideFeedIcon = false;
  bool WantCheckerBoard = false;
  bool ThumbnailResultGood = false;

  // The slide of the current render state and that slide's presentation.
  ThxSlide* GetCurrentSlide() { return RenderStateSlide(rskCurrent); }
  ThxPresentation* GetCurrentPresentation();
  std::shared_ptr<IhxContext> Context() const;

 protected:
  // The work of DeviceLost and DeviceChanged, under the controller lock.
  virtual void DeviceLostLow();
  virtual void DeviceChangedLow();
  // The gathered update flags: slide bounds 0x02, paint 0x04, show changed
  // 0x01, selection 0x08, caret 0x10, play-back type 0x40, play-back state
  // 0x80, slide changed 0x20, show end 0x200.
  void DoUpdate(uint32_t Flags) override;
  // Runs on the main thread for each message of the handle.
  virtual void MessageProc(int64_t Message);
  void Post(int64_t Message);
  // The current slide's world extent into the context's dimensions; the
  // caller holds the context's paint lock and this controller's lock.
  void ApplySlideBounds(IhxContext& Context);
  // Under the render lock and the lock of the chain's top: the renderer is
  // detached, the master left and the children released, last first. The
  // renderer comes back when this controller owned it, to be freed once
  // its lock is left. A subclass the renderer reaches through calls it in
  // its own destructor; the base's call then finds nothing left to do.
  std::unique_ptr<IhxRendererView> DetachForDestruction();
  // Every presentation of the list is about to be freed (ClearPresentations,
  // under the lock): a subclass lets go of what points into them.
  virtual void PresentationsCleared() {}
  // Marks the controller as going: no prepare pass (its own or a master's)
  // starts in it any more. A subclass calls it first thing in its
  // destructor, before its own parts go; the base's destructor calls it too.
  void BeforeDestruction() { FDestroying = true; }

 public:

  // The renderer and context of a controller that may be absent.
  static IhxRendererView* RendererOf(const ThxShowController* Controller) {
    return Controller ? Controller->Renderer() : nullptr;
  }
  static std::shared_ptr<IhxContext> ContextOf(const ThxShowController* Controller) {
    return Controller ? Controller->Context() : nullptr;
  }

 private:
  // Made first: the presentation list hands it to its presentations.
  std::shared_ptr<IhxDPIHelper> FDPIHelper;
  std::shared_ptr<ThxShowResourceDataList> FResourceDataList;
  // Read by every lock call on any thread; written with the old and the new
  // lock held (SetMasterShowController).
  std::atomic<ThxShowController*> FMaster{nullptr};
  ThxShowControllerChildren FChildren;
  int FIndex = 0;
  // Written on the main thread, read by the prepare and paint threads.
  std::atomic<ThxPlayBackState> FPlayState{pbsStopped};
  int FVolume = 100;
  bool FMute = false;
  // Written by the paint thread's progress report (and the main thread's
  // transport), read by the transport bars on the main thread.
  std::atomic<bool> FPreviewMode{false};
  std::atomic<int64_t> FProgress{0};
  std::atomic<int64_t> FDuration{0};
  // Transport state (ZV.ShowController.Playback.cpp).
  int64_t FLastUpdateProgress = -1, FLastCalculateProgress = -1;
  int64_t FLastUpdateDuration = -1, FLastCalculateDuration = -1;
  bool FProgressValid = false;
  bool FInProgress = false;
  bool FInSeek = false;
  std::unique_ptr<ThxThreadTimer> FSeekTimer;
  std::atomic<bool> FSeekTickQueued{false};
  int FSeekSpeed = 0;
  int FSeekCount = 0;
  int64_t FSeekSavPos = 0;
  bool FSeekRewinding = false;
  int FAnimationCounter = 0;
  mutable std::mutex FAnimationCounterLock;
  std::u16string FFoldBackNextItem;
  int64_t FFoldBackDurationLeft = 0;
  ThxSlide* FBlackLogoSlide = nullptr;
  ThxPlayBackAttributes FPlayBackAttributes = 0;
  // A retry (message 36906) of the delayed changes is queued.
  std::atomic<bool> FDelayedChangesPosted{false};
  // Device notices waiting for the lock, oldest first (true: lost); one
  // message delivers them all.
  std::mutex FDeviceNoticeLock;
  std::vector<bool> FDeviceNotices;
  void DeviceNotice(bool Lost);
  void DeliverDeviceNotices();
  void PlayLow(uint8_t Reason);
  void PauseLow(uint8_t Reason);
  void RaisePlayBackState();
  void EnableSeekTimer(bool Value);
  // The slide that black or the logo covers keeps the new position.
  void StoreBlackLogoBookMark(ThxSlide* Slide);

  // Runs one prepare pass on the prepare thread unless the controller is
  // going; destruction waits on FPassLock for a pass still running.
  void RunPreparePass(ThxThreadLoopProc& Thread);
  // For its scope no master's pass enters this controller, a master's pass
  // inside it is asked to abort, and the scope begins once that pass has
  // left (at once on the thread running it). Never with the lock held.
  class ThxMasterPassBlock {
   public:
    explicit ThxMasterPassBlock(ThxShowController& Controller);
    ~ThxMasterPassBlock();
    ThxMasterPassBlock(const ThxMasterPassBlock&) = delete;
    ThxMasterPassBlock& operator=(const ThxMasterPassBlock&) = delete;

   private:
    ThxShowController& FController;
  };
  // A leaf lock: guards the two counts and the thread of the pass inside.
  std::mutex FMasterPassLock;
  std::condition_variable FMasterPassLeft;
  int FMasterPasses = 0;
  std::thread::id FMasterPassThread;
  std::atomic<int> FMasterPassBlocks{0};

  // Makes the icon textures when missing (all again with Rebuild), or
  // drops them outside dmEdit or without a renderer.
  void UpdateIconTextures(bool Rebuild);
  void ReleaseDeviceTextures();
  // Under the lock: the delayed change flags of the live data.
  void ApplyDelayedChanges();
  // Under both controllers' locks: Presentation out of its own list, with
  // this controller's DPI helper. Raises for a presentation in no list.
  std::unique_ptr<ThxPresentation> ExtractForThis(ThxPresentationList* From, ThxPresentation* Presentation,
                                                  const char* Caller);

  // Set on the main thread, read by the prepare and paint threads too.
  std::atomic<IhxRendererView*> FRenderer{nullptr};
  std::atomic<IhxPresWinResponder*> FParentWinResponder{nullptr};
  std::unique_ptr<ThxContextClientList> FRenderTargetList;
  mutable std::mutex FFilterLock;
  std::shared_ptr<IhxContextFilter> FFilterGaussianBlur;
  std::shared_ptr<IhxTexture> FAudioIconTexture, FRotateIconTexture, FCheckerBoardTexture, FSelectionTexture;
  double FScaledFactor = 1;
  bool FMouseDragging = false;
  ThxSlideElementSizer FMouseSizer = esNone;
  ThxSlideElement* FMouseDownElement = nullptr;
  uint16_t FShiftState = 0;
  bool FMouseHighlight = false;
  std::unique_ptr<IhxRendererView> FOwnedRenderer;
  ThxShowControllerRenderState FStates[kRenderStateCount];
  std::unique_ptr<ThxPresentationList> FPresentationList;
  std::shared_ptr<ThxTextDefaultHashTable> FTextDefaultHashTable;
  std::recursive_mutex FModelLock;
  std::mutex FPassLock;
  std::mutex FParkLock;
  int FPreparePasses = 0;
  std::vector<std::shared_ptr<void>> FParked;
  std::atomic<bool> FDestroying{false};
  ThxThreadPtr<ThxThreadLoopProc> FPrepareThread;
  std::atomic<int> FLockDepth{0};
  IhxMsgHandlePtr FMsgHandle;
  ThxPresentationDisplayMode FDisplayMode = dmEdit;
  ThxPresentationDisplayType FDisplayType = dtMain;
  bool FOptionsActive = false;
  bool FDisplayModeSet = false;
  bool FThemeEditor = false;
  TRect FOutputSize{0, 0, 64, 48};
  int FOutputWidth = 64;
  int FOutputHeight = 48;
  double FOutputAspect = 0;
  TRect FTargetSize{0, 0, 64, 48};
  TRect FActualTargetSize;
  bool FTargetSizeNeedsUpdate = true;
  std::mutex FTargetSizeLock;  // the fitted target and its flag
  std::atomic<int> FOnChangeLockCount{0};
  std::atomic<int> FLoadCount{0};
  std::atomic<bool> FWantOnChange{false}, FWantShowChanged{false}, FWantSlideChanged{false},
      FWantShowEnd{false}, FWantCaretChanged{false}, FWantSelectionChanged{false},
      FWantPlayBackStateChange{false}, FWantPlayBackTypeChange{false}, FWantSlideMinMaxChanged{false},
      FWantOnSlideMinMaxChanged{false}, FWantPassSlideBounds{false};
};

// The scale a prepare draws its textures at for the controller's output:
// the smaller of output width over target width and output height over
// target height. 0 without controller or renderer, and when the output or
// the target has no area, so that nothing divides by an empty side.
float OutputRequestScale(ThxShowController* Controller);

// Holds the model lock of a controller, presentation or slide that may be
// absent, for a scope (or the render lock of a renderer).
template <class T>
class ThxScopedModelLock {
 public:
  explicit ThxScopedModelLock(T* Object) : FObject(Object) {
    if (FObject) FObject->Lock();
  }
  ~ThxScopedModelLock() {
    if (FObject) FObject->UnLock();
  }
  ThxScopedModelLock(const ThxScopedModelLock&) = delete;
  ThxScopedModelLock& operator=(const ThxScopedModelLock&) = delete;

 private:
  T* FObject;
};

// A controller's guard remembers whose lock it took: the controller left
// slaved or unslaved meanwhile still releases the lock taken.
template <>
class ThxScopedModelLock<ThxShowController> {
 public:
  explicit ThxScopedModelLock(ThxShowController* Controller)
      : FOwner(Controller ? Controller->LockTaken() : nullptr) {}
  ~ThxScopedModelLock() {
    if (FOwner) FOwner->UnLockOwn();
  }
  ThxScopedModelLock(const ThxScopedModelLock&) = delete;
  ThxScopedModelLock& operator=(const ThxScopedModelLock&) = delete;

 private:
  ThxShowController* FOwner;
};

// Brackets an update of a controller, presentation, slide or element that
// may be absent; the update closes also when the work raises.
class ThxScopedUpdate {
 public:
  explicit ThxScopedUpdate(ThxBeginEndObject* Object) : FObject(Object) {
    if (FObject) FObject->BeginUpdate();
  }
  ~ThxScopedUpdate() noexcept(false) {
    if (FObject) FObject->EndUpdate();
  }
  ThxScopedUpdate(const ThxScopedUpdate&) = delete;
  ThxScopedUpdate& operator=(const ThxScopedUpdate&) = delete;

 private:
  ThxBeginEndObject* FObject;
};

}  // namespace zv
