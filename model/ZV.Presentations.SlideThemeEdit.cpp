// ThxSlide: pushing the slide's own changes up into its theme slide
// (apply), dropping them again (revert), the theme elements the slide may
// show or hide, and the tests whether the slide still stands at its
// theme's defaults. Every change is undoable: the operations open one
// sequence of the slide, and each element they change logs into it.
#include <algorithm>
#include <initializer_list>

#include "ZV.Presentations.h"

namespace zv {
namespace {

const char16_t* const kApplySeq = u"sl-apply-to-theme-seq";
const char16_t* const kApplyCaption = u"Apply to Theme (Slide Level)";
const char16_t* const kRevertSeq = u"sl-revert-to-theme-seq";
const char16_t* const kRevertCaption = u"Revert to Theme (Slide Level)";

// "Background" is left out because ApplySelectedFillToTheme handles it together with the layer.
// "Text" is absent too, so applying a whole slide does not push its wording up, while applying
// selected elements can.
const std::vector<std::u16string> kApplySlideSections = {
    u"SlideAdvance", u"TransitionIn", u"Border",       u"Stroke", u"Shadow",  u"Reflection",
    u"Text_Format",  u"Text_Margins", u"Text_Layout", u"Shape",  u"Element", u"Foreground"};
const std::vector<std::u16string> kApplySelectedSections = {
    u"Border",       u"Stroke",      u"Shadow", u"Reflection", u"Text",      u"Text_Format",
    u"Text_Margins", u"Text_Layout", u"Shape",  u"Element",    u"Foreground"};
// Unlike the apply list for the slide, this one holds "Text" and "Text_Styles", so a revert also
// resets them.
const std::vector<std::u16string> kResetSlideSections = {
    u"SlideAdvance", u"TransitionIn", u"Border",      u"Stroke",      u"Shadow", u"Reflection", u"Text",
    u"Text_Format",  u"Text_Margins", u"Text_Layout", u"Text_Styles", u"Shape",  u"Element",    u"Foreground"};
const std::vector<std::u16string> kResetSelectedSections = {
    u"Border",       u"Stroke",      u"Shadow",      u"Reflection", u"Text",    u"Text_Format",
    u"Text_Margins", u"Text_Layout", u"Text_Styles", u"Shape",      u"Element", u"Foreground"};

// These two sections belong to the slide, not to its elements. The loops over elements skip them,
// and they are exchanged with the master slide instead.
bool IsSlideSection(const std::u16string& Section) { return Section == u"TransitionIn" || Section == u"SlideAdvance"; }

// HideAllElements passes over these two, so a slide keeps its background and audio.
bool IsFixedElement(const ThxSlideElement& Element) {
  return Element.UID() == u"BACKGROUND" || Element.UID() == u"AUDIO";
}

bool TakesPart(const ThxSlideElement& Element, bool SelectedOnly) {
  return !SelectedOnly || Element.Selected() || Element.InternalSelected();
}

bool InThemeEditing(const ThxSlide& Slide) {
  const ThxPresentation* presentation = Slide.Presentation();
  return presentation && presentation->IsThemeEdit();
}

bool IsPushSource(std::u16string_view UID) { return GetThemeElementInfo(UID).PushType == tptSource; }

// Only the given bit is cleared: overrides 6 without flag 2 leave 4. When the bit is not set, the
// setter is not called at all.
void RemoveOverride(ThxSlideElement& Element, ThxMasterOverrideFlag Flag) {
  if (Element.IsMasterOverride(Flag)) Element.SetMasterOverrides(Element.MasterOverrides() & ~ThxMasterOverrideFlags(Flag));
}

// The elements a fill of the theme operations reaches, in index order:
// never audio; for the slide background only "BACKGROUND" (when it shows),
// where the walk ends; for element fills every other shown element, with
// SelectedOnly only the selected or internally selected ones. Gathered
// first, since the work may reach other slides' lists.
std::vector<ThxSlideElement*> FillTargets(const ThxSlide& Slide, ThxFillSection FillSection, bool SelectedOnly) {
  std::vector<ThxSlideElement*> targets;
  for (int i = 0; i < Slide.ElementCount(); ++i) {
    ThxSlideElement* element = Slide.Elements(i);
    if (element->ElementType() == etAudio) continue;
    const bool background = element->UID() == u"BACKGROUND";
    if (FillSection == fsBackground) {
      if (!background) continue;
      if (!element->Hidden()) targets.push_back(element);
      break;
    }
    if (!background && !element->Hidden() && TakesPart(*element, SelectedOnly)) targets.push_back(element);
  }
  return targets;
}

// The frame of the operations: the slide lock, updates of the controller
// and of the slide, and one undo sequence of the slide that does not extend
// the last one; closed again in reverse also when the work raises.
class ThxSlideEditFrame {
 public:
  ThxSlideEditFrame(ThxSlide& Slide, const char16_t* SeqName, const char16_t* Caption)
      : FSlide(Slide), FLock(&Slide), FControllerUpdate(Slide.ShowController()), FSlideUpdate(&Slide) {
    FSlide.BeginUndoSequence(false, SeqName, Caption);
  }
  // The destructor body runs before the members are destroyed, so the sequence ends while both
  // updates and the lock are still held.
  ~ThxSlideEditFrame() { FSlide.EndUndoSequence(); }
  ThxSlideEditFrame(const ThxSlideEditFrame&) = delete;
  ThxSlideEditFrame& operator=(const ThxSlideEditFrame&) = delete;

