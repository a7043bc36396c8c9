// The song library list: the rows of the song table of the profile's song
// database, narrowed by the chosen collection and the search text, sorted
// by a column, edited in place; it deletes songs, removes them from
// collections and adds them to presentations.
//
// ThxDataSourceSong loads the row ids on the selector's refresh thread over
// its own connection ("Songs.db" with "SongKeys.db", "SongWords.db" and
// "PresentationLayouts.db" attached) and reads and writes song rows on the
// main thread; ThxSongSelector is the control. Guarantees:
// - the sort field and the asked field names reach the statements only as
//   quoted plain column names; other names are left out;
// - the list follows the song table: a change by another connection,
//   process or computer reaches it through the revision monitor of the song
//   table; the check after a load only reads (a deferred transaction that is
//   always rolled back), so it never waits for another machine's write lock;
// - an in-place edit is stored in one transaction with its search keys, a
//   cleared store vendor id and new revisions; a failure rolls back and
//   raises; the history of a song that has one gets the new details;
// - a permanent deletion removes the songs, their search keys and words
//   and their layout presentations in one transaction; when it fails the
//   caller is told why, nothing is removed, the result is false and the
//   cached thumbnails stay;
// - the refresh thread and the main thread share only FDB (serialised by
//   its own locks) and, under FRevisionLock, the revision fields.
// Lock order: FRevisionLock before FDB's statement lock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "HX.Sync.h"
#include "HX.WordKeysTypes.h"
#include "HXctrl.BaseSelector.h"

namespace zv {

class ThxSQLDB;
class ThxPresentation;
class ThxSlideThumbnailBuilder;
class ThxSongSelector;

// Texts of the song list.
extern const char16_t* const sSongTitle;
extern const char16_t* const sSongAuthor;
extern const char16_t* const sSongCopyright;
extern const char16_t* const sSongAdministrator;
extern const char16_t* const sSongNumber;
extern const char16_t* const sSongWords;

// The six searchable song fields, in their fixed order, with their captions.
const ThxWordKeyFlagsArray& SongSearchFields();

class ThxDataSourceSong : public ThxDataSourceSelector {
 public:
  // Opens the song databases of DataPath; raises when "Songs.db" is missing.
  ThxDataSourceSong(ThxSongSelector* ParentSelector, const std::string& DataPath);
  // Ends the refresh thread, then removes the monitors before the
  // connection closes.
  ~ThxDataSourceSong() override;

  ThxSQLDB* DB() const { return FDB.get(); }
  const std::string& DataPath() const { return FDataPath; }
  // The song table as the revision machinery names it ("main.song").
  const std::u16string& SongTable() const { return FSongTable; }
  // Guarded by the selector's revision lock.
  int64_t LastRevision() const { return FLastRevision; }

  void LoadRowIDs(ThxThread* Thread, ThxSelectorRefreshOptions Options, ThxDataSourceData& NewData,
                  int32_t SearchFlag, const std::u16string& SearchText) override;
  // Raises when the edit could not be stored (everything rolled back).
  bool SaveEditedRow(ThxDataSet& Data, int64_t RowID) override;
  bool DoPrepareRowData(int Index, const std::vector<std::u16string>& FieldNames, ThxDataSet& Data) override;
  void RevisionChanged(int64_t Tag, int64_t NewRevision) override;
  bool LookUpValue(int Cell, std::u16string& Text, int& NewCaretPosition) override;
  void UpdateLocatorValue() override;
  void IncludeIdsInCollection(const ThxInt64List& Ids, int64_t CollectionID) override;
  void ExcludeIdsInCollection(const ThxInt64List& Ids, int64_t CollectionID) override;

  // The quick locate: the first song in sort order whose sort field starts
  // with Text (in the whole library only the very first one, which must be
  // shown); Text becomes its value and it is selected. False when none.
  bool LocateValue(std::u16string& Text);

 private:
  ThxSongSelector* FParentSelector;
  std::string FDataPath;
  std::unique_ptr<ThxSQLDB> FDB;
  std::u16string FSongTable;
  int64_t FLastRevision = 0;
};

class ThxSongSelector : public ThxBaseSelector {
 public:
  explicit ThxSongSelector(ThxComponent* AOwner);
  ~ThxSongSelector() override;

  // The profile's data folder; the first call initialises the selector.
  const std::string& DataPath() const { return FDataPath; }
  void SetDataPath(const std::string& Value);
  // Releases the data (profile change); the next SetDataPath initialises
  // again.
  void DeInit();
  bool ValuesInited() const { return FValuesInited; }

  ThxDataSourceSong* DataSourceSong() const { return FDataSourceSong.get(); }
  ThxCriticalSection& RevisionLock() { return FRevisionLock; }
  // A load read a revision that is not monitored yet (RevisionLock).
  bool FRevisionChanged = false;
  // The cache whose thumbnails a permanent deletion drops (not owned; null:
  // none to drop).
  void SetThumbnailBuilder(ThxSlideThumbnailBuilder* Value) { FThumbnailBuilder = Value; }

  // The selected songs' presentations inserted at Index, in display order;
  // Index comes back past them.
  void AddSelectedToPresentationAtIndex(ThxPresentation* Destination, int& Index);
  ThxWordKeyFlagsArray GetWordKeyFlagsArray() const;
  // Bumps the revisions of the selected songs and their slides, so every
  // view builds them again; raises on failure (rolled back).
  void RefreshSelected();
  // The selected songs deleted from the library; false, with the reason
  // shown, when they could not be (nothing is removed then).
  bool DeletePermanently(const std::vector<int64_t>& RowIDs);

  void InitSelector() override;
  void InitLocator() override;
  void DoThemeChanged() override;
  void ApplyRefreshedData(std::unique_ptr<ThxDataSourceData> Data) override;
  void RefreshMenuClick(ThxComponent* Sender) override { RefreshSelected(); }
  bool DoDeleteSelected() override;

 private:
  void InitSelectorColors();
  void CheckRevision();

  std::unique_ptr<ThxDataSourceSong> FDataSourceSong;
  ThxCriticalSection FRevisionLock;
  std::string FDataPath;
  bool FValuesInited = false;
  ThxSlideThumbnailBuilder* FThumbnailBuilder = nullptr;
};

}  // namespace zv
