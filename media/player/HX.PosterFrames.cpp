/*
 * Gets one still picture and the stream details out of a media file and keeps them in a folder,
 * where the details are carried by the entry's file name. A request takes the uid's lock file,
 * looks for an entry it can use and otherwise decodes the media and stores the result before it
 * releases the lock. Decoding tries the picture loader for some extensions, then the video player.
 * Saving writes a temporary file and renames it into place. The UTF-16 overloads convert their
 * strings and pass the configured folder to the UTF-8 methods. An empty folder turns the cache
 * off.
 */
#include "HX.PosterFrames.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <filesystem>
#include <functional>
#include <system_error>
#include <vector>

#include "HX.FFmpeg.Decoder.h"
#include "HX.FFmpeg.Player.h"
#include "HX.GUID.h"
#include "HX.Strings.h"
#include "ZV.FileMgr.h"

namespace zv {

namespace fs = std::filesystem;

namespace {

// The extension of a cache entry that holds a file's details alone (a
// file with sound only has no picture): an empty file.
constexpr const char* kDetailsOnly = "none";

// Positions and durations here count 100-ns units, so 80000000 is eight seconds, the length of the
// search window, and 20000000 is the two-second step within it. A coverage of exactly 85 is still
// accepted; 86 sends the search on.
constexpr int64_t kEightSeconds = 80000000;
constexpr int64_t kTwoSeconds = 20000000;
constexpr int kMaxCoverage = 85;

// An empty folder stays empty instead of becoming "/", so callers can still test it for "no
// folder". A folder that already ends in a slash is returned as it is, so applying this twice does
// no harm.
std::string WithSlash(std::string Folder) {
  if (!Folder.empty() && Folder.back() != '/') Folder += '/';
  return Folder;
}

// The extension of a poster-frame name, or empty.
std::string ExtensionOf(const std::string& Name) {
  const size_t dot = Name.rfind('.');
  return dot == std::string::npos ? std::string() : Name.substr(dot + 1);
}

// The files in Folder named UID + "." ... + "." + one of Exts, in the order
// of Exts and by name within each, from one pass over the folder (which
// holds the entries of every uid: a pass per extension read it again).
std::vector<std::string> PosterFiles(const std::string& Folder, const std::string& UID,
                                     std::initializer_list<const char*> Exts) {
  std::vector<std::pair<size_t, std::string>> found;
  // The dot belongs to the prefix so that uid "A1" does not pick up the entries of "A10".
  const std::string prefix = UID + ".";
  std::error_code error;
  // A folder that cannot be opened gives an end iterator through the error code, so the result is
  // simply empty.
  for (const fs::directory_entry& entry : fs::directory_iterator(Folder, error)) {
    std::string name = entry.path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    size_t rank = 0;
    for (const char* ext : Exts) {
      const size_t length = std::strlen(ext);
      // At least one character must stand between the prefix and the extension's dot. For uid "A1"
      // and "jpg" the length must exceed 3 + 3 + 1 = 7: "A1.x.jpg" has 8 and matches, "A1.jpg" has
      // 6 and does not.
      if (name.size() > prefix.size() + length + 1 && name[name.size() - length - 1] == '.' &&
          name.compare(name.size() - length, length, ext) == 0) {
        found.emplace_back(rank, std::move(name));
        break;
      }
      ++rank;
    }
  }
  // The pair sorts by rank first, so the caller's order of extensions decides which entry is tried
  // first; the folder's own order has no influence.
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  names.reserve(found.size());
  for (auto& [rank, name] : found) names.push_back(std::move(name));
  return names;
}

// The whole text must be a number: "12x", an empty text and a value too large for 64 bits all give
// 0, so a caller cannot tell these from a real "0".
int64_t ToNumber(const std::string& Text) {
  try {
    size_t used = 0;
    const long long value = std::stoll(Text, &used);
    return used == Text.size() ? value : 0;
  } catch (...) {
    return 0;
  }
}

struct TGrab {
  ThxFFmpegPlayer& Player;
  ThxBitmap& Bitmap;
  int Width, Height;
  // The coverage of the frame at Pos (100-ns units); 0 when none came,
  // with the bitmap cleared to the video's size.
  int At(int64_t Pos) {
    // Emptied first, so that a picture left from an earlier position cannot pass for this one in
    // the IsEmpty test. The player takes its position in units ten times coarser, hence Pos / 10.
    Bitmap.SetSize(0, 0);
    if (!Player.GetBitmapAtPos(Bitmap, true, Pos / 10) || Bitmap.IsEmpty()) {
      Bitmap.Clear(Width, Height);
      return 0;
    }
    return Bitmap.GetLuminaceCoverage();
  }
};

}  // namespace

// A StartPos of -1 asks for an automatic start; other negative values become 0. The automatic
// start leaves room for the eight-second window: 20 s of media starts at its half, 10 s; 10 s of
// media has a half of only 5 s and starts at 10 - 8 = 2 s; 5 s of media starts at 0.
int64_t PosterFrameSearchStart(int64_t Duration, int64_t StartPos) {
  if (StartPos != -1) return std::max<int64_t>(StartPos, 0);
  const int64_t half = Duration / 2;
  if (half < kEightSeconds) return std::max<int64_t>(Duration - kEightSeconds, 0);
  return half;
}

// With a null Bitmap only the details are read and no frame is decoded. True does not promise a
// picture: a file with sound only also gets through, so LoadMediaBitmap tests the bitmap as well.
bool GrabMediaFrame(const std::string& FileName, ThxBitmap* Bitmap, ThxVideoAlphaChannelMode AlphaChannelMode,
                    ThxMediaDetailInfo* Info, int64_t StartPos, int64_t* GrabbedPos) {
  ThxMediaDetailInfo local;
  ThxMediaDetailInfo& info = Info ? *Info : local;
  // Reset before the file is opened, so a failed open leaves zeros and not the caller's old
  // values.
  info = ThxMediaDetailInfo();
  ThxFFmpegPlayer player;
  player.SetPlayerDisableAudio(true);
  player.SetAlphaChannelMode(AlphaChannelMode);
  if (!player.OpenFileInfoOnly(FileName)) return false;
  info.vStreamType = player.VideoStreamType();
  info.aStreamType = player.AudioStreamType();
  info.aStreamProfile = player.AudioStreamProfile();
  info.vStreamCount = player.VideoStreamCount();
  info.aStreamCount = player.AudioStreamCount();
  // A file without video streams passes if it has sound. One that reports video streams but no
  // video stream type is refused, even when it has sound.
  const bool usable = info.vStreamType != 0 || (info.vStreamCount == 0 && info.aStreamCount > 0);
  if (!usable || !player.InitReader()) return false;
  const int width = player.VideoWidth(), height = player.VideoHeight();
  // Brings the player's time to 100-ns units, the reverse of the division in TGrab::At; the two
  // factors must stay matched.
  info.Duration = player.GetDuration() * 10;
  info.Width = width;
  info.Height = height;
  // In these two modes one half of the frame is not counted as picture: a 1920 by 2160
  // top-to-bottom video is reported as 1920 by 1080. The local width and height keep the full
  // frame for the grab.
  if (AlphaChannelMode == acmTopToBottom) info.Height = height / 2;
  if (AlphaChannelMode == acmSideBySide) info.Width = width / 2;
  if (!Bitmap) return true;

  TGrab grab{player, *Bitmap, width, height};
  const int64_t start = PosterFrameSearchStart(info.Duration, StartPos);
  int64_t pos = start, best = start;
  int coverage = grab.At(pos);
  int lowest = coverage;
  // Tries at most five positions, from start to start + 8 s, and stops at the first coverage of 85
  // or less. The test after the step keeps it from grabbing beyond the window or the end of the
  // media.
  while (pos <= info.Duration && pos <= start + kEightSeconds && coverage > kMaxCoverage) {
    if (coverage < lowest) {
      lowest = coverage;
      best = pos;
    }
    pos += kTwoSeconds;
    if (pos > info.Duration || pos > start + kEightSeconds) break;
    coverage = grab.At(pos);
  }
  if (coverage < lowest) {
    lowest = coverage;
    best = pos;
  }
  // The bitmap holds the last frame grabbed, which need not be the best one. With coverages 95,
  // 90, 88, 92, 96 none is accepted, pos has moved on to start + 10 s and best is start + 4 s, so
  // that frame is grabbed again and reported as the kept position.
  int64_t kept = pos;
  if (coverage > kMaxCoverage && best <= info.Duration && best != pos) {
    grab.At(best);
    kept = best;
  }
  if (GrabbedPos) *GrabbedPos = kept;
  return true;
}

// A Width or Height of 0 or less sets no limit of its own. On failure the bitmap is cleared to the
// requested size, after the cap of 1920 by 1080, so the caller gets a blank area of the size it
// asked for.
bool LoadMediaBitmap(const std::string& FileName, ThxBitmap& Bitmap, int Width, int Height,
                     ThxVideoAlphaChannelMode AlphaChannelMode, int64_t StartPos, ThxMediaDetailInfo* Info) {
  ThxMediaDetailInfo local;
  ThxMediaDetailInfo& info = Info ? *Info : local;
  info = ThxMediaDetailInfo();
  Width = std::min(Width, 1920);
  Height = std::min(Height, 1080);
  std::error_code error;
  if (FileName.empty() || !fs::exists(FileName, error)) {
    Bitmap.Clear(std::max(Width, 0), std::max(Height, 0));
    return false;
  }
  bool loaded = false;
  static const char* const kPictures[] = {".bmp", ".jpg", ".jpeg", ".tif", ".ico"};
  if (FileExtInList(kPictures, 4, FileName)) {
    // The model's picture path (it applies the EXIF orientation once).
    ThxPictureBitmapLoader pictures;
    loaded = pictures.LoadMediaBitmap(Utf8ToUtf16(FileName), Bitmap, 1 << 16, 1 << 16, nullptr);
  }
  // Reached for other extensions and also when the picture loader failed, so a picture file gets a
  // second chance through the decoder.
  if (!loaded) loaded = GrabMediaFrame(FileName, &Bitmap, AlphaChannelMode, &info, StartPos) && !Bitmap.IsEmpty();
  if (!loaded) {
    Bitmap.Clear(std::max(Width, 0), std::max(Height, 0));
    return false;
  }
  // Taken before the resize below, so the details give the size before fitting: a 3840 by 2160
  // bitmap is reported as such even though it is then fitted to 1920 by 1080.
  info.Width = Bitmap.Width();
  info.Height = Bitmap.Height();
  if (AlphaChannelMode == acmTopToBottom) info.Height /= 2;
  if (AlphaChannelMode == acmSideBySide) info.Width /= 2;
  if (Width > 0 || Height > 0)
    Bitmap.ResizeMaintainScale(Width > 0 ? Width : 1920, Height > 0 ? Height : 1080);
  else if (Bitmap.Width() > 1920 || Bitmap.Height() > 1080)
    Bitmap.ResizeMaintainScale(1920, 1080);
  return true;
}

// ---- Names -------------------------------------------------------------------------

bool ValidPosterFrameUID(const std::u16string& UID) {
  // The uid becomes part of file names, so slashes and dots are refused: a slash would lead out of
  // the folder, and a dot would blur where the uid ends in an entry's name.
  if (UID.empty()) return false;
  for (char16_t c : UID)
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'-' ||
          c == u'{' || c == u'}'))
      return false;
  return true;
}

