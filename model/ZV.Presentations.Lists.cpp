// The presentation list (of a show controller, or the themes of a
// presentation) and the slide list of a presentation.
#include <algorithm>

#include "ZV.Presentations.h"

namespace zv {
namespace {

using ThxListLock = ThxScopedModelLock<ThxPresentationList>;

}  // namespace

// ---- ThxPresentationList -------------------------------------------------

ThxPresentationList::ThxPresentationList(ThxShowController* aShowController) : FShowController(aShowController) {}

// Cleared in the destructor body, while the members still exist, so that each presentation being
// freed can still go through this list to the controller.
ThxPresentationList::~ThxPresentationList() { Clear(); }

// A list made for a controller answers with that one; otherwise the presentation that holds the
// list is asked on each call. With neither the result is null, and Lock and UnLock do nothing.
ThxShowController* ThxPresentationList::ShowController() const {
  if (FShowController) return FShowController;
  return FPresentation ? FPresentation->ShowController() : nullptr;
}

void ThxPresentationList::Lock() {
  if (ThxShowController* controller = ShowController()) controller->Lock();
}

// The controller is looked up afresh, so the link to it must be the same as at Lock(); a change in
// between would unlock another controller or none.
void ThxPresentationList::UnLock() {
  if (ThxShowController* controller = ShowController()) controller->UnLock();
}

// Without a controller there is nothing to lock, so the try succeeds, in step with Lock().
bool ThxPresentationList::TryLock() {
  ThxShowController* controller = ShowController();
  return !controller || controller->TryLock();
}

// The stack is kept as well as handed on. Presentations that name another list as their owner are
// passed over.
void ThxPresentationList::SetUndoStack(const IhxUndoStackPtr& UndoStack) {
  FUndoStack = UndoStack;
  for (auto& presentation : FItems)
    if (presentation->Owner() == this) presentation->InitUndoStackInfo(UndoStack);
}

// An Index equal to Count() is already out of range. The check precedes the cast, since a negative
// index would turn into a huge size_t.
ThxPresentation* ThxPresentationList::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EArgumentOutOfRangeException();
  return FItems[size_t(Index)].get();
}

int ThxPresentationList::IndexOf(const ThxPresentation* Presentation) const {
  return detail::IndexOfItem(FItems, Presentation);
}

ThxPresentation* ThxPresentationList::CreatePresentation(ThxPresentationType PresentationType) {
  // The presentation appends itself; the list owns it from then on.
  return new ThxPresentation(this, PresentationType);
}

// An empty RevUID accepts any revision of the UID; a filled one must match too. The result is
// negative when nothing fits.
int ThxPresentationList::IndexOfPresentationByUID(std::u16string_view UID, std::u16string_view RevUID) {
  ThxListLock lock(this);
  return detail::IndexWhere(FItems, [&](const ThxPresentation& p) {
    return p.UID() == UID && (RevUID.empty() || p.RevUID() == RevUID);
  });
}

ThxPresentation* ThxPresentationList::FindPresentationByUID(std::u16string_view UID, std::u16string_view RevUID) {
  ThxListLock lock(this);
  // This takes the lock again inside the one above, so the controller's lock has to be re-entrant.
  // Holding it across both steps keeps the index valid for the access that follows.
  const int index = IndexOfPresentationByUID(UID, RevUID);
  return index < 0 ? nullptr : FItems[size_t(index)].get();
}

int ThxPresentationList::IndexOfPresentationByDBID(int64_t dbid) {
  ThxListLock lock(this);
  return detail::IndexWhere(FItems, [dbid](const ThxPresentation& p) { return p.dbid() == dbid; });
}

ThxPresentation* ThxPresentationList::FindPresentationByDBID(int64_t dbid) {
  ThxListLock lock(this);
  const int index = IndexOfPresentationByDBID(dbid);
  return index < 0 ? nullptr : FItems[size_t(index)].get();
}

ThxPresentation* ThxPresentationList::FindGlobal() {
  return detail::FindWhere(FItems, [](const ThxPresentation& p) { return p.IsGlobal(); });
}

void ThxPresentationList::FreeAt(int Index) {
  // Still linked to this list while it is freed, so that its destructor can
  // reach the controller and clear the render states that show its slides.
  detail::FreeItemAt(FItems, Index);
}

void ThxPresentationList::RemoveByUID(std::u16string_view UID, std::u16string_view RevUID) {
  ThxListLock lock(this);
  const int index = IndexOfPresentationByUID(UID, RevUID);
  if (index >= 0) FreeAt(index);
}

