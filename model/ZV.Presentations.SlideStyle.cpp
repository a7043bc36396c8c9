// ThxSlide: slide-level style values. A field the slide does not store is
// read from its master slide, and in the end from the presentation
// defaults; writes are logged for undo, stamp the section's "$revision$"
// from the shared style revision counter and keep its "@changed" mark.
#include <atomic>

#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"

namespace zv {

namespace {

// These bookkeeping fields sit in the same section set as the style values, so code that walks,
// merges or compares a section has to expect them.
const std::u16string kRevision = u"$revision$";
const std::u16string kChanged = u"@changed";
const std::u16string kMofChanged = u"@mofChanged";
const std::u16string kUIDField = u"UID";
// Marks a setting of one particular transition; CollectValues cuts it off, so "Value-Speed" is
// handed out as "Speed".
const std::u16string kValuePrefix = u"Value-";

// A section never stamped reads as revision 1, so the first stamp of the
// process must already be above it (it was 1, and the first change of a
// style after start-up looked unchanged).
std::atomic<int64_t> GStyleRevision{1};

bool StartsWith(const std::u16string& Text, std::u16string_view Prefix) {
  return Text.size() >= Prefix.size() && std::u16string_view(Text).substr(0, Prefix.size()) == Prefix;
}

// A prefix test: a section named "TransitionIn2" counts as well as "TransitionIn" itself.
bool IsTransitionSection(const std::u16string& Section) { return StartsWith(Section, u"TransitionIn"); }

bool IsTransitionValue(const std::u16string& FieldName) { return StartsWith(FieldName, kValuePrefix); }

// Only A to Z are folded; other letters must match exactly, and texts of different length are
// unequal.
bool SameTextIgnoringCase(std::u16string_view A, std::u16string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    char16_t a = A[i], b = B[i];
    if (a >= u'A' && a <= u'Z') a = char16_t(a + 32);
    if (b >= u'A' && b <= u'Z') b = char16_t(b + 32);
    if (a != b) return false;
  }
  return true;
}

// The section as a nested set, null when the slide does not store it.
ThxPropertySet* OwnSection(ThxPropertySet& Set, const std::u16string& Section) {
  // A field of another type also gives null. The returned set still belongs to its value in Set,
  // so callers must not delete it.
  ThxPropertyValue* value = Set.Field(Section);
  if (!value || value->FieldType() != dtPropSet) return nullptr;
  return value->GetPropSet();
}

// Like OwnSection, but it cannot answer null: a missing section is added, and a value of another
// type under that name is thrown away to make room for an empty nested set.
ThxPropertySet& OwnSectionCreated(ThxPropertySet& Set, const std::u16string& Section) {
  ThxPropertyValue* value = Set.Field(Section);
  if (value && value->FieldType() != dtPropSet) {
    Set.Remove(Section);
    value = nullptr;
  }
  if (!value) value = Set.Field(Section, true, dtPropSet);
  return *value->GetPropSet();
}

// Creates the section when the slide has none, so a stamped section is stored even if it holds no
// style value.
void StampRevision(ThxPropertySet& Set, const std::u16string& Section) {
  ThxPropertySet& section = OwnSectionCreated(Set, Section);
  section.Remove(kRevision);
  section.SetPropertyValue(kRevision, dtInt64, ThxVariant::Int64(NextStyleRevision()));
}

// The old field is removed first, so the new one does not depend on the type the field had before.
void StoreOwnField(ThxPropertySet& Set, const std::u16string& Section, const std::u16string& FieldName,
                   ThxFieldType FieldType, const ThxVariant& Value) {
  ThxPropertySet& section = OwnSectionCreated(Set, Section);
  section.Remove(FieldName);
  section.SetPropertyValue(FieldName, FieldType, Value);
}

// The master chain is kept free of loops when it is linked; these walks
// still stop at a slide they have seen, so a damaged chain cannot make a
// read run forever.
bool Seen(std::vector<const ThxSlide*>& Visited, const ThxSlide* Slide) {
  // Tests and marks in one step: a first visit adds the slide and answers false. Call it once per
  // visit, since a second call for the same slide would end the walk.
  if (std::find(Visited.begin(), Visited.end(), Slide) != Visited.end()) return true;
  Visited.push_back(Slide);
  return false;
}

ThxVariant ResolveStyle(ThxSlide& Slide, const std::u16string& Section, const std::u16string& FieldName,
                        std::vector<const ThxSlide*>& Visited);

// The master's resolved "UID" of Section differs from this slide's.
bool TransitionDiffersFromMaster(ThxSlide& Slide, ThxSlide& Master, const std::u16string& Section,
                                 const std::vector<const ThxSlide*>& Visited) {
  // Works on copies, so these two lookups leave no marks in the caller's walk. Slide must be the
  // last entry of Visited, as ResolveStyle has just put it there; popping it lets the slide be
  // read again, while the master's walk still stops if it comes back to Slide.
  std::vector<const ThxSlide*> mine = Visited, theirs = Visited;
  mine.pop_back();  // Slide itself is read again
  return !(ResolveStyle(Slide, Section, kUIDField, mine) == ResolveStyle(Master, Section, kUIDField, theirs));
}

ThxVariant ResolveStyle(ThxSlide& Slide, const std::u16string& Section, const std::u16string& FieldName,
                        std::vector<const ThxSlide*>& Visited) {
  // An ordinary field takes the first stored value found on the way up the master chain. The
  // revision takes the highest stamp of the chain instead: a slide stamped 5 under a master
  // stamped 9 reads as 9, so a change in the master also shows as a new revision of the slide.
  const bool isRev = SameTextIgnoringCase(FieldName, kRevision);
  if (Seen(Visited, &Slide)) return isRev ? ThxVariant::Int64(1) : Slide.GetStyleFromDefaults(Section, FieldName);
  int64_t rev = 1;
  if (ThxPropertySet* own = OwnSection(Slide.StyleProperties(), Section)) {
    if (ThxPropertyValue* value = own->Field(isRev ? kRevision : FieldName)) {
      if (!isRev) return value->AsVariant();
      rev = std::max<int64_t>(rev, value->AsInt64());
    }
  }
  ThxSlide* master = Slide.MasterSlide();
  // A master already visited is not entered again; the lookup then ends with this slide's defaults
  // or the highest revision so far.
  if (master && !std::count(Visited.begin(), Visited.end(), master)) {
    // "Value-" fields only have meaning for the transition named by "UID". If the master resolves
    // to another transition, its values belong to that one, so the defaults are used instead. The
    // "UID" lookup itself cannot come back here, because its name lacks the prefix.
    if (IsTransitionSection(Section) && IsTransitionValue(FieldName) &&
        TransitionDiffersFromMaster(Slide, *master, Section, Visited))
      return Slide.GetStyleFromDefaults(Section, FieldName);
    const ThxVariant inherited = ResolveStyle(*master, Section, isRev ? kRevision : FieldName, Visited);
    if (!isRev) return inherited;
    if (!inherited.IsEmpty() && inherited.ToInt64() > rev) rev = inherited.ToInt64();
  }
  if (isRev) return ThxVariant::Int64(rev);
  return Slide.GetStyleFromDefaults(Section, FieldName);
}

// Joins with a bitwise or the levels of the slides in the chain that carry the change mark for
// this section; levels 1 and 4 would give 5, and 0 means no mark was counted.
int SetLevelOf(ThxSlide& Slide, const std::u16string& Section, std::vector<const ThxSlide*>& Visited) {
  if (Seen(Visited, &Slide)) return 0;
  int own = 0;
  ThxPresentation* presentation = Slide.Presentation();
  // Within a theme presentation a mark counts only on a slide that is a modified theme; without a
  // presentation it counts.
  const bool counts = !presentation || !presentation->IsTheme() || Slide.IsModifiedTheme();
  ThxPropertySet* section = OwnSection(Slide.StyleProperties(), Section);
  if (counts && section && section->Contains(kChanged)) own = Slide.Level();
  if (ThxSlide* master = Slide.MasterSlide()) own |= SetLevelOf(*master, Section, Visited);
  return own;
}

// Goes from the slide towards its masters and skips names Set already holds, so the nearest slide
// wins, and so does anything the caller put into Set beforehand.
void CollectValues(ThxSlide& Slide, ThxPropertySet& Set, const std::u16string& UID, const std::u16string& Section,
                   std::vector<const ThxSlide*>& Visited) {
  if (Seen(Visited, &Slide)) return;
  if (ThxPropertySet* own = OwnSection(Slide.StyleProperties(), Section)) {
    std::vector<std::u16string> names;
    if (own->IsOrderedList()) {
      names = own->OrderedList();
    } else {
      for (const auto& entry : own->Values()) names.push_back(entry.first);
      // Without an ordered list the names are sorted, so the order in which fields enter Set does
      // not depend on how Values() is arranged.
      std::sort(names.begin(), names.end());
    }
    for (const std::u16string& key : names) {
      if (!IsTransitionValue(key)) continue;
      const std::u16string name = key.substr(kValuePrefix.size());
      if (Set.Contains(name)) continue;
      ThxPropertyValue* value = own->Field(key);
      Set.Field(name, true, value->FieldType())->Assign(*value);
    }
  }
  ThxSlide* master = Slide.MasterSlide();
  if (!master) return;
  // A fresh list is needed: probing with Visited would mark the master as seen, and the
  // CollectValues call below would return at once. The walk ends at the first master that resolves
  // to a different "UID".
  std::vector<const ThxSlide*> probe;
  if (ResolveStyle(*master, Section, kUIDField, probe).ToString() == UID)
    CollectValues(*master, Set, UID, Section, Visited);
}

// The controller, the presentation and the slide inside updates, closed
// slide first, also when a step fails.
struct ThxSlideUpdates {
  explicit ThxSlideUpdates(ThxSlide* Slide)
      : Controller(Slide->ShowController()), Presentation(Slide->Presentation()), Own(Slide) {}
  // The order of these three members matters: they are opened from top to bottom and destroyed in
  // reverse, which closes the slide before the presentation and the controller.
  ThxScopedUpdate Controller;
  ThxScopedUpdate Presentation;
  ThxScopedUpdate Own;
};

bool PresentationLoading(ThxSlide& Slide) {
  ThxPresentation* presentation = Slide.Presentation();
  return presentation && presentation->Loading();
}

}  // namespace

