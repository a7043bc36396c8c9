// The spine of the presentation model: a presentation (ThxPresentation) is an
// ordered list of slides (ThxSlide), each an ordered list of layers, the
// slide elements (ThxSlideElement), bottom layer first. The lists own their
// items (ThxPresentationList, ThxSlideList, ThxSlideElementList) by
// std::unique_ptr and always take an item out before it is destroyed, so a
// destructor never finds itself still listed; an element removed by an
// undoable deletion is owned by the undo action until undo brings it back.
//
// Locking: a presentation, its slides, their elements and the lists that hold
// them are guarded by the re-entrant lock of the presentation's show
// controller (ThxShowController); a free-standing presentation has no lock.
// Each object's own update lock (from ThxBeginEndObject) guards only its
// update count and pending flags and is never held while a notice runs.
//
// Changes: notices made while an update of an object is open are recorded
// as update flags and acted on once, in a fixed order, when the outermost
// update ends. Revisions are 64-bit sequential ids: a change only marks a
// revision spoiled, and the next read draws a fresh, greater number.
//
// Geometry: slides are laid out in element space, (0, 0)-(1, 1) over the
// slide; the presentation places that square on its output, letterboxed
// when its aspect differs, and every transform goes through it.
#pragma once

#include <agg_basics.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "HX.Base.h"
#include "HX.AdvEditFormatTypes.h"
#include "HX.Colors.h"
#include "HX.Context.h"
#include "HX.PropertySet.h"
#include "HX.Sync.h"
#include "HX.UndoObject.h"
#include "HX.UndoStack.h"
#include "ZV.PresentationsShared.h"
#include "ZV.PresentationsTextDefaults.h"
#include "ZV.PresentationsTypes.h"
#include "ZV.ShowController.h"
#include "ZV.Presentations.Resources.h"

namespace zv {

class IhxContext;
class IhxRendererView;
class ThxContextClientList;
struct ThxContextBufferingInfo;
struct ThxContextRenderTargetInfo;
class TaeRenderBitmapCache;
class ThxBitmap;
class ThxSVGImage;
class ThxPresentation;
class ThxPresentationList;
class ThxSlide;
class ThxSlideElement;
class ThxSlideElementBuffer;
class ThxSlideElementList;
class ThxSlideList;
class ThxElementPainter;
class ThxShowResourceData;
class TaeTextAttributes;
class TaeParagraphAttributes;
enum class TaeAttributeVar : uint8_t;
class ThxTextResource;
class IaeSpeller;
class IhxMessageAlerts;

// An event made when it is first asked for. Every slide and presentation
// has one, and each is a kernel descriptor: made with the object, every
// copy an output takes of an item opened one per slide, and the process's
// descriptor table grew (a growth in a program with threads waits for the
// kernel's grace period, tens of milliseconds on a go-live). Only the
// slides an output prepares and the presentations it paints use theirs.
// Safe to ask for from several threads at once.
class ThxLazyEvent {
 public:
  const IhxEventObjPtr& Get() const {
    std::call_once(FMade, [this] { FEvent = ThxEventObj::Create(false); });
    return FEvent;
  }

 private:
  mutable std::once_flag FMade;
  mutable IhxEventObjPtr FEvent;
};
class IhxMessageAlertItem;
class TaeTextFormatterWin;
class ThxAutoSizeElementItem;

// ---- Shared helpers ------------------------------------------------------

// The slide run time's answer to the controller's transport (Play, Pause,
// progress, bookmarks ...), which a program registers at start-up with
// RegisterSlidePlayBack.
std::shared_ptr<IhxSlidePlayBack> CreateSlidePlayBack();

// Property-set undo actions marked by the kind of object that made them
// ("ActionFromSlideElement", "ActionFromPresentation", "ActionFromSlide",
// "ActionFromElementList"), and the tests for the marks.
std::shared_ptr<IhxUndoActionPropSet> CreateActionFromSlideElement(const TGUID& ObjectID,
                                                                   const std::u16string& Caption);
std::shared_ptr<IhxUndoActionPropSet> CreateActionFromPresentation(const TGUID& ObjectID,
                                                                   const std::u16string& Caption);
std::shared_ptr<IhxUndoActionPropSet> CreateActionFromSlide(const TGUID& ObjectID, const std::u16string& Caption);
std::shared_ptr<IhxUndoActionPropSet> CreateActionFromElementList(const TGUID& ObjectID,
                                                                  const std::u16string& Caption);
bool IsActionFromSlideElement(const IhxUndoActionPtr& Action);
bool IsActionFromPresentation(const IhxUndoActionPtr& Action);
bool IsActionFromSlide(const IhxUndoActionPtr& Action);
bool IsActionFromElementList(const IhxUndoActionPtr& Action);

// The property-set action of the object ObjectID and of the kind IsKind
// tells; raises "Incorrect undo object" for any other.
std::shared_ptr<IhxUndoActionPropSet> CheckedUndoAction(const IhxUndoActionPtr& Action, const TGUID& ObjectID,
                                                        bool (*IsKind)(const IhxUndoActionPtr&));
// Runs Replay with State marked as replaying (so nothing is logged), the
// mark given back also when Replay raises.
bool ReplayUndoAction(ThxUndoLogState& State, const std::function<bool()>& Replay);

// A rectangle stored in an action as the reals Prefix + "x", "y", "w", "h";
// reading answers false unless all four are there.
void WriteActionRect(IhxUndoActionPropSet& Action, const std::u16string& Prefix, float X, float Y, float W,
                     float H);
bool ReadActionRect(const IhxUndoActionPropSet& Action, const std::u16string& Prefix, float& X, float& Y,
                    float& W, float& H);

// The easing curves of animated alerts: 1 above 1 (and for NaN), otherwise
// x := sin(x * pi / 2), respectively x := 1 - sin((1 - x) * pi / 2), four times.
double EaseOutCurve(float X);
double EaseInCurve(float X);

// The model's millisecond tick, which scrolling text and the message
// alerts' slide run on: foundation's GetHighResTickCount unless a program
// that drives time itself (a test, a tool stepping frame by frame)
// registered a source of its own; an empty source restores the real one.
using ThxModelTickSource = std::function<uint32_t()>;
void RegisterModelTickSource(ThxModelTickSource Source);
uint32_t ModelTickCount();

// A stopwatch on the model's tick: made stopped at zero; Start runs on from
// the time it shows, Stop freezes it, Reset stops it at zero.
class ThxModelStopwatch {
 public:
  void Start();
  void Stop();
  void Reset();
  bool Running() const { return FRunning; }
  uint32_t ElapsedMilliseconds() const;

 private:
  uint32_t FStarted = 0;
  uint32_t FElapsed = 0;
  bool FRunning = false;
};

// The time left of a schedule item (100-ns units) as "m:ss", or "h:mm:ss"
// from one hour on.
std::u16string FormatTimeLeft(int64_t DurationLeft);

// The bounds of path PathId of a transformed AGG path (a conv_transform or
// any vertex source): every drawing vertex widens the box; false when the
// path has none (X1 > X2), as AGG's bounding_rect answers.
template <class TransformedPath>
bool GetTransformedPathBounds(TransformedPath& Transform, unsigned PathId, double& X1, double& Y1, double& X2,
                              double& Y2) {
  Transform.rewind(PathId);
  X1 = Y1 = 1;
  X2 = Y2 = 0;
  bool first = true;
  double x = 0, y = 0;
  for (unsigned cmd; !agg::is_stop(cmd = Transform.vertex(&x, &y));) {
    if (!agg::is_vertex(cmd)) continue;
    if (first) {
      X1 = X2 = x;
      Y1 = Y2 = y;
      first = false;
      continue;
    }
    X1 = std::min(X1, x);
    Y1 = std::min(Y1, y);
    X2 = std::max(X2, x);
    Y2 = std::max(Y2, y);
  }
  return X1 <= X2 && Y1 <= Y2;
}

// Checker-board bitmaps: Size x Size, the top-left and bottom-right
// quadrants (half = Size div 2) in ColorA, the other two in ColorB.
std::unique_ptr<ThxBitmap> CreateCheckerBitmap(int Size, TAlphaColor ColorA, TAlphaColor ColorB);
// 0xFF141414 and black.
std::unique_ptr<ThxBitmap> CreateDarkCheckerBitmap(int Size);
void InitCheckerBitmap(ThxBitmap& Bitmap, int Size, TAlphaColor ColorA, TAlphaColor ColorB);
void DrawCheckerQuadrants(ThxBitmap& Bitmap, int Offset, int Size, TAlphaColor ColorB, TAlphaColor ColorA);

// The editor's icons, set by the main window at start-up (null: none). The
// audio icon renders 512 pixels high at its picture's aspect; a picture
// with a zero side, or none, gives no icon.
void SetAudioIconImage(ThxSVGImage* Image);
void SetRotateIconImage(ThxSVGImage* Image);
ThxSVGImage* AudioIconImage();
ThxSVGImage* RotateIconImage();
// The audio icon's render size; false (0 x 0) when there is no icon. 512 x
// 512 is the size without an image.
bool AudioIconRenderSize(int& Width, int& Height);

// The scrolling state of a text element: how it scrolls and whether its
// text changed since the scroll was set up. The text render thread sets it
// while a frame reads it, so each field is atomic on its own; the two are
// never needed as one consistent pair.
class IhxTextScrollingData {
 public:
  virtual ~IhxTextScrollingData() = default;
  virtual TaeTextScrollType TextScrolling() const = 0;
  virtual void SetTextScrolling(TaeTextScrollType Value) = 0;
  virtual bool TextChanged() const = 0;
  virtual void SetTextChanged(bool Value) = 0;
  virtual std::shared_ptr<IhxTextScrollingData> Clone() const = 0;
  virtual void Assign(const IhxTextScrollingData& Src) = 0;
};
using IhxTextScrollingDataPtr = std::shared_ptr<IhxTextScrollingData>;

class ThxTextScrollingData : public IhxTextScrollingData {
 public:
  TaeTextScrollType TextScrolling() const override { return FTextScrolling.load(std::memory_order_relaxed); }
  void SetTextScrolling(TaeTextScrollType Value) override { FTextScrolling.store(Value, std::memory_order_relaxed); }
  bool TextChanged() const override { return FTextChanged.load(std::memory_order_relaxed); }
  void SetTextChanged(bool Value) override { FTextChanged.store(Value, std::memory_order_relaxed); }
  IhxTextScrollingDataPtr Clone() const override;
  void Assign(const IhxTextScrollingData& Src) override;

 private:
  std::atomic<TaeTextScrollType> FTextScrolling{TaeTextScrollType::tstNone};
  std::atomic<bool> FTextChanged{false};
};

// Negative temporary row ids for rows not stored yet: -100001, -100002, ...
int64_t NextTempRowID();

// Takes two locks without deadlock. Each try runs under one process-wide
// critical section, held for that try only: TryLockA, then TryLockB; when B
// fails, A is unlocked again. Between tries the caller backs off (first a
// few yields, then 50 us sleeps), so it neither spins nor keeps a thread that
// holds A from reaching the section. Returns with both held. Needs the model
// start-up (ThxModelStartup).
void LockBoth(const std::function<bool()>& TryLockA, const std::function<void()>& UnLockA,
              const std::function<bool()>& TryLockB);

// The controllers whose own locks were taken (the tops of the chains of
// the two asked for); released as taken.
struct ThxShowControllerPair {
  ThxShowController* A = nullptr;
  ThxShowController* B = nullptr;
};
// Locks two controllers, either of which may be null, without deadlock (a busy one is waited on with neither held).
void LockShowControllers(ThxShowController* A, ThxShowController* B, ThxShowControllerPair& Pair);
void UnlockShowControllers(ThxShowControllerPair& Pair);

// Holds two controllers (either may be absent) locked together for a scope.
class ThxScopedControllerPair {
 public:
  ThxScopedControllerPair(ThxShowController* A, ThxShowController* B) { LockShowControllers(A, B, FPair); }
  ~ThxScopedControllerPair() { UnlockShowControllers(FPair); }
  ThxScopedControllerPair(const ThxScopedControllerPair&) = delete;
  ThxScopedControllerPair& operator=(const ThxScopedControllerPair&) = delete;

 private:
  ThxShowControllerPair FPair;
};

// Keeps a presentation (which may be absent) loading for a scope; the load
// ends also when the work raises.
class ThxScopedLoad {
 public:
  explicit ThxScopedLoad(ThxPresentation* Presentation);
  ~ThxScopedLoad();
  ThxScopedLoad(const ThxScopedLoad&) = delete;
  ThxScopedLoad& operator=(const ThxScopedLoad&) = delete;

 private:
  ThxPresentation* FPresentation;
};

// The library loader's insertion of copies of Src's slides into Dst at
// Index (advanced past them), both controllers locked and Dst loading; the
// storage layer registers it. Using it unregistered raises.
using ThxAddPresentationAtIndexMethod =
    std::function<void(ThxPresentation& Src, ThxPresentation& Dst, bool ReUseRowIDs, int& Index)>;
void RegisterAddPresentationAtIndex(ThxAddPresentationAtIndexMethod Method);

// The black colour resource put behind media of the kind (video, image,
// feed, DVD, PowerPoint, fold-back target, web) on the element's
// background, with mofBackground written into its overrides (no undo);
// null, and nothing changed, for every other kind.
ThxShowResource* CreateBlackBars(ThxSlideElement* Element, ThxShowResourceType ResourceType);

// The library loader's colour and gradient edits of an element's layer
// (the background layer with Background, else the foreground): the layer
// gets a new resource of the colour (none for clNone) or of the gradient
// (one colour pair, or two mirrored ones), and the element the layer's
// override. The storage layer registers them; the slide's fill commands
// raise, naming RegisterElementFillBuilders, when they are not registered.
struct ThxElementFillBuilders {
  std::function<ThxShowResource*(ThxSlideElement* Element, TColor Color, bool Background, bool WantChange)>
      SetElementColor;
  std::function<ThxShowResource*(ThxSlideElement* Element, int Angle, bool Mirror, TColor FromColor,
                                 TColor ToColor, bool Background, bool WantChange)>
      SetElementGradient;
};
// Empty builders unregister.
void RegisterElementFillBuilders(ThxElementFillBuilders Builders);

// The model's process-wide objects, made in this order at start-up and
// freed in reverse by this object's lifetime: the garbage collector of live
// data (its thread starts at once), the lock-both section, the delayed
// release queue of video players, the built-in presentation defaults
// (read-only from then on), the text render bitmap cache, the
// process-wide transition list (over TransitionsFolder, which the file
// manager names, and the default library beside the program; none when the
// folder is empty, so probes and tests make their own), the shapes' preset
// geometries (from ShapesPresetFile, which the program's file manager
// names; none when it is empty or missing) and default paint style, the
// menu generation counter and the live inputs' notify handle (released at
// the end if the main window left it set). One per program, made on the
// main thread before any show controller exists. At the end the collector
// frees everything handed to it before its thread stops, and the video
// queue runs the releases it holds.
class ThxModelStartup {
 public:
  explicit ThxModelStartup(const std::string& ShapesPresetFile = std::string(),
                           const std::string& TransitionsFolder = std::string());
  // The units in the order they start.
  static const std::vector<std::string>& UnitOrder();
  ~ThxModelStartup();
  ThxModelStartup(const ThxModelStartup&) = delete;
  ThxModelStartup& operator=(const ThxModelStartup&) = delete;

  // The shared text render cache; null outside the start-up.
  static TaeRenderBitmapCache* TextRenderCache();

 private:
  bool FOwnsTransitions = false;
  bool FOwnsPresets = false;
};

// Menu ids of the media library's property menus: taking one makes every
// earlier id stale, so a command of an outdated menu is ignored. Atomic;
// the first id after start-up is 2.
int64_t NewMenuID();
bool IsMenuIDCurrent(int64_t ID);

// The nesting of an object's own undo sequences. Every begin is paired with
// one end, and an end closes a stack sequence exactly when its begin opened
// one, whatever the logging state did in between.
// A fresh process-wide sequential id, greater than every one drawn before.
int64_t NewRevisionNumber();

// The style revision counter that slides and elements share: every write,
// apply, reset and clear of a style section stamps its "$revision$" with
// the next value. Atomic, so values are unique and increasing across
// threads; the first value drawn is 1.
int64_t NextStyleRevision();

// A revision number that a change only marks spoiled: the next read draws a
// fresh sequential id, so a later state always compares greater.
class ThxRevision {
 public:
  ThxRevision();
  int64_t Get();
  // Stores Value and clears the spoil mark; an equal value changes nothing.
  void Set(int64_t Value);
  void Spoil() { FSpoiled = true; }
  bool Spoiled() const { return FSpoiled; }
  // A fresh id now (spoil mark cleared).
  void Renew();

 private:
  int64_t FValue;
  bool FSpoiled = false;
};

class ThxUndoSequenceNesting {
 public:
  // Counts a begin; when CanLog, first opens a stack sequence (or, with
  // Extend, reopens the last one). Answers whether it did.
  bool Open(bool CanLog, const IhxUndoStackPtr& Stack, bool Extend, const TGUID& ObjectID,
            const std::u16string& Caption, const std::u16string& Tag);
  // Counts the matching end and closes the stack sequence its begin opened.
  void Close(const IhxUndoStackPtr& Stack);
  // Whether the matching begin opened a stack sequence.
  bool End();
  int Depth() const { return int(FOpened.size()); }
  // Some open begin opened a stack sequence that actions may join.
  bool AnyOpened() const;

 private:
  std::vector<bool> FOpened;
};

// ---- Owning lists ----------------------------------------------------------

namespace detail {

// The first index whose item matches, -1 when none.
template <class T, class Match>
int IndexWhere(const std::vector<std::unique_ptr<T>>& Items, Match&& Matches) {
  for (size_t i = 0; i < Items.size(); ++i)
    if (Matches(*Items[i])) return int(i);
  return -1;
}

template <class T>
int IndexOfItem(const std::vector<std::unique_ptr<T>>& Items, const T* Item) {
  return IndexWhere(Items, [Item](const T& candidate) { return &candidate == Item; });
}

template <class T, class Match>
T* FindWhere(const std::vector<std::unique_ptr<T>>& Items, Match&& Matches) {
  const int index = IndexWhere(Items, Matches);
  return index < 0 ? nullptr : Items[size_t(index)].get();
}

// Out of the list, not freed; null when absent.
template <class T>
std::unique_ptr<T> TakeItem(std::vector<std::unique_ptr<T>>& Items, const T* Item) {
  const int index = IndexOfItem(Items, Item);
  if (index < 0) return nullptr;
  std::unique_ptr<T> owned = std::move(Items[size_t(index)]);
  Items.erase(Items.begin() + index);
  return owned;
}

// Frees an item already out of its list, or, while a prepare pass of the
// controller runs without the lock, parks it with the controller until the
// pass ends (the pass may still hold it). Unlink cuts the item's links
// first, so that it never reaches objects freed before it.
template <class T, class UnlinkFn>
void FreeOrPark(ThxShowController* Controller, std::unique_ptr<T> Owned, UnlinkFn&& Unlink) {
  if (!Owned) return;
  if (Controller) {
    T* item = Owned.get();
    std::shared_ptr<void> held(std::move(Owned));
    if (Controller->ParkWhilePassRuns(held)) {
      Unlink(*item);
      return;
    }
    held.reset();
  }
}

// Frees the item at Index after taking it out, so that its destructor
// never finds itself still listed.
template <class T>
void FreeItemAt(std::vector<std::unique_ptr<T>>& Items, int Index) {
  std::unique_ptr<T> owned = std::move(Items[size_t(Index)]);
  Items.erase(Items.begin() + Index);
  owned.reset();
}

}  // namespace detail

// ---- Presentation list and slide list ------------------------------------

// The presentations of a show controller, or the themes of a presentation.
class ThxPresentationList {
 public:
  explicit ThxPresentationList(ThxShowController* aShowController);
  ~ThxPresentationList();
  ThxPresentationList(const ThxPresentationList&) = delete;
  ThxPresentationList& operator=(const ThxPresentationList&) = delete;

