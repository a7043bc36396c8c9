// Presentation and slide summaries and their thread-safe list.
#include "ZV.PresentationsQuickInfo.h"

#include <mutex>

#include "HX.SysUtils.h"
#include "ZV.Presentations.h"
#include "ZV.SlideElementImage.h"

namespace zv {
namespace {

using ThxListLock = std::lock_guard<ThxCriticalSection>;
using ThxPresentationLock = ThxScopedModelLock<ThxPresentation>;
using ThxSlideLock = ThxScopedModelLock<ThxSlide>;

// Stored for presentation summaries, which take no style from a main text as slide summaries do.
constexpr int kTitleTextStyle = 300;

// A function-local static is made on first use, so registration also works from the static
// initialisers of other units.
std::mutex& LookupLock() {
  static std::mutex lock;
  return lock;
}

ThxPowerPointResourceLookup& Lookup() {
  static ThxPowerPointResourceLookup lookup;
  return lookup;
}

// Copies the lookup under the lock and calls it outside, so the lookup may itself register
// another. A missing registration raises, while a null result is passed on and means that the
// presentation has no such resource.
ThxShowResource* FindPowerPointResource(ThxPresentation* Presentation) {
  ThxPowerPointResourceLookup lookup;
  {
    std::lock_guard<std::mutex> guard(LookupLock());
    lookup = Lookup();
  }
  if (!lookup)
    throw Exception(
        "Presentation quick info: no PowerPoint resource lookup is registered "
        "(RegisterPowerPointResourceLookup)");
  return lookup(Presentation);
}

}  // namespace

void RegisterPowerPointResourceLookup(ThxPowerPointResourceLookup Value) {
  std::lock_guard<std::mutex> guard(LookupLock());
  Lookup() = std::move(Value);
}

// ---- One summary ----------------------------------------------------------------

ThxPresentationsQuickInfo::ThxPresentationsQuickInfo(const ThxPresentationsQuickInfo* Src) {
  // Copies every member, including those Refresh leaves alone. A null Src leaves the members at
  // their initial values.
  if (Src) *this = *Src;
}

ThxPresentationsQuickInfo::ThxPresentationsQuickInfo(ThxPresentation* Presentation) {
  FillFromPresentation(Presentation);
}

ThxPresentationsQuickInfo::ThxPresentationsQuickInfo(ThxSlide* Slide) { FillFromSlide(Slide); }

// Reads everything under the presentation's lock, so the fields belong to one state. The lookup is
// called with that lock held. The slide-only fields, such as Looping and Duration, are not
// touched.
void ThxPresentationsQuickInfo::FillFromPresentation(ThxPresentation* Presentation) {
  if (!Presentation) return;
  ThxPresentationLock lock(Presentation);
  IsPres = true;
  RowID = Presentation->dbid();
  Revision = Presentation->ThumbDesiredRev();
  SlideTitle.clear();
  Title = Presentation->Title();
  Content.clear();
  Interactive = false;
  ScriptureRangeID = 0;
  TextStyle = kTitleTextStyle;
  Ready = Presentation->Ready();
  ErrorNo = Presentation->ErrorNo();
  PowerPointUID.clear();
  PowerPointFileName.clear();
  PowerPointSize = 0;
  // Cleared before the lookup, so that a presentation without a file does not keep the date flag
  // of an earlier fill.
  FHasPowerPointDate = false;
  ThxShowResource* resource = FindPowerPointResource(Presentation);
  if (!resource) return;
  PowerPointUID = resource->UID();
  // Only an image resource supplies file name, size and date; a resource of another class leaves
  // just its UID in the summary.
  if (auto* file = dynamic_cast<ThxImageResource*>(resource)) {
    PowerPointFileName = file->FileName();
    PowerPointSize = file->FileSize();
    PowerPointModifiedDate = file->ModifiedDate();
    FHasPowerPointDate = true;
  }
}

void ThxPresentationsQuickInfo::FillFromSlide(ThxSlide* Slide) {
  if (!Slide) return;
  ThxSlideLock lock(Slide);
  IsPres = false;
  RowID = Slide->RowID();
  Revision = Slide->ThumbDesiredRev();
  SlideTitle = Slide->Title();
  // Sets Title, Content and TextStyle from the slide's main text; the slide's own title went into
  // SlideTitle above.
  Slide->GetMainText(Title, Content, TextStyle);
  Interactive = Slide->Interactive();
  PowerPointUID.clear();
  PowerPointFileName.clear();
  PowerPointSize = 0;
  ScriptureRangeID = Slide->GetScriptureRangeID();
  ThxPresentation* presentation = Slide->Presentation();
  // A slide without a presentation counts as not ready, with error number 0.
  Ready = presentation && presentation->Ready();
  ErrorNo = presentation ? presentation->ErrorNo() : 0;
  AdvanceAction = ThxSlideAdvanceType(Slide->GetStylePropertyValue(u"SlideAdvance", u"Action").ToInt64());
  Looping = Slide->Looping();
  HasAudio = Slide->HasAudio();
  // Must come before Duration is read, so that the stored value is the one after the calculation.
  Slide->CalculateProgress();
  Duration = Slide->Duration();
}

// Copies the common fields, then only those of the kind that Fresh is. For a presentation the
// slide fields keep their old values, and for a slide the PowerPoint date does.
void ThxPresentationsQuickInfo::Refresh(const ThxPresentationsQuickInfo& Fresh) {
  IsPres = Fresh.IsPres;
  RowID = Fresh.RowID;
  Revision = Fresh.Revision;
  SlideTitle = Fresh.SlideTitle;
  Title = Fresh.Title;
  Content = Fresh.Content;
  Interactive = Fresh.Interactive;
  PowerPointUID = Fresh.PowerPointUID;
  PowerPointFileName = Fresh.PowerPointFileName;
  PowerPointSize = Fresh.PowerPointSize;
  ScriptureRangeID = Fresh.ScriptureRangeID;
  TextStyle = Fresh.TextStyle;
  Ready = Fresh.Ready;
  ErrorNo = Fresh.ErrorNo;
  if (Fresh.IsPres) {
    FHasPowerPointDate = Fresh.FHasPowerPointDate;
    // Without a date in Fresh the old date stays in the field, so the flag decides whether it
    // counts.
    if (Fresh.FHasPowerPointDate) PowerPointModifiedDate = Fresh.PowerPointModifiedDate;
    return;
  }
  AdvanceAction = Fresh.AdvanceAction;
  Looping = Fresh.Looping;
  HasAudio = Fresh.HasAudio;
  Duration = Fresh.Duration;
}

// ---- The list ---------------------------------------------------------------------

int ThxPresentationsQuickInfoList::Count() {
  ThxListLock lock(FLock);
  return int(FList.size());
}

// Returns a copy, which stays valid when the list changes. The list may shrink between a call of
// Count and this one, so an index that was in range can still raise.
ThxPresentationsQuickInfo ThxPresentationsQuickInfoList::Items(int Index) {
  ThxListLock lock(FLock);
  if (Index < 0 || Index >= int(FList.size())) throw EArgumentOutOfRangeException();
  return *FList[size_t(Index)];
}

// Revision 0 matches any revision. With a slide of row 7 at revision 3, asking for revision 0 or 3
// finds it and revision 4 gives -1. The index holds only while the caller keeps FLock, since
// another thread may remove items.
int ThxPresentationsQuickInfoList::IndexOf(bool WantPres, int64_t Revision, int64_t RowID) {
  ThxListLock lock(FLock);
  for (size_t i = 0; i < FList.size(); ++i) {
    const ThxPresentationsQuickInfo& item = *FList[i];
    if (item.IsPres == WantPres && item.RowID == RowID && (Revision == 0 || item.Revision == Revision))
      return int(i);
  }
  return -1;
}

// Takes no lock for its own access to FList, so the caller must hold FLock. IndexOf enters the
// same lock again, which requires it to be re-entrant. An existing item is refreshed in place and
// keeps its position; a new one goes to the end.
void ThxPresentationsQuickInfoList::Merge(const ThxPresentationsQuickInfo& Fresh) {
  const int index = IndexOf(Fresh.IsPres, 0, Fresh.RowID);
  if (index >= 0)
    FList[size_t(index)]->Refresh(Fresh);
  else
    FList.push_back(std::make_unique<ThxPresentationsQuickInfo>(&Fresh));
}

void ThxPresentationsQuickInfoList::AddPresentation(ThxPresentation* Presentation) {
  if (!Presentation) return;
  // Read under the presentation's lock alone; the list lock comes after.
  std::vector<ThxPresentationsQuickInfo> fresh;
  {
    // Held across the presentation and all its slides, so the summaries describe the same slide
    // list. The constructors lock again inside it.
    ThxPresentationLock lock(Presentation);
    fresh.emplace_back(Presentation);
    ThxSlideList& slides = Presentation->SlideList();
    for (int i = 0; i < slides.Count(); ++i) fresh.emplace_back(slides.Items(i));
  }
  ThxListLock lock(FLock);
  // Merging only adds or refreshes: the summary of a slide that has left the presentation stays
  // until RemoveRowID or Clear.
  for (const ThxPresentationsQuickInfo& item : fresh) Merge(item);
}

void ThxPresentationsQuickInfoList::RemoveRowID(bool WantPres, int64_t RowID) {
  ThxListLock lock(FLock);
  // Runs from the end, so an erase shifts only items already visited. Every match goes, not just
  // the first.
  for (size_t i = FList.size(); i-- > 0;)
    if (FList[i]->IsPres == WantPres && FList[i]->RowID == RowID) FList.erase(FList.begin() + ptrdiff_t(i));
}

void ThxPresentationsQuickInfoList::Clear() {
  ThxListLock lock(FLock);
  FList.clear();
}

void ThxPresentationsQuickInfoList::Assign(ThxPresentationsQuickInfoList* Src) {
  // From itself: clearing first would lose every item.
  if (!Src || Src == this) return;
  // Holds both lists for the whole copy, so no other thread sees this one half filled or changes
  // Src meanwhile.
  ThxScopedBothLock<ThxPresentationsQuickInfoList> both(*this, *Src);
  FList.clear();
  for (const auto& item : Src->FList)
    FList.push_back(std::make_unique<ThxPresentationsQuickInfo>(item.get()));
}

std::unique_ptr<ThxPresentationsQuickInfoList> ThxPresentationsQuickInfoList::Clone() {
  auto list = std::make_unique<ThxPresentationsQuickInfoList>();
  list->Assign(this);
  return list;
}

// Gives the caller its own copy, or null when nothing matches. The outer lock keeps the index
// valid between the search and the copy.
std::unique_ptr<ThxPresentationsQuickInfo> ThxPresentationsQuickInfoList::CreateInfo(bool WantPres,
                                                                                     int64_t Revision,
                                                                                     int64_t RowID) {
  ThxListLock lock(FLock);
  const int index = IndexOf(WantPres, Revision, RowID);
  return index < 0 ? nullptr : std::make_unique<ThxPresentationsQuickInfo>(FList[size_t(index)].get());
}

void ThxPresentationsQuickInfoList::UpdatePowerPointInfo(const std::u16string& OldFileName,
                                                         const std::u16string& FileName) {
  ThxListLock lock(FLock);
  // Several summaries may name the same file, so the loop goes on after a match. The comparison is
  // exact, including case.
  for (const auto& item : FList)
    if (item->PowerPointFileName == OldFileName) item->PowerPointFileName = FileName;
}

// Changes the text only and leaves Revision as it was; an unknown row is ignored. For a slide this
// is the main text title, not SlideTitle.
void ThxPresentationsQuickInfoList::UpdateTitle(const std::u16string& Title, bool WantPres, int64_t RowID) {
  ThxListLock lock(FLock);
  const int index = IndexOf(WantPres, 0, RowID);
  if (index >= 0) FList[size_t(index)]->Title = Title;
}

}  // namespace zv