// A failed exchange reloads current, so the loop retries with the latest number and concurrent
// callers get different revisions. The first call returns 2.
int64_t NextStyleRevision() {
  int64_t current = GStyleRevision.load();
  while (!GStyleRevision.compare_exchange_weak(current, current + 1)) {
  }
  return current + 1;
}

// ---- Reading -------------------------------------------------------------

ThxVariant ThxSlide::GetStylePropertyValue(const std::u16string& Section, const std::u16string& FieldName) {
  std::vector<const ThxSlide*> visited;
  return ResolveStyle(*this, Section, FieldName, visited);
}

ThxVariant ThxSlide::GetStyleFromDefaults(const std::u16string& Section, const std::u16string& FieldName) {
  // This default depends on the topmost presentation: false for ptPresentation and
  // ptPresentationTheme, true for other types and also when there is no presentation, since the
  // type is then ptNone.
  if (IsTransitionSection(Section) && FieldName == u"AlwaysReset") {
    ThxPresentation* presentation = Presentation();
    ThxPresentation* top = presentation ? presentation->TopPresentation() : nullptr;
    const ThxPresentationType type = top ? top->PresentationType() : ptNone;
    return ThxVariant::Bool(type != ptPresentation && type != ptPresentationTheme);
  }
  // The zv:: qualifier selects the free function; without it the name would find the member of the
  // same name.
  return zv::GetStylePropertyValue(ThxPresentationDefaults::Global(), Section, FieldName, ThxVariant());
}