  bool IsThemeList() const { return FPresentation != nullptr; }
  // The own controller, or for a theme list the owning presentation's.
  ThxShowController* ShowController() const;
  ThxPresentation* Presentation() const { return FPresentation; }
  void SetPresentation(ThxPresentation* Value) { FPresentation = Value; }
  void SetShowController(ThxShowController* Value) { FShowController = Value; }

  void Lock();
  void UnLock();
  // True without a controller.
  bool TryLock();

  const IhxUndoStackPtr& UndoStack() const { return FUndoStack; }
  void SetUndoStack(const IhxUndoStackPtr& UndoStack);

  int Count() const { return int(FItems.size()); }
  // Raises EArgumentOutOfRangeException outside 0..Count-1.
  ThxPresentation* Items(int Index) const;
  int IndexOf(const ThxPresentation* Presentation) const;

  // A new presentation of the type, appended to this list, which owns it.
  ThxPresentation* CreatePresentation(ThxPresentationType PresentationType);
  int IndexOfPresentationByUID(std::u16string_view UID, std::u16string_view RevUID);
  ThxPresentation* FindPresentationByUID(std::u16string_view UID, std::u16string_view RevUID);
  int IndexOfPresentationByDBID(int64_t dbid);
  ThxPresentation* FindPresentationByDBID(int64_t dbid);
  ThxPresentation* FindGlobal();
  // Frees the presentation found by IndexOfPresentationByUID.
  void RemoveByUID(std::u16string_view UID, std::u16string_view RevUID);
  // Takes the presentation out without freeing it, clearing first every
  // render state that shows one of its slides. Null when it is not listed.
  std::unique_ptr<ThxPresentation> Extract(ThxPresentation* Presentation);
  // Appends a presentation taken out of another list (or never listed);
  // this list owns it from then on.
  ThxPresentation* Append(std::unique_ptr<ThxPresentation> Presentation);
  // Puts a presentation (taken out of another list, or never listed) at
  // Index and frees the one that was there. Raises
  // EArgumentOutOfRangeException outside 0..Count-1.
  void Put(int Index, std::unique_ptr<ThxPresentation> Presentation);
  // Frees, last to first, presentations marked Deleted that no render state
  // or preparation holds and that the active render state does not show.
  void FreeDeleted();
  // Stops the controller's threads, clears its render states and frees
  // every presentation.
  void ClearAll();
  // Frees every presentation, last first.
  void Clear();

  bool FindUndoObject(const TGUID& ID, IhxUndoAwareObject*& UndoAwareObject);
  void DeviceLost();
  void DeviceChanged();
  // Frees every own presentation, then holds a deep copy of each of List's,
  // in order, at its current slide number (ZV.Presentations.PresentationCopy.cpp).
  void AssignFrom(ThxPresentationList* List);

 private:
  friend class ThxPresentation;
  // Out of the list, not freed; null when absent.
  std::unique_ptr<ThxPresentation> TakeOut(const ThxPresentation* Presentation);
  void FreeAt(int Index);

  std::vector<std::unique_ptr<ThxPresentation>> FItems;
  IhxUndoStackPtr FUndoStack;
  ThxShowController* FShowController;
  ThxPresentation* FPresentation = nullptr;
};

// The slides of a presentation in show order.
class ThxSlideList {
 public:
  explicit ThxSlideList(ThxPresentation* aPresentation) : FPresentation(aPresentation) {}
  ~ThxSlideList();
  ThxSlideList(const ThxSlideList&) = delete;
  ThxSlideList& operator=(const ThxSlideList&) = delete;

  // Null once the presentation started to destroy itself.
  ThxPresentation* Presentation() const { return FPresentation; }
  void SetPresentation(ThxPresentation* Value) { FPresentation = Value; }

  int Count() const { return int(FItems.size()); }
  // Raises EArgumentOutOfRangeException outside 0..Count-1.
  ThxSlide* Items(int Index) const;
  int IndexOf(const ThxSlide* Slide) const;
  // Takes ownership; Index -1 or past the end appends.
  ThxSlide* Insert(int Index, std::unique_ptr<ThxSlide> Slide);
  ThxSlide* Add(std::unique_ptr<ThxSlide> Slide) { return Insert(-1, std::move(Slide)); }
  // Out of the list, not freed; null when absent.
  std::unique_ptr<ThxSlide> Extract(const ThxSlide* Slide);
  void Delete(int Index);
  void Move(int CurIndex, int NewIndex);
  // Frees every slide, last first.
  void Clear();

  int SelectedCount() const;
  int VisibleCount() const;
  // Every slide at its theme's defaults (true for no slides).
  bool IsDefault() const;
  bool IsThemeDefault() const;
  int IndexOfSlideByUID(std::u16string_view UID) const;
  ThxSlide* FindSlideByUID(std::u16string_view UID) const;
  int IndexOfSlideByID(int64_t aRowID) const;
  ThxSlide* FindSlideByID(int64_t aRowID) const;
  // The position among the visible slides only; hidden slides never match.
  int VisibleIndexOfSlideByID(int64_t aRowID) const;

  bool FindUndoObject(const TGUID& ID, IhxUndoAwareObject*& UndoAwareObject);
  void SetUndoStack(const IhxUndoStackPtr& UndoStack);
  void DeviceLost();
  void DeviceChanged();
  void Resizing();

 private:
  std::vector<std::unique_ptr<ThxSlide>> FItems;
  ThxPresentation* FPresentation;
};

// ---- The presentation clipboard --------------------------------------------

// The editor's holder of the presentation last copied: it owns that
// presentation and publishes a fresh copy id on the system clipboard, so a
// paste is valid only while nothing else was copied since. The model
// reaches it through this interface alone; the editor registers its holder
// at start-up and unregisters it (null) before freeing it. Without a holder
// every clipboard operation of the model does nothing, as when the program
// has no clipboard. Main thread only.
class IhxPresentationClipboardAccess {
 public:
  virtual ~IhxPresentationClipboardAccess() = default;
  // Takes a free-standing presentation and what it was copied for, and
  // publishes a new copy id; Presentation is empty afterwards when the
  // holder took it, else the caller still owns it.
  virtual void TakeAndCopy(std::unique_ptr<ThxPresentation>& Presentation, ThxPresentationPasteItem PasteItem) = 0;
  // A presentation is held and the system clipboard still shows its id.
  virtual bool GetValidPaste() = 0;
  // The held presentation, still owned by the holder; null when none.
  virtual ThxPresentation* GetPresentationRef() = 0;
  virtual ThxPresentationPasteItem PasteItem() const = 0;
};
void RegisterPresentationClipboard(IhxPresentationClipboardAccess* Clipboard);
IhxPresentationClipboardAccess* PresentationClipboard();

// ---- Presentation --------------------------------------------------------

// Update flags of a presentation.
enum : uint32_t {
  kPresentationChanged = 0x01,
  kPresentationSlideMinMax = 0x02,
  kPresentationSelection = 0x04,
  kPresentationRefresh = 0x08,
  kPresentationInvalidate = 0x40,
  kPresentationThumbnail = 0x100,
  kPresentationCurrentSlide = 0x200,
  // Every slide refreshes its copyright elements.
  kPresentationCopyright = 0x80,
  // Re-link every slide of the presentation and of its themes.
  kPresentationFixThemeConnection = 0x10,
  // Re-link the slides that want it.
  kPresentationFixThemeSlides = 0x20,
};

class ThxPresentation : public ThxBeginEndUndoObject {
 public:
  // A free-standing presentation: no controller, no lock.
  explicit ThxPresentation(ThxPresentationType PresentationType);
  // Detaches from the controller and the owner list, then frees what it owns.
  ~ThxPresentation() override;
  ThxPresentation(const ThxPresentation&) = delete;
  ThxPresentation& operator=(const ThxPresentation&) = delete;

  // The controller's lock; no-ops without one. TryLock is false without one.
  void Lock();
  void UnLock();
  bool TryLock();
  // Held by each render state and preparation that uses one of the slides.
  void AquireDeleteLock() { ++FDeleteLockCount; }
  void ReleaseDeleteLock() { --FDeleteLockCount; }
  int DeleteLockCount() const { return FDeleteLockCount; }

  // Nested loading: changes made meanwhile neither mark the presentation
  // modified nor spoil its revisions. A theme loads with its owner.
  void BeginLoad();
  void EndLoad();
  bool Loading() const;

  int64_t LayoutRev() { return FLayoutRev.Get(); }
  void SetLayoutRev(int64_t Value) { FLayoutRev.Set(Value); }
  bool LayoutRevSpoiled() const { return FLayoutRev.Spoiled(); }
  int64_t ThumbDesiredRev() { return FThumbDesiredRev.Get(); }
  void SetThumbDesiredRev(int64_t Value) { FThumbDesiredRev.Set(Value); }
  bool ThumbRevSpoiled() const { return FThumbDesiredRev.Spoiled(); }
  int64_t ThumbRev() const { return FThumbRev; }
  void SetThumbRev(int64_t Value) { FThumbRev = Value; }
  void SpoilThumbnail() { FThumbDesiredRev.Spoil(); }
  // A new revision: now, a new revision uid, not modified, both spoiled.
  void UpdateRevision();
  // A fresh ThumbDesiredRev for every slide in order, then for itself.
  void ForceThumbnailUpdates();

  // Reset by the controller when it goes live with one of the slides, set
  // once that slide has been painted.
  const IhxEventObjPtr& PaintEvent() const { return FPaintEvent.Get(); }
  bool WaitForPaintEvent(uint32_t TimeOut);

  // Change notices (update actions, see DoUpdate).
  void Changed();
  void SlideMinMaxChanged();
  void SelectionChanged();
  void Invalidate();
  void ThumbnailChanged();
  void CurrentSlideChanged();
  // Under the lock and an update of the controller, every slide refreshes
  // its copyright elements (not in a presentation of a theme type).
  void UpdateCopyrightInfo();
  // Has a controller and, under the lock, is its current presentation.
  bool IsCurrentPresentation();

  // Passes over the slides.
  void DeviceLost();
  void DeviceChanged();
  void Resizing();
  void UnprepareSlides();
  // The font fallbacks changed: under the lock and one update, every slide
  // hears of it (its text resources format again).
  void FontFallbacksChanged();
  // The theme editors' preview: a presentation of a theme type fills its
  // layout slides with the built-in themes' sample texts
  // (TzvThemeBase::ThemeContextChanged); others change nothing.
  virtual void ThemeContextChanged();

  // Under the lock: slide number CurrentSlideNum, null for 0 or past the end.
  ThxSlide* CurrentSlide();
  int CurrentSlideNum() const { return FCurrentSlideNum; }
  // Stores the number under the lock when it differs (no undo, not live),
  // then SelectionChanged.
  void SetCurrentSlideNumLow(int Value);

  // ---- Slides and navigation (ZV.Presentations.Navigation.cpp)
  // The current number stays 0 or within 1..SlideCount after each of these.
  // Appends a new slide in one undo step; the first slide of a presentation
  // without a current slide becomes current (an undoable change).
  ThxSlide* CreateSlide();
  // Appends a new slide (temporary row id, the undo stack) and logs its
  // creation; the current slide stays. MasterSlide is not used.
  ThxSlide* CreateSlide(ThxSlide* MasterSlide);
  // Inserts a new slide at Index; Themed takes the layout of the slide
  // before it ("TITLE_CONTENT" in place of a "TITLE" layout, except in
  // front of the first slide). The same slide stays current.
  ThxSlide* CreateSlideAtIndex(int Index, bool Themed);
  // One undo step: a themed slide right after the current one (at the
  // front without one) becomes the current slide; with DuplicateSelected
  // and a selection, copies of the selected slides instead. Answers the
  // last slide made.
  ThxSlide* AddSlide(bool DuplicateSelected);
  // Undoable; the current number stays, whichever slide now has it.
  void MoveSlide(int CurIndex, int NewIndex);
  // Undoable: the action keeps the slide; without logging it is freed.
  void DeleteSlide(int Index);
  void ClearSlideListWithLog();
  int IndexOfSlideByUID(std::u16string_view UID);
  ThxSlide* FindSlideByUID(std::u16string_view UID);
  int IndexOfSlideByID(int64_t aRowID);
  int VisibleIndexOfSlideByID(int64_t aRowID);
  ThxSlide* FindSlideByID(int64_t aRowID);
  // Two of at least two slides share a uid (exact comparison).
  bool ContainsDuplicateUIDs();
  // RemoveSlide without freeing: the caller owns the slide (null when it
  // was not listed).
  std::unique_ptr<ThxSlide> ExtractSlide(ThxSlide* Slide);
  // Under the lock: the controller's render states that show the slide
  // hide it and take the new current slide once it is gone; the current
  // number is pulled back when it points past the end.
  void RemoveSlide(ThxSlide* Slide);
  // Through SetCurrentSlideNum; a slide not in the list changes nothing.
  void SetCurrentSlide(ThxSlide* Slide);
  // Undoable (consecutive changes make one step) and live: on the
  // controller's current presentation the slide goes on the output at once.
  // Numbers outside 1..SlideCount are ignored.
  void SetCurrentSlideNum(int Value);
  // No undo: stores the slide's number and tells the controller.
  void SetCurrentSlideLow(ThxSlide* Slide);
  ThxSlide* SelectedSlide() { return CurrentSlide(); }
  // Go live with the target on a presentation the output shows (or the
  // logo screen shows), else only move the current number.
  void FirstSlide();
  void LastSlide();
  void PrevSlide();
  // At the last slide: the show ends, or with Looping starts again at
  // slide 1 (a single slide restarts). ForceRestart restarts the target.
  void NextSlide(bool ForceRestart = false);
  void PrevBuild();
  void NextBuild();
  bool AtBegOfBuilds();
  bool AtEndOfBuilds();
  void ResetSlidesToStart();
  // The current slide's progress reported to the controller (when
  // UpdateController) and the automatic advance (when DoAdvance): a slide
  // whose progress reached its duration advances once. True when the
  // controller's values changed.
  bool CalculateProgress(bool DoAdvance, bool UpdateController);

  // ---- Geometry (ZV.Presentations.Geometry.cpp)
  // The controller's sizes, or without one the presentation's own; writing
  // one that differs from the own field stores it and runs
  // OutputSizeChanged.
  TRect OutputSize() const;
  void SetOutputSize(const TRect& Value);
  TRect TargetSize() const;
  void SetTargetSize(const TRect& Value);
  TRect ActualTargetSize() const;
  int OutputWidth() const;
  int OutputHeight() const;
  double OutputAspect() const;
  int TargetArea() const;
  void OutputSizeChanged();
  const std::u16string& AspectRatioStr() const { return FAspectRatioStr; }
  // Undoable; a changed text recomputes the aspect dims under the lock.
  void SetAspectRatioStr(const std::u16string& Value);
  double AspectRatio() const { return FAspectRatio; }
  const ThxContextAspectDims& AspectDims() const { return FAspectDims; }
  // The letterbox of the presentation's aspect inside its output; with a
  // renderer, constrained elements keep their own aspect when the
  // presentation's aspect changes. Re-entered calls return at once.
  void CalculateAspectDims();
  // Dims for the output and target sizes and Aspect (0: the output's);
  // neutral when the output has no width or no height.
  void ComputeAspectDims(ThxContextAspectDims& Dims, bool UseOutputAspect, double Aspect) const;
  // The next calculation captures nothing (a copy starts afresh).
  void ResetCalculateAspectDimsInited() { FCalculateAspectDimsInited = false; }
  // The whole slide on the screen: the content rectangle.
  ThxVectorRectF OutputRect() const;
  // Element space through the letterbox to the render context's spaces;
  // all but ElementToScreen and the target conversions need a controller
  // with a renderer (empty answers without one).
  TPointF ValToElement(const TPointF& Value, bool ValueZoomed) const;
  TPointF MouseValToElement(const TPointF& Value, bool ValueZoomed) const;
  TPointF MouseToElement(const TPointF& MousePoint) const;
  TPointF ElementToVal(const TPointF& Value, bool ResultZoomed) const;
  TPointF ElementToValPt(const TPointF& Value, bool ResultZoomed) const;
  TPointF TargetValToElement(const TPointF& Value) const;
  TPointF ElementToTargetVal(const TPointF& Value) const;
  TPointF TargetValToScreen(const TPointF& Value, bool ResultZoomed) const;
  ThxVectorRectF ElementToScreen(const ThxVectorRectF& ElementDims) const;
  ThxVectorRectF ElementToMouse(const ThxVectorRectF& ElementDims) const;
  ThxVectorRectF ScreenToElement(const ThxVectorRectF& ScreenRect) const;
  ThxVectorRectF ElementToWorld(const ThxVectorRectF& ElementDims) const;
  ThxVectorRectF ElementToWorldPaint(const ThxVectorRectF& ElementDims) const;
  ThxVectorRectF WorldToElement(const ThxVectorRectF& ElementDims) const;

  // ---- Undo (ZV.Presentations.PresentationUndo.cpp)
  // Itself, then the slides, then the themes, then the themes in limbo.
  bool FindUndoObject(const TGUID& ID, IhxUndoAwareObject*& UndoAwareObject) override;
  using ThxBeginEndUndoObject::InitUndoStackInfo;
  // The stack goes to the theme list (and its themes) and to every slide.
  void InitUndoStackInfo(const IhxUndoStackPtr& UndoStack) override;
  // Every begin is paired with one end (also when the work raises); an end
  // closes a stack sequence exactly when its begin opened one. False (no
  // sequence on the stack) while destroying or when nothing can be logged.
  bool BeginUndoSequence(bool AllowExtend, const std::u16string& SeqName, const std::u16string& Caption);
  void EndUndoSequence();
  // The stack's last sequence may be extended and was begun by this
  // presentation with tag SeqName (any object's, for "ua-generic-selection").
  bool CanExtendUndoSequence(const std::u16string& SeqName) const;
  // Only inside a sequence of this presentation (or an external bracket)
  // while logging is possible: the action is pushed at once and then given
  // its "p-undo-action" id; the caller fills in the rest.
  bool CreateUndoAction(const std::u16string& ActionId, const std::u16string& Caption,
                        std::shared_ptr<IhxUndoActionPropSet>& Action);
  // Raises "Incorrect undo object" for an action of another object or kind.
  std::shared_ptr<IhxUndoActionPropSet> CheckUndoAction(const IhxUndoActionPtr& Action) const;
  // Lets the presentation create actions inside a sequence a caller opened
  // on the stack by itself.
  void BeginUndoLog_External();
  void EndUndoLog_External();
  // The shared selection sequence ("ua-generic-selection").
  bool BeginSelectionUpdate(bool AllowExtend, const std::u16string& Caption);
  void EndSelectionUpdate(bool CheckDeleteObsolete);
  // Replays a presentation action; an unknown id or missing values answer
  // false.
  bool UndoAction(const IhxUndoActionPtr& Action) override;
  bool RedoAction(const IhxUndoActionPtr& Action) override;
  // The slide leaves the list (and every render state) and the action owns
  // it under Key; false when it is not listed or Key is taken.
  bool MoveSlideIntoAction(ThxSlide* Slide, IhxUndoActionPropSet& Action, const std::u16string& Key);
  // The slide the action owns under Key comes back at Index (appended when
  // Index is past the end); null when the action holds none.
  ThxSlide* RestoreSlideFromAction(IhxUndoActionPropSet& Action, const std::u16string& Key, int Index);
  // The undoable metadata: a changed value is logged ("p-setstringproperty",
  // consecutive changes extending one step), stored, and the copyright
  // elements and Changed follow.
  void SetTitle(const std::u16string& Value);
  void SetAuthor(const std::u16string& Value);
  void SetCopyright(const std::u16string& Value);
  void SetAdministrator(const std::u16string& Value);
  void SetReferenceNumber(const std::u16string& Value);
  int LoggingUndoAction() const { return FLoggingUndoAction.Depth(); }

