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
#include <vector>

#include "HX.Base.h"
#include "HX.Field.h"
#include "ZV.PresentationsFileConvert.h"
#include "ZV.PresentationsTypes.h"

namespace zv {

class ThxSQLDB;
class ThxPropertySet;
class ThxShowController;
class ThxPresentation;
class ThxSlide;
class ThxDataSet;
class ThxShowResource;
class TzvFileMgr;
class ThxElementPainter;

// A resource or media item between rows and the model: one dataset per
// table, each with one current row, at fixed positions.
using ThxDataSetList = std::vector<std::unique_ptr<ThxDataSet>>;
std::vector<ThxDataSet*> DataSetPointers(const ThxDataSetList& List);

// The file fields of an image-class resource (image, video, audio,
// PowerPoint): the file used now, where it came from (path-token form), its
// SHA-256 hex, and the one-shot requests to copy or move it into the
// database's media folder and then point the resource at the stored copy.
struct ThxResourceFile {
  std::u16string FileName;
  std::u16string OrgFileName;
  std::u16string FileHash;
  int64_t FileSize = 0;
  double ModifiedDate = 0;  // the file's time stamp (local time)
  bool CopyFile = false;
  bool MoveFile = false;
  bool UpdatePath = false;
};
// How the resource rows reach those fields; the resource classes register
// it. Get answers false for a resource without file fields; Set changes them
// (and spoils the resource hash).
struct ThxResourceFileAccess {
  std::function<bool(ThxShowResource& Resource, ThxResourceFile& File)> Get;
  std::function<void(ThxShowResource& Resource, const ThxResourceFile& File)> Set;
};
void RegisterResourceFileAccess(ThxResourceFileAccess Access);

// The storage's services for the media resources, registered with the model
// and the loader at start-up: path forms over the file manager's path tokens
// (the process-wide manager where a resource passes none; a path without a
// token is left as it is) and the file fields of the picture, video and
// audio resources. Unregister takes both back.
void RegisterMediaStorage();
void UnregisterMediaStorage();

// Which DVD bookmarks fit this system; the DVD layer registers it.
// Condition gives the SQL condition on bookmark_os_ver for the bookmarks
// made for this system (Wide false) or any usable one (Wide true);
// OSVersion is the code new bookmarks are stored with. Without one no
// bookmark is strict, every one is wide, and new ones are stored with 0.
struct ThxDVDBookmarkFilter {
  std::function<std::u16string(bool Wide)> Condition;
  int32_t OSVersion = 0;
};
void RegisterDVDBookmarkFilter(ThxDVDBookmarkFilter Filter);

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

  // A new resource of the kind with the uid; null for a kind without class.
  static std::unique_ptr<ThxShowResource> CreateResource(ThxShowResourceType ResourceType, const std::u16string& UID);
  // The media library's SELECT, without a WHERE clause.
  static std::u16string GetMediaSQL();
  // One media row, or with RowID 0 the template of a new one.
  static std::unique_ptr<ThxDataSet> MediaDBToDataSet(ThxSQLDB& DB, int64_t RowID);
  // The media dataset list of row RowID (its type read from the row), or
  // with RowID 0 the template of a new item of MediaType.
  static ThxDataSetList MediaDBToResourceDataSetList(ThxSQLDB& DB, int64_t RowID, ThxMediaType MediaType);
  // A new resource of the media type describing a file on disk (a link is
  // followed): new uid, the file's name as title, where it came from, its
  // size and time stamp, fresh revisions. Null when the file is not found.
  static std::unique_ptr<ThxShowResource> MediaFileToResource(TzvFileMgr* FileMgr, ThxSQLDB* DB,
                                                              const std::u16string& FileName, ThxMediaType MediaType);
  // The resource of a media library row; null for no row or a kind
  // without class.
  static std::unique_ptr<ThxShowResource> MediaDBToResource(TzvFileMgr* FileMgr, ThxSQLDB& DB, int64_t RowID);
  // Writes a media dataset list: updates row RowID, or inserts with 0. The
  // media row id.
  static int64_t DataSetListToMediaDB(ThxSQLDB& DB, ThxDataSetList& List, int64_t RowID, ThxMediaType MediaType);
  // Writes the painter's media resource into the library, over the row of
  // its uid when there is one; 0 when the resource is no media kind.
  static int64_t PainterToMediaDB(ThxSQLDB& DB, ThxElementPainter* Painter);
  // The resource dataset list of row RowID (its type read from the row),
  // or with RowID 0 the template of a new resource of ResourceType.
  static ThxDataSetList DBToResourceDataSetList(TzvFileMgr* FileMgr, ThxSQLDB& DB, int64_t RowID,
                                                ThxShowResourceType ResourceType);
  // The resource of row RowID with its row id set; null for no row.
  static std::unique_ptr<ThxShowResource> DBToResource(TzvFileMgr* FileMgr, ThxSQLDB& DB, int64_t RowID,
                                                       const std::u16string& MediaPath,
                                                       const std::u16string& MediaPathAlt);
  // Writes the resource's rows; an equal resource already stored (same
  // hash and the same rows) shares its rows, which are updated. A media
  // file is copied or moved into the media folder (a package's "media"
  // beside its database when StandAloneDB, else the library media folder)
  // when asked, and named by a file row; a file row's stored name is used
  // only when it is a plain file name. The row id of the resource row; 0
  // for a null resource.
  static int64_t ResourceToDB(TzvFileMgr* FileMgr, ThxSQLDB& DB, ThxShowResource* Resource, bool StandAloneDB);
  // The presentation row by row id (GroupLevel -1) or by group level; 0
  // when none.
  static int64_t DBToPresentationData(ThxSQLDB& DB, int64_t RowID, int GroupLevel, std::u16string& UID,
                                      std::u16string& RevUID);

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
