// Pictures on slide elements, and everything about media files that the
// picture, video, DVD, audio and PowerPoint kinds share.
//
// ThxImageResource is the stored resource of a picture file: which file
// (resolved at load from the package's media folder, the shared media
// folder, the media library or the user's original path, in that order),
// its identity (size and time stamp at the 2-second grain of DOS times) and
// the hashes built from them. Two resources naming one unchanged file have
// one data hash, so one live data object and one texture serve both.
//
// ThxImageResourceDataBase is the live data of every picture-like kind: it
// draws into a bitmap once, turns the bitmap into a texture of the output's
// render context and keeps it. Without a render context it stays
// unprepared (the next paint tries again); an empty picture prepares with
// no texture. The bitmap is drawn and the texture made outside the data
// lock and published under it.
//
// Pictures are read through the media-bitmap loader. A default loader over
// the pixel layer's codecs (EXIF orientation applied, at most 1920 by 1080)
// is in place from the start; the media layer registers one that also
// gives a representative frame of a video. Path tokens of the library
// (relative to the data folders) are resolved by the file-name service the
// storage layer registers; using it with none registered raises.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "HX.Colors.h"
#include "HX.DateTime.h"
#include "ZV.Presentations.Resources.h"

namespace zv {

class ThxBitmap;
class ThxField;

// ---- Services of the media and storage layers ---------------------------------

// What the media layer knows about a media file.
struct ThxMediaDetailInfo {
  int Width = 0;
  int Height = 0;
  int64_t Duration = 0;  // 100-ns units
  int vStreamCount = 0;
  int aStreamCount = 0;
  int vStreamType = 0;
  int aStreamType = 0;
  int aStreamProfile = 0;
};

// The picture of a media file: a picture file with its EXIF orientation,
// otherwise a representative frame; fitted into MaxWidth by MaxHeight. A
// missing or unreadable file leaves Bitmap empty. Info, when given, gets
// the file's details. True when a picture was loaded.
class IhxMediaBitmapLoader {
 public:
  virtual ~IhxMediaBitmapLoader() = default;
  virtual bool LoadMediaBitmap(const std::u16string& FileName, ThxBitmap& Bitmap, int MaxWidth, int MaxHeight,
                               ThxMediaDetailInfo* Info) = 0;
};
// An empty pointer puts the default picture loader back.
void RegisterMediaBitmapLoader(std::shared_ptr<IhxMediaBitmapLoader> Loader);
std::shared_ptr<IhxMediaBitmapLoader> MediaBitmapLoader();
// The registered loader with the 1920 by 1080 limit.
bool LoadMediaBitmap(const std::u16string& FileName, ThxBitmap& Bitmap, ThxMediaDetailInfo* Info = nullptr);

// The default loader: picture files through the pixel layer's codecs, turned
// upright by their EXIF orientation (libexif); nothing for other files.
class ThxPictureBitmapLoader : public IhxMediaBitmapLoader {
 public:
  bool LoadMediaBitmap(const std::u16string& FileName, ThxBitmap& Bitmap, int MaxWidth, int MaxHeight,
                       ThxMediaDetailInfo* Info) override;
};
// Turns a bitmap upright for an EXIF orientation value (1 to 8; others
// change nothing).
void ApplyExifOrientation(ThxBitmap& Bitmap, int Orientation);
// The file's time stamp in local time, as the library stores it; 0 when
// the file is missing.
TDateTime FileModifiedDate(const std::string& FileName);
// The EXIF orientation of a file, 1 when it has none.
int ReadExifOrientation(const std::string& FileName);

// Path forms of the library's file manager. FileMgr is the manager the
// loader passes, null for the global one.
class IhxMediaFileNames {
 public:
  virtual ~IhxMediaFileNames() = default;
  // Path tokens resolved.
  virtual std::u16string AbsolutePath(TzvFileMgr* FileMgr, const std::u16string& Path) = 0;
  // The folder part of FileName, relative to the data folders where it can be.
  virtual std::u16string RelativePath(TzvFileMgr* FileMgr, const std::u16string& FileName) = 0;
  // The name part of FileName as the library stores it.
  virtual std::u16string RelativeFileName(TzvFileMgr* FileMgr, const std::u16string& FileName) = 0;
};
void RegisterMediaFileNames(std::shared_ptr<IhxMediaFileNames> Names);
// Raises when nothing is registered.
IhxMediaFileNames& MediaFileNames();

// ---- Helpers shared by the resource kinds of this folder ------------------------

// The column of a library row; raises "Field 'name' not found".
ThxField& ResourceRowField(ThxDataSet& Row, const std::u16string& Name);
// The dataset at Index of a row list; raises EArgumentOutOfRangeException
// when the list is shorter or the entry is null.
ThxDataSet& ResourceRow(const std::vector<ThxDataSet*>& Rows, size_t Index);
// "path" with a trailing delimiter (unless it ends in one or in ">") followed
// by "filename".
std::u16string JoinMediaPath(const std::u16string& Path, const std::u16string& FileName);

// Media run on this controller rather than showing stills: it is in
// preview mode or shows dmLive or dmPreviewEdit. False without one.
bool ShowsMediaLive(ThxShowController* Controller);
// The editor outside preview mode.
bool InPlainEditor(ThxShowController* Controller);

// Holds two objects with TryLock/UnLock taken together through LockBoth
// (first A, then B), for a scope.
template <class T>
class ThxScopedBothLock {
 public:
  ThxScopedBothLock(T& A, T& B) : FA(A), FB(B) {
    LockBoth([&A] { return A.TryLock(); }, [&A] { A.UnLock(); }, [&B] { return B.TryLock(); });
  }
  ~ThxScopedBothLock() {
    FB.UnLock();
    FA.UnLock();
  }
  ThxScopedBothLock(const ThxScopedBothLock&) = delete;
  ThxScopedBothLock& operator=(const ThxScopedBothLock&) = delete;