// A uid "A1" with 10 s of 640 by 360 video gives "A1.d=100000000.w=640.h=360.v=1.a=1" and so on,
// up to the extension. The keys must agree with those in ParsePosterFrameName. The uid is added
// outside the fixed buffer, so its length cannot cut off the details.
std::string PosterFrameFileName(const std::string& UID, const ThxMediaDetailInfo& Info, const std::string& Ext) {
  char text[256];
  std::snprintf(text, sizeof text, ".d=%lld.w=%d.h=%d.v=%d.a=%d.tv=%d.ta=%d.pa=%d.%s", (long long)Info.Duration,
                Info.Width, Info.Height, Info.vStreamCount, Info.aStreamCount, Info.vStreamType, Info.aStreamType,
                Info.aStreamProfile, Ext.c_str());
  return UID + text;
}

// Splits the name at the dots and takes the parts with exactly one "="; the extension and unknown
// keys are passed over. Eight known parts are required, and Info is left untouched otherwise, so
// callers can go on to the next name. A new key needs the count changed too, and entries written
// before it would then no longer parse.
bool ParsePosterFrameName(const std::string& Name, ThxMediaDetailInfo& Info) {
  ThxMediaDetailInfo info;
  int found = 0;
  size_t at = 0;
  while (at <= Name.size()) {
    size_t end = Name.find('.', at);
    if (end == std::string::npos) end = Name.size();
    const std::string part = Name.substr(at, end - at);
    at = end + 1;
    const size_t eq = part.find('=');
    if (eq == std::string::npos || part.find('=', eq + 1) != std::string::npos) continue;
    const std::string key = part.substr(0, eq);
    const int64_t value = ToNumber(part.substr(eq + 1));
    if (key == "d") info.Duration = value;
    else if (key == "w") info.Width = int(value);
    else if (key == "h") info.Height = int(value);
    else if (key == "v") info.vStreamCount = int(value);
    else if (key == "a") info.aStreamCount = int(value);
    else if (key == "tv") info.vStreamType = int(value);
    else if (key == "ta") info.aStreamType = int(value);
    else if (key == "pa") info.aStreamProfile = int(value);
    else continue;
    ++found;
  }
  if (found != 8) return false;
  Info = info;
  return true;
}

