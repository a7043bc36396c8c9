// The schedule list's row edits: deleting items and slides, moving rows up
// and down among their siblings, and moving rows by drag and drop, which
// reorders items, reorders an item's slides, splits slides off into a new
// item, moves them into another item or merges whole items into one.
#include <algorithm>
#include <map>

#include "HX.DataSet.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.GUID.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZVctrl.ScheduleSelector.h"

namespace zv {

namespace {

// Table is put into the statement as it is, so it has to be one of the two fixed table names.
// RowID is the database id, not the id of a list row.
int OrderIndexOf(ThxSQLDB& DB, const char16_t* Table, int64_t RowID) {
  return int(DB.ExecSQLResultInt(FormatSQL(u"SELECT order_index FROM %s WHERE RowID = %d", Table, RowID)));
}

// Closes the holes left at the order indexes Old (any order) among the rows
// Where selects: each index above k holes moves down by k.
void CloseGaps(ThxSQLDB& DB, const char16_t* Table, const std::u16string& Where, std::vector<int> Old) {
  // Ascending order is what makes the steps independent: rows moved down stay below the next range
  // and are not moved twice. With holes at 2 and 5, rows 3 and 4 become 2 and 3, then 6 and 7
  // become 4 and 5.
  std::sort(Old.begin(), Old.end());
  const int n = int(Old.size());
  // Handles the rows between two neighbouring holes. Where is followed directly by the condition,
  // so it has to end with AND. Adjacent or equal holes give an empty range and change nothing.
  for (int k = 1; k < n; ++k)
    DB.ExecSQL(FormatSQL(u"UPDATE %s SET order_index=order_index-%d WHERE %s order_index > %d and order_index < %d",
                         Table, k, Where, Old[k - 1], Old[k]));
  // Rows above the last hole move down by the number of holes. An empty list runs no statement.
  if (n > 0)
    DB.ExecSQL(FormatSQL(u"UPDATE %s SET order_index=order_index-%d WHERE %s order_index > %d", Table, n, Where,
                         Old[n - 1]));
}

// Deletes the rows (database ids) in ascending order of their order index
// and closes the gaps they leave.
void DeleteAndCloseGaps(ThxSQLDB& DB, const char16_t* Table, const std::u16string& Where,
                        const std::vector<int64_t>& RowIDs) {
  std::vector<std::pair<int, int64_t>> rows;
  // All order indexes are read before the first row is deleted, since a deleted row can no longer
  // be asked for its index.
  for (int64_t id : RowIDs) rows.emplace_back(OrderIndexOf(DB, Table, id), id);
  std::sort(rows.begin(), rows.end());
  std::vector<int> old;
  for (const auto& [order, id] : rows) {
    old.push_back(order);
    DB.ExecSQL(FormatSQL(u"DELETE FROM %s WHERE RowID = %d", Table, id));
  }
  CloseGaps(DB, Table, Where, old);
}

std::unique_ptr<ThxBucketList> BucketOf(const std::vector<int64_t>& Rows) {
  // The first argument is at least 16: three rows ask for 16, forty rows for 40.
  auto list = std::make_unique<ThxBucketList>(std::max<int>(16, int(Rows.size())), 0);
  for (int64_t id : Rows) list->Add(id);
  return list;
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared helpers

ThxScheduleTransaction::ThxScheduleTransaction(ThxSQLDB& DB, int AutoCommitCount) : FDB(DB) {
  // Starts the transaction at once; from here on the object's life decides its end: Commit keeps
  // the changes, leaving the scope in any other way takes them back.
  FDB.BeginTransactionImmediate(AutoCommitCount);
}

ThxScheduleTransaction::~ThxScheduleTransaction() {
  if (!FOpen) return;
  // The destructor may run while another exception is on its way, and a second one leaving it
  // would end the program, so a failing rollback is swallowed.
  try {
    FDB.Rollback();
  } catch (...) {
  }
}

void ThxScheduleTransaction::Commit() {
  // Cleared before the call, so the destructor does not try a rollback after a Commit that threw.
  FOpen = false;
  FDB.Commit();
}

ThxSelectorPaintLock::ThxSelectorPaintLock(ThxBaseSelector& Selector) : FSelector(Selector) {
  FSelector.BeginUpdate();
}

ThxSelectorPaintLock::~ThxSelectorPaintLock() {
  try {
    // Same rule as for the transaction: painting is released on each way out, and no exception may
    // leave the destructor.
    FSelector.EndUpdate();
  } catch (...) {
  }
}

void ThxScheduleSelector::NewItemRevision(ThxSQLDB& DB, int64_t PresRowID) {
  // 0 stands for no item, so callers can pass an id without testing it.
  if (PresRowID == 0) return;
  // Layout and thumbnails get separate sequence numbers. Writing them together with a new revision
  // id marks the item as changed when only its slide rows were edited and the item itself was not
  // stored again.
  const auto layoutRevision = int64_t(GetGlobalGUID().GetSeq64Int());
  const auto thumbRevision = int64_t(GetGlobalGUID().GetSeq64Int());
  DB.ExecSQL(FormatSQL(
      u"UPDATE presentation SET presentation_rev_uid=%s, layout_revision=%d, thumbnail_desired_rev=%d WHERE rowid=%d",
      SingleQuoted(CreateUID()), layoutRevision, thumbRevision, PresRowID));
}

// Takes over the rows to select after the refresh; without any, the present selection is built and
// kept.
void ThxScheduleSelector::RefreshAfterWrite(std::unique_ptr<ThxBucketList> Rows) {
  if (!Rows) Rows = BuildSelectionList();
  LockSelection();
  try {
    RefreshDataInline(std::move(Rows));
  } catch (...) {
    // The selection lock has to be released before the exception goes on, or the selection would
    // stay locked.
    UnLockSelection();
    throw;
  }
  UnLockSelection();
  Invalidate();
}

// ---------------------------------------------------------------------------
// Deleting

bool ThxScheduleSelector::DoDeleteSelected() {
  if (!CanDelete()) return false;
  DeleteRows(SelectedRowIDs());
  return true;
}

// Takes either slides or items. One item among the rows makes it a deletion of items, and the
// slides given with it are ignored.
void ThxScheduleSelector::DeleteRows(const std::vector<int64_t>& Rows) {
  if (Rows.empty() || !Active()) return;
  ThxSQLDB& db = *FDataSourceSchedule->DB();
  const bool slides =
      std::all_of(Rows.begin(), Rows.end(), [](int64_t id) { return GetRecTypeRowID(id) == 1; });
  auto dropped = std::make_unique<ThxBucketList>(64, 0);
  // Kept so that a failed deletion also restores the modified state; the rollback itself restores
  // only the database.
  const bool wasModified = FModified;
  try {
    // Declared inside the try block, so it has already rolled back when the catch part runs.
    ThxScheduleTransaction transaction(db);
    if (slides) {
      // Each item on its own: its slides go, its gaps close and it gets a new
      // revision; an item whose every slide row is given stays whole.
      std::map<int64_t, std::vector<int64_t>> byItem;
      // The map sorts by id; this list keeps the items in the order in which the rows were given.
      std::vector<int64_t> itemOrder;
      for (int64_t id : Rows) {
        ThxSelectorNode* node = FDataSourceSchedule->Data() ? FDataSourceSchedule->Data()->RootNode()->FindNode(id)
                                                            : nullptr;
        ThxSelectorNode* item = node ? node->ParentNode() : nullptr;
        // A slide's parent has to be an item, and an item has a parent of its own. The last test
        // keeps the root node from passing as one.
        if (!item || GetRecTypeRowID(item->RowID()) != 0 || item->ParentNode() == nullptr) continue;
        if (!byItem.count(item->RowID())) itemOrder.push_back(item->RowID());
        std::vector<int64_t>& list = byItem[item->RowID()];
        // A row given twice is entered once; otherwise the size test below would count it twice
        // and could take a partly selected item for a whole one.
        if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
      }
      for (int64_t itemID : itemOrder) {
        const std::vector<int64_t>& list = byItem[itemID];
        ThxSelectorNode* item = FDataSourceSchedule->FindItemNode(itemID);
        // With three slides, two given ones are deleted, while three given ones leave the item
        // untouched.
        if (!item || int(list.size()) >= item->ChildCount()) continue;
        NewItemRevision(db, itemID);
        std::vector<int64_t> dbIDs;
        for (int64_t id : list) {
          // List ids and database ids of slides differ: the cache and the table use the true id,
          // the thumbnail list uses the list id.
          FPresenationInfo.RemoveRowID(false, GetTrueRowID(id));
          dropped->Add(id);
          dbIDs.push_back(GetTrueRowID(id));
        }
        DeleteAndCloseGaps(db, u"slide", FormatSQL(u"presentation_id=%d AND", itemID), dbIDs);
      }
    } else {
      std::vector<int64_t> items;
      for (int64_t id : Rows) {
        if (GetRecTypeRowID(id) != 0 || std::find(items.begin(), items.end(), id) != items.end()) continue;
        items.push_back(id);
        FPresenationInfo.RemoveRowID(true, id);
        // The slides' list ids come from the nodes, so they are gathered while the nodes of the
        // deleted items are still there.
        if (ThxSelectorNode* node = FDataSourceSchedule->FindItemNode(id))
          for (int i = 0; i < node->ChildCount(); ++i) dropped->Add(node->Children(i)->RowID());
      }
      DeleteAndCloseGaps(db, u"presentation", u"group_level=0 AND", items);
    }
    SetModified(true);
    if (dropped->Count() > 0) ClearThumbnailCache(*dropped);
    // Themes and resources are tidied inside the same transaction, after the rows that may have
    // used them are gone, so a rollback restores both together.
    ThxPresentationsLoader::CleanupThemes(db);
    ThxPresentationsLoader::CleanupResources(db);
    transaction.Commit();
  } catch (...) {
    SetModified(wasModified);
    throw;
  }
}

// Deletes one item and returns the order index it had. The gap is not closed here: the caller can
// reuse the place or has to close it. Works without a transaction of its own.
int ThxScheduleSelector::DeleteItemRow(ThxSQLDB& DB, int64_t RowID) {
  FPresenationInfo.RemoveRowID(true, RowID);
  auto dropped = std::make_unique<ThxBucketList>(16, 0);
  if (ThxSelectorNode* node = FDataSourceSchedule ? FDataSourceSchedule->FindItemNode(RowID) : nullptr)
    for (int i = 0; i < node->ChildCount(); ++i) dropped->Add(node->Children(i)->RowID());
  // Has to be read before the DELETE below.
  const int order = OrderIndexOf(DB, u"presentation", RowID);
  DB.ExecSQL(FormatSQL(u"DELETE FROM presentation WHERE rowid = %d", RowID));
  if (dropped->Count() > 0) ClearThumbnailCache(*dropped);
  return order;
}

// ---------------------------------------------------------------------------
// Up and down

void ThxScheduleSelector::MoveRow(ThxSQLDB& DB, int64_t RowID, const ThxBucketList& Selected, bool Up) {
  ThxSelectorNode* node = FDataSourceSchedule->Data() ? FDataSourceSchedule->Data()->RootNode()->FindNode(RowID)
                                                      : nullptr;
  if (!node) return;
  // Selected neighbours are passed over, so a block that already stands at the end finds no
  // partner and stays where it is.
  ThxSelectorNode* other = Up ? node->PreviousSibling() : node->NextSibling();
  while (other && Selected.Exists(other->RowID())) other = Up ? other->PreviousSibling() : other->NextSibling();
  if (!other) return;
  const bool slide = GetRecTypeRowID(RowID) == 1;
  const char16_t* table = slide ? u"slide" : u"presentation";
  const int64_t a = GetTrueRowID(RowID), b = GetTrueRowID(other->RowID());
  // The indexes are read from the database, not taken from the nodes, because earlier moves of the
  // same run have changed them. Moving B and C up in A, B, C: B swaps with A, giving B 0 and A 1,
  // then C at 2 swaps with A at 1, which results in B, C, A.
  const int orderA = int(DB.ExecSQLResultInt(FormatSQL(u"SELECT order_index FROM %s WHERE RowID=%d", table, a)));
  const int orderB = int(DB.ExecSQLResultInt(FormatSQL(u"SELECT order_index FROM %s WHERE RowID=%d", table, b)));
  DB.ExecSQL(FormatSQL(u"UPDATE %s SET order_index=%d WHERE RowID=%d", table, orderB, a));
  DB.ExecSQL(FormatSQL(u"UPDATE %s SET order_index=%d WHERE RowID=%d", table, orderA, b));
  // A changed slide order changes the item, so its revision is renewed; moving whole items leaves
  // their revisions alone.
  if (slide && node->ParentNode()) NewItemRevision(DB, node->ParentNode()->RowID());
}

void ThxScheduleSelector::MoveSelectedItemsUp() { MoveSelectedItemsBy(true); }

void ThxScheduleSelector::MoveSelectedItemsDown() { MoveSelectedItemsBy(false); }

// Rows are taken from the end the block moves towards, passing over the
// selected ones, so a block moves by one place as a whole.
void ThxScheduleSelector::MoveSelectedItemsBy(bool Up) {
  std::vector<int64_t> rows = SelectedRowIDs();
  if (rows.empty() || !Active()) return;
  // Moving down has to begin with the last row, as moving up begins with the first.
  if (!Up) std::reverse(rows.begin(), rows.end());
  const std::unique_ptr<ThxBucketList> selected = BucketOf(rows);
  // All the swaps run in one update, and the moved rows are selected again afterwards.
  RunDBUpdate(ptNone, false, [&](ThxDBUpdate& Update) {
    for (int64_t id : rows) MoveRow(*Update.DB, id, *selected, Up);
    SetModified(true);
    Update.SelectRows = BucketOf(rows);
  });
}

// ---------------------------------------------------------------------------
// Drag and drop inside the list

void ThxScheduleSelector::MoveSelectedItems(int Index) {
  // Translates the list index into a kind of drop and its target rows; the overload with explicit
  // rows does the work.
  const ThxDragIndexInfo drop = DragIndexInfo(Index);
  MoveSelectedItems(SelectedRowIDs(), drop.Kind, drop.PresRowID, drop.SlideRowID, Index);
}

void ThxScheduleSelector::CloseUpOrderGaps(ThxSQLDB& DB, const std::vector<int>& OldIndexes, bool Slides,
                                           int64_t SourceItem) {
  // Sorted, whatever order the rows were given in: unsorted bounds left
  // duplicate order indexes behind.
  if (Slides)
    CloseGaps(DB, u"slide", FormatSQL(u"presentation_id=%d and", SourceItem), OldIndexes);
  else
    CloseGaps(DB, u"presentation", u"group_level=0 AND", OldIndexes);
}

void ThxScheduleSelector::ReorderRows(ThxSQLDB& DB, const std::vector<int64_t>& Rows, bool Slides,
                                      ThxScheduleDropKind Kind, int64_t PresRowID, int64_t SlideRowID) {
  ThxScheduleDropTarget target;
  ResolveDropTarget(Kind, SlideRowID, PresRowID, target);
  int64_t sourceItem = 0;
  if (Slides) {
    // All rows belong to one item here, since MoveSelectedItems has sorted out the others, so the
    // first row can answer for them all.
    sourceItem = DB.ExecSQLResultInt(
        FormatSQL(u"SELECT presentation_id FROM slide WHERE RowID=%d", GetTrueRowID(Rows.front())));
    // A target that is not a place inside an item falls back to the slides' own item, so that no
    // slide is written with an item id of 0.
    if (target.RecType != 1 || target.PresRowID == 0) {
      target.PresRowID = sourceItem;
      target.RecType = 1;
    }
  }
  // Room is always made: a drop over one of the item's own slides puts the
  // rows before it like a drop into the item.
  MakeRoomForDrop(DB, int(Rows.size()), Slides ? ThxScheduleDropKind::sdkNode : ThxScheduleDropKind::sdkNew,
                  target);
  // The old indexes are read after room was made, because the shift may have moved the rows
  // themselves. Moving A to index 3 in A, B, C, D: D goes to 4, A from 0 to 3, and closing the
  // hole at 0 gives B 0, C 1, A 2, D 3.
  std::vector<int> old;
  for (size_t i = 0; i < Rows.size(); ++i) {
    const int64_t id = GetTrueRowID(Rows[i]);
    old.push_back(OrderIndexOf(DB, Slides ? u"slide" : u"presentation", id));
    if (Slides)
      DB.ExecSQL(FormatSQL(u"UPDATE slide SET presentation_id=%d, order_index=%d WHERE RowID=%d", target.PresRowID,
                           target.OrderIndex + int(i), id));
    else
      DB.ExecSQL(FormatSQL(u"UPDATE presentation SET order_index=%d WHERE RowID=%d", target.OrderIndex + int(i), id));
  }
  CloseUpOrderGaps(DB, old, Slides, sourceItem);
  if (Slides) {
    NewItemRevision(DB, sourceItem);
    // When the slides stay in their item, one new revision is enough.
    if (target.PresRowID != sourceItem) NewItemRevision(DB, target.PresRowID);
  }
}

// Splits slides off their item, either into an existing item or into a new one at the target's
// order index. It works on loaded copies and stores the results at the end, so an item that cannot
// be loaded leaves the database unchanged.
void ThxScheduleSelector::MoveSlidesToOtherItem(ThxSQLDB& DB, const std::vector<int64_t>& Slides,
                                                const ThxScheduleDropTarget& Target,
                                                std::unique_ptr<ThxBucketList>& Select) {
  const int64_t sourceID = DB.ExecSQLResultInt(
      FormatSQL(u"SELECT presentation_id FROM slide WHERE RowID=%d", GetTrueRowID(Slides.front())));
  std::unique_ptr<ThxPresentation> source = LoadFromScheduleDB(DB, sourceID);
  if (!source) return;
  auto moved = std::make_unique<ThxBucketList>(16, 0);
  for (int64_t id : Slides) moved->Add(GetTrueRowID(id));
  auto copy = std::make_unique<ThxPresentation>(source->PresentationType());
  // The copy has to keep the slides' row ids, because the loop below uses them to tell moved
  // slides from the rest.
  copy->Assign(source.get(), true, false);
  // Runs from the end so that deleting a slide does not shift the ones still to be tested.
  for (int i = copy->SlideList().Count() - 1; i >= 0; --i)
    if (!moved->Exists(copy->SlideList().Items(i)->RowID())) copy->DeleteSlide(i);
  const bool intoItem = Target.RecType == 1 && Target.PresRowID != 0;
  std::unique_ptr<ThxPresentation> destination;
  // The destination is loaded before the source loses any slides, so a failure here can simply
  // return.
  if (intoItem) {
    destination = LoadFromScheduleDB(DB, Target.PresRowID);
    if (!destination) return;
    int index = Target.OrderIndex;
    ThxPresentationsLoader::AddPresentationAtIndex(*copy, *destination, index, false);
  } else {
    ThxPresentationsLoader::CleanRowIDs(copy.get());
  }
  for (int i = source->SlideList().Count() - 1; i >= 0; --i)
    if (moved->Exists(source->SlideList().Items(i)->RowID())) source->DeleteSlide(i);
  ClearThumbnailCache(*BucketOf(Slides));
  ThxPresentation* dst = intoItem ? destination.get() : copy.get();
  dst->UpdateRevision();
  source->UpdateRevision();
  // Read before room is made for a new item and corrected below when the source is shifted by it.
  int sourceOrder = OrderIndexOf(DB, u"presentation", sourceID);
  if (intoItem) {
    ThxPresentationsLoader::PresentationToDB(FFileMgr, DB, dst, 0, OrderIndexOf(DB, u"presentation", dst->dbid()),
                                             false, true);
  } else {
    DB.ExecSQL(FormatSQL(u"UPDATE presentation SET order_index=order_index+%d WHERE group_level=0 AND order_index >= %d",
                         1, Target.OrderIndex));
    int64_t newID = 0;
    // An empty row is inserted first to obtain an id; the copy is then stored under it, and the
    // same id can be selected afterwards.
    DB.ExecSQLBlob(u"INSERT INTO presentation DEFAULT VALUES", nullptr, &newID);
    copy->Setdbid(newID);
    ThxPresentationsLoader::PresentationToDB(FFileMgr, DB, copy.get(), 0, Target.OrderIndex, false, true);
    // The source moved up along with the others if it stood at or behind the new place: with the
    // source at 4 and the target at 2 it is now at 5, while a target at 5 leaves it at 4.
    if (sourceOrder >= Target.OrderIndex) ++sourceOrder;
  }
  // The moved slides are rows of the item they went to now: it is selected
  // (unless the caller keeps the selection).
  if (Select) {
    Select->Clear();
    Select->Add(dst->dbid());
  }
  // A source with slides left is stored at its corrected index. An emptied one is deleted, and the
  // items behind it close up by one.
  if (source->SlideList().Count() > 0) {
    ThxPresentationsLoader::PresentationToDB(FFileMgr, DB, source.get(), 0, sourceOrder, false, true);
  } else {
    FPresenationInfo.RemoveRowID(true, sourceID);
    DB.ExecSQL(FormatSQL(u"DELETE FROM presentation WHERE RowID=%d", sourceID));
    // Items only: the themes' order indexes are theirs.
    DB.ExecSQL(FormatSQL(u"UPDATE presentation SET order_index=order_index-1 WHERE group_level=0 AND order_index > %d",
                         sourceOrder));
  }
}

void ThxScheduleSelector::MergeItemsInto(ThxSQLDB& DB, const std::vector<int64_t>& Items, ThxScheduleDropKind Kind,
                                         const ThxScheduleDropTarget& Target) {
  // An item cannot be merged into itself: it would be deleted as a source and then stored as the
  // target.
  if (std::find(Items.begin(), Items.end(), Target.PresRowID) != Items.end()) return;
  std::unique_ptr<ThxPresentation> target = LoadFromScheduleDB(DB, Target.PresRowID);
  if (!target) return;
  int targetOrder = OrderIndexOf(DB, u"presentation", Target.PresRowID);
  auto dropped = std::make_unique<ThxBucketList>(16, 0);
  // A drop on a slide inserts at that slide's place; a drop on the item itself inserts in front of
  // its first slide.
  int index = Target.RecType == 1 ? Target.OrderIndex : 0;
  target->BeginUpdate();
  try {
    for (int64_t id : Items) {
      dropped->Add(id);
      std::unique_ptr<ThxPresentation> item = LoadFromScheduleDB(DB, id);
      if (!item) continue;
      // A drop over the target updates it from the item, for the slide that was hit or with 0 when
      // no slide was; other drops insert the item's slides.
      if (Kind == ThxScheduleDropKind::sdkOver)
        ThxPresentationsLoader::UpdatePresentationSlide(target.get(), item.get(),
                                                        Target.RecType == 1 ? Target.SlideRowID : 0);
      else
        ThxPresentationsLoader::AddPresentationAtIndex(*item, *target, index, false);
      // Read anew for each item, since the deletions before it have already moved the rest down.
      const int order = OrderIndexOf(DB, u"presentation", id);
      FPresenationInfo.RemoveRowID(true, id);
      DB.ExecSQL(FormatSQL(u"DELETE FROM presentation WHERE rowid=%d", id));
      DB.ExecSQL(FormatSQL(u"UPDATE presentation SET order_index=order_index-1 WHERE group_level=0 AND order_index > %d",
                           order));
      // Follows the shift just made in the database. With the target at 5 and sources at 2 and 3,
      // the first deletion takes it to 4 and the second, now at 2, to 3, the index it is stored
      // with below.
      if (targetOrder >= order) --targetOrder;
    }
  } catch (...) {
    // BeginUpdate needs its EndUpdate on the way out through an exception as well.
    target->EndUpdate();
    throw;
  }
  target->EndUpdate();
  ClearThumbnailCache(*dropped);
  target->UpdateRevision();
  ThxPresentationsLoader::PresentationToDB(FFileMgr, DB, target.get(), 0, targetOrder, false, true);
}

// Decides from the dragged rows and the target whether this is a reorder, a split or a merge. One
// update covers the whole drop, and painting stays off until it is finished.
void ThxScheduleSelector::MoveSelectedItems(const std::vector<int64_t>& SelectedRecIDs, ThxScheduleDropKind Kind,
                                            int64_t PresRowID, int64_t SlideRowID, int Index) {
  if (Count() == 0 || SelectedRecIDs.empty() || !Active()) return;
  ThxSelectorPaintLock paint(*this);
  RunDBUpdate(ptNone, false, [&](ThxDBUpdate& Update) {
    // With an Index of -1 no rows are named here and the caller's selection is left alone;
    // MoveSlidesToOtherItem also tests for this before it selects the target item.
    if (Index != -1) Update.SelectRows = BucketOf(SelectedRecIDs);
    ThxSQLDB& db = *Update.DB;
    ThxScheduleDropTarget target;
    ResolveDropTarget(Kind, SlideRowID, PresRowID, target);
    // The first row decides between slides and items; rows of the other kind and repeated rows are
    // left out. The first row itself passes the filter, so rows[0] exists below.
    const bool slides = GetRecTypeRowID(SelectedRecIDs.front()) == 1;
    std::vector<int64_t> rows;
    for (int64_t id : SelectedRecIDs)
      if ((GetRecTypeRowID(id) == 1) == slides && std::find(rows.begin(), rows.end(), id) == rows.end())
        rows.push_back(id);
    if (slides) {
      // The slides of the first row's item move; others stay where they are.
      const int64_t sourceItem =
          db.ExecSQLResultInt(FormatSQL(u"SELECT presentation_id FROM slide WHERE RowID=%d", GetTrueRowID(rows[0])));
      std::erase_if(rows, [&](int64_t id) {
        return db.ExecSQLResultInt(FormatSQL(u"SELECT presentation_id FROM slide WHERE RowID=%d", GetTrueRowID(id))) !=
               sourceItem;
      });
      // Staying in the same item is a pure change of order; any other target means that slides
      // leave their item.
      if (target.RecType == 1 && target.PresRowID == sourceItem)
        ReorderRows(db, rows, true, Kind, PresRowID, SlideRowID);
      else
        MoveSlidesToOtherItem(db, rows, target, Update.SelectRows);
    } else if (!rows.empty()) {
      // Dropping items on an item or between its slides merges them; only a drop between items
      // reorders.
      if (Kind == ThxScheduleDropKind::sdkOver || target.RecType == 1)
        MergeItemsInto(db, rows, Kind, target);
      else
        ReorderRows(db, rows, false, Kind, PresRowID, SlideRowID);
    }
    SetModified(true);
  });
}

}  // namespace zv
