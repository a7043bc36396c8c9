// The converter between the database rows of presentations and the
// presentation model, shared by every database that stores presentations
// (the presentation, theme and song-layout libraries, schedules and the
// "main.db" of a package); the version check of such a database; the typed
// key/value rows that slide, element and presentation properties live in;
// the song data record, the item hashes by which schedules tell a changed
// library item, and the revision raisers; and the builders that make
// presentations in memory (new, blank, PowerPoint, web, media, song and
// scripture presentations) or bring a shown one up to date.
//
// Guarantees of the reader and writer:
// - A presentation read into a list is either whole or gone: a failed read
//   removes and frees what it had built before the error passes on.
// - A writer runs inside its own (possibly nested) transaction; when it
//   fails, none of its rows stay, even if the caller's transaction commits.
// - A stored row id is kept on rewrite only when no other row holds it, so
//   a rewrite never replaces a slide of another presentation.
// - Theme rows are followed only when they are of a theme type, so a slide
//   naming its own presentation as its theme cannot recurse.
//
// Guarantees of the builders:
// - A builder that locks a show controller begins its update after the
//   lock and ends it before letting the lock go, also on an error; two
//   controllers are locked together, never one after the other.
// - The builders of a presentation of one resource and of scripture take a
//   presentation they built into a list out of it again, and free it, when
//   they fail.
// - A resource handed to a builder belongs to it from then on; one that an
//   element already holds stays there and the builder's element takes a
//   copy, so that no resource is ever held by two painters.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HX.Base.h"
#include "HX.Colors.h"
#include "HX.AdvEditFormatTypes.h"
#include "HX.Field.h"
#include "HX.Geometry.h"
#include "ZV.PresentationsFileConvert.h"
#include "ZV.PresentationsTypes.h"

