// Picture resources, the live data of picture-like kinds, the default
// picture loader with EXIF orientation, and the service registries.
#include "ZV.SlideElementImage.h"

#include <libexif/exif-data.h>

#include <mutex>

#include "HX.Bitmap.h"
#include "HX.BitmapUtils.h"
#include "HX.Context.h"
#include "HX.DataSet.h"
#include "HX.FileList.h"
#include "HX.Files.h"
#include "HX.SysUtils.h"
#include "ZV.Presentations.h"

namespace zv {

// ---- Registries ---------------------------------------------------------------------

namespace {

// The limits travel to the loader as plain arguments, so a registered loader has to fit its own
// result; LoadMediaBitmap does no resizing after the call.
constexpr int kMaxMediaBitmapWidth = 1920;
constexpr int kMaxMediaBitmapHeight = 1080;

// Guards the two pointers below while they are read or replaced. It is released before a loader
// runs, so a slow decode does not block registration.
std::mutex gServiceLock;
std::shared_ptr<IhxMediaBitmapLoader> gBitmapLoader;
std::shared_ptr<IhxMediaFileNames> gFileNames;

using ThxResourceLock = ThxScopedModelLock<ThxShowResource>;
using ThxDataLock = ThxScopedModelLock<ThxShowResourceData>;

// Names are kept as UTF-16 throughout the model; the file functions and libexif take UTF-8, so
// names pass through here just before disk access.
std::string FileNameOf(const std::u16string& Name) { return Utf16ToUtf8(Name); }

}  // namespace

void RegisterMediaBitmapLoader(std::shared_ptr<IhxMediaBitmapLoader> Loader) {
  std::lock_guard guard(gServiceLock);
  gBitmapLoader = std::move(Loader);
}

// Creates the default loader on first need, which is also how an empty registration restores it.
// The shared pointer is returned by value: a load already running keeps its loader alive even if
// another one is registered meanwhile.
std::shared_ptr<IhxMediaBitmapLoader> MediaBitmapLoader() {
  std::lock_guard guard(gServiceLock);
  if (!gBitmapLoader) gBitmapLoader = std::make_shared<ThxPictureBitmapLoader>();
  return gBitmapLoader;
}

bool LoadMediaBitmap(const std::u16string& FileName, ThxBitmap& Bitmap, ThxMediaDetailInfo* Info) {
  return MediaBitmapLoader()->LoadMediaBitmap(FileName, Bitmap, kMaxMediaBitmapWidth, kMaxMediaBitmapHeight,
                                              Info);
}

void RegisterMediaFileNames(std::shared_ptr<IhxMediaFileNames> Names) {
  std::lock_guard guard(gServiceLock);
  gFileNames = std::move(Names);
}

// The result is a bare reference that outlives the lock, so the caller holds no share in the
// service. A registered service must therefore stay in place while calls to it may be running.
IhxMediaFileNames& MediaFileNames() {
  std::lock_guard guard(gServiceLock);
  if (!gFileNames)
    throw Exception(
        u"No media file-name service: the library storage registers one with RegisterMediaFileNames");
  return *gFileNames;
}

// ---- Default picture loader -------------------------------------------------------------

TDateTime FileModifiedDate(const std::string& FileName) {
  const TDateTime utc = GetFileDateUTC(FileName);
  // Zero stands for "no file" and has to leave here unconverted; sent through the file-time and
  // time-zone steps it could come out as an ordinary date.
  if (utc == 0) return 0;
  TFileTime stamp{};
  DateTimeToFileTimeSafe(stamp, utc);
  return FileTimeToLocalDateTime(stamp);
}

// The entry must be a SHORT with at least one value before its bytes are read, and the byte order
// comes from the file because EXIF may be stored in either. The value is copied out before the
// unref, which may free the entry too. It is not range-checked here; ApplyExifOrientation ignores
// values outside 2 to 8.
int ReadExifOrientation(const std::string& FileName) {
  ExifData* data = exif_data_new_from_file(FileName.c_str());
  if (!data) return 1;
  int orientation = 1;
  if (ExifEntry* entry = exif_data_get_entry(data, EXIF_TAG_ORIENTATION))
    if (entry->format == EXIF_FORMAT_SHORT && entry->components >= 1 && entry->data)
      orientation = exif_get_short(entry->data, exif_data_get_byte_order(data));
  exif_data_unref(data);
  return orientation;
}

// Walks the target pixels and looks up the source pixel for each, so no target pixel is missed or
// written twice. With a 4 by 3 bitmap and orientation 6 the target is 3 by 4: target (0,0) reads
// source (0,2) and target (2,0) reads source (0,0), so the left column becomes the top row, a
// quarter turn clockwise.
void ApplyExifOrientation(ThxBitmap& Bitmap, int Orientation) {
  if (Orientation < 2 || Orientation > 8 || Bitmap.IsEmpty()) return;
  const int w = Bitmap.Width(), h = Bitmap.Height();
  // 5 to 8 swap the sides.
  const bool swap = Orientation >= 5;
  ThxBitmap turned(swap ? h : w, swap ? w : h);
  TBitmapData srcMap, dstMap;
  // A failed mapping on either side leaves Bitmap as it was, unturned but still usable.
  if (!Bitmap.Map(TMapAccess::Read, srcMap)) return;
  if (!turned.Map(TMapAccess::Write, dstMap)) {
    Bitmap.Unmap(srcMap);
    return;
  }
  const ThxBitmapData src(srcMap), dst(dstMap);
  for (int y = 0; y < dst.Height; ++y) {
    // Pixels are moved as whole 32-bit values, so both bitmaps must hold four bytes per pixel.
    // Rows are found through LineAddress, which leaves room for padding between them.
    auto* out = reinterpret_cast<uint32_t*>(dst.LineAddress(y));
    for (int x = 0; x < dst.Width; ++x) {
      int sx = x, sy = y;
      switch (Orientation) {
        case 2:
          sx = w - 1 - x;
          break;
        case 3:
          sx = w - 1 - x;
          sy = h - 1 - y;
          break;
        case 4:
          sy = h - 1 - y;
          break;
        // A plain transpose: rows become columns, with no mirroring.
        case 5:
          sx = y;
          sy = x;
          break;
        case 6:
          sx = y;
          sy = h - 1 - x;
          break;
        case 7:
          sx = w - 1 - y;
          sy = h - 1 - x;
          break;
        // The quarter turn counter-clockwise. For a 4 by 3 source, target (0,0) reads source
        // (3,0), the top right corner.
        case 8:
          sx = w - 1 - y;
          sy = x;
          break;
        default:
          break;
      }
      out[x] = reinterpret_cast<const uint32_t*>(src.LineAddress(sy))[sx];
    }
  }
  // Both mappings end before Assign, which needs the finished pixels of turned and replaces those
  // of Bitmap.
  turned.Unmap(dstMap);
  Bitmap.Unmap(srcMap);
  Bitmap.Assign(turned);
}

// Bitmap is emptied first, so a caller never sees an earlier picture after a failure. Info is
// written only after a successful load and stays untouched otherwise.
bool ThxPictureBitmapLoader::LoadMediaBitmap(const std::u16string& FileName, ThxBitmap& Bitmap, int MaxWidth,
                                             int MaxHeight, ThxMediaDetailInfo* Info) {
  Bitmap.SetSize(0, 0);
  const std::string name = FileNameOf(FileName);
  bool loaded = false;
  try {
    // The tests run left to right: an empty name or a missing file ends the chain before any
    // decoding is tried.
    loaded = !name.empty() && FileExists(name) && Bitmap.LoadFromFile(name);
  } catch (const Exception&) {
    // A damaged picture shows as an empty one.
  }
  if (!loaded) {
    // Emptied again because a decoder that failed or threw halfway may have left a size or some
    // pixels behind.
    Bitmap.SetSize(0, 0);
    return false;
  }
  // Turning comes before measuring and fitting, as orientations 5 to 8 swap the sides. A 4000 by
  // 3000 file with orientation 6 is reported as 3000 by 4000 and is then fitted by its height.
  ApplyExifOrientation(Bitmap, ReadExifOrientation(name));
  if (Info) {
    *Info = ThxMediaDetailInfo();
    // These are the full upright dimensions, taken before the bitmap is reduced to the limits.
    Info->Width = Bitmap.Width();
    Info->Height = Bitmap.Height();
  }
  if (Bitmap.Width() > MaxWidth || Bitmap.Height() > MaxHeight)
    Bitmap.ResizeMaintainScale(MaxWidth, MaxHeight);
  return !Bitmap.IsEmpty();
}

// ---- Row helpers -------------------------------------------------------------------------

ThxField& ResourceRowField(ThxDataSet& Row, const std::u16string& Name) {
  ThxField* field = Row.FieldByName(Name);
  if (!field) throw Exception(u"Field '" + Name + u"' not found");
  return *field;
}

// The order of the list is a contract between callers and the kinds. For a media row, index 0 is
// the row itself. For a presentation, 1 is the row of the kind, 2 the file row and 3 an optional
// library row.
ThxDataSet& ResourceRow(const std::vector<ThxDataSet*>& Rows, size_t Index) {
  if (Index >= Rows.size() || !Rows[Index]) throw EArgumentOutOfRangeException();
  return *Rows[Index];
}

bool ShowsMediaLive(ThxShowController* Controller) {
  if (!Controller) return false;
  const ThxPresentationDisplayMode mode = Controller->DisplayMode();
  return Controller->PreviewMode() || mode == dmLive || mode == dmPreviewEdit;
}

// Not the opposite of ShowsMediaLive: without a controller, or in a display mode neither function
// names, both return false.
bool InPlainEditor(ThxShowController* Controller) {
  return Controller && Controller->DisplayMode() == dmEdit && !Controller->PreviewMode();
}

std::u16string JoinMediaPath(const std::u16string& Path, const std::u16string& FileName) {
  // Stored folders may end in the Windows delimiter; the path service turns
  // either kind into ours.
  if (Path.empty() || Path.back() == u'/' || Path.back() == u'\\' || Path.back() == u'>')
    return Path + FileName;
  // "media" and "a.jpg" give "media/a.jpg". An empty path took the branch above and gives the bare
  // name, since a leading slash would make it an absolute path.
  return Path + u'/' + FileName;
}

// ---- Picture resource --------------------------------------------------------------------

ThxImageResource::ThxImageResource(const std::u16string& UID) : ThxImageResource(UID, rtImage) {}

ThxImageResource::ThxImageResource(const std::u16string& UID, ThxShowResourceType Type) {
  SetResourceType(Type);
  SetUID(UID);
}

ThxImageResource::~ThxImageResource() = default;

std::u16string ThxImageResource::FileName() {
  ThxResourceLock lock(this);
  return FFileName;
}

void ThxImageResource::SetFileName(const std::u16string& Value) {
  ThxResourceLock lock(this);
  // Setting the same name again keeps the prepared state and the cached hashes.
  if (FFileName == Value) return;
  FFileName = Value;
  SetPrepared(false);
  // The name is part of both hashes: a cached hash of the old name would
  // hand this resource the old picture's live data.
  ResourceHashChanged();
  DataHashChanged();
}

std::u16string ThxImageResource::OrgFileName() {
  ThxResourceLock lock(this);
  return FOrgFileName;
}

// Unlike SetFileName this leaves the prepared state alone: the picture is drawn from FFileName,
// not from the original name.
void ThxImageResource::SetOrgFileName(const std::u16string& Value) {
  ThxResourceLock lock(this);
  if (FOrgFileName == Value) return;
  FOrgFileName = Value;
  ResourceHashChanged();
  DataHashChanged();
}

std::u16string ThxImageResource::FileHash() {
  ThxResourceLock lock(this);
  return FFileHash;
}

void ThxImageResource::SetFileHash(const std::u16string& Value) {
  ThxResourceLock lock(this);
  if (FFileHash == Value) return;
  FFileHash = Value;
  ResourceHashChanged();
  DataHashChanged();
}

// A held bitmap takes precedence over the file: the live data copies it in Assign and then draws
// it without reading FFileName.
void ThxImageResource::SetInternalBitmap(const ThxBitmap* Bitmap) {
  ThxResourceLock lock(this);
  FInternalBitmap.reset();
  if (Bitmap) {
    FInternalBitmap = std::make_unique<ThxBitmap>();
    FInternalBitmap->Assign(*Bitmap);
  }
  SetPrepared(false);
}

void ThxImageResource::HashFile(uint32_t& Hash, bool MarkEmpty) {
  if (ResourceType() == rtDVD) return;
  if (MarkEmpty)
    HashString(FFileName, Hash);
  else if (!FFileName.empty())
    HashString(FFileName, Hash);
  HashBytes(&FFileSize, sizeof FFileSize, Hash);
  // Hashing the rounded stamp lets two copies of one file share live data when their times differ
  // by less than the DOS grain. The local variable is there because HashBytes needs an address.
  const double normalized = ModifiedDateNormalized();
  HashBytes(&normalized, sizeof normalized, Hash);
}

void ThxImageResource::HashResource(uint32_t& Hash) {
  ThxShowResource::HashResource(Hash);
  HashFile(Hash, true);
}

void ThxImageResource::HashData(uint32_t& Hash) {
  ThxShowResource::HashData(Hash);
  HashFile(Hash, false);
}

void ThxImageResource::Assign(ThxShowResource* Src) {
  // Self-assignment must stop here: the held bitmap is reset below before it is copied from the
  // source.
  if (!Src || Src == this) return;
  ThxScopedBothLock<ThxShowResource> both(*this, *Src);
  ThxShowResource::Assign(Src);
  // A source of another kind has still passed on the common part through the base Assign; just the
  // picture fields are skipped.
  auto* src = dynamic_cast<ThxImageResource*>(Src);
  if (!src) return;
  FInternalBitmap.reset();
  if (src->FInternalBitmap) {
    FInternalBitmap = std::make_unique<ThxBitmap>();
    FInternalBitmap->Assign(*src->FInternalBitmap);
  }
  FFileName = src->FFileName;
  FFileHash = src->FFileHash;
  FOrgFileName = src->FOrgFileName;
  FSharedFileName = src->FSharedFileName;
  FFileSize = src->FFileSize;
  FModifiedDate = src->FModifiedDate;
  FWidth = src->FWidth;
  FHeight = src->FHeight;
  FAspectRatio = src->FAspectRatio;
  FUsageType = src->FUsageType;
  ResourceHashChanged();
  DataHashChanged();
}

void ThxImageResource::Assign(TzvFileMgr* FileMgr, const std::vector<ThxDataSet*>& Src, bool MediaData,
                              ThxSQLDB* DB, const std::u16string& MediaPath,
                              const std::u16string& MediaPathAlt) {
  ThxResourceLock lock(this);
  ThxShowResource::Assign(FileMgr, Src, MediaData, DB, MediaPath, MediaPathAlt);
  if (MediaData) {
    ThxDataSet& media = ResourceRow(Src, 0);
    // FOrgFileName keeps the library's form, path tokens included, while FFileName gets the
    // resolved path used for disk access.
    FOrgFileName = JoinMediaPath(ResourceRowField(media, u"path").AsString(),
                                 ResourceRowField(media, u"filename").AsString());
    FFileName = MediaFileNames().AbsolutePath(FileMgr, FOrgFileName);
    FFileHash = ResourceRowField(media, u"file_hash").AsString();
    FFileSize = ResourceRowField(media, u"filesize").AsInt64();
    FModifiedDate = ResourceRowField(media, u"modified_date").AsDateTime();
    FUsageType = OrdinalToEnum<ThxMediaUsageType>(ResourceRowField(media, u"usage_type").AsInteger(), 3);
    FAspectRatio = OrdinalToEnum<TAspectRatio>(ResourceRowField(media, u"aspect_type").AsInteger(), 4);
    FWidth = ResourceRowField(media, u"width").AsInteger();
    FHeight = ResourceRowField(media, u"height").AsInteger();
  } else {
    ThxDataSet& kind = ResourceRow(Src, 1);
    // Must be read before the file is resolved, since CheckFileOnDisk compares this stamp with the
    // one on disk and may replace it.
    FModifiedDate = ResourceRowField(kind, u"modified_date").AsDateTime();
    if (ResourceType() != rtDVD) ResolvePresentationFile(FileMgr, Src, MediaPath, MediaPathAlt);
    if (ResourceType() != rtAudio && ResourceType() != rtWeb) {
      FWidth = ResourceRowField(kind, u"width").AsInteger();
      FHeight = ResourceRowField(kind, u"height").AsInteger();
    }
    // An untitled resource is named after its original file: a path ending in "beach.jpg" gives
    // "beach".
    if (Title().empty())
      SetTitle(Utf8ToUtf16(FileNameNoExt(FileNameOf(MediaFileNames().AbsolutePath(FileMgr, FOrgFileName)))));
  }
  ResourceHashChanged();
  DataHashChanged();
}

void ThxImageResource::ResolvePresentationFile(TzvFileMgr* FileMgr, const std::vector<ThxDataSet*>& Src,
                                               const std::u16string& MediaPath,
                                               const std::u16string& MediaPathAlt) {
  ThxDataSet& kind = ResourceRow(Src, 1);
  ThxDataSet& file = ResourceRow(Src, 2);
  FOrgFileName = ResourceRowField(kind, u"original_filename").AsString();
  FFileSize = ResourceRowField(kind, u"filesize").AsInt64();
  FDBFileName = ResourceRowField(file, u"filename").AsString();
  FFileHash = ResourceRowField(file, u"file_hash").AsString();
  FSharedFileName = ResourceRowField(file, u"shared_filename").AsString();
  FFileName.clear();
  // The first folder that holds the file wins; once FFileName is set, the remaining round is
  // skipped.
  for (const std::u16string* folder : {&MediaPath, &MediaPathAlt}) {
    if (!FFileName.empty() || folder->empty() || FDBFileName.empty()) continue;
    // Nothing is put between folder and name, so both media folders must arrive with their
    // trailing delimiter: "/m/" and "7.jpg" make "/m/7.jpg".
    const std::u16string candidate = *folder + FDBFileName;
    if (FileExists(FileNameOf(candidate))) FFileName = candidate;
  }
  if (FFileName.empty() && !FSharedFileName.empty()) {
    const std::u16string shared = MediaFileNames().AbsolutePath(FileMgr, FSharedFileName);
    if (FileExists(FileNameOf(shared))) FFileName = shared;
  }
  if (FFileName.empty()) {
    // No stored copy was found, so its names and hash are dropped; otherwise AssignTo would write
    // them back for a file this resource does not use.
    FDBFileName.clear();
    FFileHash.clear();
    FSharedFileName.clear();
    if (Src.size() > 3 && Src[3] && Src[3]->RecordCount() > 0) {
      ThxDataSet& library = *Src[3];
      ThxField* rowid = library.FieldByName(u"rowid");
      // A library row without a rowid, or with rowid 0, counts as no match.
      if (rowid && rowid->AsInt64() != 0)
        FFileName = MediaFileNames().AbsolutePath(
            FileMgr, JoinMediaPath(ResourceRowField(library, u"path").AsString(),
                                   ResourceRowField(library, u"filename").AsString()));
    }
  }
  // The library path was set without a check, so it is tested here. The original path is then
  // taken unconditionally and may itself be missing; the loader answers that with an empty
  // picture.
  if (FFileName.empty() || !FileOrFolderExistsQuiet(FileNameOf(FFileName)))
    FFileName = MediaFileNames().AbsolutePath(FileMgr, FOrgFileName);
  CheckFileOnDisk();
}

// Brings size and stamp in line with the file now on disk. If 1000 bytes were stored and the file
// has 1200, FFileSize becomes 1200 and the data hash moves away from the old picture's. A missing
// file keeps the stored values. The caller announces the hash change afterwards.
void ThxImageResource::CheckFileOnDisk() {
  const std::string name = FileNameOf(FFileName);
  if (name.empty() || !FileExists(name)) return;
  const int64_t size = int64_t(GetFileSize64(name));
  const TDateTime stamp = FileModifiedDate(name);
  if (size == FFileSize && CompareFileDates(stamp, FModifiedDate) == 0) return;
  FFileSize = size;
  FModifiedDate = stamp;
  SetNeedsRefresh(true);
}

void ThxImageResource::AssignTo(const std::vector<ThxDataSet*>& Src, bool MediaData, ThxSQLDB* DB,
                                ThxElementPainter* Painter) {
  ThxResourceLock lock(this);
  ThxShowResource::AssignTo(Src, MediaData, DB, Painter);
  ThxDataSet& first = ResourceRow(Src, 0);
  // The column is added on demand, because row sets need not bring it and ResourceRowField would
  // raise.
  if (!first.FieldByName(u"resource_filename")) first.AddDefaultField(u"resource_filename", dtStr, true);
  ResourceRowField(first, u"resource_filename").SetAsString(FFileName);
  if (MediaData) {
    ResourceRowField(first, u"revision").SetAsInt64(NewRevisionNumber());
    // Undoes the join made on loading: the original name is split again into a folder relative to
    // the data folders and a file name.
    ResourceRowField(first, u"path").SetAsString(MediaFileNames().RelativePath(nullptr, FOrgFileName));
    ResourceRowField(first, u"filename")
        .SetAsString(MediaFileNames().RelativeFileName(nullptr, FOrgFileName));
    ResourceRowField(first, u"file_hash").SetAsString(FFileHash);
    ResourceRowField(first, u"filesize").SetAsInt64(FFileSize);
    ResourceRowField(first, u"modified_date").SetAsDateTime(FModifiedDate);
    ResourceRowField(first, u"usage_type").SetAsInteger(FUsageType);
    // The painter's ratio, when there is one, overrides the stored one in the saved row;
    // FAspectRatio itself does not change.
    ResourceRowField(first, u"aspect_type").SetAsInteger(Painter ? Painter->AspectRatio() : FAspectRatio);
    ResourceRowField(first, u"width").SetAsInteger(FWidth);
    ResourceRowField(first, u"height").SetAsInteger(FHeight);
    return;
  }
  ThxDataSet& kind = ResourceRow(Src, 1);
  ResourceRowField(kind, u"modified_date").SetAsDateTime(FModifiedDate);
  // The conditions here mirror those in Assign: a DVD clip has no file columns, and audio and web
  // have no size. Change both sides together.
  if (ResourceType() != rtDVD) {
    ThxDataSet& file = ResourceRow(Src, 2);
    ResourceRowField(kind, u"original_filename").SetAsString(FOrgFileName);
    ResourceRowField(kind, u"filesize").SetAsInt64(FFileSize);
    ResourceRowField(file, u"filename").SetAsString(FDBFileName);
    ResourceRowField(file, u"file_hash").SetAsString(FFileHash);
    ResourceRowField(file, u"shared_filename").SetAsString(FSharedFileName);
  }
  if (ResourceType() != rtAudio && ResourceType() != rtWeb) {
    ResourceRowField(kind, u"width").SetAsInteger(FWidth);
    ResourceRowField(kind, u"height").SetAsInteger(FHeight);
  }
}

void ThxImageResource::AssignTo(ThxElementPainter* Painter) {
  ThxShowResource::AssignTo(Painter);
  if (Painter) Painter->SetAspectRatio(FAspectRatio);
}

// The new data gets copies of the file name and held bitmap, so later edits of this resource do
// not reach it.
ThxShowResourceData* ThxImageResource::CreateResourceData(uint32_t DataHash) {
  ThxShowResourceData* data = MakeResourceData<ThxImageResourceData>(DataHash);
  if (data) data->Assign(static_cast<ThxShowResource*>(this));
  return data;
}

void RegisterImageResourceKind() {
  ThxShowResource::RegisterClass(rtImage, [](const std::u16string& UID) -> std::unique_ptr<ThxShowResource> {
    return std::make_unique<ThxImageResource>(UID);
  });
}

// ---- Live data of picture-like kinds ----------------------------------------------------

ThxImageResourceDataBase::ThxImageResourceDataBase(const std::shared_ptr<ThxShowResourceDataList>& aOwner)
    : ThxShowResourceData(aOwner) {}

ThxImageResourceDataBase::~ThxImageResourceDataBase() = default;

// Source must not be this object's own held bitmap, which is freed before the copy is made.
void ThxImageResourceDataBase::CopyInternalBitmap(const ThxBitmap* Source) {
  FInternalBitmap.reset();
  if (!Source) return;
  FInternalBitmap = std::make_unique<ThxBitmap>();
  FInternalBitmap->Assign(*Source);
}

// Returns true just for the call that did the work; data already prepared or lacking a context
// gives false. Force, Element and Resource are unused here and serve overrides.
bool ThxImageResourceDataBase::Prepare(bool /*Force*/, ThxSlideElement* /*Element*/,
                                       ThxShowResource* /*Resource*/) {
  if (GetPrepared()) return false;
  // Without a context there is nothing to make the texture in: the data
  // stays unprepared and the next paint tries again.
  std::shared_ptr<IhxContext> context = Context();
  if (!context) return false;
  ThxBitmap bitmap;
  DrawToBitmap(bitmap);
  const bool transparent = !bitmap.IsEmpty() && BitmapHasAlpha(bitmap);
  IhxTexturePtr texture = bitmap.IsEmpty() ? nullptr : context->CreateTexture(bitmap, {rtTexture}, nullptr);
  ThxDataLock lock(this);
  FTransparent = transparent;
  SetTexture(texture);
  SetWidth(bitmap.Width());
  SetHeight(bitmap.Height());
  // Set for an empty bitmap too, so a missing or damaged file is not read again at every paint.
  SetPreparedLow(true);
  return true;
}

void ThxImageResourceDataBase::UnPrepare() {
  ThxDataLock lock(this);
  ThxShowResourceData::UnPrepare();
}

bool ThxImageResourceDataBase::GetTransparent() { return ResourceType() == rtAudio || FTransparent; }

void ThxImageResourceDataBase::Assign(ThxShowResourceData* Src) {
  if (!Src || Src == this) return;
  ThxScopedBothLock<ThxShowResourceData> both(*this, *Src);
  ThxShowResourceData::Assign(Src);
  auto* src = dynamic_cast<ThxImageResourceDataBase*>(Src);
  if (!src) return;
  CopyInternalBitmap(src->FInternalBitmap.get());
  // Has to follow the base Assign, since GetPrepared is asked about the state after that call. The
  // explicit load is needed because one atomic cannot be assigned from another.
  if (GetPrepared() && !FInternalBitmap) FTransparent = src->FTransparent.load();
}

void ThxImageResourceDataBase::Assign(ThxShowResource* Src) {
  if (!Src) return;
  ThxShowResourceData::Assign(Src);
  if (auto* image = dynamic_cast<ThxImageResource*>(Src)) {
    // The resource stays locked during the copy, because InternalBitmap hands out a bare pointer
    // that SetInternalBitmap could free. The order is resource first, then data.
    ThxResourceLock resourceLock(image);
    ThxDataLock lock(this);
    CopyInternalBitmap(image->InternalBitmap());
  }
}

// ---- Live data of a picture file -----------------------------------------------------------

bool ThxImageResourceData::Prepare(bool Force, ThxSlideElement* Element, ThxShowResource* Resource) {
  // A quick test without the lock. The base Prepare repeats it once the lock is held, so of two
  // threads arriving together the second waits and then returns false.
  if (GetPrepared()) return false;
  // Held through drawing and texture creation for this kind. The base Prepare and FileName take
  // the same lock again inside, so it has to be re-entrant for one thread.
  ThxDataLock lock(this);
  return ThxImageResourceDataBase::Prepare(Force, Element, Resource);
}

void ThxImageResourceData::Assign(ThxShowResourceData* Src) {
  if (!Src || Src == this) return;
  ThxScopedBothLock<ThxShowResourceData> both(*this, *Src);
  ThxImageResourceDataBase::Assign(Src);
  if (auto* src = dynamic_cast<ThxImageResourceData*>(Src)) FFileName = src->FFileName;
}

void ThxImageResourceData::Assign(ThxShowResource* Src) {
  if (!Src) return;
  ThxImageResourceDataBase::Assign(Src);
  if (auto* image = dynamic_cast<ThxImageResource*>(Src)) {
    // Fetched before the data lock is taken, so the resource's lock is already released when the
    // name is stored.
    const std::u16string name = image->FileName();
    ThxDataLock lock(this);
    FFileName = name;
  }
}

void ThxImageResourceData::DrawToBitmap(ThxBitmap& Bitmap) {
  if (const ThxBitmap* internal = InternalBitmap()) {
    Bitmap.Assign(*internal);
    return;
  }
  // A virtual call: derived kinds can supply another picture for the same file name and still keep
  // the precedence of the held bitmap.
  LoadBitmap(FileName(), Bitmap);
}

void ThxImageResourceData::LoadBitmap(const std::u16string& AFileName, ThxBitmap& Bitmap) {
  // The result can be ignored, as a failed load leaves the bitmap empty and Prepare handles that
  // case.
  LoadMediaBitmap(AFileName, Bitmap);
}

std::u16string ThxImageResourceData::FileName() {
  ThxDataLock lock(this);
  return FFileName;
}

// Takes effect when the data is next drawn; data already prepared keeps its texture until it is
// unprepared.
void ThxImageResourceData::SetFileName(const std::u16string& Value) {
  ThxDataLock lock(this);
  FFileName = Value;
}

}  // namespace zv