  // ---- Theming (ZV.Presentations.PresentationTheming.cpp)
  // Re-themes the presentation in one undo step ("Update Theme"): a copy of
  // GlobalTheme becomes (or refreshes) the GLOBAL theme, a copy of
  // DefaultTheme (made once per uid and revision) the theme of every slide;
  // on a fold-back or alternate output without DefaultTheme every other
  // theme leaves the list. Themes no slide uses any more leave undoably.
  void UpdateTheme(ThxPresentation* aGlobalTheme, ThxPresentation* DefaultTheme, bool ResetLayout);
  // Logged ("p-set-autotheme") on a presentation that is not a theme; a
  // theme ignores the write. Re-themes nothing by itself.
  void SetAutoTheme(bool Value);
  // The field alone (copies, undo).
  void SetAutoThemeLow(bool Value) { FAutoTheme = Value; }
  // True for null, GLOBAL and BLANK themes, and for a theme that is some
  // slide's theme or holds some slide's master slide.
  bool IsThemeUsed(ThxPresentation* Theme);
  // A listed theme that is not used leaves the list: into limbo with an
  // undo action ("p-delete-theme") when one can be logged, else freed.
  void DeleteThemeIfNotUsed(ThxPresentation* Theme);
  // The undoable removal of a theme: out of the theme list (render states
  // showing it cleared) into the limbo list, owned by Action as "theme-obj"
  // with "state-undo" true; and back, answering the "state-undo" read first.
  // (ZV.Presentations.PresentationUndo.cpp, with the other objects that
  // actions hold.) A theme that is not in the list is left alone.
  void MoveThemeToLimbo(ThxPresentation* Theme, IhxUndoActionPropSet& Action);
  bool RestoreThemeFromLimbo(IhxUndoActionPropSet& Action);
  // The theme Action holds in limbo, null when none.
  static ThxPresentation* LimboTheme(IhxUndoActionPropSet& Action);
  // The themes taken out of the list and kept alive by undo actions.
  const std::vector<ThxPresentation*>& UndoLimboList() const { return FUndoLimboListLow; }
  bool InUndoLimbo() const { return FUndoLimboListExt != nullptr; }
  // Inside updates of the controller and the presentation, every slide
  // re-links its followers' elements.
  void FixChildSlides();
  // Rolls the tokens of the master slides' presentations (theirs first)
  // into this presentation's store, once per WantFixTokens.
  void FixTokens();
  // Under the lock: AutoTheme and every slide at its theme's defaults
  // (IsThemeDefault: with only the elements that follow a theme counted);
  // IsSongDefault also wants no aspect ratio of its own and no looping.
  bool IsDefault();
  bool IsThemeDefault();
  bool IsSongDefault();

  // ---- Selection editing and clipboard (ZV.Presentations.PresentationSelection.cpp)
  // The selected slides are the visible ones marked selected, and always
  // the current slide; each operation walks them in list order under the
  // lock, inside updates of the controller and the presentation, so their
  // notices run once at the end. The four apply operations do nothing on a
  // theme or in the theme editor. Each fill command is one undo step, and
  // so is each section write.
  void SetSelectedFillOff(ThxFillSection FillSection);
  void SetSelectedFillColor(ThxFillSection FillSection, const ThxPropertySet& StyleProperties);
  void SetSelectedFillGradient(ThxFillSection FillSection, const ThxPropertySet& StyleProperties);
  void SetSelectedFillMedia(ThxFillSection FillSection, const ThxPropertySet& StyleProperties);
  void SetSelectedFillOpacity(ThxFillSection FillSection, const ThxPropertySet& StyleProperties);
  // The slides' own style value.
  void SetSelectedSlidesSectionValue(const std::u16string& Section, const std::u16string& FieldName,
                                     ThxFieldType FieldType, const ThxVariant& Value);
  // One field of the selected elements.
  void SetSelectedSectionValue(const std::u16string& Section, const std::u16string& FieldName,
                               ThxFieldType FieldType, const ThxVariant& Value, bool IsTextProperty);
  void SetSelectedTextAttribute(double TextSize, TaeAttributeVar Attrib, const ThxVariant& Value);
  // StyleProperties is cleared first, then gathers every selected slide's
  // styles; the attributes merge those of every selected text.
  void GetSelectedStyles(ThxPropertySet& StyleProperties);
  void GetSelectedTextAttributes(TaeTextAttributes& SelTextAttrib, TaeParagraphAttributes& SelParaAttrib);
  void ApplySelectedSlidesToTheme();
  void ApplySelectedFillToTheme(ThxFillSection FillSection);
  void ApplySectionsToTheme(const std::vector<std::u16string>& Sections);
  // One undo step: the selected elements' fill and sections go to the theme.
  void ApplySelectedToTheme();
  // One undo step; SelectedOnly false resets every visible slide.
  void ResetSlide(bool SelectedOnly);
  void ResetSelectedFill(ThxFillSection FillSection);
  void ResetSections(const std::vector<std::u16string>& Sections);
  void ResetSelected();
  // The bitwise or of the selected slides' levels (0 when none).
  int SelectedLevel();
  // Of the current slide's elements: the kinds selected and the focused
  // one's (empty and etNone without a current slide).
  ThxSlideElementTypes SelectedTypes();
  ThxSlideElementType FocusedType();
  // Every slide unselected, each as its own undoable change.
  void UnSelectSlides();
  // The row ids of the selected slides in list order, and back: a slide is
  // selected exactly when its row id is listed.
  std::vector<int64_t> CreateSelectedList();
  void UpdateSelected(std::vector<int64_t> SelectedList);
  void DeleteObsoleteElements();
  // The clipboard: a selection copy of the presentation (only the selected
  // slides, their themes with them) goes to the registered holder, logging
  // no undo action. Cutting then deletes the selected elements of the
  // current slide. Nothing without a holder or a selected slide.
  void CopyToClipboard(ThxPresentationPasteItem PasteItem);
  void CopySelectedElementsToClipboard() { CopyToClipboard(piSelectedElements); }
  void CopySelectedSlidesToClipboard() { CopyToClipboard(piSelectedSlides); }
  void CutSelectedElementsToClipboard();
  // One undo step: the selected elements of the held copy's current slide
  // are copied into the current slide (FlattenSource changes nothing).
  void PasteElements(bool FlattenSource);
  bool CanCopySelectedElements();
  bool CanCutSelectedElements() { return CanCopySelectedElements(); }
  bool CanCopySelectedSlides();
  bool CanPasteElements();
  // Copies of Source's selected elements on top of Dest, selected in place
  // of Dest's selection; a copy never lies exactly on another element (it
  // steps 0.025 right and down until free), and a theme element whose
  // counterpart Dest hides shows that element again instead.
  void CopySelectedElementsInto(ThxSlide* Source, ThxSlide* Dest);

  // Derived properties.
  ThxPresentationList* Owner() const { return FOwner; }
  ThxShowController* ShowController() const;
  // The top presentation's DPI helper: at creation its controller's, or a
  // new one without controller. Writing it on a theme changes nothing.
  std::shared_ptr<IhxDPIHelper> DPIHelper();
  void SetDPIHelper(std::shared_ptr<IhxDPIHelper> Value);
  IhxRendererView* Renderer() const;
  std::shared_ptr<IhxContext> Context() const;
  ThxPresentationDisplayType DisplayType() const;
  void SetDisplayType(ThxPresentationDisplayType Value) { FDisplayType = Value; }
  bool IsTheme() const { return FOwner && FOwner->IsThemeList(); }
  bool IsThemeEditor() const;
  bool IsThemeEdit() const { return IsTheme() || IsThemeEditor(); }
  bool IsThemeType() const { return IsThemePresentationType(FPresentationType); }
  bool IsGlobal() const { return Fuid == u"GLOBAL"; }
  bool IsBlankTheme() const { return Fuid == u"BLANK"; }
  // 1 outside theme editing; 8 for the GLOBAL theme under edit, else 4.
  int Level() const;
  // The presentation that owns the theme chain this one sits in.
  ThxPresentation* TopPresentation();

  // Theme lookups and the re-link of slides with their theme slides.
  // The presentation itself when its uid is "GLOBAL", else the first
  // "GLOBAL" of its siblings (for a theme) or of its own theme list.
  ThxPresentation* GlobalThemeInternal();
  ThxPresentation* GlobalTheme();
  // Global style values by group, section and field (ZV.Presentations.Globals.cpp):
  // the global theme's globals first, then the built-in defaults of the same
  // group and section. Globals is null without a global theme.
  ThxPropertySet* Globals();
  const ThxPropertySet* GetGlobalStylePropertySet(const std::u16string& Group, const std::u16string& Section);
  ThxVariant GetGlobalStylePropertyValue(const std::u16string& Group, const std::u16string& Section,
                                         const std::u16string& FieldName);
  // False without a global theme; a value of another type never survives.
  bool SetGlobalStylePropertyValue(const std::u16string& Group, const std::u16string& Section,
                                   const std::u16string& FieldName, ThxFieldType FieldType, const ThxVariant& Value);
  bool MessageAlertOptionEnabled();
  void SetMessageAlertOptionEnabled(bool Value);
  int MessageScrollSpeed();
  void SetMessageScrollSpeed(int Value);
  // The theme of the slide at SlideIndex, else of the slide before it, else
  // of the first later slide with one; else the first theme of the list
  // (the second when the first is "GLOBAL" and there are more).
  ThxPresentation* GetNearestTheme(int SlideIndex);
  // The built-in default theme of the presentation's type (raises while no
  // default-theme lookup is registered).
  ThxPresentation* BlankTheme() const;
  // Slides of other presentations that use this one as their theme: the
  // slide's theme becomes this presentation, and drops it on removal.
  void AddChildSlide(ThxSlide* Slide);
  void RemoveChildSlide(ThxSlide* Slide);
  const std::vector<ThxSlide*>& ThemeChildSlides() const { return FChildSlides; }
  // How many times a slide made this presentation its theme.
  int SlideThemeSetCount() const { return FSlideThemeSetCount; }
  void IncSlideThemeSetCount() { ++FSlideThemeSetCount; }
  // With CheckLock, update action 0x10 (every slide here and in the themes
  // wants a fix) and 0x20 (only the slides that already want one).
  void FixThemeConnection(bool CheckLock);
  void FixThemeConnectionSlides(bool CheckLock);

  // ---- Copies of whole presentations (ZV.Presentations.PresentationCopy.cpp)
  // The slide with aSlide's uid when Merge finds one, else a new one, made a
  // copy of aSlide with its theme.
  ThxSlide* AddOrReplaceSlide(ThxSlide* aSlide, bool Merge, bool SelectionCopy);
  // Becomes a copy of Src (nothing for itself); Deep also copies the themes
  // and the slides, with SelectionCopy only the selected slides.
  void Assign(ThxPresentation* Src, bool Deep, bool SelectionCopy);
  // Src's slides merged into the slides of the same uid, the others added,
  // all put in Src's order.
  void Merge(ThxPresentation* Src);
  // A deep copy of Src that slides of other presentations following this
  // one's slides keep following.
  void ReApply(ThxPresentation* Src);
  // The library loader inserts Src's slides at Index (one undo step); Index
  // comes back past them.
  void AddPresentationAtIndex(ThxPresentation* Src, int& Index, bool ReUseRowIDs);
  // The library row ids (and with WantSelection the selection) of a saved
  // copy of this presentation; nothing when it is no copy of this state.
  void UpdateRowIDsAndSelected(ThxPresentation* Presentation, bool WantSelection);
  // AddSlide's duplicating branch: a themed copy of every selected slide
  // after the last selected one, the copies made selected and the last of
  // them current. Null (nothing done) when no slide is selected.
  ThxSlide* DuplicateSelectedSlides();
  // A new resource of the kind from the resource factory; null for a kind
  // without class.
  std::unique_ptr<ThxShowResource> CreateResource(ThxShowResourceType ResourceType, const std::u16string& UID);
  // Inside an update of Element: a new text resource becomes its foreground
  // (mofText added). Null when no text class is registered.
  static ThxShowResource* CreateTextResource(ThxSlideElement* Element, const std::u16string& UID);
  void DoFixThemeConnection();
  void SetWantFixThemeConnection(bool Value);
  bool InFixThemeConnection() const { return FInFixThemeConnection; }
  // Marks this presentation and every one up its theme chain.
  void WantFixTokens();
  bool WantFixTokensFlag() const { return FWantFixTokens; }
  void SetWantFixTokensFlag(bool Value) { FWantFixTokens = Value; }
  // Set while a slide of this presentation auto-sizes its texts.
  bool InAutoSizeTextElements() const { return FInAutoSizeTextElements; }
  void SetInAutoSizeTextElements(bool Value) { FInAutoSizeTextElements = Value; }
  std::u16string ContentUID() const { return ContentLayoutName(FPresentationType); }
  // "License_Info" of section "Song_Copyright_Attributes" of element
  // "COPYRIGHT" on slide "SONG"; empty when either is missing.
  std::u16string LicenseInfo();
  int SlideCount();
  int VisibleSlideCount();
  // Under the lock; raises EArgumentOutOfRangeException outside the list.
  ThxSlide* Slides(int Index);
  ThxSlideList& SlideList() { return *FSlideList; }
  ThxPresentationList& Themes() { return *FThemes; }
  ThxPropertySet& GlobalsPtr() { return *FGlobals; }
  ThxBitmap* Thumbnail() const { return FThumbnail.get(); }
  // The frame that rendered the thumbnail stores it.
  void SetThumbnail(std::unique_ptr<ThxBitmap> Value);

  // Fields.
  ThxPresentationType PresentationType() const { return FPresentationType; }
  // A media item that takes slides of another presentation becomes a
  // presentation (the loader's insertion).
  void SetPresentationType(ThxPresentationType Value) { FPresentationType = Value; }
  bool Modified() const { return FModified; }
  bool Destroying() const { return FDestroying; }
  bool AutoTheme() const { return FAutoTheme; }
  const std::u16string& UID() const { return Fuid; }
  void SetUID(std::u16string Value) { Fuid = std::move(Value); }
  const std::u16string& RevUID() const { return FRevUID; }
  void SetRevUID(std::u16string Value) { FRevUID = std::move(Value); }
  const std::u16string& GlobalUID() const { return FGlobalUID; }
  void SetGlobalUID(std::u16string Value) { FGlobalUID = std::move(Value); }
  int64_t dbid() const { return Fdbid; }
  void Setdbid(int64_t Value) { Fdbid = Value; }
  bool Deleted() const { return FDeleted; }
  void SetDeleted(bool Value) { FDeleted = Value; }
  bool Ready() const { return FReady; }
  void SetReady(bool Value) { FReady = Value; }
  int ErrorNo() const { return FErrorNo; }
  void SetErrorNo(int Value) { FErrorNo = Value; }
  bool Looping() const { return FLooping; }
  void SetLooping(bool Value) { FLooping = Value; }
  bool ForceStyles() const { return FForceStyles; }
  void SetForceStyles(bool Value) { FForceStyles = Value; }
  double ModifiedDate() const { return FModifiedDate; }
  void SetModifiedDate(double Value) { FModifiedDate = Value; }
  bool Volatile() const { return FVolatile; }
  void SetVolatile(bool Value) { FVolatile = Value; }
  int OrderIndex() const { return FOrderIndex; }
  void SetOrderIndex(int Value) { FOrderIndex = Value; }
  bool WantThumbnail() const { return FWantThumbnail; }
  void SetWantThumbnail(bool Value) { FWantThumbnail = Value; }
  const std::u16string& Description() const { return FDescription; }
  void SetDescription(std::u16string Value) { FDescription = std::move(Value); }
  const std::u16string& Tags() const { return FTags; }
  void SetTags(std::u16string Value) { FTags = std::move(Value); }
  const std::u16string& Notes() const { return FNotes; }
  void SetNotes(std::u16string Value) { FNotes = std::move(Value); }
  int64_t VendorID() const { return FVendorID; }
  void SetVendorID(int64_t Value) { FVendorID = Value; }
  const std::u16string& Title() const { return FTitle; }
  const std::u16string& Author() const { return FAuthor; }
  const std::u16string& Copyright() const { return FCopyright; }
  const std::u16string& Administrator() const { return FAdministrator; }
  const std::u16string& ReferenceNumber() const { return FReferenceNumber; }

 protected:
  // Acts on the flags gathered while updates were open, in this order:
  // 0x02 SlideMinMaxChanged, 0x10 and 0x20 the theme re-links, 0x01
  // Changed, 0x100 ThumbnailChanged, 0x08 the controller's ShowChanged,
  // 0x200 CurrentSlideChanged, 0x04 SelectionChanged, 0x40 Invalidate, the
  // copyright bit 0x80 before all of them.
  void DoUpdate(uint32_t Flags) override;

 private:
  friend class ThxPresentationList;
  friend class ThxSlide;
  ThxPresentation(ThxPresentationList* aOwner, ThxPresentationType PresentationType);
  void Construct(ThxPresentationList* aOwner);
  // The update action Flag; acting now, Notice goes to the controller when
  // this is its current presentation.
  void NoticeIfCurrent(uint32_t Flag, void (*Notice)(ThxShowController&));
  // Clears every render state of Controller that shows a slide of this
  // presentation or of one of its themes.
  void ClearRenderStatesOf(ThxShowController& Controller);
  // Under the lock: the slide leaves every render state and the slide list
  // (handed back when it was still listed).
  std::unique_ptr<ThxSlide> DetachSlide(ThxSlide* Slide);
  bool ProcessUndoAction(const IhxUndoActionPtr& Action, bool Redo);
  bool ApplyUndoAction(IhxUndoActionPropSet& Action, bool Redo);
  // The undoable string properties share one logging and one setter table.
  void SetStringProperty(const std::u16string& Key, const std::u16string& Value);
  bool SetStringPropertyByKey(const std::u16string& Key, const std::u16string& Value);
  // The theme leaves the list: into limbo with an action when one can be
  // logged, else freed.
  void DropTheme(ThxPresentation* Theme);