namespace zv {

class ThxSQLDB;
class ThxPresentationList;
class ThxInt64List;
class ThxPropertySet;
class ThxShowController;
class ThxPresentation;
class ThxSlide;
class ThxSlideElement;
class ThxDataSet;
class ThxShowResource;
class TzvFileMgr;
class ThxElementPainter;
class ThxBitmap;
class IhxDPIHelper;
class TaeTextAttributes;
class TaeParagraphAttributes;
class TaeTextData;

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
// The file fields of a resource through the registered access; false for a
// resource without them or with no access registered.
bool GetResourceFileFields(ThxShowResource& Resource, ThxResourceFile& File);
// The typed table of a resource kind ("resource_image" ...); empty for a
// kind without one.
std::u16string ResourceTypedTableName(ThxShowResourceType Type);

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

// The token rows of a presentation: the live output owns the token stores
// and registers how a presentation's store is filled from and written to
// the token table of a presentation database. Using the loader's reader or
// writer with none registered raises an exception naming this
// registration; an empty one takes it back.
struct ThxPresentationTokenRows {
  std::function<void(ThxSQLDB& DB, int64_t PresentationID, ThxPresentation& Presentation)> LoadFromDB;
  std::function<void(ThxSQLDB& DB, int64_t PresentationID, ThxPresentation& Presentation)> SaveToDB;
};
void RegisterPresentationTokenRows(ThxPresentationTokenRows Rows);
// The loader's services to the model (the insertion of one presentation's
// slides into another, the colour and gradient edits of an element's
// layer), registered at start-up; Unregister takes them back.
void RegisterLoaderModelServices();
void UnregisterLoaderModelServices();
const ThxPresentationTokenRows& CheckedPresentationTokenRows();

// A song between the song library, the song history, the loader and the
// helper program.
struct ThxSongData {
  int64_t RowID = 0;
  int64_t PresentationID = 0;
  std::u16string ItemUID;
  std::u16string GlobalUID;
  std::u16string Title, Author, Copyright, Administrator, Description, Tags, ReferenceNumber;
  int64_t VendorID = 0;
  std::u16string Words;
  bool PlainText = false;
  int64_t LayoutRev = 0;
  int64_t Revision = 0;
  std::u16string SlideUIDs;
  std::vector<uint64_t> SlideLayoutRevs;
  std::vector<uint64_t> SlideRevisions;
};
using ThxSongDataArray = std::vector<ThxSongData>;

// What a connection update does with the rows that refer to a theme or a
// media file.
enum ThxUpdateAction : int {
  utaUpdate = 0,  // refresh: spoil thumbnails and bump revisions
  utaDelete = 1,  // the referenced thing is gone
  utaCheck = 2,   // only answer whether any reference exists
  utaAdd = 3,     // a file appeared: relink references that lack their file
};

// The verses of the scripture selector as the scripture builders read
// them; the libraries register theirs, tests a small table. Indexes are
// 1-based.
struct ThxScriptureRun {
  int Translation = -1;
  int Book = 0;
  int Chapter = 0;
  int Verse = 0;
  int ThruVerse = 0;  // 0: the run is the one verse
};
class IhxScriptureVerses {
 public:
  virtual ~IhxScriptureVerses() = default;
  virtual int Count() = 0;
  virtual bool Selected(int Index) = 0;
  // The verse's run, widened to the selected verses of its chapter around it.
  virtual ThxScriptureRun RunAt(int Index) = 0;
  // The translation's abbreviation; false when it is not loaded or not valid.
  virtual bool TranslationAbbreviation(int Translation, std::u16string& Abbreviation) = 0;
  virtual std::u16string BookName(const ThxScriptureRun& Run, bool Alternative) = 0;
  virtual std::u16string VerseText(int Index) = 0;
};
// One run of selected verses of one chapter with their texts.
struct ThxGatheredScripture {
  std::u16string Translation, BookName, AbbrevName;
  int ChapterNo = 0, VerseNo = 0, ThruVerse = 0;
  bool HasThruVerse = false;
  std::vector<std::u16string> Verses;
  ThxScriptureRun Run;
};

// Where a passage's reference goes (the "Reference_Location" setting).
enum ThxScriptureReferenceLocation : int { srfBeforeSlide = 0, srfAfterSlide = 1, srfGroup = 2 };

// How the gathered verses are flowed into slide texts.
struct ThxScriptureFlowSettings {
  bool EnableFlow = false;
  bool ShowCompletePassage = false;
  ThxScriptureReferenceLocation ReferenceLocation = srfBeforeSlide;
  bool ShowReference = false;
  bool ShowEntireReference = true;  // book names in full
  bool OneVersePerSlide = false;
  bool VerseNumbers = false;
  ThxFormatElementTargetDims TargetDims;
  int MinFontPt = -1;  // -1: no lower limit
  int MaxFontPt = 0;
};
// The text styles of a scripture element: 203 for the verse numbers, 201
// for the passage and 202 for the reference (null where the element has no
// such style).
struct ThxScriptureStyles {
  std::unique_ptr<TaeTextAttributes> VerseNumberText;
  std::unique_ptr<TaeParagraphAttributes> ScripturePara;
  std::unique_ptr<TaeTextAttributes> ScriptureText;
  std::unique_ptr<TaeParagraphAttributes> ReferencePara;
  std::unique_ptr<TaeTextAttributes> ReferenceText;
};
// One slide's worth of a flowed passage.
struct ThxFlowedScripture {
  std::unique_ptr<TaeTextData> TextData;  // null or empty: no text
  std::u16string Reference;
  int64_t RangeID = 0;
};
// The flow of verses into slide texts for an element; the scripture
// library registers it, tests one item per group. Building scripture with
// none registered raises an exception naming this registration.
class IhxScriptureFlow {
 public:
  virtual ~IhxScriptureFlow() = default;
  virtual std::vector<ThxFlowedScripture> Flow(IhxDPIHelper& DPIHelper,
                                               const std::vector<ThxGatheredScripture>& Groups,
                                               const ThxScriptureFlowSettings& Settings, ThxSlideElement& Element,
                                               const ThxScriptureStyles& Styles) = 0;
};
void RegisterScriptureFlow(std::shared_ptr<IhxScriptureFlow> Flow);

// Runs Work inside an immediate transaction of its own: committed when it
// ends, rolled back (only its own rows when nested in the caller's) when it
// raises, and the error passed on.
void RunInOwnTransaction(ThxSQLDB& DB, const std::function<void()>& Work);

// Holds a show controller (which may be absent) locked and updating for a
// scope, so that its prepare and render threads never see a half-built
// presentation; the update ends before the lock goes, also on an error.
class ThxScopedControllerUpdate {
 public:
  explicit ThxScopedControllerUpdate(ThxShowController* Controller);
  // The controller of the list, when it has one.
  explicit ThxScopedControllerUpdate(ThxPresentationList* List);
  ~ThxScopedControllerUpdate() noexcept(false);
  ThxScopedControllerUpdate(const ThxScopedControllerUpdate&) = delete;
  ThxScopedControllerUpdate& operator=(const ThxScopedControllerUpdate&) = delete;

 private:
  ThxShowController* FController;
};

// What an import does when the item is already in the library; passed in
// and out: afterwards it says what was done (None: the stored item kept,
// Replace: overwritten, Add: added, AddNew: added as a separate copy).
enum class ThxImportFlag { None, Replace, Add, AddNew, AddIfNotExist };

// The media files a presentation brings into the libraries, one media
// dataset list per resource uid (position 0 also carries resource_uid,
// resource_type and resource_filename); the list owns its items.
class ThxMediaImportList {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  ThxDataSetList& Items(int Index) { return FItems[static_cast<size_t>(Index)]; }
  // The item whose resource_uid is UID (exact comparison); -1 when none.
  int IndexOf(const std::u16string& UID) const;
  // Adds or replaces the item of the painter's media resource (video,
  // image, feed, DVD, audio): a listed item is replaced with Force or by a
  // later modified one. With WantNew the item gets a new uid. Its index;
  // -1 for a painter without media.
  int AddPainter(TzvFileMgr* FileMgr, ThxElementPainter* Painter, ThxSQLDB& DB, bool Force, bool WantNew);

