// ThxSlide: the link with its theme. A slide names a theme presentation and
// the layout it asks for; the theme slide found for it becomes its master
// slide, whose elements the slide's elements follow one by one. Linking a
// master matches the elements, creates followers for master elements the
// slide lacks and puts them in the master's layer order. A master that
// would close a loop of masters (layouts of a damaged file naming each
// other) is refused, so every walk up the chain ends.
#include "ZV.Presentations.h"

namespace zv {

namespace {

const std::u16string kMaster = u"MASTER";
const std::u16string kGlobal = u"GLOBAL";
const std::u16string kSlideActionId = u"sl-undo-action";

// Each turn clears the lowest set bit, so the loop runs once per set bit: 11 (binary 1011) goes to
// 10, 8 and 0 and gives 3. Zero gives 0.
int BitCount(uint32_t Value) {
  int count = 0;
  for (; Value; Value &= Value - 1) ++count;
  return count;
}

// Value follows Slide somewhere up its chain (or is Slide).
bool ChainReaches(const ThxSlide* Value, const ThxSlide* Slide) {
  // The visited list ends the walk when the chain above Value already loops without passing
  // through Slide; without it such a chain would never reach null.
  std::vector<const ThxSlide*> seen;
  // The walk starts at Value itself, so a slide reaches itself, and a null Value gives false at
  // once.
  for (const ThxSlide* s = Value; s; s = s->MasterSlide()) {
    if (s == Slide) return true;
    if (std::find(seen.begin(), seen.end(), s) != seen.end()) return false;
    seen.push_back(s);
  }
  return false;
}

// The first index from From on whose element follows Master, -1 when none.
int IndexFollowing(ThxSlide& Slide, int From, const ThxSlideElement* Master) {
  // A negative From counts as 0, and a From at or past the end finds nothing.
  for (int i = std::max(From, 0); i < Slide.ElementCount(); ++i)
    if (Slide.Elements(i)->MasterElement() == Master) return i;
  return -1;
}

// An element that overrides the layer order has a place of its own: OrderFollowers steps past it
// and ReorderChildSlides does not move it.
bool KeepsLayerOrder(const ThxSlideElement* Element) { return Element->IsMasterOverride(mofLayerOrder); }

}  // namespace

// ---- Small queries ---------------------------------------------------------

int ThxSlide::LayoutFlag() const {
  // A nonzero FLayoutFlag takes precedence over the elements. Otherwise the flags of the shown
  // elements are combined, so elements with 1 and 4 give 5, and hiding the second gives 1. The sum
  // is not stored here.
  if (FLayoutFlag != 0) return FLayoutFlag;
  int flags = 0;
  for (int i = 0; i < ElementCount(); ++i)
    if (!Elements(i)->Hidden()) flags |= Elements(i)->LayoutFlag();
  return flags;
}

void ThxSlide::InvalidateTextStyles() {
  for (int i = 0; i < ElementCount(); ++i) Elements(i)->InvalidateTextStyles();
}

// The results 1, 2, 4 and 8 are single bits, since IsAtDefaults and RestoreThemeIfNotModifed mask
// them against SlideSetLevel. The global test comes before the UID test, so a MASTER slide of the
// global theme is at 8, not 4.
int ThxSlide::Level() {
  ThxPresentation* presentation = Presentation();
  if (!presentation || !presentation->IsThemeEdit()) return 1;
  if (presentation->IsGlobal()) return 8;
  if (Fuid == kMaster) return 4;
  return 2;
}

// The saved slide lives in the same presentation under this slide's UID with a "$" in front: for
// "SONG" the lookup is "$SONG".
ThxSlide* ThxSlide::FindSavedTheme() {
  ThxPresentation* presentation = Presentation();
  return presentation ? presentation->SlideList().FindSlideByUID(u"$" + Fuid) : nullptr;
}

// A theme set on the slide itself wins; without one the presentation searches from the slide's
// position in its list.
ThxPresentation* ThxSlide::GetNearestTheme() {
  if (FTheme) return FTheme;
  ThxPresentation* presentation = Presentation();
  return presentation ? presentation->GetNearestTheme(presentation->SlideList().IndexOf(this)) : nullptr;
}

ThxPresentation* ThxSlide::GetBlankTheme() {
  ThxPresentation* presentation = Presentation();
  return presentation ? presentation->BlankTheme() : nullptr;
}

bool ThxSlide::CreateUndoAction(const std::u16string& ActionId, const std::u16string& Caption,
                                std::shared_ptr<IhxUndoActionPropSet>& Action) {
  // Action is emptied first, so a caller that gets false holds null and must not fill it in. On
  // true the action is already on the stack, and the caller adds its own values through the shared
  // pointer.
  Action.reset();
  if (FDestroying || !FLoggingUndoAction.AnyOpened() || !FUndoLogState->CanLogAction()) return false;
  Action = CreateActionFromSlide(FUndoObjectID, Caption);
  FUndoStack->Push(Action);
  Action->PropSet().SetPropertyValue(kSlideActionId, dtStr, ThxVariant::Text(ActionId));
  return true;
}

// ---- Theme -----------------------------------------------------------------

void ThxSlide::SetTheme(ThxPresentation* Value) {
  if (Value == FTheme) return;
  // SetThemeLow changes the link alone. The search for a matching layout is a separate step, which
  // lets FixThemeConnectionLow set the theme without starting that search again.
  SetThemeLow(Value);
  if (DoUpdateAction(kSlideFixThemeConnection)) FixThemeConnection(true);
}

void ThxSlide::SetThemeSlideUID(const std::u16string& Value) {
  if (Value == FThemeSlideUID) return;
  FThemeSlideUID = Value;
  if (DoUpdateAction(kSlideFixThemeConnection)) FixThemeConnection(true);
}

void ThxSlide::SetThemeLow(ThxPresentation* Value) {
  if (Value == FTheme) return;
  if (Value) {
    // The count goes up before "own-on-undo" is worked out below, so the first slide to take a
    // theme sees 1 and records true, while the second sees 2 and records false.
    Value->IncSlideThemeSetCount();
    // The slide moves to the theme's undo stack before the sequence opens, because
    // CreateUndoAction pushes onto whatever FUndoStack holds at that time.
    if (IhxUndoStackPtr stack = Value->UndoStack(); stack && stack != FUndoStack) InitUndoStackInfo(stack);
  }
  BeginUndoSequence(false, u"sl-set-theme", u"(set theme low, slide)");
  try {
    ThxPresentation* old = FTheme;
    // The old theme drops the slide while FTheme still points to it; the new theme lists the slide
    // only after FTheme has changed.
    if (old) old->RemoveChildSlide(this);
    std::shared_ptr<IhxUndoActionPropSet> action;
    if (CreateUndoAction(u"sl-set-theme", u"(set theme low, slide)", action)) {
      action->ObjectRefDictionary()[u"new-theme"] = Value;
      action->ObjectRefDictionary()[u"old-theme"] = old;
      if (Value)
        action->PropSet().SetPropertyValue(u"own-on-undo", dtBoolean,
                                           ThxVariant::Bool(Value->SlideThemeSetCount() == 1));
    }
    FTheme = Value;
    if (Value) Value->AddChildSlide(this);
  } catch (...) {
    EndUndoSequence();
    throw;
  }
  EndUndoSequence();
}

void ThxSlide::FixThemeConnection(bool CheckLock) {
  // The wish is noted before the early returns, so it stays set when there is no presentation yet
  // or the presentation is in an update. FixThemeConnectionLow clears it.
  FWantFixThemeConnection = true;
  ThxPresentation* presentation = Presentation();
  if (!presentation) return;
  if (CheckLock && presentation->IsUpdating()) {
    // During an update the work is left to the presentation. The narrower flag is added only if
    // the flag for the whole theme connection is not already set.
    if (!presentation->IsUpdateFlagSet(kPresentationFixThemeConnection))
      presentation->AddUpdateFlag(kPresentationFixThemeSlides);
    return;
  }
  FixThemeConnectionLow();
}

void ThxSlide::FixThemeConnectionLow() {
  RemoveUpdateFlag(kSlideFixThemeConnection);
  FWantFixThemeConnection = false;
  ThxPresentation* presentation = Presentation();
  ThxPresentation* theme = FTheme;
  if (!theme) {
    if (presentation && presentation->IsThemeType()) {
      // A layout that asks for MASTER finds it in its own theme presentation when that slide
      // exists. The MASTER slide itself skips this and goes to the global theme, as it cannot be
      // its own master.
      if (FThemeSlideUID == kMaster && Fuid != kMaster && presentation->SlideList().FindSlideByUID(kMaster))
        theme = presentation;
      else if (!presentation->IsGlobal())
        theme = presentation->GlobalTheme();
      else
        return;  // a slide of the global theme itself
      // A theme presentation without a global theme leaves the slide's present links alone. An
      // ordinary slide for which no theme is found goes on instead: FindThemeSlide returns null
      // for it and its links are cleared.
      if (!theme) return;
    } else {
      theme = GetNearestTheme();
    }
  }
  ThxSlide* master = FindThemeSlide(theme, FThemeSlideUID);
  // A layout that follows this slide (a damaged file whose layouts name
  // each other) is no theme slide for it.
  if (master && ChainReaches(master, this)) master = nullptr;
  if (master) {
    // The theme is taken from the slide that was found, so FTheme ends up as the presentation that
    // owns the master.
    SetThemeLow(master->Presentation());
    SetMasterSlide(master);
  } else {
    SetThemeLow(nullptr);
    SetMasterSlide(nullptr);
    // SetMasterSlide invalidates the text styles only when there is a master, so the unlinked case
    // does it here.
    InvalidateTextStyles();
  }
}

ThxSlide* ThxSlide::FindThemeSlide(ThxPresentation* aTheme, const std::u16string& UID) {
  if (!aTheme) return nullptr;
  ThxPresentation* presentation = Presentation();
  ThxSlideList& slides = aTheme->SlideList();
  if (!aTheme->IsGlobal()) {
    const int mask = presentation ? ThemeElementFlag(presentation->ContentUID()) : 0;
    ThxSlide* candidate = nullptr;
    // In a theme with two or more visible slides a request for MASTER gets no direct match, unless
    // the theme is the slide's own presentation; the layout comparison below then decides.
    if (UID != kMaster || slides.VisibleCount() < 2 || aTheme == presentation) candidate = slides.FindSlideByUID(UID);
    if (candidate && candidate != this) return candidate;
    if (slides.VisibleCount() == 1 && slides.Count() > 0 && slides.Items(0) != this) return slides.Items(0);
    const int own = LayoutFlag();
    ThxSlide* best = nullptr;
    ThxSlide* fallback = nullptr;
    int bestScore = 0;
    for (int i = 0; i < slides.Count(); ++i) {
      ThxSlide* slide = slides.Items(i);
      if (slide == this || slide->UID() == kMaster || slide->Hidden()) continue;
      const int flags = slide->LayoutFlag();
      // An equal set of layout flags ends the search at once, even when an earlier slide has a
      // score.
      if (flags == own) return slide;
      // The score is the number of shared flags. With own flags 7, a layout with 3 scores 2 and
      // beats one with 1 or 4, which score 1. On a tie the earlier slide stays, because only a
      // higher score replaces it.
      const int score = BitCount(uint32_t(own & flags));
      if (score > bestScore) {
        bestScore = score;
        best = slide;
      }
      if (!fallback && (mask & own) > 0 && flags == mask) fallback = slide;
    }
    return best ? best : fallback;
  }
  // From here the theme is the global one, where the type of the presentation picks the layout by
  // a fixed UID instead of by comparing flags.
  if (!presentation) return slides.FindSlideByUID(kMaster);
  switch (presentation->PresentationType()) {
    case ptSong:
    case ptSongTheme:
      return slides.FindSlideByUID(u"SONG");
    case ptScripture:
    case ptScriptureTheme:
      return slides.FindSlideByUID(u"SCRIPTURE");
    case ptPresentation:
    case ptPresentationTheme:
      return slides.FindSlideByUID(u"PRESENTATION");
    default:
      break;
  }
  const ThxPresentationDisplayType display = presentation->DisplayType();
  switch (presentation->PresentationType()) {
    case ptVideo:
    case ptImage:
    case ptFeed:
    case ptDVD:
    case ptAudio:
    case ptWeb:
    case ptPowerPoint:
      // On these two displays the media types take the PRESENTATION layout; on others they go on
      // to the match by UID below.
      if (display == dtFoldBack || display == dtAltOutput) return slides.FindSlideByUID(u"PRESENTATION");
      break;
    default:
      break;
  }
  // A global slide with the same UID is preferred, and MASTER is the last choice. Should that be
  // this very slide, ChainReaches in FixThemeConnectionLow turns the result into null.
  ThxSlide* same = slides.FindSlideByUID(Fuid);
  if (same && same != this) return same;
  return slides.FindSlideByUID(kMaster);
}

// ---- Master slide ----------------------------------------------------------

void ThxSlide::SetMasterSlideLow(ThxSlide* Value) {
  if (Value == FMasterSlide) return;
  BeginUndoSequence(false, u"sl-set-master-slide-low", u"(set master slide low)");
  try {
    std::shared_ptr<IhxUndoActionPropSet> action;
    if (CreateUndoAction(u"sl-set-master-slide-low", u"(set master slide low)", action)) {
      // Both ends are recorded before LinkMasterSlide overwrites FMasterSlide; afterwards the old
      // master could no longer be read from the slide.
      action->ObjectRefDictionary()[u"old-master-slide"] = FMasterSlide;
      action->ObjectRefDictionary()[u"new-master-slide"] = Value;
    }
    LinkMasterSlide(Value);
  } catch (...) {
    EndUndoSequence();
    throw;
  }
  EndUndoSequence();
}

// The master left behind forgets this slide and the new one lists it:
// whichever of the two goes first (a list frees last to first) then lets the
// other go, and neither is left pointing at a freed slide.
void ThxSlide::LinkMasterSlide(ThxSlide* Value) {
  if (FMasterSlide) std::erase(FMasterSlide->FChildSlides, this);
  // AddChildSlide may have listed the slide already, so the search keeps it from being listed
  // twice.
  if (Value && std::find(Value->FChildSlides.begin(), Value->FChildSlides.end(), this) == Value->FChildSlides.end())
    Value->FChildSlides.push_back(this);
  FMasterSlide = Value;
}

// The link is made with the low setters and by writing FThemeSlideUID directly, so none of this
// starts another FixThemeConnection. Storing this slide's UID makes a later search by UID ask for
// the same layout.
void ThxSlide::AddChildSlide(ThxSlide* Slide) {
  LogChildSlide(Slide, false);
  if (std::find(FChildSlides.begin(), FChildSlides.end(), Slide) == FChildSlides.end())
    FChildSlides.push_back(Slide);
  Slide->SetMasterSlideLow(this);
  Slide->SetThemeLow(Presentation());
  Slide->FThemeSlideUID = Fuid;
}

void ThxSlide::RemoveChildSlide(ThxSlide* Slide) {
  // The elements let go of their master elements first, so none keeps following an element of a
  // slide that is no longer the master.
  for (int i = 0; i < Slide->ElementCount(); ++i) Slide->Elements(i)->SetMasterElement(nullptr);
  LogChildSlide(Slide, true);
  FChildSlides.erase(std::remove(FChildSlides.begin(), FChildSlides.end(), Slide), FChildSlides.end());
  Slide->SetMasterSlideLow(nullptr);
  Slide->SetThemeLow(nullptr);
}

void ThxSlide::SetMasterSlide(ThxSlide* Value) {
  // This call does the work the mark asks for, so the mark is cleared before anything can return.
  FWantFixThemeElements = false;
  // A master that follows this slide, directly or up its chain, would make
  // every inherited read circle for ever: the link is refused.
  if (Value && ChainReaches(Value, this)) return;
  // Setting the same master again is not a no-op: the elements are still matched and ordered anew.
  // FixThemeElements relies on this to refresh the children.
  const bool same = Value == FMasterSlide;
  ThxSlide* old = FMasterSlide;
  ThxPresentation* presentation = Presentation();
  {
    ThxScopedUpdate controllerUpdate(ShowController());
    ThxScopedUpdate slideUpdate(this);
    // RemoveChildSlide also clears the slide's theme; AddChildSlide below sets it again from the
    // new master's presentation.
    if (!same && old) old->RemoveChildSlide(this);
    SetMasterSlideLow(Value);
    if (FMasterSlide) {
      if (!same) FMasterSlide->AddChildSlide(this);
      MatchMasterElements();
      OrderFollowers();
      InvalidateTextStyles();
    }
    // The old theme is offered for deletion only after the slide has left it, and not while the
    // presentation is loading.
    if (presentation && !presentation->Loading() && !same && old)
      presentation->DeleteThemeIfNotUsed(old->Presentation());
  }
  // Elements may have come or gone, so LayoutFlag must go back to combining the flags of the
  // elements.
  FLayoutFlag = 0;
  if (presentation) presentation->WantFixTokens();
  // While the presentation is fixing its theme connections the children are only marked. Otherwise
  // they are redone at once, and through them their own children, down the tree.
  if (presentation && presentation->InFixThemeConnection()) {
    for (ThxSlide* child : FChildSlides) child->FWantFixThemeElements = true;
  } else {
    FixThemeElements();
  }
}

void ThxSlide::MatchMasterElements() {
  int index = 0;
  while (index < ElementCount()) {
    ThxSlideElement* element = Elements(index);
    ThxSlideElement* master = element->FindMasterSlideElement();
    // Only a master element with the same UID passes on its properties. One with another UID is
    // linked without Assign, and an element that came from the master is deleted when no UID
    // matches.
    if (master && master != element && master->UID() == element->UID()) {
      // A follower with default text whose match sits on a slide further up is dropped, which
      // leaves room for OrderFollowers to create one from the direct master. The index stays, as
      // the next element has moved into its place.
      if (element->FromMaster() && master->Slide() != FMasterSlide && element->IsDefaultText()) {
        FElementList->DeleteElement(index);
        continue;
      }
      element->Assign(master, patFromMaster);
      element->SetMasterElement(master);
    } else {
      if (element->FromMaster()) {
        FElementList->DeleteElement(index);
        continue;
      }
      element->SetMasterElement(master);
    }
    ++index;
  }
}

// The cursor marks the next free place while the master's elements are taken from first to last.
// With master A, B and slide B, A, without overrides, A is found at 1 and moved to 0, then B is
// met at 1, giving A, B.
void ThxSlide::OrderFollowers() {
  int cursor = 0;
  for (int m = 0; m < FMasterSlide->ElementCount(); ++m) {
    ThxSlideElement* master = FMasterSlide->Elements(m);
    int last = -1;
    for (;;) {
      if (cursor >= ElementCount()) {
        // At the end of the list a follower may still stand before the cursor, passed over because
        // it keeps its own layer. The search from 0 finds it and prevents a second one.
        if (last == -1 && IndexFollowing(*this, last + 1, master) < 0 && CreateFollower(master, cursor)) ++cursor;
        break;
      }
      ThxSlideElement* placed = Elements(cursor);
      if (placed->MasterElement() == master) {
        last = cursor++;
        continue;
      }
      if (KeepsLayerOrder(placed)) {
        ++cursor;
        continue;
      }
      const int found = IndexFollowing(*this, last + 1, master);
      if (found < 0) {
        if (last == -1 && CreateFollower(master, cursor)) ++cursor;
        break;
      }
      if (!KeepsLayerOrder(Elements(found)) && cursor < found) {
        MoveElement(found, cursor);
        ++cursor;
      }
      // Moving an element from found to cursor shifts those between them up by one but leaves
      // those after found in place, so the search can go on at found + 1.
      last = found;
    }
  }
}

bool ThxSlide::CreateFollower(ThxSlideElement* Master, int Index) {
  // Theme type elements are not repeated inside theme presentations or the global theme. False
  // tells OrderFollowers that nothing was inserted, so its cursor stays.
  ThxPresentation* presentation = Presentation();
  if (Master->IsThemeType() && presentation && (presentation->IsThemeType() || presentation->IsGlobal()))
    return false;
  ThxSlideElement* follower = CreateElement(Master->ElementType(), Index);
  follower->Assign(Master, patFromMaster);
  follower->SetElementStyleType(Master->ElementStyleType());
  // This mark lets MatchMasterElements delete the element later, once the master no longer has a
  // counterpart for it.
  follower->SetFromMaster(true);
  follower->SetMasterElement(Master);
  return true;
}

void ThxSlide::FixThemeElements() {
  // A slide without presentation is being taken apart with it (or was never
  // listed): its followers are not re-matched, since that would make and
  // delete elements of slides that are going too.
  ThxPresentation* presentation = Presentation();
  if (FDestroying || !presentation || presentation->Destroying()) return;
  // A copy: a follower that re-links may leave or join the list.
  const std::vector<ThxSlide*> children = FChildSlides;
  // Giving a child the master it already has runs the matching and ordering in SetMasterSlide
  // again. Membership is checked each time because work on an earlier child may have removed this
  // one.
  for (ThxSlide* child : children)
    if (std::find(FChildSlides.begin(), FChildSlides.end(), child) != FChildSlides.end())
      child->SetMasterSlide(child->FMasterSlide);
}

// ---- Layer moves -----------------------------------------------------------

void ThxSlide::MoveElement(int CurIndex, int NewIndex) {
  {
    ThxScopedModelLock<ThxSlide> lock(this);
    BeginUndoSequence(false, u"sl-reorder-element-low", u"(reorder elements)");
    try {
      std::shared_ptr<IhxUndoActionPropSet> action;
      if (CreateUndoAction(u"sl-reorder-element-low", u"(reorder elements)", action)) {
        action->PropSet().SetPropertyValue(u"curindex", dtInt, ThxVariant::Int(CurIndex));
        action->PropSet().SetPropertyValue(u"newindex", dtInt, ThxVariant::Int(NewIndex));
      }
      // The UIDs are read before the move, as afterwards both indexes can stand for other
      // elements.
      const std::u16string curUID = Elements(CurIndex)->UID();
      const std::u16string newUID = Elements(NewIndex)->UID();
      FElementList->Move(CurIndex, NewIndex);
      ReorderChildSlides(curUID, newUID);
    } catch (...) {
      EndUndoSequence();
      throw;
    }
    EndUndoSequence();
  }
  // Changed runs after the lock and the undo sequence have closed.
  Changed();
}

void ThxSlide::ReorderChildSlides(const std::u16string& CurUID, const std::u16string& NewUID) {
  ThxScopedModelLock<ThxSlide> lock(this);
  // Children are matched by UID because their indexes can differ from this slide's. MoveElement on
  // the child calls this method again, so the move travels on to its own children.
  for (ThxSlide* child : FChildSlides) {
    const int cur = child->IndexOfElementByUID(CurUID);
    const int target = child->IndexOfElementByUID(NewUID);
    // A child that lacks either element, or has the moved one in place already, is left as it is.
    if (cur < 0 || target < 0 || cur == target) continue;
    if (KeepsLayerOrder(child->Elements(cur)) || KeepsLayerOrder(child->Elements(target))) continue;
    child->MoveElement(cur, target);
  }
}

}  // namespace zv
