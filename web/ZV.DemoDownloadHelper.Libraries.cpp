// The library steps of the demo install: songs, media, presentations and
// themes of the unpacked package merged into the active profile's libraries.
#include <filesystem>

#include "HX.DataSet.h"
#include "HX.Digest.h"
#include "HX.FileList.h"
#include "HX.Files.h"
#include "HX.SQLiteDB.h"
#include "HX.SearchUtils.h"
#include "HX.Strings.h"
#include "ZV.DBSchemas.h"
#include "ZV.DemoDownloadHelper.Job.h"
#include "ZV.FileBuilder6.h"
#include "ZV.FileMgr.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ProfileDB.h"
#include "ZV.SlideElementImage.h"

namespace zv {

namespace {

// Given to the outer transaction of each step only; the row levels nested in it start without a
// count.
constexpr int kAutoCommitCount = 500;

// A missing column reads like a null one, as empty text here and as 0 in IntOf, so a package whose
// tables lack a column does not raise an error at this point.
std::u16string TextOf(ThxDataSet& Row, const char16_t* Name) {
  ThxField* field = Row.FindField(Name);
  return field && !field->IsNull() ? field->AsString() : std::u16string();
}

int64_t IntOf(ThxDataSet& Row, const char16_t* Name) {
  ThxField* field = Row.FindField(Name);
  return field && !field->IsNull() ? field->AsInt64() : 0;
}

// The row ids of a package table; none when the file or table is missing.
ThxInt64List PackageRows(ThxSQLDB& Package, const std::u16string& Table) {
  ThxInt64List ids;
  Package.ExecSQLWithIntArray(FormatSQL(u"SELECT rowid FROM %s ORDER BY rowid", Table), ids, slaCopy, false);
  return ids;
}

// A row written as a new row of another database: every column but the id.
void MarkAsNewRow(ThxDataSet& Row) {
  // Columns read from the package count as unchanged, so they are all marked for the insert to
  // write. The id is left out because the package's number may already belong to another row of
  // the profile; the insert gives a new one, which callers read back from the row.
  Row.SetModified();
  if (ThxField* id = Row.FindField(u"rowid")) id->SetModified(false);
}

// One song (or media row) of a step: a nested level, so that a row that
// fails takes back only its own writes.
template <class Body>
bool RowTransaction(ThxSQLDB& DB, const Body& Write) {
  // Returning false from Write still commits, so Write must return false only while it has written
  // nothing. The steps ignore the result: a row that is skipped or fails does not fail its step,
  // whereas an abort is passed on and ends it.
  DB.BeginTransactionImmediate();
  try {
    const bool done = Write();
    DB.Commit();
    return done;
  } catch (const TzvDemoJob::TAborted&) {
    DB.Rollback();
    throw;
  } catch (const std::exception&) {
    DB.Rollback();
    return false;
  }
}

}  // namespace

// ---- Songs ---------------------------------------------------------------------------

void TzvDemoJob::InstallSongs() {
  const std::string file = DataFile(ldbSongs);
  // A package without this library, or with an empty one, is a success with nothing to do. A
  // profile without the library raises instead and fails the whole install.
  if (!FileExists(file)) return;
  ThxSQLDB package(file, u"", true);
  const ThxInt64List ids = PackageRows(package, u"song");
  if (ids.Count() == 0) return;
  std::unique_ptr<ThxSQLDB> db = ThxPresentationsLoader::OpenSongDB(Mgr().DataPath(), false, true);
  if (!db) throw Exception("The profile has no song library.");
  const std::u16string words = db->SQLDBPrefix(DatabaseAliasName(ldbSongWords));
  const std::u16string message = u"Installing demo Songs. Please wait...";
  db->BeginTransactionImmediate(kAutoCommitCount);
  try {
    for (int n = 0; n < ids.Count(); ++n) {
      // Called outside the row transaction, so an abort falls between two rows and reaches the
      // outer handler with no row level open.
      StepProgress(message, n, ids.Count());
      const int64_t id = ids[n];
      RowTransaction(*db, [&] {
        std::unique_ptr<ThxDataSet> row = package.ExecSQLResultTable(FormatSQL(u"SELECT * FROM song WHERE rowid=%d", id));
        if (!row->First()) return false;
        const std::u16string uid = TextOf(*row, u"song_item_uid");
        // The item uid decides whether a song is already there. An existing one is left untouched,
        // including changes the user made to it, so a repeated install adds no second copy.
        if (db->ExecSQLResultInt(FormatSQL(u"SELECT Count(rowid) FROM song WHERE song_item_uid=%s LIMIT 1",
                                           SingleQuoted(uid))) > 0)
          return false;
        // The text lies in a separate word table keyed by the package's song id, so it is read by
        // the old id before the insert replaces that id in the row. A song without a word row gets
        // empty text.
        std::unique_ptr<ThxDataSet> word = package.ExecSQLResultTable(
            FormatSQL(u"SELECT words, slide_uids FROM word WHERE song_id=%d LIMIT 1", id));
        const bool has_words = word->First();
        const std::u16string text = has_words ? TextOf(*word, u"words") : std::u16string();
        const std::u16string slides = has_words ? TextOf(*word, u"slide_uids") : std::u16string();
        MarkAsNewRow(*row);
        db->Insert(*row, u"song", u"rowid");
        const int64_t song_id = IntOf(*row, u"rowid");
        db->ExecSQL(FormatSQL(u"INSERT INTO %s.word (song_id, words, slide_uids) VALUES(%d, %s, %s)", words, song_id,
                              SingleQuoted(text), SingleQuoted(slides)));
        // The text joins the row only after the insert, because it is stored in the word table and
        // not as a column of the song. AddSongWords then finds it in the row for the search index.
        row->AddDefaultField(u"words", dtStr, true)->SetAsString(text);
        TzvDatabase::AddSongWords(*db, *row, song_id);
        return true;
      });
    }
    db->Commit();
  } catch (...) {
    db->Rollback();
    throw;
  }
}

// ---- Media ---------------------------------------------------------------------------

void TzvDemoJob::InstallMedia() {
  const std::string file = DataFile(ldbMedia);
  if (!FileExists(file)) return;
  ThxSQLDB package(file, u"", true);
  const ThxInt64List ids = PackageRows(package, u"media");
  if (ids.Count() == 0) return;
  std::u16string table, uid_field;
  std::unique_ptr<ThxSQLDB> db = TzvDatabase::OpenFileTypeDB(Mgr().DataPath(), ptVideo, false, table, uid_field);
  if (!db) throw Exception("The profile has no media library.");
  const std::u16string message = u"Installing demo Media. Please wait...";
  db->BeginTransactionImmediate(kAutoCommitCount);
  try {
    for (int n = 0; n < ids.Count(); ++n) {
      StepProgress(message, n, ids.Count());
      std::unique_ptr<ThxDataSet> row =
          package.ExecSQLResultTable(FormatSQL(u"SELECT * FROM media WHERE rowid=%d", ids[n]));
      if (!row->First()) continue;
      RowTransaction(*db, [&] { return InstallMediaRow(*db, table, *row); });
    }
    db->Commit();
  } catch (...) {
    db->Rollback();
    throw;
  }
}

// Brings in one media file by one of three ways: a library row with the same hash, a library file
// with the same content, or a move of the package's file with a new row. The first two only record
// the mapping. In each case FFiles then knows where the package's file lives, which the
// presentation step relies on.
bool TzvDemoJob::InstallMediaRow(ThxSQLDB& DB, const std::u16string& Table, ThxDataSet& Row) {
  const std::string token_path =
      AddPathDelimiter(Utf16ToUtf8(TextOf(Row, u"path"))) + Utf16ToUtf8(TextOf(Row, u"filename"));
  std::string source;
  // The row's path comes from the package, so it must lead to a file below the unpacked folder.
  if (!ThxDemoDownloadHelper::PackageFileOf(FLocation, token_path, source)) return false;
  const std::string absolute = Mgr().RelativePathToAbsolutePath(token_path);
  // An unchanged path means that no library token was found in it, so there is no library folder
  // to put the file in.
  if (absolute == token_path) return false;
  // Normalised: the package's rows put a delimiter after the token
  // ("<images>\demo.jpg"), which would stay in the stored path and keep the
  // library scanner from finding the row's file ("<images>" is its form).
  const std::string destination = std::filesystem::path(absolute).lexically_normal().string();
  // Tested after normalising, so that ".." steps in the row are already resolved when the
  // destination is compared with the library folders.
  if (!InsideLibraryFolders(destination)) return false;
  // A second row for the same package file is skipped, as the file may already have been moved
  // away by the first.
  if (!FFiles.FindFileItem(source).empty()) return false;

  const std::u16string hash = TextOf(Row, u"file_hash");
  if (!hash.empty()) {
    std::unique_ptr<ThxDataSet> own =
        DB.ExecSQLResultTable(FormatSQL(u"SELECT * FROM %s WHERE file_hash=%s LIMIT 1", Table, SingleQuoted(hash)));
    if (own->First()) {
      // Added as not moved in, so an undo leaves the user's own file and row alone. Presentations
      // that use the package's picture are pointed at this file.
      FFiles.Add(source,
                 Mgr().RelativePathToAbsolutePath(AddPathDelimiter(Utf16ToUtf8(TextOf(*own, u"path"))) +
                                                  Utf16ToUtf8(TextOf(*own, u"filename"))),
                 false);
      return true;
    }
  }
  const std::string folder = ExtractFilePath(destination);
  const std::string base = FileNameNoExt(ExtractFileName(destination));
  const std::string extension = ExtractFileExt(destination);
  if (!hash.empty() && DirectoryExists(folder)) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
      const std::string name = entry.path().filename().string();
      // The length test keeps base and extension from overlapping in a short name. For "demo.jpg"
      // the names "demo.jpg" and "demo(2).jpg" both pass, so copies numbered earlier are found as
      // well.
      if (!entry.is_regular_file(ec) || name.size() < base.size() + extension.size()) continue;
      if (name.compare(0, base.size(), base) != 0 ||
          name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
        continue;
      std::u16string digest;
      // The name only narrows the search; the SHA-256 of the content decides. Hashing is the
      // costly part and so comes last.
      if (HashFile(hkSHA256, Utf8ToUtf16(folder + name), digest) && digest == hash) {
        FFiles.Add(source, folder + name, false);
        return true;
      }
    }
  }
  if (!FileExists(source)) return false;
  ForceDirectories(folder);
  // Takes a numbered name next to a file of the same name, since the move below would replace an
  // existing target.
  const std::string target = NumberedFileName(folder, base, extension, "(%d)", true);
  if (!MoveFileReplace(source, target)) return false;
  try {
    const std::string token_form = Mgr().AbsolutePathToRelativePath(target);
    MarkAsNewRow(Row);
    // The row stores the path in token form and split in two, made from the final target, as its
    // name may differ from the one in the package.
    Row.FindField(u"path")->SetAsString(Utf8ToUtf16(TzvFileMgr::ExtractRelativePath(token_form)));
    Row.FindField(u"filename")->SetAsString(Utf8ToUtf16(TzvFileMgr::ExtractRelativeFileName(token_form)));
    // The file's details as the library scanner reads them: a row that
    // differs is rewritten at its next pass, which drops the row's hash.
    if (ThxField* field = Row.FindField(u"folder"))
      field->SetAsString(Utf8ToUtf16(Mgr().ExtractPathExcludingRelative(target)));
    if (ThxField* field = Row.FindField(u"filesize")) field->SetAsInt64(int64_t(GetFileSize64(target)));
    if (ThxField* field = Row.FindField(u"modified_date")) field->SetAsDateTimeUTC(GetFileDateUTC(target));
    DB.Insert(Row, Table, u"rowid");
    ThxFileBuilder6::AddFileWords(DB, Row, IntOf(Row, u"rowid"), u"");
  } catch (...) {
    // The database rollback does not cover the file system, so the file is moved back by hand.
    // Otherwise it would stay in the library without a row and without an entry in FFiles, where
    // the undo could not find it.
    MoveFileReplace(target, source);
    throw;
  }
  // Recorded last, once file and row both exist. The flag and the row id are what UndoMovedFiles
  // goes by.
  FFiles.Add(source, target, true, IntOf(Row, u"rowid"));
  return true;
}