 private:
  T& FA;
  T& FB;
};

// ---- Picture resource -------------------------------------------------------------

class ThxImageResource : public ThxShowResource {
 public:
  explicit ThxImageResource(const std::u16string& UID);
  ~ThxImageResource() override;

  std::u16string FileName();
  void SetFileName(const std::u16string& Value);
  std::u16string OrgFileName();
  void SetOrgFileName(const std::u16string& Value);
  const std::u16string& DBFileName() const { return FDBFileName; }
  void SetDBFileName(const std::u16string& Value) { FDBFileName = Value; }
  const std::u16string& SharedFileName() const { return FSharedFileName; }
  void SetSharedFileName(const std::u16string& Value) { FSharedFileName = Value; }
  std::u16string FileHash();
  void SetFileHash(const std::u16string& Value);
  int64_t FileSize() const { return FFileSize; }
  void SetFileSize(int64_t Value) { FFileSize = Value; }
  // The file's time stamp in local time.
  TDateTime ModifiedDate() const { return FModifiedDate; }
  void SetModifiedDate(TDateTime Value) { FModifiedDate = Value; }
  // ModifiedDate at the 2-second grain of DOS times.
  TDateTime ModifiedDateNormalized() const { return DateTimeToDosPrecision(FModifiedDate); }
  int Width() { return GetWidth(); }
  int Height() { return GetHeight(); }
  int DataWidth() const { return FWidth; }
  int DataHeight() const { return FHeight; }
  void SetSize(int AWidth, int AHeight) {
    FWidth = AWidth;
    FHeight = AHeight;
  }
  TAspectRatio AspectRatio() const { return FAspectRatio; }
  void SetAspectRatioLow(TAspectRatio Value) { FAspectRatio = Value; }
  ThxMediaUsageType UsageType() const { return FUsageType; }
  void SetUsageType(ThxMediaUsageType Value) { FUsageType = Value; }
  // Requests to the storage layer when the resource is saved.
  bool CopyFile = false;
  bool MoveFile = false;
  bool UpdatePath = false;