  bool FDestroying = false;
  ThxPresentationList* FOwner = nullptr;
  std::unique_ptr<ThxPresentationList> FThemes;
  std::shared_ptr<IhxDPIHelper> FDPIHelper;
  std::unique_ptr<ThxPropertySet> FGlobals;
  std::unique_ptr<ThxSlideList> FSlideList;
  int FLoadCount = 0;
  bool FAutoTheme = true;
  ThxPresentationDisplayType FDisplayType = dtMain;
  ThxLazyEvent FPaintEvent;
  bool FForceStyles = false;
  bool FReady = true;
  int FErrorNo = 0;
  ThxPresentationType FPresentationType;
  int FCurrentSlideNum = 0;
  std::u16string FTitle, FAuthor, FDescription, FTags, FCopyright, FAdministrator, FReferenceNumber;
  int64_t FVendorID = 0;
  std::u16string FNotes;
  std::u16string FGlobalUID;
  std::u16string Fuid;
  std::u16string FRevUID;
  int64_t Fdbid = 0;
  bool FDeleted = false;
  std::atomic<int> FDeleteLockCount{0};
  double FModifiedDate = 0;
  ThxRevision FLayoutRev;
  ThxRevision FThumbDesiredRev;
  int64_t FThumbRev = 0;
  std::unique_ptr<ThxBitmap> FThumbnail;
  bool FWantThumbnail = false;
  bool FVolatile = false;
  bool FLooping = false;
  int FOrderIndex = 0;
  bool FModified = false;
  std::vector<ThxSlide*> FChildSlides;
  int FSlideThemeSetCount = 0;
  bool FInFixThemeConnection = false;
  bool FWantFixTokens = false;
  bool FInAutoSizeTextElements = false;
  ThxUndoSequenceNesting FLoggingUndoAction;
  // Themes in limbo (owned by their undo actions, not by this list), and on
  // a theme in limbo the list that names it.
  std::vector<ThxPresentation*> FUndoLimboListLow;
  std::vector<ThxPresentation*>* FUndoLimboListExt = nullptr;
  // Geometry (ZV.Presentations.Geometry.cpp).
  TRect FOutputSize;
  TRect FTargetSize;
  TRect FActualTargetSize;
  int FOutputWidth = 0;
  int FOutputHeight = 0;
  double FOutputAspect = 0;
  std::u16string FAspectRatioStr;
  double FAspectRatio = 0;
  double FAspectRatioCalc = 0;
  ThxContextAspectDims FAspectDims;
  bool FInCalculateAspectDims = false;
  bool FCalculateAspectDimsInited = false;
  TRect FLastOutputSize;
  TRect FLastTargetSize;
  void CaptureMaintainSpacing();
  void RefitConstrainedElements();
  void RefitAutoSizedTexts();
  // Navigation (ZV.Presentations.Navigation.cpp).
  bool NavigationIsLive();
  void GoToSlideNumber(int Number);
  void GoLiveWithCurrentSlide(ThxShowController& Controller);
  // RemoveSlide's steps around TakeOut, which takes the slide out of the
  // list (and may hand it back).
  std::unique_ptr<ThxSlide> RemoveSlideLow(ThxSlide* Slide, const std::function<std::unique_ptr<ThxSlide>()>& TakeOut);
  void RestartSlide(ThxSlide* Slide);
};

// ---- Slide ---------------------------------------------------------------

// One row of the slide's list of theme elements: the caption of its row in
// the theme element table, the element's uid, and whether it shows.
struct ThxThemeElementItem {
  std::u16string Title;
  std::u16string UID;
  bool Visible = false;
};
using ThxThemeElementItems = std::vector<std::unique_ptr<ThxThemeElementItem>>;

// What a slide needs of the live data that shows a PowerPoint show or a web
// page in its live element; the PowerPoint and web layers implement it on
// their live data.
class IhxLiveViewData {
 public:
  virtual ~IhxLiveViewData() = default;
  // A transition of the show's own runs: the element is painted meanwhile.
  virtual bool Transitioning() const = 0;
  // Set by the live controller while a slide transition leaves or enters
  // the show: the data keeps a still picture meanwhile.
  virtual void SetTransitioning(bool Value) = 0;
  // Shows slide SlideNo (from 1) of the show; web data does nothing.
  virtual void SetCurrentSlide(int SlideNo) = 0;
};

// What the slide asks of a live PowerPoint show beside IhxLiveViewData
// (the PowerPoint layer implements both on its live data): the show steps
// its own builds while it is not paused, and hears when the program
// becomes active again. A show that runs as its slides' pictures (no
// program window: LibreOffice Impress exported them) is painted as any
// slide is, and its builds step its slides.
class IhxLivePowerPointShow {
 public:
  virtual ~IhxLivePowerPointShow() = default;
  virtual bool Paused() = 0;
  virtual void PrevBuild() = 0;
  virtual void NextBuild() = 0;
  virtual void AppActivated() = 0;
  virtual bool ShownAsPictures() { return false; }
};

// Update flags of a slide.
enum : uint32_t {
  kSlideChanged = 0x01,
  kSlideMinMax = 0x02,
  kSlideSelection = 0x08,
  kSlideInvalidate = 0x10,
  kSlidePlayBackType = 0x20,
  kSlideThumbnail = 0x40,
  kSlideFixThemeConnection = 0x04,
  // Only makes the hook run for the queued change checks.
  kSlideCheckForChange = 0x80,
};

// The levels (bits of ThxSlide::Level) at which the sections of a slide and
// of its elements carry own values, as GetSetLevels gathers them.
struct ThxSlideSetLevels {
  int SlideSetLevel = 0;
  int BackgroundSetLevel = 0;
  int SlideAdvance = 0;
  int TransitionSetLevel = 0;
  int ElementSetLevel = 0;
  int ElementBKSetLevel = 0;
  int ElementFGSetLevel = 0;
  int BorderSetLevel = 0;
  int ShadowSetLevel = 0;
  int ReflectionSetLevel = 0;
  int TextSetLevel = 0;
  int TextStylesSetLevel = 0;
  int ShapeSetLevel = 0;
};

class ThxSlide : public ThxBeginEndUndoObject {
 public:
  // A slide for the list (which the caller then adds it to), holding the
  // two default elements "BACKGROUND" and "AUDIO".
  explicit ThxSlide(ThxSlideList* aOwner);
  ~ThxSlide() override;
  ThxSlide(const ThxSlide&) = delete;
  ThxSlide& operator=(const ThxSlide&) = delete;
  // Leaves the presentation (its list and its controller's render states)
  // and lets every element leave the slide. Hands back the slide when it
  // was still listed, so that it is never left without an owner.
  std::unique_ptr<ThxSlide> PrepareForDestroy();
  // Leaves its theme, its master and its followers, as destruction does.
  void ReleaseSlideLinks();

  void Lock();
  void UnLock();
  bool TryLock();

  ThxSlideElement* Elements(int Index) const;
  int ElementCount() const;
  ThxSlideElementList& ElementList() { return *FElementList; }
  ThxSlideElement* CreateElement(ThxSlideElementType ElementType, int InsertIndex);
  // Deletes every element in one undo sequence, then makes the two default
  // elements again.
  void ClearElements();
  int IndexOfElementByUID(std::u16string_view UID) const;
  ThxSlideElement* FindElementByUID(std::u16string_view UID) const;
  // Under the lock: the lowest element of the kind, null when none.
  ThxSlideElement* GetElementFromType(ThxSlideElementType ElementType);
  std::u16string NextUID(std::u16string_view BaseUID) const;
  std::u16string NextUIDMirror(std::u16string_view SourceUID) const;
  // Every element's Changed, inside updates of the controller, the
  // presentation and the slide, so that they act once.
  void FixChildren();
  // Called by an element that leaves the slide: out of the element list
  // (handed back when it was still there), then ElementsChanged.
  std::unique_ptr<ThxSlideElement> RemoveElement(ThxSlideElement* Element);

  int64_t LayoutRev() { return FLayoutRev.Get(); }
  void SetLayoutRev(int64_t Value) { FLayoutRev.Set(Value); }
  bool LayoutRevSpoiled() const { return FLayoutRev.Spoiled(); }
  int64_t ThumbDesiredRev() { return FThumbDesiredRev.Get(); }
  void SetThumbDesiredRev(int64_t Value) { FThumbDesiredRev.Set(Value); }
  bool ThumbRevSpoiled() const { return FThumbDesiredRev.Spoiled(); }
  int64_t ThumbRev() const { return FThumbRev; }
  void SetThumbRev(int64_t Value) { FThumbRev = Value; }
  void SpoilThumbnail();

  // Change notices (update actions, see DoUpdate).
  void Changed();
  void UnPrepared();
  void Invalidate();
  void ElementsChanged(bool IncludeChildren);
  void ThumbnailChanged();
  void SelectionChanged();
  void SlideMinMaxChanged();
  // Has a presentation that is its controller's current one, and is that
  // presentation's current slide.
  bool IsCurrentSlide();

  void DeviceLost();
  void DeviceChanged();
  void SizeChanged();
  // Under the presentation's lock and one update of the slide, every element.
  void FontFallbacksChanged();
  // Under the lock: some element is of kind etDVD.
  bool HasDVD();

  // Live data through the elements' painters.
  // Re-evaluates the repeating media (update flag 0x20); nothing while
  // destroying.
  void PlayBackTypeChanged();
  void VolumeChanged();
  bool UpdateRepeating();
  // The largest volume any element gives the data, 0 when none.
  int GetVolumeMix(ThxShowResourceData* Data);
  void ResourceDataChanged(ThxShowResourceData* Data, uint8_t Flags);
  void CheckResourcesPrepared();
  // Under the lock: no painter's live data is still loading.
  bool Ready();
  // Under the lock: tells the controller when the slide is ready.
  void CheckReady();
  // True when every element is prepared (true without elements).
  bool GetPrepared();
  // Called when a render state takes the slide: nothing once prepared;
  // a live PowerPoint or web element alone attaches its live data, else
  // every element does, inside one update of the slide.
  void InitResourceData();
  // The element that shows the PowerPoint slide ("POWERPOINT") or the web
  // page ("WEB") of a slide whose presentation is of that kind and whose
  // controller is the live main output; null otherwise.
  ThxSlideElement* GetLivePowerPointElement();
  ThxSlideElement* GetLiveWebElement();

  // ---- Run time (ZV.Presentations.SlidePlayback.cpp)
  // Showing: PrepareShow makes the slide ready to come on (reason 0x01),
  // ShowSlide puts it on the output (reason 0x02) from its start position
  // and starts the slide-advance timer while the controller plays;
  // HideSlide pauses every element (reason 0x02) and stops the timer.
  void PrepareShow();
  void ShowSlide();
  void HideSlide();
  // Play-back commands. Play and Pause reach the elements only while the
  // slide shows; Stop resets the progress also when it does not.
  void Stop();
  void Play(uint8_t Reason);
  void Pause(uint8_t Reason);
  // Play with the operator's reason (0x04).
  void ResumePlay();
  void PlayPrev();
  void PlayNext();
  // True when any element seeks by positions the controller sets.
  bool SeekStart(bool Rewinding);
  void SeekEnd();
  // The slide-advance timer: it runs while the controller plays, and a
  // slide that advances by itself holds one animation of the controller
  // meanwhile, so the renderer keeps painting (and measuring progress).
  void StartSlideAdvance();
  void StopSlideAdvance();
  bool SlideAdvanceStarted() const { return FSlideAdvanceStarted; }
  // Positions every element, the timer and the slide's own progress.
  void SetProgress(int64_t Value);
  // Duration and progress (100-ns units) from the media of the elements,
  // the advance delay and the transition; a slide that waits for the
  // operator resumes when its progress falls below its duration again.
  void CalculateProgress();
  int64_t Duration() const { return FDuration; }
  int64_t Progress() const { return FProgress; }
  // Bookmarks: where the slide resumes when it is shown again.
  void SaveBookMark();
  // Continues where Slide (the same slide on another output) stopped.
  void SetStartPlayBackBookMarks(ThxSlide* Slide);
  bool BookMarkValid() const { return FBookMarkValid; }
  bool ForceBookMark() const { return FForceBookMark; }
  int64_t PlayBackBookMark() const { return FPlayBackBookMark; }
  // The first element (layer order) whose foreground plays a DVD.
  ThxShowResourceData* GetDVDResourceData();
  // Builds: a live PowerPoint show that is not paused steps its own
  // builds; otherwise the presentation moves to the previous or next slide
  // (a self-advancing slide that waits for the operator restarts instead of
  // going back).
  void PrevBuild();
  void NextBuild();
  // Counted holds of the elements' live data, around each preparation.
  void AquireResourceData();
  void ReleaseResourceData();
  // Three phases: shapes, text auto-size (with the controller's lock let go
  // when InThread), then the layers. A pass in the prepare thread stops
  // between elements when the thread is asked to abort.
  void PrepareSlide(bool InThread);
  // The next PrepareSlide prepares every element again.
  bool ForcePrepare() const { return FForcePrepare; }
  void SetForcePrepare(bool Value) { FForcePrepare = Value; }
  // Fits the auto-sized texts and gives the normalising texts of the
  // slides that follow one theme slide one common size. True when an
  // element of an edit view changed its size. False without a controller.
  bool AutoSizeTextElements();
  // Waits up to TimeOut ms for the controller's signal that the prepared
  // slide is ready; true when it came.
  bool WaitForPrepareEvent(uint32_t TimeOut);
  // Start position: GotoStart and GotoBookMark on a slide that does not
  // show only record what is to happen; GotoStartPosition, at show time,
  // carries it out. Quiet leaves the slide-advance timer stopped.
  void GotoStart(bool Quiet);
  void GotoBookMark(bool Quiet);
  void GotoStartPosition();
  bool WantGotoStart() const { return FWantGotoStart; }
  // A progress-bar drag: the slide-advance timer waits meanwhile.
  void ProgressStart();
  void ProgressEnd();
  // Under the lock: some element that is not internally muted has a
  // background or foreground layer at a volume above 0, not muted, whose
  // resource has sound.
  bool HasAudio();
  // The share (0 to 1) of the slide on the output; scales its volumes.
  float ViewPercent() const { return FViewPercent; }
  void SetViewPercent(float Value);
  bool WaitingForUserAction() const { return FWaitingForUserAction; }
  void SetWaitingForUserAction(bool Value) { FWaitingForUserAction = Value; }
  // The slide starts from its beginning when next shown (no lock, no undo).
  void ResetSlideToStart();
  // Its elements' rectangles are the reference the presentation re-fits
  // constrained elements from when its aspect changes; a position change
  // clears the mark.
  bool MaintainSpacing() const { return FMaintainSpacing; }
  void SetMaintainSpacing(bool Value) { FMaintainSpacing = Value; }
  // Stored layout bits, or when 0 the OR of the visible elements' bits.
  int LayoutFlag() const;
  void SetLayoutFlag(int Value) { FLayoutFlag = Value; }
  // Every element's InvalidateTextStyles.
  void InvalidateTextStyles();

  // ---- Theme connection ----
  // The theme presentation, the layout uid asked for, and the theme slide
  // found for it. Setting the theme or the uid re-links now, or when the
  // open update ends.
  ThxPresentation* Theme() const { return FTheme; }
  void SetTheme(ThxPresentation* Value);
  const std::u16string& ThemeSlideUID() const { return FThemeSlideUID; }
  void SetThemeSlideUID(const std::u16string& Value);
  void SetThemeLow(ThxPresentation* Value);
  void FixThemeConnection(bool CheckLock);
  void FixThemeConnectionLow();
  ThxSlide* FindThemeSlide(ThxPresentation* aTheme, const std::u16string& UID);
  ThxSlide* MasterSlide() const { return FMasterSlide; }
  // Matches the elements with the master's, creates followers for master
  // elements the slide lacks and puts them in the master's layer order.
  // A master that would close a loop of masters is refused.
  void SetMasterSlide(ThxSlide* Value);
  void SetMasterSlideLow(ThxSlide* Value);
  // On the master, for a follower.
  void AddChildSlide(ThxSlide* Slide);
  void RemoveChildSlide(ThxSlide* Slide);
  const std::vector<ThxSlide*>& ChildSlides() const { return FChildSlides; }
  void FixThemeElements();
  // Undoable layer move; the followers that keep the master's order move
  // the same elements.
  void MoveElement(int CurIndex, int NewIndex);
  void ReorderChildSlides(const std::u16string& CurUID, const std::u16string& NewUID);

  // ---- Moving, sizing and rotating the selection (ZV.Presentations.SlideEditing.cpp)
  // The editor's drags, in screen pixels of the edit view. Each drag
  // measures from the state every element bookmarked at the press, and
  // every call of one drag lands in one undo sequence. Without a show
  // controller (or, for sizing and rotating, its mouse-down element) they
  // do nothing.
  void SetBookMarks();
  // Every selected element at its bookmark (keyboard moves: where it is)
  // moved by Distance; with WantSnap the selection then snaps to the
  // other elements' edges and the screen grid.
  void MoveSelectedElements(const TPointF& Distance, bool WantSnap);
  // The mouse-down element sized by its handle Sizer (screen orientation),
  // snapped unless ssCtrl is held, and every other selected element by the
  // same change from its own bookmark. ssShift inverts the element's
  // aspect constraint, ssAlt sizes about the centre. An element with a
  // zero side keeps no aspect.
  void SizeSelectedElements(const TPointF& Distance, ThxSlideElementSizer Sizer, ThxShiftState Shift);
  // The angle from the mouse-down element's centre to the mouse (snapped
  // to 0 and the multiples of 45 within 5 degrees unless ssCtrl is held)
  // turns every selected element by the same change.
  void RotateSelectedElements(const TPointF& Distance, ThxSlideElementSizer Sizer, ThxShiftState Shift);
  // The element under the point, top layer first: an audio element with a
  // foreground resource, else a comment, else any; never "BACKGROUND".
  ThxSlideElement* GetElementAtPoint(const TPointF& pt);
  // The handle of a selected, unfocused element under the point, in
  // screen orientation, and that element; esNone and null when none.
  ThxSlideElementSizer GetSizerAtPoint(const TPointF& pt, ThxSlideElement*& Element);
  // The handle Rotation degrees further against the clockwise order, one
  // place per 45 degrees counted from 23; the non-frame sizers unchanged.
  static ThxSlideElementSizer RotateSizer(ThxSlideElementSizer Sizer, int Rotation);
  // The rubber band from pt1 to pt2 toggles the selection each element
  // had at the press.
  void SelectElementsInRange(const TPointF& pt1, const TPointF& pt2);

