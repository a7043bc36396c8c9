// ThxDataSourceSong: the song rows the list shows, their row data, in-place
// edits and the quick locate.
#include <exception>
#include <memory>

#include "HX.Collections.h"
#include "HX.DataSet.h"
#include "HX.Files.h"
#include "HX.Streams.h"
#include "HX.GUID.h"
#include "HX.SQLiteDB.h"
#include "HX.SearchUtils.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HX.Thread.h"
#include "HXctrl.Locator.VCL.h"
#include "HXctrl.IncEdit.VCL.h"
#include "ZV.DBSchemas.h"
#include "ZV.LibraryListCommon.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ProfileDB.h"
#include "ZV.SongActivity.h"
#include "ZVctrl.SongSelector.VCL.h"

namespace zv {

const char16_t* const sSongTitle = u"Title";
const char16_t* const sSongAuthor = u"Author";
const char16_t* const sSongCopyright = u"Copyright";
const char16_t* const sSongAdministrator = u"Administrator";
const char16_t* const sSongNumber = u"Song Number";
const char16_t* const sSongWords = u"Words";

const ThxWordKeyFlagsArray& SongSearchFields() {
  // The storage layer's table of the song keys, with the captions of the
  // search bar's field menu.
  static const ThxWordKeyFlagsArray fields = [] {
    // Captions are paired with the storage layer's keys by position alone, so both lists must keep
    // the same order. The loop stops at the shorter list, and a key beyond the sixth keeps the
    // caption it came with.
    ThxWordKeyFlagsArray list = SongWordKeyFlags();
    const char16_t* const captions[] = {sSongTitle, sSongAuthor, sSongCopyright,
                                        sSongAdministrator, sSongNumber, sSongWords};
    for (size_t i = 0; i < list.size() && i < std::size(captions); ++i) list[i].Caption = captions[i];
    return list;
  }();
  return fields;
}

namespace {

// Without a thread there is nothing to cancel, so a null pointer counts as not aborted.
bool Aborted(const ThxThread* Thread) { return Thread && Thread->Terminated(); }

// The index of the last search field, which is -1 for an empty table.
int HighIndex() { return static_cast<int>(SongSearchFields().size()) - 1; }

}  // namespace

ThxDataSourceSong::ThxDataSourceSong(ThxSongSelector* ParentSelector, const std::string& DataPath)
    : ThxDataSourceSelector(ParentSelector, false), FParentSelector(ParentSelector), FDataPath(DataPath) {
  const int files[] = {ldbSongs, ldbSongKeys, ldbSongWords, ldbPresentationLayouts};
  const std::string songs = AddPathDelimiter(DataPath) + DatabaseFileName(ldbSongs);
  // Without the song file the set would open another file as the main one.
  if (!FileExists(songs)) throw EFOpenError("Cannot open the song library \"" + songs + "\"");
  FDB = TzvDatabase::OpenFileTypeDB(DataPath, files);
  if (!FDB) throw EFOpenError("Cannot open the song library \"" + songs + "\"");
  // The same qualified name is registered here and asked for in LoadRowIDs; the two must agree for
  // the revision check to work.
  FSongTable = FDB->SQLDBPrefix(DatabaseAliasName(ldbSongs)) + u".song";
  FDB->AddRevisionTableToUpdate(FSongTable, 0);
}

ThxDataSourceSong::~ThxDataSourceSong() {
  // The refresh is ended first because LoadRowIDs works through FDB, and the monitors are removed
  // while FDB still exists.
  EndRefresh();
  FDB->RemoveAllMonitors();
  FDB.reset();
}

// Fills two lists: the base ids hold every song in sort order, and the visible ids start as a copy
// that the search and collection then narrow. An aborted thread returns early and leaves NewData
// partly filled.
void ThxDataSourceSong::LoadRowIDs(ThxThread* Thread, ThxSelectorRefreshOptions Options, ThxDataSourceData& NewData,
                                   int32_t SearchFlag, const std::u16string& SearchText) {
  const ThxDataSourceData* current = ShownData();
  if (Aborted(Thread)) return;
  if (Options & (sroData | sroCollection | sroSort)) {
    {
      std::lock_guard<ThxCriticalSection> lock(FParentSelector->RevisionLock());
      FParentSelector->FRevisionChanged = true;
      // The revision is read before the ids. A change that lands between the two steps then still
      // differs from FLastRevision and leads to another refresh, whereas reading it afterwards
      // would hide that change.
      FLastRevision = FDB->GetRevision(FSongTable, 0);
    }
    FDB->ExecSQLWithIntArray(u"SELECT rowid FROM song" + GetOrderByClause(NewData), *NewData.BaseIDs(), slaCopy,
                             false);
  } else if (current) {
    // When neither the data, the collection nor the sort changed, the shown base ids are still
    // right and the song table need not be queried again.
    NewData.BaseIDs()->Assign(*current->BaseIDs(), slaCopy);
  }
  if (Aborted(Thread)) return;
  NewData.VisibleIDs()->Assign(*NewData.BaseIDs(), slaCopy);

  NarrowLibraryRowIDs(Thread, Options, NewData, current, *FDB, u"song", SongSearchFields(), FDataPath, SearchFlag, SearchText);
}

bool ThxDataSourceSong::DoPrepareRowData(int Index, const std::vector<std::u16string>& FieldNames,
                                         ThxDataSet& Data) {
  const ThxDataSourceData* data = this->Data();
  // Index counts from 1, so row 1 is item 0 of the visible ids, and both 0 and Count() + 1 are
  // refused.
  if (!data || Index < 1 || Index > data->VisibleIDs()->Count()) return false;
  std::u16string fields;
  // Each name brings its own leading comma, so an empty list still gives a valid "SELECT rowid".
  // The row id is left out here because the query already selects it, and names that are not plain
  // SQL names are dropped silently.
  for (const std::u16string& name : FieldNames)
    if (!name.empty() && name != u"rowid" && IsPlainSQLName(name)) fields += u"," + QuoteSQLName(name);
  const int64_t row_id = int64_t(data->VisibleIDs()->Items(Index - 1));
  FDB->ExecSQLWithTable(FormatSQL(u"SELECT rowid %s FROM song WHERE rowid=%d LIMIT 1", fields, row_id), Data, false);
  return Data.First();
}

// Saves the search keys, the song row and the presentation built from it in one transaction, so
// that a failure in any of them undoes all and is thrown on to the caller.
bool ThxDataSourceSong::SaveEditedRow(ThxDataSet& Data, int64_t RowID) {
  // A row id that came with the data is overwritten, so the update below hits RowID and no other
  // song. If the field is absent, it is added after the word keys are done.
  if (ThxField* key = Data.FindField(u"rowid")) key->SetAsInt64(RowID);
  ThxSongData song;
  FDB->BeginTransactionImmediate();
  try {
    UpdateWordKeys(*FDB, Data, FDB->SQLDBPrefix(DatabaseAliasName(ldbSongKeys)), HighIndex(), SongSearchFields(),
                   RowID);
    if (!Data.FindField(u"rowid")) Data.AddDefaultField(u"rowid", dtInt64, false)->SetAsInt64(RowID);
    // Only the song table's own columns are written, each quoted.
    for (int i = 0; i < Data.FieldCount(); ++i)
      if (!IsPlainSQLName(Data.GetField(i)->FieldName()))
        throw Exception(u"The column name \"" + Data.GetField(i)->FieldName() + u"\" is not valid");
    FDB->Update(Data, u"song", u"rowid");
    ThxGUID& guid = GetGlobalGUID();
    const int64_t layout_revision = int64_t(guid.GetSeq64Int());
    const int64_t revision = int64_t(guid.GetSeq64Int());
    // Runs after the update of the row, so these values win over any that Data carried in the same
    // columns.
    FDB->ExecSQL(FormatSQL(u"UPDATE song SET vendor_id=0, layout_revision=%d, revision=%d WHERE rowid=%d",
                           layout_revision, revision, RowID));
    // The song is read back inside the transaction and so includes the edit and the new revisions.
    // If the returned RowID differs, the presentation and the history are skipped, but the edit is
    // still committed.
    song = ThxPresentationsLoader::SongDBToSongData(*FDB, RowID, true);
    if (song.RowID == RowID) ThxPresentationsLoader::SongDataToPresentationDB(*FDB, song);
    FDB->Commit();
  } catch (...) {
    FDB->Rollback();
    throw;
  }
  // The history is a separate database, so it is written only once the edit is committed. Its
  // result is ignored: a failure there returns false and leaves the saved edit in place.
  if (song.RowID == RowID) GetSongActivity().WriteSongAction(FDataPath, song, true, saCopy);
  return true;
}

void ThxDataSourceSong::RevisionChanged(int64_t, int64_t NewRevision) {
  bool changed;
  {
    std::lock_guard<ThxCriticalSection> lock(FParentSelector->RevisionLock());
    // FLastRevision was stored by the latest load, so a notice about a revision the list already
    // holds causes no refresh.
    changed = NewRevision != FLastRevision;
  }
  // The lock is released before this call because LoadRowIDs takes the same lock during a refresh.
  if (changed) RefreshData();
}

bool ThxDataSourceSong::LookUpValue(int, std::u16string& Text, int&) { return LocateValue(Text); }

// Searches the column the list is sorted by for values that start with Text: "Ama" becomes the
// pattern "Ama%". The matches come in the list's own order, and LocateFirstShown picks the row
// from them. A sort field that is not a plain SQL name finds nothing, as it would go into the
// statement as a column.
bool ThxDataSourceSong::LocateValue(std::u16string& Text) {
  const ThxDataSourceData* data = Data();
  const std::u16string& sort = SortField();
  if (!data || !IsPlainSQLName(sort)) return false;
  const std::u16string column = QuoteSQLName(sort);
  std::u16string sql = FormatSQL(u"SELECT rowid, %s FROM song WHERE %s like %s", column, column,
                                 SingleQuoted(Text + u"%")) +
                       GetOrderBy();
  if (Selector()->LibraryID() != -1) sql += u" LIMIT 1";
  return LocateFirstShown(*this, *FDB, sql, Text);
}

void ThxDataSourceSong::UpdateLocatorValue() { UpdateLibraryLocator(*FParentSelector, SortField()); }

void ThxDataSourceSong::IncludeIdsInCollection(const ThxInt64List& Ids, int64_t CollectionID) {
  const ThxDataSourceData* data = Data();
  // Before the first load there are no base ids, and null is passed in their place. The inherited
  // method follows once the loader has returned, so it does not run if the loader throws.
  ThxCollectionLoader::IncludeCollectionIds(Ids, data ? data->BaseIDs() : nullptr, lrtSongs, FDataPath,
                                            CollectionID);
  ThxDataSourceSelector::IncludeIdsInCollection(Ids, CollectionID);
}

void ThxDataSourceSong::ExcludeIdsInCollection(const ThxInt64List& Ids, int64_t CollectionID) {
  const ThxDataSourceData* data = Data();
  // Mirrors IncludeIdsInCollection, with the same null for a list not loaded yet and the same
  // order of the two calls.
  ThxCollectionLoader::ExcludeCollectionIds(Ids, data ? data->BaseIDs() : nullptr, lrtSongs, FDataPath,
                                            CollectionID);
  ThxDataSourceSelector::ExcludeIdsInCollection(Ids, CollectionID);
}

}  // namespace zv