 private:
  std::vector<ThxDataSetList> FItems;
};

// The song history lives with the libraries, above this layer: it registers
// how an imported song is recorded. A replaced song only updates its stored
// details; any other imported song adds a use of kind "copy".
struct ThxSongHistoryRecorder {
  std::function<void(const ThxSongData& SongData)> UpdateSongData;
  std::function<void(const ThxSongData& SongData)> AddCopyAction;
};
// An empty recorder unregisters; importing a song with none registered
// raises after the song is written.
void RegisterSongHistoryRecorder(ThxSongHistoryRecorder Recorder);

// The summary of one library presentation or theme (a file_item row).
struct ThxPresentationSelectorInfo {
  int64_t RowID = 0;
  std::u16string FileName;
  int64_t PresentationID = 0;
  std::u16string FileUID;
  bool FileBased = false;
  bool Ready = false;
  int64_t VendorID = 0;
  int ErrorNo = 0;
  double ModifiedDate = 0;
  std::u16string Title, Author, Copyright, Description, Tags;
  ThxPresentationType PresentationType = ptPresentation;
};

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
  // The theme's presentation row in DB, found by uid (and revision uid,
  // except for "GLOBAL" and "BLANK") or written; its row id, which the
  // theme's database id takes. 0 for no theme and for the library's GLOBAL.
  int64_t FindOrCreateThemeInDBLow(TzvFileMgr* FileMgr, ThxSQLDB& DB, ThxPresentation* Presentation,
                                   bool StandAloneDB);
  // Writes the presentation into the package database FileName: a new file
  // built in a working folder and renamed into place (NewFile, or no file
  // yet), else added to the existing file in one transaction.
  static void PresentationToDBFile(TzvFileMgr* FileMgr, const std::string& FileName, ThxPresentation* Presentation,
                                   int GroupLevel, int OrderIndex, bool ForceNew, bool NewFile);
  // The presentation of a package database after its version check (and
  // conversion when it is older); null for a file that must not be opened.
  static ThxPresentation* DBFileToPresentation(TzvFileMgr* FileMgr, const std::string& FileName,
                                               ThxPresentationList* PresentationList, ThxPresentation* GlobalTheme,
                                               ThxPresentation* DefaultTheme, const std::u16string& MediaPath,
                                               const std::u16string& MediaPathAlt, int64_t PresentationRowID,
                                               bool PreferDBGlobal);

  // ---- Reading (ZV.PresentationsLoader.Read.cpp)
  // The presentation of row PresentationRowID (0: the first row), owned by
  // PresentationList when given, else by the caller; null when no row
  // matches. SrcDB is the connection, else one is opened on
  // PresentationFile for the read.
  static ThxPresentation* DBToPresentation(TzvFileMgr* FileMgr, ThxPresentationList* PresentationList,
                                           ThxSQLDB* SrcDB, const std::string& PresentationFile,
                                           ThxPresentation* GlobalTheme, ThxPresentation* DefaultTheme,
                                           const std::u16string& MediaPath, const std::u16string& MediaPathAlt,
                                           int64_t PresentationRowID, bool PreferDBGlobal, bool StandAlone);
  ThxPresentation* DBToPresentationLow(TzvFileMgr* FileMgr, ThxPresentationList* PresentationList,
                                       ThxSQLDB* SrcDB, const std::string& PresentationFile,
                                       ThxPresentation* GlobalTheme, ThxPresentation* DefaultTheme,
                                       const std::u16string& MediaPath, const std::u16string& MediaPathAlt,
                                       int64_t PresentationRowID, bool PreferDBGlobal, bool StandAlone);
  // The presentation of a library item (a file_item row); with ReApply an
  // equal presentation already in the list is refreshed in place and
  // returned. Null when the item has none (or is not ready with
  // MustBeReady).
  static ThxPresentation* PresentationSelectorToPresentation(TzvFileMgr* FileMgr,
                                                             ThxPresentationList* PresentationList, ThxSQLDB& DB,
                                                             ThxPresentationType FolderType, int64_t RowID,
                                                             ThxPresentation* GlobalTheme,
                                                             ThxPresentation* DefaultTheme, bool MustBeReady,
                                                             bool PreferDBGlobal, bool ReApply);
  ThxPresentation* PresentationSelectorToPresentationLow(TzvFileMgr* FileMgr, ThxPresentationList* PresentationList,
                                                         ThxSQLDB& DB, ThxPresentationType FolderType,
                                                         int64_t RowID, ThxPresentation* GlobalTheme,
                                                         ThxPresentation* DefaultTheme, bool MustBeReady,
                                                         bool PreferDBGlobal, bool ReApply);