// Hands the presentation over alive, where RemoveByUID frees it. One that is not in this list
// gives null and is left untouched.
std::unique_ptr<ThxPresentation> ThxPresentationList::Extract(ThxPresentation* Presentation) {
  ThxListLock lock(this);
  if (IndexOf(Presentation) < 0) return nullptr;
  // Every state that shows one of its slides lets go, not only the current
  // one: once out of the list the presentation can no longer reach this
  // controller, so a state left behind would outlive the slide it shows.
  if (ThxShowController* controller = ShowController()) Presentation->ClearRenderStatesOf(*controller);
  std::unique_ptr<ThxPresentation> owned = TakeOut(Presentation);
  // The caller's pointer is the owner from here on; a FOwner left set would lead back to a list
  // that may be gone before the presentation.
  owned->FOwner = nullptr;
  return owned;
}

ThxPresentation* ThxPresentationList::Append(std::unique_ptr<ThxPresentation> Presentation) {
  if (!Presentation) return nullptr;
  ThxListLock lock(this);
  Presentation->FOwner = this;
  FItems.push_back(std::move(Presentation));
  // The parameter has been moved from and is null by now, so the pointer is read back from the
  // list.
  return FItems.back().get();
}

void ThxPresentationList::Put(int Index, std::unique_ptr<ThxPresentation> Presentation) {
  ThxListLock lock(this);
  // Called just for its range check, so that a bad index throws before anything has changed.
  Items(Index);
  if (!Presentation) throw Exception("Put: no presentation");
  Presentation->FOwner = this;
  // The new item pushes the old one to Index + 1, where it is then freed. Putting N at 1 in [A, B,
  // C] gives [A, N, B, C], and freeing index 2 leaves [A, N, C].
  FItems.insert(FItems.begin() + Index, std::move(Presentation));
  FreeAt(Index + 1);
}

// Takes out the list entry and no more; clearing the render states and FOwner is the part of
// Extract.
std::unique_ptr<ThxPresentation> ThxPresentationList::TakeOut(const ThxPresentation* Presentation) {
  return detail::TakeItem(FItems, Presentation);
}

// A presentation goes only when it is marked deleted, holds no delete lock and does not own the
// slide in the active state. Those spared keep their mark, so a later call can free them.
void ThxPresentationList::FreeDeleted() {
  ThxListLock lock(this);
  ThxShowController* controller = ShowController();
  ThxSlide* active = controller ? controller->RenderStateSlide(rskActive) : nullptr;
  const ThxPresentation* onAir = active ? active->Presentation() : nullptr;
  // Runs backwards, because freeing item i shifts the items behind it, which have been visited
  // already.
  for (int i = Count() - 1; i >= 0; --i) {
    const ThxPresentation& p = *FItems[size_t(i)];
    if (p.Deleted() && p.DeleteLockCount() == 0 && &p != onAir) FreeAt(i);
  }
}

void ThxPresentationList::ClearAll() {
  ThxShowController* controller = ShowController();
  if (!controller) {
    Clear();
    return;
  }
  // The threads are stopped before this method takes the lock, so a thread that needs the lock to
  // finish is not held up by it here.
  controller->AbortThreads();
  ThxListLock lock(this);
  // These states let go while the slides still exist; Clear() then frees the presentations under
  // the same lock.
  for (ThxRenderStateKind kind : {rskPaused, rskActive, rskCurrent, rskDelayed, rskPrepare, rskBookmark, rskPaint})
    controller->ClearRenderState(kind);
  Clear();
}

void ThxPresentationList::Clear() {
  while (!FItems.empty()) FreeAt(Count() - 1);
}

// The search ends at the first presentation that reports a hit, and UndoAwareObject is whatever
// that one filled in.
bool ThxPresentationList::FindUndoObject(const TGUID& ID, IhxUndoAwareObject*& UndoAwareObject) {
  for (auto& presentation : FItems)
    if (presentation->FindUndoObject(ID, UndoAwareObject)) return true;
  return false;
}

void ThxPresentationList::DeviceLost() {
  for (auto& presentation : FItems) presentation->DeviceLost();
}

void ThxPresentationList::DeviceChanged() {
  for (auto& presentation : FItems) presentation->DeviceChanged();
}

// ---- ThxSlideList --------------------------------------------------------

ThxSlideList::~ThxSlideList() { Clear(); }

ThxSlide* ThxSlideList::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EArgumentOutOfRangeException();
  return FItems[size_t(Index)].get();
}

int ThxSlideList::IndexOf(const ThxSlide* Slide) const { return detail::IndexOfItem(FItems, Slide); }

