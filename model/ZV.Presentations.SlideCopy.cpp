// ThxSlide: copies of whole slides. A copy onto the main output (or within
// a theme) takes every element; a copy onto a fold-back or alternate output
// becomes the reduced slide that output shows: the texts on a neutral
// layout, a live picture of the main output, media only where the slide
// stands alone. Every copy is linked to a theme of its own presentation (or
// of its theme list), never to the source's, so the source's presentation
// may go away afterwards. The hidden "$" copy of a carried theme slide and
// its restore are made with the same Assign.
#include "HX.AdvEditAttributes.h"
#include "HX.Bitmap.h"
#include "HX.GUID.h"
#include "ZV.Presentations.h"
#include "ZV.SlideElementColor.h"
#include "ZV.SlideElementText.h"

namespace zv {

namespace {

// Sections a converted element gives up, so that it shows in the output's
// own neutral style.
const std::vector<std::u16string> kTextCopySections = {
    u"Border", u"Stroke",      u"Shadow",     u"Reflection", u"Text",    u"Text_Format",
    u"Text_Margins", u"Text_Layout", u"Text_Styles", u"Shape", u"Element", u"Foreground"};
const std::vector<std::u16string> kAltCopySections = {
    u"Border",       u"Stroke",      u"Shadow",      u"Reflection", u"Text", u"Text_Format",
    u"Text_Margins", u"Text_Layout", u"Text_Styles", u"Shape",      u"Element"};

const std::u16string kTransitionSections[] = {u"TransitionIn", u"TransitionInBlack", u"TransitionInClear",
                                             u"TransitionInLogo"};

ThxPresentationDisplayType DisplayTypeOf(const ThxPresentation* Presentation) {
  return Presentation ? Presentation->DisplayType() : dtMain;
}

// Both controllers locked together, this slide's presentation loading and
// the slide inside an update; undone in reverse, also when the copy raises.
struct ThxCopyFrame {
  ThxCopyFrame(ThxSlide& Slide, ThxSlide* Src)
      : Controllers(Src ? Src->ShowController() : nullptr, Slide.ShowController()),
        Load(Slide.Presentation()),
        Update(&Slide) {}
  ThxScopedControllerPair Controllers;
  ThxScopedLoad Load;
  ThxScopedUpdate Update;
};

bool IsLiveShowKind(ThxSlideElementType Kind) { return Kind == etPowerPoint || Kind == etWeb; }

// The whole output.
void PlaceFull(ThxSlideElement& Element) { Element.SetPosition(0, 0, 1, 1); }

void ApplyTextCopyAttributes(ThxSlideElement& Element) {
  if (ThxTextResource* text = Element.TextResource()) text->SetAttribute(TaeAttributeVar::avEverythingExceptListStyles, ThxVariant::Int(2));
}

ThxSlideElement* AppendCopy(ThxSlide& Slide, const ThxSlideElement* Source, ThxPresentationAssignFlags Flags) {
  ThxSlideElement* copy = Slide.CreateElement(Source->ElementType(), -1);
  copy->Assign(Source, Flags);
  return copy;
}

// The slide's thumbnail and revisions become Src's; an own picture is kept
// when Src has none, unless Always.
void CopyThumbnail(ThxBitmap& Own, const ThxBitmap& Theirs, bool Always, int64_t& OwnRev, int64_t TheirRev) {
  if (!Always && !Own.IsEmpty() && Theirs.IsEmpty()) return;
  Own.Assign(Theirs);
  OwnRev = TheirRev;
}

}  // namespace

// ---- Queries ---------------------------------------------------------------

bool ThxSlide::StandAlone() {
  if (ThxPresentation* presentation = Presentation(); presentation && IsMediaPresentationType(presentation->PresentationType()))
    return true;
  for (int i = 0; i < ElementCount(); ++i) {
    ThxSlideElement* element = Elements(i);
    const bool passes = element->UID() == u"BACKGROUND" || element->UID() == u"AUDIO"
                            ? element->BackgroundPainter()->Interactive() || element->ForegroundPainter()->Interactive()
                            : element->Hidden();
    if (!passes) return false;
  }
  return true;
}

// ---- Assign ----------------------------------------------------------------

void ThxSlide::Assign(ThxSlide* Src, int64_t NewRowID, const std::u16string& NewUID,
                      ThxPresentationAssignFlags Flags) {
  // Onto itself the copy would clear the very elements it is to copy.
  if (!Src || Src == this) return;
  ThxPresentation* presentation = Presentation();
  ThxPresentation* source = Src->Presentation();
  ThxCopyFrame frame(*this, Src);
  if (DisplayTypeOf(source) != DisplayTypeOf(presentation)) Flags &= ~ThxPresentationAssignFlags(patWantTheme);
  const bool wantTheme = Flags & patWantTheme;

  LogAllProperties(true);
  ClearElements();
  FRowID = NewRowID != 0 ? NewRowID : Src->FRowID;
  FTitle = Src->FTitle;
  Fuid = NewUID.empty() ? Src->Fuid : NewUID;
  FLayoutRev.Set(Src->LayoutRev());
  FHidden = Src->FHidden;
  SetThemeLow(nullptr);
  FThemeSlideUID = Src->FThemeSlideUID;
  FIsModifiedTheme = Src->FIsModifiedTheme;
  FSelected = Src->FSelected;
  ThxSlide* master = nullptr;
  if (wantTheme && presentation && source && presentation->TopPresentation() == source->TopPresentation())
    master = Src->FMasterSlide;
  std::u16string themeUID = Src->FThemeSlideUID;
  FStyleProperties->Assign(Src->FStyleProperties.get());
  CopyThumbnail(*FThumbnail, *Src->FThumbnail, false, FThumbRev, Src->FThumbRev);
  FThumbDesiredRev.Set(Src->ThumbDesiredRev());

  AssignElements(Src, Flags, themeUID);

  if (wantTheme && presentation) {
    ThxPresentation* theirTheme = Src->FTheme;
    if (theirTheme && theirTheme == source) {
      if (theirTheme->UID() == presentation->UID()) SetTheme(presentation);
    } else if (theirTheme) {
      bool found;
      FindOrCopyTheme(theirTheme, false, found);
    }
    if (!master && Src->FMasterSlide && FTheme) master = FTheme->SlideList().FindSlideByUID(Src->FMasterSlide->UID());
  }
  if (!FTheme) FixThemeConnection(true);
  if (FThemeSlideUID != themeUID) SetThemeSlideUID(themeUID);
  if (FMasterSlide || master) {
    SetMasterSlide(master);
    RemoveUpdateFlag(kSlideFixThemeConnection);
  }
  LogAllProperties(false);
}

void ThxSlide::AssignElements(ThxSlide* Src, ThxPresentationAssignFlags Flags, std::u16string& ThemeUID) {
  ThxPresentation* presentation = Presentation();
  ThxPresentation* source = Src->Presentation();
  const ThxPresentationDisplayType display = DisplayTypeOf(presentation);
  const bool withinTheme = (presentation && presentation->IsTheme()) || (source && source->IsTheme());
  if (display == dtMain || withinTheme) {
    for (int i = 0; i < Src->ElementCount(); ++i) AppendCopy(*this, Src->Elements(i), Flags);
    return;
  }
  const ThxPresentationType ownType = presentation ? presentation->PresentationType() : ptPresentation;
  const bool liveShow = ownType == ptPowerPoint || ownType == ptWeb;
  if (display == dtFoldBack) {
    const ThxPresentationType theirType = source ? source->PresentationType() : ptPresentation;
    if (theirType == ptSong || theirType == ptScripture) {
      CopyTextElement(Src, u"TITLE", true);
      const bool done = presentation && CopyTextElement(Src, presentation->ContentUID(), false);
      if (!done && theirType == ptSong) CopyTextElement(Src, u"CONTENT_SCRIPTURE", false);
    } else {
      for (const char16_t* uid : {u"TITLE", u"SUBTITLE", u"CONTENT_PRESENTATION", u"CONTENT_SONG", u"CONTENT_SCRIPTURE"})
        CopyTextElement(Src, uid, true);
      ThemeUID = u"PRESENTATION";
      if (liveShow) CopyMediaElements(Src);
      AddOutputTarget(u"FOLDBACK_TARGET", estFoldBack);
    }
    CreateFoldBackResources();
    return;
  }
  if (display == dtAltOutput && liveShow) {
    CopyMediaElements(Src);
    AddOutputTarget(u"ALT_TARGET", estNone);
    return;
  }
  const bool standAlone = Src->StandAlone();
  for (int i = 0; i < Src->ElementCount(); ++i) CopyForAltOutput(standAlone, Src->Elements(i));
}

// A text of Src on the output's neutral layout: whole output, own text
// styles, no background.
bool ThxSlide::CopyTextElement(ThxSlide* Src, const std::u16string& UID, bool AsHidden) {
  ThxSlideElement* source = Src->FindElementByUID(UID);
  if (!source || (source->Hidden() && !AsHidden)) return false;
  ThxSlideElement* copy = AppendCopy(*this, source, 0);
  copy->ResetStyleSections(kTextCopySections);
  PlaceFull(*copy);
  copy->SetMasterOverrides(mofText);
  copy->BackgroundPainter()->SetResource(nullptr);
  if (copy->TextAutoSize() == tasNone) {
    copy->SetTextAutoSize(tasText);
    copy->SetNormalizeText(false);
  }
  bool answer;
  if (AsHidden) {
    copy->SetHidden(true);
    copy->SetFromMaster(false);
    answer = true;
  } else {
    answer = !copy->Hidden();
  }
  ApplyTextCopyAttributes(*copy);
  return answer;
}

void ThxSlide::CopyMediaElements(ThxSlide* Src) {
  for (int i = 0; i < Src->ElementCount(); ++i) {
    ThxSlideElement* source = Src->Elements(i);
    if (IsLiveShowKind(source->ElementType())) continue;
    ThxSlideElement* copy = AppendCopy(*this, source, 0);
    if (copy->ElementType() == etImage) copy->SetElementStyleType(estFoldBack);
  }
}

// The live picture of the main output, over the whole slide on black.
void ThxSlide::AddOutputTarget(const std::u16string& UID, ThxSlideElementStyleType StyleType) {
  ThxSlideElement* target = CreateElement(etFoldBackTarget, -1);
  target->SetUID(UID);
  PlaceFull(*target);
  target->SetElementStyleType(StyleType);
  target->SetMasterOverrides(target->MasterOverrides() | mofBackground | mofForeground);
  CreateBlackBars(target, rtFoldBackTarget);
  std::unique_ptr<ThxShowResource> picture = ThxShowResource::CreateResource(rtFoldBackTarget, UID);
  if (picture) target->ForegroundPainter()->SetResource(picture.release());
}

void ThxSlide::CopyForAltOutput(bool aStandAlone, ThxSlideElement* E) {
  if (!E->IsThemeType() || E->Hidden() || IsLiveShowKind(E->ElementType())) return;
  const bool playsInteractive = E->BackgroundPainter()->Interactive() || E->ForegroundPainter()->Interactive();
  if (!aStandAlone && !E->HasText() && !playsInteractive) return;
  ThxSlideElement* copy = AppendCopy(*this, E, 0);
  copy->ResetStyleSections(kAltCopySections);
  ThxMasterOverrideFlags overrides = 0;
  if (E->HasText()) {
    overrides |= mofText;
    ApplyTextCopyAttributes(*copy);
  }
  if (E->ForegroundPainter()->Resource()) {
    if (aStandAlone || E->ForegroundPainter()->Interactive()) {
      overrides |= mofForeground;
      copy->ForegroundPainter()->SetMatchedUID(E->ForegroundPainter()->MatchedUID());
    } else {
      copy->ResetStyleProperties(u"Foreground");
      if (!E->HasText()) copy->ForegroundPainter()->SetResource(nullptr);
    }
  }
  if (E->BackgroundPainter()->Resource()) {
    if (aStandAlone || E->BackgroundPainter()->Interactive()) {
      overrides |= mofBackground;
      copy->BackgroundPainter()->SetMatchedUID(E->BackgroundPainter()->MatchedUID());
    } else {
      copy->ResetStyleProperties(u"Background");
      copy->BackgroundPainter()->SetResource(nullptr);
    }
  }
  PlaceFull(*copy);
  copy->SetMasterOverrides(overrides);
}

// ---- Merge and CopySlide -----------------------------------------------------

void ThxSlide::Merge(ThxSlide* Src) {
  if (!Src || Src == this) return;
  ThxPresentation* presentation = Presentation();
  ThxPresentation* source = Src->Presentation();
  ThxCopyFrame frame(*this, Src);
  FRowID = Src->FRowID;
  FTitle = Src->FTitle;
  Fuid = Src->Fuid;
  FLayoutRev.Set(Src->LayoutRev());
  FHidden = Src->FHidden;
  SetThemeLow(nullptr);
  FThemeSlideUID = Src->FThemeSlideUID;
  FIsModifiedTheme = Src->FIsModifiedTheme;
  // Parameters of another transition would not fit the one merged in.
  for (const std::u16string& section : kTransitionSections)
    if (!(GetStylePropertyValue(section, u"UID") == Src->GetStylePropertyValue(section, u"UID")))
      ClearTransitionValues(section);
  FStyleProperties->Merge(*Src->FStyleProperties, false);
  CopyThumbnail(*FThumbnail, *Src->FThumbnail, true, FThumbRev, Src->FThumbRev);
  FThumbDesiredRev.Set(Src->ThumbDesiredRev());

  for (int i = 0; i < Src->ElementCount(); ++i) {
    ThxSlideElement* theirs = Src->Elements(i);
    if (ThxSlideElement* mine = FindElementByUID(theirs->UID()))
      mine->Merge(theirs);
    else
      AppendCopy(*this, theirs, 0);
  }
  for (int i = 0; i < ElementCount() && i < Src->ElementCount(); ++i) {
    const int at = IndexOfElementByUID(Src->Elements(i)->UID());
    if (at >= 0 && at != i) MoveElement(at, i);
  }

  ThxPresentation* theirTheme = Src->FTheme;
  if (presentation && theirTheme && theirTheme != source) {
    bool found;
    ThxPresentation* theme = FindOrCopyTheme(theirTheme, true, found);
    if (found) theme->Merge(theirTheme);
  }
  if (!FTheme) FixThemeConnection(true);
}

// The theme of the same uid and revision in the list that holds this
// slide's themes (the presentation's own theme list, or for a theme the
// list it sits in); when there is none, a copy of TheirTheme made there
// (within a theme only with CopyInTheme). The slide takes it as its theme.
ThxPresentation* ThxSlide::FindOrCopyTheme(ThxPresentation* TheirTheme, bool CopyInTheme, bool& Found) {
  ThxPresentation* presentation = Presentation();
  ThxPresentationList& list = presentation->IsTheme() ? *presentation->Owner() : presentation->Themes();
  ThxPresentation* theme = list.FindPresentationByUID(TheirTheme->UID(), TheirTheme->RevUID());
  Found = theme != nullptr;
  SetTheme(theme);
  if (!theme && (CopyInTheme || !presentation->IsTheme())) {
    theme = list.CreatePresentation(TheirTheme->PresentationType());
    SetTheme(theme);
    theme->Assign(TheirTheme, true, false);
  }
  return theme;
}

void ThxSlide::CopySlide(ThxSlide* Src) {
  ThxCopyFrame frame(*this, Src);
  const std::u16string ownUID = Fuid;
  Assign(Src, FRowID, ownUID, patWantTheme);
}

// ---- Fold-back texts ---------------------------------------------------------

void ThxSlide::CreateFoldBackResources() {
  ThxScopedModelLock<ThxSlide> lock(this);
  ThxScopedUpdate update(this);
  EnsureTextElement(u"NEXT_SLIDE", estFoldBackNextItem);
  EnsureTextElement(u"FOLDBACK_CLOCK", estFoldBackClock);
  EnsureTextElement(u"FOLDBACK_SI", estFoldBackSI);
}

void ThxSlide::EnsureTextElement(const std::u16string& UID, ThxSlideElementStyleType StyleType) {
  ThxSlideElement* element = FindElementByUID(UID);
  if (!element) {
    element = CreateElement(etText, -1);
    element->SetUID(UID);
    element->SetElementStyleType(StyleType);
    PlaceFull(*element);
  }
  if (!element->HasText()) ThxPresentation::CreateTextResource(element, CreateUID());
}

// ---- The saved copy of a carried theme slide ---------------------------------

bool ThxSlide::SaveThemeIfNeeded() {
  ThxPresentation* presentation = Presentation();
  if (!presentation || !presentation->IsThemeEdit() || presentation->IsGlobal() || presentation->IsThemeEditor() ||
      FIsModifiedTheme)
    return false;
  // One sequence of the slide's own, so that the "sl-save-theme" action is
  // logged whoever asked (an element's write opens no slide sequence), and
  // one undo step when no caller opened an outer one.
  BeginUndoSequence(false, u"sl-save-theme", u"sl-save-theme");
  try {
    ThxSlide* copy = presentation->CreateSlide(nullptr);
    copy->Assign(this, 0, u"$" + Fuid, patWantTheme);
    copy->FHidden = true;
    const int64_t newRow = NextTempRowID();
    std::shared_ptr<IhxUndoActionPropSet> action;
    if (CreateUndoAction(u"sl-save-theme", u"sl-save-theme", action)) {
      action->PropSet().SetPropertyValue(u"rowid-before", dtInt64, ThxVariant::Int64(FRowID));
      action->PropSet().SetPropertyValue(u"rowid-after", dtInt64, ThxVariant::Int64(newRow));
    }
    FRowID = newRow;
    FIsModifiedTheme = true;
    ClearChangedFlag();
  } catch (...) {
    EndUndoSequence();
    throw;
  }
  EndUndoSequence();
  return true;
}

bool ThxSlide::RestoreThemeIfNeeded() {
  ThxPresentation* presentation = Presentation();
  if (!presentation || !presentation->IsThemeEdit() || presentation->IsGlobal() || !FIsModifiedTheme) return false;
  ThxSlide* saved = FindSavedTheme();
  if (!saved) return false;
  {
    ThxScopedModelLock<ThxPresentation> lock(presentation);
    ThxScopedLoad load(presentation);
    BeginUndoSequence(false, u"sl-restore-theme", u"sl-restore-theme");
    try {
      std::shared_ptr<IhxUndoActionPropSet> action;
      const bool logged = CreateUndoAction(u"sl-restore-theme", u"sl-restore-theme", action);
      if (logged) {
        action->PropSet().SetPropertyValue(u"rowid-before", dtInt64, ThxVariant::Int64(FRowID));
        action->PropSet().SetPropertyValue(u"rowid-after", dtInt64, ThxVariant::Int64(saved->FRowID));
      }
      const std::u16string ownUID = Fuid;
      Assign(saved, 0, ownUID, patWantTheme);
      FHidden = false;
      FIsModifiedTheme = false;
      if (logged) {
        presentation->DeleteSlide(presentation->SlideList().IndexOf(saved));
      } else {
        // Out of the list before it goes, so that no slide list or render
        // state is left holding it.
        presentation->ExtractSlide(saved).reset();
      }
    } catch (...) {
      EndUndoSequence();
      throw;
    }
    EndUndoSequence();
  }
  Changed();
  return true;
}

// ---- Black bars ----------------------------------------------------------------

ThxShowResource* CreateBlackBars(ThxSlideElement* Element, ThxShowResourceType ResourceType) {
  switch (ResourceType) {
    case rtVideo:
    case rtImage:
    case rtFeed:
    case rtDVD:
    case rtPowerPoint:
    case rtFoldBackTarget:
    case rtWeb:
      break;
    default:
      return nullptr;
  }
  if (!Element) return nullptr;
  std::unique_ptr<ThxShowResource> created = ThxShowResource::CreateResource(rtColor, u"COLOR");
  auto* color = dynamic_cast<ThxColorResource*>(created.get());
  if (!color) throw Exception("CreateBlackBars: no colour resource kind is registered (RegisterColorResourceKind)");
  ThxScopedUpdate update(Element);
  color->SetColor(TColor(0));
  color->SetPrepared(false);
  ThxElementPainter* background = Element->BackgroundPainter();
  background->SetResource(created.release());
  background->SetRotation(Element->Rotation());
  Element->SetMasterOverridesLow(Element->MasterOverrides() | mofBackground);
  Element->Changed();
  return background->OwnResource();
}

}  // namespace zv
