// Still pictures and the basic facts of media files.
//
// GrabMediaFrame opens a file with its own FFmpeg player (no sound), reads
// its details and picks a representative frame that is not mostly one
// brightness: from half the duration (the duration less 8 s, not below 0,
// when half is under 8 s) or the given start, then every 2 s up to 8 s
// later, the first with luminance coverage 85 or less, else the one with the
// lowest. LoadMediaBitmap gives a picture file through the model's picture
// loader (EXIF orientation applied there) and any other media file's grab,
// fitted into 1920 x 1080.
//
// ThxPosterFrames caches one picture per media uid in the poster-frame
// folder, the details in the file name (uid + ".d=.w=.h=.v=.a=.tv=.ta=.pa="
// values + ".png" or ".jpg"), so a cached item needs no access to its media.
// A file with sound only gets an empty entry of its details alone (".none"),
// so that its details are not read by opening it each time either.
// The folder is the file manager's PosterFramePath of the active profile,
// read at each use (so it follows profile changes), unless one is set.
//
// Guarantees:
// - A uid is used only when it holds letters, digits, "-", "{" and "}"
//   alone; any other uid (a "*", a path) is refused before any file name or
//   pattern is built.
// - A poster-frame file is read only when its name parses into all eight
//   keys; a file that does not load is deleted and rebuilt.
// - Readers, rebuilders and deleters of one uid serialise on the lock file
//   "pf." + uid + ".lck"; a lock not had within 10 s is given up and the
//   work goes on without the cache. A new poster frame is written under a
//   temporary name and renamed into place.
//
// Threads: any; the folder setting has its own small lock.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "HX.Bitmap.h"
#include "HX.LockFile.h"
#include "ZV.SlideElementImage.h"
#include "ZV.SlideElementVideo.h"
#include "ZV.FileBuilder6.h"

namespace zv {

// Info may be null; it is zeroed first. Bitmap null: details only.
// GrabbedPos (may be null) receives the position of the frame kept (100-ns
// units).
bool GrabMediaFrame(const std::string& FileName, ThxBitmap* Bitmap, ThxVideoAlphaChannelMode AlphaChannelMode,
                    ThxMediaDetailInfo* Info, int64_t StartPos, int64_t* GrabbedPos = nullptr);
// Width/Height 0: no request (the 1920 x 1080 limit alone).
bool LoadMediaBitmap(const std::string& FileName, ThxBitmap& Bitmap, int Width, int Height,
                     ThxVideoAlphaChannelMode AlphaChannelMode, int64_t StartPos, ThxMediaDetailInfo* Info);
// The start position of the frame search for a duration (100-ns units).
int64_t PosterFrameSearchStart(int64_t Duration, int64_t StartPos);

// Letters, digits, "-", "{" and "}" only, and not empty.
bool ValidPosterFrameUID(const std::u16string& UID);
// The file name of a poster frame (without folder).
std::string PosterFrameFileName(const std::string& UID, const ThxMediaDetailInfo& Info, const std::string& Ext);
// The details in a poster-frame file name; false unless all eight keys.
bool ParsePosterFrameName(const std::string& Name, ThxMediaDetailInfo& Info);

class ThxPosterFrames : public IhxPosterFrames, public IhxPosterFrameCache {
 public:
  static constexpr uint32_t kLockTimeoutMs = 10000;

  // Empty: the file manager's folder of the active profile.
  void SetPosterFramePath(const std::string& Value);
  std::string PosterFramePath();

  static bool LockUID(const std::string& Folder, const std::string& UID, ThxLockFileInfo& LockInfo);
  static void UnLockUID(ThxLockFileInfo& LockInfo);
  static void DeletePosterFrame(const std::string& Folder, const std::string& UID);
  static ThxMediaDetailInfo GetMediaDetailInfo(const std::string& Folder, const std::string& FileName,
                                               const std::string& UID, ThxVideoAlphaChannelMode AlphaChannelMode);
  static bool GetPosterFrame(const std::string& Folder, const std::string& FileName, const std::string& UID,
                             int64_t StartPos, ThxBitmap& Bitmap, ThxVideoAlphaChannelMode AlphaChannelMode,
                             ThxMediaDetailInfo* Info);
  static bool SavePosterFrame(const std::string& Folder, const std::string& UID, const ThxMediaDetailInfo& Info,
                              ThxBitmap& Bitmap);
  // The entry of the details alone, in place of the uid's older entries;
  // takes no lock itself.
  static bool SaveDetailsOnly(const std::string& Folder, const std::string& UID, const ThxMediaDetailInfo& Info);

  // IhxPosterFrames
  bool GetPosterFrame(const std::u16string& FileName, const std::u16string& UID, ThxMediaDetailInfo& Details,
                      ThxVideoAlphaChannelMode AlphaMode, ThxBitmap& Bitmap, int64_t StartPosition) override;
  bool GetMediaDetailInfo(const std::u16string& FileName, ThxMediaDetailInfo& Details,
                          ThxVideoAlphaChannelMode AlphaMode, const std::u16string& UID) override;
  // IhxPosterFrameCache
  void DeletePosterFrame(const std::u16string& UID) override;

 private:
  // Write makes the new entry under a temporary name, which then takes the
  // place of the uid's older entries.
  static bool ReplaceEntries(const std::string& Folder, const std::string& UID, const ThxMediaDetailInfo& Info,
                             const std::string& Ext, const std::function<bool(const std::string&)>& Write);

  std::mutex FLock;
  std::string FPosterFramePath;
};

// The process-wide store (made on first use).
ThxPosterFrames& GlobalPosterFrames();
std::shared_ptr<ThxPosterFrames> GlobalPosterFramesPtr();

// The model's media loader: picture files through ThxPictureBitmapLoader,
// other media files by GrabMediaFrame.
class ThxMediaBitmapLoader : public IhxMediaBitmapLoader {
 public:
  bool LoadMediaBitmap(const std::u16string& FileName, ThxBitmap& Bitmap, int MaxWidth, int MaxHeight,
                       ThxMediaDetailInfo* Info) override;
};

}  // namespace zv