// An index outside the list means append, so -1 and Count() both add at the end; unlike Items(),
// this does not throw. The plain pointer is taken first because Slide is empty after the move.
ThxSlide* ThxSlideList::Insert(int Index, std::unique_ptr<ThxSlide> Slide) {
  ThxSlide* slide = Slide.get();
  if (Index < 0 || Index >= Count())
    FItems.push_back(std::move(Slide));
  else
    FItems.insert(FItems.begin() + Index, std::move(Slide));
  return slide;
}

std::unique_ptr<ThxSlide> ThxSlideList::Extract(const ThxSlide* Slide) { return detail::TakeItem(FItems, Slide); }

// The slide leaves the list before FreeOrPark gets it, so code that runs during its release no
// longer finds it here. The controller is asked for beforehand, while the slide is still a member.
void ThxSlideList::Delete(int Index) {
  ThxShowController* controller = Items(Index)->ShowController();  // with the index check
  std::unique_ptr<ThxSlide> owned = std::move(FItems[size_t(Index)]);
  FItems.erase(FItems.begin() + Index);
  detail::FreeOrPark(controller, std::move(owned), [](ThxSlide& Slide) {
    Slide.PrepareForDestroy().release();  // already out of the list
    Slide.ReleaseSlideLinks();
  });
}

void ThxSlideList::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  Items(CurIndex);
  Items(NewIndex);
  // NewIndex is the position after the move, so it needs no correction for the erased entry.
  // Move(0, 2) on [A, B, C, D] erases to [B, C, D] and inserts to [B, C, A, D]. The last index is
  // valid too, as it then equals the shortened size.
  std::unique_ptr<ThxSlide> owned = std::move(FItems[size_t(CurIndex)]);
  FItems.erase(FItems.begin() + CurIndex);
  FItems.insert(FItems.begin() + NewIndex, std::move(owned));
}

void ThxSlideList::Clear() {
  while (!FItems.empty()) Delete(Count() - 1);
}

int ThxSlideList::SelectedCount() const {
  return int(std::count_if(FItems.begin(), FItems.end(), [](const auto& s) { return s->Selected(); }));
}

int ThxSlideList::VisibleCount() const {
  return int(std::count_if(FItems.begin(), FItems.end(), [](const auto& s) { return !s->Hidden(); }));
}

// An empty list counts as default, since all_of is true when there is nothing to test; the same
// holds for IsThemeDefault.
bool ThxSlideList::IsDefault() const {
  return std::all_of(FItems.begin(), FItems.end(), [](const auto& s) { return s->IsDefault(); });
}

bool ThxSlideList::IsThemeDefault() const {
  return std::all_of(FItems.begin(), FItems.end(), [](const auto& s) { return s->IsThemeDefault(); });
}

int ThxSlideList::IndexOfSlideByUID(std::u16string_view UID) const {
  return detail::IndexWhere(FItems, [UID](const ThxSlide& s) { return s.UID() == UID; });
}

ThxSlide* ThxSlideList::FindSlideByUID(std::u16string_view UID) const {
  return detail::FindWhere(FItems, [UID](const ThxSlide& s) { return s.UID() == UID; });
}

int ThxSlideList::IndexOfSlideByID(int64_t aRowID) const {
  return detail::IndexWhere(FItems, [aRowID](const ThxSlide& s) { return s.RowID() == aRowID; });
}

ThxSlide* ThxSlideList::FindSlideByID(int64_t aRowID) const {
  return detail::FindWhere(FItems, [aRowID](const ThxSlide& s) { return s.RowID() == aRowID; });
}

// Counts just the slides that are not hidden. With rows 10, 11 (hidden) and 12, row 12 gives 1,
// while row 11 gives -1 like an unknown row.
int ThxSlideList::VisibleIndexOfSlideByID(int64_t aRowID) const {
  int visible = 0;
  for (const auto& slide : FItems) {
    if (slide->Hidden()) continue;
    if (slide->RowID() == aRowID) return visible;
    ++visible;
  }
  return -1;
}

bool ThxSlideList::FindUndoObject(const TGUID& ID, IhxUndoAwareObject*& UndoAwareObject) {
  for (auto& slide : FItems)
    if (slide->FindUndoObject(ID, UndoAwareObject)) return true;
  return false;
}

void ThxSlideList::SetUndoStack(const IhxUndoStackPtr& UndoStack) {
  for (auto& slide : FItems) slide->InitUndoStackInfo(UndoStack);
}

void ThxSlideList::DeviceLost() {
  for (auto& slide : FItems) slide->DeviceLost();
}

void ThxSlideList::DeviceChanged() {
  for (auto& slide : FItems) slide->DeviceChanged();
}

void ThxSlideList::Resizing() {
  for (auto& slide : FItems) slide->SizeChanged();
}

}  // namespace zv
