/*
 * Keeps the presentation behind the focused schedule row loaded and answers questions about other
 * rows from the schedule database. RefreshCurrentPresentation compares a hash of the stored
 * presentation with the last one and reloads through LoadItem when they differ. Callers borrow the
 * result between LockPresentation and UnLockPresentation, or take a copy from LoadFromSchedule.
 * Text and interactive queries go through LoadPresentationIfNeeded, which tries the quick-info
 * store, then the held presentation, then the database. FPresLock guards the held presentation and
 * its hash, and it must be re-entrant because methods holding it call RefreshCurrentPresentation,
 * which enters it again.
 */
#include "HX.DataSet.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZVctrl.ScheduleSelector.h"

namespace zv {

namespace {

// Reported by the title and content query until a quick info supplies a style, so a failed lookup
// leaves this value.
constexpr int kDefaultTextStyle = 300;

// A column missing from the result reads as 0, the same as a stored zero, so callers cannot tell
// the two apart.
int64_t IntOf(ThxDataSet& Data, const char16_t* Name) {
  ThxField* field = Data.FindField(Name);
  return field ? field->AsInt64() : 0;
}

// Holds a presentation's own lock for a scope.
class TPresentationLock {
 public:
  // The pointer is used at once and again in the destructor, so it must not be null and must
  // outlive the scope.
  explicit TPresentationLock(ThxPresentation* Presentation) : FPresentation(Presentation) { FPresentation->Lock(); }
  ~TPresentationLock() { FPresentation->UnLock(); }
  // A copy would unlock a second time for a single Lock, so copying is ruled out.
  TPresentationLock(const TPresentationLock&) = delete;
  TPresentationLock& operator=(const TPresentationLock&) = delete;

 private:
  ThxPresentation* FPresentation;
};

// BeginUpdate/EndUpdate of a selector for a scope.
class TSelectorUpdate {
 public:
  // Ties EndUpdate to the scope, so an early return or an exception cannot leave the selector
  // stuck in an update.
  explicit TSelectorUpdate(IhxBaseSelector* Selector) : FSelector(Selector) { FSelector->BeginUpdate(); }
  ~TSelectorUpdate() { FSelector->EndUpdate(); }
  TSelectorUpdate(const TSelectorUpdate&) = delete;
  TSelectorUpdate& operator=(const TSelectorUpdate&) = delete;