  // ---- Writing (ZV.PresentationsLoader.Write.cpp)
  // Writes the presentation in a transaction of its own (nested in the
  // caller's when one is open); the new presentation row id. Unless
  // ForceNew the presentation and its slides take the ids written.
  static int64_t PresentationToDB(TzvFileMgr* FileMgr, ThxSQLDB& DB, ThxPresentation* Presentation, int GroupLevel,
                                  int OrderIndex, bool ForceNew, bool StandAloneDB);
  int64_t PresentationToDBLow(TzvFileMgr* FileMgr, ThxSQLDB& DB, ThxPresentation* Presentation, int GroupLevel,
                              int OrderIndex, bool ForceNew, bool StandAloneDB);
  // Puts Theme onto the stored presentation DstPresRowID: the whole of it
  // (DstRecType 0) or the slide DstSlideRowID (DstRecType 1).
  static void ThemeToDB(TzvFileMgr* FileMgr, ThxSQLDB& DB, ThxPresentation* GlobalTheme,
                        ThxPresentation* DefaultTheme, ThxPresentation* Theme, const std::u16string& MediaPath,
                        const std::u16string& MediaPathAlt, int64_t DstPresRowID, int64_t DstSlideRowID,
                        int DstRecType, int OrderIndex, bool StandAloneDB, bool PreferDBGlobal);
  void ThemeToDBLow(TzvFileMgr* FileMgr, ThxSQLDB& DB, ThxPresentation* GlobalTheme, ThxPresentation* DefaultTheme,
                    ThxPresentation* Theme, const std::u16string& MediaPath, const std::u16string& MediaPathAlt,
                    int64_t DstPresRowID, int64_t DstSlideRowID, int DstRecType, int OrderIndex, bool StandAloneDB,
                    bool PreferDBGlobal);
  static void ThemeToPresentation(ThxPresentation* Presentation, ThxPresentation* Theme, int64_t DstSlideRowID,
                                  int DstRecType, const std::u16string& SlideUID);
  void ThemeToPresentationLow(ThxPresentation* Presentation, ThxPresentation* Theme, int64_t DstSlideRowID,
                              int DstRecType, const std::u16string& SlideUID, bool WantThemeReset);
  // Keeps the rows that refer to a theme or a media file in step; true when
  // any reference was found.
  static bool UpdateThemeConnections(ThxSQLDB& DB, int64_t ThemeID, ThxPresentationType ThemeType,
                                     ThxUpdateAction Action);
  static bool UpdateResourceConnections(TzvFileMgr* FileMgr, ThxSQLDB& DB, const std::u16string& ResourceUID,
                                        const std::u16string& FileName, ThxUpdateAction Action, bool StandAlone);
  // Clean-ups of rows and media files nothing refers to any more.
  static void CleanupThemes(ThxSQLDB& DB);
  static void CleanupThemeConnections(ThxSQLDB& DB);
  static void CleanupResources(ThxSQLDB& DB);
  static void CleanupFileHash(ThxSQLDB& DB);
  static void CleanupFileFileNames(ThxSQLDB& DB, const std::string& MediaDataPath);
  static void CleanupMediaFiles(TzvFileMgr* FileMgr, ThxSQLDB& DB);
  static void ClearPresentationLayout(ThxSQLDB& DB);
  static void ResetAllSongThemes(ThxSQLDB& DB);
  static void CleanupSongLayouts(ThxSQLDB& DB);
  static void SpoilThumbnails(ThxSQLDB& DB);
  static void SpoilThumbnails(ThxSQLDB& DB, int64_t ThemeID);
  static void SpoilThumbnailsForPresentation(ThxSQLDB& DB, int64_t PresentationRowID);
  // Copies of Src's visible slides inserted into Dst at Index (clamped;
  // advanced past them): a slide whose uid Dst already has arrives under a
  // new one; theme elements keep the source's hidden marks, elements the
  // source slide lacks are hidden. Row ids are the source's with
  // ReUseRowIDs, else temporary.
  static void AddPresentationAtIndex(ThxPresentation& Src, ThxPresentation& Dst, int& Index, bool ReUseRowIDs);
  // A new presentation (in PresentationList when given, else the caller's)
  // merging the two: a song or scripture NewPresentation copied with
  // CurPresentation's media, a theme put onto a copy of CurPresentation, or
  // NewPresentation's media carried onto a copy of CurPresentation.
  static ThxPresentation* MergePresentations(ThxPresentationList* PresentationList, ThxPresentation* CurPresentation,
                                             ThxPresentation* NewPresentation, bool KeepTheme);
  ThxPresentation* MergePresentationsLow(ThxPresentationList* PresentationList, ThxPresentation* CurPresentation,
                                         ThxPresentation* NewPresentation, bool KeepTheme);
  // A copy of CurPresentation in the controller's list with the background
  // (RemoveBK) or the audio (RemoveAudio: the background plays unmuted)
  // hidden.
  static ThxPresentation* RemoveElements(ThxShowController* ShowController, ThxPresentation* CurPresentation,
                                         bool RemoveBK, bool RemoveAudio, bool RemoveTheme,
                                         ThxPresentation* DefaultTheme);
  ThxPresentation* RemoveElementsLow(ThxShowController* ShowController, ThxPresentation* CurPresentation,
                                     bool RemoveBK, bool RemoveAudio, bool RemoveTheme, ThxPresentation* DefaultTheme);