// ---- The store ---------------------------------------------------------------------

void ThxPosterFrames::SetPosterFramePath(const std::string& Value) {
  std::lock_guard guard(FLock);
  // Setting an empty value brings back the file manager's folder in PosterFramePath.
  FPosterFramePath = Value.empty() ? Value : WithSlash(Value);
}

std::string ThxPosterFrames::PosterFramePath() {
  {
    std::lock_guard guard(FLock);
    if (!FPosterFramePath.empty()) return FPosterFramePath;
  }
  // Outside the lock, so the file manager is not called while FLock is held. Its exceptions turn
  // into an empty folder, which makes callers work without a cache.
  try {
    const std::string folder = FileMgr().PosterFramePath();
    return folder.empty() ? folder : WithSlash(folder);
  } catch (...) {
    return std::string();
  }
}

// One lock file per uid, so work on different uids does not wait for each other. Its "lck"
// extension is none of those PosterFiles is asked for, so it is not taken for an entry.
bool ThxPosterFrames::LockUID(const std::string& Folder, const std::string& UID, ThxLockFileInfo& LockInfo) {
  return TakeLockFileExclusive(WithSlash(Folder) + "pf." + UID + ".lck", LockInfo, kLockTimeoutMs);
}

void ThxPosterFrames::UnLockUID(ThxLockFileInfo& LockInfo) {
  if (LockInfo.Locked) ReleaseLockFile(LockInfo);
}

