/*
 * Copies three folder paths when it is made and opens the song and media databases of the data
 * folder on request. Each open returns a connection the caller owns, and none is cached here. The
 * registered factory makes a new object per call, so it picks up the file manager's paths of that
 * moment.
 */
#include "ZV.ThumbnailProfile.h"

#include <filesystem>

#include "HX.SQLiteDB.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileMgr.h"
#include "ZV.ProfileDB.h"

namespace zv {

namespace {

// An empty folder stays empty rather than turning into the root "/".
std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

TzvThumbnailProfile::TzvThumbnailProfile(std::string DataPath, std::string SharedDataOptionsThumbnailPath,
                                         std::string ThumbnailPath)
    : FDataPath(WithSlash(std::move(DataPath))),
      FSharedThumbnailPath(WithSlash(std::move(SharedDataOptionsThumbnailPath))),
      FThumbnailPath(WithSlash(std::move(ThumbnailPath))) {}

std::unique_ptr<TzvThumbnailProfile> TzvThumbnailProfile::FromFileMgr(const TzvFileMgr& FileMgr) {
  return std::make_unique<TzvThumbnailProfile>(FileMgr.DataPath(), FileMgr.SharedDataOptionsThumbnailPath(),
                                               FileMgr.ThumbnailPath());
}

std::unique_ptr<ThxSQLDB> TzvThumbnailProfile::OpenSongLibrary() const {
  // The call needs both output names; they are dropped here.
  std::u16string table, uid;
  return TzvDatabase::OpenFileTypeDB(FDataPath, ptSong, true, table, uid);
}

std::unique_ptr<ThxSQLDB> TzvThumbnailProfile::OpenMediaLibrary() const {
  const std::string file = FDataPath + DatabaseFileName(ldbMedia);
  std::error_code ec;
  // A missing Media.db gives null, which the caller has to test.
  if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
  return std::make_unique<ThxSQLDB>(file, TzvDatabase::GetLocaleName(FDataPath));
}

void RegisterFileMgrThumbnailProfile() {
  ThxSlideThumbnailBuilder::RegisterThumbnailProfile(
      [] { return std::unique_ptr<IzvThumbnailProfile>(TzvThumbnailProfile::FromFileMgr(FileMgr())); });
}

}  // namespace zv