  // ---- Song data, hashes, copies, revisions (ZV.PresentationsLoader.Songs.cpp)
  static void SongDataToPresentation(const ThxSongData& SongData, ThxPresentation* Presentation);
  static ThxSongData SongDataSetToSongData(ThxDataSet& DataSet);
  static void SongDataToSongDataSet(const ThxSongData& SongData, ThxDataSet& DataSet);
  static void SongDataToSongWordsDataSet(const ThxSongData& SongData, ThxDataSet& DataSet);
  static ThxSongData SongDBToSongData(ThxSQLDB& DB, int64_t RowID, bool WantWords);
  static void SongDataToPresentationDB(ThxSQLDB& DB, const ThxSongData& SongData);
  // The value at Index; past the end the last; 1 for an empty list.
  static int64_t GetiListValue(const std::vector<uint64_t>& List, int Index);
  // Lower-case hex SHA-1 of the uid and revisions (see the .cpp for the
  // texts); equal for a library row and the presentation read from it.
  static std::u16string SongDBToHash(ThxSQLDB& DB, int64_t RowID);
  static std::u16string MediaDBToHash(ThxSQLDB& DB, int64_t RowID);
  static std::u16string PresDBToHash(ThxSQLDB& DB, int64_t RowID);
  static std::u16string PresentationToHash(ThxPresentation* Presentation);
  // The text each hash is taken of (what the probe shows).
  static std::u16string SongDBHashText(ThxSQLDB& DB, int64_t RowID);
  static std::u16string MediaDBHashText(ThxSQLDB& DB, int64_t RowID);
  static std::u16string PresDBHashText(ThxSQLDB& DB, int64_t RowID);
  static std::u16string PresentationHashText(ThxPresentation* Presentation);
  // A deep copy without owner, at slide SlideNum.
  static std::unique_ptr<ThxPresentation> CopyPresentation(ThxPresentation* Presentation, int SlideNum);
  static ThxShowResource* GetPowerPointResource(ThxPresentation* Presentation);
  static void AssignRowIDs(ThxPresentation* NewPresentation, ThxPresentation* OldPresentation);
  static void CleanRowIDs(ThxPresentation* Presentation);
  // Rebuild the word index of one library item.
  static void AddFileWords(ThxSQLDB& DB, ThxShowResource* Resource, int64_t FileID, const std::u16string& Words);
  static void AddFileWords(ThxSQLDB& DB, ThxDataSetList& DataSetList, int64_t FileID, const std::u16string& Words);
  static void AddFileWords(ThxSQLDB& DB, ThxDataSet& DataSet, int64_t FileID, const std::u16string& Words);
  // New revisions (fresh sequence numbers) for songs and presentations.
  static int UpdateSongRevisionsFromList(ThxSQLDB& DB, const ThxInt64List& SongList);
  static void UpdatePresentationRevisionsFromList(ThxSQLDB& DB, const ThxInt64List& PresList);
  static void UpdatePresentationRevisionsFromRowID(ThxSQLDB& DB, int64_t RowID);

  // ---- Element builders (ZV.PresentationsLoader.Builders.cpp)
  // Edits of an element's background (Background) or foreground painter.
  // The painter's override (mofBackground, mofForeground) is added also when
  // the edit fails: undoably with WantChange, else silently. The video and
  // image edits take ownership of Resource; in the foreground they put
  // black bars behind it.
  // A colour resource "COLOR"; clNone removes the painter's resource: null.
  static ThxShowResource* SetElementColor(ThxSlideElement* Element, TColor Color, bool Background, bool WantChange);
  // A gradient resource "GRADIENT"; mirrored: two stops meeting at 0.5.
  static ThxShowResource* SetElementGradient(ThxSlideElement* Element, int Angle, bool Mirror, TColor FromColor,
                                             TColor ToColor, bool Background, bool WantChange);
  static void SetElementVideoResource(ThxSlideElement* Element, ThxShowResource* Resource, int Volume, bool Mute,
                                      TAspectRatio AspectRatio, bool Interactive, bool Background, bool WantChange);
  static void SetElementImageResource(ThxSlideElement* Element, ThxShowResource* Resource, TAspectRatio AspectRatio,
                                      bool Background, bool WantChange);
  // A new resource of the kind in the element's background or foreground.
  static ThxShowResource* CreateEmptyResource(ThxSlideElement* Element, ThxShowResourceType ResourceType,
                                              const std::u16string& UID, bool Background);
  // A new element filling the slide with an empty resource of the kind,
  // black bars behind media, interactive for playable media.
  static ThxSlideElement* CreateGenericElement(ThxSlide* Slide, ThxSlideElementType ElementType,
                                               ThxShowResourceType ResourceType);
  // A new text element filling the slide, holding a new text resource.
  static ThxSlideElement* CreateTextElement(ThxSlide* Slide, const std::u16string& UID);
  // A new presentation of the controller with one slide on the copy of
  // DefaultTheme (a media kind's slide holds its generic element).
  static ThxPresentation* CreateNewPresentation(ThxShowController* ShowController,
                                                ThxPresentationType PresentationType, ThxPresentation* GlobalTheme,
                                                ThxPresentation* DefaultTheme);
  // A new "Untitled" presentation without owner: one slide on the "TITLE"
  // slide of the copy of DefaultTheme.
  static std::unique_ptr<ThxPresentation> CreateBlankPresentation(ThxPresentationType PresentationType,
                                                                  ThxPresentation* GlobalTheme,
                                                                  ThxPresentation* DefaultTheme);
  // ---- Scripture and DVD disks (ZV.PresentationsLoader.Scripture.cpp)
  // The selected runs in order, each completed; gathering stops once more
  // than kMaxGatheredVerses verses are taken. Every run advances at least
  // one verse, so a run the source reports empty or reversed cannot stall.
  static constexpr int kMaxGatheredVerses = 176;
  static std::vector<ThxGatheredScripture> GatherScripture(IhxScriptureVerses& Verses);
  // "John 3:16 (ABC)", "John 3:16-18 (ABC)", runs joined by ", ".
  static std::u16string ScriptureTitle(const std::vector<ThxGatheredScripture>& Groups);
  // Names the disk of the serial number in the media database: the new
  // row id, 0 when an existing disk was renamed.
  static int64_t AddDVDDisk(const std::string& DBFileName, const std::u16string& SerialNumber,
                            const std::u16string& NewName);
  // Empty for an unknown disk.
  static std::u16string GetDVDDiskName(const std::string& DBFileName, const std::u16string& SerialNumber);