void ThxPosterFrames::DeletePosterFrame(const std::string& Folder, const std::string& UID) {
  if (Folder.empty() || !ValidPosterFrameUID(Utf8ToUtf16(UID))) return;
  ThxLockFileInfo lock;
  LockUID(Folder, UID, lock);
  std::error_code error;
  for (const std::string& name : PosterFiles(Folder, UID, {"jpg", "png", kDetailsOnly}))
    fs::remove(WithSlash(Folder) + name, error);
  UnLockUID(lock);
}

// Needs only the entry's name: it opens no picture and takes no lock. Without a usable entry it
// opens the media but stores nothing, so the next call opens it again until GetPosterFrame has
// made an entry.
ThxMediaDetailInfo ThxPosterFrames::GetMediaDetailInfo(const std::string& Folder, const std::string& FileName,
                                                       const std::string& UID,
                                                       ThxVideoAlphaChannelMode AlphaChannelMode) {
  ThxMediaDetailInfo info;
  if (!Folder.empty() && ValidPosterFrameUID(Utf8ToUtf16(UID)))
    for (const std::string& name : PosterFiles(Folder, UID, {"png", "jpg", kDetailsOnly}))
      if (ParsePosterFrameName(name.substr(UID.size()), info)) return info;
  GrabMediaFrame(FileName, nullptr, AlphaChannelMode, &info, -1);
  return info;
}