int ThxSlide::GetStylePropertySetLevel(const std::u16string& Section) {
  std::vector<const ThxSlide*> visited;
  return SetLevelOf(*this, Section, visited);
}

bool ThxSlide::Looping() { return GetStylePropertyValue(u"SlideAdvance", u"Looping").ToBoolean(); }

void ThxSlide::SetLooping(bool Value) {
  SetStylePropertyValue(u"SlideAdvance", u"Looping", dtBoolean, ThxVariant::Bool(Value));
}

bool ThxSlide::AlwaysStartFromBeginning() {
  return GetStylePropertyValue(u"TransitionIn", u"AlwaysReset").ToBoolean();
}

void ThxSlide::SetAlwaysStartFromBeginning(bool Value) {
  SetSlideSectionValue(u"TransitionIn", u"AlwaysReset", dtBoolean, ThxVariant::Bool(Value));
}

// ---- Writing -------------------------------------------------------------

bool ThxSlide::SetStylePropertyValue(const std::u16string& Section, const std::u16string& FieldName,
                                     ThxFieldType FieldType, const ThxVariant& Value) {
  // Returns true only when the slide ends up with its own value and that value is new or differs
  // from the one it stored before. A value equal to the inherited one is not kept, so the answer
  // is then false.
  ThxScopedModelLock<ThxSlide> lock(this);
  ThxSlideUpdates updates(this);
  const bool isRev = FieldName == kRevision;
  // The old state is read before the stamping and removing below, which change this section.
  ThxPropertySet* own = OwnSection(*FStyleProperties, Section);
  ThxPropertyValue* old = own ? own->Field(FieldName) : nullptr;
  const bool existed = old != nullptr;
  const ThxVariant oldValue = existed ? old->AsVariant() : ThxVariant();
  const bool wantCheck = !isRev && !PresentationLoading(*this);
  // Revision writes are not logged for undo.
  if (!isRev) {
    BeginUndoSequence(false, u"sl-setpropval", u"Slide Property Change");
    try {
      // The theme copy is saved inside this write's sequence and before its
      // own action, so that one undo takes back the value, then the copy
      // and the temporary row id, and replaying the write never saves again.
      if (wantCheck) SaveThemeIfNeeded();
      std::shared_ptr<IhxUndoActionPropSet> action;
      if (CreateUndoAction(u"spc-stylepropchange", u"Style Property Change", action)) {
        ThxPropertySet& values = action->PropSet();
        values.SetPropertyValue(u"spc-styleprop-section", dtStr, ThxVariant::Text(Section));
        values.SetPropertyValue(u"spc-styleprop-field", dtStr, ThxVariant::Text(FieldName));
        values.SetPropertyValue(u"spc-styleprop-newvalue", FieldType, Value);
        values.SetPropertyValue(u"spc-styleprop-valueexisted", dtBoolean, ThxVariant::Bool(existed));
        if (existed) values.SetPropertyValue(u"spc-styleprop-oldvalue", FieldType, oldValue);
      }
    } catch (...) {
      // The sequence was opened outside the try block, so it has to be closed on this path as
      // well.
      EndUndoSequence();
      throw;
    }
    EndUndoSequence();
  }
  // For a revision write this is the whole job: the section gets the next number of the counter,
  // and the passed Value is not used.
  StampRevision(*FStyleProperties, Section);
  if (isRev) {
    UnPrepared();
    return false;
  }
  Changed();
  // The "Value-" fields describe the transition that is being replaced. This has to run before the
  // new "UID" is stored, because afterwards the resolved "UID" would equal Value and the old
  // settings would stay.
  if (IsTransitionSection(Section) && FieldName == kUIDField && !(GetStylePropertyValue(Section, kUIDField) == Value))
    ClearTransitionValues(Section);
  // With the slide's own field gone, the lookup below shows what the slide would inherit. If the
  // master gives 3 and 3 is written, nothing is stored and the slide keeps following its master;
  // writing 5 stores 5.
  OwnSectionCreated(*FStyleProperties, Section).Remove(FieldName);
  bool stored = false;
  ThxPresentation* presentation = Presentation();
  // When the slide uses another transition than its master, a "Value-" field is stored without
  // comparison, even if it equals the default.
  if (FMasterSlide && IsTransitionSection(Section) && IsTransitionValue(FieldName) &&
      !(GetStylePropertyValue(Section, kUIDField) == FMasterSlide->GetStylePropertyValue(Section, kUIDField))) {
    StoreOwnField(*FStyleProperties, Section, FieldName, FieldType, Value);
    stored = true;
  } else {
    const ThxVariant current = GetStylePropertyValue(Section, FieldName);
    if ((presentation && presentation->ForceStyles()) || !StyleValuesEqual(Section, FieldName, current, Value)) {
      StoreOwnField(*FStyleProperties, Section, FieldName, FieldType, Value);
      stored = true;
    }
  }
  if (wantCheck) CheckForChange(Section);
  return stored && (!existed || !(oldValue == Value));
}

