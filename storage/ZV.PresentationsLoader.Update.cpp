// Presentations made to show one resource (a media item, a theme's
// background), the media of a slide's background and audio elements put in
// place, and the refresh of a presentation on screen from a newer copy of
// itself, whole or one slide's media at a time.
#include <memory>

#include "HX.SysUtils.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.PresentationsShared.h"
#include "ZV.ShowController.h"
#include "ZV.SlideElementImage.h"
#include "ZV.SlideElementVideo.h"
#include "ZV.SlideThumbnailBuilder.h"

namespace zv {
namespace {

// The kinds a slide's background and audio elements carry over from
// another copy of the slide.
bool IsSlideMediaKind(ThxShowResourceType Type) {
  return Type == rtVideo || Type == rtImage || Type == rtFeed || Type == rtAudio;
}

// A resource that belongs to no element is the caller's to hand over; one
// that an element holds stays there (the painter that takes it makes its
// own copy).
std::unique_ptr<ThxShowResource> TakeUnowned(ThxShowResource* Resource) {
  // A null resource and one held by an element both come out as an empty pointer, so callers keep
  // the raw pointer beside this one to tell the two cases apart.
  return std::unique_ptr<ThxShowResource>(Resource && !Resource->Element() ? Resource : nullptr);
}

// The destination's copy of a source theme: the global and the blank theme
// by uid alone (there is one of each), any other by uid and revision.
ThxPresentation* FindMatchingTheme(ThxPresentation& Dst, ThxPresentation& Theme) {
  const bool single = Theme.IsGlobal() || Theme.IsBlankTheme();
  return Dst.Themes().FindPresentationByUID(Theme.UID(), single ? std::u16string() : Theme.RevUID());
}

// Frees a presentation built into List for a caller who will not get it.
void DropBuilt(ThxPresentationList* List, ThxPresentation* Presentation) {
  // Extract hands the presentation back as an owning pointer; that result is dropped here, which
  // destroys it. Without a list nothing happens, because a free-standing presentation is freed by
  // its caller's own unique_ptr.
  if (List && List->IndexOf(Presentation) >= 0) List->Extract(Presentation);
}

}  // namespace

// ---- Slide media ---------------------------------------------------------------

void ThxPresentationsLoader::UpdateSlideWithResource(ThxSlide* Slide, ThxShowResource* Resource,
                                                     bool WantInteractive, bool ForceNonInteractive,
                                                     bool IsNewSlide) {
  // Taken before the argument checks, so that an unowned resource is freed even when the missing
  // slide makes the call throw.
  std::unique_ptr<ThxShowResource> owned = TakeUnowned(Resource);
  if (!Slide) throw Exception("No slide for the media");
  if (!Resource) throw Exception("No media for the slide");
  const ThxShowResourceType type = Resource->ResourceType();
  const bool audio = type == rtAudio;
  // Copied now because the resource is handed to the painter further down, well before the title
  // is used.
  const std::u16string title = Resource->Title();

  ThxScopedUpdate update(Slide);
  Slide->SaveThemeIfNeeded();
  ThxPresentation* presentation = Slide->Presentation();
  // Forcing or theme editing leaves this false. Otherwise an image with an explicit usage decides
  // alone: mutForeground gives true and any other non-automatic usage gives false, even when
  // WantInteractive is true. For the rest either the caller's wish or the slide's present state is
  // enough, so a refresh that passes false does not take interactivity away from such a slide.
  bool interactive = false;
  if (!ForceNonInteractive && !(presentation && presentation->IsThemeEdit())) {
    auto* video = dynamic_cast<ThxVideoResource*>(Resource);
    if (WantInteractive && video) Slide->SetLooping(video->RepeatingType == tsTrue);
    auto* image = dynamic_cast<ThxImageResource*>(Resource);
    if (image && image->UsageType() != mutAutomatic)
      interactive = image->UsageType() == mutForeground;
    else
      interactive = WantInteractive || Slide->Interactive();
  }

  // Named after the fixed element, the new element replaces it in its
  // layer.
  ThxSlideElement* element = Slide->CreateElement(ResourceTypeToElementType(type), -1);
  {
    ThxScopedUpdate element_update(element);
    // Audio gets a box of 0.08 by 0.08 and every other kind 1 by 1, both from position 0, 0. The
    // audio box also marks its dimensions as its own, so that they stand against the master's.
    const float size = audio ? 0.08f : 1.f;
    if (audio) element->AddMasterOverride(mofDims);
    element->SetUID(audio ? u"AUDIO" : u"BACKGROUND");
    element->SetPosition(0, 0, size, size);
    ThxElementPainter* painter = element->ForegroundPainter();
    painter->SetInteractive(interactive);
    element->SetInternalMute(false);
    element->AddMasterOverride(mofForeground);
    Resource->AssignTo(painter);
    // Ownership moves at this call and not earlier: the unique_ptr still guards the resource if
    // AssignTo throws. A resource held by another element goes in as a plain pointer and stays
    // with that element.
    painter->SetResource(owned ? owned.release() : Resource);
    CreateBlackBars(element, type);
    element->Changed();
  }
  // Audio placed on the slide silences the background already there. New media comes in unmuted
  // above, so a background placed after the audio would sound together with it.
  if (audio) {
    if (ThxSlideElement* background = Slide->FindElementByUID(u"BACKGROUND")) {
      background->SetInternalMute(true);
      background->Changed();
    }
  }
  Slide->SetThumbDesiredRev(NewRevisionNumber());
  if (interactive) {
    Slide->FixThemeConnection(false);
    Slide->SetMediaTitle(title);
    // Restricted to a slide that was just made; a slide refreshed later keeps the elements it is
    // showing.
    if (IsNewSlide) Slide->HideAllElements();
  } else {
    Slide->FixThemeConnection(true);
  }
  Slide->UpdateCopyrightInfo();
}

// Carries the media of the two fixed elements from one slide to another. Where a resource lands
// depends on its type, not on the uid or painter it was found under, because
// UpdateSlideWithResource picks the target. Resources held by the source's elements stay with the
// source.
void ThxPresentationsLoader::UpdateSlideWithSlide(ThxSlide* DstSlide, ThxSlide* SrcSlide,
                                                  bool WantInteractive, bool ForceNonInteractive,
                                                  bool IsNewSlide) {
  if (!DstSlide || !SrcSlide) return;
  // The background goes first: placing the audio afterwards mutes it, while the other order would
  // leave the new background unmuted.
  for (const char16_t* uid : {u"BACKGROUND", u"AUDIO"}) {
    ThxSlideElement* element = SrcSlide->FindElementByUID(uid);
    if (!element) continue;
    for (ThxElementPainter* painter : {element->BackgroundPainter(), element->ForegroundPainter()}) {
      ThxShowResource* resource = painter ? painter->Resource() : nullptr;
      if (resource && IsSlideMediaKind(resource->ResourceType()))
        UpdateSlideWithResource(DstSlide, resource, WantInteractive, ForceNonInteractive, IsNewSlide);
    }
  }
}

// ---- Presentations of one resource -----------------------------------------------

ThxPresentation* ThxPresentationsLoader::CreatePresentationFromResource(ThxPresentationList* PresentationList,
                                                                        ThxShowResource* Resource,
                                                                        ThxPresentation* GlobalTheme,
                                                                        bool ForceNonInteractive) {
  std::unique_ptr<ThxShowResource> owned = TakeUnowned(Resource);
  if (!Resource) throw Exception("No resource to make a presentation of");
  const ThxPresentationType type =
      MediaTypeToPresentationType(ResourceTypeToMediaType(Resource->ResourceType()));
  // With a list, the new presentation belongs to the list and the returned pointer only refers to
  // it. Without one, the caller receives ownership and has to free it, as CreateThemeFromResource
  // does.
  ThxScopedControllerUpdate controller(PresentationList);
  std::unique_ptr<ThxPresentation> free_standing;
  ThxPresentation* p = nullptr;
  if (PresentationList) {
    p = PresentationList->CreatePresentation(type);
  } else {
    free_standing = std::make_unique<ThxPresentation>(type);
    p = free_standing.get();
  }
  try {
    // The load scope lies inside the try block, so it has ended by the time the handler frees the
    // presentation it refers to.
    ThxScopedLoad load(p);
    p->SetTitle(Resource->Title());
    p->SetAuthor(Resource->Author());
    p->SetDescription(Resource->Description());
    p->SetTags(Resource->Tags());
    p->SetCopyright(Resource->Copyright());
    // The uid and revisions come from the resource, so a second presentation made from the
    // unchanged resource compares equal to the first in UpdatePresentation.
    p->SetUID(Resource->UID());
    p->SetLayoutRev(Resource->LayoutRev());
    p->SetThumbDesiredRev(Resource->Revision());
    if (GlobalTheme) DeepCopyInto(p->Themes(), GlobalTheme);
    ThxSlide* slide = p->CreateSlide();
    UpdateSlideWithResource(slide, owned ? owned.release() : Resource, true, ForceNonInteractive, true);
  } catch (...) {
    DropBuilt(PresentationList, p);
    throw;
  }
  // Gives up ownership only after everything has succeeded; when the presentation is in a list
  // this pointer is empty and the call does nothing.
  free_standing.release();
  return p;
}

// Builds a throwaway presentation of the resource and merges its media onto a copy of BlankTheme.
// The result has BlankTheme's type, and BlankTheme itself is not changed.
ThxPresentation* ThxPresentationsLoader::CreateThemeFromResource(ThxPresentationList* PresentationList,
                                                                 ThxShowResource* Resource,
                                                                 ThxPresentation* BlankTheme) {
  std::unique_ptr<ThxShowResource> owned = TakeUnowned(Resource);
  if (!Resource) throw Exception("No resource to make a theme of");
  if (!BlankTheme) throw Exception("No theme to put the resource onto");
  // These texts are read first because an unowned resource passes into the throwaway presentation.
  // They are put on the result afterwards, since the merge copies BlankTheme with its own title
  // and author.
  const std::u16string title = Resource->Title(), author = Resource->Author(),
                       copyright = Resource->Copyright(), description = Resource->Description(),
                       tags = Resource->Tags();
  ThxScopedControllerUpdate controller(PresentationList);
  std::unique_ptr<ThxPresentation> shown(
      CreatePresentationFromResource(nullptr, owned ? owned.release() : Resource, nullptr, true));
  ThxPresentation* theme = MergePresentations(PresentationList, BlankTheme, shown.get(), false);
  if (!theme) return nullptr;
  theme->SetTitle(title);
  theme->SetAuthor(author);
  theme->SetCopyright(copyright);
  theme->SetDescription(description);
  theme->SetTags(tags);
  return theme;
}

// ---- Shown copies brought up to date ---------------------------------------------

bool ThxPresentationsLoader::UpdatePresentation(ThxPresentation* DstPresentation,
                                                ThxPresentation* SrcPresentation) {
  if (!DstPresentation || !SrcPresentation) return false;
  ThxPresentation& dst = *DstPresentation;
  ThxPresentation& src = *SrcPresentation;
  ThxScopedControllerPair locks(dst.ShowController(), src.ShowController());
  ThxScopedUpdate controller_update(dst.ShowController());
  ThxScopedLoad load(&dst);

  // Theme lists are compared only between two plain presentations. The recursive call below
  // receives themes, for which this is false, so the recursion ends one level down.
  const bool themes = !dst.IsThemeType() && !src.IsThemeType();
  bool result = false;
  if (themes) {
    for (int i = 0; i < src.Themes().Count(); ++i) {
      ThxPresentation* theme = src.Themes().Items(i);
      if (ThxPresentation* mine = FindMatchingTheme(dst, *theme)) {
        // The call stands before the result so that it runs for each matching theme; with the
        // operands swapped, the first changed theme would keep the later ones from being updated.
        result = UpdatePresentation(mine, theme) || result;
        continue;
      }
      ThxPresentation* copy = dst.Themes().CreatePresentation(theme->PresentationType());
      copy->Assign(theme, true, false);
      copy->InitUndoStackInfo(dst.UndoStack());
      result = true;
    }
  }
  // Nothing is touched when uid, revisions and themes all agree. A changed theme alone is enough
  // to go on, and so is a layout revision of 4 against 5. The revision uid counts only for types
  // that keep one.
  if (dst.UID() == src.UID() && !result &&
      (dst.RevUID() == src.RevUID() || !KeepsPresentationRevUID(dst.PresentationType())) &&
      dst.LayoutRev() == src.LayoutRev() && dst.ThumbDesiredRev() == src.ThumbDesiredRev())
    return false;

  {
    ThxScopedUpdate update(&dst);
    dst.Assign(&src, false, false);
    for (int i = 0; i < src.SlideList().Count(); ++i) {
      ThxSlide* theirs = src.SlideList().Items(i);
      ThxSlide* mine = dst.FindSlideByUID(theirs->UID());
      // A slide of the same revision stays the same object, so pointers to it remain valid, and
      // takes over just its row id and mark. Any other slide is replaced by or added as a copy.
      if (mine && SameSlideRevision(mine, theirs)) {
        mine->SetRowID(theirs->RowID());
        mine->SetSelectedMark(theirs->SelectedMark());
      } else {
        dst.AddOrReplaceSlide(theirs, true, false);
      }
    }
    // Walked backwards because a deletion shifts the slides behind it.
    for (int i = dst.SlideList().Count() - 1; i >= 0; --i)
      if (src.IndexOfSlideByUID(dst.SlideList().Items(i)->UID()) < 0) dst.DeleteSlide(i);
    // Positions below i are already settled. With A, B, C here and C, A in the source, B has been
    // deleted, leaving A, C; C is then found at 1 and moved to 0, which gives C, A.
    for (int i = 0; i < src.SlideList().Count(); ++i) {
      const int at = dst.IndexOfSlideByUID(src.SlideList().Items(i)->UID());
      if (at >= 0 && at != i) dst.MoveSlide(at, i);
    }
  }
  // Old themes go last, when the slides have been replaced and no longer need them; a theme that
  // is still used stays.
  if (themes) {
    for (int i = dst.Themes().Count() - 1; i >= 0; --i) {
      ThxPresentation* theme = dst.Themes().Items(i);
      if (!src.Themes().FindPresentationByUID(theme->UID(), theme->RevUID())) dst.DeleteThemeIfNotUsed(theme);
    }
  }
  // Set once the slides stand in the source's order, so the number means the same slide in both.
  dst.SetCurrentSlideNumLow(src.CurrentSlideNum());
  return true;
}

// Takes media from the source's first slide alone. A row id other than 0 picks one slide,
// interactive or not; 0 means every slide that is not interactive.
void ThxPresentationsLoader::UpdatePresentationSlide(ThxPresentation* Dst, ThxPresentation* Src,
                                                     int64_t DstSlideRowID) {
  if (!Dst || !Src) return;
  ThxScopedControllerPair locks(Dst->ShowController(), Src->ShowController());
  ThxScopedUpdate update(Dst);
  if (Src->SlideList().Count() == 0) return;
  ThxSlide* source = Src->SlideList().Items(0);
  bool updated = false;
  if (DstSlideRowID != 0) {
    if (ThxSlide* slide = Dst->FindSlideByID(DstSlideRowID)) {
      UpdateSlideWithSlide(slide, source, false, false, false);
      updated = true;
    }
  } else {
    for (int i = 0; i < Dst->SlideList().Count(); ++i) {
      ThxSlide* slide = Dst->SlideList().Items(i);
      if (slide->Interactive()) continue;
      UpdateSlideWithSlide(slide, source, false, false, false);
      updated = true;
    }
  }
  // When no target slide was found, the thumbnail revision and the vendor id stay as they were.
  if (!updated) return;
  Dst->SetThumbDesiredRev(NewRevisionNumber());
  Dst->SetVendorID(0);
}

}  // namespace zv