  // ---- Copies, layer moves and forwarding (ZV.Presentations.ElementCopies.cpp)
  // The layer commands the selection allows. Layers 0 and 1 (background
  // and audio) and hidden elements never take part.
  ThxElementSelectionMoveFlags GetSelectionMoveFlags();
  // Each an undo step that may extend the previous one; a moved element
  // keeps its layer from then on when its theme is reordered.
  void SelectedMoveUp();
  void SelectedMoveDown();
  void SelectedBringToFront();
  void SelectedSendToBack();
  // The 1-based position in the presentation's slide list, hidden slides
  // before it counted; 0 for a hidden slide or one not in the list, so
  // that SlideNo - 1 never indexes past the list.
  int SlideNo();
  void UnFocusElements();
  void ElementsHidden();
  // Inside an update of the slide, the element list deletes the selected
  // elements (one undo step), respectively those marked obsolete.
  void DeleteSelectedElements();
  void DeleteObsoleteElements();
  // Every element unselected inside one update of the slide; with
  // AlsoInternal their internal selection too.
  void ClearSelection(bool AlsoInternal);
  // ClearSelection(true) as an undo step that may extend the previous one.
  void UnSelectElements();
  // Element alone selected, as one selection step (the editor's press).
  void SelectSingleElement(ThxSlideElement* Element);
  // Dest's layer of that type takes Source's resource, the same object;
  // undoable, inside the caller's undo sequence.
  void MoveElementResource(ThxSlideElement* Source, ThxSlideElement* Dest, ThxElementPainterType PainterType);
  // From the top layer down, the first element that takes the text.
  bool InsertText(const std::u16string& Text);
  // Input outside the editor (a live web page, an interactive element),
  // from the top layer down until an element uses it. Presses, moves and
  // menus go to an element under the point (its painted bounds, turned
  // with it, or one of its handles); a release is offered to each in turn.
  // False (cursor 0) without a controller or renderer.
  bool KeyDown(uint16_t& Key, ThxShiftState Shift);
  bool MouseDown(ThxMouseButton Button, ThxShiftState Shift, ThxCursor& Cursor, const TPointF& Point);
  bool MouseMove(ThxShiftState Shift, const TPointF& Point, ThxCursor& Cursor);
  bool MouseUp(ThxMouseButton Button, ThxShiftState Shift, ThxCursor& Cursor, const TPointF& Point);
  bool ContextMenu(TPointF& Point, ThxMenuRef Menu);
  // Every element forgets the drag; true.
  bool DragLeave();
  // A new top element like Source with every inherited value made its own,
  // under a new uid and following no master; a theme's text copy starts
  // empty.
  ThxSlideElement* CopyElement(ThxSlideElement* SourceElement);
  // The selected elements are copied on top and the copies selected in
  // their place (the originals stay where they were); a drag begun on an
  // original goes on with its copy.
  void CloneSelectedElements();
  // Every content element that takes room from the theme's top and bottom
  // texts recalculates its push and, when the push changed, its text size.
  void CheckAllMarginLimits();
  // A full spelling check of every visible element's text.
  void SpellCheckTextResources(const std::shared_ptr<IaeSpeller>& AddictSpell);

  // ---- Styles and text attributes of the selection (ZV.Presentations.SlideSelection.cpp)
  // Below, an element takes part when it is not hidden and is selected or
  // internally selected.
  // Sets the selection mark as one undo step; clearing it unselects the
  // elements too.
  void SetSelected(bool Value);
  // The only selected element, null when none or several are; and that
  // element's foreground live data.
  ThxSlideElement* SelectedElement() const;
  ThxShowResourceData* SelectedResource() const;
  // Adds the slide's and the selected elements' style values to the
  // caller's set: a field that differs from one already there is marked
  // with "$" + field = True (the field keeps the last value), and every
  // section carries the levels it was changed at as "$set_level$".
  void GetSelectedStyles(ThxPropertySet& StyleProperties);
  void GetSelectedTextAttributes(TaeTextAttributes& SelTextAttrib, TaeParagraphAttributes& SelParaAttrib);
  // The slide's own style value, undoably.
  void SetSlideSectionValue(const std::u16string& Section, const std::u16string& FieldName, ThxFieldType FieldType,
                            const ThxVariant& Value);
  // One field of every taking part element (with IsTextProperty only those
  // with text) in one undo step; text margins arrive in target pixels and
  // are stored as fractions of the target, never while it has no size.
  void SetSelectedSectionValue(const std::u16string& Section, const std::u16string& FieldName,
                               ThxFieldType FieldType, const ThxVariant& Value, bool IsTextProperty);
  // A rich-text attribute for the taking part text elements: direct text
  // formatting, or in theme editing a change of the template styles their
  // selection uses. Nothing without a show controller. TextSize is unused.
  void SetSelectedTextAttribute(double TextSize, TaeAttributeVar Attrib, const ThxVariant& Value);
  // Whether every selected text can take the step; false without a show
  // controller, true without selected text. List levels never step in
  // theme editing.
  bool CanFontSizeAdjust(int Value);
  bool CanFontSizeInc() { return CanFontSizeAdjust(1); }
  bool CanFontSizeDec() { return CanFontSizeAdjust(-1); }
  bool CanListLevelAdjust(int Value);
  bool CanListLevelInc() { return CanListLevelAdjust(1); }
  bool CanListLevelDec() { return CanListLevelAdjust(-1); }
  // The set levels of the slide and of the elements Flag picks: 0 every
  // element with a style source or a saved theme copy, 1 of these the
  // selected ones, 2 the others, 3 every element, 4 every element with a
  // style source.
  ThxSlideSetLevels GetSetLevels(int Flag);

  // ---- Fills of selected elements (ZV.Presentations.SlideFill.cpp)
  // fsBackground changes the "BACKGROUND" element's foreground (the slide
  // background), fsElement and fsText the background layer of every taking
  // part element; audio and hidden elements never change. Each command but
  // the opacity is one undo step that may extend the previous one. Values
  // are read from the section FillSectionToStr names; an absent or mixed
  // value keeps the current state (the colour's default is no colour).
  void SetSelectedFillOff(ThxFillSection FillSection);
  void SetSelectedFillColor(ThxFillSection FillSection, const ThxPropertySet& StyleProperties);
  void SetSelectedFillGradient(ThxFillSection FillSection, const ThxPropertySet& StyleProperties);
  void SetSelectedFillMedia(ThxFillSection FillSection, const ThxPropertySet& StyleProperties);
  void SetSelectedFillOpacity(ThxFillSection FillSection, const ThxPropertySet& StyleProperties);

  // ---- Texts and live overlays (ZV.Presentations.SlideText.cpp)
  // The text queries expect the caller to hold the lock; they lock each
  // text resource while they read it. Missing elements give empty texts.
  // The element with the uid when it has text and, with CheckHidden, shows.
  ThxSlideElement* GetValidTextElement(const std::u16string& ElementUID, bool CheckHidden);
  // The element whose text stands for the slide: the song or scripture
  // text, or the first of title, subtitle and the content texts that holds
  // text (shown ones first when CheckHidden). Checks the media title first.
  ThxSlideElement* GetMainTextElement(bool CheckHidden);
  ThxTextResource* GetMainTextResource(bool CheckHidden);
  ThxTextResource* GetTextResource(const std::u16string& UID);
  // Title and content of the slide for lists, the outline and the remote:
  // TextStyle 102 for song text, 202 for scripture, else 300. A PowerPoint
  // slide without title text is called "Slide" and its number.
  void GetMainText(std::u16string& Title, std::u16string& Content, int& TextStyle);
  // The plain text of every element with text, in layer order, each
  // followed by CR LF; hidden elements are left out, but for a hidden
  // "TITLE" whose foreground plays interactively.
  std::u16string Words();
  // The first line (two with the "NextLine_Attributes" "Line_Count" above 1)
  // of the next slide's main text; empty on the last slide and while the
  // controller's options screen shows.
  std::u16string GetNextBuildText();
  // The overlays: each under the presentation's lock and inside an update
  // of the slide, every element is told (only the overlay elements act).
  // The next item is "..." and the next slide's first line, or on the last
  // slide NextItem (the next item of the schedule).
  void UpdateFoldBackNextItem(const std::u16string& NextItem, int64_t DurationLeft);
  void UpdateNurseryAlert(const std::u16string& AlertText);
  void UpdateMessageAlerts(const std::shared_ptr<IhxMessageAlerts>& MessageAlerts);
  void RefereshMessageAlerts();
  void UpdateCopyrightInfo();
  // Media slides carry a hidden "TITLE" holding the title of their media,
  // so that lists and the outline show one. Remove takes only that hidden
  // title away (undoably while a sequence is open), never a title the user
  // typed.
  void CheckMediaTitle();
  void SetMediaTitle(const std::u16string& Value);
  void RemoveMediaTitle();
  // The "BACKGROUND" element, or else "AUDIO", shows and plays its media
  // interactively.
  bool Interactive();
  // A song slide whose main text is scripture.
  bool IsScriptureSlide();
  // "Element" "ScriptureRangeID" of the element "CONTENT_SCRIPTURE"; 0 when
  // there is none.
  int64_t GetScriptureRangeID();
  // A scripture slide shows only its scripture, background and audio (and
  // on a fold-back output the fold-back overlays).
  void FixScriptureElements();
  void FixScriptureElementsLow();
  // Element's text goes to the element it duplicates and to every other
  // duplicate ("uid#n"); a change made by the sync starts no other sync.
  void SyncDuplicateText(ThxSlideElement* Element);
  // ---- Copies of whole slides (ZV.Presentations.SlideCopy.cpp)
  // Becomes a copy of Src: NewRowID 0 keeps Src's row id, an empty NewUID
  // Src's uid. On a fold-back or alternate output the slide becomes the
  // reduced slide that output shows. The slide ends linked to a theme of
  // its own presentation (or of its theme list), never to Src's. A slide
  // assigned onto itself stays as it is.
  void Assign(ThxSlide* Src, int64_t NewRowID, const std::u16string& NewUID, ThxPresentationAssignFlags Flags);
  void Assign(ThxSlide* Src, ThxPresentationAssignFlags Flags) { Assign(Src, 0, std::u16string(), Flags); }
  // Src's values taken without replacing the slide's own; elements the
  // slide lacks are appended, then all are put in Src's order.
  void Merge(ThxSlide* Src);
  // Assign keeping the slide's own uid and row id, theme included.
  void CopySlide(ThxSlide* Src);
  // The fold-back texts "NEXT_SLIDE", "FOLDBACK_CLOCK", "FOLDBACK_SI", each
  // made when missing and given a text when it has none.
  void CreateFoldBackResources();
  // A media presentation's slide, or one whose elements are all hidden but
  // a background and audio layer that play interactive media.
  bool StandAlone();
  // Before the first change of a slide of a carried theme: the hidden copy
  // "$" + uid of its unchanged state and a temporary row id (undoable).
  bool SaveThemeIfNeeded();
  // Puts the saved copy back, which then leaves the presentation; false when
  // the slide was no changed theme slide or has no copy.
  bool RestoreThemeIfNeeded();
  ThxPresentation* GetNearestTheme();
  // The presentation's BlankTheme; null without presentation.
  ThxPresentation* GetBlankTheme();
  // 1 outside theme editing; in a theme 8 for "GLOBAL", 4 for its "MASTER"
  // slide, 2 otherwise.
  int Level();
  // The hidden unchanged copy "$" + uid, null when none.
  ThxSlide* FindSavedTheme();
  bool IsModifiedTheme() const { return FIsModifiedTheme; }
  void SetIsModifiedTheme(bool Value) { FIsModifiedTheme = Value; }
  bool WantFixThemeConnection() const { return FWantFixThemeConnection; }
  void SetWantFixThemeConnection(bool Value) { FWantFixThemeConnection = Value; }
  bool WantFixThemeElements() const { return FWantFixThemeElements; }
  void SetWantFixThemeElements(bool Value) { FWantFixThemeElements = Value; }
  // Pushes a property-set action of this slide when a sequence is open and
  // logging is allowed.
  bool CreateUndoAction(const std::u16string& ActionId, const std::u16string& Caption,
                        std::shared_ptr<IhxUndoActionPropSet>& Action);

  // ---- Coordinate transforms (ZV.Presentations.ElementGeometry.cpp)
  // The presentation's transforms (through its letterbox); a slide in no
  // presentation answers empty.
  ThxVectorRectF ElementToScreen(const ThxVectorRectF& ElementDims) const;
  ThxVectorRectF ElementToMouse(const ThxVectorRectF& ElementDims) const;
  ThxVectorRectF ElementToWorld(const ThxVectorRectF& ElementDims) const;
  ThxVectorRectF ElementToWorldPaint(const ThxVectorRectF& ElementDims) const;
  ThxVectorRectF WorldToElement(const ThxVectorRectF& ElementDims) const;
  ThxVectorRectF ScreenToElement(const ThxVectorRectF& ScreenRect) const;
  TPointF ValToElement(const TPointF& Value, bool ValueZoomed) const;
  TPointF MouseValToElement(const TPointF& Value, bool ValueZoomed) const;
  TPointF MouseToElement(const TPointF& MousePoint) const;
  TPointF ElementToVal(const TPointF& Value, bool ResultZoomed) const;
  TPointF ElementToValPt(const TPointF& Value, bool ResultZoomed) const;
  // Between element fractions and target pixels; need no render context.
  TPointF ElementToTargetVal(const TPointF& Value) const;
  TPointF TargetValToElement(const TPointF& Value) const;
  TPointF TargetValToScreen(const TPointF& Value, bool ResultZoomed) const;
  // The whole slide on the screen.
  ThxVectorRectF OutputRect() const { return ElementToScreen(ThxVectorRectF::Create(0, 0, 1, 1)); }

  // ---- Painting and snapping (ZV.Presentations.SlidePaint.cpp, SlideSnap.cpp)
  // Paints the elements in layer order, static ones first (see the source
  // for the modes); nothing while paint is locked.
  void Paint(bool ClearScreen, int Mode);
  void PaintEditFrames();
  // The offset that snaps the dragged or sized selection to the other
  // elements and to the screen grid of a multi-screen output; Paint draws
  // the guide lines of the targets it lies on.
  void SnapSelection(bool Paint, TPointF& Offset);
  // The live data of the live PowerPoint or web element, when its data
  // is of that kind; null otherwise.
  IhxLiveViewData* GetLivePowerPointResourceData();
  // The live PowerPoint show runs as the slides' pictures (no program
  // window): the slide is prepared and painted as any slide is.
  bool LivePowerPointShownAsPictures();
  IhxLiveViewData* GetLiveWebResourceData();
  void LockPaint() { ++FLockPaintCount; }
  void UnLockPaint() { if (FLockPaintCount > 0) --FLockPaintCount; }
  bool PaintLocked() const { return FLockPaintCount > 0; }

  // ---- Style properties ----
  // Own value, else the master slide's (a transition parameter only from a
  // master with the same transition), else the defaults. "$revision$"
  // answers the largest along the chain, at least 1.
  ThxVariant GetStylePropertyValue(const std::u16string& Section, const std::u16string& FieldName);
  ThxVariant GetStyleFromDefaults(const std::u16string& Section, const std::u16string& FieldName);
  // True when the own field was stored with a changed value; a value equal
  // to the inherited one is not stored (unless the presentation forces
  // styles).
  bool SetStylePropertyValue(const std::u16string& Section, const std::u16string& FieldName,
                             ThxFieldType FieldType, const ThxVariant& Value);
  // The bits of the levels at which Section was changed, down the chain.
  int GetStylePropertySetLevel(const std::u16string& Section);
  void ApplyStyleProperties(const std::u16string& Section, ThxSlide* FromSlide);
  void ResetStyleProperties(const std::u16string& Section);
  // Sets or removes "@changed" of Section; queued while an update is open.
  void CheckForChange(const std::u16string& Section);
  void ClearChangedFlag();
  void ClearTransitionValues(const std::u16string& Section);
  // The transition parameters ("Value-" fields, without the prefix) of
  // Section's transition, own ones winning; owned by the caller.
  std::unique_ptr<ThxPropertySet> CreateTransitionValues(const std::u16string& Section);
  void CollectTransitionValues(ThxPropertySet& Set, const std::u16string& UID, const std::u16string& Section);
  bool Looping();
  void SetLooping(bool Value);
  bool AlwaysStartFromBeginning();
  // The slide's own "TransitionIn" "AlwaysReset" (undoable).
  void SetAlwaysStartFromBeginning(bool Value);

  // Undo: itself, then the element list.
  bool FindUndoObject(const TGUID& ID, IhxUndoAwareObject*& UndoAwareObject) override;
  using ThxBeginEndUndoObject::InitUndoStackInfo;
  void InitUndoStackInfo(const IhxUndoStackPtr& UndoStack) override;
  bool BeginUndoSequence(bool AllowExtend, const std::u16string& SequenceID, const std::u16string& Caption);
  void EndUndoSequence();
  // Joins a sequence opened elsewhere: actions can be made while it is open.
  void BeginUndoLogging();
  void EndUndoLogging();
  // Reverts what depends on the theme (ZV.Presentations.PresentationTheming.cpp):
  // every element drops its own position and, where its theme source
  // shows one, its own hidden mark; the background and audio elements
  // their own layers where the theme holds a resource.
  void ResetThemeChanged();

  // ---- Applying to and reverting to the theme, theme elements
  // (ZV.Presentations.SlideThemeEdit.cpp)
  // Each runs under the slide lock inside updates of the controller and
  // the slide and in one undo sequence of its own; every element changed
  // logs into it. The apply operations do nothing while the presentation
  // is a theme or is in the theme editor. SelectedOnly limits the walk to
  // elements that are selected or internally selected.
  // The slide's transitions, background, element fills and sections move
  // up into its theme slide, and the slide inherits them again.
  void ApplySlideToTheme();
  // The same for the selected elements' fills and sections.
  void ApplySelectedToTheme();
  void ApplySelectedFillToTheme(ThxFillSection FillSection, bool SelectedOnly);
  // With IncludeHidden a hidden element takes part too; applying "Element"
  // of an element hidden on the slide removes its theme element.
  void ApplySectionsToTheme(const std::vector<std::u16string>& Sections, bool SelectedOnly, bool IncludeHidden);
  // Back to what the theme gives: a changed slide of a carried theme takes
  // its saved copy back; any other slide drops its own fills and sections.
  // A reset started from inside a reset does nothing.
  void ResetSlide();
  // The selected elements' fills and sections only; the slide's own
  // transition and the other elements stay.
  void ResetSelected();
  void ResetSelectedFill(ThxFillSection FillSection, bool SelectedOnly);
  void ResetSections(const std::vector<std::u16string>& Sections, bool SelectedOnly);
  bool Resetting() const { return FResetting; }
  // The theme elements the slide may show or hide, in the theme element
  // table's order, each listed once: one the slide lacks but a master slide
  // holds is listed not visible.
  void LoadThemeElementList(ThxThemeElementItems& Items, bool CheckHidden);
  ThxThemeElementItems CreateThemeElementList();
  // A new top element following the nearest master slide's element with
  // the uid; null when no master slide holds one.
  ThxSlideElement* CreateThemeElement(const std::u16string& ThemeUID);
  // Shows the theme element (made from the master when the slide lacks
  // it) or hides it; a hidden element from the master that still shows its
  // default text leaves the slide into the undo action, which gives the
  // same element back on undo.
  void ShowHideThemeElement(const std::u16string& ThemeUID, bool Checked);
  // Every element but "BACKGROUND" and "AUDIO", from the top down: those
  // from the master and "TITLE" are hidden, the others deleted (undoably:
  // undo brings back the same element objects).
  void HideAllElements();
  // At its theme's defaults: no section and no element was changed at the
  // slide's level (IsThemeDefault counts only elements with a style
  // source). A hidden slide is at no default.
  bool IsDefault();
  bool IsThemeDefault();
  // A changed slide of a carried theme that no longer differs from the
  // theme at its level is reset to it. Always false.
  bool RestoreThemeIfNotModifed();
  // Replays a slide action (ZV.Presentations.SlideUndo.cpp); an unknown id
  // or missing values answer false.
  bool UndoAction(const IhxUndoActionPtr& Action) override;
  bool RedoAction(const IhxUndoActionPtr& Action) override;
  // Raises "Incorrect undo object" for an action of another object or kind.
  std::shared_ptr<IhxUndoActionPropSet> CheckUndoAction(const IhxUndoActionPtr& Action) const;
  // Copies of the whole own style set or of one section, logged once before
  // a change and once after it.
  void LogAllProperties(bool Before);
  void LogProperties(const std::u16string& Section, bool Before);
  void LogChildSlide(ThxSlide* Slide, bool Removed);