// ---- Change marks ----------------------------------------------------------

void ThxSlide::CheckForChange(const std::u16string& Section) {
  // During an update the section is queued, once however often it is written, and the flag is set;
  // RunQueuedChangeChecks works the queue off later.
  if (IsUpdating()) {
    if (std::find(FCheckForChangeSections.begin(), FCheckForChangeSections.end(), Section) ==
        FCheckForChangeSections.end())
      FCheckForChangeSections.push_back(Section);
    AddUpdateFlag(kSlideCheckForChange);
    return;
  }
  // The section leaves the queue as soon as its check really runs; RunQueuedChangeChecks relies on
  // this to make progress.
  FCheckForChangeSections.erase(std::remove(FCheckForChangeSections.begin(), FCheckForChangeSections.end(), Section),
                                FCheckForChangeSections.end());
  ThxPropertySet& own = OwnSectionCreated(*FStyleProperties, Section);
  bool different;
  ThxPresentation* presentation = Presentation();
  // In a theme, the section is compared with the saved theme, and having no saved theme counts as
  // different. Elsewhere a slide without a master counts as changed, and one with a master does
  // when its section is not empty.
  if (presentation && presentation->IsThemeType()) {
    ThxSlide* saved = FindSavedTheme();
    different = !(saved && SectionsEqual(saved->StyleProperties(), *FStyleProperties, Section));
  } else {
    different = !FMasterSlide || !SectionIsEmpty(*FStyleProperties, Section);
  }
  // The mark is either absent or true, never false; SetLevelOf only asks whether it is there.
  own.Remove(kChanged);
  if (different) own.SetPropertyValue(kChanged, dtBoolean, ThxVariant::Bool(true));
}

