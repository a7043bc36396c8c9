// Copies of whole presentations: a presentation becomes a copy of another
// (its metadata, its themes and its slides), merges another into itself,
// takes back the library row ids of a saved copy, and duplicates its
// selected slides; the theme list copies every theme of another list; a
// show controller adds copies of presentations of other controllers. Two
// controllers are always taken together without deadlock, and the
// presentation that receives the copy loads meanwhile, so the copy does not
// count as a change of it.
#include <algorithm>

#include "HX.Bitmap.h"
#include "ZV.LiveOutputIntf.h"
#include "ZV.Presentations.h"
#include "ZV.SlideElementText.h"

namespace zv {

namespace {

ThxAddPresentationAtIndexMethod& AddPresentationAtIndexMethod() {
  static ThxAddPresentationAtIndexMethod method;
  return method;
}

// The tokens of Src's store copied into the presentation's: all of them, or
// with OnlyMissing those the presentation lacks. A presentation without a
// store gets one for them (a theme copied onto an output keeps its clocks:
// the fold-back clock showed its token's name); nothing when Src has none.
void CopyTokens(ThxPresentation& Own, ThxPresentation& Src, bool OnlyMissing) {
  IhxTokenDataPtr theirs = TokenDataOf(&Src);
  if (!theirs) return;
  IhxTokenDataPtr mine = TokenDataOf(&Own);
  if (!mine && LiveOutputServicesRegistered()) {
    IhxLiveOutputServicesPtr services = LiveOutputServices();
    mine = services->CreateTokenData(ThxTokenEditMode::temEdit);
    services->SetPresentationTokenData(Own, mine);
  }
  if (!mine || mine == theirs) return;
  if (OnlyMissing)
    mine->Merge(*theirs);
  else
    mine->Assign(*theirs);
}

}  // namespace

void RegisterAddPresentationAtIndex(ThxAddPresentationAtIndexMethod Method) {
  AddPresentationAtIndexMethod() = std::move(Method);
}

ThxScopedLoad::ThxScopedLoad(ThxPresentation* Presentation) : FPresentation(Presentation) {
  if (FPresentation) FPresentation->BeginLoad();
}

ThxScopedLoad::~ThxScopedLoad() {
  if (FPresentation) FPresentation->EndLoad();
}

// ---- Resources -------------------------------------------------------------

std::unique_ptr<ThxShowResource> ThxPresentation::CreateResource(ThxShowResourceType ResourceType,
                                                                 const std::u16string& UID) {
  return ThxShowResource::CreateResource(ResourceType, UID);
}

ThxShowResource* ThxPresentation::CreateTextResource(ThxSlideElement* Element, const std::u16string& UID) {
  if (!Element) return nullptr;
  ThxScopedUpdate update(Element);
  ThxPresentation* presentation = Element->Presentation();
  std::unique_ptr<ThxShowResource> text =
      presentation ? presentation->CreateResource(rtText, UID) : ThxShowResource::CreateResource(rtText, UID);
  if (!text) return nullptr;
  Element->SetMasterOverridesLow(Element->MasterOverrides() | mofText);
  Element->ForegroundPainter()->SetResource(text.release());
  return Element->ForegroundPainter()->OwnResource();
}

// ---- Slides ----------------------------------------------------------------

ThxSlide* ThxPresentation::AddOrReplaceSlide(ThxSlide* aSlide, bool Merge, bool SelectionCopy) {
  if (!aSlide) return nullptr;
  if (ThxShowController* controller = ShowController(); controller && IsCurrentPresentation()) controller->KillFocus();
  ThxSlide* slide = Merge ? FindSlideByUID(aSlide->UID()) : nullptr;
  if (!slide) slide = CreateSlide();
  ThxPresentationAssignFlags flags = patWantTheme;
  if (SelectionCopy) flags |= patSelectionCopy;
  slide->Assign(aSlide, flags);
  return slide;
}

ThxSlide* ThxPresentation::DuplicateSelectedSlides() {
  std::vector<ThxSlide*> selected;
  int position = 0;
  for (int i = 0; i < SlideCount(); ++i)
    if (Slides(i)->Selected()) {
      selected.push_back(Slides(i));
      position = i + 1;
    }
  if (selected.empty()) return nullptr;
  std::vector<ThxSlide*> copies;
  for (ThxSlide* source : selected) {
    ThxSlide* copy = CreateSlideAtIndex(position++, true);
    copy->CopySlide(source);
    copy->FixThemeConnection(false);
    copy->UpdateCopyrightInfo();
    copies.push_back(copy);
  }
  for (int i = 0; i < SlideCount(); ++i) Slides(i)->SetSelectedMark(false);
  SetCurrentSlideNum(copies.back()->SlideNo());
  for (ThxSlide* copy : copies) copy->SetSelectedMark(true);
  return copies.back();
}

// ---- Whole presentations ---------------------------------------------------

void ThxPresentation::Assign(ThxPresentation* Src, bool Deep, bool SelectionCopy) {
  if (!Src || Src == this) return;
  ThxScopedControllerPair controllers(Src->ShowController(), ShowController());
  ThxScopedLoad load(this);
  FPresentationType = Src->FPresentationType;
  SetTitle(Src->FTitle);
  SetAuthor(Src->FAuthor);
  SetCopyright(Src->FCopyright);
  SetAdministrator(Src->FAdministrator);
  SetReferenceNumber(Src->FReferenceNumber);
  FDescription = Src->FDescription;
  FTags = Src->FTags;
  FVendorID = Src->FVendorID;
  FNotes = Src->FNotes;
  FLooping = Src->FLooping;
  FAutoTheme = Src->FAutoTheme;
  Fdbid = Src->Fdbid;
  FModified = Src->FModified;
  FModifiedDate = Src->FModifiedDate;
  Fuid = Src->Fuid;
  FRevUID = Src->FRevUID;
  FGlobalUID = Src->FGlobalUID;
  FOrderIndex = Src->FOrderIndex;
  FReady = Src->FReady;
  FErrorNo = Src->FErrorNo;
  FLayoutRev.Set(Src->LayoutRev());
  FOutputSize = Src->OutputSize();
  FTargetSize = Src->TargetSize();
  CopyTokens(*this, *Src, false);
  FCalculateAspectDimsInited = false;
  // The fold-back and alternate outputs fill their own screens.
  const ThxPresentationDisplayType display = DisplayType();
  SetAspectRatioStr(display == dtFoldBack || display == dtAltOutput ? std::u16string() : Src->AspectRatioStr());
  if (FThumbnail->IsEmpty() || !Src->FThumbnail->IsEmpty()) {
    FThumbnail->Assign(*Src->FThumbnail);
    FThumbRev = Src->FThumbRev;
  }
  FThumbDesiredRev.Set(Src->ThumbDesiredRev());
  FGlobals->Assign(Src->FGlobals.get());
  if (!Deep) return;
  if (!IsTheme()) FThemes->AssignFrom(Src->FThemes.get());
  ClearSlideListWithLog();
  ThxSlide* current = Src->CurrentSlide();
  for (int i = 0; i < Src->SlideCount(); ++i) {
    ThxSlide* source = Src->Slides(i);
    if (SelectionCopy && !source->Selected()) continue;
    ThxSlide* slide = AddOrReplaceSlide(source, false, SelectionCopy);
    if (!SelectionCopy) continue;
    slide->SetSelectedMark(true);
    if (source == current) FCurrentSlideNum = SlideCount();
  }
}

void ThxPresentation::Merge(ThxPresentation* Src) {
  if (!Src || Src == this) return;
  ThxScopedControllerPair controllers(Src->ShowController(), ShowController());
  ThxScopedLoad load(this);
  CopyTokens(*this, *Src, true);
  for (int i = 0; i < Src->SlideCount(); ++i) {
    ThxSlide* source = Src->Slides(i);
    if (ThxSlide* mine = FindSlideByUID(source->UID()))
      mine->Merge(source);
    else
      AddOrReplaceSlide(source, true, false);
  }
  for (int i = 0; i < Src->SlideCount() && i < SlideCount(); ++i) {
    const int at = IndexOfSlideByUID(Src->Slides(i)->UID());
    if (at >= 0 && at != i) MoveSlide(at, i);
  }
}

void ThxPresentation::ReApply(ThxPresentation* Src) {
  ThxScopedModelLock<ThxPresentation> lock(this);
  ThxScopedUpdate controllerUpdate(ShowController());
  ThxScopedUpdate update(this);
  std::vector<ThxSlide*> followers;
  for (int i = 0; i < SlideCount(); ++i)
    for (ThxSlide* child : Slides(i)->ChildSlides())
      if (child->Presentation() != this && std::find(followers.begin(), followers.end(), child) == followers.end())
        followers.push_back(child);
  Assign(Src, true, false);
  // A follower that still names this presentation as its theme would not
  // re-link by being given it again: it is re-linked directly.
  for (ThxSlide* follower : followers) {
    if (follower->Theme() == this)
      follower->FixThemeConnection(true);
    else
      follower->SetTheme(this);
  }
}

void ThxPresentation::AddPresentationAtIndex(ThxPresentation* Src, int& Index, bool ReUseRowIDs) {
  const ThxAddPresentationAtIndexMethod& method = AddPresentationAtIndexMethod();
  if (!method)
    throw Exception("AddPresentationAtIndex: no library loader is registered (RegisterAddPresentationAtIndex)");
  if (!Src) return;
  BeginUndoSequence(false, u"p-undo-add-presentation", u"Add Presentation");
  try {
    method(*Src, *this, ReUseRowIDs, Index);
  } catch (...) {
    EndUndoSequence();
    throw;
  }
  EndUndoSequence();
}

void ThxPresentation::UpdateRowIDsAndSelected(ThxPresentation* Presentation, bool WantSelection) {
  if (!Presentation || Presentation == this || Presentation->UID() != Fuid) return;
  if (IsThemePresentationType(FPresentationType) && FPresentationType != ptFoldBack &&
      Presentation->RevUID() != FRevUID)
    return;
  if (LayoutRev() != Presentation->LayoutRev()) return;
  ThxScopedControllerPair controllers(Presentation->ShowController(), ShowController());
  if (SlideCount() != Presentation->SlideCount()) return;
  ThxScopedUpdate controllerUpdate(ShowController());
  ThxScopedLoad load(this);
  if (WantSelection) SetCurrentSlideNumLow(Presentation->CurrentSlideNum());
  Fdbid = Presentation->dbid();
  for (int i = 0; i < SlideCount(); ++i) {
    ThxSlide* theirs = Presentation->Slides(i);
    Slides(i)->SetRowID(theirs->RowID());
    if (WantSelection) Slides(i)->SetSelectedMark(theirs->Selected());
  }
}

// ---- Theme list ------------------------------------------------------------

void ThxPresentationList::AssignFrom(ThxPresentationList* List) {
  if (!List || List == this) return;
  ThxScopedControllerPair controllers(ShowController(), List->ShowController());
  // The actions the owner's slides logged name the old themes, so with undo
  // they go into limbo (undoably) rather than being freed under them.
  if (FPresentation)
    while (Count() > 0) FPresentation->DropTheme(Items(Count() - 1));
  else
    Clear();
  for (int i = 0; i < List->Count(); ++i) {
    ThxPresentation* source = List->Items(i);
    ThxPresentation* copy = CreatePresentation(source->PresentationType());
    ThxScopedLoad load(copy);
    copy->Assign(source, true, false);
    copy->SetCurrentSlideNum(source->CurrentSlideNum());
  }
}

// ---- Show controller -------------------------------------------------------

ThxPresentation* ThxShowController::AddPresentation(ThxPresentation* aPresentation) {
  if (!aPresentation) return nullptr;
  ThxScopedUpdate update(this);
  ThxScopedControllerPair controllers(this, aPresentation->ShowController());
  ThxPresentation* copy = CreatePresentation(aPresentation->PresentationType());
  {
    ThxScopedLoad load(copy);
    copy->Assign(aPresentation, true, false);
  }
  PreparePresentationForShowController(copy);
  copy->SetCurrentSlideNumLow(aPresentation->CurrentSlideNum());
  return copy;
}

ThxPresentation* ThxShowController::AddPresentationQuick(ThxPresentation* Presentation, ThxPresentation* GlobalTheme,
                                                         ThxPresentation* DefaultTheme) {
  if (!Presentation) return nullptr;
  // Made outside the list with this output's display type, so that the
  // slides are converted for it as they are copied in. Nothing of this
  // controller is reached until the copy joins its list: only the source's
  // controller is held meanwhile, and a frame this output paints meanwhile
  // does not hold the copy up (nor the copy the frame).
  auto copy = std::make_unique<ThxPresentation>(Presentation->PresentationType());
  copy->SetDisplayType(DisplayType());
  {
    ThxScopedModelLock<ThxShowController> source(Presentation->ShowController());
    ThxScopedLoad load(copy.get());
    copy->Assign(Presentation, true, false);
  }
  if (GlobalTheme || DefaultTheme) copy->UpdateTheme(GlobalTheme, DefaultTheme, false);
  ThxScopedUpdate update(this);
  ThxScopedModelLock<ThxShowController> lock(this);
  copy->SetDPIHelper(DPIHelper());
  ThxPresentation* taken = FPresentationList->Append(std::move(copy));
  PreparePresentationForShowController(taken);
  return taken;
}

}  // namespace zv
