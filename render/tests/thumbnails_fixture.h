// A profile for the thumbnail builder over library tables made from the
// storage schemas, a rendering handler that paints a colour from the item's
// uid and counts its calls, and waits for the builder's threads.
#pragma once

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "HX.Bitmap.h"
#include "HX.SQLiteDB.h"
#include "HX.SysUtils.h"
#include "HX.Thread.h"
#include "ZV.SlideThumbnailBuilder.h"
#include "zv_test_support.h"

namespace zv::test {

// "CREATE TABLE name (" up to its closing ");" from a storage schema file.
inline std::string SchemaTable(const std::string& file, const std::string& table) {
  const std::string text = ReadFile(SourceRoot() + "/storage/tests/data/schemas/" + file);
  const size_t start = text.find("CREATE TABLE " + table + " (");
  if (start == std::string::npos) throw std::runtime_error("no table " + table + " in " + file);
  const size_t end = text.find("\n);", start);
  return text.substr(start, end + 3 - start);
}

class TThumbProfile : public IzvThumbnailProfile {
 public:
  TThumbProfile() {
    std::filesystem::create_directories(FDir.file("shared"));
    std::filesystem::create_directories(FDir.file("thumbs"));
    std::filesystem::create_directories(FDir.file("data"));
    auto lib = Library();
    lib->ExecSQL(Utf8ToUtf16(SchemaTable("Songs.db.sql", "song")));
    lib->ExecSQL(Utf8ToUtf16(SchemaTable("SongWords.db.sql", "word")));
    lib->ExecSQL(Utf8ToUtf16(SchemaTable("PresentationLayouts.db.sql", "presentation")));
    lib->ExecSQL(Utf8ToUtf16(SchemaTable("PresentationLayouts.db.sql", "slide")));
    ExecMedia(SchemaTable("Media.db.sql", "media"));
  }
  std::string SharedDataOptionsThumbnailPath() const override { return FDir.file("shared") + "/"; }
  std::string ThumbnailPath() const override { return FDir.file("thumbs") + "/"; }
  std::string DataPath() const override { return FDir.file("data") + "/"; }
  std::unique_ptr<ThxSQLDB> OpenSongLibrary() const override {
    return std::make_unique<ThxSQLDB>(LibraryFile(), u"");
  }
  std::unique_ptr<ThxSQLDB> OpenMediaLibrary() const override {
    return std::make_unique<ThxSQLDB>(DataPath() + "Media.db", u"");
  }
  std::string LibraryFile() const { return FDir.file("data") + "/Library.db"; }
  std::string SlideCache() const { return SharedDataOptionsThumbnailPath() + "slide.thumb.5.db"; }
  std::string MediaCache() const { return ThumbnailPath() + "media.thumb.2.db"; }

  // A song with slides "a,b,..." all at revision 1; its row id.
  int64_t AddSong(const std::string& uid, const std::string& slides, int revisions) {
    auto lib = Library();
    lib->ExecSQL(Utf8ToUtf16("INSERT INTO song (song_item_uid, title) VALUES ('" + uid + "', '" + uid + "')"));
    const int64_t id = lib->GetLastInsertRowID();
    std::string blob;
    for (int i = 0; i < revisions; ++i) blob += "0100000000000000";
    lib->ExecSQL(Utf8ToUtf16("INSERT INTO word (song_id, slide_uids, slide_revisions) VALUES (" +
                             std::to_string(id) + ", '" + slides + "', X'" + blob + "')"));
    return id;
  }
  void Exec(const std::string& sql) { Library()->ExecSQL(Utf8ToUtf16(sql)); }
  void ExecMedia(const std::string& sql) {
    std::make_unique<ThxSQLDB>(DataPath() + "Media.db", u"")->ExecSQL(Utf8ToUtf16(sql));
  }

  // On the heap: libstdc++'s mutexes end without telling ThreadSanitizer, so
  // the database's locks on the stack took over the lock orders of a show
  // controller another test had at that address, and the sanitizer
  // reported a cycle through locks of three different tests.
  std::unique_ptr<ThxSQLDB> Library() { return std::make_unique<ThxSQLDB>(LibraryFile(), u""); }

 private:
  TempDir FDir;
};

// Paints each picture in a colour made from its uid, at its size.
class TRenderCounter {
 public:
  void Attach(ThxSlideThumbnailBuilderHandle& handle) {
    handle.OnThreadBuildImage = [this](ThxSlideThumbnailBuilderHandle*, ThxSlideThumbnailInfo* info) {
      ++Calls;
      ThxBitmap& image = info->Image();
      image.SetSize(info->Size, info->Size * 9 / 16);
      uint32_t colour = 0xFF000000;
      for (char16_t c : info->PresentationUID + info->SlideUID) colour = colour * 31 + c;
      image.ClearColor(colour | 0xFF000000);
    };
  }
  std::atomic<int> Calls{0};
};

// Runs main-thread work until the handles have nothing wanted or cached.
inline bool WaitIdle(const std::vector<ThxSlideThumbnailBuilderHandle*>& handles) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int quiet = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    ThxThread::CheckSynchronize(10);
    bool idle = true;
    for (auto* h : handles) idle = idle && h->WantedCount() == 0 && h->CachedCount() == 0;
    quiet = idle ? quiet + 1 : 0;
    if (quiet >= 5) return true;
  }
  return false;
}

inline ThxSlideThumbnailInfoPtr SongSlide(ThxSlideThumbnailBuilderHandle& handle, const std::u16string& uid,
                                          const std::u16string& slide, int size, int64_t rowID = 1) {
  auto info = handle.CreateThumbnailInfoForFileSelector(rowID, size, ptSong, uid, 1);
  info->SlideUID = slide;
  info->ThumbItemType = sttSong;
  return info;
}

}  // namespace zv::test