  // The presentation of the selected verses (type ptScripture), in the
  // list of PresentationList when given, else the caller's with the sizes
  // given: one slide per flowed text, titled by the passages; no slides
  // when nothing is selected.
  static ThxPresentation* ScriptureToPresentation(ThxPresentationList* PresentationList,
                                                  IhxScriptureVerses& ScriptureSelector,
                                                  ThxPresentation* GlobalTheme, ThxPresentation* DefaultTheme,
                                                  const TRect& OutputSize, const TRect& TargetSize);
  ThxPresentation* ScriptureToPresentationLow(ThxPresentationList* PresentationList,
                                              IhxScriptureVerses& ScriptureSelector, ThxPresentation* GlobalTheme,
                                              ThxPresentation* DefaultTheme, const TRect& OutputSize,
                                              const TRect& TargetSize);
  // The first flowed text of the selected verses into Element (null: a new
  // scripture element on the slide); the slide's presentation must belong
  // to a show controller. Null, and the slide left alone, when nothing is
  // selected.
  ThxSlideElement* ScriptureToElementLow(ThxSlide* Slide, IhxScriptureVerses& ScriptureSelector,
                                         ThxSlideElement* Element);

  // ---- Media presentations (ZV.PresentationsLoader.MediaBuild.cpp)
  // The presentation of a PowerPoint file whose slides were exported as
  // JPEG images (a name stem and a slide number) into MediaPath: SlideCount
  // slides, each a hidden "POWERPOINT" element over the image of its
  // number (black bars alone when that image is missing); none without
  // images. Owned by ShowController when given, else by the caller.
  static ThxPresentation* PowerPointFilesToPresentationLow(TzvFileMgr* FileMgr, ThxShowController* ShowController,
                                                           const std::u16string& FileName,
                                                           const std::u16string& MediaPath,
                                                           const std::u16string& UID, const std::u16string& Title,
                                                           const std::u16string& Author,
                                                           const std::u16string& AspectRatioStr, int SlideCount);
  // Builds and writes it (over the row ids of OrgPresID when not 0); the
  // row id written.
  static int64_t PowerPointFilesToDB(TzvFileMgr* FileMgr, ThxSQLDB& DB, const std::u16string& FileName,
                                     const std::u16string& MediaPath, const std::u16string& UID,
                                     const std::u16string& Title, const std::u16string& Author,
                                     const std::u16string& AspectRatioStr, int OrderIndex, int SlideCount,
                                     bool StandAloneDB, int64_t OrgPresID);
  // Whether the stored slide's "BACKGROUND" or "AUDIO" element (or the
  // element UID) plays interactive media.
  static bool IsBackgroundInteractive(ThxSQLDB& DB, int64_t SlideID);
  static bool IsBackgroundInteractive(ThxSQLDB& DB, int64_t SlideID, const std::u16string& UID);