void ThxSlide::RunQueuedChangeChecks() {
  while (!FCheckForChangeSections.empty()) {
    // Must be a copy: CheckForChange erases this entry from the queue while it is still using the
    // name.
    const std::u16string section = FCheckForChangeSections.back();
    CheckForChange(section);
    // A check that could not run (an update opened meanwhile) stays queued
    // for that update's end.
    if (!FCheckForChangeSections.empty() && FCheckForChangeSections.back() == section) break;
  }
}

void ThxSlide::ClearChangedFlag() {
  ThxScopedModelLock<ThxSlide> lock(this);
  // A work list instead of recursion reaches nested sets at any depth. Both marks are removed
  // before Values() is walked, so the loop never runs over a map that is being changed.
  std::vector<ThxPropertySet*> pending{FStyleProperties.get()};
  while (!pending.empty()) {
    ThxPropertySet* set = pending.back();
    pending.pop_back();
    set->Remove(kChanged);
    set->Remove(kMofChanged);
    for (const auto& entry : set->Values())
      if (entry.second->FieldType() == dtPropSet && !entry.second->IsNull()) pending.push_back(entry.second->GetPropSet());
  }
  for (int i = 0; i < ElementCount(); ++i) Elements(i)->ClearChangedFlag();
}

// ---- Sections --------------------------------------------------------------

