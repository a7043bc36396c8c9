/*
 * Feeds a schedule list from a presentation database: top-level nodes are items, and child nodes
 * are their slides. Opening the data source sets up two connections and the thumbnail builder. A
 * refresh pass then reads the outline into a node tree with revision lists, and single rows are
 * filled on request from that tree, a cached summary and a fresh query. Title and note edits are
 * written back in one transaction. Database work goes through a shared reference taken under a
 * lock, so closing the source does not pull a connection away from a running pass.
 */
#include <algorithm>

#include "HX.DataSet.h"
#include "HX.GUID.h"
#include "HX.LogList.h"
#include "HX.Strings.h"
#include "HX.ThemeColors.h"
#include "HX.Bitmap.h"
#include "HX.BitmapFieldImage.h"
#include "HXctrl.LibrarySelector.VCL.h"
#include "HXctrl.SelectorViews.h"
#include "ZV.IconNames.h"
#include "ZV.ProfileDB.h"
#include "ZV.SongLabels.h"
#include "ZV.SlideThumbnailBuilder.h"
#include "ZVctrl.ScheduleSelector.h"

namespace zv {

namespace {

constexpr TColor kDefaultColor = 0x20000000;  // clDefault
constexpr int kDefaultTextStyle = 300;

// The mutex and the slot below are function-local statics, built on first use, so a delegate can
// be registered even while other globals are still being initialised.
std::mutex& RemoteDelegateLock() {
  static std::mutex lock;
  return lock;
}
std::shared_ptr<IhxRemoteDelegate>& RemoteDelegateSlot() {
  static std::shared_ptr<IhxRemoteDelegate> slot;
  return slot;
}

// A missing field and a stored zero both come back as 0, so callers cannot tell them apart.
int64_t IntOf(ThxDataSet& Data, const char16_t* Name) {
  ThxField* field = Data.FindField(Name);
  return field ? field->AsInt64() : 0;
}

// Returns the field that is already there, whatever its type, and adds one only when the name is
// unknown. This lets the same data set be filled again without duplicate fields.
ThxField* DefaultField(ThxDataSet& Data, const std::u16string& Name, ThxFieldType Type, bool Calculated) {
  ThxField* field = Data.FindField(Name);
  return field ? field : Data.AddDefaultField(Name, Type, Calculated);
}

// Media items show no slide rows and keep their title on the resource too.
bool IsMediaType(ThxPresentationType Type) {
  switch (Type) {
    case ptVideo:
    case ptImage:
    case ptFeed:
    case ptDVD:
    case ptAudio:
      return true;
    default:
      return false;
  }
}

// Web items also lack slide rows but are not media, so a title edit on them leaves the resource
// table alone. That is why this test is separate from IsMediaType.
bool ShowsNoSlideRows(ThxPresentationType Type) { return IsMediaType(Type) || Type == ptWeb; }

// The text is dropped when there is no global log list.
void Log(const std::u16string& Text) {
  if (ThxLogList* log = GlobalLogList()) log->AddList({Text});
}

}  // namespace

// The previous delegate is let go while the lock is held, so a delegate's destructor must not call
// back into these two functions: the mutex is not recursive.
void RegisterRemoteDelegate(std::shared_ptr<IhxRemoteDelegate> Delegate) {
  std::lock_guard<std::mutex> lock(RemoteDelegateLock());
  RemoteDelegateSlot() = std::move(Delegate);
}

// Returns a copy of the shared pointer, so the caller's delegate stays alive even if another
// thread registers a new one right after.
std::shared_ptr<IhxRemoteDelegate> RemoteDelegate() {
  std::lock_guard<std::mutex> lock(RemoteDelegateLock());
  return RemoteDelegateSlot();
}

// Count sizes the error list; an empty schedule still gets 1 instead of 0.
ThxScheduleExtraData::ThxScheduleExtraData(int Count)
    : RevList(std::make_unique<ThxRSClientRowItems>(rsrtSchedule)),
      ErrorList(std::make_unique<ThxBucketList>(std::max(Count, 1), 16)) {}

ThxScheduleExtraData::~ThxScheduleExtraData() = default;

// ---------------------------------------------------------------------------

ThxDataSourceSchedule::ThxDataSourceSchedule(ThxScheduleItemCache* ParentSelector, IhxBaseSelector* Selector)
    : ThxDataSourceSelector(Selector, true), FScheduleSelector(ParentSelector) {}

ThxDataSourceSchedule::~ThxDataSourceSchedule() {
  CloseDB();
  EndRefresh();
  if (FMainThreadHandle) FMainThreadHandle->Disconnect();
}

// The lock covers only the copying of the pointer. Callers hold the copy for their whole operation
// and test it for null, because CloseDB can reset the member at any moment in between.
std::shared_ptr<ThxSQLDB> ThxDataSourceSchedule::SharedDB() const {
  std::lock_guard<std::mutex> lock(FDBLock);
  return FDB;
}

// Both connections are opened into locals first and become members only when both exist. If either
// one fails, the source stays closed, since the earlier database was already given up at the top.
bool ThxDataSourceSchedule::OpenDB(const std::string& AFileName, const std::string& DataPath) {
  CloseDB();
  std::shared_ptr<ThxSQLDB> db, threadDB;
  try {
    db = TzvDatabase::OpenPresentationLayout(AFileName, DataPath);
    threadDB = TzvDatabase::OpenPresentationLayout(AFileName, DataPath);
  } catch (const std::exception& E) {
    Log(u"Schedule: cannot open " + Utf8ToUtf16(AFileName) + u": " + Utf8ToUtf16(E.what()));
    return false;
  }
  if (!db || !threadDB) return false;
  {
    // SharedDB may be called from another thread, so the members are swapped in under its lock.
    std::lock_guard<std::mutex> lock(FDBLock);
    FDB = std::move(db);
    FThreadDB = std::move(threadDB);
  }
  FDataPath = DataPath;
  FActive = true;
  InstallThumbnailBuilder();
  return true;
}

// A pass still running after the stop keeps its own reference to the
// connection, so the connection closes when the last user lets go.
void ThxDataSourceSchedule::CloseDB() {
  // Makes a repeated close harmless, and lets OpenDB and the destructor call this without checking
  // the state first.
  if (!FActive) return;
  RestartRefreshThread();
  FreeThumbnailBuilder();
  FActive = false;
  FLastPresHash.clear();
  FScheduleSelector->NotifyConnections();
  // The lock is taken only now, after the notification: a listener that asked for SharedDB while
  // it was held would block forever.
  std::lock_guard<std::mutex> lock(FDBLock);
  FDB.reset();
  FThreadDB.reset();
}

// Searches the top-level nodes only, one by one, so a slide's row ID is not found here. Row ID 0
// stands for no item.
ThxSelectorNode* ThxDataSourceSchedule::FindItemNode(int64_t PresRowID) const {
  if (!FActive || !Data() || PresRowID == 0) return nullptr;
  ThxSelectorRootNode* root = Data()->RootNode();
  for (int i = 0; i < root->ChildCount(); ++i)
    if (root->Children(i)->RowID() == PresRowID) return root->Children(i);
  return nullptr;
}

// Turns a list row into an item and a 1-based slide number. The third slide row under item 42
// gives PresID 42 and SlideNum 3; the row of item 42 itself gives 42 and 1. An inactive source, an
// unknown row or an index of 0 or less leaves PresID 0 and SlideNum 1.
void ThxDataSourceSchedule::GetPresIDAndSlideNumFromIndex(int Index, int64_t& PresID, int& SlideNum) const {
  PresID = 0;
  SlideNum = 1;
  if (!FActive || Index <= 0) return;
  ThxSelectorNode* node = GetNodeAtIndex(Index);
  if (!node) return;
  if (GetRecTypeRowID(node->RowID()) == 1 && node->ParentNode()) {
    PresID = node->ParentNode()->RowID();
    SlideNum = node->ParentNode()->IndexOfNode(node) + 1;
  } else {
    PresID = node->RowID();
  }
}

// Index counts slides from 1. Outside 1 to ChildCount the item's own row ID is returned, which is
// also the answer for items without slide rows, such as videos. 0 means the item is not in the
// list.
int64_t ThxDataSourceSchedule::GetSlideNodeRowID(int64_t PresRowID, int Index) const {
  ThxSelectorNode* item = FindItemNode(PresRowID);
  if (!item) return 0;
  if (Index >= 1 && Index <= item->ChildCount()) return item->Children(Index - 1)->RowID();
  return item->RowID();
}

int ThxDataSourceSchedule::GetRecType(int Index) {
  if (!FActive) return 0;
  return GetRecTypeRowID(GetRowID(Index));
}

// The outline is read in one read transaction: without it, an item read
// before another connection rewrote its slides could be read slide-less
// after, and be deleted as broken.
void ThxDataSourceSchedule::LoadRowIDs(ThxThread* Thread, ThxSelectorRefreshOptions, ThxDataSourceData& NewData,
                                       int32_t, const std::u16string&) {
  // Without a thread the load runs to its end and cannot be aborted.
  auto aborted = [Thread] { return Thread && Thread->GetAbortThread(); };
  if (aborted()) return;
  std::shared_ptr<ThxSQLDB> db = SharedDB();
  if (!FActive || !db) return;
  // Read once, so that one pass builds the whole outline for the same kind of view.
  const bool checkView = FScheduleSelector->FScheduleCheckView;
  ThxSelectorRootNode* root = NewData.RootNode();
  root->BeginUpdate();
  db->BeginTransaction();
  try {
    std::unique_ptr<ThxDataSet> items = db->ExecSQLResultTable(
        u"SELECT rowid, thumbnail_desired_rev, presentation_type FROM presentation WHERE group_level=0 "
        u"ORDER BY group_level, order_index");
    auto* extra = new ThxScheduleExtraData(items->RecordCount());
    // Attached to NewData before the loop, so the lists are reachable from there even if a later
    // query throws.
    NewData.ExtraData = extra;
    for (bool more = items->First(); more; more = items->Next()) {
      // An abort leaves the loop but still ends the transaction and the update below; NewData then
      // holds only the items read so far.
      if (aborted()) break;
      const int64_t itemID = IntOf(*items, u"rowid");
      const auto type = ThxPresentationType(IntOf(*items, u"presentation_type"));
      // Slides that carry a modified_theme_id are not part of the outline. An item that has no
      // others counts as slide-less.
      std::unique_ptr<ThxDataSet> slides = db->ExecSQLResultTable(
          FormatSQL(u"SELECT rowid, thumbnail_desired_rev FROM slide WHERE presentation_id=%d AND "
                    u"modified_theme_id is NULL ORDER BY order_index",
                    itemID));
      // A slide-less item gets no node in either view, but only the normal view records it as an
      // error. The check view just leaves it out.
      if (slides->Empty()) {
        if (!checkView) {
          extra->ErrorList->Add(itemID);
          extra->ErrorOrder.push_back(itemID);
        }
        continue;
      }
      ThxRSClientRowItem* rowItem = extra->RevList->Add(itemID, IntOf(*items, u"thumbnail_desired_rev"));
      ThxSelectorNode* node = root->AddChild(itemID);
      // The check view lists items alone, so neither slide nodes nor slide revisions are collected
      // for it.
      if (checkView) continue;
      const bool childRows = !ShowsNoSlideRows(type);
      if (childRows) node->SetOptions(node->Options() | snoAlwaysShowButton);
      for (bool slide = slides->First(); slide; slide = slides->Next()) {
        const int64_t slideID = IntOf(*slides, u"rowid");
        // The record type is packed into the node's row ID, so slide 7 and item 7 stay distinct in
        // one tree. GetTrueRowID gives the database ID back.
        if (childRows) node->AddChild(DBRowIDToRowID(slideID, 1));
        // Slide revisions are recorded for media and web items too, although those get no child
        // rows. This list uses the plain database ID, not the packed one.
        rowItem->SlideList().Add(slideID, IntOf(*slides, u"thumbnail_desired_rev"));
      }
    }
    db->Commit();
  } catch (...) {
    // Both the transaction and BeginUpdate must be closed before the exception goes on, or the
    // connection and the root node would stay in their open state.
    db->Rollback();
    root->EndUpdate();
    throw;
  }
  root->EndUpdate();
}

bool ThxDataSourceSchedule::DoPrepareRowData(int Index, const std::vector<std::u16string>& FieldNames,
                                             ThxDataSet& Data) {
  if (!FActive) return false;
  ThxSelectorNode* node = GetNodeAtIndex(Index);
  if (!node) return false;
  return FillRowData(node, Data, FieldNames);
}

// Addresses a row by item and slide number in place of a list index, with the same rule as
// GetSlideNodeRowID: an Index outside the item's slides fills the item's own row.
bool ThxDataSourceSchedule::PrepareRowData(int64_t PresRowID, int Index, const std::vector<std::u16string>& Fields,
                                           ThxDataSet& DataSet) {
  ThxSelectorNode* item = FindItemNode(PresRowID);
  if (!item) return false;
  if (Index >= 1 && Index <= item->ChildCount()) return FillRowData(item->Children(Index - 1), DataSet, Fields);
  return FillRowData(item, DataSet, Fields);
}

bool ThxDataSourceSchedule::FillRowData(ThxSelectorNode* Node, ThxDataSet& DataSet,
                                        const std::vector<std::u16string>& Fields) {
  if (!FActive || !Node) return false;
  std::shared_ptr<ThxSQLDB> db = SharedDB();
  if (!db) return false;
  const int64_t rowID = Node->RowID();
  // Type 1 is a slide and anything else is handled as an item. The choice decides the table, the
  // query and which summary is used below.
  const bool slideRow = GetRecTypeRowID(rowID) == 1;
  const std::u16string table = slideRow ? u"slide." : u"presentation.";

  bool wantCheck = false, wantAction = false, wantThumbnail = false, wantIcon = false, wantErrorIcon = false;
  bool wantTextStyle = false, wantText = false;
  // Collects plain columns, each with a leading comma, so the text can follow the fixed column
  // list directly and may also be empty.
  std::u16string columns;
  // Names computed further down only set a flag; the rest are queried from the row's own table.
  // "title" is split: an item row reads the column, while a slide row takes it from the summary.
  // Names that fail IsPlainSQLName are skipped, as they would end up in the SQL text.
  for (const std::u16string& name : Fields) {
    if (name == u"checkbox") wantCheck = true;
    else if (name == u"action") wantAction = true;
    else if (name == u"slide_no") {
    } else if (name == u"thumbnail") wantThumbnail = true;
    else if (name == u"icon") wantIcon = true;
    else if (name == u"error_icon") wantErrorIcon = true;
    else if (name == u"textstyle") wantTextStyle = true;
    else if (name == u"content") wantText = true;
    else if (name == u"title" && slideRow) wantText = true;
    else if (IsPlainSQLName(name))
      columns += u", " + (name == u"presentation_type" ? std::u16string(u"presentation.") : table) +
                 QuoteSQLName(name);
  }
  // Tests the check list itself and not the view flag, because the list is dereferenced further
  // down.
  const bool checkView = FScheduleSelector->FScheduleCheckList != nullptr;

  // These fields are set up before the query runs and their pointers are used after it, so
  // ExecSQLWithTable must go on filling this same data set without replacing them.
  ThxField* enabled = DefaultField(DataSet, u"$enabled", dtBoolean, true);
  ThxField* slideNo = DefaultField(DataSet, u"slide_no", dtInt, false);
  DefaultField(DataSet, u"rowid", dtInt64, false);
  ThxField* recType = DefaultField(DataSet, u"rectype", dtByte, true);
  ThxField* textStyle = DefaultField(DataSet, u"textstyle", dtInt, false);
  ThxField* checkbox = wantCheck ? DefaultField(DataSet, u"checkbox", dtStr, false) : nullptr;
  ThxField* action = wantAction ? DefaultField(DataSet, u"action", dtStr, false) : nullptr;
  ThxField* actionVisible = wantAction ? DefaultField(DataSet, u"action:visible", dtBoolean, false) : nullptr;

  ThxPresentationType type = ptNone;
  bool ready = false;
  int errorNo = 0;
  int64_t revision = 0;
  std::unique_ptr<ThxPresentationsQuickInfo> itemInfo, slideInfo;
  ThxField* title = nullptr;
  ThxField* content = nullptr;
  std::u16string query;
  if (!slideRow) {
    // The revision obtained here is what LoadPresentationIfNeeded is given to get the matching
    // summary, so the two calls must keep this order.
    if (!FScheduleSelector->GetScheduleInfo(rowID, type, ready, errorNo, revision)) return false;
    if (!FScheduleSelector->LoadPresentationIfNeeded(type, 0, rowID, 0, revision, itemInfo)) return false;
    query = FormatSQL(u"SELECT presentation.rowid as pres_rowid, presentation_type, thumbnail_rev, "
                      u"thumbnail_desired_rev, ready, error_no %s FROM presentation WHERE rowid=%d LIMIT 1",
                      columns, rowID);
  } else {
    ThxSelectorNode* item = Node->ParentNode();
    if (!item) return false;
    const int64_t presID = item->RowID();
    // The item comes first and the slide second, because both lookups write to the same variables.
    // The item's summary must be loaded with the item's revision before the second lookup
    // overwrites it with the slide's.
    if (!FScheduleSelector->GetScheduleInfo(presID, type, ready, errorNo, revision)) return false;
    if (!FScheduleSelector->LoadPresentationIfNeeded(type, 0, presID, 0, revision, itemInfo)) return false;
    if (!FScheduleSelector->GetScheduleInfo(rowID, type, ready, errorNo, revision)) return false;
    if (!FScheduleSelector->LoadPresentationIfNeeded(type, 1, presID, GetTrueRowID(rowID), revision, slideInfo))
      return false;
    if (wantText) {
      title = DefaultField(DataSet, u"title", dtStr, true);
      content = DefaultField(DataSet, u"content", dtStr, true);
    }
    // Both queries name the item's ID pres_rowid and deliver ready and error_no from the
    // presentation, so the code after them can read either kind of row the same way.
    query = FormatSQL(
        u"SELECT slide.rowid as slide_rowid, slide.order_index, slide.thumbnail_rev, slide.thumbnail_desired_rev, "
        u"presentation.rowid as pres_rowid, presentation.presentation_type, presentation.thumbnail_desired_rev as "
        u"pres_thumbnail_desired_rev, presentation.ready, presentation.error_no %s FROM slide JOIN presentation ON "
        u"presentation.rowid = slide.presentation_id WHERE slide.rowid=%d LIMIT 1",
        columns, GetTrueRowID(rowID));
  }
  ThxField* icon = (!slideRow && wantIcon) ? DefaultField(DataSet, u"icon", dtPNG, true) : nullptr;
  ThxField* thumbnail = wantThumbnail ? DefaultField(DataSet, u"thumbnail", dtBMP, true) : nullptr;
  ThxField* errorIcon = wantErrorIcon ? DefaultField(DataSet, u"error_icon", dtPNG, true) : nullptr;

  db->ExecSQLWithTable(query, DataSet, false);
  // The row may have been deleted since the outline was read; then there is nothing to show.
  if (!DataSet.First()) return false;
  // The packed row ID goes in, not the database one, so the row matches its node in the tree.
  DataSet.FindField(u"rowid")->SetAsInt64(rowID);
  textStyle->SetAsInteger(kDefaultTextStyle);
  recType->SetAsByte(slideRow ? 1 : 0);
  const ThxPresentationsQuickInfo* info = slideRow ? slideInfo.get() : itemInfo.get();
  if (slideRow && (wantText || wantTextStyle)) {
    // order_index counts from 0 and the display from 1: index 4 is shown as slide 5.
    slideNo->SetAsInteger(int(IntOf(DataSet, u"order_index") + 1));
    const std::u16string slideTitle = FirstLine(info->Title);
    if (title) title->SetAsString(slideTitle);
    if (content) content->SetAsString(info->Content);
    // The slide's song label (verse, chorus...) colours its title; a slide
    // without any text shows its number in the default colours instead.
    const std::unique_ptr<TzvLabelInfo> label =
        slideTitle.empty() ? GetEmptyLabelInfo() : GetSongLabelInfo(slideTitle, info->TextStyle, false);
    const int interfaceColor = ThemeColors().InterfaceColor();
    const bool hasText = !slideTitle.empty() || !info->Content.empty();
    const TColor labelText = label ? label->TXColor(interfaceColor) : kDefaultColor;
    // The style is handed to the selector, not stored in DataSet. With no title and no content at
    // order_index 4, the replacement text is "Slide 5"; a slide with content but no title keeps
    // the label colours and gets no replacement.
    FScheduleSelector->SetSlideTitleCellStyle(
        label ? label->BKColor(interfaceColor) : kDefaultColor, hasText ? labelText : kDefaultColor,
        hasText ? std::u16string() : u"Slide " + FormatSQL(u"%d", IntOf(DataSet, u"order_index") + 1), hasText);
    if (wantTextStyle) textStyle->SetAsInteger(info->TextStyle);
  }
  const int64_t presRowID = IntOf(DataSet, u"pres_rowid");
  if (!slideRow && checkView) {
    const bool checked = FScheduleSelector->FScheduleCheckList->Exists(presRowID);
    if (checkbox) checkbox->SetAsString(checked ? u"\u2714" : u"");
    if (action) {
      const std::u16string text =
          FScheduleSelector->OnGetActionStr ? FScheduleSelector->OnGetActionStr(presRowID) : std::u16string();
      action->SetAsString(text);
      // An action shows only if it has a text and its row is either checked or the currently
      // selected one.
      actionVisible->SetAsBoolean(!text.empty() && (checked || GetIndex(rowID) == Selector()->ItemIndex()));
    }
  }
  // Replaces the values from GetScheduleInfo with those of the row just queried, which are the
  // item's even on a slide row.
  ready = IntOf(DataSet, u"ready") != 0;
  errorNo = int(IntOf(DataSet, u"error_no"));
  // Slide rows are checked with their item's summary: a slide's own carries
  // no PowerPoint file.
  if (type == ptPowerPoint) {
    // The check may change ready and errorNo, so it has to run before the error icon and the
    // enabled state are derived from them.
    CheckPowerPointItem(itemInfo.get(), ready, errorNo, GetIndex(rowID), !slideRow);
    // The row shows the checked state.
    if (ThxField* f = DataSet.FindField(u"ready")) f->SetAsInteger(ready ? 1 : 0);
    if (ThxField* f = DataSet.FindField(u"error_no")) f->SetAsInteger(errorNo);
  }
  if (icon && !FScheduleSelector->FImageCollectionName.empty()) {
    // The type's icon is drawn only when a collection is set, the type has an icon name and the
    // field offers a bitmap; otherwise the field stays as it is.
    const std::u16string name = GetPresentationTypeIconName(type);
    if (ThxBitmap* bitmap = BitmapOfFieldImage(icon->GetBitmap()); bitmap && !name.empty())
      LoadLibraryIcon(FScheduleSelector->FImageCollectionName, name, FScheduleSelector->FIconSize, *bitmap);
  }
  if (thumbnail && FThumbnailBuilder)
    GetThumbnail(FThumbnailBuilder, FScheduleSelector->GetThumbnailCell(slideRow ? 1 : 0), rowID, Node->RowID(),
                 presRowID, slideRow ? GetTrueRowID(rowID) : 0, FScheduleSelector->FThumbWidth,
                 FScheduleSelector->FThumbHeight, DataSet);
  if (errorIcon && errorNo != 0) {
    if (ThxBitmap* bitmap = BitmapOfFieldImage(errorIcon->GetBitmap()))
      LoadLibraryIcon(FScheduleSelector->FImageCollectionName, u"exclamation", FScheduleSelector->FErrorIconSize,
                      *bitmap);
  }
  // Set last, so that a PowerPoint item found not ready is also shown disabled.
  enabled->SetAsBoolean(ready);
  return true;
}

void ThxDataSourceSchedule::GetThumbnail(ThxSlideThumbnailBuilderHandle* ThumbnailBuilder,
                                         ThxSelectorImageCell* ThumbnailCell, int64_t RowID, int64_t NodeRowID,
                                         int64_t PresRowID, int64_t SlideRowID, int ThumbWidth, int ThumbHeight,
                                         ThxDataSet& DataSet) {
  // Tells which thumbnail revision the row stands for. It starts at 0, meaning none, and keeps
  // that value if no builder, database or thumbnail info is available.
  ThxField* cacheRev = DefaultField(DataSet, u"$cache_rev_thumbnail", dtInt64, false);
  cacheRev->SetAsInt64(0);
  std::shared_ptr<ThxSQLDB> db = SharedDB();
  if (!ThumbnailBuilder || !db) return;
  ThxSlideThumbnailInfoPtr info = ThumbnailBuilder->CreateThumbnailInfo(*db, NodeRowID, PresRowID, SlideRowID,
                                                                       ThumbHeight);
  if (!info) return;
  cacheRev->SetAsInt64(info->Revision);
  // On a cache hit the row carries just the revision, and the bitmap is neither loaded nor built
  // again.
  if (ThumbnailCell && ThumbnailCell->ThumbnailExistsInCache(info->Revision, RowID)) return;
  ThxField* thumbnail = DataSet.FindField(u"thumbnail");
  ThxBitmap* bitmap = thumbnail ? BitmapOfFieldImage(thumbnail->GetBitmap()) : nullptr;
  if (!bitmap) return;
  // When the picture is not available yet, a build is requested and the revision goes back to 0,
  // so the row does not claim to hold the finished thumbnail.
  if (!ThumbnailBuilder->GetThumbnail(*info, bitmap, false)) {
    cacheRev->SetAsInt64(0);
    ThumbnailBuilder->BuildThumbnail(*info);
  }
  // A bitmap that is still empty gets the cell's size, so the row has an image of normal
  // dimensions meanwhile.
  if (bitmap->IsEmpty()) bitmap->SetSize(ThumbWidth, ThumbHeight);
}

void ThxDataSourceSchedule::DoPrepareEnd() {
  ThxDataSourceSelector::DoPrepareEnd();
  // Once the base has finished preparing rows, the wanted thumbnails are tested against the rows
  // now in view.
  if (FThumbnailBuilder)
    FThumbnailBuilder->RemoveInvalidWantedThumbnails(
        [this](int64_t RowID) { return FScheduleSelector->IsRowIDInView(RowID); });
}

// A failed write answers false: the base then posts no refresh, and the
// edit is not shown as saved.
bool ThxDataSourceSchedule::SaveEditedRow(ThxDataSet& Data, int64_t RowID) {
  // Only item rows can be edited; slide rows are refused.
  if (!FActive || GetRecTypeRowID(RowID) == 1) return false;
  std::shared_ptr<ThxSQLDB> db = SharedDB();
  if (!db) return false;
  ThxField* title = Data.FindField(u"title");
  ThxField* notes = Data.FindField(u"notes");
  const bool titleModified = title && title->Modified();
  const bool notesModified = notes && notes->Modified();
  if (!titleModified && !notesModified) return false;
  // Falls back to the row's own ID, which for an item is its database ID.
  const int64_t presRowID = Data.FindField(u"pres_rowid") ? IntOf(Data, u"pres_rowid") : RowID;
  bool changed = false;
  std::u16string newTitle;
  try {
    // Takes the write lock at once, so no other connection can change the title or notes between
    // the comparison and the update. It stands outside the inner try because there is nothing to
    // roll back if it fails.
    db->BeginTransactionImmediate();
    try {
      // Ends both UPDATE statements: it adds a fresh revision ID and layout revision, and its
      // WHERE limits the change to this item. Built once, so a save of title and notes together
      // stamps the same values twice.
      const std::u16string suffix =
          FormatSQL(u", presentation_rev_uid=%s, layout_revision=%d WHERE rowid=%d", SingleQuoted(CreateUID()),
                    int64_t(GetGlobalGUID().GetSeq64Int()), presRowID);
      if (titleModified) {
        std::unique_ptr<ThxDataSet> row = db->ExecSQLResultTable(
            FormatSQL(u"SELECT presentation_type, presentation_uid, title FROM presentation WHERE rowid=%d", presRowID));
        newTitle = title->AsString();
        // A field can be marked modified yet hold the stored text, for instance after typing and
        // undoing. Then nothing is written and the revision stays the same.
        if (row->First() && row->FindField(u"title")->AsString() != newTitle) {
          db->ExecSQL(FormatSQL(u"UPDATE presentation SET title=%s", SingleQuoted(newTitle)) + suffix);
          // A media item's resource is found by the item's own presentation_uid. Both titles
          // change in one transaction, so they cannot drift apart.
          if (IsMediaType(ThxPresentationType(IntOf(*row, u"presentation_type"))))
            db->ExecSQL(FormatSQL(u"UPDATE resource SET title=%s WHERE resource_uid=%s", SingleQuoted(newTitle),
                                  SingleQuoted(row->FindField(u"presentation_uid")->AsString())));
          changed = true;
        } else {
          // An empty newTitle marks that no title was written, which skips the summary update at
          // the end.
          newTitle.clear();
        }
      }
      if (notesModified) {
        std::unique_ptr<ThxDataSet> row =
            db->ExecSQLResultTable(FormatSQL(u"SELECT notes FROM presentation WHERE rowid=%d", presRowID));
        if (row->First() && row->FindField(u"notes")->AsString() != notes->AsString()) {
          db->ExecSQL(FormatSQL(u"UPDATE presentation SET notes=%s", SingleQuoted(notes->AsString())) + suffix);
          changed = true;
        }
      }
      db->Commit();
    } catch (...) {
      // Title and notes are saved together or not at all; the outer handler then logs the error
      // and answers false.
      db->Rollback();
      throw;
    }
  } catch (const std::exception& E) {
    Log(u"Schedule: the edit of item " + FormatSQL(u"%d", presRowID) + u" was not saved: " + Utf8ToUtf16(E.what()));
    return false;
  }
  // Cleared only after the commit, so a failed save leaves the fields marked and the edit can be
  // tried again.
  if (titleModified) title->SetModified(false);
  if (notesModified) notes->SetModified(false);
  // An edit equal to the stored values still returns true, but does not mark the schedule as
  // modified.
  if (changed) FScheduleSelector->SetModified();
  // Row filling takes titles from the cached summaries, so the new title is passed on there, and
  // only once it is safely stored.
  if (!newTitle.empty()) FScheduleSelector->PresenationInfo().UpdateTitle(newTitle, true, presRowID);
  return true;
}

}  // namespace zv
