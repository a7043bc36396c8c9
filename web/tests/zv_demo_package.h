// A demo package made at test time, laid out as the resource service's:
// "data/Songs.db" (songs with their words in the same file), "data/Media.db"
// with its files below "Resources/Images/", and, when asked, presentation and
// theme items (text-only presentations written by the loader) in
// "data/Presentations.db", "data/Themes.db" and "data/PresentationLayouts.db".
// Every row carries vendor id 1, as the demo package's rows do. The
// libraries are made by the tree's own database builders and the archive by
// its zip writer. Used by the tests and the bench.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "HX.Digest.h"
#include "HX.Files.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.Zip.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileMgr.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ProfileDB.h"
#include "ZV.SlideElementColor.h"
#include "ZV.SlideElementImage.h"

namespace zv::test {

struct TDemoMediaRow {
  std::string Path;      // the token folder, "<images>\"
  std::string FileName;  // "demo-0.jpg"
  std::string Content;   // the file's bytes; no file when empty
};

struct TDemoPackageContents {
  int Songs = 3;
  std::vector<TDemoMediaRow> Media;
  // Writes the presentation and theme libraries into the package's data
  // folder (empty: none).
  std::function<void(const std::string& DataFolder)> Presentations;
};

inline std::string DemoMediaContent(int N) { return "demo picture " + std::to_string(N) + "\n"; }

// Media rows demo-0.jpg .. demo-(N-1).jpg in "<images>\".
inline std::vector<TDemoMediaRow> DemoImages(int N) {
  std::vector<TDemoMediaRow> rows;
  for (int i = 0; i < N; ++i)
    rows.push_back({"<images>\\", "demo-" + std::to_string(i) + ".jpg", DemoMediaContent(i)});
  return rows;
}

inline std::u16string Sha256Of(const std::string& Content) {
  return HashBytes(hkSHA256, Content.data(), Content.size());
}

inline void WriteBytes(const std::string& File, const std::string& Content) {
  std::filesystem::create_directories(std::filesystem::path(File).parent_path());
  FILE* f = std::fopen(File.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + File);
  std::fwrite(Content.data(), 1, Content.size(), f);
  std::fclose(f);
}

// The library databases of the active profile of Mgr, made where missing
// (a new profile's data folder has none until the data check makes them).
inline void CreateProfileLibraries(TzvFileMgr& Mgr) {
  const std::string data = Mgr.DataPath();
  ForceDirectories(data);
  if (!FileExists(data + kLocaleFileName)) TzvDatabase::WriteLocaleFile(data, u"en_US", u"English (United States)");
  for (int index = 0; index < kLibraryDBCount; ++index) {
    const std::string file = data + DatabaseFileName(index);
    if (!FileExists(file) && !TzvDatabase::CreateDB(index, file, u"en_US"))
      throw std::runtime_error("cannot create " + file);
  }
}

// Writes Count items into the presentation (or theme) library of a package's
// data folder: one slide with a coloured shape each, and for the first item,
// when ImageToken is given, a picture whose original file is that package
// path ("<images>\\demo-0.jpg"). The model's services must be up (resource
// kinds of colours, pictures and texts).
inline void WriteDemoPresentations(const std::string& DataFolder, int Count, bool Themes,
                                   const std::string& ImageToken = "") {
  const std::string folder = AddPathDelimiter(DataFolder);
  const int items = Themes ? ldbThemes : ldbPresentations;
  for (int index : {items, int(ldbPresentationLayouts)})
    if (!FileExists(folder + DatabaseFileName(index)) &&
        !TzvDatabase::CreateDB(index, folder + DatabaseFileName(index), u"en_US"))
      throw std::runtime_error("cannot create " + DatabaseFileName(index));
  std::u16string table, uid_field;
  std::unique_ptr<ThxSQLDB> db =
      TzvDatabase::OpenFileTypeDB(folder, Themes ? ptTheme : ptPresentation, true, table, uid_field);
  for (int i = 0; i < Count; ++i) {
    const std::u16string n = Utf8ToUtf16(std::to_string(i));
    const std::u16string kind = Themes ? u"theme" : u"presentation";
    ThxPresentation p(Themes ? ptTheme : ptPresentation);
    p.SetUID(u"demo-" + kind + u"-" + n);
    p.SetRevUID(u"demo-" + kind + u"-" + n + u"-rev");
    p.SetTitle(u"Demo " + kind + u" " + n);
    ThxSlide* slide = p.SlideList().Add(std::make_unique<ThxSlide>(&p.SlideList()));
    slide->SetUID(u"SLIDE");
    slide->SetRowID(NextTempRowID());
    ThxSlideElement* shape = slide->CreateElement(etShape, -1);
    shape->SetUID(u"BOX");
    shape->SetPositionLow(0.25f, 0.5f, 0.125f, 0.75f);
    auto color = std::make_unique<ThxColorResource>(CreateUID());
    color->SetColor(TColor(0x102030 + i));
    shape->BackgroundPainter()->SetResource(color.release());
    if (i == 0 && !ImageToken.empty()) {
      ThxSlideElement* picture = slide->CreateElement(etShape, -1);
      picture->SetUID(u"PICTURE");
      std::unique_ptr<ThxShowResource> image = ThxShowResource::CreateResource(rtImage, CreateUID());
      auto* file = dynamic_cast<ThxImageResource*>(image.get());
      file->SetOrgFileName(Utf8ToUtf16(ImageToken));
      file->SetFileName(Utf8ToUtf16(ImageToken));
      picture->BackgroundPainter()->SetResource(image.release());
    }
    db->BeginTransactionImmediate();
    const int64_t id = ThxPresentationsLoader::PresentationToDB(nullptr, *db, &p, 0, 0, true, false);
    db->ExecSQL(FormatSQL(u"INSERT INTO %s (file_item_uid, presentation_id, title, file_based, ready, vendor_id) "
                          u"VALUES (%s, %d, %s, 1, 1, 1)",
                          table, SingleQuoted(u"demo-item-" + kind + u"-" + n), id, SingleQuoted(p.Title())));
    db->Commit();
  }
}

// Builds the package below Folder ("pkg/" inside it) and answers the
// archive's file name.
inline std::string MakeDemoPackage(const std::string& Folder, const TDemoPackageContents& Contents) {
  const std::string root = AddPathDelimiter(Folder) + "pkg/";
  const std::string data = root + "data/";
  std::filesystem::create_directories(data);
  std::filesystem::create_directories(root + "Resources/Images");

  const std::string songs = data + DatabaseFileName(ldbSongs);
  if (!TzvDatabase::CreateDB(ldbSongs, songs, u"en_US")) throw std::runtime_error("cannot create " + songs);
  {
    ThxSQLDB db(songs, u"", false);
    db.ExecSQL(
        u"CREATE TABLE word (\"rowid\" integer PRIMARY KEY NOT NULL UNIQUE, song_id integer, words rtf, "
        u"slide_uids text)");
    db.BeginTransactionImmediate();
    for (int i = 0; i < Contents.Songs; ++i) {
      const std::u16string n = Utf8ToUtf16(std::to_string(i));
      db.ExecSQL(u"INSERT INTO song (song_item_uid, song_uid, title, author, vendor_id, presentation_id) VALUES ('demo-song-" +
                 n + u"', 'PCI-demo-" + n + u"', 'Demo song " + n + u"', 'Demo author', 1, 0)");
      const int64_t id = db.GetLastInsertRowID();
      db.ExecSQL(u"INSERT INTO word (song_id, words, slide_uids) VALUES (" + Utf8ToUtf16(std::to_string(id)) +
                 u", 'Verse of demo song " + n + u"', '')");
    }
    db.Commit();
  }

  const std::string media = data + DatabaseFileName(ldbMedia);
  if (!TzvDatabase::CreateDB(ldbMedia, media, u"en_US")) throw std::runtime_error("cannot create " + media);
  {
    ThxSQLDB db(media, u"", false);
    db.BeginTransactionImmediate();
    int n = 0;
    for (const TDemoMediaRow& row : Contents.Media) {
      const std::u16string uid = u"demo-media-" + Utf8ToUtf16(std::to_string(n++));
      db.ExecSQL(u"INSERT INTO media (media_uid, media_type, title, folder, path, filename, file_hash, filesize, "
                 u"vendor_id) VALUES (" +
                 SingleQuoted(uid) + u", 2, " + SingleQuoted(Utf8ToUtf16(row.FileName)) + u", '', " +
                 SingleQuoted(Utf8ToUtf16(row.Path)) + u", " + SingleQuoted(Utf8ToUtf16(row.FileName)) + u", " +
                 SingleQuoted(Sha256Of(row.Content)) + u", " + Utf8ToUtf16(std::to_string(row.Content.size())) +
                 u", 1)");
      if (!row.Content.empty() && row.Path == "<images>\\")
        WriteBytes(root + "Resources/Images/" + row.FileName, row.Content);
    }
    db.Commit();
  }
  if (Contents.Presentations) Contents.Presentations(data);

  const std::string archive = AddPathDelimiter(Folder) + "demo.v3.zvpck";
  IhxZipPtr zip = ThxZip::Create();
  zip->SetBaseDir(root);
  if (!zip->Open(archive, fmCreate)) throw std::runtime_error("cannot create " + archive);
  zip->AddFilesRecursive("*.*", false);
  zip->CompressFiles();
  zip->Close();
  return archive;
}

}  // namespace zv::test