  // A picture held in memory instead of a file (a copy; null clears).
  void SetInternalBitmap(const ThxBitmap* Bitmap);
  const ThxBitmap* InternalBitmap() const { return FInternalBitmap.get(); }

  void HashResource(uint32_t& Hash) override;
  void HashData(uint32_t& Hash) override;
  void Assign(ThxShowResource* Src) override;
  void Assign(TzvFileMgr* FileMgr, const std::vector<ThxDataSet*>& Src, bool MediaData, ThxSQLDB* DB,
              const std::u16string& MediaPath, const std::u16string& MediaPathAlt) override;
  void AssignTo(const std::vector<ThxDataSet*>& Src, bool MediaData, ThxSQLDB* DB,
                ThxElementPainter* Painter) override;
  void AssignTo(ThxElementPainter* Painter) override;
  ThxShowResourceData* CreateResourceData(uint32_t DataHash) override;
  virtual int GetWidth() { return FWidth; }
  virtual int GetHeight() { return FHeight; }

 protected:
  ThxImageResource(const std::u16string& UID, ThxShowResourceType Type);
  // The file identity in the hashes: nothing for a DVD clip.
  void HashFile(uint32_t& Hash, bool MarkEmpty);

 private:
  // Step by step resolution of FileName from a presentation's rows.
  void ResolvePresentationFile(TzvFileMgr* FileMgr, const std::vector<ThxDataSet*>& Src,
                               const std::u16string& MediaPath, const std::u16string& MediaPathAlt);
  void CheckFileOnDisk();

  std::u16string FFileName;
  std::u16string FOrgFileName;
  std::u16string FDBFileName;
  std::u16string FSharedFileName;
  std::u16string FFileHash;
  int64_t FFileSize = 0;
  TDateTime FModifiedDate = 0;
  int FWidth = 0, FHeight = 0;
  TAspectRatio FAspectRatio = arAuto;
  ThxMediaUsageType FUsageType = mutAutomatic;
  std::unique_ptr<ThxBitmap> FInternalBitmap;
};

// ---- Live data of picture-like kinds -----------------------------------------------

class ThxImageResourceDataBase : public ThxShowResourceData {
 public:
  explicit ThxImageResourceDataBase(const std::shared_ptr<ThxShowResourceDataList>& aOwner);
  ~ThxImageResourceDataBase() override;

  bool Prepare(bool Force, ThxSlideElement* Element, ThxShowResource* Resource) override;
  // The release under the data lock.
  void UnPrepare() override;
  bool GetTransparent() override;
  void Assign(ThxShowResourceData* Src) override;
  void Assign(ThxShowResource* Src) override;
  // Draws the content; the bitmap comes empty.
  virtual void DrawToBitmap(ThxBitmap& /*Bitmap*/) {}

  const ThxBitmap* InternalBitmap() const { return FInternalBitmap.get(); }

 protected:
  void CopyInternalBitmap(const ThxBitmap* Source);

 private:
  std::atomic<bool> FTransparent{false};  // asked by painters without the lock
  std::unique_ptr<ThxBitmap> FInternalBitmap;
};

class ThxImageResourceData : public ThxImageResourceDataBase {
 public:
  using ThxImageResourceDataBase::ThxImageResourceDataBase;

  bool Prepare(bool Force, ThxSlideElement* Element, ThxShowResource* Resource) override;
  void Assign(ThxShowResourceData* Src) override;
  void Assign(ThxShowResource* Src) override;
  void DrawToBitmap(ThxBitmap& Bitmap) override;
  // The media file's picture through the media-bitmap loader.
  virtual void LoadBitmap(const std::u16string& AFileName, ThxBitmap& Bitmap);

  std::u16string FileName();
  void SetFileName(const std::u16string& Value);

 private:
  std::u16string FFileName;
};

// Registers the picture kind (rtImage) with the resource factory.
void RegisterImageResourceKind();

}  // namespace zv