  ThxSlideList* Owner() const { return FOwner; }
  ThxPresentation* Presentation() const;
  ThxShowController* ShowController() const;
  IhxRendererView* Renderer() const;
  std::shared_ptr<IhxContext> Context() const;

  const std::u16string& UID() const { return Fuid; }
  void SetUID(std::u16string Value) { Fuid = std::move(Value); }
  int64_t RowID() const { return FRowID; }
  void SetRowID(int64_t Value) { FRowID = Value; }
  const std::u16string& Title() const { return FTitle; }
  void SetTitle(std::u16string Value) { FTitle = std::move(Value); }
  bool Hidden() const { return FHidden; }
  void SetHidden(bool Value) { FHidden = Value; }
  // The selection mark itself; Selected also counts the current slide.
  bool SelectedMark() const { return FSelected; }
  void SetSelectedMark(bool Value) { FSelected = Value; }
  // Not hidden, and marked selected or current.
  bool Selected() const;
  bool FirstSlide() const { return FFirstSlide; }
  void SetFirstSlide(bool Value) { FFirstSlide = Value; }
  bool Showing() const { return FShowing; }
  bool Destroying() const { return FDestroying; }
  ThxPropertySet& StyleProperties() { return *FStyleProperties; }
  ThxBitmap* Thumbnail() const { return FThumbnail.get(); }
  // The frame that rendered the thumbnail stores it.
  void SetThumbnail(std::unique_ptr<ThxBitmap> Value);
  const IhxEventObjPtr& PrepareEvent() const { return FPrepareEvent.Get(); }

 protected:
  // Acts on the flags gathered while updates were open, in this order:
  // the queued change checks, 0x04 FixThemeConnection, 0x02
  // SlideMinMaxChanged, 0x01 Changed, 0x40 ThumbnailChanged, 0x08
  // SelectionChanged, 0x10 Invalidate (once, so that a repaint asked for
  // during the update is not lost and no stale frame stays on air), 0x20
  // PlayBackTypeChanged.
  void DoUpdate(uint32_t Flags) override;

 private:
  friend class ThxPresentation;
  bool CanExtendSequence(const std::u16string& SequenceID) const;
  bool ProcessUndoAction(const IhxUndoActionPtr& Action, bool Redo);
  bool ApplyUndoAction(IhxUndoActionPropSet& Action, bool Redo);
  bool UndoStyleChange(IhxUndoActionPropSet& Action);
  bool ReplaySetTheme(IhxUndoActionPropSet& Action, bool Redo);
  // The master link, both masters' follower lists kept true with it.
  void LinkMasterSlide(ThxSlide* Value);
  // Runs the change checks queued while an update was open.
  void RunQueuedChangeChecks();
  // The three passes of linking a master slide: match the elements with
  // the master's, order (and create) the followers, make one follower.
  void MatchMasterElements();
  void OrderFollowers();
  bool CreateFollower(ThxSlideElement* Master, int Index);
  // The conversions of Assign for fold-back and alternate outputs.
  void AssignElements(ThxSlide* Src, ThxPresentationAssignFlags Flags, std::u16string& ThemeUID);
  bool CopyTextElement(ThxSlide* Src, const std::u16string& UID, bool AsHidden);
  void CopyMediaElements(ThxSlide* Src);
  void AddOutputTarget(const std::u16string& UID, ThxSlideElementStyleType StyleType);
  void CopyForAltOutput(bool aStandAlone, ThxSlideElement* E);
  void EnsureTextElement(const std::u16string& UID, ThxSlideElementStyleType StyleType);
  // Src's theme found (or made) in this slide's presentation or theme list.
  ThxPresentation* FindOrCopyTheme(ThxPresentation* TheirTheme, bool CopyInTheme, bool& Found);
  // The update action Flag; acting now, Notice goes to the presentation
  // when this is the current slide.
  void NoticeIfCurrent(uint32_t Flag, void (ThxPresentation::*Notice)());

  ThxSlideList* FOwner;
  bool FDestroying = false;
  std::unique_ptr<ThxSlideElementList> FElementList;
  std::u16string Fuid;
  bool FHidden = false;
  bool FShowing = false;
  bool FSelected = false;
  int64_t FRowID = 0;
  ThxRevision FLayoutRev;
  ThxRevision FThumbDesiredRev;
  int64_t FThumbRev = 0;
  std::unique_ptr<ThxPropertySet> FStyleProperties;
  bool FFirstSlide = false;
  ThxLazyEvent FPrepareEvent;
  std::unique_ptr<ThxBitmap> FThumbnail;
  std::unique_ptr<ThxHighResTimer> FStartTime;
  std::u16string FTitle;
  ThxUndoSequenceNesting FLoggingUndoAction;
  float FViewPercent = 1;
  bool FWaitingForUserAction = false;
  int FLayoutFlag = 0;
  ThxPresentation* FTheme = nullptr;
  std::u16string FThemeSlideUID;
  ThxSlide* FMasterSlide = nullptr;
  std::vector<ThxSlide*> FChildSlides;
  bool FIsModifiedTheme = false;
  bool FWantFixThemeConnection = false;
  bool FWantFixThemeElements = false;
  // Sections whose change mark is checked when the open update ends.
  std::vector<std::u16string> FCheckForChangeSections;
  int FLockPaintCount = 0;
  bool FMaintainSpacing = false;
  // Set while ResetSlide runs, so that a reset reached from inside it (the
  // theme restore) does nothing.
  bool FResetting = false;
  bool IsAtDefaults(int Flag);
  // Texts and live overlays (ZV.Presentations.SlideText.cpp).
  bool FInDuplicateText = false;
  void CopyDuplicateText(ThxSlideElement* Source, ThxSlideElement* Target);
  // The plain text of a uid's element on a presentation slide, else empty.
  std::u16string PresentationText(const std::u16string& UID);
  // Inside the presentation's lock and an update of the slide, each element.
  void ForEachElementLocked(const std::function<void(ThxSlideElement&)>& Action);
  // Run time (ZV.Presentations.SlidePlayback.cpp).
  bool NormalizeFollowers(ThxSlide* Master, ThxSlideElement* E, std::vector<ThxAutoSizeElementItem*>& Items);
  bool NormalizeSizes(const std::vector<ThxAutoSizeElementItem*>& Items);
  // What text sizing reads of the slide's own list and of each element's
  // styles, taken under the controller's lock: the prepare thread sizes
  // from it with the lock let go, while the main thread may insert or
  // erase elements (an erased one is parked until the pass ends).
  struct ThxAutoSizeEntry {
    ThxSlideElement* Element = nullptr;
    ThxTextResource* Text = nullptr;
    int Revision = 0;
    bool Hidden = false;
    bool AutoSizesText = false;
    bool Normalizes = false;
  };
  std::vector<ThxAutoSizeEntry> AutoSizeEntries();
  bool AutoSizeTextElements(const std::vector<ThxAutoSizeEntry>& Entries);
  void PrepareFoldBackTokens();
  int64_t FDuration = 0;
  int64_t FProgress = 0;
  int64_t FPlayBackBookMark = 0;
  std::shared_ptr<std::vector<uint8_t>> FPlayBackDVDBookMark;
  bool FBookMarkValid = false;
  bool FForceBookMark = false;
  bool FWantGotoStart = false;
  bool FSlideAdvanceStarted = false;
  std::atomic<bool> FForcePrepare{false};
  // Shared so that the slide frees it without knowing the formatter.
  std::shared_ptr<TaeTextFormatterWin> FTextNormalizingFormatter;
};

// Holds an undo sequence of a slide for a scope: opened on construction,
// closed also when the work raises.
class ThxScopedSlideSequence {
 public:
  ThxScopedSlideSequence(ThxSlide& Slide, bool AllowExtend, const std::u16string& SequenceID,
                         const std::u16string& Caption)
      : FSlide(Slide) {
    FSlide.BeginUndoSequence(AllowExtend, SequenceID, Caption);
  }
  ~ThxScopedSlideSequence() { FSlide.EndUndoSequence(); }
  ThxScopedSlideSequence(const ThxScopedSlideSequence&) = delete;
  ThxScopedSlideSequence& operator=(const ThxScopedSlideSequence&) = delete;

 private:
  ThxSlide& FSlide;
};

// ---- Slide element list --------------------------------------------------

class ThxSlideElementList : public IhxUndoAwareObject {
 public:
  explicit ThxSlideElementList(ThxSlide* aSlide);
  ~ThxSlideElementList() override;
  ThxSlideElementList(const ThxSlideElementList&) = delete;
  ThxSlideElementList& operator=(const ThxSlideElementList&) = delete;

  ThxSlide* Slide() const { return FSlide; }
  void SetSlide(ThxSlide* Value) { FSlide = Value; }
  int Count() const { return int(FItems.size()); }
  // Raises EArgumentOutOfRangeException outside 0..Count-1.
  ThxSlideElement* Items(int Index) const;
  int IndexOf(const ThxSlideElement* Element) const;

  // "BACKGROUND" (etNone) and "AUDIO" (etAudio), each over the whole output.
  void CreateDefaultElements();
  // Index -1 or past the end appends.
  ThxSlideElement* CreateElement(ThxSlideElementType ElementType, int Index);
  // With logging the action takes the element; without, it is freed.
  void DeleteElement(int Index);
  // Removes an element the way an editing operation does. Element null
  // means the element at Index; Index -1 means Element's index.
  void DeleteOrHideElement(ThxSlideElement* Element, int Index, bool RestoreTheme, bool* MarginCheck = nullptr);
  void DeleteSelectedElements();
  void DeleteObsoleteElements();
  void ClearElements();
  void MoveElement(int CurIndex, int NewIndex);
  // Deletes every other element named "BACKGROUND" (or "AUDIO" when Audio)
  // and moves Value to index 0 (or 1, or the last index when fewer).
  void SetBackground(ThxSlideElement* Value, bool Audio);

  int IndexOfElementByUID(std::u16string_view UID) const;
  ThxSlideElement* FindElementByUID(std::u16string_view UID) const;
  // A free uid for a new theme element: BaseUID, or BaseUID:n with the
  // lowest number not taken.
  std::u16string NextUID(std::u16string_view BaseUID) const;
  // A free uid for a copy that mirrors SourceUID's text: base#n.
  std::u16string NextUIDMirror(std::u16string_view SourceUID) const;
  bool AllPrepared() const;

  int SelectedCount() const;
  ThxSlideElement* SelectedElement() const;
  ThxSlideElementTypes SelectedTypes() const;
  ThxSlideElementType FocusedType() const;
  void UnfocusOthers(ThxSlideElement* Element);

  void DeviceLost();
  void DeviceChanged();
  void Resizing();
  void UnPrepared();
  // Counted: how many outputs hold the slide's resource data.
  void AquireResourceData();
  void ReleaseResourceData();
  int AquireCount();

  // Passed to every element in index order.
  void CheckResourcesPrepared();
  // The largest volume an element gives the data, 0 for an empty list.
  int ResourceDataVolume(ThxShowResourceData* Data);
  void ResourceDataChanged(ThxShowResourceData* Data, uint8_t Flags);
  void ProgressStart();
  void ProgressEnd();
  void Stop();
  void PlayPrev();
  void PlayNext();
  void SeekEnd();
  void VolumeChanged();
  void ElementHidden();
  void Play(uint8_t Reasons);
  void Pause(uint8_t Reasons);
  // The OR of the elements' answers.
  bool SeekStart(bool Rewinding);
  bool UpdateRepeating();

  TGUID UndoObjectID() const override { return FUndoObjectID; }
  IhxUndoStackPtr UndoStack() const override { return FUndoStack; }
  ThxUndoLogState& UndoLogState() { return *FUndoLogState; }
  bool FindUndoObject(const TGUID& ID, IhxUndoAwareObject*& UndoAwareObject) override;
  bool UndoAction(const IhxUndoActionPtr& Action) override;
  bool RedoAction(const IhxUndoActionPtr& Action) override;
  void InitUndoStackInfo(const IhxUndoStackPtr& UndoStack) override;
  void InitUndoStackInfo(const IhxUndoStackPtr& UndoStack, const TGUID& ID) override;
  bool BeginUndoSequence(bool AllowExtend, const std::u16string& SeqName, const std::u16string& Caption);
  void EndUndoSequence();
  bool CanExtendUndoSequence(const std::u16string& SeqName) const;
  bool CreateUndoAction(const std::u16string& ActionId, const std::u16string& Caption,
                        std::shared_ptr<IhxUndoActionPropSet>& Action);
  // Raises "Incorrect undo object" for an action of another object or kind.
  std::shared_ptr<IhxUndoActionPropSet> CheckUndoAction(const IhxUndoActionPtr& Action) const;
  // The action takes the element out of the list and owns it; the element
  // stops and lets go of every acquisition of its live data.
  bool MoveElementIntoAction(ThxSlideElement* Element, IhxUndoActionPropSet& Action);
  // The element the action owns comes back at its old index, holding its
  // live data as often as the list does.
  bool RestoreElementFromAction(IhxUndoActionPropSet& Action);

 private:
  friend class ThxSlide;
  friend class ThxSlideElement;
  std::unique_ptr<ThxSlideElement> TakeOut(const ThxSlideElement* Element);
  // Index -1 or past the end appends.
  void Insert(int Index, std::unique_ptr<ThxSlideElement> Element);
  // Deletes, last first, every element named UID other than Keep.
  void DeleteElementsNamed(std::u16string_view UID, const ThxSlideElement* Keep);
  // The closing steps of a bulk deletion: a changed theme slide that no
  // longer differs goes back to its theme, and the theme's top and bottom
  // texts make room again when a removed element pushed them.
  void AfterDeletions(bool MarginCheck);
  bool UndoMove(IhxUndoActionPropSet& Action, bool Redo);
  bool ProcessUndoAction(const IhxUndoActionPtr& Action, bool Redo);
  void Move(int CurIndex, int NewIndex);
  void FreeAt(int Index);
  void FreeAll();
  bool DispatchUndo(IhxUndoActionPropSet& Action, bool Redo);

  bool FDestroying = false;
  ThxSlide* FSlide;
  std::unique_ptr<ThxCriticalSection> FAquireLock;
  int FAquireCount = 0;
  IhxUndoStackPtr FUndoStack;
  TGUID FUndoObjectID;
  std::unique_ptr<ThxUndoLogState> FUndoLogState;
  ThxUndoSequenceNesting FLoggingUndoAction;
  std::vector<std::unique_ptr<ThxSlideElement>> FItems;
};

// ---- Slide element -------------------------------------------------------

// The stage of a style read that gave the value, and the element that held
// it (own, master and type default: an element of the chain; global theme:
// the theme's element). FromRootStyle: a text style read its root style.
enum class ThxStyleStage : uint8_t { ssNone, ssOwn, ssMaster, ssTypeDefault, ssGlobalTheme, ssDefaults };
struct ThxStyleOrigin {
  ThxStyleStage Stage = ThxStyleStage::ssNone;
  const ThxSlideElement* Element = nullptr;
  bool FromRootStyle = false;
};

// The phase of scrolling text: none, a new line slides in from below, the
// line moves from right to left, the line stands.
enum ThxScrollDir : uint8_t { sdNone, sdVert, sdHorz, sdStatic };

// Update flags of an element.
enum : uint32_t {
  kElementChanged = 0x01,
  kElementDims = 0x02,
  kElementContent = 0x04,
  kElementInvalidate = 0x08,
  kElementUnPrepared = 0x10,
  // Sections queued for CheckForChange while an update was open.
  kElementCheckForChange = 0x20,
};

class ThxSlideElement : public ThxBeginEndUndoObject {
 public:
  // Made by its element list, which then sets the kind.
  explicit ThxSlideElement(ThxSlideElementList* aOwner);
  ~ThxSlideElement() override;
  ThxSlideElement(const ThxSlideElement&) = delete;
  ThxSlideElement& operator=(const ThxSlideElement&) = delete;
  // Leaves the slide (the slide is told) and forgets the owner list. Hands
  // back the element when it was still listed.
  std::unique_ptr<ThxSlideElement> PrepareForDestroy();

  virtual void DeviceLost();
  virtual void DeviceChanged();

  // Change notices (update actions, see DoUpdate).
  void Changed();
  void DimsChanged();
  void UnPrepared();
  void Invalidate1();
  // The live data of a layer changed its content (update flag 0x04).
  void ContentChanged();

  // The three layers, made by the element list once the kind is set.
  void CreatePainters();
  ThxElementPainter* BackgroundPainter() const { return FBackgroundPainter.get(); }
  ThxElementPainter* ForegroundPainter() const { return FForegroundPainter.get(); }
  ThxElementPainter* ShapePainter() const { return FShapePainter.get(); }
  // Indexed by ThxElementPainterType; entries are null before CreatePainters.
  std::array<ThxElementPainter*, 3> Painters() const {
    return {FBackgroundPainter.get(), FForegroundPainter.get(), FShapePainter.get()};
  }

  // ---- Master elements and overrides (ZV.Presentations.ElementMaster.cpp)
  // The element this one follows. A master that would close a loop (an
  // element that already follows this one) is refused, and every walk
  // along the chain stops at an element it has seen.
  ThxSlideElement* MasterElement() const { return FMasterElement; }
  // With undo; the old master lets go of this child, the new one takes it.
  void SetMasterElement(ThxSlideElement* Value);
  // The link alone: no undo, no child lists.
  void SetMasterElementLow(ThxSlideElement* Value) { FMasterElement = Value; }
  void AddChildElement(ThxSlideElement* Child);
  void RemoveChildElement(ThxSlideElement* Child);
  const std::vector<ThxSlideElement*>& ChildElements() const { return FChildElements; }
  // The element whose values this one inherits: Scope 2 any master, 0 one
  // on the slide's master slide, 1 one in that master slide's presentation
  // (null when the slide has no master slide); the element itself when
  // there is none or, with MatchStyle, when it plays another role.
  ThxSlideElement* GetStyleSource(int Scope, bool MatchStyle) const;
  bool HasStyleSource(int Scope, bool MatchStyle) const;
  // The element of the slide's master slide this one follows.
  ThxSlideElement* FindMasterSlideElement() const;
  // The counterpart in the unchanged copy of a theme slide.
  ThxSlideElement* FindSavedThemeElement() const;
  bool BelongsToTheme() const;
  bool FromMaster() const { return FFromMaster; }
  void SetFromMaster(bool Value) { FFromMaster = Value; }
  // The flags stored as True fields of the own section "Overrides"; the
  // writer logs the section before and after.
  ThxMasterOverrideFlags MasterOverrides() const;
  void SetMasterOverrides(ThxMasterOverrideFlags Value);
  // The same without undo.
  void SetMasterOverridesLow(ThxMasterOverrideFlags Value);
  bool IsMasterOverride(ThxMasterOverrideFlag Flag) const { return MasterOverrides() & Flag; }
  void AddMasterOverride(ThxMasterOverrideFlag Flag, bool ForceLogging = false);
  // The flags of this element and of every style source up the chain.
  ThxMasterOverrideFlags ResolvedMasterOverrides() const;
  virtual void Assign(const ThxSlideElement* Src, ThxPresentationAssignFlags Flags);
  void Merge(const ThxSlideElement* Src);
  void AssignResources(const ThxSlideElement* Src, ThxPresentationAssignFlags Flags);
  // The own set := every value along Src's chain, the nearest one winning.
  void AssignFlattenedStyleProperties(const ThxSlideElement* Src);

