// ThxSlideElement: the link to the master element and its followers, the
// lookups that find master, theme and saved-theme counterparts, the master
// overrides stored in the own section "Overrides", the push of new text and
// shapes to followers, and the element copies (Assign, Merge, flattening).
#include <algorithm>
#include <array>

#include "ZV.Presentations.h"

namespace zv {
namespace {

// Keeps a two-way link between elements: FMasterElement points up, FChildElements points down, and
// SetMasterElement, AddChildElement and RemoveChildElement keep the two sides together. Style
// lookups and flattened copies climb the upward link through GetStyleSource, while
// PushContentToChildren uses the downward one. Override flags decide what a follower keeps when
// its master pushes content or is copied onto it. They are stored as the mere presence of fields
// in a section of FStyleProperties, so replacing or merging that set changes the flags too.
const std::u16string kOverrides = u"Overrides";

struct TOverrideField {
  ThxMasterOverrideFlag Flag;
  const char16_t* Field;
  const char16_t* Section;  // marked changed when the override is added
};

// In the order the fields are written.
constexpr TOverrideField kOverrideFields[] = {
    {mofDims, u"mofDims", u"Element"},        {mofBackground, u"mofBackground", u"Background"},
    {mofForeground, u"mofForeground", u"Foreground"}, {mofShape, u"mofShape", u"Shape"},
    {mofLayerOrder, u"mofLayerOrder", u"Element"}, {mofText, u"mofText", u"Text"},
};

// The field names as strings, made once: the flags are read for every
// element on every copy of a presentation.
const std::array<std::u16string, std::size(kOverrideFields)>& OverrideFieldNames() {
  // The names stand at the same index as in kOverrideFields; MasterOverrides uses one index for
  // both.
  static const std::array<std::u16string, std::size(kOverrideFields)> names = [] {
    std::array<std::u16string, std::size(kOverrideFields)> made;
    for (size_t i = 0; i < made.size(); ++i) made[i] = kOverrideFields[i].Field;
    return made;
  }();
  return names;
}

// Expects a single flag. A combination such as mofDims | mofText equals no entry and gets the
// first one, whose section is "Element".
const TOverrideField& OverrideField(ThxMasterOverrideFlag Flag) {
  for (const TOverrideField& field : kOverrideFields)
    if (field.Flag == Flag) return field;
  return kOverrideFields[0];
}

// Relies on the order of the enum: the values from estPresentation to estCopyright, both included,
// count as text roles.
bool IsTextRole(ThxSlideElementStyleType Type) { return Type >= estPresentation && Type <= estCopyright; }

// The layout slide of a theme that holds the element of a style role; empty
// for roles without one.
std::u16string LayoutSlideOfRole(ThxSlideElementStyleType Type) {
  switch (Type) {
    case estPresentation:
    case estTitle:
    case estSubTitle:
      return u"PRESENTATION";
    case estSong:
    case estCopyright:
      return u"SONG";
    case estScripture:
      return u"SCRIPTURE";
    default:
      return u"";
  }
}

ThxSlideElement* ElementOfStyleType(ThxSlide& Slide, ThxSlideElementStyleType Type) {
  for (int i = 0; i < Slide.ElementCount(); ++i)
    if (Slide.Elements(i)->ElementStyleType() == Type) return Slide.Elements(i);
  return nullptr;
}

// The element with the uid, else (text roles) of the role, else "CONTENT"
// when WithContent.
ThxSlideElement* MatchOnSlide(ThxSlide& Slide, const std::u16string& UID, ThxSlideElementStyleType Type,
                              bool WithContent) {
  // The uid wins over the role, so an element finds its own counterpart even when another element
  // of the same role stands earlier on the slide.
  ThxSlideElement* found = Slide.FindElementByUID(UID);
  if (!found && IsTextRole(Type)) found = ElementOfStyleType(Slide, Type);
  if (!found && WithContent) found = Slide.FindElementByUID(u"CONTENT");
  return found;
}

}  // namespace

// ---- Master link ---------------------------------------------------------

bool ThxSlideElement::FollowsChainOf(const ThxSlideElement* Other) const {
  // Climbs from Other through its masters, with Other itself counted. If A follows B and B follows
  // C, then C asked about A meets itself at the third step and answers true. The seen list ends
  // the walk on a ring that does not contain this element.
  std::vector<const ThxSlideElement*> seen;
  for (const ThxSlideElement* e = Other; e; e = e->FMasterElement) {
    if (e == this) return true;
    if (std::find(seen.begin(), seen.end(), e) != seen.end()) return false;
    seen.push_back(e);
  }
  return false;
}

void ThxSlideElement::SetMasterElement(ThxSlideElement* Value) {
  if (Value == FMasterElement) return;
  // A damaged file may name masters that follow each other; such a link
  // would make every read recurse without end.
  if (Value && Value != this && FollowsChainOf(Value)) return;
  // From here the old link is gone, so the refusal above has to come first: a rejected master
  // leaves the present one in place. Passing the element itself just unlinks it, because
  // RemoveChildElement clears FMasterElement and the block below is skipped.
  if (FMasterElement) FMasterElement->RemoveChildElement(this);
  if (Value != this) {
    BeginUndoSequence(false, u"se-set-master-element-low", u"(set master element low)");
    try {
      std::shared_ptr<IhxUndoActionPropSet> action;
      if (CreateUndoAction(u"se-set-master-element-low", u"(set master element low)", action)) {
        action->ObjectRefDictionary()[u"old-master-element"] = FMasterElement;
        action->ObjectRefDictionary()[u"new-master-element"] = Value;
      }
      FMasterElement = Value;
      FreeTextDefaults();
    } catch (...) {
      EndUndoSequence();
      throw;
    }
    EndUndoSequence();
  }
  // The pointer alone is one-sided; this enters the element in the new master's follower list,
  // which content pushes go by.
  if (FMasterElement) FMasterElement->AddChildElement(this);
}

// Adding a follower twice keeps one entry. The child is not taken off the list of an earlier
// master here, so a change of master goes through SetMasterElement, which removes it there first.
void ThxSlideElement::AddChildElement(ThxSlideElement* Child) {
  if (!Child || Child == this) return;
  LogChildElement(Child, false);
  if (std::find(FChildElements.begin(), FChildElements.end(), Child) == FChildElements.end())
    FChildElements.push_back(Child);
  Child->FMasterElement = this;
}

void ThxSlideElement::RemoveChildElement(ThxSlideElement* Child) {
  if (!Child) return;
  LogChildElement(Child, true);
  FChildElements.erase(std::remove(FChildElements.begin(), FChildElements.end(), Child), FChildElements.end());
  // A child that already points to another master keeps that link.
  if (Child->FMasterElement == this) Child->FMasterElement = nullptr;
}

// Cuts the links in both directions without logging, so that the listed followers and the master
// no longer point to this element. The followers get no new master.
void ThxSlideElement::ReleaseMasterLinks() {
  for (ThxSlideElement* child : FChildElements)
    if (child->FMasterElement == this) child->FMasterElement = nullptr;
  FChildElements.clear();
  if (FMasterElement) {
    auto& siblings = FMasterElement->FChildElements;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    FMasterElement = nullptr;
  }
}

// ---- Lookups -------------------------------------------------------------

ThxSlideElement* ThxSlideElement::GetStyleSource(int Scope, bool MatchStyle) const {
  // Scope narrows which master counts: 0 wants it on the slide's own master slide, 1 in that
  // slide's presentation, 2 takes it wherever it is, and other values take none. Null means scope
  // 0 or 1 without a master slide; the element itself means no fitting master, so a loop over this
  // method must stop on a repeat and not on null alone.
  ThxSlideElement* master = FMasterElement;
  if (Scope == 0 || Scope == 1) {
    ThxSlide* slide = Slide();
    ThxSlide* masterSlide = slide ? slide->MasterSlide() : nullptr;
    if (!masterSlide) return nullptr;
    if (master && Scope == 0 && master->Slide() != masterSlide) master = nullptr;
    if (master && Scope == 1 && master->Presentation() != masterSlide->Presentation()) master = nullptr;
  } else if (Scope != 2) {
    master = nullptr;
  }
  ThxSlideElement* self = const_cast<ThxSlideElement*>(this);
  if (!master) return self;
  // With MatchStyle a master under another uid counts only when both hold the same text role: an
  // estTitle element accepts an estTitle master but not an estSong one.
  if (!MatchStyle || master->UID() == Fuid) return master;
  const ThxSlideElementStyleType type = ElementStyleType();
  return IsTextRole(type) && type == master->ElementStyleType() ? master : self;
}

bool ThxSlideElement::HasStyleSource(int Scope, bool MatchStyle) const { return GetStyleSource(Scope, MatchStyle) != this; }

ThxSlideElement* ThxSlideElement::FindMasterSlideElement() const {
  ThxSlide* slide = Slide();
  ThxSlide* masterSlide = slide ? slide->MasterSlide() : nullptr;
  if (!masterSlide) return nullptr;
  const ThxSlideElementStyleType type = ElementStyleType();
  // The slide's own master slide is tried first, "CONTENT" included, so the theme is reached only
  // when uid, role and "CONTENT" all fail there.
  if (ThxSlideElement* found = MatchOnSlide(*masterSlide, Fuid, type, true)) return found;
  ThxSlide* themeMaster = masterSlide->MasterSlide();
  if (!themeMaster || themeMaster->UID() != u"MASTER") return nullptr;
  ThxPresentation* theme = themeMaster->Presentation();
  if (!theme) return nullptr;
  const std::u16string layout = LayoutSlideOfRole(type);
  // No "CONTENT" fallback here: it would hide a match by uid or role on the theme's "MASTER"
  // slide, which is searched next. An estSong element tries "SONG", then "MASTER".
  if (ThxSlide* layoutSlide = layout.empty() ? nullptr : theme->SlideList().FindSlideByUID(layout))
    if (ThxSlideElement* found = MatchOnSlide(*layoutSlide, Fuid, type, false)) return found;
  ThxSlide* themeMasterSlide = theme->SlideList().FindSlideByUID(u"MASTER");
  return themeMasterSlide ? MatchOnSlide(*themeMasterSlide, Fuid, type, true) : nullptr;
}

ThxSlideElement* ThxSlideElement::FindSavedThemeElement() const {
  ThxSlide* slide = Slide();
  ThxPresentation* presentation = slide ? slide->Presentation() : nullptr;
  if (!presentation) return nullptr;
  ThxSlide* saved = nullptr;
  if (presentation->IsThemeEditor()) {
    ThxPresentation* blank = presentation->BlankTheme();
    saved = blank ? blank->SlideList().FindSlideByUID(slide->UID()) : nullptr;
  } else {
    // Outside the theme editor the saved counterpart of slide "SONG" is looked up as "$SONG" in
    // the same presentation.
    saved = presentation->SlideList().FindSlideByUID(u"$" + slide->UID());
  }
  ThxSlideElement* found = saved ? saved->FindElementByUID(Fuid) : nullptr;
  ThxSlide* masterSlide = slide->MasterSlide();
  if (!found && masterSlide && masterSlide->UID() == u"MASTER")
    if (ThxSlide* master = presentation->SlideList().FindSlideByUID(u"MASTER")) found = master->FindElementByUID(Fuid);
  return found;
}

bool ThxSlideElement::BelongsToTheme() const {
  ThxPresentation* presentation = Presentation();
  ThxSlide* slide = Slide();
  // A theme whose slide is not a modified one answers true without a search; otherwise the
  // existence of a saved counterpart decides.
  if (!presentation || !presentation->IsTheme() || (slide && slide->IsModifiedTheme()))
    return FindSavedThemeElement() != nullptr;
  return true;
}

// ---- Overrides -----------------------------------------------------------

ThxMasterOverrideFlags ThxSlideElement::MasterOverrides() const {
  const ThxPropertyValue* section = FStyleProperties->Field(kOverrides);
  if (!section || section->FieldType() != dtPropSet || section->IsNull()) return 0;
  ThxPropertySet* fields = const_cast<ThxPropertyValue*>(section)->GetPropSet();
  if (fields->Values().empty()) return 0;
  const auto& names = OverrideFieldNames();
  ThxMasterOverrideFlags flags = 0;
  // Presence is what counts: a field stored with the value false still sets its flag.
  for (size_t i = 0; i < names.size(); ++i)
    if (fields->Contains(names[i])) flags |= kOverrideFields[i].Flag;
  return flags;
}

void ThxSlideElement::SetMasterOverridesLow(ThxMasterOverrideFlags Value) {
  // Since a field counts by its presence, clearing a flag means dropping the field, so the section
  // is rebuilt from nothing. Zero leaves no section behind. Nothing is logged on this path;
  // SetMasterOverrides adds the logging.
  FStyleProperties->Remove(kOverrides);
  if (!Value) return;
  ThxPropertySet* fields = FStyleProperties->Field(kOverrides, true, dtPropSet)->GetPropSet();
  for (const TOverrideField& field : kOverrideFields)
    if (Value & field.Flag) fields->SetPropertyValue(field.Field, dtBoolean, ThxVariant::Bool(true));
}

namespace {

// An absent, null or differently typed section yields an empty set, so an element without
// overrides still logs a before state.
std::unique_ptr<ThxPropertySet> CopyOfSection(ThxPropertySet& Set, const std::u16string& Section) {
  auto copy = std::make_unique<ThxPropertySet>();
  if (ThxPropertyValue* value = Set.Field(Section); value && value->FieldType() == dtPropSet && !value->IsNull())
    copy->Assign(value->GetPropSet());
  return copy;
}

void StoreSectionCopy(IhxUndoActionPropSet& Action, const std::u16string& Key, ThxPropertySet& Set,
                      const std::u16string& Section) {
  std::unique_ptr<ThxPropertySet> copy = CopyOfSection(Set, Section);
  Action.PropSet().AssignPropertySetToSection(*copy, Key);
}

}  // namespace

// Replaces the whole set of flags, so callers that add one pass MasterOverrides() | flag. Marking
// the section as changed and saving the theme are left to AddMasterOverride.
void ThxSlideElement::SetMasterOverrides(ThxMasterOverrideFlags Value) {
  std::shared_ptr<IhxUndoActionPropSet> action;
  if (CreateUndoAction(u"se-setmasteroverride", u"Element Set Master Override", action))
    StoreSectionCopy(*action, u"se-ma-before", *FStyleProperties, kOverrides);
  SetMasterOverridesLow(Value);
  if (action) StoreSectionCopy(*action, u"se-ma-after", *FStyleProperties, kOverrides);
}

void ThxSlideElement::AddMasterOverride(ThxMasterOverrideFlag Flag, bool ForceLogging) {
  // Without ForceLogging the change is logged only if the caller has a frame open. With it, a
  // sequence this element began under the same tag may be joined.
  if (ForceLogging) BeginUndoSequence(true, u"se-setmasteroverride", u"Element Set Master Override");
  try {
    ThxPresentation* presentation = Presentation();
    const bool loading = presentation && presentation->Loading();
    // The theme save comes before the flags change. While the presentation loads, neither the save
    // nor the change marks run, but the flag is still set.
    if (!loading)
      if (ThxSlide* slide = Slide()) slide->SaveThemeIfNeeded();
    SetMasterOverrides(MasterOverrides() | Flag);
    if (!loading) MarkSectionChanged(OverrideField(Flag).Section);
  } catch (...) {
    if (ForceLogging) EndUndoSequence();
    throw;
  }
  if (ForceLogging) EndUndoSequence();
}

ThxMasterOverrideFlags ThxSlideElement::ResolvedMasterOverrides() const {
  ThxMasterOverrideFlags flags = MasterOverrides();
  // GetStyleSource answers with the element itself at the end of the chain, so starting the list
  // with this element stops the loop at once when there is no master. An own mofText and a
  // master's mofDims give both flags.
  std::vector<const ThxSlideElement*> seen{this};
  for (const ThxSlideElement* e = GetStyleSource(2, true); e && std::find(seen.begin(), seen.end(), e) == seen.end();
       e = e->GetStyleSource(2, true)) {
    flags |= e->MasterOverrides();
    seen.push_back(e);
  }
  return flags;
}

// ---- Content pushed to followers -----------------------------------------

void ThxSlideElement::PushContentToChildren() {
  const bool hasText = HasText();
  const bool hasShape = HasShape();
  if (!hasText && !hasShape) return;
  if (hasText) {
    ThxShowResource* text = ForegroundPainter()->Resource();
    for (ThxSlideElement* child : FChildElements) {
      if (!child->HasText()) continue;
      // A static element pushes its text past the override; otherwise theme followers and those
      // with mofText keep theirs. The shape push below has no such exception.
      if (!StaticElement() && (child->IsThemeType() || child->IsMasterOverride(mofText))) continue;
      // A follower whose painter shares this very resource is skipped, as it would be assigned to
      // itself.
      if (ThxShowResource* theirs = child->ForegroundPainter()->Resource(); theirs && theirs != text)
        theirs->Assign(text);
    }
    if (ThxSlide* slide = Slide()) slide->SyncDuplicateText(this);
    ThxScopedUpdate update(ShowController());
    ForceTextAutoSize();
  }
  if (hasShape) {
    ThxShowResource* shape = ShapePainter()->Resource();
    for (ThxSlideElement* child : FChildElements) {
      if (!child->HasShape() || child->IsMasterOverride(mofShape)) continue;
      if (ThxShowResource* theirs = child->ShapePainter()->Resource(); theirs && theirs != shape) theirs->Assign(shape);
    }
  }
}

// ---- Copies --------------------------------------------------------------

void ThxSlideElement::Assign(const ThxSlideElement* Src, ThxPresentationAssignFlags Flags) {
  if (!Src || Src == this) return;
  // With patFromMaster the uid, the place and the resources come over, while the element's own
  // types, styles and flags stay. Without it those come over too, and patFlatten folds in the
  // styles of the source's masters.
  const bool fromMaster = Flags & patFromMaster;
  const bool flatten = Flags & patFlatten;
  SetUID(Src->UID());
  if (!fromMaster) {
    FElementType = Src->FElementType;
    FElementStyleType = Src->FElementStyleType;
    SetLastMarginRevision(Src->LastMarginRevision());
    FFromMaster = Src->FFromMaster && !flatten;
    if (flatten) {
      AssignFlattenedStyleProperties(Src);
      // Has to follow the style copy, which begins by clearing FStyleProperties and with it the
      // section that holds the flags.
      SetMasterOverridesLow(Src->ResolvedMasterOverrides());
    } else {
      FStyleProperties->Assign(Src->FStyleProperties.get());
    }
    ThxShowController* controller = ShowController();
    if ((Flags & patSelectionCopy) || (controller && controller->DisplayMode() == dmEdit)) FSelected = Src->FSelected;
    FInternalMute = Src->FInternalMute;
    for (ThxElementPainterType layer : {eptBackground, eptForeground}) {
      ThxElementPainter* mine = Painters()[size_t(layer)];
      ThxElementPainter* theirs = Src->Painters()[size_t(layer)];
      if (mine && theirs) mine->SetMatchedUID(theirs->MatchedUID());
    }
  }
  // An own place survives a copy from the master when mofDims is set, unless the copy is
  // flattened.
  if (!(fromMaster && IsMasterOverride(mofDims) && !flatten)) {
    if (Src->FX != FX || Src->FY != FY || Src->FWidth != FWidth || Src->FHeight != FHeight) {
      SetPositionLow(Src->FX, Src->FY, Src->FWidth, Src->FHeight);
      DimsChanged();
    }
  }
  ClearTextStyleRevisions();
  AssignResources(Src, Flags);
}

void ThxSlideElement::Merge(const ThxSlideElement* Src) {
  if (!Src || Src == this) return;
  FElementType = Src->FElementType;
  FFromMaster = Src->FFromMaster;
  SetUID(Src->UID());
  FElementStyleType = Src->FElementStyleType;
  // Read before the style merge, which may bring in the source's "Overrides" section. With an own
  // mofDims and a source holding mofText, both flags are written back below, and the element keeps
  // its place because its own flags alone are tested for mofDims.
  const ThxMasterOverrideFlags own = MasterOverrides();
  const ThxMasterOverrideFlags overrides = own | Src->MasterOverrides();
  FStyleProperties->Merge(*Src->FStyleProperties, false);
  ThxShowController* controller = ShowController();
  if (controller && controller->DisplayMode() == dmEdit) FSelected = Src->FSelected;
  if (!(own & mofDims)) SetPositionLow(Src->FX, Src->FY, Src->FWidth, Src->FHeight);
  SetMasterOverridesLow(overrides);
  FInternalMute = Src->FInternalMute;
  DimsChanged();
  ClearTextStyleRevisions();
  static const std::u16string kLayerSections[] = {u"Background", u"Foreground", u"Shape"};
  // The layer value indexes both the painters and kLayerSections, so the section names must stand
  // in the order of the enum.
  for (int layer : {int(eptBackground), int(eptForeground), int(eptShape)}) {
    ThxElementPainter* mine = Painters()[size_t(layer)];
    ThxElementPainter* theirs = Src->Painters()[size_t(layer)];
    if (!mine || !theirs) continue;
    if (FStyleProperties->Contains(kLayerSections[layer], u"@mofChanged")) continue;
    mine->AssignResource(theirs->Resource(), 0);
  }
}

void ThxSlideElement::AssignResources(const ThxSlideElement* Src, ThxPresentationAssignFlags Flags) {
  if (!Src) return;
  for (int layer : {int(eptBackground), int(eptForeground), int(eptShape)}) {
    ThxElementPainter* mine = Painters()[size_t(layer)];
    ThxElementPainter* theirs = Src->Painters()[size_t(layer)];
    if (mine && theirs) mine->AssignResource(theirs->Resource(), Flags);
  }
}

void ThxSlideElement::AssignFlattenedStyleProperties(const ThxSlideElement* Src) {
  FStyleProperties->Clear();
  std::vector<const ThxSlideElement*> seen;
  // Goes from the source outward to its masters and ends when GetStyleSource returns an element
  // already seen.
  for (const ThxSlideElement* e = Src; e && std::find(seen.begin(), seen.end(), e) == seen.end();
       e = e->GetStyleSource(2, true)) {
    // This element may itself stand in the source's master chain; its set was just cleared and
    // must not be merged into itself.
    if (e != this) FStyleProperties->Merge(*e->FStyleProperties, false);
    seen.push_back(e);
  }
}

}  // namespace zv
