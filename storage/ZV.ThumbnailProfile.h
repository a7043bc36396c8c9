// The thumbnail builder's view of a profile: its thumbnail folders, the song
// library with its attached databases, and Media.db, over the profile
// databases of this library.
#pragma once

#include <memory>
#include <string>

#include "ZV.SlideThumbnailBuilder.h"

namespace zv {

class TzvFileMgr;

class TzvThumbnailProfile : public IzvThumbnailProfile {
 public:
  TzvThumbnailProfile(std::string DataPath, std::string SharedDataOptionsThumbnailPath,
                      std::string ThumbnailPath);
  // The active profile's folders.
  static std::unique_ptr<TzvThumbnailProfile> FromFileMgr(const TzvFileMgr& FileMgr);

  std::string SharedDataOptionsThumbnailPath() const override { return FSharedThumbnailPath; }
  std::string ThumbnailPath() const override { return FThumbnailPath; }
  std::string DataPath() const override { return FDataPath; }
  std::unique_ptr<ThxSQLDB> OpenSongLibrary() const override;
  std::unique_ptr<ThxSQLDB> OpenMediaLibrary() const override;

 private:
  std::string FDataPath;
  std::string FSharedThumbnailPath;
  std::string FThumbnailPath;
};

// Registers the global file manager's active profile with the builder.
void RegisterFileMgrThumbnailProfile();

}  // namespace zv