// ---- Presentations and themes ------------------------------------------------------------

void TzvDemoJob::InstallPresentations(bool Themes) {
  const ThxPresentationType type = Themes ? ptTheme : ptPresentation;
  const std::string data = AddPathDelimiter(FLocation) + "data/";
  // The layouts database is required beside the library itself; without either the step ends with
  // nothing to do.
  if (!FileExists(DataFile(Themes ? ldbThemes : ldbPresentations)) || !FileExists(DataFile(ldbPresentationLayouts)))
    return;
  std::u16string package_table, package_uid;
  std::unique_ptr<ThxSQLDB> package = TzvDatabase::OpenFileTypeDB(data, type, true, package_table, package_uid);
  if (!package) return;
  const ThxInt64List ids = PackageRows(*package, package_table);
  if (ids.Count() == 0) return;
  std::u16string table, uid_field;
  std::unique_ptr<ThxSQLDB> db = TzvDatabase::OpenFileTypeDB(Mgr().DataPath(), type, true, table, uid_field);
  if (!db) throw Exception("The profile has no presentation library.");
  const std::u16string message =
      Themes ? u"Installing demo Themes. Please wait..." : u"Installing demo Presentations. Please wait...";
  db->BeginTransactionImmediate(kAutoCommitCount);
  try {
    for (int n = 0; n < ids.Count(); ++n) {
      StepProgress(message, n, ids.Count());
      std::unique_ptr<ThxDataSet> row =
          package->ExecSQLResultTable(FormatSQL(u"SELECT * FROM %s WHERE rowid=%d", package_table, ids[n]));
      if (!row->First()) continue;
      RowTransaction(*db, [&] { return InstallPresentationRow(*db, *package, table, *row, Themes); });
    }
    db->Commit();
  } catch (...) {
    db->Rollback();
    throw;
  }
}