// The lock is held while the picture is made, so a second caller with the same uid waits and then
// finds the entry instead of decoding again. StartPos and the alpha mode are not part of an
// entry's name: once an entry exists, it is returned whatever values are passed. False can still
// come with filled details, for a file with sound only.
bool ThxPosterFrames::GetPosterFrame(const std::string& Folder, const std::string& FileName, const std::string& UID,
                                     int64_t StartPos, ThxBitmap& Bitmap, ThxVideoAlphaChannelMode AlphaChannelMode,
                                     ThxMediaDetailInfo* Info) {
  if (Info) *Info = ThxMediaDetailInfo();
  Bitmap.SetSize(0, 0);
  const bool cache = !Folder.empty() && ValidPosterFrameUID(Utf8ToUtf16(UID));
  ThxLockFileInfo lock;
  // Without the lock in time the work goes on without the cache.
  const bool locked = cache && LockUID(Folder, UID, lock);
  if (locked) {
    // The pictures (PNG before JPEG), then an entry of the details alone.
    for (const std::string& name : PosterFiles(Folder, UID, {"png", "jpg", kDetailsOnly})) {
      ThxMediaDetailInfo info;
      if (!ParsePosterFrameName(name.substr(UID.size()), info)) continue;
      if (ExtensionOf(name) == kDetailsOnly) {
        // A file without a picture: its details alone, without opening it.
        if (Info) *Info = info;
        UnLockUID(lock);
        return false;
      }
      bool read = false;
      try {
        read = Bitmap.LoadFromFile(WithSlash(Folder) + name) && !Bitmap.IsEmpty();
      } catch (...) {
      }
      // An entry that cannot be read is removed and the next one tried; if none is left, the
      // picture is made anew below.
      if (!read) {
        std::error_code error;
        fs::remove(WithSlash(Folder) + name, error);
        Bitmap.SetSize(0, 0);
        continue;
      }
      if (Info) *Info = info;
      UnLockUID(lock);
      return true;
    }
  }
  bool made = false;
  if (!FileName.empty()) {
    ThxMediaDetailInfo info;
    // Zero for both sizes keeps a picture up to 1920 by 1080 as it is and fits a larger one into
    // that.
    made = LoadMediaBitmap(FileName, Bitmap, 0, 0, AlphaChannelMode, StartPos, &info);
    if (made) {
      // The details of the media, not of the fitted picture.
      ThxMediaDetailInfo media;
      if (GrabMediaFrame(FileName, nullptr, AlphaChannelMode, &media, -1)) info = media;
    }
    if (Info) *Info = info;
    if (made && !Bitmap.IsEmpty() && locked) SavePosterFrame(Folder, UID, info, Bitmap);
    // Sound only: no picture to keep, but its details are kept all the same.
    if (!made && locked && info.vStreamCount == 0 && info.aStreamCount > 0) SaveDetailsOnly(Folder, UID, info);
  }
  if (locked) UnLockUID(lock);
  return made;
}

bool ThxPosterFrames::SavePosterFrame(const std::string& Folder, const std::string& UID,
                                      const ThxMediaDetailInfo& Info, ThxBitmap& Bitmap) {
  if (Folder.empty() || !ValidPosterFrameUID(Utf8ToUtf16(UID)) || Bitmap.IsEmpty()) return false;
  // JPEG has no alpha channel, so a single pixel with an alpha other than 255, the fourth byte of
  // each, makes the entry a PNG.
  bool opaque = true;
  TBitmapData data;
  if (Bitmap.Map(TMapAccess::Read, data)) {
    for (int y = 0; y < data.Height && opaque; ++y) {
      const uint8_t* row = static_cast<const uint8_t*>(data.Data) + int64_t(y) * data.Pitch;
      for (int x = 0; x < data.Width; ++x)
        if (row[x * 4 + 3] != 255) {
          opaque = false;
          break;
        }
    }
    Bitmap.Unmap(data);
  }
  const std::string ext = opaque ? "jpg" : "png";
  return ReplaceEntries(Folder, UID, Info, ext, [&Bitmap](const std::string& Temp) {
    // An exception becomes false, which makes ReplaceEntries stop before it removes the old
    // entries.
    try {
      Bitmap.SaveToFile(Temp);
      return true;
    } catch (...) {
      return false;
    }
  });
}