  // ---- Style values (ZV.Presentations.ElementStyle.cpp)
  // The resolved value: own, master chain, type default, global theme,
  // built-in defaults; empty when no stage has it. "$revision$" reads the
  // largest revision along the chain, at least 1.
  ThxVariant GetStylePropertyValue(const std::u16string& Section, const std::u16string& FieldName) const {
    return GetStylePropertyValue(Section, FieldName, nullptr);
  }
  // The same, telling which stage and element answered.
  ThxVariant GetStylePropertyValue(const std::u16string& Section, const std::u16string& FieldName,
                                   ThxStyleOrigin* Origin) const;
  ThxVariant GetTextStylePropertyValue(const std::u16string& Section, const std::u16string& FieldName) const {
    return GetStylePropertyValue(Section, FieldName);
  }
  // True when the own set changed; a value equal to the inherited one is
  // not stored (unless the presentation forces styles).
  bool SetStylePropertyValue(const std::u16string& Section, const std::u16string& FieldName, ThxFieldType FieldType,
                             const ThxVariant& Value);
  bool SetStylePropertyValueLow(const std::u16string& Section, const std::u16string& FieldName,
                                const ThxVariant& Value, ThxFieldType FieldType);
  void ApplyStyleProperties(const std::u16string& Section, ThxSlideElement* FromElement);
  // "Text_Styles" stands for every text template style section.
  void ResetStyleProperties(const std::u16string& Section);
  void ResetStyleSections(const std::vector<std::u16string>& Sections);
  void ResetElement(bool CheckThemeRestore);
  void ResetStaticElement();
  void ResetHidden();
  // The level bits at which the section was changed, along the chain.
  int GetStylePropertySetLevel(const std::u16string& Section) const;
  bool IsDefaultText() const;
  void CheckForChange(const std::u16string& Section);
  void ClearChangedFlag();

  // Single style values.
  bool Hidden() const;
  void SetHidden(bool Value);
  int Rotation() const;
  void SetRotation(int Value);
  // The stored value alone: no undo, no notices.
  void SetRotationLow(int Value);
  uint8_t Opacity() const;
  void SetOpacity(uint8_t Value);
  bool ConstrainDims() const;
  void SetConstrainDims(bool Value);
  bool StaticElement() const;
  void SetStaticElement(bool Value);
  ThxElementBorder Border() const;
  void SetBorder(ThxElementBorder Value);
  TColor BorderColor() const;
  void SetBorderColor(TColor Value);
  int BorderSize() const;
  void SetBorderSize(int Value);
  ThxElementBorderJoin BorderJoin() const;
  void SetBorderJoin(ThxElementBorderJoin Value);
  ThxElementBorderPosition BorderPosition() const { return ebpCenter; }
  void SetBorderPosition(ThxElementBorderPosition Value);
  uint8_t BorderOpacity() const;
  void SetBorderOpacity(uint8_t Value);
  bool Shadow() const;
  void SetShadow(bool Value);
  TColor ShadowColor() const;
  void SetShadowColor(TColor Value);
  uint8_t ShadowRadius() const;
  void SetShadowRadius(uint8_t Value);
  uint8_t ShadowOpacity() const;
  void SetShadowOpacity(uint8_t Value);
  int ShadowOffset() const;
  void SetShadowOffset(int Value);
  int ShadowAngle() const;
  void SetShadowAngle(int Value);
  bool Reflection() const;
  void SetReflection(bool Value);
  int ReflectionDistance() const;
  void SetReflectionDistance(int Value);
  int ReflectionBlur() const;
  void SetReflectionBlur(int Value);
  int ReflectionSize() const;
  void SetReflectionSize(int Value);
  uint8_t ReflectionOpacity() const;
  void SetReflectionOpacity(uint8_t Value);
  ThxElementTextAutoSize TextAutoSize() const;
  void SetTextAutoSize(ThxElementTextAutoSize Value);
  bool NormalizeText() const;
  void SetNormalizeText(bool Value);
  TaeTextScrollType TextScrolling() const;
  void SetTextScrolling(TaeTextScrollType Value);
  bool WordWrapping() const;
  void SetWordWrapping(bool Value);
  int ScrollSpeed() const;
  void SetScrollSpeed(int Value);
  ThxElementVertAlignment VertTextAlignment() const;
  void SetVertTextAlignment(ThxElementVertAlignment Value);

  // ---- Text styles and auto-size (ZV.Presentations.ElementTextStyle.cpp)
  // The style role: the theme-element row's, else the stored one, else
  // estText for text, shapes and comments.
  ThxSlideElementStyleType ElementStyleType() const;
  // The role's template style number Index (from 0); 0 when none.
  int GetTemplateStyle(int Index) const;
  int DefaultTextStyle() const { return GetTemplateStyle(0); }
  int ResolveTemplateStyle(int ListLevel, int ParaStyle, int TemplateStyle) const;
  static bool DoesTextStyleExist(int TextStyle);
  // The resolved text-style set for the revision, cached per style.
  ThxTextDefaultPropertySetPtr FixTextStyles(const std::u16string& Section, int TextStyle, int64_t Revision);
  void FreeTextDefaults();
  // The text is formatted again with fresh styles, here and in every
  // follower.
  void InvalidateTextStyles();

  // ---- Text attributes (ZV.Presentations.ElementTextDefaults.cpp)
  // The character and paragraph attributes of a template style; false (both
  // null) for a number that is no template style. Revision 0 means the
  // style's current revision.
  bool GetTextStyleDefaults(int TextStyle, std::unique_ptr<TaeTextAttributes>& SelTextAttrib,
                            std::unique_ptr<TaeParagraphAttributes>& SelParaAttrib, int64_t Revision);
  // Hands the text resource the attributes of the styles it uses (-1: all;
  // with CheckRev only those whose revision moved on); true when any went.
  bool UpdateTextStyleDefaults(int TextStyle, bool CheckRev);
  // With auto-size on, a text without a stored factor stores the one of
  // the first of the role's styles that has a baseline (else style 0); off,
  // the factor goes.
  void CheckAutoSizeFactor();
  // The text resource of the foreground layer; null without text.
  ThxTextResource* TextResource() const;
  // The foreground's text shows its hint rather than a text of its own.
  bool ShowsHintText() const;
  void FontFallbacksChanged();
  // Forgets what was handed to the text resource, so every style goes again.
  void ClearTextStyleRevisions() { FTextStyleRevisions.clear(); }
  void ForceTextAutoSize();
  void ForceSiblingsTextAutoSize();
  void RequestTextAutoSize(bool ForcePrepare, bool Siblings);
  // The slide's text sizing: the "Text_Margins" revision last fitted for,
  // whether the text was normalised with its followers, and whether it was
  // ever fitted. The prepare thread writes them with the controller's lock
  // let go (the sizing pass), while the main thread may copy the element,
  // so they are atomic.
  int LastMarginRevision() const { return FLastMarginRevision.load(std::memory_order_relaxed); }
  void SetLastMarginRevision(int Value) { FLastMarginRevision.store(Value, std::memory_order_relaxed); }
  bool WasNormalized() const { return FWasNormalized.load(std::memory_order_relaxed); }
  void SetWasNormalized(bool Value) { FWasNormalized.store(Value, std::memory_order_relaxed); }
  bool HasBeenAutoSized() const { return FHasBeenAutoSized.load(std::memory_order_relaxed); }
  void SetHasBeenAutoSized(bool Value) { FHasBeenAutoSized.store(Value, std::memory_order_relaxed); }

  // ---- Undo logging (ZV.Presentations.ElementLogging.cpp)
  // Every begin is matched by an end. Actions are made only while some
  // begin (or BeginUndoLogging, which joins a sequence opened elsewhere) is
  // open and the element can log.
  bool BeginUndoSequence(bool AllowExtend, const std::u16string& SequenceID, const std::u16string& Caption);
  void EndUndoSequence();
  void BeginUndoLogging();
  void EndUndoLogging();
  bool CanExtendSequence(const std::u16string& SequenceID) const;
  bool CreateUndoAction(const std::u16string& ActionID, const std::u16string& Caption,
                        std::shared_ptr<IhxUndoActionPropSet>& Action);
  // A copy of the own section, once before a change and once after it.
  void LogProperties(const std::u16string& Section, bool Before);
  void LogChildElement(ThxSlideElement* Child, bool Removed);
  void LogChangedProperties(const std::u16string& Section, bool Before);
  // The section's "@changed" and "@mofChanged" marks, logged around.
  void MarkSectionChanged(const std::u16string& Section);

  // ---- Undo and redo (ZV.Presentations.ElementUndo.cpp)
  // Itself, then the resources and live data of the shape, foreground and
  // background layers.
  bool FindUndoObject(const TGUID& ID, IhxUndoAwareObject*& UndoAwareObject) override;
  // Replays an element action; an unknown id or missing values answer false.
  bool UndoAction(const IhxUndoActionPtr& Action) override;
  bool RedoAction(const IhxUndoActionPtr& Action) override;
  using ThxBeginEndUndoObject::InitUndoStackInfo;
  void InitUndoStackInfo(const IhxUndoStackPtr& UndoStack) override;
  // Raises "Incorrect undo object" for an action of another object or kind.
  std::shared_ptr<IhxUndoActionPropSet> CheckUndoAction(const IhxUndoActionPtr& Action) const;
  // The own section becomes the copy a "se-log-properties" action holds.
  void RestoreSectionProperties(IhxUndoActionPropSet& Action);
  // Only while logging is open: the layer lets go of its resource and live
  // data, and the logged action keeps the resource until it is undone.
  void ClearResource(ThxElementPainterType PainterType);

  // ---- Geometry (ZV.Presentations.ElementGeometry.cpp)
  // Where the element is, in element space (the output spans 0..1): its own
  // fields when it overrides its dims, else its style source's; an audio
  // element on an output with a renderer is its icon at (FX, FY).
  ThxVectorRectF Dims() const;
  void SetDims(const ThxVectorRectF& Value) { SetPosition(Value.Left, Value.Top, Value.Width, Value.Height); }
  // Index 0..3 of Dims (X, Y, Width, Height); any other index reads 0.
  float DimsValue(int Index) const;
  void SetDimsValue(int Index, float Value);
  // Rounded to 6 decimals, flips made positive, COPYRIGHT kept on the
  // bottom edge; undoable ("se-set-position"); nothing for equal values.
  void SetPosition(float X, float Y, float Width, float Height);
  // Dims in the render context's spaces; empty without a renderer.
  ThxVectorRectF ScreenDims() const;
  ThxVectorRectF MouseDims() const;
  ThxVectorRectF WorldDims() const;
  ThxVectorRectF WorldPaintDims() const;
  // ScreenDims grown by the border's outer part (line border, no shape).
  ThxVectorRectF ScreenOuterDims() const;
  // The bounds of ScreenOuterDims turned by Rotation about its centre.
  ThxVectorRectF ScreenOuterAngleDimsLow() const;
  ThxVectorRectF ScreenOuterAngleDims(bool Hot) const;
  // The far corner of Dims in target pixels.
  float TargetWidth() const;
  float TargetHeight() const;
  // Rotation unless a shape turns itself.
  int PaintRotation() const { return HasShape() ? 0 : Rotation(); }
  bool IsSimpleRotation() const;
  bool WantTextClipping() const;
  bool WantTextPolygonWrapping() const;
  ThxVectorRectF RotateIconRect() const;
  // The screen area the element paints (see the source for the flags).
  ThxVectorRectF GetPaintBounds(bool Pad, bool Rotated, bool Real, bool WithText) const;
  ThxVectorRectF MinMaxDims() const { return GetPaintBounds(true, true, false, true); }
  TPointF OffsetToElement(bool RealDims) const { return GetPaintBounds(false, false, RealDims, true).Location(); }
  // The part of the element that reaches the screen, with its shadow and
  // reflection; empty when nothing does.
  ThxVectorRectF ClipRect() const;
  // Text margins in target pixels (records of four values, not rectangles).
  TRectF Margin() const;
  float MarginLeft() const { return Margin().Left; }
  float MarginRight() const { return Margin().Right; }
  float MarginTop() const { return Margin().Top; }
  float MarginBottom() const { return Margin().Bottom; }
  TRectF MarginScaled() const;
  float MarginLeftScaled() const { return MarginScaled().Left; }
  float MarginRightScaled() const { return MarginScaled().Right; }
  float MarginTopScaled() const { return MarginScaled().Top; }
  float MarginBottomScaled() const { return MarginScaled().Bottom; }
  float MarginXScaled() const;
  float MarginYScaled() const;
  float MarginTopPush() const { return MarginPush().Top; }
  float MarginBottomPush() const { return MarginPush().Bottom; }
  TRectF MarginPush() const;
  void GetMarginDetails(TRectF& aMargin, TRectF& aMarginScaled, TRectF& aMarginPush) const;
  ThxVectorRectF ElementMarginsScaled() const;
  // The room a content element's text leaves for the small theme texts on
  // the output's top and bottom edges (element fractions); true when it
  // differs from the stored push, which Store then writes.
  bool GetTextPush(float& Top, float& Bottom, bool Store);
  bool GetTextPush(float& Top, float& Bottom) const;
  // Screen point into element pixels (turned back by Angle first).
  void ScreenToElementPoint(TPointF& P, int Angle) const;
  // A point of the painter's resource pixels into desktop pixels.
  void ResourceXYToScreen(ThxElementPainter* Painter, TPointF& pt) const;
  void GetPolygonWrapping(IhxPolygonWrapPtr& PolygonWrap, TPointF& Centerpoint);
  IhxPolygonWrapPtr GetPolygonWrappingBlendedRotation(int ResourceRotation);
  // The state an interactive move, size or rotation starts from.
  void SetBookMark();
  bool BookMarkSelected() const { return FBookMarkSelected; }
  bool BookMarkRotated() const { return FBookMarkRotated; }
  void SetBookMarkRotated(bool Value) { FBookMarkRotated = Value; }
  const ThxVectorRectF& BookMarkDims() const { return FBookMarkDims; }
  const ThxVectorRectF& BookMarkOuterDims() const { return FBookMarkOuterDims; }
  float BookMarkAspect() const { return FBookMarkAspect; }
  // Set while the user drags the element: a move then overrides the master.
  bool InDimsChange() const { return FInDimsChange; }
  void SetInDimsChange(bool Value) { FInDimsChange = Value; }
  // The line width last painted and the border's growth of the bounds.
  float LastLineWidth() const { return FLastLineWidth; }
  void SetLastLineWidth(float Value) { FLastLineWidth = Value; }
  TPointF LastBorderDiff() const { return FLastBorderDiff; }
  void SetLastBorderDiff(const TPointF& Value) { FLastBorderDiff = Value; }
  // ClipRect as it was when the kept shadow was made.
  const ThxVectorRectF& LastShadowClipRect() const { return FLastShadowClipRect; }
  // The pooled render targets this element keeps in use while it paints.
  ThxContextClientList& RenderTargetList();
  // The part of a border line of Width that lies outside the element.
  float BorderOffset(float Width) const;
  // Some painter holds a resource.
  bool HasResource() const;
  // Something of the element shows on the output: a visible background or
  // a foreground that is no hint text.
  bool IsShowing() const;

  // ---- Scrolling and live overlays (ZV.Presentations.ElementScroll.cpp)
  // The scroll state is written on the main thread and read by the paint
  // thread, always under the element's scrolling lock. Every write acts
  // only when the value changes.
  bool Scrolling();
  // Starts the scroll clock, or stops it.
  void SetScrolling(bool Value);
  ThxScrollDir ScrollDir();
  // A new phase starts from the beginning: no offset carried, the clock
  // stopped at zero, and (but for sdNone) not completed.
  void SetScrollDir(ThxScrollDir Value);
  bool ScrollCompleted();
  // Completing stops the clock.
  void SetScrollCompleted(bool Value);
  // Pixels travelled from the right edge: the output width every period,
  // which runs from 15 s at speed 0 to 1 s at speed 100 (speeds outside
  // 0..100 are held to them). A new message speed goes on from where the
  // text stands.
  float ScrollPos();
  // The vertical offset in screen pixels; while a line slides in (sdVert)
  // it eases from one element height below up to the offset over 3.2 s,
  // and the pass completes when it arrives.
  float ScrollVPos();
  float ScrollVOffset();
  void SetScrollVOffset(float Value);
  // The overlays the slide passes on; elements of other uids, and elements
  // without a text resource, do nothing. Each runs inside an update.
  // COPYRIGHT: the song's title, author, licence and copyright, or the
  // master's text when there is nothing to show.
  void UpdateCopyrightInfo();
  // NEXT_SLIDE (shown): the first line (or two) of NextItem as wide as the
  // element, then " in " and the time left when there is any.
  void UpdateFoldBackNextItem(const std::u16string& NextItem, int64_t DurationLeft);
  // NURSERY_ALERT (shown): the alert in a box fitted to it at the corner
  // the presentation's nursery "Location" names.
  void UpdateNurseryAlert(const std::u16string& AlertText);
  // MESSAGE_ALERT: the output's queue, a box one line high across the
  // output, then RefreshMessageAlerts.
  void UpdateMessageAlerts(const std::shared_ptr<IhxMessageAlerts>& MessageAlerts);
  // MESSAGE_ALERT: the queue's current message becomes the text (the next
  // one once a message scrolled through), and the element slides in or out
  // when the queue starts or stops showing; with message alerts off for
  // the presentation the element hides.
  void RefreshMessageAlerts();
  // The slide in or out starts now; started again in the middle of one, it
  // reverses from where it stands.
  void StartMessageTimer();
  // The box of an alert in output fractions: as wide as AText in the
  // style's font with the margins (or the whole width), one line high, at
  // the corner Location names (0..3: top-left, top-right, bottom-left,
  // bottom-right; other values keep the place). An empty text gives an
  // empty box; without a target size the box stays as it is.
  void FitAlertText(const std::u16string& AText, int TextStyle, bool FullWidth, int Location);
  // The message slide's state, which the painter moves on while it paints.
  bool MessageShowing() const { return FMessageShowing; }
  bool MessageTransitioning() const { return FMessageTransitioning; }
  bool WantMessageTimer() const { return FWantMessageTimer; }
  float MessageTranPercent() const { return FMessageTranPercent; }
  uint32_t MessageTranStart() const { return FMessageTranStart; }
  bool MessageChanged() const { return FMessageChanged; }
  bool WantTextChanged() const { return FWantTextChanged; }
  const std::u16string& LastSlideNextItem() const { return FLastSlideNextItem; }

