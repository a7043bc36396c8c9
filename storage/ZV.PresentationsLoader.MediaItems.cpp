// Media library items in presentations: a media row made a presentation or
// put into slides, stored into a presentation database, placed on a slide
// as an element sized by what the media tells, and a presentation's media
// added to the media library.
#include <cmath>
#include <memory>
#include <string>

#include "HX.Colors.h"
#include "HX.Context.h"
#include "HX.GUID.h"
#include "HX.SQLiteDB.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.PresentationsShared.h"
#include "ZV.ShowController.h"
#include "ZV.SlideElementFeed.h"
#include "ZV.SlideElementImage.h"
#include "ZV.SlideElementVideo.h"

namespace zv {
namespace {

// The sizes of the media kinds that tell none of their own.
constexpr int kDVDWidth = 720, kDVDHeight = 480;
// An audio item gets this square size here, but MediaToSlideLow takes the dimensions of an audio
// element from AudioElementSize instead.
constexpr int kAudioWidth = 75, kAudioHeight = 75;
// Used as a pair when either side is still zero after the switch in MediaItemSize, so a half-known
// size such as 640 x 0 also becomes 320 x 240.
constexpr int kFallbackWidth = 320, kFallbackHeight = 240;
// An audio element's height in world units; its width follows the icon.
constexpr float kAudioWorldSize = 0.06f;

// A size in the same units as the controller's output. A zero side means unknown, and
// MediaItemSize replaces such a size before it returns.
struct ThxMediaSize {
  int Width = 0;
  int Height = 0;
  // The size is the picture's or the feed's own, so the element shows no
  // bars around it.
  bool FromResource = false;
};

// The details the media layer knows of a video or picture file.
void MediaDetailsSize(ThxShowResource& Resource, ThxMediaSize& Size) {
  // The pointer form of the cast gives null for a resource that is no image resource. The size
  // then stays as it was, and a zero one ends up as the fallback.
  auto* file = dynamic_cast<ThxImageResource*>(&Resource);
  if (!file) return;
  auto* video = dynamic_cast<ThxVideoResource*>(&Resource);
  ThxMediaDetailInfo info;
  // A video is asked about with its own alpha mode and start position; a picture passes acmAuto
  // and -1.
  GetPosterFrameOrInfo(file->FileName(), Resource.UID(), video ? video->AlphaChannelMode() : acmAuto, info,
                       false, !video, video ? video->StartPos() : -1);
  // Width and height are overwritten together, even if one was known before. FromResource is left
  // alone, so an image measured this way still gets no bars.
  Size.Width = info.Width;
  Size.Height = info.Height;
}

// Picks the size by resource type, fills in the fallback for an unknown one, and last shrinks what
// exceeds the output. The resource is only read, so the caller still owns it.
ThxMediaSize MediaItemSize(ThxShowController& Controller, ThxShowResource& Resource) {
  ThxMediaSize size;
  switch (Resource.ResourceType()) {
    case rtImage: {
      // The reference form of the cast throws std::bad_cast if the object's class does not match
      // its type, unlike the null test in MediaDetailsSize.
      auto& image = dynamic_cast<ThxImageResource&>(Resource);
      size = {image.Width(), image.Height(), true};
      if (size.Width == 0 || size.Height == 0) MediaDetailsSize(Resource, size);
      break;
    }
    case rtFeed: {
      auto& feed = dynamic_cast<ThxFeedResource&>(Resource);
      size = {feed.FeedProps().CaptureWidth(), feed.FeedProps().CaptureHeight(), true};
      // A feed with no complete capture size fills the whole output. FromResource stays true, so
      // such a feed gets no bars either.
      if (size.Width == 0 || size.Height == 0) {
        size.Width = Controller.OutputWidth();
        size.Height = Controller.OutputHeight();
      }
      break;
    }
    case rtVideo:
      MediaDetailsSize(Resource, size);
      break;
    case rtDVD:
      size = {kDVDWidth, kDVDHeight, false};
      break;
    case rtAudio:
      size = {kAudioWidth, kAudioHeight, false};
      break;
    default:
      break;
  }
  // Types with no case above, such as rtPowerPoint, arrive here with 0 x 0, as do files whose
  // details gave no size.
  if (size.Width == 0 || size.Height == 0) {
    size.Width = kFallbackWidth;
    size.Height = kFallbackHeight;
  }
  const int out_width = Controller.OutputWidth(), out_height = Controller.OutputHeight();
  // One side over the limit is enough: on a 1920 x 1080 output a 1000 x 2000 picture is fitted,
  // while 1280 x 720 passes unchanged. An output without a size skips the step, as there is
  // nothing to fit into.
  if (out_width > 0 && out_height > 0 && (size.Width > out_width || size.Height > out_height)) {
    ThxRect fitted{};
    FitSizeAspect(fitted, out_width, out_height, size.Width, size.Height, false, 2);
    size.Width = fitted.Width();
    size.Height = fitted.Height();
  }
  return size;
}

// An audio element is as high as a fixed share of the world and as wide as
// the audio icon's aspect makes it.
TPointF AudioElementSize(ThxShowController& Controller) {
  // The shared pointer is held in a local so that the context outlives the raw dims pointer taken
  // from it.
  const std::shared_ptr<IhxContext> context = Controller.Context();
  IhxContextDims* dims = context ? context->GetDims() : nullptr;
  if (!dims) throw Exception("Placing an audio item needs the show controller's render context");
  int icon_width = 0, icon_height = 0;
  // The && makes the call fill both icon sides before they are used, and the height test keeps the
  // division from dividing by zero. A 64 x 32 icon gives ratio 2, so 0.12 by 0.06 world units;
  // without an icon the element is based on a square.
  const double ratio = AudioIconRenderSize(icon_width, icon_height) && icon_height > 0
                           ? double(icon_width) / icon_height
                           : 1.0;
  // The height goes in negated, so the converted sides may carry a sign. The fabs calls below make
  // both usable as a width and a height.
  const TPointF size = dims->WorldValToElement(TPointF(float(kAudioWorldSize * ratio), -kAudioWorldSize));
  return TPointF(std::fabs(size.X), std::fabs(size.Y));
}

// The slide's "AUDIO" element while it plays nothing; else a new element,
// named "AUDIO" when the slide has none.
ThxSlideElement* AudioTarget(ThxSlide& Slide, std::u16string& UID) {
  // The UID is handed back through the parameter and not set on a new element; MediaToSlideLow
  // sets it inside its element update. A slide whose "AUDIO" element already holds a resource gets
  // a second audio element with a fresh UID, so the name stays with the first.
  ThxSlideElement* audio = Slide.FindElementByUID(u"AUDIO");
  if (audio && !audio->BackgroundPainter()->Resource() && !audio->ForegroundPainter()->Resource()) {
    UID = audio->UID();
    return audio;
  }
  UID = audio ? CreateUID() : std::u16string(u"AUDIO");
  return Slide.CreateElement(etAudio, -1);
}

bool IsMediaPresentationKind(ThxPresentationType Type) { return PresentationTypeToMediaType(Type) != mtNone; }

}  // namespace

// Without DstPres a new presentation is made from the media. Otherwise DstSlide wins over
// NewSlide, and with neither the media goes into the slides that are not interactive. A missing
// media row returns DstPres as it came, which may be null.
ThxPresentation* ThxPresentationsLoader::MediaToPresentation(
    TzvFileMgr* FileMgr, ThxPresentationList* PresentationList, ThxSQLDB& MediaDB, int64_t RowID,
    ThxPresentation* DstPres, ThxSlide* DstSlide, bool NewSlide, int SlideOrderIndex,
    ThxPresentation* GlobalTheme, ThxPresentation* DefaultTheme) {
  ThxScopedControllerUpdate controller(PresentationList);
  std::unique_ptr<ThxShowResource> resource = MediaDBToResource(FileMgr, MediaDB, RowID);
  // No such item: nothing to show, nothing changed.
  if (!resource) return DstPres;
  if (!DstPres)
    return CreatePresentationFromResource(PresentationList, resource.release(), GlobalTheme, false);

  bool changed = false;
  if (DstSlide) {
    UpdateSlideWithResource(DstSlide, resource.release(), false, false, false);
    changed = true;
  } else if (NewSlide) {
    ThxSlide* slide = DstPres->CreateSlideAtIndex(SlideOrderIndex, false);
    UpdateSlideWithResource(slide, resource.release(), true, false, true);
    // A presentation whose type maps to a media type turns into a plain ptPresentation with a new
    // UID once it gains a slide, so its old UID no longer identifies it.
    if (IsMediaPresentationKind(DstPres->PresentationType())) {
      DstPres->SetPresentationType(ptPresentation);
      DstPres->SetUID(CreateUID());
    }
    changed = true;
  } else {
    ThxScopedUpdate update(DstPres);
    // The first slide takes the resource; the later ones get copies, as a
    // painter copies a resource that another element holds.
    ThxShowResource* shown = resource.get();
    for (int i = 0; i < DstPres->SlideList().Count(); ++i) {
      ThxSlide* slide = DstPres->SlideList().Items(i);
      // If the presentation has no other slides, the resource stays in its unique_ptr and is freed
      // on return, and changed stays false.
      if (slide->Interactive()) continue;
      // After the first release the unique_ptr is empty, so later slides are given the raw pointer
      // kept in shown.
      UpdateSlideWithResource(slide, resource ? resource.release() : shown, false, false, false);
      changed = true;
    }
  }
  if (changed) {
    // A new desired revision marks the stored thumbnail as out of date. It is set just when
    // something changed, so an untouched presentation keeps its thumbnail and vendor id.
    DstPres->SetThumbDesiredRev(NewRevisionNumber());
    DstPres->SetVendorID(0);
  }
  return DstPres;
}

void ThxPresentationsLoader::MediaToDB(TzvFileMgr* FileMgr, ThxSQLDB& DB, ThxPresentation* GlobalTheme,
                                       ThxPresentation* DefaultTheme, const std::u16string& MediaPath,
                                       const std::u16string& MediaPathAlt, int64_t DstPresRowID,
                                       int64_t DstSlideRowID, int DstRecType, ThxSQLDB& MediaDB,
                                       int64_t SrcRowID, int OrderIndex, bool PreferDBGlobal) {
  ThxPresentationsLoader loader;
  loader.MediaToDBLow(FileMgr, DB, GlobalTheme, DefaultTheme, MediaPath, MediaPathAlt, DstPresRowID,
                      DstSlideRowID, DstRecType, MediaDB, SrcRowID, OrderIndex, PreferDBGlobal);
}

// A nonzero DstPresRowID loads that presentation, adds the media and saves it back; zero stores
// the media as a new presentation. Reading, changing and writing share one transaction, and a
// missing presentation or media row for a new one throws out of it.
void ThxPresentationsLoader::MediaToDBLow(TzvFileMgr* FileMgr, ThxSQLDB& DB, ThxPresentation* GlobalTheme,
                                          ThxPresentation* DefaultTheme, const std::u16string& MediaPath,
                                          const std::u16string& MediaPathAlt, int64_t DstPresRowID,
                                          int64_t DstSlideRowID, int DstRecType, ThxSQLDB& MediaDB,
                                          int64_t SrcRowID, int OrderIndex, bool PreferDBGlobal) {
  RunInOwnTransaction(DB, [&] {
    std::unique_ptr<ThxPresentation> p;
    if (DstPresRowID != 0) {
      // With no presentation list the loader returns a free-standing object that the caller owns,
      // hence the unique_ptr. The file name can be empty because the open database is passed.
      p.reset(DBToPresentationLow(FileMgr, nullptr, &DB, std::string(), GlobalTheme, DefaultTheme, MediaPath,
                                  MediaPathAlt, DstPresRowID, PreferDBGlobal, false));
      if (!p) throw Exception("No presentation row " + std::to_string(DstPresRowID) + " to add the media to");
      // A slide id that is not found counts as no slide: record type 1 then adds a new slide at
      // OrderIndex, and other types put the media into the existing slides.
      ThxSlide* slide = DstSlideRowID != 0 ? p->FindSlideByID(DstSlideRowID) : nullptr;
      // The result can be ignored, since a call with a destination returns that same object, which
      // p already owns.
      MediaToPresentation(FileMgr, nullptr, MediaDB, SrcRowID, p.get(), slide, !slide && DstRecType == 1,
                          OrderIndex, GlobalTheme, DefaultTheme);
      p->UpdateRevision();
      // The presentation keeps its own order index here; OrderIndex applies to the slide in this
      // branch and to the presentation in the other.
      PresentationToDBLow(FileMgr, DB, p.get(), 0, p->OrderIndex(), false, true);
    } else {
      p.reset(MediaToPresentation(FileMgr, nullptr, MediaDB, SrcRowID, nullptr, nullptr, false, 0,
                                  GlobalTheme, DefaultTheme));
      if (!p) throw Exception("No media item " + std::to_string(SrcRowID) + " to store");
      PresentationToDBLow(FileMgr, DB, p.get(), 0, OrderIndex, true, true);
    }
  });
}

// Returns the element that now shows the media, or null with the slide untouched when the media
// row does not exist. A missing controller or slide throws instead.
ThxSlideElement* ThxPresentationsLoader::MediaToSlideLow(TzvFileMgr* FileMgr,
                                                         ThxShowController* ShowController, ThxSlide* Slide,
                                                         ThxSQLDB& MediaDB, int64_t RowID,
                                                         const TPointF& ElementPos, bool SelectElement,
                                                         bool Centered) {
  if (!ShowController) throw Exception("No show controller to place the media for");
  if (!Slide) throw Exception("No slide to place the media on");
  ThxScopedControllerUpdate controller(ShowController);
  std::unique_ptr<ThxShowResource> resource = MediaDBToResource(FileMgr, MediaDB, RowID);
  if (!resource) return nullptr;
  const ThxShowResourceType type = resource->ResourceType();
  const bool audio = type == rtAudio;

  const ThxMediaSize size = MediaItemSize(*ShowController, *resource);
  const TPointF dims = audio ? AudioElementSize(*ShowController)
                             : Slide->TargetValToElement(TPointF(float(size.Width), float(size.Height)));
  TPointF at = ElementPos;
  // ElementPos is then the middle: at (0.5, 0.5) with dims 0.4 x 0.2 the corner becomes (0.3,
  // 0.4).
  if (Centered) at = TPointF(at.X - dims.X / 2, at.Y - dims.Y / 2);

  Slide->SaveThemeIfNeeded();
  // The scopes end in reverse order, so the element's update closes first, then the slide's, then
  // the presentation's.
  ThxScopedUpdate presentation_update(Slide->Presentation());
  ThxScopedUpdate slide_update(Slide);
  std::u16string uid;
  ThxSlideElement* element = nullptr;
  if (audio) {
    element = AudioTarget(*Slide, uid);
  } else {
    element = Slide->CreateElement(ResourceTypeToElementType(type), -1);
    uid = CreateUID();
  }
  {
    ThxScopedUpdate element_update(element);
    element->SetPosition(at.X, at.Y, dims.X, dims.Y);
    element->SetUID(uid);
    element->SetConstrainDims(true);
    element->SetSelected(SelectElement);
    element->SetHidden(false);
    element->AddMasterOverride(mofForeground);
    ThxElementPainter* painter = element->ForegroundPainter();
    // Must run before the release below, while the resource is still owned here; the same holds
    // for reading the usage type through file.
    resource->AssignTo(painter);
    auto* file = dynamic_cast<ThxImageResource*>(resource.get());
    // Resources without a file and files of automatic usage count as interactive. A file with an
    // explicit usage is interactive just for mutForeground.
    const bool interactive =
        file && file->UsageType() != mutAutomatic ? file->UsageType() == mutForeground : true;
    painter->SetResource(resource.release());
    painter->SetInteractive(interactive);
    // Applies to video, DVD and audio, and to types that took the fallback size through the
    // default case. Images and feeds are left out even when their size was filled in from
    // elsewhere.
    if (!size.FromResource) CreateBlackBars(element, type);
    element->AddDefaultShapeIfNeeded();
    Slide->FixThemeElements();
    element->Changed();
  }
  return element;
}

void ThxPresentationsLoader::PresentationToMediaDB(ThxSQLDB& DB, ThxPresentation* Presentation) {
  ThxPresentationsLoader loader;
  loader.PresentationToMediaDBLow(DB, Presentation);
}

// Walks the background and foreground painters of each slide's elements; shape painters are not
// visited. The controller stays locked for the whole transaction, and a null presentation is
// ignored.
void ThxPresentationsLoader::PresentationToMediaDBLow(ThxSQLDB& DB, ThxPresentation* Presentation) {
  if (!Presentation) return;
  ThxScopedModelLock<ThxShowController> lock(Presentation->ShowController());
  RunInOwnTransaction(DB, [&] {
    for (int s = 0; s < Presentation->SlideList().Count(); ++s) {
      ThxSlide* slide = Presentation->SlideList().Items(s);
      for (int e = 0; e < slide->ElementCount(); ++e) {
        ThxSlideElement* element = slide->Elements(e);
        PainterToMediaDB(DB, element->BackgroundPainter());
        PainterToMediaDB(DB, element->ForegroundPainter());
      }
    }
  });
}

}  // namespace zv