// Loads the presentation from the package, points its pictures at the library and stores it as a
// new one. Nothing is written before PresentationToDB, so each early return of false leaves no
// trace in the profile.
bool TzvDemoJob::InstallPresentationRow(ThxSQLDB& DB, ThxSQLDB& Package, const std::u16string& Table,
                                        ThxDataSet& Row, bool Themes) {
  (void)Themes;
  const std::u16string uid = TextOf(Row, u"file_item_uid");
  if (DB.ExecSQLResultInt(FormatSQL(u"SELECT Count(rowid) FROM %s WHERE file_item_uid=%s LIMIT 1", Table,
                                    SingleQuoted(uid))) > 0)
    return false;
  // The content is stored in the database below, so the row must not claim to be backed by a file.
  if (ThxField* file_based = Row.FindField(u"file_based")) file_based->SetAsBoolean(false);
  const std::u16string shared_media = Utf8ToUtf16(AddPathDelimiter(FLocation) + "Resources/SharedMedia/");
  std::unique_ptr<ThxPresentation> presentation(ThxPresentationsLoader::DBToPresentation(
      &Mgr(), nullptr, &Package, "", nullptr, nullptr, shared_media, u"", IntOf(Row, u"presentation_id"), false,
      false));
  if (!presentation) return false;
  // The id read from the package means nothing in the profile, so it is cleared before the
  // presentation is stored there.
  presentation->Setdbid(0);
  for (int s = 0; s < presentation->SlideList().Count(); ++s) {
    ThxSlide* slide = presentation->SlideList().Items(s);
    for (int e = 0; e < slide->ElementCount(); ++e) {
      ThxSlideElement* element = slide->Elements(e);
      // An element can hold a picture in its background as well as its foreground; either painter
      // may be missing or own no resource.
      for (ThxElementPainter* painter : {element->BackgroundPainter(), element->ForegroundPainter()}) {
        ThxShowResource* resource = painter ? painter->OwnResource() : nullptr;
        if (!resource || resource->ResourceType() != rtImage) continue;
        auto* image = dynamic_cast<ThxImageResource*>(resource);
        if (!image) continue;
        const std::string original = Utf16ToUtf8(image->OrgFileName());
        // A picture under the media token that carries a hash is not looked up in FFiles. It is
        // flagged to be moved with its path updated and keeps its name here.
        if (TzvFileMgr::GetRelativePathType(original) == rptMedia && !image->FileHash().empty()) {
          image->MoveFile = true;
          image->UpdatePath = true;
          continue;
        }
        std::string source;
        // A picture the package does not have, or one outside it, fails the item.
        if (!ThxDemoDownloadHelper::PackageFileOf(FLocation, original, source)) return false;
        // Only files the media step mapped are found. If that step skipped a picture's row, the
        // presentation using it is skipped too and not stored with a broken link.
        const std::string destination = FFiles.FindFileItem(source);
        if (destination.empty()) return false;
        image->SetOrgFileName(Utf8ToUtf16(Mgr().AbsolutePathToRelativePath(destination)));
      }
    }
  }
  const int64_t presentation_id =
      ThxPresentationsLoader::PresentationToDB(&Mgr(), DB, presentation.get(), 0, 0, true, false);
  MarkAsNewRow(Row);
  // Links the library row to the stored presentation. It follows MarkAsNewRow and precedes the
  // insert, so the row is never written with the package's presentation id.
  Row.FindField(u"presentation_id")->SetAsInt64(presentation_id);
  DB.Insert(Row, Table, u"rowid");
  // The search words come from the text of the slides and are filed under the id the insert has
  // just given the row.
  ThxFileBuilder6::AddFileWords(DB, Row, IntOf(Row, u"rowid"), PresentationSlideWords(*presentation));
  return true;
}

}  // namespace zv
