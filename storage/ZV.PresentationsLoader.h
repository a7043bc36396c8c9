// The converter between the database rows of presentations and the
// presentation model, shared by every database that stores presentations
// (the presentation, theme and song-layout libraries, schedules and the
// "main.db" of a package); the version check of such a database; the typed
// key/value rows that slide, element and presentation properties live in.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "HX.Base.h"
#include "HX.Field.h"
#include "ZV.PresentationsFileConvert.h"

namespace zv {

class ThxSQLDB;
class ThxPropertySet;
class ThxShowController;
class ThxPresentation;
class ThxSlide;

class ThxPresentationsLoader : public ThxObject {
 public:
  ThxPresentationsLoader();
  ~ThxPresentationsLoader() override;
  ThxPresentationsLoader(const ThxPresentationsLoader&) = delete;
  ThxPresentationsLoader& operator=(const ThxPresentationsLoader&) = delete;

  // Song loading: the song database kept open over several song operations,
  // and with WantShowController a private show controller whose presentation
  // list owns the presentations built meanwhile. Opening again first closes
  // what the earlier opening made.
  void InitSongLoading(const std::string& DataPath, bool WantShowController, bool WantKeys);
  // The show layer registers how a private show controller is made; with
  // none registered song loading has no controller.
  using ShowControllerMaker = std::function<std::unique_ptr<ThxShowController>()>;
  static void RegisterShowControllerMaker(ShowControllerMaker Maker);
  void FreeSongLoading();
  ThxSQLDB* SongDB() const { return FSongDB.get(); }
  ThxShowController* ShowController() const { return FShowController.get(); }
  bool Importing() const { return FImporting; }
  void SetImporting(bool Value) { FImporting = Value; }

  // The song database of a data folder: Songs.db as the main file with
  // SongWords.db, the layouts file when WantLayout and SongKeys.db when
  // WantKeys attached; the song table is registered for revision bumps.
  // None when the folder has no song files.
  static std::unique_ptr<ThxSQLDB> OpenSongDB(const std::string& DataPath, bool WantLayout, bool WantKeys);

  // Replaces the content of PropertySet with the stored sections of LinkID.
  // Keys beginning with "$" never come back, keys beginning with "@" only
  // with WantChangeFlag. A value that does not parse as its stored type, or
  // an unknown type, raises EConvertError; a NULL value reads as a null
  // value of its type.
  static void ReadProperties(ThxSQLDB& DB, const std::u16string& GroupTable, const std::u16string& PropertyTable,
                             int64_t LinkID, ThxPropertySet& PropertySet, bool WantChangeFlag);
  // Appends the sections of PropertySet (top-level values that are not
  // sections are not stored) as rows for LinkID, in the caller's transaction.
  void WriteProperties(ThxSQLDB& DB, const std::u16string& GroupTable, const std::u16string& PropertyTable,
                       int64_t LinkID, ThxPropertySet& PropertySet);
  // The stored text of one value, without type conversion; empty when the
  // section or the key is absent, null for a NULL value.
  static ThxVariant ReadProperty(ThxSQLDB& DB, const std::u16string& GroupTable, const std::u16string& PropertyTable,
                                 int64_t LinkID, const std::u16string& Section, const std::u16string& FieldName);

 private:
  std::unique_ptr<ThxSQLDB> FSongDB;
  std::unique_ptr<ThxShowController> FShowController;
  bool FImporting = false;
};

// The format version of a presentation database and what it needs.
class ThxPresentationInfo {
 public:
  // Read from the file FileName when it is not empty (opened for the read
  // only), else from DB. A missing file is not valid; a database without a
  // readable info row is valid and must be converted.
  ThxPresentationInfo(ThxSQLDB* DB, const std::string& FileName);
  void Clear();

  bool Valid = false;
  std::u16string Version = u"6.A.0";
  std::u16string VersionMin = u"6.A.0";
  TzvDatabaseConvertType ConvertType = ctNone;

 private:
  void Read(ThxSQLDB& DB);
};

// What a connection update does with the rows that refer to a theme or a
// media file.
enum ThxUpdateAction : int {
  utaUpdate = 0,  // refresh: spoil thumbnails and bump revisions
  utaDelete = 1,  // the referenced thing is gone
  utaCheck = 2,   // only answer whether any reference exists
  utaAdd = 3,     // a file appeared: relink references that lack their file
};

// Whether an open presentation shows the same revision as another copy:
// both absent, or equal uids, revision uids, layout revisions and desired
// thumbnail revisions (spoiled revisions are drawn fresh first).
bool SamePresentationRevision(ThxPresentation* A, ThxPresentation* B);
// Both present with equal layout and desired thumbnail revisions.
bool SameSlideRevision(ThxSlide* A, ThxSlide* B);

}  // namespace zv