 private:
  ThxSlide& FSlide;
  // Members are built in the order declared and released in reverse, so the lock is taken first
  // and let go last. Reordering these fields would change that.
  ThxScopedModelLock<ThxSlide> FLock;
  ThxScopedUpdate FControllerUpdate;
  ThxScopedUpdate FSlideUpdate;
};

// Lets the objects' own actions join the sequence opened around them, for
// a scope.
template <class T>
class ThxScopedLogging {
 public:
  // The pointers are kept, not owned: they must not be null, and the objects must outlive the
  // scope.
  ThxScopedLogging(std::initializer_list<T*> Objects) : FObjects(Objects) {
    for (T* object : FObjects) object->BeginUndoLogging();
  }
  ~ThxScopedLogging() {
    // Logging ends in the reverse order of its start, so the scopes of the objects nest.
    for (auto it = FObjects.rbegin(); it != FObjects.rend(); ++it) (*it)->EndUndoLogging();
  }
  ThxScopedLogging(const ThxScopedLogging&) = delete;
  ThxScopedLogging& operator=(const ThxScopedLogging&) = delete;

 private:
  std::vector<T*> FObjects;
};

// Sets a flag for a scope and clears it again, also when the work raises.
class ThxScopedFlag {
 public:
  // The flag ends as false, whatever it was before, so the scope must not be nested on one flag.
  // ResetSlide meets this by returning when FResetting is already set.
  explicit ThxScopedFlag(bool& Flag) : FFlag(Flag) { FFlag = true; }
  ~ThxScopedFlag() { FFlag = false; }
  ThxScopedFlag(const ThxScopedFlag&) = delete;
  ThxScopedFlag& operator=(const ThxScopedFlag&) = delete;