void ThxSlide::ApplyStyleProperties(const std::u16string& Section, ThxSlide* FromSlide) {
  ThxSlideUpdates updates(this);
  // Takes only what FromSlide stores itself, not what it inherits. Without such a section, or
  // without a slide, nothing is touched.
  ThxPropertySet* theirs = FromSlide ? OwnSection(FromSlide->StyleProperties(), Section) : nullptr;
  if (!theirs) return;
  if (!PresentationLoading(*this)) SaveThemeIfNeeded();
  // The two LogProperties calls enclose the change, true before and false after it; edits to the
  // section belong between them.
  LogProperties(Section, true);
  // Has to come before the merge. The merge can bring in the other slide's "UID", after which the
  // two would compare equal and settings of the old transition could remain.
  if (Section == u"TransitionIn" &&
      !(GetStylePropertyValue(Section, kUIDField) == FromSlide->GetStylePropertyValue(Section, kUIDField)))
    ClearTransitionValues(Section);
  OwnSectionCreated(*FStyleProperties, Section).Merge(*theirs, true);
  // Stamped after the merge, so a revision copied from FromSlide cannot stay in place.
  StampRevision(*FStyleProperties, Section);
  CheckForChange(Section);
  LogProperties(Section, false);
  Changed();
}

void ThxSlide::ResetStyleProperties(const std::u16string& Section) {
  ThxSlideUpdates updates(this);
  // Outside theme editing the section is dropped and its values are inherited again. In theme
  // editing it goes back to the saved theme, and without a saved theme the method returns before
  // changing anything.
  ThxSlide* saved = nullptr;
  ThxPresentation* presentation = Presentation();
  if (presentation && presentation->IsThemeEdit()) {
    saved = FindSavedTheme();
    if (!saved) return;
  }
  LogProperties(Section, true);
  FStyleProperties->Remove(Section);
  if (saved && OwnSection(saved->StyleProperties(), Section))
    FStyleProperties->AssignSection(saved->StyleProperties(), Section);
  // The stamp creates the section again if it is gone. Without it the resolved revision could
  // fall, from an own 7 to a master's 3 for example, instead of rising with the change.
  StampRevision(*FStyleProperties, Section);
  LogProperties(Section, false);
  Changed();
}

// Removes the "Value-" fields the slide itself stores and leaves the rest of the section, "UID"
// included, as it is.
void ThxSlide::ClearTransitionValues(const std::u16string& Section) {
  ThxPropertySet* own = OwnSection(*FStyleProperties, Section);
  if (!own) return;
  ThxSlideUpdates updates(this);
  // The names are gathered first, because removing a field inside the loop would change the
  // container being walked.
  std::vector<std::u16string> names;
  for (const auto& entry : own->Values())
    if (IsTransitionValue(entry.first)) names.push_back(entry.first);
  for (const std::u16string& name : names) own->Remove(name);
  StampRevision(*FStyleProperties, Section);
  Changed();
}

// The caller owns the returned set, which holds the settings of the slide's resolved transition
// under names without the prefix.
std::unique_ptr<ThxPropertySet> ThxSlide::CreateTransitionValues(const std::u16string& Section) {
  auto set = std::make_unique<ThxPropertySet>();
  CollectTransitionValues(*set, GetStylePropertyValue(Section, kUIDField).ToString(), Section);
  return set;
}

void ThxSlide::CollectTransitionValues(ThxPropertySet& Set, const std::u16string& UID, const std::u16string& Section) {
  std::vector<const ThxSlide*> visited;
  CollectValues(*this, Set, UID, Section, visited);
}

}  // namespace zv
