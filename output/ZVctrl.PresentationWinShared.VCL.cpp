/*
 * Keeps one presentation in a show controller and hands out pictures of its slides through a
 * thumbnail builder handle. The constructor ties the handle's callbacks to the lookup, build and
 * offer methods; a request describes the wanted picture, asks the handle for it and queues it if
 * there is none. A queued picture is painted by going live on the slide and is then announced. The
 * shared state is the held presentation with its thumbnails, which these callbacks reach under the
 * controller's model lock. Loading, updating and resizing reset the handle before they change that
 * state.
 */
#include "ZVctrl.PresentationWinShared.VCL.h"

#include "HX.Bitmap.h"
#include "HX.Context.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ShowControllerPainting.h"
#include "ZV.SlideThumbnailBuilder.h"

namespace zv {

namespace {

// Puts the presentation's current slide number back when the scope ends,
// without going live.
class TSlideNumberKeeper {
 public:
  // The number is read here, so the keeper has to exist before the first change of slide number.
  // It holds a reference, so the presentation must outlive the scope.
  explicit TSlideNumberKeeper(ThxPresentation& Presentation)
      : FPresentation(Presentation), FSlideNum(Presentation.CurrentSlideNum()) {}
  ~TSlideNumberKeeper() { FPresentation.SetCurrentSlideNumLow(FSlideNum); }
  TSlideNumberKeeper(const TSlideNumberKeeper&) = delete;
  TSlideNumberKeeper& operator=(const TSlideNumberKeeper&) = delete;