 private:
  bool& FFlag;
};

// The layer of one kind moves from the slide's element up to its theme
// element, which from then on overrides its own master with it.
void MoveLayerToTheme(ThxSlide& Slide, ThxSlideElement& From, ThxSlideElement& Theme, ThxMasterOverrideFlag Flag,
                      ThxElementPainterType Painter) {
  // Without an override the element shows no layer of its own, so there is nothing to move and the
  // theme's layer must stay.
  if (!From.IsMasterOverride(Flag)) return;
  Theme.AddMasterOverride(Flag, false);
  Slide.MoveElementResource(&From, &Theme, Painter);
  // The override goes only after the resource has moved; from then on the element takes this layer
  // from its theme again.
  RemoveOverride(From, Flag);
}

void ApplySection(ThxSlideElement& From, ThxSlideElement& Theme, const std::u16string& Section) {
  // The theme must take the values before the element is reset; the other way round they would be
  // lost.
  Theme.ApplyStyleProperties(Section, &From);
  From.ResetStyleProperties(Section);
}

// The master chain from the slide's master slide up, each master once.
template <class Visit>
ThxSlideElement* FindInMasterChain(const ThxSlide& Slide, Visit&& Accept, const std::u16string& UID) {
  // The slide itself counts as seen, so a chain that leads back to it ends there. Its own elements
  // are not searched, only those of its masters.
  std::vector<const ThxSlide*> seen{&Slide};
  for (ThxSlide* master = Slide.MasterSlide(); master; master = master->MasterSlide()) {
    if (std::find(seen.begin(), seen.end(), master) != seen.end()) return nullptr;
    seen.push_back(master);
    // A master that is not accepted ends the whole search; it is not skipped in favour of the
    // masters above it.
    if (!Accept(*master)) return nullptr;
    if (ThxSlideElement* found = master->FindElementByUID(UID)) return found;
  }
  return nullptr;
}

}  // namespace

// ---- Applying to the theme ----------------------------------------------------

void ThxSlide::ApplySlideToTheme() {
  // A slide in theme editing has nothing to apply this way, so the method returns before a lock or
  // an undo sequence is opened.
  if (InThemeEditing(*this)) return;
  ThxSlideEditFrame frame(*this, kApplySeq, kApplyCaption);
  ApplySelectedFillToTheme(fsBackground, false);
  ApplySelectedFillToTheme(fsElement, false);
  // Hidden elements are included here, so that an element hidden on the slide can also leave the
  // theme slide.
  ApplySectionsToTheme(kApplySlideSections, false, true);
}

void ThxSlide::ApplySelectedToTheme() {
  if (InThemeEditing(*this)) return;
  ThxSlideEditFrame frame(*this, kApplySeq, kApplyCaption);
  // The slide background is not touched here, even when it is selected, since the fill for
  // elements leaves "BACKGROUND" out.
  ApplySelectedFillToTheme(fsElement, true);
  ApplySectionsToTheme(kApplySelectedSections, true, false);
}

void ThxSlide::ApplySelectedFillToTheme(ThxFillSection FillSection, bool SelectedOnly) {
  if (InThemeEditing(*this)) return;
  ThxSlideEditFrame frame(*this, kApplySeq, kApplyCaption);
  for (ThxSlideElement* from : FillTargets(*this, FillSection, SelectedOnly)) {
    ThxSlideElement* theme = from->GetStyleSource(1, true);
    // An element without a style source, or one that is its own source, has no theme element to
    // push to.
    if (!theme || theme == from) continue;
    // The theme slide gets the chance to save its state before the first change reaches it.
    if (ThxSlide* themeSlide = theme->Slide()) themeSlide->SaveThemeIfNeeded();
    BeginUndoSequence(false, kApplySeq, kApplyCaption);
    try {
      // Both elements change: the theme element receives the values and the slide's element loses
      // them. Both must log, or undo would restore one side only.
      ThxScopedLogging<ThxSlideElement> logging{theme, from};
      ThxScopedUpdate themeUpdate(theme);
      ThxScopedUpdate fromUpdate(from);
      MoveLayerToTheme(*this, *from, *theme, mofBackground, eptBackground);
      ApplySection(*from, *theme, u"Background");
      // For the slide background the foreground layer and the shape and element sections go along;
      // for other elements ApplySectionsToTheme handles those sections.
      if (FillSection == fsBackground) {
        MoveLayerToTheme(*this, *from, *theme, mofForeground, eptForeground);
        for (const char16_t* section : {u"Foreground", u"Shape", u"Element"}) ApplySection(*from, *theme, section);
      }
      theme->Changed();
    } catch (...) {
      EndUndoSequence();
      throw;
    }
    EndUndoSequence();
  }
}

void ThxSlide::ApplySectionsToTheme(const std::vector<std::u16string>& Sections, bool SelectedOnly,
                                    bool IncludeHidden) {
  if (InThemeEditing(*this)) return;
  ThxSlideEditFrame frame(*this, kApplySeq, kApplyCaption);
  for (const std::u16string& section : Sections) {
    // Slide sections go to the master slide, so without one they are passed over and the slide
    // keeps its values.
    if (!IsSlideSection(section) || !FMasterSlide) continue;
    ThxScopedLogging<ThxSlide> logging{FMasterSlide};
    FMasterSlide->ApplyStyleProperties(section, this);
    ResetStyleProperties(section);
  }
  const bool hasElement = std::find(Sections.begin(), Sections.end(), u"Element") != Sections.end();
  for (int i = 0; i < ElementCount(); ++i) {
    ThxSlideElement* from = Elements(i);
    // The cheap tests come first: an element needs a style source, must be shown unless hidden
    // ones are included, and must be selected when only those are wanted.
    if (!from->HasStyleSource(1, true) || (from->Hidden() && !IncludeHidden) || !TakesPart(*from, SelectedOnly))
      continue;
    ThxSlideElement* theme = from->GetStyleSource(1, true);
    if (!theme || theme == from) continue;
    // A theme or static element keeps the theme's text: that text is the
    // theme's own, never the slide's.
    const bool keepText = theme->IsThemeType() || theme->StaticElement();
    for (const std::u16string& section : Sections) {
      if (IsSlideSection(section) || (section == u"Text" && keepText)) continue;
      ThxScopedLogging<ThxSlideElement> logging{theme, from};
      ApplySection(*from, *theme, section);
    }
    // Hidden elements get this far only with IncludeHidden, so ApplySelectedToTheme never removes
    // a theme element here.
    if (hasElement && from->Hidden() && !theme->Hidden()) theme->RemoveFromSlide();
  }
}

// ---- Reverting to the theme -------------------------------------------------

void ThxSlide::ResetSlide() {
  // ResetSelectedFill and ResetSections end with RestoreThemeIfNotModifed, which can call this
  // method again. The flag stops that circle after one round.
  if (FResetting) return;
  ThxScopedFlag resetting(FResetting);
  ThxSlideEditFrame frame(*this, kRevertSeq, kRevertCaption);
  // When the theme itself was restored, nothing is left to reset and the steps below are skipped.
  if (RestoreThemeIfNeeded()) return;
  ResetSelectedFill(fsBackground, false);
  ResetSelectedFill(fsElement, false);
  ResetSections(kResetSlideSections, false);
  SlideMinMaxChanged();
}

void ThxSlide::ResetSelected() {
  ThxSlideEditFrame frame(*this, kRevertSeq, kRevertCaption);
  ResetSelectedFill(fsElement, true);
  ResetSections(kResetSelectedSections, true);
}

void ThxSlide::ResetSelectedFill(ThxFillSection FillSection, bool SelectedOnly) {
  ThxSlideEditFrame frame(*this, kRevertSeq, kRevertCaption);
  for (ThxSlideElement* element : FillTargets(*this, FillSection, SelectedOnly)) {
    ThxSlideElement* source = element->GetStyleSource(2, true);
    if (!source || source == element) continue;
    // The state is saved before the element's first change; RestoreThemeIfNotModifed at the end
    // then checks whether the slide still differs.
    SaveThemeIfNeeded();
    BeginUndoSequence(false, kRevertSeq, kRevertCaption);
    try {
      ThxScopedLogging<ThxSlideElement> logging{element};
      ThxScopedUpdate update(element);
      // The element's own layer, its override and its style values are cleared first, and
      // AssignResources then brings in the source's layer. Clearing afterwards would throw away
      // what had just been assigned.
      element->ClearResource(eptBackground);
      RemoveOverride(*element, mofBackground);
      element->ResetStyleProperties(u"Background");
      if (FillSection == fsBackground) {
        element->ClearResource(eptForeground);
        RemoveOverride(*element, mofForeground);
        element->ResetStyleProperties(u"Foreground");
        element->ResetStyleProperties(u"Element");
      }
      element->AssignResources(source, patFromMaster);
      element->Changed();
    } catch (...) {
      EndUndoSequence();
      throw;
    }
    EndUndoSequence();
  }
  // This waits until the targets are all done, because a slide that is only partly reset would
  // still count as modified.
  RestoreThemeIfNotModifed();
}

void ThxSlide::ResetSections(const std::vector<std::u16string>& Sections, bool SelectedOnly) {
  ThxSlideEditFrame frame(*this, kRevertSeq, kRevertCaption);
  if (FMasterSlide)
    for (const std::u16string& section : Sections)
      if (IsSlideSection(section)) ResetStyleProperties(section);
  for (int i = 0; i < ElementCount(); ++i) {
    // An element with no style source takes part as well if it belongs to the theme.
    ThxSlideElement* element = Elements(i);
    if (!TakesPart(*element, SelectedOnly) || !(element->HasStyleSource(2, true) || element->BelongsToTheme()))
      continue;
    ThxScopedLogging<ThxSlideElement> logging{element};
    for (const std::u16string& section : Sections) {
      if (IsSlideSection(section)) continue;
      element->ResetStyleProperties(section);
      // The layer's media may now play at the theme's volume.
      if (section == u"Background") element->BackgroundPainter()->VolumeChanged();
      if (section == u"Foreground") element->ForegroundPainter()->VolumeChanged();
    }
  }
  // The check follows the last reset, so that it sees the final state of the slide.
  RestoreThemeIfNotModifed();
  PlayBackTypeChanged();
}

// ---- Theme elements ---------------------------------------------------------

void ThxSlide::LoadThemeElementList(ThxThemeElementItems& Items, bool CheckHidden) {
  ThxScopedModelLock<ThxSlide> lock(this);
  const ThxPresentation* presentation = Presentation();
  const bool themeType = presentation && presentation->IsThemeType();
  // The global theme's slides are the last resort of every slide, not a
  // layout it could show theme elements of.
  auto notGlobal = [](const ThxSlide& Master) {
    const ThxPresentation* owner = Master.Presentation();
    return !(owner && owner->IsGlobal());
  };
  auto add = [&Items](const TThemeElementInfo& Row, const ThxSlideElement& Element, bool Visible) {
    const auto listed = [&Element](const auto& Item) { return Item->UID == Element.UID(); };
    // A UID is listed once. Entries the caller has already put in Items count too, so a second
    // call on the same list adds nothing twice.
    if (std::any_of(Items.begin(), Items.end(), listed)) return;
    auto item = std::make_unique<ThxThemeElementItem>();
    item->Title = Row.HintText;
    item->UID = Element.UID();
    item->Visible = Visible;
    Items.push_back(std::move(item));
  };
  for (int row = 0; row < kThemeElementCount; ++row) {
    const TThemeElementInfo& info = ThemeElementRow(row);
    // Rows without a hint text have no title to show and are not offered.
    if (info.HintText.empty()) continue;
    const ThxSlideElement* onMaster = FindInMasterChain(*this, notGlobal, info.UID);
    if (const ThxSlideElement* element = FindElementByUID(info.UID)) {
      // The slide's own element is listed if the presentation is of theme type or a master has the
      // element as well. With CheckHidden a shown element gives Visible true and a hidden one
      // false; without it Visible is false in both cases.
      if (themeType || onMaster) add(info, *element, CheckHidden && !element->Hidden());
    } else if (onMaster) {
      // An element found only on a master is not on the slide yet, so it is listed as not visible;
      // CreateThemeElement can add it.
      add(info, *onMaster, false);
    }
  }
}

ThxThemeElementItems ThxSlide::CreateThemeElementList() {
  ThxThemeElementItems items;
  LoadThemeElementList(items, true);
  return items;
}

ThxSlideElement* ThxSlide::CreateThemeElement(const std::u16string& ThemeUID) {
  ThxScopedUpdate update(this);
  // Here every master is accepted, the global theme's slides included, unlike in
  // LoadThemeElementList. If none has the UID, nothing is created and the result is null.
  ThxSlideElement* master = FindInMasterChain(*this, [](const ThxSlide&) { return true; }, ThemeUID);
  if (!master) return nullptr;
  ThxSlideElement* element = CreateElement(master->ElementType(), -1);
  element->Assign(master, patFromMaster);
  element->SetElementStyleType(master->ElementStyleType());
  // As in CreateFollower, the mark and the link make the element a follower, which later matching
  // may update or delete.
  element->SetFromMaster(true);
  element->SetMasterElement(master);
  return element;
}

void ThxSlide::ShowHideThemeElement(const std::u16string& ThemeUID, bool Checked) {
  ThxScopedModelLock<ThxSlide> lock(this);
  ThxScopedUpdate update(this);
  BeginUndoSequence(true, u"sl-theme-element-visibility", u"Theme Element Visibility");
  try {
    ThxSlideElement* element = FindElementByUID(ThemeUID);
    const bool pushSource = IsPushSource(ThemeUID);
    if (Checked) {
      // Showing an element the slide lacks creates it from the master chain; one that is there but
      // hidden is only shown again.
      if (!element) {
        CreateThemeElement(ThemeUID);
      } else {
        element->SetHidden(false);
        RestoreThemeIfNotModifed();
      }
    } else if (element) {
      // Saving comes before SetHidden, while the slide still has its former state.
      SaveThemeIfNeeded();
      element->SetHidden(true);
      // Other elements stay on the slide, hidden, because they hold text of their own or did not
      // come from the master.
      if (element->IsDefaultText() && element->FromMaster()) {
        // An element from the master that shows nothing of its own leaves
        // the slide; its links go first, in logged steps, so that no
        // master keeps reaching it while the action holds it.
        element->SetMasterElement(nullptr);
        while (!element->ChildElements().empty()) element->RemoveChildElement(element->ChildElements().back());
        std::shared_ptr<IhxUndoActionPropSet> action;
        if (CreateUndoAction(u"sl-hide-theme-element-free", u"(Slide theme element free)", action)) {
          // The index is stored while the element is still in the list; once it has moved into the
          // action, IndexOf could not give its old place.
          action->PropSet().SetPropertyValue(u"sel-element-idx", dtInt,
                                             ThxVariant::Int(FElementList->IndexOf(element)));
          action->ObjectRefDictionary()[u"sel-element-ref"] = element;
          // The action takes the element over, so it lives on for an undo. Without logging nothing
          // could bring it back, and the other branch deletes it.
          FElementList->MoveElementIntoAction(element, *action);
        } else {
          FElementList->DeleteElement(FElementList->IndexOf(element));
        }
      }
      RestoreThemeIfNotModifed();
    }
    // Slides that follow this one must match their elements again, as one may have appeared or
    // gone.
    FixThemeElements();
    if (pushSource) CheckAllMarginLimits();
    Changed();
  } catch (...) {
    EndUndoSequence();
    throw;
  }
  EndUndoSequence();
}

void ThxSlide::HideAllElements() {
  ThxScopedModelLock<ThxSlide> lock(this);
  ThxScopedUpdate update(this);
  bool pushSource = false;
  // Going from the last index down means a deletion does not shift the elements still to be
  // visited.
  for (int i = ElementCount() - 1; i >= 0; --i) {
    // Work on one element may shorten the list by more than that element, so the index is checked
    // again.
    if (i >= ElementCount()) continue;
    ThxSlideElement* element = Elements(i);
    if (IsFixedElement(*element)) continue;
    SaveThemeIfNeeded();
    // The UID is read before the element is hidden or deleted. One push source among them is
    // enough to have the margin limits checked once at the end.
    pushSource = pushSource || IsPushSource(element->UID());
    // Elements from the master are hidden rather than deleted, since OrderFollowers could create a
    // missing follower again on the next matching. "TITLE" stays in the same way, wherever it came
    // from.
    if (element->FromMaster() || element->UID() == u"TITLE")
      element->SetHidden(true);
    else
      FElementList->DeleteElement(i);
  }
  RestoreThemeIfNotModifed();
  FixThemeElements();
  if (pushSource) CheckAllMarginLimits();
  Changed();
}

// ---- At the theme's defaults ----------------------------------------------------

bool ThxSlide::IsAtDefaults(int Flag) {
  // A hidden slide never counts as being at its defaults, since being hidden is a change in
  // itself.
  if (FHidden) return false;
  const int level = Level();
  const int changed = GetSetLevels(Flag).SlideSetLevel;
  // An ordinary slide is at its defaults only if none of the bits 1, 2 and 4 is set: a set level
  // of 4 gives false, while 8 alone gives true.
  if (level == 1 && !InThemeEditing(*this)) return (changed & (1 | 2 | 4)) == 0;
  // In theme editing only the slide's own level counts: at level 2 a set level of 4 still gives
  // true, and 6 gives false.
  return (changed & level) == 0;
}

bool ThxSlide::IsDefault() { return IsAtDefaults(3); }

bool ThxSlide::IsThemeDefault() { return IsAtDefaults(4); }

bool ThxSlide::RestoreThemeIfNotModifed() {
  // The reset runs only in theme editing, on a slide marked as modified, once no value is set at
  // its own level any more. ResetSlide then tries RestoreThemeIfNeeded before it resets anything
  // itself.
  if (InThemeEditing(*this) && FIsModifiedTheme && (GetSetLevels(0).SlideSetLevel & Level()) == 0) ResetSlide();
  return false;
}

}  // namespace zv
