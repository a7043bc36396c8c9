/*
 * Shows a tree of library items, online entries and nested folders and collections, and keeps the
 * collection part in step with a database table. The selector owns the data source. LoadRowIDs
 * builds the nodes from a snapshot of the selector's settings, and DoPrepareRowData later fills
 * single rows for display. Adding, duplicating and moving rows write inside a transaction and then
 * refresh; ApplyRefreshedData ends by selecting a new row and comparing revisions. The selector's
 * revision lock guards LastRevision and the RevisionChanged flag. SetDataPath must have been
 * called before the tree is set up by it.
 */
#include "HXctrl.LibrarySelector.VCL.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <set>
#include <unordered_set>

#include "HX.Bitmap.h"
#include "HX.BitmapFieldImage.h"
#include "HX.DataSet.h"
#include "HX.DragDrop.DataObject.h"
#include "HX.Gradient.VCL.h"
#include "HX.HashedStringList.h"
#include "HX.MessageDlg.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HX.ThemeColors.h"
#include "HXctrl.SelectorLayout.h"
#include "ZV.DBSchemas.h"
#include "ZV.ProfileDB.h"

namespace zv {

const char16_t* const sLibraryTitle = u"LIBRARY";
const char16_t* const sCollectionsTitle = u"COLLECTIONS";
const char16_t* const sMyCollectionsTitle = u"MY COLLECTIONS";
const char16_t* const sOnlineTitle = u"ONLINE";
// UniqueName uses this both as the new row's name and as the prefix it looks for among the
// siblings, so a changed text also changes which existing names count as taken.
const char16_t* const sCollectionBaseName = u"Collection";
const char16_t* const sFolderBaseName = u"Folder";

namespace {

constexpr const char16_t* kCollectionTable = u"collection";
// Both type values are stored in the collection_type column, so changing one would give saved rows
// another meaning. FieldInt64 reads a NULL type as 0, hence as a folder.
constexpr int32_t kFolderType = 0;
constexpr int32_t kCollectionType = 1;

const char16_t* const kDeleteFolderQuestion = u"Are you sure you want to delete this folder and all it's collections?";
const char16_t* const kDeleteCollectionQuestion = u"Are you sure you want to delete this collection?";

// Takes a pointer to member so that the colour is read from whichever theme is active at the time
// of the call. Without an active theme the answer is clNone.
TColor ThemeColor(TAlphaColor ThxThemeColorItem::*Member) {
  ThxThemeColorItem* colors = ThemeColors().ActiveColorItem();
  return colors ? AlphaColorToColorOrNone(colors->*Member) : clNone;
}

// A missing field and NULL both read as 0. For user_id this is relied on: a shared row stores NULL
// there, and 0 means "no user" throughout this code.
int64_t FieldInt64(ThxDataSet& Data, const char16_t* Name) {
  ThxField* field = Data.FieldByName(Name);
  return field && !field->IsNull() ? field->AsInt64() : 0;
}

// An open immediate transaction that rolls back unless committed.
class TWriteTransaction {
 public:
  // If the begin throws, the object never comes to exist and its destructor does not run, so no
  // rollback is sent for a transaction that was not opened.
  explicit TWriteTransaction(ThxSQLDB& DB) : FDB(DB) { FDB.BeginTransactionImmediate(); }
  // A Commit that throws leaves FOpen true, so the rollback still happens here. Its own errors are
  // swallowed because an exception leaving a destructor would end the program.
  ~TWriteTransaction() {
    if (!FOpen) return;
    try {
      FDB.Rollback();
    } catch (...) {
    }
  }
  void Commit() {
    FDB.Commit();
    FOpen = false;
  }