 private:
  ThxPresentation& FPresentation;
  const int FSlideNum;
};

}  // namespace

ThxPresentationWinShared::ThxPresentationWinShared(ThxComponent* AOwner, ThxSlideThumbnailBuilder* Builder)
    : ThxPresentationWin(AOwner) {
  // Without a builder the handle stays null, and LiveHandle then makes every request return early.
  if (!Builder) return;
  FThumbnailBuilder = Builder->CreateHandle();
  FThumbnailBuilder->WantSaveCache = true;
  // The handle can end before this control does; forgetting it here keeps the destructor from
  // closing it a second time.
  FThumbnailBuilder->OnDestroy = [this](ThxSlideThumbnailBuilderHandle* Sender) {
    if (FThumbnailBuilder == Sender) FThumbnailBuilder = nullptr;
  };
  FThumbnailBuilder->OnFindImage = [this](ThxSlideThumbnailBuilderHandle*, ThxSlideThumbnailInfo& Info,
                                          ThxBitmap* Image) { return FindImage(Info, Image); };
  FThumbnailBuilder->OnThreadBuildImage = [this](ThxSlideThumbnailBuilderHandle*, ThxSlideThumbnailInfo* Info) {
    if (Info) BuildImage(*Info);
  };
  FThumbnailBuilder->OnThreadQuickAddImage = [this](ThxSlideThumbnailBuilderHandle*,
                                                    ThxSlideThumbnailInfo* Info) {
    if (Info) QuickAddImage(*Info);
  };
}

ThxPresentationWinShared::~ThxPresentationWinShared() {
  // The handle's thread calls into this control: it ends with the handle,
  // before the base frees the controller and the renderer.
  ThxSlideThumbnailBuilderHandle* handle = FThumbnailBuilder;
  // Cleared before the handle is closed, so OnDestroy finds no match and LiveHandle answers null
  // from here on.
  FThumbnailBuilder = nullptr;
  if (!handle) return;
  if (ThxSlideThumbnailBuilder* owner = handle->Owner())
    owner->CloseHandle(handle);
  else
    delete handle;
}

ThxSlideThumbnailBuilderHandle* ThxPresentationWinShared::LiveHandle() const {
  // Both tests are needed: the handle can still exist after its owner has gone.
  return FThumbnailBuilder && FThumbnailBuilder->Owner() ? FThumbnailBuilder : nullptr;
}

void ThxPresentationWinShared::ResetBuilder(bool WantSave) {
  // Callers reset before taking the controller's lock. The builder thread's callbacks take that
  // same lock, so waiting for the thread while holding it could block both.
  if (ThxSlideThumbnailBuilderHandle* handle = LiveHandle()) handle->Reset(WantSave);
}

// Callers such as PaintImage and FindImage already hold this lock, so it must allow nested locking
// by one thread. The lock here ends with the call; a caller that goes on using the pointer needs
// its own.
ThxPresentation* ThxPresentationWinShared::Presentation() const {
  ThxShowController* controller = ShowController();
  if (!controller) return nullptr;
  ThxScopedModelLock<ThxShowController> lock(controller);
  return controller->PresentationCount() > 0 ? controller->GetPresentation(0) : nullptr;
}

void ThxPresentationWinShared::ApplyOutputSize(const TRect& Rect) {
  // Pictures of the old size are of no use any more.
  ResetBuilder(false);
  ThxPresentationWin::ApplyOutputSize(Rect);
  SetTargetSize(Rect);
}

ThxPresentation* ThxPresentationWinShared::LoadFromPresentation(ThxPresentation* Presentation) {
  ThxShowController* controller = ShowController();
  if (!controller || !Presentation) return nullptr;
  ResetBuilder(true);
  // Both controllers stay locked together because the source is read while the held copy is
  // written.
  ThxScopedControllerPair locks(controller, Presentation->ShowController());
  // Emptying the list first makes the new copy number 0, the one Presentation() answers.
  controller->ClearPresentations();
  ThxPresentation* copy = controller->AddPresentation(Presentation);
  if (copy) copy->SetCurrentSlideNumLow(Presentation->CurrentSlideNum());
  return copy;
}

void ThxPresentationWinShared::UpdatePresentation(ThxPresentation* Presentation) {
  ThxShowController* controller = ShowController();
  if (!controller || !Presentation) return;
  ThxPresentation* held = this->Presentation();
  if (!held || held->UID() != Presentation->UID()) {
    // The full load does its own reset and locking, so this path leaves before either is done
    // here.
    LoadFromPresentation(Presentation);
    return;
  }
  ResetBuilder(true);
  ThxScopedControllerPair locks(controller, Presentation->ShowController());
  controller->BeginLoad();
  try {
    ThxPresentationsLoader::UpdatePresentation(held, Presentation);
    held->SetCurrentSlideNumLow(Presentation->CurrentSlideNum());
  } catch (...) {
    // BeginLoad needs its EndLoad on the failing path too, or the controller would stay in
    // loading; the exception then goes on to the caller.
    controller->EndLoad();
    throw;
  }
  controller->EndLoad();
}

std::unique_ptr<ThxBitmap> ThxPresentationWinShared::RequestRemoteThumbnail(int64_t PresRowID, int64_t SlideRowID) {
  ThxSlideThumbnailBuilderHandle* handle = LiveHandle();
  ThxShowController* controller = ShowController();
  if (!handle || !controller) return nullptr;
  ThxSlideThumbnailInfoPtr info;
  {
    // The lock covers only the lookup and the description of the picture. It is released before
    // the handle is asked, so the builder's thread is not held up by the search.
    ThxScopedModelLock<ThxShowController> lock(controller);
    ThxPresentation* presentation = Presentation();
    if (!presentation || presentation->dbid() != PresRowID) return nullptr;
    // The output height serves as the picture size, and FindImage accepts only a picture of
    // exactly the size asked for.
    const int32_t size = controller->OutputHeight();
    if (SlideRowID != 0) {
      // A slide the copy does not hold could never be built: asking for it
      // queues nothing.
      ThxSlide* slide = presentation->FindSlideByID(SlideRowID);
      if (!slide) return nullptr;
      info = handle->CreateThumbnailInfo(*slide, size);
    } else {
      info = handle->CreateThumbnailInfo(*presentation, size);
    }
  }
  auto bitmap = std::make_unique<ThxBitmap>();
  if (handle->GetThumbnail(*info, bitmap.get(), false)) return bitmap;
  handle->BuildThumbnail(*info);
  return nullptr;
}

// False tells BuildImage to stop without a retry, and Good is then left untouched. True means a
// painting took place, and only then does Good count.
bool ThxPresentationWinShared::PaintImage(ThxSlideThumbnailInfo& Info, bool& Good) {
  ThxPaintedShowController* controller = ShowController();
  if (!controller) return false;
  ThxScopedModelLock<ThxShowController> lock(controller);
  ThxPresentation* presentation = Presentation();
  // The request may have waited in the queue, so the held presentation is matched again under the
  // lock.
  if (!presentation || Info.PresRowID != presentation->dbid()) return false;
  // Declared after the lock and so destroyed before it: the slide number is put back while the
  // lock is still held, on the early returns as well.
  TSlideNumberKeeper keeper(*presentation);
  ThxSlide* slide = nullptr;
  if (Info.SlideRowID != 0) {
    slide = presentation->FindSlideByID(Info.SlideRowID);
    if (!slide) return false;
    // Both branches set this flag and the clear-screen flag, since the previous picture may have
    // left the opposite values.
    presentation->SetWantThumbnail(false);
    controller->SetClearScreen(false);
  } else {
    const ThxPresentationType type = presentation->PresentationType();
    controller->SetClearScreen(type != ptPowerPoint && type != ptWeb);
    presentation->SetWantThumbnail(true);
    // The presentation's own picture is painted from slide number 1; the keeper undoes this move.
    presentation->SetCurrentSlideNumLow(1);
    slide = presentation->CurrentSlide();
    if (!slide) return false;
  }
  // In thumbnail mode going live paints the slide into its thumbnail.
  controller->GoLive(lsSlide, slide, false, true);
  const ThxBitmap* picture = Info.SlideRowID != 0 ? slide->Thumbnail() : presentation->Thumbnail();
  // Copied while the lock is held, so the thumbnail cannot be replaced halfway through.
  if (picture) Info.Image().Assign(*picture);
  Good = controller->ThumbnailResultGood;
  return true;
}

void ThxPresentationWinShared::BuildImage(ThxSlideThumbnailInfo& Info) {
  // With BuildImageRetries at 2 there are at most three paintings: failures at attempt 0 and 1
  // each lead to a reset, and a failure at attempt 2 returns before another one.
  for (int attempt = 0;; ++attempt) {
    bool good = false;
    if (!PaintImage(Info, good)) return;
    if (good) {
      // PaintImage has released the model lock by now, so the handler does not run under it.
      if (OnThreadNewImage) OnThreadNewImage(this, Info);
      return;
    }
    // A device that keeps failing is not reset for ever: the picture stays
    // unmade and a later request queues it again.
    if (attempt >= BuildImageRetries) return;
    ThxPaintedShowController* controller = ShowController();
    // The shared pointer keeps the context alive during the reset, even if the controller drops it
    // meanwhile.
    const std::shared_ptr<IhxContext> context = controller ? controller->Context() : nullptr;
    if (!context || !context->ResetNow()) return;
  }
}

bool ThxPresentationWinShared::FindImage(ThxSlideThumbnailInfo& Info, ThxBitmap* Image) {
  ThxShowController* controller = ShowController();
  if (!controller) return false;
  ThxScopedModelLock<ThxShowController> lock(controller);
  ThxPresentation* presentation = Presentation();
  if (!presentation || presentation->UID() != Info.PresentationUID) return false;
  // The revision uid counts only for presentation types that keep one; for the others the
  // thumbnail revision below decides alone.
  if (KeepsPresentationRevUID(presentation->PresentationType()) &&
      presentation->RevUID() != Info.PresentationRevUID)
    return false;
  const ThxBitmap* picture = nullptr;
  if (!Info.SlideUID.empty()) {
    ThxSlide* slide = presentation->FindSlideByUID(Info.SlideUID);
    // A held picture of revision 4 does not answer a request for revision 5, so an outdated
    // picture counts as not found.
    if (slide && slide->ThumbRev() == Info.Revision) picture = slide->Thumbnail();
  } else if (presentation->ThumbRev() == Info.Revision) {
    picture = presentation->Thumbnail();
  }
  if (!picture || picture->IsEmpty() || picture->Height() != Info.Size) return false;
  // With a null Image the answer only tells that a fitting picture exists.
  if (Image) Image->Assign(*picture);
  return true;
}

void ThxPresentationWinShared::QuickAddImage(ThxSlideThumbnailInfo& Info) {
  ThxShowController* controller = ShowController();
  if (!controller) return;
  ThxScopedModelLock<ThxShowController> lock(controller);
  ThxPresentation* presentation = Presentation();
  if (!presentation || presentation->UID() != Info.PresentationUID) return;
  // Here an info without a revision uid skips the check, whereas FindImage decides by the
  // presentation's type.
  if (!Info.PresentationRevUID.empty() && presentation->RevUID() != Info.PresentationRevUID) return;
  // Taken only where the held picture is out of date and the offered one is
  // of the revision wanted.
  auto take = [&Info](auto& Target) {
    // With 7 desired and 5 held, an offer of revision 7 is taken and one of 6 refused; once 7 is
    // held, further offers change nothing.
    const int64_t desired = Target.ThumbDesiredRev();
    if (Target.ThumbRev() == desired || Info.Revision != desired) return;
    auto picture = std::make_unique<ThxBitmap>();
    picture->Assign(Info.Image());
    // The target gets its own copy and Info keeps its image. The revision is set along with it,
    // because FindImage matches on that number.
    Target.SetThumbnail(std::move(picture));
    Target.SetThumbRev(Info.Revision);
  };
  if (!Info.SlideUID.empty()) {
    if (ThxSlide* slide = presentation->FindSlideByUID(Info.SlideUID)) take(*slide);
  } else {
    take(*presentation);
  }
}

}  // namespace zv