  // ---- Media items (ZV.PresentationsLoader.MediaItems.cpp)
  // The media row RowID of MediaDB into a presentation: a new one (no
  // DstPres), into DstSlide, into a new slide at SlideOrderIndex
  // (NewSlide; a media presentation then becomes ptPresentation with a new
  // uid), or into every slide that plays no media. DstPres or the new one.
  static ThxPresentation* MediaToPresentation(TzvFileMgr* FileMgr, ThxPresentationList* PresentationList,
                                              ThxSQLDB& MediaDB, int64_t RowID, ThxPresentation* DstPres,
                                              ThxSlide* DstSlide, bool NewSlide, int SlideOrderIndex,
                                              ThxPresentation* GlobalTheme, ThxPresentation* DefaultTheme);
  // Stores the media row into the stored presentation DstPresRowID (into
  // slide DstSlideRowID, or a new slide at OrderIndex with DstRecType 1),
  // or with DstPresRowID 0 as a new presentation; in one transaction.
  static void MediaToDB(TzvFileMgr* FileMgr, ThxSQLDB& DB, ThxPresentation* GlobalTheme,
                        ThxPresentation* DefaultTheme, const std::u16string& MediaPath,
                        const std::u16string& MediaPathAlt, int64_t DstPresRowID, int64_t DstSlideRowID,
                        int DstRecType, ThxSQLDB& MediaDB, int64_t SrcRowID, int OrderIndex, bool PreferDBGlobal);
  void MediaToDBLow(TzvFileMgr* FileMgr, ThxSQLDB& DB, ThxPresentation* GlobalTheme, ThxPresentation* DefaultTheme,
                    const std::u16string& MediaPath, const std::u16string& MediaPathAlt, int64_t DstPresRowID,
                    int64_t DstSlideRowID, int DstRecType, ThxSQLDB& MediaDB, int64_t SrcRowID, int OrderIndex,
                    bool PreferDBGlobal);
  // The media row as an element of the slide at ElementPos (its centre
  // when Centered), sized by what the media tells (fitted into the
  // output); an audio item reuses the slide's empty "AUDIO" element. An
  // audio item needs the controller's render context.
  ThxSlideElement* MediaToSlideLow(TzvFileMgr* FileMgr, ThxShowController* ShowController, ThxSlide* Slide,
                                   ThxSQLDB& MediaDB, int64_t RowID, const TPointF& ElementPos, bool SelectElement,
                                   bool Centered);
  // Adds every media resource of the presentation to the media library,
  // in one transaction.
  static void PresentationToMediaDB(ThxSQLDB& DB, ThxPresentation* Presentation);
  void PresentationToMediaDBLow(ThxSQLDB& DB, ThxPresentation* Presentation);

  // ---- Presentations from resources, and shown copies brought up to date
  // (ZV.PresentationsLoader.Update.cpp)
  // The resource (owned by the call from then on) into the slide's
  // "BACKGROUND" element, or "AUDIO" for audio; interactive when asked or
  // when the slide already plays media, never while a theme is edited or
  // with ForceNonInteractive.
  static void UpdateSlideWithResource(ThxSlide* Slide, ThxShowResource* Resource, bool WantInteractive,
                                      bool ForceNonInteractive, bool IsNewSlide);
  // Copies of the video, image, feed and audio resources of SrcSlide's
  // "BACKGROUND" and "AUDIO" elements into DstSlide.
  static void UpdateSlideWithSlide(ThxSlide* DstSlide, ThxSlide* SrcSlide, bool WantInteractive,
                                   bool ForceNonInteractive, bool IsNewSlide);
  // A new ptWeb presentation without owner: a hidden "WEB" element over a
  // snapshot of the page, saved as JPEG in the temporary folder.
  static std::unique_ptr<ThxPresentation> CreateWebPresentation(TzvFileMgr* FileMgr, const std::u16string& Title,
                                                                const std::u16string& URL, bool RemoveScrollBars,
                                                                const ThxBitmap& Image);
  // A presentation of the resource's kind showing it (the resource is
  // owned by the call), in PresentationList when given, else the caller's.
  static ThxPresentation* CreatePresentationFromResource(ThxPresentationList* PresentationList,
                                                         ThxShowResource* Resource, ThxPresentation* GlobalTheme,
                                                         bool ForceNonInteractive);
  // A copy of BlankTheme whose background is the resource (owned by the
  // call), with the resource's texts.
  static ThxPresentation* CreateThemeFromResource(ThxPresentationList* PresentationList, ThxShowResource* Resource,
                                                  ThxPresentation* BlankTheme);
  // Brings DstPresentation up to date with SrcPresentation, a newer copy of
  // the same item: themes, presentation data, slides added, replaced,
  // removed and put in order. True when anything changed.
  static bool UpdatePresentation(ThxPresentation* DstPresentation, ThxPresentation* SrcPresentation);
  // The media of Src's first slide onto Dst's slide DstSlideRowID, or with
  // 0 onto every slide of Dst that plays no media.
  static void UpdatePresentationSlide(ThxPresentation* Dst, ThxPresentation* Src, int64_t DstSlideRowID);

  // ---- Media import and library file items (ZV.PresentationsLoader.Import.cpp)
  // Gathers the media of the presentation (and of its slides' own themes)
  // into MediaImportList, made when null; nothing for a PowerPoint.
  static void BuildMediaImportList(TzvFileMgr* FileMgr, ThxSQLDB& DB, ThxPresentation* Presentation,
                                   std::unique_ptr<ThxMediaImportList>& MediaImportList, bool WantNew);
  // Imports every item in one transaction (rolled back and raised again on
  // any error); the last item's media row id, 0 for an empty list.
  static int64_t ImportMediaFromImportList(TzvFileMgr* FileMgr, ThxSQLDB& DB, ThxMediaImportList& MediaImportList,
                                           bool StandAloneDB);
  // Copies a new or changed media file into the profile's resource folders
  // (beside the target, then renamed over it, so a failed copy leaves no
  // torn file), writes its media row and points the item at the library
  // copy. A copy that fails raises. The media row id.
  static int64_t ImportMediaFromImportListItem(TzvFileMgr* FileMgr, ThxSQLDB& DB, ThxDataSetList& Item,
                                               bool StandAloneDB);
  // Brings the library file item of a presentation or theme in step with it
  // (found by RowID, or with 0 by the presentation's row); its rowid, 0 for
  // other presentation types.
  static int64_t UpdatePresentationInfo(TzvFileMgr* FileMgr, ThxSQLDB& DB, ThxPresentation* Presentation,
                                        const std::u16string& FileName, int64_t RowID, bool FileBased);
  // Takes a presentation from outside into the profile's libraries: its
  // media first (unless the caller gives the list), then, in one
  // transaction, its slides' own themes and itself as the flag settles
  // (ImportFlag says afterwards what was done). The row id written; 0 when
  // the presentation step failed (rolled back, nothing of it written).
  static int64_t ImportPresentation(TzvFileMgr* FileMgr, ThxPresentation* Presentation, ThxImportFlag& ImportFlag,
                                    bool StandAloneDB, ThxMediaImportList* aMediaImportList, int64_t RowID,
                                    int64_t PresID);
  // Fills Info from the file item RowID; false when there is no such row.
  static bool GetPresentationInfo(TzvFileMgr* FileMgr, ThxSQLDB& DB, ThxPresentationType FolderType, int64_t RowID,
                                  ThxPresentationSelectorInfo& Info, bool Quick);