 private:
  IhxBaseSelector* FSelector;
};

}  // namespace

// Only stores the pointer. The selector passes itself in while it is still being constructed, so
// nothing may be called on it here.
ThxScheduleItemCache::ThxScheduleItemCache(IhxBaseSelector* Selector) : FCacheSelector(Selector) {}

ThxScheduleItemCache::~ThxScheduleItemCache() = default;

// Returns a copy made while the lock is held, since another thread may replace the hash during a
// refresh.
std::u16string ThxScheduleItemCache::SelectedPresHash() {
  std::lock_guard<ThxCriticalSection> lock(FPresLock);
  return FLastHash;
}

// Shared loading step of this class. Without a database argument it uses the schedule's own, and
// it answers null when there is neither or when PresID is 0. The caller owns the result.
std::unique_ptr<ThxPresentation> ThxScheduleItemCache::LoadItem(ThxSQLDB* DB, int64_t PresID,
                                                                ThxPresentation* GlobalTheme,
                                                                ThxPresentation* DefaultTheme) {
  ThxSQLDB* db = DB ? DB : FScheduleDataSource ? FScheduleDataSource->DB() : nullptr;
  if (!db || PresID == 0) return nullptr;
  // The folder is joined without adding a separator, so the database path must already end in one:
  // "/s/" gives "/s/media/".
  const std::u16string mediaPath = Utf8ToUtf16(db->DBFilePath()) + u"media/";
  return std::unique_ptr<ThxPresentation>(ThxPresentationsLoader::DBToPresentation(
      FFileMgr, nullptr, db, std::string(), GlobalTheme, DefaultTheme, mediaPath, std::u16string(), PresID,
      FPreferDBGlobal, true));
}

// Reads the type first because it decides which default theme the loader gets. A missing row or a
// type of ptNone gives null.
std::unique_ptr<ThxPresentation> ThxScheduleItemCache::LoadFromScheduleDB(int64_t PresID) {
  ThxPresentationType type = ptNone;
  if (!GetScheduleInfo(PresID, type)) return nullptr;
  return LoadItem(nullptr, PresID, GlobalTheme(), GetDefaultTheme(type));
}

// Reads from the given database, so it works without an active data source, but the themes still
// come from this object. Only rows with group_level 0 are accepted.
std::unique_ptr<ThxPresentation> ThxScheduleItemCache::LoadFromScheduleDB(ThxSQLDB& DB, int64_t PresID) {
  std::unique_ptr<ThxDataSet> row = DB.ExecSQLResultTable(
      FormatSQL(u"SELECT presentation_type FROM presentation WHERE rowid=%d AND group_level=0", PresID));
  if (!row->First()) return nullptr;
  const auto type = ThxPresentationType(IntOf(*row, u"presentation_type"));
  return LoadItem(&DB, PresID, GlobalTheme(), GetDefaultTheme(type));
}

// Answers an independent copy that the caller owns. The focused item is copied from memory with
// the selector's selection applied; another item is read from the database and gets only its slide
// number.
std::unique_ptr<ThxPresentation> ThxScheduleItemCache::LoadFromSchedule(int64_t PresID, int SlideNum) {
  {
    // The block ends the lock before the database load below, so other threads need not wait for
    // that load.
    std::lock_guard<ThxCriticalSection> lock(FPresLock);
    RefreshCurrentPresentation();
    if (FPresentation && FPresentation->dbid() == PresID) {
      std::unique_ptr<ThxPresentation> copy = ThxPresentationsLoader::CopyPresentation(FPresentation.get(), SlideNum);
      if (copy) {
        copy->UpdateRowIDsAndSelected(FPresentation.get(), true);
        // Matches slides to rows by slide row id, so it has to follow the row id update above. It
        // may also replace the current slide number given by SlideNum.
        UpdatePresentationSelected(copy.get());
      }
      return copy;
    }
  }
  std::unique_ptr<ThxPresentation> presentation = LoadFromScheduleDB(PresID);
  if (presentation) presentation->SetCurrentSlideNum(SlideNum);
  return presentation;
}

// Returns with FPresLock held, even when the result is null, so each call needs one
// UnLockPresentation on the same thread. The pointer is valid only until then.
ThxPresentation* ThxScheduleItemCache::LockPresentation() {
  // Entered before the refresh, so no other thread can replace the presentation between the
  // refresh and the return.
  FPresLock.Enter();
  RefreshCurrentPresentation();
  return FPresentation.get();
}

void ThxScheduleItemCache::UnLockPresentation() { FPresLock.Leave(); }

// Brings the held presentation in line with the focused row. A non-zero filter limits this to one
// presentation: if row 7 is focused and the filter is 9, nothing is loaded or dropped.
void ThxScheduleItemCache::RefreshCurrentPresentation(int64_t FilterPresRowID) {
  if (!FScheduleDataSource || !FScheduleDataSource->Active()) return;
  ThxSQLDB* db = FScheduleDataSource->DB();
  int64_t presID = 0;
  int slideNum = 1;
  FScheduleDataSource->GetPresIDAndSlideNumFromIndex(FCacheSelector->ItemIndex(), presID, slideNum);
  std::lock_guard<ThxCriticalSection> lock(FPresLock);
  if (FilterPresRowID != 0 && FilterPresRowID != presID) return;
  ThxPresentationType type = ptNone;
  if (presID != 0) GetScheduleInfo(presID, type);
  ThxPresentation* globalTheme = GlobalTheme();
  ThxPresentation* defaultTheme = GetDefaultTheme(type);
  const std::u16string hash = presID != 0 ? ThxPresentationsLoader::PresDBToHash(*db, presID) : std::u16string();
  // The hash alone is not enough: the object must exist and belong to this row. That also makes a
  // failed load try again, because FLastHash is stored even when LoadItem gave null.
  if (presID != 0 && hash == FLastHash && FPresentation && FPresentation->dbid() == presID) {
    std::unique_ptr<ThxDataSet> row =
        db->ExecSQLResultTable(FormatSQL(u"SELECT order_index FROM presentation WHERE rowid=%d", presID));
    // The loaded object is kept, but its position is read anew, so an item that was moved in the
    // schedule gets its new order without a reload.
    if (row->First()) FPresentation->SetOrderIndex(int(IntOf(*row, u"order_index")));
    return;
  }
  // With no row focused, presID is 0: the old presentation is released and the hash becomes empty.
  FPresentation.reset();
  if (presID != 0) FPresentation = LoadItem(nullptr, presID, globalTheme, defaultTheme);
  FLastHash = hash;
}

// Fills PresInfo from the cheapest source that has it and returns false when none does. RecType 0
// asks for the presentation, another value for the slide.
bool ThxScheduleItemCache::LoadPresentationIfNeeded(ThxPresentationType PresentationType, int RecType,
                                                    int64_t PresRowID, int64_t SlideRowID, int64_t Revision,
                                                    std::unique_ptr<ThxPresentationsQuickInfo>& PresInfo) {
  PresInfo.reset();
  const bool wantPres = RecType == 0;
  // The store is searched by the id of the wanted record: with presentation 7, slide 42 and
  // RecType 1 the key is 42.
  const int64_t key = wantPres ? PresRowID : SlideRowID;
  PresInfo = FPresenationInfo.CreateInfo(wantPres, Revision, key);
  if (PresInfo) return true;
  {
    std::lock_guard<ThxCriticalSection> lock(FPresLock);
    // Passing the id keeps a query about another item from reloading the focused one.
    RefreshCurrentPresentation(PresRowID);
    if (FPresentation && FPresentation->dbid() == PresRowID && FPresentation->ThumbDesiredRev() == Revision) {
      FPresenationInfo.AddPresentation(FPresentation.get());
      PresInfo = FPresenationInfo.CreateInfo(wantPres, Revision, key);
      return PresInfo != nullptr;
    }
  }
  std::unique_ptr<ThxPresentation> loaded = LoadItem(nullptr, PresRowID, GlobalTheme(), GetDefaultTheme(PresentationType));
  if (!loaded) return false;
  // The revision is taken from what was loaded, not from the argument. If the caller read 5 and
  // the row has since moved to 6, the object carries 6 and a search for 5 could miss it.
  int64_t revision = loaded->ThumbDesiredRev();
  if (!wantPres) {
    ThxSlide* slide = loaded->FindSlideByID(SlideRowID);
    // The slide may have been removed since the caller read its id.
    if (!slide) return false;
    revision = slide->ThumbDesiredRev();
  }
  FPresenationInfo.AddPresentation(loaded.get());
  PresInfo = FPresenationInfo.CreateInfo(wantPres, revision, key);
  return PresInfo != nullptr;
}

// Accepts a presentation's row id or a tagged slide row id. The outputs are reset first, so they
// are defined after a failure as well.
bool ThxScheduleItemCache::GetScheduleInfo(int64_t RowID, ThxPresentationType& PresentationType, bool& Ready,
                                           int& ErrorNo, int64_t& ThumbDesiredRev) {
  PresentationType = ptNone;
  Ready = false;
  ErrorNo = 0;
  ThumbDesiredRev = 0;
  if (RowID == 0 || !FScheduleDataSource || !FScheduleDataSource->Active()) return false;
  ThxSQLDB* db = FScheduleDataSource->DB();
  // A slide takes its type, ready flag and error from its presentation, but the revision is its
  // own. The tag is stripped before the id goes into the SQL.
  const bool slideRow = GetRecTypeRowID(RowID) == 1;
  std::unique_ptr<ThxDataSet> row = db->ExecSQLResultTable(
      slideRow ? FormatSQL(u"SELECT slide.thumbnail_desired_rev, presentation.presentation_type, presentation.ready, "
                           u"presentation.error_no FROM slide JOIN presentation ON presentation.rowid = "
                           u"slide.presentation_id WHERE slide.rowid=%d LIMIT 1",
                           GetTrueRowID(RowID))
               : FormatSQL(u"SELECT presentation_type, ready, error_no, thumbnail_desired_rev FROM presentation "
                           u"WHERE rowid=%d LIMIT 1",
                           RowID));
  if (!row->First()) return false;
  PresentationType = ThxPresentationType(IntOf(*row, u"presentation_type"));
  Ready = IntOf(*row, u"ready") != 0;
  ErrorNo = int(IntOf(*row, u"error_no"));
  ThumbDesiredRev = IntOf(*row, u"thumbnail_desired_rev");
  // A row with type ptNone counts as not found, although the other outputs have been filled from
  // it.
  return PresentationType != ptNone;
}

bool ThxScheduleItemCache::GetScheduleInfo(int64_t RowID, ThxPresentationType& PresentationType) {
  bool ready = false;
  int errorNo = 0;
  int64_t revision = 0;
  return GetScheduleInfo(RowID, PresentationType, ready, errorNo, revision);
}

bool ThxScheduleItemCache::GetScheduleInfo(int Index, ThxPresentationType& PresentationType, int64_t& PresRowID,
                                           int64_t& SlideRowID, bool& Interactive) {
  PresentationType = ptNone;
  PresRowID = 0;
  SlideRowID = 0;
  Interactive = false;
  if (!FScheduleDataSource || !FScheduleDataSource->Active()) return false;
  ThxSelectorNode* node = FScheduleDataSource->GetNodeAtIndex(Index);
  if (!node) return false;
  const bool slideRow = GetRecTypeRowID(node->RowID()) == 1;
  if (slideRow) {
    SlideRowID = GetTrueRowID(node->RowID());
    // A slide node without a parent gives 0, which makes the lookup below fail.
    PresRowID = node->ParentNode() ? node->ParentNode()->RowID() : 0;
  } else {
    PresRowID = node->RowID();
    // An item row reports its first slide, or 0 when it has none. Interactive stays false for it,
    // because only a slide row is checked below.
    if (node->ChildCount() > 0) SlideRowID = GetTrueRowID(node->Children(0)->RowID());
  }
  const bool found = GetScheduleInfo(PresRowID, PresentationType);
  if (slideRow) Interactive = IsInteractive(SlideRowID);
  return found;
}

// The found slide's flag is reported whatever row id was asked with: the
// caller passes an item's row id and decides on the slide it found.
bool ThxScheduleItemCache::GetScheduleInfo(int64_t PresRowID, int SlideNum, ThxPresentationType& PresentationType,
                                           int64_t& SlideRowID, bool& Interactive) {
  PresentationType = ptNone;
  SlideRowID = 0;
  Interactive = false;
  if (!FScheduleDataSource || !FScheduleDataSource->Active()) return false;
  // SlideNum counts from 1, so 3 reads Children(2). A number out of range leaves SlideRowID at 0,
  // while the return value still depends on the presentation alone.
  if (ThxSelectorNode* item = FScheduleDataSource->FindItemNode(PresRowID);
      item && SlideNum >= 1 && SlideNum <= item->ChildCount())
    SlideRowID = GetTrueRowID(item->Children(SlideNum - 1)->RowID());
  const bool found = GetScheduleInfo(PresRowID, PresentationType);
  if (SlideRowID != 0) Interactive = IsInteractive(SlideRowID);
  return found;
}

bool ThxScheduleItemCache::GetScheduleInfo(int64_t PresRowID, int64_t SlideRowID, std::u16string& Title,
                                           std::u16string& Content, int& TextStyle) {
  Title.clear();
  Content.clear();
  TextStyle = kDefaultTextStyle;
  // A zero slide id asks for the presentation's own text.
  const int recType = SlideRowID == 0 ? 0 : 1;
  ThxPresentationType type = ptNone;
  bool ready = false;
  int errorNo = 0;
  int64_t revision = 0;
  // SlideRowID is a plain database id here and has to be tagged as a slide for this lookup.
  if (!GetScheduleInfo(recType == 0 ? PresRowID : DBRowIDToRowID(SlideRowID, 1), type, ready, errorNo, revision))
    return false;
  std::unique_ptr<ThxPresentationsQuickInfo> info;
  if (!LoadPresentationIfNeeded(type, recType, PresRowID, SlideRowID, revision, info)) return false;
  Title = FirstLine(info->Title);
  Content = info->Content;
  TextStyle = info->TextStyle;
  return true;
}

// Takes an untagged slide id. The flag is not a column in this query but part of the quick info,
// so a miss in the store can load the whole presentation.
bool ThxScheduleItemCache::IsInteractive(int64_t SlideRowID) {
  if (SlideRowID == 0 || !FScheduleDataSource || !FScheduleDataSource->Active()) return false;
  std::unique_ptr<ThxDataSet> row = FScheduleDataSource->DB()->ExecSQLResultTable(FormatSQL(
      u"SELECT slide.rowid as slide_rowid, slide.thumbnail_desired_rev, presentation.rowid as pres_rowid, "
      u"presentation.presentation_type FROM slide JOIN presentation ON presentation.rowid = slide.presentation_id "
      u"WHERE slide.rowid=%d LIMIT 1",
      SlideRowID));
  if (!row->First()) return false;
  std::unique_ptr<ThxPresentationsQuickInfo> info;
  if (!LoadPresentationIfNeeded(ThxPresentationType(IntOf(*row, u"presentation_type")), 1,
                                IntOf(*row, u"pres_rowid"), SlideRowID, IntOf(*row, u"thumbnail_desired_rev"), info))
    return false;
  return info->Interactive;
}

// Replaces the selection with the given rows. The callers have already checked the data source and
// opened an update on the selector.
void ThxScheduleItemCache::SelectRows(const std::vector<int64_t>& SlideRowIDs, int64_t FocusedRowID,
                                      int64_t PresRowID) {
  FCacheSelector->ClearSelection();
  bool any = false;
  for (int64_t rowID : SlideRowIDs) {
    const int index = FScheduleDataSource->GetIndex(rowID);
    // Rows count from 1, so 0 means that the row is not in the outline; it is skipped.
    if (index <= 0) continue;
    FCacheSelector->SetSelected(index, true);
    if (rowID == FocusedRowID) FCacheSelector->SetSelectedIndexLow(index);
    any = true;
  }
  // If none of the slides is in the outline, or none was given, the presentation's own row is
  // selected and focused instead.
  if (!any) {
    const int index = FScheduleDataSource->GetIndex(PresRowID);
    if (index > 0) {
      FCacheSelector->SetSelected(index, true);
      FCacheSelector->SetSelectedIndexLow(index);
    }
  }
  ScrollFocusedIntoView();
}

// Carries the slide selection of a presentation over to the schedule. A null presentation or an
// inactive schedule leaves the selection alone.
void ThxScheduleItemCache::UpdateSelected(ThxPresentation* Presentation) {
  if (!Presentation || !FScheduleDataSource || !FScheduleDataSource->Active()) return;
  TSelectorUpdate update(FCacheSelector);
  TPresentationLock lock(Presentation);
  std::vector<int64_t> rows;
  int64_t focused = 0;
  const int current = Presentation->CurrentSlideNum();
  for (int i = 0; i < Presentation->SlideCount(); ++i) {
    ThxSlide* slide = Presentation->Slides(i);
    if (!slide->Selected()) continue;
    rows.push_back(DBRowIDToRowID(slide->RowID(), 1));
    // CurrentSlideNum counts from 1: with 3 current, the slide at i = 2 gets the focus. If the
    // current slide is not selected, focused stays 0.
    if (i + 1 == current) focused = rows.back();
  }
  SelectRows(rows, focused, Presentation->dbid());
}

void ThxScheduleItemCache::UpdateSelected(int64_t PresRowID, ThxBaseSelector* SlideSelector) {
  if (!SlideSelector || !FScheduleDataSource || !FScheduleDataSource->Active()) return;
  TSelectorUpdate update(FCacheSelector);
  // These ids are looked up in the schedule without conversion, so the slide selector must use the
  // same tagged row ids.
  const std::vector<int64_t> rows = SlideSelector->SelectedRowIDs();
  const int64_t focused =
      SlideSelector->DataSource() ? SlideSelector->DataSource()->GetRowID(SlideSelector->ItemIndex()) : 0;
  SelectRows(rows, focused, PresRowID);
}

// The reverse of UpdateSelected: writes the schedule's focused slide and selected rows into the
// presentation.
void ThxScheduleItemCache::UpdatePresentationSelected(ThxPresentation* Presentation) {
  if (!Presentation || !FScheduleDataSource || !FScheduleDataSource->Active()) return;
  TPresentationLock lock(Presentation);
  if (Presentation->SlideCount() == 0) return;
  TSelectorUpdate update(FCacheSelector);
  int slideNum = 1;
  const int64_t focusedRowID = FScheduleDataSource->GetRowID(FCacheSelector->ItemIndex());
  // Slide 1 stays current when an item row has the focus or the focused slide belongs to another
  // presentation. A focused slide found at position 2 gives slide number 3.
  if (GetRecTypeRowID(focusedRowID) == 1) {
    const int at = Presentation->IndexOfSlideByID(GetTrueRowID(focusedRowID));
    if (at >= 0) slideNum = at + 1;
  }
  Presentation->SetCurrentSlideNumLow(slideNum);
  for (int i = 0; i < Presentation->SlideCount(); ++i) {
    ThxSlide* slide = Presentation->Slides(i);
    const int index = FScheduleDataSource->GetIndex(DBRowIDToRowID(slide->RowID(), 1));
    // A slide without a row in the outline is marked as not selected, and the selector is not
    // asked about index 0.
    slide->SetSelectedMark(index > 0 && FCacheSelector->IsSelected(index));
    slide->ClearSelection(true);
  }
}

}  // namespace zv