bool ThxPosterFrames::SaveDetailsOnly(const std::string& Folder, const std::string& UID,
                                      const ThxMediaDetailInfo& Info) {
  if (Folder.empty() || !ValidPosterFrameUID(Utf8ToUtf16(UID))) return false;
  // The file stays empty because its name carries all the details.
  return ReplaceEntries(Folder, UID, Info, kDetailsOnly, [](const std::string& Temp) {
    std::FILE* file = std::fopen(Temp.c_str(), "wb");
    if (!file) return false;
    std::fclose(file);
    return true;
  });
}

// The order matters: the old entries go only after the new file is written, so a failed write
// costs nothing. They have to be removed by hand because a name changes with its details, and the
// rename would not replace them. It takes no lock itself; GetPosterFrame calls it with the uid's
// lock held.
bool ThxPosterFrames::ReplaceEntries(const std::string& Folder, const std::string& UID,
                                     const ThxMediaDetailInfo& Info, const std::string& Ext,
                                     const std::function<bool(const std::string&)>& Write) {
  const std::string folder = WithSlash(Folder);
  // In the same folder, so the final rename stays within one file system. The name starts with a
  // fresh uid, so the removal below does not match it.
  const std::string temp = folder + Utf16ToUtf8(GetGlobalGUID().GetSeqUID()) + "." + Ext;
  if (!Write(temp)) return false;
  std::error_code error;
  for (const std::string& name : PosterFiles(Folder, UID, {"jpg", "png", kDetailsOnly}))
    fs::remove(folder + name, error);
  fs::rename(temp, folder + PosterFrameFileName(UID, Info, Ext), error);
  if (error) fs::remove(temp, error);
  return !error;
}

bool ThxPosterFrames::GetPosterFrame(const std::u16string& FileName, const std::u16string& UID,
                                     ThxMediaDetailInfo& Details, ThxVideoAlphaChannelMode AlphaMode,
                                     ThxBitmap& Bitmap, int64_t StartPosition) {
  return GetPosterFrame(PosterFramePath(), Utf16ToUtf8(FileName), Utf16ToUtf8(UID), StartPosition, Bitmap, AlphaMode,
                        &Details);
}

bool ThxPosterFrames::GetMediaDetailInfo(const std::u16string& FileName, ThxMediaDetailInfo& Details,
                                         ThxVideoAlphaChannelMode AlphaMode, const std::u16string& UID) {
  Details = GetMediaDetailInfo(PosterFramePath(), Utf16ToUtf8(FileName), Utf16ToUtf8(UID), AlphaMode);
  // The inner call reports no failure, so it is judged by the values: a sound file with an unknown
  // duration still counts through its audio streams, while all zeros mean nothing was found.
  return Details.Duration != 0 || Details.Width != 0 || Details.aStreamCount != 0;
}

void ThxPosterFrames::DeletePosterFrame(const std::u16string& UID) {
  DeletePosterFrame(PosterFramePath(), Utf16ToUtf8(UID));
}

std::shared_ptr<ThxPosterFrames> GlobalPosterFramesPtr() {
  // Created on first use, once even when several threads arrive together. A caller that keeps the
  // pointer keeps the store alive through program exit.
  static const std::shared_ptr<ThxPosterFrames> frames = std::make_shared<ThxPosterFrames>();
  return frames;
}

ThxPosterFrames& GlobalPosterFrames() { return *GlobalPosterFramesPtr(); }

bool ThxMediaBitmapLoader::LoadMediaBitmap(const std::u16string& FileName, ThxBitmap& Bitmap, int MaxWidth,
                                           int MaxHeight, ThxMediaDetailInfo* Info) {
  // The zv:: is needed: without it the name would find this member and not the free function. -1
  // leaves the start position to the automatic search.
  return zv::LoadMediaBitmap(Utf16ToUtf8(FileName), Bitmap, MaxWidth, MaxHeight, acmAuto, -1, Info);
}

}  // namespace zv