  // ---- Songs as presentations (ZV.PresentationsLoader.SongBuild.cpp)
  // The song's presentation (its layout topped up with the slides its
  // words have beyond it), in PresentationList when given; null when the
  // row does not exist. The song database is left as it was.
  static ThxPresentation* SongToPresentation(TzvFileMgr* FileMgr, ThxPresentationList* PresentationList,
                                             const std::string& DataPath, int64_t RowID,
                                             ThxPresentation* GlobalTheme, ThxPresentation* DefaultTheme);
  static ThxPresentation* SongToPresentationLow(TzvFileMgr* FileMgr, ThxPresentationList* PresentationList,
                                                ThxSQLDB& SongDB, int64_t RowID, ThxPresentation* GlobalTheme,
                                                ThxPresentation* DefaultTheme);
  // Needs song loading open with a show controller.
  void SongToDBLow(TzvFileMgr* FileMgr, ThxSQLDB& DB, int64_t RowID, int OrderIndex, ThxPresentation* GlobalTheme,
                   ThxPresentation* DefaultTheme, bool ForceNew, bool StandAloneDB);
  // Stores the presentation as song SongID (0: a new song); the song row
  // id. The old song and its replacement go in one transaction: a failed
  // write leaves the old song, words and keys in place.
  static int64_t PresentationToSong(TzvFileMgr* FileMgr, ThxPresentation* Presentation, const std::string& DataPath,
                                    int64_t SongID);
  // Needs song loading open with the key database.
  int64_t PresentationToSongLow(TzvFileMgr* FileMgr, ThxPresentation* Presentation, int64_t SongID,
                                bool HandleExceptions);
  int64_t PresentationToSongDB(TzvFileMgr* FileMgr, ThxPresentation* Presentation, ThxSQLDB& SongDB,
                               int64_t SongID, bool HandleExceptions);
  // Presentation (null: a new one of PresentationType) gets the song's
  // slides it lacks and the song's data.
  static void CreateUpdateSongPresentation(ThxPresentationList* PresentationList, ThxPresentation*& Presentation,
                                           ThxPresentation* GlobalTheme, ThxPresentation* DefaultTheme,
                                           const ThxSongData& SongData, ThxPresentationType PresentationType);
  // Re-keys song RowID's search words with the fields they occur in.
  static void AddSongDataToDB(ThxSQLDB& SongDB, const ThxSongData& SongData, int64_t RowID);
  // The song words of the presentation's "CONTENT_SONG" texts.
  static std::u16string PresentationToRTF(ThxPresentation* Presentation);
  static ThxSongData PresentationToSongData(ThxPresentation* Presentation);

 private:
  // Writes the new sizes, dates and hashes of image-class files that
  // changed since they were stored, and spoils the thumbnails that show
  // them; a failure is rolled back and left for the next read.
  static void RefreshChangedImageFiles(ThxSQLDB& DB, ThxPresentation& Presentation, bool StandAlone);
  int64_t WriteSlide(TzvFileMgr* FileMgr, ThxSQLDB& DB, ThxPresentation& Presentation, ThxSlide& Slide,
                     int64_t PresentationID, int OrderIndex, bool ForceNew, bool StandAloneDB, bool IdKept,
                     bool AutoTheme);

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

// Whether an open presentation shows the same revision as another copy:
// both absent, or equal uids, revision uids, layout revisions and desired
// thumbnail revisions (spoiled revisions are drawn fresh first).
bool SamePresentationRevision(ThxPresentation* A, ThxPresentation* B);
// Both present with equal layout and desired thumbnail revisions.
bool SameSlideRevision(ThxSlide* A, ThxSlide* B);

// A deep copy of Src made in List (a presentation's theme list); the list
// owns it.
ThxPresentation* DeepCopyInto(ThxPresentationList& List, ThxPresentation* Src);

// Each slide's words followed by CR LF, in slide order: the text a stored
// presentation's search keys are made from.
std::u16string PresentationSlideWords(ThxPresentation& Presentation);

}  // namespace zv