  // ---- Painting (ZV.Presentations.ElementEffects.cpp, ElementEdit.cpp)
  // Prepares the background and foreground layers and, once every layer is
  // prepared, the effect textures (line border, reflection mask); a kept
  // shadow goes when what it was made from changed.
  void PrepareLayers(bool InThread);
  // Draws the element with its effects onto the current render target:
  // shadow, background, foreground with the line border, reflection. An
  // effect that cannot get its buffer or blur is left out for the frame.
  void Paint();
  // The mask that cuts the layers to the shape; null unless the shape's
  // live data has a mask that is not solid.
  std::shared_ptr<IhxTexture> GetShapeMaskTexture() const;
  // The painter's live data is video whose alpha channel is in use.
  static bool UsesVideoAlpha(const ThxElementPainter* Painter);
  // A border of some size and opacity on an element that is not invisible.
  bool HasVisibleBorder() const;
  // Something opaque fills the element: a background, or a foreground that
  // is no text, showing and not transparent.
  bool HasSolidFill() const;
  // The effect textures kept between frames (none before PrepareLayers).
  const std::shared_ptr<IhxTexture>& BorderTexture() const { return FBorderTexture; }
  const std::shared_ptr<IhxTexture>& ShadowTexture() const { return FShadowTexture; }
  const std::shared_ptr<IhxTexture>& ReflectionMask() const { return FReflectionMask; }
  float LastBorderCutSize() const { return FLastBorderCutSize; }
  // The screen area of the element buffer of the last paint; empty when it
  // painted straight to the output.
  const ThxVectorRectF& LastBufferDims() const { return FLastBufferDims; }
  // The blur of a shadow or reflection in pixels: none for a style radius
  // of 0, otherwise the zoomed radius and never less than 1.
  static int EffectBlurRadius(double Zoom, int StyleRadius);
  // Draws the editor's frame and handles of the element.
  void PaintEditFrame();
  // The editor's sizing handles are this many pixels square: 8 at the
  // editor's DPI scale, always odd so that a handle has a centre pixel.
  static int EditHandleSize(double ScaledFactor);
  // The handle centres in drawing order: the four corners, the middles
  // of the top and bottom edges, then of the left and right edges.
  static std::array<TPointF, 8> EditHandlePoints(const ThxVectorRectF& D);
  // Focused with text data.
  bool TextFocused() const;
  // The foreground text's insertion; false without text data.
  bool InsertText(const std::u16string& Text);
  // Whether a screen rectangle touches the element for a rubber-band
  // selection: the element with the handles' reach, its rotation icon,
  // and while its text is edited the text's own extent.
  bool IntersectsWith(const TRectF& aRect) const;

  // ---- Focus, editing and input (ZV.Presentations.ElementInput.cpp)
  // A copyright element takes the focus only while a theme is edited.
  bool CanFocus() const;
  // Text of a theme element in a theme being edited, or of a static
  // element elsewhere, cannot be edited.
  bool CanEdit() const;
  bool WantDBLClick() const;
  // The caret rectangle in screen pixels; false without renderer or when
  // the foreground has no caret.
  bool GetCaretDims(bool DropPoint, ThxVectorRectF& Rect);
  // Input goes to the shape, then the foreground, then (where it may) the
  // background layer, each with the point turned back into the element's
  // unrotated pixels; the first layer that handles it ends the search.
  bool KeyDown(uint16_t& Key, ThxShiftState Shift);
  // A handled menu moves Point by as much as the layer moved it.
  bool ContextMenu(TPointF& Point, ThxMenuRef Menu);
  bool MouseDown(ThxMouseButton Button, ThxShiftState Shift, ThxCursor& Cursor, const TPointF& Point);
  bool MouseMove(ThxShiftState Shift, const TPointF& Point, ThxCursor& Cursor);
  bool MouseUp(ThxMouseButton Button, ThxShiftState Shift, ThxCursor& Cursor, const TPointF& Point);
  ThxSlideElementSizer GetSizerAtPoint(const TPointF& Point);
  bool DragOver(ThxDragDataRef Data, ThxShiftState Shift, int32_t& Effect, const TPointF& Point);
  bool DragDrop(ThxDragDataRef Data, ThxShiftState Shift, int32_t& Effect, const TPointF& Point);
  // Every layer is told; always true.
  bool DragLeave();

  bool InternalMute() const { return FInternalMute; }
  // A change tells the three painters' live data.
  void SetInternalMute(bool Value);
  void SetInternalMuteLow(bool Value) { FInternalMute = Value; }

  // Prepared: FPrepared and every painter prepared; a hidden element counts
  // as prepared unless it is web or PowerPoint content (or "POWERPOINT").
  bool Prepared();
  void SetPreparedLow(bool Value) { FPrepared = Value; }
  void AquireResourceData();
  void ReleaseResourceData();
  int AquireCount();
  // The first step of preparing: attaches (or drops) the painters' live
  // data; false without controller or renderer, or with nothing to show.
  bool AttachResourceData();
  void PrepareShape(bool InThread);
  void CheckResourcesPrepared();
  bool HasShape() const;
  // Media, text, shape and comment elements (but "BACKGROUND" and "AUDIO")
  // without a shape get the default rectangle as a new shape resource.
  void AddDefaultShapeIfNeeded();
  bool HasShapeData() const;
  bool HasText() const;
  bool HasTextData() const;
  bool HasEditable() const { return HasText() || HasShape(); }
  bool HasLinearFill() const;

  // Play-back relays to the painters, which decide whether their data acts.
  void ProgressStart();
  void ProgressEnd();
  void Stop();
  void Play(uint8_t Reasons);
  void Pause(uint8_t Reasons);
  void GotoStart();
  void VolumeChanged();
  void PlayPrev();
  void PlayNext();
  bool SeekStart(bool Rewinding);
  void SeekEnd();
  bool UpdateRepeating();
  // The largest of the painters' volumes for the data, not below 0.
  int GetVolumeMix(ThxShowResourceData* Data);
  int64_t Duration();
  int64_t Progress();
  void SetProgress(int64_t Value);
  void ElementHidden();
  void ElementShown();
  void ResourceDataChanged(ThxShowResourceData* Data, uint8_t Flags);

  // Asks the owning list to remove this element as an undoable deletion does.
  void RemoveFromSlide();

  const std::u16string& UID() const { return Fuid; }
  // The message and nursery boxes: the main thread refits and rewrites
  // them under the controller's lock while they are live (the outputs made
  // at start-up, a queue that moves on), so a prepare thread reads them only
  // with that lock held. Their text is one alert line, quick to lay out.
  bool IsAlertBox() const { return Fuid == u"MESSAGE_ALERT" || Fuid == u"NURSERY_ALERT"; }
  // Keeps "BACKGROUND" at index 0 and "AUDIO" at index 1 of the list.
  void SetUID(const std::u16string& Value);

  ThxSlideElementList* Owner() const { return FOwner; }
  ThxSlide* Slide() const;
  ThxPresentation* Presentation() const;
  ThxShowController* ShowController() const;
  IhxRendererView* Renderer() const;
  std::shared_ptr<IhxContext> Context() const;

  ThxSlideElementType ElementType() const { return FElementType; }
  // The kind alone (a fill of the slide background turns its element into
  // the medium's kind): no undo, no notices.
  void SetElementType(ThxSlideElementType Value) { FElementType = Value; }
  ThxSlideElementStyleType StoredElementStyleType() const { return FElementStyleType; }
  void SetElementStyleType(ThxSlideElementStyleType Value) { FElementStyleType = Value; }
  bool IsThemeType() const { return FThemeTypeIndex != -1; }
  int ThemeTypeIndex() const { return FThemeTypeIndex; }
  int LayoutFlag() const { return FLayoutFlag; }
  float X() const { return FX; }
  float Y() const { return FY; }
  float Width() const { return FWidth; }
  float Height() const { return FHeight; }
  // Stores the four fields alone: no notice, no undo.
  void SetPositionLow(float X, float Y, float Width, float Height);
  // The rectangle (element space) and its aspect in output pixels that a
  // constrained element keeps when the presentation's aspect changes.
  const ThxVectorRectF& MaintainSpacingDims() const { return FMaintainSpacingDims; }
  double MaintainSpacingAspect() const { return FMaintainSpacingAspect; }
  void SetMaintainSpacing(const ThxVectorRectF& Dims, double Aspect) {
    FMaintainSpacingDims = Dims;
    FMaintainSpacingAspect = Aspect;
  }
  bool Focused() const { return FFocused; }
  // Logged; focusing one element unfocuses the others of its list.
  void SetFocused(bool Value);
  void SetFocusedLow(bool Value) { FFocused = Value; }
  bool Selected() const { return FSelected; }
  // Logged in the shared selection sequence; the slide hears of it.
  void SetSelected(bool Value);
  void SetSelectedLow(bool Value) { FSelected = Value; }
  bool InternalSelected() const { return FInternalSelected; }
  void SetInternalSelected(bool Value) { FInternalSelected = Value; }
  bool WantCaret() const { return FWantCaret; }
  bool WantObsoleteDelete() const { return FObsoleteDelete; }
  // True only while the controller hands the focus to an element a click
  // found selected (the slide's elements are unselected meanwhile).
  bool GainingFocus() const { return FGainingFocus; }
  void SetGainingFocus(bool Value) { FGainingFocus = Value; }
  void SetObsoleteDelete(bool Value) { FObsoleteDelete = Value; }
  bool OwnedByUndoAction() const { return FOwnedByUndoAction; }
  bool Resizing() const { return FResizing; }
  // Marks an interactive size change; the next paint makes the effect
  // textures for the new size and clears the mark.
  void SetResizing(bool Value) { FResizing = Value; }
  bool Destroying() const { return FDestroying; }
  ThxElementVertAlignment StoredVertTextAlignment() const { return FVertTextAlignment; }
  ThxPropertySet& StyleProperties() { return *FStyleProperties; }

 protected:
  // Acts on the flags gathered while updates were open, in this order:
  // 0x02 DimsChanged, 0x04 ContentChanged, 0x01 Changed, 0x10 UnPrepared,
  // 0x08 Invalidate1 (once, so that a repaint asked for during the update
  // is not lost), 0x20 the change marks of the queued sections.
  void DoUpdate(uint32_t Flags) override;

 private:
  friend class ThxSlideElementList;
  // The painter moves the message slide and the scroll phases on.
  friend class ThxElementPainter;
  // Other, or an element up Other's chain of masters, is this element.
  bool FollowsChainOf(const ThxSlideElement* Other) const;
  // On destruction: the followers lose their master, the master this child.
  void ReleaseMasterLinks();
  // New text and shapes reach the followers that do not keep their own.
  void PushContentToChildren();
  // The walk of GetStylePropertyValue; Seen holds the elements visited.
  ThxVariant GetOwnOrMasterValue(const std::u16string& Section, const std::u16string& FieldName,
                                 std::vector<const ThxSlideElement*>& Seen, ThxStyleOrigin* Origin) const;
  ThxVariant GetTypeDefaultValue(const std::u16string& Section, const std::u16string& FieldName) const;
  ThxVariant GetGlobalThemeValue(const std::u16string& Section, const std::u16string& FieldName,
                                 ThxStyleOrigin* Origin) const;
  int GetStylePropertySetLevel(const std::u16string& Section, std::vector<const ThxSlideElement*>& Seen) const;
  void ResetStyleSection(const std::u16string& Section);
  void WorkOffCheckForChange();
  void InvalidateTextStyles(std::vector<const ThxSlideElement*>& Seen);
  // Writes a single value through SetStylePropertyValue.
  void SetStyleValue(const char16_t* Section, const char16_t* FieldName, ThxFieldType FieldType,
                     const ThxVariant& Value);
  ThxVariant StyleValue(const char16_t* Section, const char16_t* FieldName) const;
  ThxPropertySet* OwnSection(const std::u16string& Section) const;
  bool ProcessUndoAction(const IhxUndoActionPtr& Action, bool Redo);
  bool ApplyUndoAction(IhxUndoActionPropSet& Action, bool Redo);
  bool UndoStyleChange(IhxUndoActionPropSet& Action);
  bool SwapResource(IhxUndoActionPropSet& Action);
  bool ApplyMasterElement(IhxUndoActionPropSet& Action, bool Redo);
  // Effect painting (ZV.Presentations.ElementEffects.cpp).
  void ReleaseEffectTextures();
  void PrepareReflectionMask(bool Force);
  void PaintBorder(ThxSlideElementBuffer* Buffer);
  std::shared_ptr<IhxTexture> MakeBlurredTexture(const ThxVectorRectF& Rect, const std::shared_ptr<IhxTexture>& Source,
                                                 int Radius);
  std::shared_ptr<IhxTexture> MakeShadowTexture(ThxSlideElementBuffer* Buffer);
  void PaintShadow(ThxSlideElementBuffer* Buffer, const std::shared_ptr<IhxTexture>& Texture);
  std::shared_ptr<IhxTexture> MakeReflectionTexture(ThxSlideElementBuffer* Buffer);
  void PaintReflection(ThxSlideElementBuffer* Buffer, const std::shared_ptr<IhxTexture>& Texture);
  double Zoom() const;

  bool FOwnedByUndoAction = false;
  bool FDestroying = false;
  ThxSlideElementList* FOwner;
  ThxSlideElementType FElementType = etNone;
  ThxSlideElementStyleType FElementStyleType = estNone;
  bool FResizing = false;
  bool FPrepared = false;
  std::unique_ptr<ThxCriticalSection> FAquireLock;
  int FAquireCount = 0;
  int FLayoutFlag = 0;
  int FThemeTypeIndex = -1;
  std::atomic<int> FLastMarginRevision{1};
  std::atomic<bool> FWasNormalized{false};
  std::atomic<bool> FHasBeenAutoSized{false};
  std::u16string Fuid;
  float FX = 0, FY = 0, FWidth = 0, FHeight = 0;
  ThxVectorRectF FMaintainSpacingDims;
  double FMaintainSpacingAspect = 0;
  bool FFocused = false;
  bool FSelected = false;
  bool FInternalSelected = false;
  bool FWantCaret = false;
  bool FObsoleteDelete = false;
  bool FGainingFocus = false;
  std::unique_ptr<ThxPropertySet> FStyleProperties;
  TGUID FNoMessageAlert;
  TGUID FLastMessageAlert;
  ThxElementVertAlignment FVertTextAlignment = evaCenter;
  bool FInternalMute = false;
  ThxSlideElement* FMasterElement = nullptr;
  std::vector<ThxSlideElement*> FChildElements;
  bool FFromMaster = false;
  ThxUndoSequenceNesting FLoggingUndoAction;
  std::vector<std::u16string> FCheckForChangeSections;
  std::unique_ptr<ThxTextDefaultItems> FTextDefaultItems;
  std::vector<int64_t> FTextStyleRevisions;
  bool FFixingTextStyles = false;
  std::unique_ptr<ThxElementPainter> FBackgroundPainter;
  std::unique_ptr<ThxElementPainter> FForegroundPainter;
  std::unique_ptr<ThxElementPainter> FShapePainter;
  // Geometry state (ZV.Presentations.ElementGeometry.cpp).
  bool FInDimsChange = false;
  float FLastLineWidth = 0;
  TPointF FLastBorderDiff;
  bool FBookMarkSelected = false;
  bool FBookMarkRotated = false;
  ThxVectorRectF FBookMarkDims;
  ThxVectorRectF FBookMarkOuterDims;
  float FBookMarkAspect = 0;
  std::shared_ptr<ThxContextClientList> FRenderTargetList;
  // Effect state (ZV.Presentations.ElementEffects.cpp): the textures and
  // what they were made for.
  std::shared_ptr<IhxTexture> FBorderTexture;
  std::shared_ptr<IhxTexture> FShadowTexture;
  std::shared_ptr<IhxTexture> FReflectionMask;
  float FLastBorderCutSize = 0;
  ThxVectorRectF FLastShadowClipRect;
  ThxVectorRectF FLastBufferDims;
  int64_t FBackgroundRevision = 0, FForegroundRevision = 0, FShadowRevision = 0, FBorderRevision = 0,
          FReflectionRevision = 0, FShapeRevision = 0, FTextRevision = 0;
  TRect FLastElementDims;
  int FLastRotation = 0;
  double FLastZoom = 0;
  // Scrolling and live overlays (ZV.Presentations.ElementScroll.cpp).
  void ResetScrolling();
  void RebaseScrollPosition();
  // The scroll speed, a new message speed rebasing the position first.
  int CurrentScrollSpeed();
  void SetNurseryText(const std::u16string& AlertText);
  void SetMessageAlertText(const std::u16string& RTF, IhxMessageAlertItem* Item);
  void StartMessageAnimation();
  void StopMessageAnimation();
  // Every child element in a theme presentation, else the element itself.
  void ForAlertTargets(const std::function<void(ThxSlideElement&)>& Action);
  std::u16string FLastSlideNextItem;
  std::shared_ptr<IhxMessageAlerts> FMessageAlerts;
  bool FWantMessageTimer = false;
  bool FMessageChanged = false;
  bool FWantTextChanged = false;
  bool FMessageTransitioning = false;
  bool FMessageShowing = false;
  bool FMessageAnimationStarted = false;
  float FMessageTranPercent = 0;
  uint32_t FMessageTranStart = 0;
  ThxCriticalSection FScrollingLock;
  bool FScrolling = false;
  ThxScrollDir FScrollDir = sdNone;
  ThxModelStopwatch FScrollTime;
  float FScrollVOffset = 0;
  float FScrollPosOffset = 0;
  bool FScrollCompleted = false;
  // -1 until the speed is first read.
  int FLastScrollSpeed = -1;
  float FLastScrollPos = 0;
};

// ---- Element buffer (ZV.Presentations.ElementBuffer.cpp) ----------------

// An off-screen render target for one element while it paints effects that
// need its own picture as a texture (reflection, shape mask, new shadow):
// the layers go into the buffer, which is then drawn back one to one over
// the screen rectangle it was made for. It covers the element's clip
// rectangle on whole pixels with 4 pixels to spare on every side, starts
// fully transparent, and never outlives the element's paint of one frame.
// Rendering thread only, under the controller's lock.
class ThxSlideElementBuffer {
 public:
  // Null when no render target could be had (the element then paints
  // straight to the output) or the element has no render context.
  static std::unique_ptr<ThxSlideElementBuffer> CreateBuffer(ThxSlideElement& Element);
  ~ThxSlideElementBuffer();
  ThxSlideElementBuffer(const ThxSlideElementBuffer&) = delete;
  ThxSlideElementBuffer& operator=(const ThxSlideElementBuffer&) = delete;

  // Once each: a second start or end does nothing.
  void StartBuffering();
  void EndBuffering();
  // Ends the buffering and draws the buffer onto the output.
  void PaintRenderBuffer();
  bool Buffering() const { return FRenderTargetSet; }

  // ClipRect on whole pixels, grown by 4: the screen area the buffer covers.
  static ThxVectorRectF BufferScreenDims(const ThxVectorRectF& ClipRect);

  ThxVectorRectF ScreenMinMaxDims;
  std::shared_ptr<IhxTexture> RenderTexture;
  TPointF Offset;
  ThxVectorRectF BufferRect;

 private:
  ThxSlideElementBuffer() = default;

  std::shared_ptr<IhxContext> FContext;
  bool FRenderTargetSet = false;
  std::unique_ptr<ThxContextBufferingInfo> FBufferingInfo;
  std::unique_ptr<ThxContextRenderTargetInfo> FSavRenderTarget;
};

}  // namespace zv