 private:
  ThxSQLDB& FDB;
  bool FOpen = true;
};

}  // namespace

// ---------------------------------------------------------------------------
// ThxDataSourceLibrary

ThxDataSourceLibrary::ThxDataSourceLibrary(ThxLibrarySelector* Selector, const std::string& DataPath)
    : ThxDataSourceSelector(Selector, true), FLibrarySelector(Selector) {
  const int files[] = {ldbCollections};
  // The profile's opener turns on recursive triggers, so that deleting a
  // folder deletes its whole subtree through the delete trigger.
  FDB = TzvDatabase::OpenFileTypeDB(DataPath, files);
  // Revisions of the table are counted per resource type. CurrentRevision asks with the selector's
  // type at that moment, so the selector should have its final type before this source is made.
  if (FDB) FDB->AddRevisionTableToUpdate(kCollectionTable, int64_t(Selector->ResourceType()));
}

// LoadRowIDs reads through FDB, so the refresh is ended before the monitors are removed and the
// database is released.
ThxDataSourceLibrary::~ThxDataSourceLibrary() {
  EndRefresh();
  if (FDB) FDB->RemoveAllMonitors();
  FDB.reset();
}

int64_t ThxDataSourceLibrary::CurrentRevision() {
  if (!FDB) return 0;
  return FDB->GetRevision(kCollectionTable, int64_t(FLibrarySelector->ResourceType()));
}

void ThxDataSourceLibrary::LoadRowIDs(ThxThread* Thread, ThxSelectorRefreshOptions, ThxDataSourceData& NewData,
                                      int32_t, const std::u16string&) {
  // The settings are copied once under the selector's lock, so the whole load works with one
  // consistent set even if the selector is changed meanwhile.
  const ThxLibrarySelector::TLoadParameters p = FLibrarySelector->LoadParameters();
  const ThxLibrarySelectorRowIDConsts& ids = p.RowIDConsts;
  ThxSelectorRootNode& root = *NewData.RootNode();
  auto add = [](ThxSelectorNode& Parent, int64_t RowID, ThxSelectorNodeOptions Options) {
    ThxSelectorNode* node = Parent.AddChild(RowID);
    node->SetOptions(Options);
    return node;
  };
  const ThxSelectorNodeOptions headerOptions = snoAlwaysExpanded | snoAlwaysHideButton | snoNotSelectable;
  const ThxSelectorNodeOptions collectionsOptions = snoAlwaysShowButton | snoNotSelectable;
  // Rows already entered: a parent id that loops back is not followed again.
  std::unordered_set<int64_t> entered;
  auto aborted = [Thread] { return Thread && Thread->GetAbortThread(); };
  // Breadth first, so a deep tree costs no stack.
  auto loadRows = [&](ThxSelectorNode* Header, const std::u16string& Query) {
    // Nodes wait in a queue and each one popped runs one query for its children. An abort is
    // noticed between two queries and leaves the tree partly filled.
    std::deque<ThxSelectorNode*> pending{Header};
    while (!pending.empty() && !aborted()) {
      ThxSelectorNode* parent = pending.front();
      pending.pop_front();
      // For the first node the parent id is the header's own reserved id. Top-level rows therefore
      // store that id in parent_id, which makes the header constants part of the saved data.
      std::unique_ptr<ThxDataSet> rows = FDB->ExecSQLResultTable(FormatSQL(Query, parent->RowID()));
      std::vector<std::pair<std::u16string, std::pair<int64_t, int32_t>>> children;
      for (bool more = rows->First(); more; more = rows->Next())
        children.push_back({rows->FieldByName(u"name")->AsString(),
                            {FieldInt64(*rows, u"rowid"), int32_t(FieldInt64(*rows, u"collection_type"))}});
      // The rows come from the query in the database's name order and are sorted again by
      // CompareLogical. The stable sort keeps the query's order for names that compare equal.
      std::stable_sort(children.begin(), children.end(),
                       [](const auto& A, const auto& B) { return CompareLogical(A.first, B.first) < 0; });
      for (const auto& [name, row] : children) {
        // Elsewhere an id of zero or below marks a header or another entry that is not a table
        // row, so such ids are dropped here. The set serves both loadRows calls, so a row gets at
        // most one node in the whole tree.
        if (row.first <= 0 || !entered.insert(row.first).second) continue;
        ThxSelectorNode* node = parent->AddChild(row.first);
        // Children are looked up for folders alone; a row stored under a collection would not be
        // shown.
        if (row.second == kFolderType) pending.push_back(node);
      }
    }
  };

  // EndUpdate is called on the error path as well, since an exception from a query would otherwise
  // leave the root in its update state.
  root.BeginUpdate();
  try {
    // Library has to be the first node. SetLibrarySelection and LibraryItemAtIndex count on it
    // being at index 1 with its items following from index 2.
    ThxSelectorNode* library = add(root, ids.RowIDLibrary, headerOptions);
    // An item's row id is the first item id minus its tag: tag 0 gives RowIDFirstLibraryItem
    // itself, tag 3 the id three below. Tags must be zero or more and small enough to keep the id
    // above RowIDMisc, or the range tests take the row for something else.
    for (const ThxLibraryItem& item : p.LibraryItems) add(*library, ids.RowIDFirstLibraryItem - item.Tag, snoTight);
    if (p.ShowOnline) FLibrarySelector->AddOnlineItems(add(root, ids.RowIDOnline, headerOptions));
    ThxSelectorNode* shared = add(root, ids.RowIDCollections, collectionsOptions);
    if (FDB) {
      {
        // The revision is noted before the rows are read. If it is 7 here and another write makes
        // it 8 during the load, CheckRevision later finds 8 against 7 and loads again. Noted after
        // the reading, that write would be missed.
        std::lock_guard<ThxCriticalSection> lock(FLibrarySelector->RevisionLock());
        FLibrarySelector->RevisionChanged = true;
        LastRevision = CurrentRevision();
      }
      loadRows(shared,
               u"SELECT rowid, collection_type, name FROM collection WHERE user_id is null AND parent_id=%d ORDER "
               u"BY user_id, parent_id, name");
      if (p.UserID != 0) {
        ThxSelectorNode* mine = add(root, ids.RowIDMyCollections, collectionsOptions);
        // The text is formatted twice. For user 5 this pass turns %%d into %d and the last
        // placeholder into 5, and loadRows then fills the remaining %d with the id of the parent
        // it is expanding.
        loadRows(mine, FormatSQL(u"SELECT rowid, collection_type, name FROM collection WHERE parent_id=%%d AND "
                                 u"user_id=%d ORDER BY user_id, parent_id, name",
                                 p.UserID));
      }
    } else if (p.UserID != 0) {
      // Without a database the header is still shown for a signed-in user, with nothing under it.
      add(root, ids.RowIDMyCollections, collectionsOptions);
    }
  } catch (...) {
    root.EndUpdate();
    throw;
  }
  root.EndUpdate();
}

// The answers match the order in which InitSelector creates the views: 0 for a library item, 1 for
// a folder or collection, 2 to 4 for the headers and 5 for an online entry. Reordering the views
// means changing these numbers too.
int ThxDataSourceLibrary::GetRecType(int Index) {
  const int64_t id = GetRowID(Index);
  const ThxLibrarySelectorRowIDConsts& ids = FLibrarySelector->RowIDConsts();
  if (id == ids.RowIDLibrary) return 2;
  if (id == ids.RowIDCollections || id == ids.RowIDMyCollections) return 3;
  if (id == ids.RowIDOnline) return 4;
  // The headers have been handled above, so ranges are enough here: ids up to RowIDMisc are online
  // entries, those up to RowIDFirstLibraryItem library items, and larger ones rows of the table.
  if (id > ids.RowIDMisc) return id <= ids.RowIDFirstLibraryItem ? 0 : 1;
  return 5;
}

void ThxDataSourceLibrary::LoadIconImage(ThxBitmap& Image, const std::u16string& ImageName, bool UseExtraList) {
  LoadLibraryIcon(UseExtraList ? FLibrarySelector->ImageCollectionNameEx() : FLibrarySelector->ImageCollectionName(),
                  ImageName, FLibrarySelector->IconSize(), Image);
}

bool ThxDataSourceLibrary::DoPrepareRowData(int Index, const std::vector<std::u16string>& FieldNames,
                                            ThxDataSet& Data) {
  ThxDataSourceSelector::DoPrepareRowData(Index, FieldNames, Data);
  // Fields that are already present are reused, so the same data set can be handed in again
  // without gaining a second field of the same name.
  ThxField* rowid = Data.FindField(u"rowid") ? Data.FindField(u"rowid") : Data.AddField(u"rowid", dtInt64);
  ThxField* icon = Data.FindField(u"icon") ? Data.FindField(u"icon") : Data.AddField(u"icon", dtPNG);
  ThxField* name = Data.FindField(u"name") ? Data.FindField(u"name") : Data.AddField(u"name", dtStr);
  const ThxSelectorNode* node = GetNodeAtIndex(Index);
  if (!node) return false;
  const int64_t id = node->RowID();
  const ThxLibrarySelectorRowIDConsts& ids = FLibrarySelector->RowIDConsts();
  Data.AddRecord();
  rowid->SetAsInt64(id);
  auto setIcon = [&](const std::u16string& ImageName, bool UseExtraList) {
    if (ThxBitmap* bitmap = BitmapOfFieldImage(icon->GetBitmap())) LoadIconImage(*bitmap, ImageName, UseExtraList);
  };
  // The headers are matched by their exact ids before the range tests below, which would otherwise
  // claim some of them.
  if (id == ids.RowIDLibrary) {
    name->SetAsString(FLibrarySelector->LibraryTitle());
  } else if (id == ids.RowIDCollections) {
    name->SetAsString(sCollectionsTitle);
  } else if (id == ids.RowIDMyCollections) {
    name->SetAsString(sMyCollectionsTitle);
  } else if (id == ids.RowIDOnline) {
    name->SetAsString(sOnlineTitle);
  } else if (id > ids.RowIDFirstLibraryItem) {
    if (!FDB) return false;
    // The name and type are read afresh for the row, so the tree nodes need to hold no more than
    // ids. A row deleted since the load is not found and the method answers false.
    std::unique_ptr<ThxDataSet> row = FDB->ExecSQLResultTable(
        FormatSQL(u"SELECT rowid, name, collection_type, user_id FROM collection WHERE rowid=%d LIMIT 1", id));
    if (!row->First()) return false;
    name->SetAsString(row->FieldByName(u"name")->AsString());
    setIcon(FieldInt64(*row, u"collection_type") == kCollectionType ? u"collection" : u"folder", false);
  } else if (id > ids.RowIDMisc) {
    const int at = FLibrarySelector->IndexOfLibraryItem(id);
    if (at >= 0) {
      const std::vector<ThxLibraryItem> items = FLibrarySelector->LibraryItems();
      name->SetAsString(items[size_t(at)].Name);
      setIcon(items[size_t(at)].ImageName, true);
    }
  } else {
    FLibrarySelector->GetOnlineItemData(Data, id);
  }
  return true;
}

// Only the name is edited in place; the row's other fields are the tree's
// own and no columns of the table.
bool ThxDataSourceLibrary::SaveEditedRow(ThxDataSet& Data, int64_t RowID) {
  if (!FDB || RowID <= 0) return false;
  ThxField* name = Data.FieldByName(u"name");
  if (!name) return false;
  // A separate data set with just the key and the name is handed to Update. Passing Data itself
  // would bring in fields such as icon.
  ThxDataSet row;
  ThxField* id = row.AddField(u"rowid", dtInt64);
  ThxField* text = row.AddField(u"name", dtStr);
  row.AddRecord();
  id->SetAsInt64(RowID);
  text->SetAsString(name->AsString());
  FDB->Update(row, kCollectionTable, u"rowid");
  return true;
}

int ThxDataSourceLibrary::FindBookMarkIndex(const ThxSelectorBookMark& M, const ThxDataSourceData* Old,
                                            const ThxDataSourceData& New) {
  // A bookmark without a row falls back to a fixed place: the selection to index 2, where the
  // first library item stands if there is one, and other bookmarks to index 1, the Library header.
  if (M.RowID == 0) return M.Selection ? 2 : 1;
  return ThxDataSourceSelector::FindBookMarkIndex(M, Old, New);
}

// A notice about a revision that is already loaded is ignored: with LastRevision at 8, a notice
// for 8 does nothing and one for 9 reloads. The comparison is made under the lock because
// LoadRowIDs writes LastRevision, and the lock is released before the refresh.
void ThxDataSourceLibrary::RevisionChanged(int64_t, int64_t Revision) {
  bool newer;
  {
    std::lock_guard<ThxCriticalSection> lock(FLibrarySelector->RevisionLock());
    newer = Revision > LastRevision;
  }
  if (newer) RefreshData();
}

// Ids that are not table rows are sorted by range without a query. Beyond them each call asks the
// database, so the answer is current even if the tree is not, and a deleted row gives ltNone.
ThxLibraryType ThxDataSourceLibrary::GetTypeFromRowID(int64_t RowID) {
  const ThxLibrarySelectorRowIDConsts& ids = FLibrarySelector->RowIDConsts();
  if (RowID <= ids.RowIDMisc) return ltOnline;
  if (RowID <= ids.RowIDFirstLibraryItem) return ltLibrary;
  if (!FDB) return ltNone;
  std::unique_ptr<ThxDataSet> row =
      FDB->ExecSQLResultTable(FormatSQL(u"SELECT collection_type FROM collection WHERE rowid=%d LIMIT 1", RowID));
  if (!row->First()) return ltNone;
  return FieldInt64(*row, u"collection_type") == kCollectionType ? ltCollection : ltFolder;
}

ThxSelectorNode* ThxDataSourceLibrary::NodeOfRow(int64_t RowID) const {
  ThxDataSourceData* data = Data();
  if (!data || !data->UseNodes()) return nullptr;
  return data->RootNode()->FindNode(RowID);
}

// Climbs from the row until an id of zero or below turns up, which is the header; a header given
// as RowID answers itself. A row that is not in the loaded tree counts as lying under the shared
// collections.
int64_t ThxDataSourceLibrary::GetRootHeader(int64_t RowID) {
  const ThxSelectorNode* root = Data() ? Data()->RootNode() : nullptr;
  for (const ThxSelectorNode* node = NodeOfRow(RowID); node && node != root; node = node->ParentNode())
    if (node->RowID() <= 0) return node->RowID();
  return FLibrarySelector->RowIDConsts().RowIDCollections;
}

// Finds where a new row goes. A selected folder takes it directly. From a selected collection the
// walk climbs to the nearest node that is not a collection: with collection 12 inside folder 7 the
// answer is 7, and with 12 at the top level it is the header. Other selections give the header
// that fits UserID.
int64_t ThxDataSourceLibrary::GetTargetParent(int64_t UserID) {
  const ThxLibrarySelectorRowIDConsts& ids = FLibrarySelector->RowIDConsts();
  const int64_t selected = FLibrarySelector->SelectedCollection();
  switch (selected ? GetTypeFromRowID(selected) : ltNone) {
    case ltFolder:
      return selected;
    case ltCollection: {
      const ThxSelectorNode* root = Data()->RootNode();
      for (const ThxSelectorNode* node = NodeOfRow(selected); node && node != root; node = node->ParentNode())
        if (node->RowID() <= 0 || GetTypeFromRowID(node->RowID()) != ltCollection) return node->RowID();
      break;
    }
    default:
      break;
  }
  return UserID != 0 ? ids.RowIDMyCollections : ids.RowIDCollections;
}

// Picks the lowest free number among siblings of the same parent, type and user. With
// "Collection", "Collection (2)" and "Collection (4)" present, the taken numbers are 1, 2 and 4
// and the result is "Collection (3)". The bare name stands for number 1. FDB must be set.
std::u16string ThxDataSourceLibrary::UniqueName(int32_t CollectionType, int64_t ParentID, int64_t UserID) {
  const std::u16string base = CollectionType == kCollectionType ? sCollectionBaseName : sFolderBaseName;
  const std::u16string pattern = SingleQuoted(base + u"%");
  const std::u16string query =
      UserID != 0 ? FormatSQL(u"SELECT name FROM collection WHERE name LIKE %s AND parent_ID=%d AND "
                              u"collection_type=%d AND user_id = %d ORDER BY name",
                              pattern, ParentID, CollectionType, UserID)
                  : FormatSQL(u"SELECT name FROM collection WHERE name LIKE %s AND parent_ID=%d AND "
                              u"collection_type=%d AND user_id is null ORDER BY name",
                              pattern, ParentID, CollectionType);
  std::set<int64_t> taken;
  const std::u16string upperBase = LocaleUpperCase(base);
  std::unique_ptr<ThxDataSet> rows = FDB->ExecSQLResultTable(query);
  for (bool more = rows->First(); more; more = rows->Next()) {
    const std::u16string name = Trim(rows->FieldByName(u"name")->AsString());
    // SQLite's LIKE ignores the case of ASCII letters, so a sibling typed as "collection" is among
    // the rows and has to count as number 1 too.
    if (LocaleUpperCase(name) == upperBase) {
      taken.insert(1);
      continue;
    }
    const size_t open = name.find(u'('), close = name.find(u')');
    // Skips names without a bracket pair and those with nothing between the brackets, as in
    // "Collection ()".
    if (open == std::u16string::npos || close == std::u16string::npos || close <= open + 1) continue;
    const std::string digits = Utf16ToUtf8(name.substr(open + 1, close - open - 1));
    try {
      size_t used = 0;
      const long long number = std::stoll(digits, &used);
      // The text between the brackets must be a number to its end. In "(2x)" the conversion stops
      // after one of two characters, so that sibling takes no number.
      if (used == digits.size()) taken.insert(number);
    } catch (...) {
      // Not a number: that sibling takes no number.
    }
  }
  int64_t number = 1;
  while (taken.count(number)) ++number;
  return number == 1 ? base : FormatSQL(u"%s (%d)", base, number);
}

namespace {

// Inserts a row with a unique name (and a collection's detail row) inside
// the caller's transaction; the new rowid.
int64_t InsertCollectionRow(ThxSQLDB& DB, const std::u16string& Name, int32_t CollectionType, int64_t ParentID,
                            int64_t UserID) {
  // A shared row leaves user_id unset. LoadRowIDs selects shared rows with "user_id is null", so a
  // stored 0 would not be found by it.
  if (UserID != 0)
    DB.ExecSQL(FormatSQL(u"INSERT INTO collection (parent_id, collection_type, user_id, name) VALUES (%d, %d, %d, %s)",
                         ParentID, CollectionType, UserID, SingleQuoted(Name)));
  else
    DB.ExecSQL(FormatSQL(u"INSERT INTO collection (parent_id, collection_type, name) VALUES (%d, %d, %s)", ParentID,
                         CollectionType, SingleQuoted(Name)));
  // Read before the detail row is inserted, since that insert would replace the last row id.
  const int64_t rowID = DB.GetLastInsertRowID();
  if (CollectionType == kCollectionType) DB.ExecSQL(FormatSQL(u"INSERT INTO detail (collection_id) VALUES (%d)", rowID));
  return rowID;
}

}  // namespace

// Write runs in one immediate transaction and answers the new row; any
// failure rolls it back whole (the user sees no message) and the tree
// reloads either way.
int64_t ThxDataSourceLibrary::WriteNewRow(const std::function<int64_t()>& Write) {
  // -1 stands for no new row. ShowNewRow then does nothing after the reload.
  NewRowID = -1;
  if (FDB) {
    try {
      TWriteTransaction transaction(*FDB);
      // NewRowID is set only after the commit has succeeded, so the reloaded tree is not searched
      // for a row that was rolled back.
      const int64_t rowID = Write();
      transaction.Commit();
      NewRowID = rowID;
    } catch (const std::exception&) {
      NewRowID = -1;
    }
  }
  // Copied before the refresh because ShowNewRow resets NewRowID to -1 once it has picked it up.
  const int64_t result = NewRowID;
  FLibrarySelector->RefreshData();
  return result;
}

// The free name is looked up inside the immediate transaction. That holds the write lock, so no
// other connection can take the same name between the lookup and the insert. WriteNewRow does not
// run the lambda without a database, so FDB can be dereferenced in it.
int64_t ThxDataSourceLibrary::AddCollectionRow(int32_t CollectionType, int64_t ParentID, int64_t UserID) {
  return WriteNewRow([&] {
    return InsertCollectionRow(*FDB, UniqueName(CollectionType, ParentID, UserID), CollectionType, ParentID, UserID);
  });
}

// The row and its copied rules are one transaction: a failed copy leaves no
// empty look-alike behind.
int64_t ThxDataSourceLibrary::DuplicateCollection(int64_t RowID) {
  // Headers, library items and online entries have no row to copy, and neither does an empty
  // selection, which arrives as 0.
  if (!FDB || RowID <= 0) return -1;
  return WriteNewRow([&]() -> int64_t {
    std::unique_ptr<ThxDataSet> source = FDB->ExecSQLResultTable(
        FormatSQL(u"SELECT user_id, parent_id, collection_type FROM collection WHERE rowid=%d LIMIT 1", RowID));
    // The exception leaves through WriteNewRow, whose transaction rolls back as it unwinds.
    if (!source->First()) throw ESQLException("The collection to duplicate is gone");
    const int64_t userID = FieldInt64(*source, u"user_id");
    const int64_t parentID = FieldInt64(*source, u"parent_id");
    const int32_t type = int32_t(FieldInt64(*source, u"collection_type"));
    // The copy goes beside its source, with the same parent and user, but gets a fresh numbered
    // name instead of the source's own. Rows stored below a duplicated folder are not copied.
    const int64_t rowID = InsertCollectionRow(*FDB, UniqueName(type, parentID, userID), type, parentID, userID);
    if (rowID > 0) {
      std::unique_ptr<ThxDataSet> rules = FDB->ExecSQLResultTable(
          FormatSQL(u"SELECT use_rules, match_type, inclusions, exclusions, condition_results, "
                    u"condition_results_ver FROM detail WHERE collection_id = %d",
                    RowID));
      // The new collection's detail row was just made by InsertCollectionRow. Its id is needed
      // because conditions hang on the detail row and not on the collection.
      const int64_t detailID =
          FDB->ExecSQLResultInt(FormatSQL(u"SELECT rowid FROM detail WHERE collection_id=%d", rowID));
      if (rules->RecordCount() == 1 && detailID > 0) {
        rules->First();
        ThxBlobList blobs;
        // The order of the columns must match the order of the question marks in the update below,
        // since the blobs are bound by position.
        for (const char16_t* column : {u"inclusions", u"exclusions", u"condition_results"})
          blobs.AddField(*rules->FieldByName(column));
        FDB->ExecSQLBlob(FormatSQL(u"UPDATE detail SET use_rules=%d, match_type=%d, inclusions=?, exclusions=?, "
                                   u"condition_results=?, condition_results_ver=%d WHERE collection_id = %d",
                                   FieldInt64(*rules, u"use_rules"), FieldInt64(*rules, u"match_type"),
                                   FieldInt64(*rules, u"condition_results_ver"), rowID),
                         &blobs);
        // The ids are selected through the source collection, so the conditions inserted below for
        // the new detail row do not belong to this set.
        std::unique_ptr<ThxDataSet> conditions = FDB->ExecSQLResultTable(
            FormatSQL(u"SELECT condition.rowid FROM detail LEFT JOIN condition ON detail.rowid=condition.detail_id "
                      u"WHERE detail.collection_id = %d",
                      RowID));
        for (bool more = conditions->First(); more; more = conditions->Next()) {
          ThxField* id = conditions->GetField(0);
          // The left join yields one row with a NULL id when the source has a detail row but no
          // conditions.
          if (id->IsNull()) continue;
          // The values are copied inside the database, so field, value1 and value2 need no quoting
          // or conversion here.
          FDB->ExecSQL(FormatSQL(u"INSERT INTO condition (detail_id, field, condition, value1, value2) SELECT %d, "
                                 u"field, condition, value1, value2 FROM condition WHERE rowid = %d",
                                 detailID, id->AsInt64()));
        }
      }
    }
    return rowID;
  });
}

// Moves a row together with its subtree, because user_id is stored on each row and has to follow
// when the subtree changes between the shared and the user's tree. Answers false without a refresh
// for a bad id or a move into its own subtree; after a failed write it still refreshes.
bool ThxDataSourceLibrary::MoveCollection(int64_t ChildRowID, int64_t ParentRowID) {
  if (!FDB || ChildRowID <= 0) return false;
  // The moved row and its shown descendants, children before their parent.
  std::vector<int64_t> rows;
  if (const ThxSelectorNode* child = NodeOfRow(ChildRowID)) {
    // A stack with a visited flag replaces recursion. For A with children B and C, where B holds
    // D, the rows come out as D, B, C, A.
    std::vector<std::pair<const ThxSelectorNode*, bool>> stack{{child, false}};
    while (!stack.empty()) {
      auto [node, visited] = stack.back();
      stack.pop_back();
      if (visited) {
        rows.push_back(node->RowID());
        continue;
      }
      stack.push_back({node, true});
      for (int i = node->ChildCount() - 1; i >= 0; --i) stack.push_back({node->Children(i), false});
    }
  } else {
    rows.push_back(ChildRowID);
  }
  // The header above the target decides the owner. If the target is not in the loaded tree, the
  // rows become shared.
  const int64_t header = GetRootHeader(ParentRowID);
  const bool mine = header == FLibrarySelector->RowIDConsts().RowIDMyCollections;
  bool moved = false;
  try {
    TWriteTransaction transaction(*FDB);
    // The table, not the shown tree, says where the target lies: a target
    // whose ancestors reach the moved row would make a cycle that cuts the
    // subtree off the tree.
    std::unordered_set<int64_t> seen;
    // Climbs from the target by parent_id until it reaches a header id, which is not positive. The
    // seen set ends the climb if the stored parents already form a loop. Returning from inside
    // makes the transaction roll back.
    for (int64_t at = ParentRowID; at > 0 && seen.insert(at).second;) {
      if (at == ChildRowID) return false;
      at = FDB->ExecSQLResultInt(FormatSQL(u"SELECT parent_id FROM collection WHERE rowid=%d LIMIT 1", at));
    }
    for (int64_t row : rows) {
      // The moved row gets the new parent; its descendants are written back with the parent they
      // have, read inside the transaction, so the shape of the subtree is kept.
      const int64_t parent =
          row == ChildRowID
              ? ParentRowID
              : FDB->ExecSQLResultInt(FormatSQL(u"SELECT parent_id FROM collection WHERE rowid=%d LIMIT 1", row));
      if (mine)
        FDB->ExecSQL(FormatSQL(u"UPDATE collection SET parent_id=%d, user_id=%d WHERE rowid=%d;", parent,
                               FLibrarySelector->UserID(), row));
      else
        FDB->ExecSQL(FormatSQL(u"UPDATE collection SET parent_id=%d, user_id=NULL WHERE rowid=%d;", parent, row));
    }
    transaction.Commit();
    moved = true;
  } catch (const std::exception&) {
    moved = false;
  }
  FLibrarySelector->RefreshData();
  return moved;
}

bool ThxDataSourceLibrary::GetIndexInfo(int Index, ThxBitmap* Image, std::u16string& ImageName,
                                        std::u16string& ImageCollectionName, std::u16string& Title,
                                        std::u16string& Path) {
  const ThxSelectorNode* node = GetNodeAtIndex(Index);
  if (!node) return false;
  const int at = FLibrarySelector->IndexOfLibraryItem(node->RowID());
  // Library items have no table row and no ancestors worth a path, so the title serves as the path
  // and no database is needed.
  if (GetTypeFromRowID(node->RowID()) == ltLibrary && at >= 0) {
    // Copied by value, because LibraryItems() returns a temporary vector and a reference to its
    // element would dangle after this statement.
    const ThxLibraryItem item = FLibrarySelector->LibraryItems()[size_t(at)];
    ImageCollectionName = FLibrarySelector->ImageCollectionNameEx();
    ImageName = item.ImageName;
    if (Image) LoadIconImage(*Image, ImageName, true);
    Title = item.Name;
    Path = item.Name;
    return true;
  }
  if (!FDB) return false;
  bool found = false;
  std::vector<std::u16string> names;
  std::unordered_set<int64_t> seen;
  const ThxSelectorNode* root = Data()->RootNode();
  // Walks from the row up to its header, whose id is not positive. The first row found gives the
  // title and icon, the later ones just add to the path. Started on a header, the loop does not
  // run and the answer is false.
  for (const ThxSelectorNode* n = node; n && n != root && n->RowID() > 0 && seen.insert(n->RowID()).second;
       n = n->ParentNode()) {
    std::unique_ptr<ThxDataSet> row = FDB->ExecSQLResultTable(
        FormatSQL(u"SELECT rowid, name, collection_type FROM collection WHERE rowid=%d LIMIT 1", n->RowID()));
    if (!row->First()) break;
    const std::u16string name = row->FieldByName(u"name")->AsString();
    if (!found) {
      ImageCollectionName = FLibrarySelector->ImageCollectionName();
      ImageName = FieldInt64(*row, u"collection_type") == kCollectionType ? u"collection" : u"folder";
      if (Image) LoadIconImage(*Image, ImageName, false);
      Title = name;
      found = true;
    }
    names.push_back(name);
  }
  Path.clear();
  // The names were gathered from the row upwards and are joined backwards: "Live" inside "Rock" is
  // stored as Live, Rock and becomes "Rock/Live".
  for (auto it = names.rbegin(); it != names.rend(); ++it) Path += (Path.empty() ? u"" : u"/") + *it;
  return found;
}

// ---------------------------------------------------------------------------
// ThxLibrarySelector

ThxLibrarySelector::ThxLibrarySelector(ThxComponent* AOwner)
    : ThxBaseSelector(AOwner), FLibraryTitle(sLibraryTitle) {
  SetAllowsDelete(true);
  SetBackSpaceDelete(true);
  SetMultiSelect(false);
}

ThxLibrarySelector::~ThxLibrarySelector() {
  // The control lets go of the source before it is destroyed, so that it does not hold a dangling
  // pointer in between.
  SetDataSource(nullptr);
  FDataSourceLibrary.reset();
}

// The first call after construction or DeInit sets up the selector, provided the window handle
// exists. Later calls just store the path, which takes effect when InitSelector next builds a data
// source.
void ThxLibrarySelector::SetDataPath(const std::string& Value) {
  const bool first = !FValuesInited;
  FDataPath = Value;
  FValuesInited = true;
  if (first && HandleAllocated()) InitSelector();
}

// The type and the row ids that belong to it change under one lock, so a load does not see the new
// type with the old ids.
void ThxLibrarySelector::SetResourceType(ThxLibraryResourceType Value) {
  std::lock_guard lock(FLoadParametersLock);
  FResourceType = Value;
  FRowIDConsts = LibrarySelectorRowIDConsts(Value);
  SetLibraryResourceType(Value);
}

void ThxLibrarySelector::SetShowOnline(bool Value) {
  std::lock_guard lock(FLoadParametersLock);
  FShowOnline = Value;
}

void ThxLibrarySelector::SetImageCollectionName(const std::u16string& Value) {
  if (Value == FImageCollectionName) return;
  FImageCollectionName = Value;
  if (DataSource()) Invalidate();
}

void ThxLibrarySelector::SetImageCollectionNameEx(const std::u16string& Value) {
  if (Value == FImageCollectionNameEx) return;
  FImageCollectionNameEx = Value;
  if (DataSource()) Invalidate();
}

ThxLibrarySelector::TLoadParameters ThxLibrarySelector::LoadParameters() const {
  std::lock_guard lock(FLoadParametersLock);
  return {FLibraryItems, FShowOnline, UserID(), FRowIDConsts, FResourceType};
}

// Clearing FValuesInited lets the next SetDataPath build the data source again. The layout is
// kept.
void ThxLibrarySelector::DeInit() {
  SetDataSource(nullptr);
  FDataSourceLibrary.reset();
  FValuesInited = false;
}

namespace {

// A view of an icon beside a name: the library items, folders and
// collections, and online entries.
void AddIconView(ThxSelectorLayout* Layout, const std::u16string& Name, double Scale, int IconSize, bool Editable) {
  auto* view = new ThxSelectorView(Layout, Name);
  auto* holder = new ThxSelectorContainer(view, u"LeftHolder");
  holder->SetAlign(alLeft);
  holder->SetMinHeight(int(std::trunc(Scale * 20)));
  holder->Padding().SetBottom(int(std::trunc(Scale * 1)));
  auto* icon = new ThxSelectorImageCell(holder, u"icon");
  icon->SetAlign(alNone);
  icon->SetMinWidth(IconSize);
  icon->SetMinHeight(IconSize);
  icon->Transparent = true;
  auto* name = new ThxSelectorTextCell(view, u"name");
  name->SetAlign(alClient);
  name->SetMinWidth(int(std::trunc(Scale * 100)));
  name->Padding().SetLeft(int(std::trunc(Scale * 2)));
  if (Editable) {
    name->SetOptions(name->Options() | scoEditable);
    name->Required = true;
  }
}

// A header row: a bold name at the bottom of its holder, with a shadow.
void AddHeaderView(ThxSelectorLayout* Layout, const std::u16string& Name, const std::u16string& HolderName,
                   int HolderHeight, int NameMinWidth, int NamePadding, bool ButtonAtBottom) {
  auto* view = new ThxSelectorView(Layout, Name);
  if (ButtonAtBottom) view->OutlineButtonAlign = taAlignBottom;
  auto* holder = new ThxSelectorContainer(view, HolderName);
  holder->SetAlign(alClient);
  holder->SetMinHeight(HolderHeight);
  auto* name = new ThxSelectorTextCell(holder, u"name");
  name->SetAlign(alBottom);
  name->SetFontStyle(fsBold);
  name->SetShadowOffset(TPoint(0, 1));
  name->SetMinWidth(NameMinWidth);
  name->Padding().SetLeft(NamePadding);
}

}  // namespace

// Can run again: the data source is replaced, while the layout is built just once. The old source
// is detached before it is destroyed, and both steps come before a new one opens the database.
void ThxLibrarySelector::InitSelector() {
  BeginUpdate();
  try {
    SetDataSource(nullptr);
    FDataSourceLibrary.reset();
    const double scale = ScaledPercent();
    // Sizes are cut to whole pixels: a scale of 1.25 gives 22.5 and so an icon of 22.
    FIconSize = int(std::trunc(scale * 18));
    if (LayoutCount() == 0) {
      ThxSelectorLayout* layout = ThxSelectorLayout::Create(this, sltOutline, u"Outline");
      layout->SetColor(Color());
      layout->SetSelectionColor(ThemeColor(&ThxThemeColorItem::Highlight));
      layout->SetMinItemSpacing(0);
      // Font heights can be negative, so the absolute value is used: a height of -12 gives a
      // holder of 21.
      const int holderHeight = std::abs(Font().Height) + 9;
      // The order of creation matters, since GetRecType, EditItemName and
      // InitLibrarySelectorColors refer to the views by index, from 0 for Normal1 to 5 for
      // Normal3.
      AddIconView(layout, u"Normal1", scale, FIconSize, false);
      AddIconView(layout, u"Normal2", scale, FIconSize, true);
      AddHeaderView(layout, u"Library", u"LibraryHolder", holderHeight, int(std::trunc(scale * 100)),
                    int(std::trunc(scale * 3)), false);
      AddHeaderView(layout, u"Collections", u"CollectionHolder", holderHeight, 100, 0, true);
      AddHeaderView(layout, u"Online", u"OnlineHolder", holderHeight, 100, 0, true);
      AddIconView(layout, u"Normal3", scale, FIconSize, false);
      layout->ReAlign();
      InitLibrarySelectorColors();
    }
    FDataSourceLibrary = std::make_unique<ThxDataSourceLibrary>(this, FDataPath);
    SetDataSource(FDataSourceLibrary.get());
    RefreshData();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  // Selects the library item with tag 0 if there is one; otherwise the selection stays as it is.
  SetLibrarySelection(0);
}

// Runs at setup and again on a theme change. The control's own colour is set even before a layout
// exists, and the layout then takes it over.
void ThxLibrarySelector::InitLibrarySelectorColors() {
  SetColor(ThemeColor(&ThxThemeColorItem::LibraryColor));
  ThxSelectorLayout* layout = ActiveLayout();
  if (!layout) return;
  // The gradients are emptied first because this method adds bars on each run, and they would pile
  // up with every theme change.
  layout->SelectionGradient().Clear();
  layout->SelectionGradientInActive().Clear();
  // High contrast is always off on Linux, so the bars are always made.
  layout->SelectionGradient().AddGradientBar(ThxGradientType::gtHorizontal, ThemeColor(&ThxThemeColorItem::LibrarySelectionStart),
                                             ThemeColor(&ThxThemeColorItem::LibrarySelectionEnd));
  layout->SelectionGradientInActive().AddGradientBar(
      ThxGradientType::gtHorizontal, ThemeColor(&ThxThemeColorItem::LibrarySelectionStartInActive),
      ThemeColor(&ThxThemeColorItem::LibrarySelectionEndInActive));
  layout->SetColor(Color());
  layout->SetTextColor(ThemeColor(&ThxThemeColorItem::LibraryText));
  layout->SetSelectionTextColor(ThemeColor(&ThxThemeColorItem::LibrarySelectionText));
  layout->SetSelectionTextColorInActive(ThemeColor(&ThxThemeColorItem::LibrarySelectionTextInActive));
  for (int v = 0; v < layout->ViewCount(); ++v) {
    auto* name = dynamic_cast<ThxSelectorTextCell*>(layout->Views(v)->GetItemByName(u"name"));
    if (!name) continue;
    // Views 0, 1 and 5 are the icon rows. The others are headers and also get a shadow colour.
    if (v == 0 || v == 1 || v == 5) {
      name->SetTextColor(ThemeColor(&ThxThemeColorItem::LibraryItemsText));
    } else {
      name->SetTextColor(ThemeColor(&ThxThemeColorItem::LibraryText));
      name->SetShadowColor(ThemeColor(&ThxThemeColorItem::LibraryShadowText));
    }
  }
}

void ThxLibrarySelector::DoThemeChanged() {
  ThxBaseSelector::DoThemeChanged();
  InitLibrarySelectorColors();
}

// Counts nesting separately from the base class, so that changes to the library items can be held
// back until the outermost EndUpdate.
void ThxLibrarySelector::BeginUpdate() {
  ThxBaseSelector::BeginUpdate();
  ++FLibraryLockCount;
}

void ThxLibrarySelector::EndUpdate() {
  // A call without a matching BeginUpdate throws, with the count put back to 0 so that later pairs
  // still balance.
  if (FLibraryLockCount <= 0) {
    FLibraryLockCount = 0;
    throw EInvalidOperation("LockCount < 0");
  }
  --FLibraryLockCount;
  ThxBaseSelector::EndUpdate();
  // The count has already dropped to 0 here, so LibraryItemsChanged refreshes instead of deferring
  // again. The flag is cleared first, which makes many held-back changes into one refresh.
  if (FLibraryLockCount == 0 && FWantLibraryItemUpdate) {
    FWantLibraryItemUpdate = false;
    LibraryItemsChanged();
  }
}

// ---------------------------------------------------------------------------
// Library items

std::vector<ThxLibraryItem> ThxLibrarySelector::LibraryItems() const {
  std::lock_guard lock(FLoadParametersLock);
  return FLibraryItems;
}

void ThxLibrarySelector::LibraryItemsChanged() {
  if (FLibraryLockCount > 0) {
    FWantLibraryItemUpdate = true;
    return;
  }
  if (DataSource()) RefreshData();
}

void ThxLibrarySelector::ClearLibraryItems() {
  {
    // The lock covers just the change to the list and is released before the notification, since
    // the refresh that follows reads the list under the same lock.
    std::lock_guard lock(FLoadParametersLock);
    FLibraryItems.clear();
  }
  LibraryItemsChanged();
}

void ThxLibrarySelector::AddLibraryItem(const std::u16string& Name, const std::u16string& ImageName, int32_t Tag) {
  {
    std::lock_guard lock(FLoadParametersLock);
    FLibraryItems.push_back({Name, ImageName, Tag});
  }
  LibraryItemsChanged();
}

void ThxLibrarySelector::SetLibraryItems(const std::vector<ThxLibraryItem>& Items) {
  // The clear and each added item report a change. Inside the update they merge, so replacing the
  // list with five items causes one refresh instead of six.
  BeginUpdate();
  try {
    ClearLibraryItems();
    for (const ThxLibraryItem& item : Items) AddLibraryItem(item.Name, item.ImageName, item.Tag);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

int ThxLibrarySelector::IndexOfLibraryItem(int64_t RowID) const {
  std::lock_guard lock(FLoadParametersLock);
  // Reverses the id rule used by LoadRowIDs. Tags should differ: with duplicates the first item is
  // found, whichever row was meant.
  for (size_t i = 0; i < FLibraryItems.size(); ++i)
    if (int64_t(FRowIDConsts.RowIDFirstLibraryItem) - FLibraryItems[i].Tag == RowID) return int(i);
  return -1;
}

// Index 1 is the Library header, so index 2 is item 0. Testing for values below 2 first keeps the
// unsigned conversion from wrapping. The pointer stays valid until the item list changes.
const ThxLibraryItem* ThxLibrarySelector::LibraryItemAtIndex(int Index) const {
  if (Index < 2 || size_t(Index - 2) >= FLibraryItems.size()) return nullptr;
  return &FLibraryItems[size_t(Index - 2)];
}

// Answers the selected item's tag, or -1 if nothing or another kind of row is selected. Index 0
// means no selection, because rows count from 1.
int32_t ThxLibrarySelector::LibrarySelection() const {
  if (!DataSource() || SelectedIndex() == 0) return -1;
  const int64_t id = DataSource()->GetRowID(SelectedIndex());
  if (IndexOfLibraryItem(id) < 0) return -1;
  return int32_t(FRowIDConsts.RowIDFirstLibraryItem - id);
}

void ThxLibrarySelector::SetLibrarySelection(int32_t Tag) {
  for (size_t i = 0; i < FLibraryItems.size(); ++i) {
    if (FLibraryItems[i].Tag != Tag) continue;
    // The index comes from the list and not from the tree. That works because the Library header
    // is the first node and is marked as always expanded.
    const int index = int(i) + 2;
    if (SelectedIndex() != index) SetSelectedIndex(index);
    return;
  }
}

int32_t ThxLibrarySelector::GetLibrarySelectionFromPos(int X, int Y) {
  ThxSelectorLayout* layout = ActiveLayout();
  if (!layout || !DataSource()) return -1;
  // The scroll offsets turn the position in the window into one in the scrolled content, which the
  // layout works with.
  const int index = layout->GetItemIndexFromScreenPos(X + LastHScrollPos(), Y + LastVScrollPos());
  if (index < 1 || index > Count()) return -1;
  const int64_t id = DataSource()->GetRowID(index);
  if (IndexOfLibraryItem(id) < 0) return -1;
  return int32_t(FRowIDConsts.RowIDFirstLibraryItem - id);
}

// ---------------------------------------------------------------------------
// Selection

ThxLibraryType ThxLibrarySelector::GetTypeAtIndex(int Index) {
  if (!FDataSourceLibrary || Index < 1 || Index > Count()) return ltNone;
  return FDataSourceLibrary->GetTypeFromRowID(FDataSourceLibrary->GetRowID(Index));
}

ThxLibraryType ThxLibrarySelector::SelectedType() { return GetTypeAtIndex(SelectedIndex()); }

// Despite its name this is the row id of whatever is selected, including headers, library items
// and online entries. 0 means no selection, so callers check the type or the sign before using it
// as a table row.
int64_t ThxLibrarySelector::SelectedCollection() const {
  return DataSource() && SelectedIndex() ? DataSource()->GetRowID(SelectedIndex()) : 0;
}

// The pointer leads into the selector's own list and is valid until the items change.
const ThxLibraryItem* ThxLibrarySelector::SelectedLibraryItem() const {
  if (!DataSource() || SelectedIndex() == 0) return nullptr;
  const int at = IndexOfLibraryItem(DataSource()->GetRowID(SelectedIndex()));
  return at >= 0 ? &FLibraryItems[size_t(at)] : nullptr;
}

bool ThxLibrarySelector::CanDelete() {
  return ThxBaseSelector::CanDelete() && SelectedType() != ltLibrary;
}

int ThxLibrarySelector::DoOleDragEnter(IhxDataObject& Data, int32_t KeyState, const TPoint& Pt, int32_t& Effect,
                                       bool& AllowDrop) {
  const int result = ThxBaseSelector::DoOleDragEnter(Data, KeyState, Pt, Effect, AllowDrop);
  AllowDrop = true;
  Effect = DropEffectNone;
  return result;
}

// The selection follows the pointer during a drag, over rows that can be selected, while the
// reported effect stays at none.
int ThxLibrarySelector::DoOleDragOver(int32_t KeyState, const TPoint& Pt, int32_t& Effect) {
  const int result = ThxBaseSelector::DoOleDragOver(KeyState, Pt, Effect);
  Effect = DropEffectNone;
  if (DataSource()) {
    const TPoint p = ScreenToItemClient(Pt);
    const int index = GetItemIndexFromPos(p.X, p.Y);
    if (index != 0 && DataSource()->CanSelect(index)) SetSelectedIndex(index);
  }
  return result;
}

bool ThxLibrarySelector::DoDeleteSelected() {
  if (!CanDelete() || !FDataSourceLibrary || !FDataSourceLibrary->DB()) return false;
  // The row and type are taken before the question is asked, so the row deleted is the one the
  // question was about, even if the selection changes while the dialog is open.
  const int64_t row = SelectedCollection();
  const ThxLibraryType type = SelectedType();
  // The other types have no question and are therefore refused, which keeps library items, online
  // entries and missing rows from reaching the delete.
  const char16_t* question = type == ltFolder       ? kDeleteFolderQuestion
                             : type == ltCollection ? kDeleteCollectionQuestion
                                                    : nullptr;
  if (!question) return false;
  if (ThxMessageDlg::hxMessageDlg(question, mtConfirmation, {mbYes, mbNo}, 0, mrNo) != mrYes) return false;
  FDataSourceLibrary->DB()->ExecSQL(FormatSQL(u"DELETE FROM collection WHERE rowid=%d", row));
  return true;
}

// ---------------------------------------------------------------------------
// Adding, moving and editing rows

int64_t ThxLibrarySelector::AddRow(int32_t CollectionType, int64_t UserID) {
  if (!FDataSourceLibrary) return -1;
  // The target comes from the selection, which may lie in the other tree. If user 5 adds a row
  // while a shared folder is selected, the parent becomes the My Collections header instead; a
  // shared row goes the opposite way. So a row's user_id matches the tree it is stored in.
  int64_t parent = FDataSourceLibrary->GetTargetParent(UserID);
  const int64_t header = FDataSourceLibrary->GetRootHeader(parent);
  if (UserID != 0 && header == FRowIDConsts.RowIDCollections)
    parent = FRowIDConsts.RowIDMyCollections;
  else if (UserID == 0 && header == FRowIDConsts.RowIDMyCollections)
    parent = FRowIDConsts.RowIDCollections;
  return FDataSourceLibrary->AddCollectionRow(CollectionType, parent, UserID);
}

int64_t ThxLibrarySelector::AddFolder() { return AddRow(kFolderType, 0); }
int64_t ThxLibrarySelector::AddCollection() { return AddRow(kCollectionType, 0); }
// With no user the id is 0, and this acts just like AddFolder; the same goes for AddMyCollection
// and AddCollection.
int64_t ThxLibrarySelector::AddMyFolder() { return AddRow(kFolderType, UserID()); }
int64_t ThxLibrarySelector::AddMyCollection() { return AddRow(kCollectionType, UserID()); }

int64_t ThxLibrarySelector::AddCollectionItem(ThxSelectorNode* ParentNode) {
  if (!FDataSourceLibrary || !ParentNode) return -1;
  const int64_t id = ParentNode->RowID();
  // A header node answers for itself; other nodes are traced upwards. The header then decides
  // whether the new collection is shared or belongs to the user.
  const int64_t header = id == FRowIDConsts.RowIDCollections || id == FRowIDConsts.RowIDMyCollections
                             ? id
                             : FDataSourceLibrary->GetRootHeader(id);
  const int64_t user = header == FRowIDConsts.RowIDCollections ? 0 : UserID();
  return FDataSourceLibrary->AddCollectionRow(kCollectionType, id, user);
}

bool ThxLibrarySelector::MoveCollection(ThxSelectorNode* ChildNode, ThxSelectorNode* ParentNode) {
  if (!FDataSourceLibrary || !ChildNode || !ParentNode) return false;
  return FDataSourceLibrary->MoveCollection(ChildNode->RowID(), ParentNode->RowID());
}

int64_t ThxLibrarySelector::DuplicateSelectedItem() {
  if (!FDataSourceLibrary) return -1;
  // With nothing selected the id is 0, which DuplicateCollection refuses with -1.
  return FDataSourceLibrary->DuplicateCollection(SelectedCollection());
}

void ThxLibrarySelector::EditItemName(int Index) {
  ThxSelectorLayout* layout = ActiveLayout();
  if (!layout || layout->ViewCount() < 2 || Index < 1) return;
  // View 1 is the one whose name cell was made editable, and it is the view GetRecType assigns to
  // folders and collections.
  if (ThxSelectorContainer* name = layout->Views(1)->GetItemByName(u"name")) name->EditData(Index);
}

void ThxLibrarySelector::EditSelectedItem() {
  if (SelectedIndex() == 0) return;
  ScrollInView(SelectedIndex());
  EditItemName(SelectedIndex());
}

bool ThxLibrarySelector::GetIndexInfo(int Index, ThxBitmap* Image, std::u16string& ImageName,
                                      std::u16string& ImageCollectionName, std::u16string& Title,
                                      std::u16string& Path) {
  if (!FDataSourceLibrary || Index < 1 || Index > Count()) return false;
  return FDataSourceLibrary->GetIndexInfo(Index, Image, ImageName, ImageCollectionName, Title, Path);
}

// ---------------------------------------------------------------------------
// Applying loaded trees

void ThxLibrarySelector::ApplyRefreshedData(std::unique_ptr<ThxDataSourceData> Data) {
  // The base class puts the new tree in place first. Showing the new row needs that tree, and the
  // revision check compares against the revision noted when it was loaded.
  ThxBaseSelector::ApplyRefreshedData(std::move(Data));
  if (!FDataSourceLibrary) return;
  ShowNewRow();
  CheckRevision();
}

void ThxLibrarySelector::ShowNewRow() {
  const int64_t row = FDataSourceLibrary->NewRowID;
  if (row == -1) return;
  // Cleared before the search, so a row is selected and opened for editing once and not again
  // after later refreshes. A row that the new tree lacks is dropped silently.
  FDataSourceLibrary->NewRowID = -1;
  ThxDataSourceData* data = FDataSourceLibrary->Data();
  ThxSelectorNode* node = data && data->UseNodes() ? data->RootNode()->FindNode(row) : nullptr;
  if (!node) return;
  data->RootNode()->ShowNode(node);
  ReapplyData(nullptr);
  // The index is asked for after the node has been shown and the data reapplied, since both can
  // change which rows are listed and where.
  const int index = FDataSourceLibrary->GetIndex(row);
  if (index == 0) return;
  SetSelectedIndex(index);
  Update();
  EditItemName(index);
}

// The check only reads: a deferred transaction sees one consistent state of
// the table without taking the write lock other processes may hold.
void ThxLibrarySelector::CheckRevision() {
  ThxSQLDB* db = FDataSourceLibrary->DB();
  if (!db) return;
  bool reload = false;
  {
    std::lock_guard<ThxCriticalSection> lock(FRevisionLock);
    // Set by each load that has a database, so one check is made per load and other calls leave at
    // once.
    if (!RevisionChanged) return;
    RevisionChanged = false;
    const int64_t key = int64_t(FResourceType);
    try {
      db->BeginTransaction();
      try {
        // A difference means the table changed after the load noted its revision, so the tree is
        // out of date. If they are equal, a monitor is registered starting from that revision,
        // with no gap in which a change could slip by.
        if (FDataSourceLibrary->CurrentRevision() != FDataSourceLibrary->LastRevision)
          reload = true;
        else
          db->AddRevisionMonitor(kCollectionTable, MsgHandle(), key, int32_t(FDataSourceLibrary->LastRevision), key);
      } catch (...) {
        db->Rollback();
        throw;
      }
      // There is nothing to commit, so the transaction is simply ended by a rollback on the normal
      // path too.
      db->Rollback();
    } catch (const std::exception&) {
      // Unreadable now: the next load checks again.
    }
  }
  // The refresh starts after the lock is released, because the load takes the same lock to note
  // its revision.
  if (reload) RefreshData();
}

}  // namespace zv
