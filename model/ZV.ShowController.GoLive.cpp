// ThxLiveShowController: going live. A request changes the controller's
// states and flags under the lock and leaves the slide to show in the
// prepare state; the slide is then prepared on the calling thread or by a
// pass of the prepare thread and handed to the frame as the paint state.
#include <memory>

#include "HX.Bitmap.h"
#include "Platform.MainThread.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsTransition.h"
#include "ZV.RendererView.h"
#include "ZV.ShowController.Live.h"
#include "ZV.SlideElementText.h"

namespace zv {
namespace {

constexpr uint32_t kUpdatePaint = 0x04;

bool IsLiveOrFoldBack(ThxPresentationDisplayMode Mode) { return Mode == dmLive || Mode == dmFoldBack; }

// Preview, live, fold-back and the transition previews: a frame is asked
// of the renderer's frame thread rather than painted on the caller's.
bool PaintsOnFrameThread(ThxPresentationDisplayMode Mode) {
  // The range test relies on the enumerators from dmLive to dmPreviewEditorTransition standing in
  // a row. A mode inserted between them would be painted on the frame thread as well.
  return Mode == dmPreview || (Mode >= dmLive && Mode <= dmPreviewEditorTransition);
}

ThxPresentation* PresentationOf(ThxSlide* Slide) { return Slide ? Slide->Presentation() : nullptr; }

// Closes the request's update and lock however the request ends.
class ThxRequestScope {
 public:
  explicit ThxRequestScope(ThxShowController& Controller) : FController(Controller) {
    FController.Lock();
    FController.BeginUpdate();
  }
  // A destructor is noexcept by default, so without noexcept(false) an exception from EndUpdate
  // would end the program instead of reaching the caller.
  ~ThxRequestScope() noexcept(false) { Close(); }
  void Close() {
    if (FClosed) return;
    // Set before the work starts. GoLivePrepare closes the scope early and the destructor calls
    // Close again, and a second run would end the update and release the lock once too often, also
    // after EndUpdate has thrown.
    FClosed = true;
    // The paint flag goes before EndUpdate so that closing the request does not act on it. The
    // frame is asked for separately, by PaintBySide or PaintThumbnail, once the slide has reached
    // its state.
    FController.RemoveUpdateFlag(kUpdatePaint);
    try {
      FController.EndUpdate();
    } catch (...) {
      FController.UnLock();
      throw;
    }
    FController.UnLock();
  }

 private:
  ThxShowController& FController;
  bool FClosed = false;
};

}  // namespace

void ThxShowController::SetPrepareAbortRequest(bool Value) {
  if (FPrepareThread) FPrepareThread->SetAbortThread(Value);
}

ThxLiveShowController::ThxLiveShowController(ThxPresentationDisplayMode DisplayMode) { SetDisplayMode(DisplayMode); }

ThxLiveShowController::~ThxLiveShowController() {
  // A pass may still run (its own or its master's): stop it before the
  // states it uses go, and let none start again.
  BeforeDestruction();
  AbortThreads();
  // A renderer paints this controller on its own thread until it is let go
  // of: that must happen while all of this controller still exists (the
  // base's destructor would leave it too late, with this part gone).
  std::unique_ptr<IhxRendererView> owned = DetachForDestruction();
  owned.reset();
  // A progress notice a frame queued for the main thread would reach a freed controller.
  platform::RemoveQueuedProcs(this);
  ThxScopedModelLock<ThxShowController> lock(this);
  FdxTransitionHandle.reset();
  FdxTransitionHandleBK.reset();
}

// ---- Requests ---------------------------------------------------------------

void ThxLiveShowController::GoLiveLow(ThxGoLiveState GoLiveState, ThxSlide* Slide, bool /*StorePrevious*/,
                                      bool BasicChange, bool WantPrepare) {
  if (GoLiveState == lsNone) return;
  // Done while the old slide is still current: KillFocus ends a running mouse drag and takes the
  // focus from the elements of the slide being left.
  if (DisplayMode() == dmEdit) KillFocus();
  // ApplyRequest takes this copy by reference and may change it: lsRestoreOptions becomes lsBlack
  // or lsLogo when that screen was up before the options. The changed value is what the prepare
  // state and GoLivePrepare get.
  ThxGoLiveState request = GoLiveState;
  {
    ThxRequestScope scope(*this);
    // Withdraws a notice queued by SlideLeftWaiting. Its procedure finds the flag down and
    // returns, so it does not act for a slide this request replaces.
    FSlideLeftWaiting = false;
    // Leaving black or the logo may still need the delayed slide. LeaveBlackOrLogo keeps it when
    // it is the current slide and clears it otherwise.
    if (request != lsUnBlack && request != lsUnLogo) ClearRenderState(rskDelayed);
    ClearRenderState(rskPrepare);
    ClearRenderState(rskPaint);
    // The running pass works for an earlier request. The abort makes PrepareLow discard that
    // result and go round again, where it finds what this request leaves in the prepare state.
    if (FInThreadPrepareSlide) SetPrepareAbortRequest(true);
    // A replaced presentation is flagged as deleted one request late. EnterSlide only notes it,
    // which gives PrepareFailed the chance to take the note back when the new slide cannot be
    // prepared.
    if (FDeletePresentation) {
      FDeletePresentation->SetDeleted(true);
      FDeletePresentation = nullptr;
    }
    if (!IsLiveOrFoldBack(DisplayMode())) FreeDeletedPresentations();
    bool applied;
    try {
      // Entering a slide makes its live data, which may fail (no backend
      // for its media, a missing file): contained as a failed preparation.
      applied = ApplyRequest(request, Slide, BasicChange);
    } catch (const EAbort&) {
      throw;
    } catch (const std::exception& e) {
      ClearRenderState(rskPrepare);
      if (Slide) PrepareFailed(Slide, e.what());
      applied = false;
    }
    // A refused request ends here, and so does one that only changed flags, such as lsClear under
    // black. With no slide in the prepare state there is nothing to prepare.
    if (!applied || !RenderStateSlide(rskPrepare)) {
      ClearRenderState(rskPrepare);
      return;
    }
    if (ThxSlide* prepared = RenderStateSlide(rskPrepare))
      if (IhxTokenDataPtr tokens = TokenDataOf(prepared->Presentation()))
        tokens->SetEditMode(IsLiveOrFoldBack(DisplayMode()) || DisplayMode() == dmPreviewTransition);
    UpdateFoldBackNextItem(FoldBackNextItem());
    // PrepareLow takes any state other than lsNone as a slide waiting, so this line is what makes
    // the request visible to a pass. A basic change is stored as lsPaint whatever was asked.
    RenderState(rskPrepare).State = BasicChange ? lsPaint : request;
  }
  // Runs after the scope, because GoLivePrepare opens an update and lock of its own. Without
  // WantPrepare the slide stays in the prepare state until a later pass or call takes it up.
  if (WantPrepare) GoLivePrepare(request, BasicChange);
}

void ThxLiveShowController::FreeDeletedPresentations() { PresentationList().FreeDeleted(); }

void ThxLiveShowController::StoreCurrentBookMark() {
  ThxSlide* current = GetCurrentSlide();
  // Under black or the logo the current slide is not what shows, and its position was already
  // saved when that screen went up. Saving again here would overwrite it.
  if (current && !FBlackScreen && !FLogoScreen) current->SaveBookMark();
}

void ThxLiveShowController::MoveFirstSlideMark(ThxSlide* Slide) {
  if (!Slide) return;
  ThxSlide* current = GetCurrentSlide();
  if (PresentationOf(Slide) == GetCurrentPresentation() && current) {
    // Within one presentation the first-slide mark moves only from a current slide that has it and
    // is not showing yet. Once the show has begun the mark stays where it is.
    if (current->Showing() || !current->FirstSlide()) return;
    current->SetFirstSlide(false);
  }
  Slide->SetFirstSlide(true);
}

void ThxLiveShowController::SetEntryPlayState(ThxGoLiveState Request, bool BasicChange) {
  if (BasicChange) return;
  const ThxPresentationDisplayMode mode = DisplayMode();
  bool playing = mode == dmPreviewEdit || mode == dmLive || mode == dmFoldBack;
  if (Request == lsLogo && OptionsActive()) playing = false;
  SetPlayState(playing ? pbsPlaying : pbsStopped);
}

// The entry steps of a request that brings a presentation on.
void ThxLiveShowController::EnterSlide(ThxGoLiveState Request, ThxSlide* Slide, bool BasicChange) {
  MoveFirstSlideMark(Slide);
  SetEntryPlayState(Request, BasicChange);
  // Read before rskCurrent is moved below. Afterwards both would describe the new slide, and the
  // presentation being replaced could no longer be told.
  ThxSlide* current = GetCurrentSlide();
  ThxPresentation* currentPresentation = GetCurrentPresentation();
  if (Slide != current && DisplayMode() != dmEdit && Request != lsOptions && AutoCleanup && current &&
      currentPresentation != BlackPresentation && currentPresentation != LogoPresentation) {
    ThxSlide* bookmark = RenderStateSlide(rskBookmark);
    // A presentation the bookmark points into must survive, since lsRestoreBookMark goes back to
    // it. Example: with A current, no bookmark and AutoCleanup on, a slide of B marks A; with a
    // bookmark in A, A is left alone.
    if (!bookmark || PresentationOf(bookmark) != currentPresentation) FDeletePresentation = currentPresentation;
  }
  SetRenderStateSlide(rskCurrent, Slide);
  ThxPresentation* presentation = Slide->Presentation();
  presentation->SetCurrentSlideLow(Slide);
  InvalidateProgress();
  // All slides go back to their start before the bookmark is applied. The other way round, the
  // reset would wipe out the position GotoBookMark has just restored.
  for (int i = 0; i < presentation->SlideCount(); ++i) presentation->Slides(i)->ResetSlideToStart();
  presentation->CurrentSlideChanged();
  if (Slide->BookMarkValid()) Slide->GotoBookMark(true);
  SetRenderStateSlide(rskPrepare, Slide);
  PlayBackTypeChange();
}

// Called under the request's lock with the prepare state empty. Returns false when the request
// does not apply, for example without a slide or when the wanted screen is already up; true means
// the flags or states were changed.
bool ThxLiveShowController::ApplyRequest(ThxGoLiveState& Request, ThxSlide* Slide, bool BasicChange) {
  ThxSlide* current = GetCurrentSlide();
  switch (Request) {
    case lsNextPresentation: {
      if (!Slide) return false;
      if (AutoCleanup)
        if (ThxPresentation* marked = PresentationOf(RenderStateSlide(rskBookmark))) marked->SetDeleted(true);
      // Bringing on a presentation without saving gives up the way back, so the bookmark is
      // dropped and, with AutoCleanup, its presentation is flagged as deleted just before.
      ClearRenderState(rskBookmark);
      EnterSlide(Request, Slide, BasicChange);
      return true;
    }
    case lsNextPresSaveBookMark: {
      if (!Slide) return false;
      // A bookmark already held is kept. Example: A is current and B is brought on, which saves A;
      // C brought on next leaves that bookmark alone, and a restore returns to A, not to B.
      if (!RenderStateSlide(rskBookmark) && current) {
        if (PresentationOf(current) != BlackPresentation) {
          RenderState(rskBookmark).Assign(RenderState(rskCurrent));
          StoreCurrentBookMark();
        }
      }
      EnterSlide(Request, Slide, BasicChange);
      return true;
    }
    case lsOptions: {
      if (!Slide) return false;
      MoveFirstSlideMark(Slide);
      // The screens and the next item are saved on the first options request only. A second
      // options slide would otherwise save the options' own state over them, and lsRestoreOptions
      // could not bring the show back.
      if (!OptionsActive()) {
        if (current) {
          FBookMarkOptionsPresentation = GetCurrentPresentation();
          StoreCurrentBookMark();
          FSavedBlack = FBlackScreen;
          FSavedLogo = FLogoScreen;
          FSavedClear = FClearScreen;
          FSavedNextItem = FoldBackNextItem();
          FBlackScreen = FLogoScreen = FClearScreen = false;
        }
        const ThxVariant lines =
            Slide->Presentation()->GetGlobalStylePropertyValue(u"P", u"NextLine_Attributes", u"Line_Count");
        // The fold-back gets a sample text while options are shown: a Line_Count of 2 gives two
        // lines, a Line_Count of 1 or less gives one.
        UpdateFoldBackNextItem(lines.ToInt64() > 1 ? u"next line 1\r\nnext line 2" : u"next line");
        SetOptionsActive(true);
      }
      EnterSlide(Request, Slide, BasicChange);
      return true;
    }
    case lsSlide: {
      if (!Slide) return false;
      MoveFirstSlideMark(Slide);
      ThxShowControllerRenderState& prepare = RenderState(rskPrepare);
      // With the logo up over the active slide's own presentation, the current state is left as it
      // is and PresState records the logo. CancelGoLive reads PresState and does not treat such a
      // slide as held back by the logo.
      if (FLogoScreen && PresentationOf(Slide) == PresentationOf(RenderStateSlide(rskActive))) {
        prepare.PresState = lsLogo;
        Slide->Presentation()->SetCurrentSlideLow(Slide);
      } else {
        prepare.PresState = lsNone;
        StoreCurrentBookMark();
        SetRenderStateSlide(rskCurrent, Slide);
        Slide->Presentation()->SetCurrentSlideLow(Slide);
        InvalidateProgress();
      }
      Slide->Presentation()->CurrentSlideChanged();
      if (Slide->BookMarkValid()) Slide->GotoBookMark(true);
      SetRenderStateSlide(rskPrepare, Slide);
      PlayBackTypeChange();
      return true;
    }
    case lsBlack: {
      ThxSlide* black = BlackPresentation ? BlackPresentation->CurrentSlide() : nullptr;
      if (FBlackScreen || !black) return false;
      // Coming from the logo, the slide to resume was noted when the logo went up and is kept.
      // Example: slide 3, then logo, then black: slide 3 is still noted and its position is not
      // saved a second time.
      if (!(FLogoScreen && current) && current) {
        StoreCurrentBookMark();
        FBlackLogoResumeSlide = current;
      }
      FBlackScreen = true;
      FLogoScreen = false;
      SetRenderStateSlide(rskPrepare, black);
      PlayBackTypeChange();
      return true;
    }
    case lsLogo: {
      if (FLogoScreen || !LogoPresentation || LogoPresentation->SlideCount() == 0) return false;
      if (!(FBlackScreen && current) && current) {
        StoreCurrentBookMark();
        FBlackLogoResumeSlide = current;
      }
      FLogoScreen = true;
      FBlackScreen = false;
      LogoPresentation->SetCurrentSlideNumLow(1);
      SetRenderStateSlide(rskPrepare, LogoPresentation->CurrentSlide());
      SetEntryPlayState(Request, BasicChange);
      PlayBackTypeChange();
      return true;
    }
    case lsUnBlack:
    case lsUnLogo: {
      // One branch serves both requests: the reference picks the flag of the screen being left,
      // and lowering it through the reference changes the member itself.
      bool& shown = Request == lsUnBlack ? FBlackScreen : FLogoScreen;
      if (!shown || !current) return false;
      shown = false;
      LeaveBlackOrLogo();
      return true;
    }
    case lsClear:
    case lsUnClear: {
      const bool wanted = Request == lsClear;
      if (FClearScreen == wanted || !current) return false;
      FClearScreen = wanted;
      // Under black or the logo only the flag changes. True is returned with an empty prepare
      // state, so GoLiveLow stops there and the screen goes on showing what it shows.
      if (FBlackScreen || FLogoScreen) return true;
      if (Slide) {
        SetRenderStateSlide(rskPrepare, Slide);
        SetRenderStateSlide(rskCurrent, Slide);
      } else {
        SetRenderStateSlide(rskPrepare, current);
      }
      return true;
    }
    case lsRestoreBookMark: {
      ThxShowControllerRenderState& bookmark = RenderState(rskBookmark);
      ThxSlide* marked = bookmark.Slide();
      if (!marked) return false;
      ThxPresentation* currentPresentation = GetCurrentPresentation();
      if (AutoCleanup && DisplayMode() != dmEdit && current && currentPresentation != BlackPresentation &&
          currentPresentation != LogoPresentation && currentPresentation != PresentationOf(marked))
        FDeletePresentation = currentPresentation;
      if (!BasicChange) SetPlayState(pbsPlaying);
      // The state is copied before the bookmark is cleared, and the slide was fetched into marked
      // earlier, because bookmark is a reference to the state that Clear empties.
      RenderState(rskCurrent).Assign(bookmark);
      bookmark.Clear();
      marked->Presentation()->SetCurrentSlideLow(marked);
      InvalidateProgress();
      marked->GotoBookMark(true);
      marked->Presentation()->CurrentSlideChanged();
      SetRenderStateSlide(rskPrepare, marked);
      PlayBackTypeChange();
      return true;
    }
    case lsRestoreOptions: {
      if (!OptionsActive()) return false;
      SetOptionsActive(false);
      FBlackScreen = FSavedBlack;
      FLogoScreen = FSavedLogo;
      FClearScreen = FSavedClear;
      UpdateFoldBackNextItem(FSavedNextItem);
      // The saved screen goes back up by changing the request itself, so the prepare state carries
      // lsBlack or lsLogo. CancelGoLive compares that state to tell the black slide from one that
      // black holds back.
      if (FBlackScreen && BlackPresentation) {
        Request = lsBlack;
        SetRenderStateSlide(rskPrepare, BlackPresentation->CurrentSlide());
      } else if (FLogoScreen && LogoPresentation) {
        Request = lsLogo;
        SetRenderStateSlide(rskPrepare, LogoPresentation->CurrentSlide());
      }
      ThxSlide* slide = FBookMarkOptionsPresentation ? FBookMarkOptionsPresentation->CurrentSlide() : nullptr;
      FBookMarkOptionsPresentation = nullptr;
      if (!BasicChange) SetPlayState(pbsPlaying);
      SetRenderStateSlide(rskCurrent, slide);
      if (ThxPresentation* presentation = GetCurrentPresentation()) {
        presentation->SetCurrentSlideLow(slide);
        presentation->CurrentSlideChanged();
      }
      // Under black or the logo their slide is already in the prepare state and must not be
      // replaced. The slide from before the options becomes current but stays unseen.
      if (!FBlackScreen && !FLogoScreen) SetRenderStateSlide(rskPrepare, slide);
      PlayBackTypeChange();
      return true;
    }
    case lsReset: {
      if (!(FBlackScreen || FLogoScreen || FClearScreen) || !current) return false;
      FBlackScreen = FLogoScreen = FClearScreen = false;
      SetRenderStateSlide(rskPrepare, current);
      PlayBackTypeChange();
      return true;
    }
    default:
      return false;
  }
}

void ThxLiveShowController::PresentationsCleared() {
  // Both pointers would otherwise go on naming a presentation and a slide of the cleared list, and
  // the next request reads them.
  FDeletePresentation = nullptr;
  FBlackLogoResumeSlide = nullptr;
}

// Black or the logo was left: the current slide comes back.
void ThxLiveShowController::LeaveBlackOrLogo() {
  ThxSlide* current = GetCurrentSlide();
  SetRenderStateSlide(rskPrepare, current);
  if (RenderStateSlide(rskDelayed) != current) ClearRenderState(rskDelayed);
  // The saved position belongs to the slide that was current when the screen went up. If slide 4
  // was chosen over slide 3 under black, the two differ and slide 4 is not moved to a bookmark
  // here.
  if (current == FBlackLogoResumeSlide) current->GotoBookMark(true);
  PlayBackTypeChange();
}

void ThxLiveShowController::SetCurrentSlide(ThxSlide* Slide) {
  ThxScopedUpdate update(this);
  ThxScopedModelLock<ThxShowController> lock(this);
  // Without a slide the request becomes lsNextPresentation, which ApplyRequest refuses, so the
  // current slide stays.
  const ThxGoLiveState request =
      Slide && PresentationOf(Slide) == GetCurrentPresentation() ? lsSlide : lsNextPresentation;
  GoLiveLow(request, Slide, true, true, true);
}

void ThxLiveShowController::SetBlackScreen(bool Value) {
  if (Value != FBlackScreen) GoLive(Value ? lsBlack : lsUnBlack, nullptr, true, true);
}

void ThxLiveShowController::SetLogoScreen(bool Value) {
  if (Value != FLogoScreen) GoLive(Value ? lsLogo : lsUnLogo, nullptr, true, true);
}

void ThxLiveShowController::SetClearScreen(bool Value) {
  if (Value == FClearScreen) return;
  // A thumbnail only records the flag: no request is made and no slide is prepared for it.
  if (DisplayMode() == dmThumbs) {
    FClearScreen = Value;
    return;
  }
  GoLive(Value ? lsClear : lsUnClear, nullptr, true, true);
}

void ThxLiveShowController::ResetBlackLogoClearState() { GoLive(lsReset, nullptr, true, true); }

void ThxLiveShowController::SlideLeftWaiting() {
  ThxScopedModelLock<ThxShowController> lock(this);
  if (!RenderStateSlide(rskPrepare) || FSlideLeftWaiting) return;
  // At most one notice is on its way: further calls return until the queued procedure, a new
  // request or GoLivePrepare lowers the flag.
  FSlideLeftWaiting = true;
  platform::QueueProc(
      [this] {
        ThxSlide* waiting = nullptr;
        {
          ThxScopedModelLock<ThxShowController> held(this);
          if (!FSlideLeftWaiting) return;
          FSlideLeftWaiting = false;
          waiting = RenderStateSlide(rskPrepare);
        }
        // The lock was released with the block above, so the handler or GoLivePrepare runs without
        // this procedure holding it.
        if (!waiting) return;
        if (OnSlideWaiting)
          OnSlideWaiting(waiting);
        else
          GoLivePrepare(lsSlide, false);
      },
      this);
}

// ---- Preparation ------------------------------------------------------------

void ThxLiveShowController::PaintBySide(bool OnCallingThread) {
  IhxRendererView* renderer = Renderer();
  if (!renderer) return;
  if (OnCallingThread)
    renderer->Paint();
  else
    renderer->Invalidate();
}

void ThxLiveShowController::GoLivePrepare(ThxGoLiveState GoLiveState, bool BasicChange) {
  // The choice is made under the lock, but the preparation itself starts after the scope has
  // closed it.
  bool prepareHere = false;
  {
    ThxRequestScope scope(*this);
    FSlideLeftWaiting = false;
    ThxSlide* slide = RenderStateSlide(rskPrepare);
    if (slide) {
      FPrepareEvent = slide->PrepareEvent();
      if (ThxPresentation* presentation = slide->Presentation())
        if (presentation->PaintEvent()) presentation->PaintEvent()->ResetEvent();
    }
    const ThxPresentationDisplayMode mode = DisplayMode();
    // A pass is needed when other controllers follow this one, or when an output gets a slide not
    // prepared yet. In the remaining cases the slide moves straight on to be painted.
    if (Children().Count() > 0 || (slide && !slide->GetPrepared() && IsLiveOrFoldBack(mode))) {
      if (slide && slide->PrepareEvent()) slide->PrepareEvent()->ResetEvent();
      // No slide waiting: a pass already running took this request up
      // between the request and here. An abort now would drop the very
      // slide asked for (the output kept the old one); woken instead, the
      // pass runs once more for the followers' requests.
      if (FInThreadPrepareSlide && !slide)
        WakePrepareThread();
      else if (FInThreadPrepareSlide)
        SetPrepareAbortRequest(true);
      else if (!BasicChange && (mode == dmPreview || mode == dmLive || mode == dmFoldBack ||
                                mode == dmPreviewTransition) &&
               GoLiveState != lsReset)
        WakePrepareThread();
      else
        prepareHere = true;
    } else if (mode == dmThumbs) {
      // With no slide waiting, what a pass made of it stands.
      if (slide) {
        // A thumbnail skips the paint state: its slide becomes active at once, and PaintThumbnail
        // follows after the scope is closed.
        RenderState(rskActive).Assign(RenderState(rskPrepare));
        ClearRenderState(rskPrepare);
      }
      scope.Close();
      PaintThumbnail();
      return;
    } else {
      if (slide) {
        RenderState(rskPaint).Assign(RenderState(rskPrepare));
        ClearRenderState(rskPrepare);
      }
      if (slide && (mode == dmPreview || mode == dmPreviewEdit)) slide->SetViewPercent(1);
      const bool here = BasicChange || GoLiveState == lsReset || mode < dmPreview || mode > dmPreviewEditorTransition;
      scope.Close();
      PaintBySide(here);
      return;
    }
  }
  if (prepareHere) PrepareLow(BasicChange, false);
}

// Each turn takes one slide out of the prepare state, prepares it and goes round to see whether a
// newer one has arrived. The lock is taken anew per turn, so another thread's request can get in
// between. The loop ends when the prepare state is empty or there is no renderer.
void ThxLiveShowController::PrepareLow(bool BasicChange, bool InThread) {
  ThxShowControllerRenderState scratch;
  IhxEventObjPtr lastEvent;
  auto signal = [](IhxEventObjPtr& Event) {
    if (Event) Event->SetEvent();
  };
  bool first = true;
  try {
    for (;;) {
      ThxScopedModelLock<ThxShowController> lock(this);
      // Sets the event of the slide from the turn before. The paths that leave a turn by continue
      // rely on this, or on the call after the loop, to release whoever waits on that event.
      signal(lastEvent);
      lastEvent.reset();
      scratch.Clear();
      if (RenderState(rskPrepare).State == lsNone) {
        // The children are prepared here only if this pass never had a slide of its own. After a
        // turn with a slide they have already had their share in that turn.
        if (first) {
          Children().PrepareLow(BasicChange, InThread);
          Children().UnLockRenderer();
        }
        FInThreadPrepareSlide = false;
        // A request that found the pass already done leaves no abort behind
        // for the next pass.
        if (InThread) SetPrepareAbortRequest(false);
        break;
      }
      first = false;
      ClearRenderState(rskDelayed);
      if (!Renderer()) {
        ClearRenderState(rskPrepare);
        FInThreadPrepareSlide = false;
        break;
      }
      FInThreadPrepareSlide = InThread;
      ThxSlide* slide = RenderStateSlide(rskPrepare);
      lastEvent = slide->PrepareEvent();
      // The request is copied out before the prepare state is cleared. The empty state then tells,
      // after the preparation, whether a newer request has come in meanwhile.
      scratch.Assign(RenderState(rskPrepare));
      ClearRenderState(rskPrepare);
      // An abort raised so far was aimed at earlier work, and leaving it up would discard the
      // slide just taken. One raised from here on concerns this slide.
      if (InThread) SetPrepareAbortRequest(false);
      {
        ThxPresentation* presentation = slide->Presentation();
        // Held while the slide is prepared and given back on each way out: success, failure and
        // abort. A path added without the release would leave the presentation locked against
        // deletion.
        presentation->AquireDeleteLock();
        try {
          slide->AquireResourceData();
          try {
            PrepareSlide(slide, InThread);
          } catch (...) {
            slide->ReleaseResourceData();
            throw;
          }
          slide->ReleaseResourceData();
        } catch (const EAbort&) {
          presentation->ReleaseDeleteLock();
          throw;
        } catch (const std::exception& e) {
          presentation->ReleaseDeleteLock();
          PrepareFailed(slide, e.what());
          Children().PrepareLow(BasicChange, InThread);
          Children().UnLockRenderer();
          FInThreadPrepareSlide = false;
          // A failed slide does not end the pass: the next turn sets its event and takes up a
          // request that may have come in since.
          continue;
        }
        presentation->ReleaseDeleteLock();
      }
      if (InThread && PrepareAbortRequested()) {
        FInThreadPrepareSlide = false;
        continue;
      }
      // A newer request takes precedence. If one is waiting, this result is not handed on, and the
      // next turn prepares the newer slide instead.
      if (RenderState(rskPrepare).State == lsNone) {
        // On the calling thread the slide is handed to the frame whether it is ready or not. In
        // the thread a slide that is not ready goes to the delayed state, from which SlideReady
        // moves it to paint.
        if (!InThread || slide->Ready()) {
          signal(lastEvent);
          Children().PrepareLow(BasicChange, InThread);
          RenderState(rskPaint).Assign(scratch);
          Children().UnLockRenderer();
          const ThxPresentationDisplayMode mode = DisplayMode();
          PaintBySide(BasicChange || !PaintsOnFrameThread(mode));
        } else {
          Children().PrepareLow(BasicChange, InThread);
          RenderState(rskDelayed).Assign(scratch);
          Children().UnLockRenderer();
        }
      }
      FInThreadPrepareSlide = false;
    }
  } catch (...) {
    // If the flag stayed up, later requests would take the pass for running and only ask it to
    // abort, and GoLivePrepare would not prepare on the calling thread.
    FInThreadPrepareSlide = false;
    scratch.Clear();
    signal(lastEvent);
    throw;
  }
  scratch.Clear();
  signal(lastEvent);
}

// Under the lock. The output goes on showing its active state; the request
// is dropped and the current state goes back to what shows (unless black or
// the logo holds the screen, where the current slide waits unseen anyway).
// A presentation the request had marked for freeing (the one it replaced)
// stays.
void ThxLiveShowController::PrepareFailed(ThxSlide* Slide, const std::string& Message) {
  ThxPresentation* failed = Slide->Presentation();
  ClearRenderState(rskDelayed);
  ThxSlide* shown = RenderStateSlide(rskActive);
  // Example: A1 shows and B1 fails: the current state returns to A1 and A is no longer marked. On
  // an output with AutoCleanup, B is marked for freeing in its place.
  if (!FBlackScreen && !FLogoScreen && shown != Slide) {
    RenderState(rskCurrent).Assign(RenderState(rskActive));
    ThxPresentation* kept = PresentationOf(shown);
    if (FDeletePresentation == kept) FDeletePresentation = nullptr;
    // Only the outputs free what they were sent; elsewhere (thumbnails,
    // previews) the caller still holds the presentation.
    if (AutoCleanup && IsLiveOrFoldBack(DisplayMode()) && failed != kept && failed != BlackPresentation &&
        failed != LogoPresentation)
      FDeletePresentation = failed;
  }
  Invalidate();
  if (!OnPrepareFailed) return;
  // The title is copied now, because the failed presentation may be gone by the time the main
  // thread runs the procedure. The handler is tested again there, since it may have been taken off
  // meanwhile.
  const std::u16string title = failed ? failed->Title() : std::u16string();
  platform::QueueProc(
      [this, title, Message] {
        if (OnPrepareFailed) OnPrepareFailed(title, Message);
      },
      this);
}

void ThxLiveShowController::SlideReady(ThxSlide* Slide) {
  ThxScopedModelLock<ThxShowController> lock(this);
  // A slide that is no longer the delayed one was replaced by a later request, so its readiness
  // moves nothing. The frame is asked for in both cases.
  if (Slide && RenderStateSlide(rskDelayed) == Slide) {
    RenderState(rskPaint).Assign(RenderState(rskDelayed));
    ClearRenderState(rskDelayed);
  }
  PaintBySide(!PaintsOnFrameThread(DisplayMode()));
}

void ThxLiveShowController::AbortGoLive() {
  // Never with the lock held: the pass needs it to end.
  AbortThreads();
  // No frame runs on while the states change under it; resumed below only
  // when the pause was had.
  IhxRendererView* renderer = Renderer();
  const bool paused = renderer && renderer->PauseAnimation();
  {
    ThxScopedModelLock<ThxShowController> lock(this);
    CancelGoLive(true);
  }
  if (paused) renderer->ResumeAnimation();
}

void ThxLiveShowController::CancelGoLive(bool PaintNow) {
  StopTransition(false);
  // The paint state comes first because a slide there has been through preparation. The prepare
  // state is used only when no slide waits to be painted.
  ThxShowControllerRenderState& source =
      RenderState(rskPaint).Slide() ? RenderState(rskPaint) : RenderState(rskPrepare);
  // A slide waiting behind black or the logo must not come into view. It is parked in the paused
  // state and readied there, while the screen stays as it is.
  const bool heldByBlack = FBlackScreen && source.State != lsBlack;
  const bool heldByLogo = FLogoScreen && source.State != lsLogo && source.PresState != lsLogo;
  if (heldByBlack || heldByLogo) {
    RenderState(rskPaused).Assign(source);
    if (ThxSlide* paused = RenderStateSlide(rskPaused)) paused->PrepareShow();
  } else if (source.Slide() && source.Slide() != RenderStateSlide(rskActive)) {
    if (ThxSlide* active = RenderStateSlide(rskActive)) active->HideSlide();
    ClearRenderState(rskActive);
    RenderState(rskActive).Assign(source);
  }
  // Cleared only after the slide was copied on, since source refers to one of these states.
  ClearRenderState(rskDelayed);
  ClearRenderState(rskPrepare);
  ClearRenderState(rskPaint);
  if (PaintNow)
    Paint();
  else
    Invalidate();
}

}  // namespace zv
