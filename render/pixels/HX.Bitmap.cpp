/*
 * Keeps an image as tightly packed 4-byte BGRA pixels and loads, saves, scales and maps it.
 * Loading detects a type, reads the bytes and decodes them into a surface, whose buffer is adopted
 * or converted; saving copies the pixels to a surface and encodes that. Scaling and drawing reach
 * the pixels through Map, which exposes the live buffer, so a mapping must end before the bitmap
 * is resized or assigned. Text width comes from one measurer shared by all canvases, which has to
 * be registered before the first measurement.
 */
#include "HX.Bitmap.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <shared_mutex>

#include "HX.BitmapUtils.h"
#include "HX.ImageCodecs.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

const char* const kLoadingFailed = "Loading bitmap failed.";
const char* const kSavingFailed = "Saving bitmap failed.";
constexpr size_t kReadChunk = 1048576;

std::shared_mutex gMeasurerLock;
std::shared_ptr<IhxTextMeasurer> gMeasurer;

std::vector<uint8_t> ReadRest(std::istream& stream) {
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// Up to `count` bytes from the position, read in chunks so that a count
// larger than the stream never allocates more than the stream holds.
std::vector<uint8_t> ReadBytes(TStream& stream, int64_t count) {
  std::vector<uint8_t> bytes;
  // A short read does not end the loop, only one that returns 0 or less. With 1500000 bytes in the
  // stream and a count of 3000000, the reads give 1048576, 451424 and 0, and the vector ends at
  // 1500000.
  while (int64_t(bytes.size()) < count) {
    const size_t chunk = size_t(std::min<int64_t>(int64_t(kReadChunk), count - int64_t(bytes.size())));
    const size_t at = bytes.size();
    bytes.resize(at + chunk);
    const int64_t got = stream.Read(bytes.data() + at, int64_t(chunk));
    bytes.resize(at + size_t(std::max<int64_t>(got, 0)));
    if (got <= 0) break;
  }
  return bytes;
}

int64_t BytesLeft(TStream& stream) { return std::max<int64_t>(0, stream.Size() - stream.Position()); }

}  // namespace

void RegisterTextMeasurer(std::shared_ptr<IhxTextMeasurer> Measurer) {
  std::unique_lock lock(gMeasurerLock);
  gMeasurer = std::move(Measurer);
}

float TBitmapCanvas::TextWidth(const std::u16string& Text) const {
  std::shared_ptr<IhxTextMeasurer> measurer;
  {
    // The lock covers only the copy of the pointer. The copy keeps the measurer alive while it
    // works, even if another thread registers a different one meanwhile.
    std::shared_lock lock(gMeasurerLock);
    measurer = gMeasurer;
  }
  if (!measurer) throw Exception("No text measurer for bitmap canvases: register one with RegisterTextMeasurer");
  return measurer->TextWidth(Font, Text);
}

bool TBitmapCanvas::BeginScene() {
  if (FBitmap.IsEmpty()) return false;
  ++FSceneDepth;
  return true;
}

void TBitmapCanvas::EndScene() {
  if (FSceneDepth > 0) --FSceneDepth;
}

ThxBitmap::ThxBitmap() = default;

ThxBitmap::ThxBitmap(int AWidth, int AHeight) { SetSize(AWidth, AHeight); }

std::unique_ptr<ThxBitmap> ThxBitmap::CreateFromStream(TStream& AStream) {
  auto bitmap = std::make_unique<ThxBitmap>();
  // An undetected type is no failure here, unlike in LoadFromStream, which returns false for it:
  // DecodeAndAssign goes on to try the bytes themselves and throws only if that fails too.
  bitmap->FLoadDataType = DetectImageType(AStream);
  bitmap->FLoadDataType = bitmap->DecodeAndAssign(bitmap->FLoadDataType, ReadBytes(AStream, BytesLeft(AStream)));
  return bitmap;
}

std::unique_ptr<ThxBitmap> ThxBitmap::CreateFromFile(const std::string& AFileName) {
  auto bitmap = std::make_unique<ThxBitmap>();
  bitmap->FLoadDataType = DetectImageTypeOfFile(AFileName);
  std::ifstream file(AFileName, std::ios::binary);
  if (!file) throw Exception(kLoadingFailed);
  bitmap->FLoadDataType = bitmap->DecodeAndAssign(bitmap->FLoadDataType, ReadRest(file));
  return bitmap;
}

ThxBitmap::~ThxBitmap() {
  FMappedAgg = false;
  FMappedAggImg = false;
}

void ThxBitmap::Assign(const ThxBitmap& Source) {
  if (&Source == this) return;
  // Both monitors are taken together by scoped_lock's deadlock avoidance, so two threads may
  // assign two bitmaps to each other.
  std::scoped_lock lock(Source.FMonitor, FMonitor);
  FPixels = Source.FPixels;
  FWidth = Source.FWidth;
  FHeight = Source.FHeight;
  FLoadDataType = Source.FLoadDataType;
}

void ThxBitmap::Assign(const TBitmapSurface& Source) {
  SetSize(Source.Width(), Source.Height());
  if (IsEmpty()) return;
  TBitmapSurface& src = const_cast<TBitmapSurface&>(Source);
  TBitmapData mapped;
  Map(TMapAccess::Write, mapped);
  CopyBitmapData(ThxBitmapData(mapped), ThxBitmapData(src), ThxResampleQuality::rqHigh);
  Unmap(mapped);
}

void ThxBitmap::SetSize(int AWidth, int AHeight) {
  // One bad dimension empties the bitmap, so (100, -1) gives 0 x 0; a negative value would
  // otherwise become a huge size_t below.
  if (AWidth <= 0 || AHeight <= 0) AWidth = AHeight = 0;
  FWidth = AWidth;
  FHeight = AHeight;
  FPixels.assign(size_t(AWidth) * size_t(AHeight) * 4, 0);
}

void ThxBitmap::Clear(int AWidth, int AHeight) {
  SetSize(AWidth, AHeight);
  ClearColor(claBlack);
}

void ThxBitmap::ClearColor(TAlphaColor AColor) {
  TBitmapData mapped;
  if (!Map(TMapAccess::Write, mapped)) return;
  ThxBitmapData(mapped).Clear(AColor);
  Unmap(mapped);
}

// Hands out the live pixels, not a copy, so writes take effect at once and Unmap only clears the
// record. It takes no lock, and the pointer goes stale as soon as FPixels is replaced or
// reallocated.
bool ThxBitmap::Map(TMapAccess Access, TBitmapData& Data) {
  if (IsEmpty()) return false;
  Data.Data = FPixels.data();
  Data.Pitch = FWidth * 4;
  Data.Width = FWidth;
  Data.Height = FHeight;
  Data.PixelFormat = TPixelFormat::BGRA;
  return true;
}

void ThxBitmap::Unmap(TBitmapData& Data) { Data = TBitmapData{}; }

void ThxBitmap::AssignDecoded(TBitmapSurface& Source) {
  // The buffer can be adopted as it is only if it matches what Map reports: BGRA with rows Width *
  // 4 bytes apart. Anything else goes through the converting copy.
  if (Source.PixelFormat() != TPixelFormat::BGRA || Source.Pitch() != Source.Width() * 4) {
    Assign(Source);
    return;
  }
  FWidth = Source.Width();
  FHeight = Source.Height();
  FPixels = Source.TakeBits();
  if (IsEmpty()) SetSize(0, 0);
}

std::string ThxBitmap::DecodeAndAssign(const std::string& type, const std::vector<uint8_t>& bytes) {
  TBitmapSurface surface;
  std::string decodedType = type;
  if (type.empty() || !DecodeImage(type, bytes.data(), bytes.size(), surface)) {
    // The bytes are not what the name says: whichever codec knows them
    // decoded them, and that is the type saving goes back to.
    decodedType = DecodeSniffedImage(bytes.data(), bytes.size(), surface);
    if (decodedType.empty()) throw Exception(kLoadingFailed);
  }
  // Reached only after a successful decode, so a failed load leaves the old pixels in place.
  AssignDecoded(surface);
  return decodedType;
}

bool ThxBitmap::LoadFromFile(const std::string& AFileName) {
  FLoadDataType = DetectImageTypeOfFile(AFileName);
  if (FLoadDataType.empty()) return false;
  std::ifstream file(AFileName, std::ios::binary);
  if (!file) throw Exception(kLoadingFailed);
  FLoadDataType = DecodeAndAssign(FLoadDataType, ReadRest(file));
  return true;
}

bool ThxBitmap::LoadFromStream(TStream& Stream) {
  FLoadDataType = DetectImageType(Stream);
  if (FLoadDataType.empty()) return false;
  FLoadDataType = DecodeAndAssign(FLoadDataType, ReadBytes(Stream, BytesLeft(Stream)));
  return true;
}

void ThxBitmap::SaveToStream(TStream& Stream) {
  // A bitmap that was never loaded has no type to go back to and is saved as PNG.
  SaveToStream(Stream, FLoadDataType.empty() ? std::string(".png") : FLoadDataType);
}

void ThxBitmap::ToSurface(TBitmapSurface& surface) const {
  surface.SetSize(FWidth, FHeight);
  // One flat copy is right only while the surface's rows are laid out like FPixels, 4 bytes a
  // pixel without padding.
  std::copy(FPixels.begin(), FPixels.end(), surface.Bits());
}

void ThxBitmap::SaveToStream(TStream& Stream, const std::string& Extension) {
  std::lock_guard lock(FMonitor);
  TBitmapSurface surface;
  ToSurface(surface);
  std::vector<uint8_t> bytes;
  if (!EncodeImage(Extension, surface, bytes)) throw Exception(kSavingFailed);
  if (Stream.Write(bytes.data(), int64_t(bytes.size())) != int64_t(bytes.size())) throw Exception(kSavingFailed);
}

void ThxBitmap::SaveToFile(const std::string& AFileName) {
  std::lock_guard lock(FMonitor);
  TBitmapSurface surface;
  ToSurface(surface);
  std::vector<uint8_t> bytes;
  // Encoding comes before the file is opened, because opening truncates it: a failed encode leaves
  // an existing file as it was.
  if (!EncodeImage(FileExtension(AFileName), surface, bytes)) throw Exception(kSavingFailed);
  std::ofstream file(AFileName, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // Closing flushes the buffered bytes, so the check below also catches a write that fails only
  // then.
  file.close();
  if (!file) throw Exception(kSavingFailed);
}

// The length comes from the data and is not trusted: a negative length counts
// as 0, and no more is read (or skipped) than the stream still holds, so that
// a damaged record neither allocates without bound nor moves the stream
// backwards or past its end.
void ThxBitmap::ReadData(TStream& Stream) {
  uint8_t prefix[4] = {};
  if (Stream.Read(prefix, 4) != 4) throw Exception(kLoadingFailed);
  // Little-endian length: 05 00 00 00 is 5, while FF FF FF FF is -1 and counts as 0.
  const int32_t stated = int32_t(uint32_t(prefix[0]) | uint32_t(prefix[1]) << 8 | uint32_t(prefix[2]) << 16 |
                                 uint32_t(prefix[3]) << 24);
  const int64_t start = Stream.Position();
  const int64_t length = std::min<int64_t>(std::max<int32_t>(stated, 0), BytesLeft(Stream));
  const int64_t end = start + length;

  std::lock_guard lock(FMonitor);
  TBitmapSurface surface;
  bool decoded = false;
  try {
    // A memory stream is decoded in place, without copying the record first.
    if (auto* memory = dynamic_cast<TMemoryStream*>(&Stream)) {
      decoded = DecodeImage("", memory->Memory() + start, size_t(length), surface);
    } else {
      const std::vector<uint8_t> bytes = ReadBytes(Stream, length);
      decoded = DecodeImage("", bytes.data(), bytes.size(), surface);
    }
  } catch (...) {
    // The stream moves past the record even when decoding throws, so a caller that catches the
    // error can read what follows.
    Stream.SetPosition(end);
    throw;
  }
  Stream.SetPosition(end);
  if (!decoded) throw Exception(kLoadingFailed);
  AssignDecoded(surface);
}

int ThxBitmap::GetLuminaceCoverage() {
  if (FHeight <= 0 || FWidth <= 0) return 0;
  if (PixelFormat() != TPixelFormat::BGRA && PixelFormat() != TPixelFormat::BGR) return 0;
  uint32_t histogram[256] = {};
  TBitmapData mapped;
  if (Map(TMapAccess::Read, mapped)) {
    const ThxBitmapData data(mapped);
    for (int y = 0; y < data.Height; ++y) {
      const uint8_t* p = data.LineAddress(y);
      // Luminance with weights 3, 4 and 1 for red, green and blue; they add up to 8, so the shift
      // keeps the index within 0 to 255.
      for (int x = 0; x < data.Width; ++x, p += 4) ++histogram[(3 * p[2] + 4 * p[1] + p[0]) >> 3];
    }
    Unmap(mapped);
  }
  // Ring of 16 running sums: slot i mod 16 holds the band that ends at i.
  uint64_t ring[16] = {};
  uint64_t best = 0;
  for (int i = 0; i < 256; ++i) {
    best = std::max(best, ring[i % 16]);
    ring[i % 16] = 0;
    for (uint64_t& slot : ring) slot += histogram[i];
  }
  // Bands started at level 240 or later get no further turn in the loop and are compared here.
  for (uint64_t slot : ring) best = std::max(best, slot);
  return int(Round(double(best) / (double(FWidth) * double(FHeight)) * 100));
}

std::unique_ptr<ThxBitmap> ThxBitmap::CreateThumbnail(int AWidth, int AHeight, ThxResampleQuality ResampleQuality) {
  std::lock_guard lock(FMonitor);
  auto thumb = std::make_unique<ThxBitmap>(AWidth, AHeight);
  if (!IsEmpty()) thumb->ResampleBitmap(*this, ResampleQuality);
  return thumb;
}

void ThxBitmap::Resize(int AWidth, int AHeight) {
  if (IsEmpty()) {
    SetSize(AWidth, AHeight);
    return;
  }
  // CreateThumbnail and Assign lock FMonitor again on this thread, so it has to be a recursive
  // mutex.
  std::lock_guard lock(FMonitor);
  std::unique_ptr<ThxBitmap> thumb = CreateThumbnail(AWidth, AHeight, ThxResampleQuality::rqHigh);
  Assign(*thumb);
}

TPixSize MaintainScaleSize(int W, int H, int AWidth, int AHeight) {
  ThxRect fitted;
  FitSizeAspect(fitted, AWidth, AHeight, W, H, false, 1);
  return {fitted.Width(), fitted.Height()};
}

void ThxBitmap::ResizeMaintainScale(int AWidth, int AHeight) {
  const TPixSize target = MaintainScaleSize(FWidth, FHeight, AWidth, AHeight);
  // A bitmap that already has the fitted size is left alone and loses nothing to resampling.
  if (target.Width != FWidth || target.Height != FHeight) Resize(target.Width, target.Height);
}

void ThxBitmap::ResampleBitmap(ThxBitmap& Src, ThxResampleQuality ResampleQuality) {
  if (!FCanvas.BeginScene()) return;
  CopyBitmapPixels(Src, ResampleQuality);
  FCanvas.EndScene();
}

void ThxBitmap::CopyBitmapPixels(ThxBitmap& Src, ThxResampleQuality ResampleQuality) {
  TBitmapData src, dst;
  if (!Src.Map(TMapAccess::Read, src)) return;
  if (!Map(TMapAccess::Write, dst)) {
    Src.Unmap(src);
    return;
  }
  CopyBitmapData(ThxBitmapData(dst), ThxBitmapData(src), ResampleQuality);
  Unmap(dst);
  Src.Unmap(src);
}

// The canvas draws straight into FPixels. FAggBD and its flag exist once per bitmap, so finish one
// canvas with UnMapAgg before mapping the next. An empty bitmap gives null.
std::unique_ptr<ThxAgg2DBase> ThxBitmap::MapAgg(TMapAccess Access) {
  if (!Map(Access, FAggBD)) return nullptr;
  FMappedAgg = true;
  auto agg = std::make_unique<ThxAgg2DBase>(BitmapDataFormatToAgg(FAggBD.PixelFormat));
  ThxBitmapData(FAggBD).AttachTo(*agg);
  return agg;
}

void ThxBitmap::UnMapAgg(std::unique_ptr<ThxAgg2DBase>& Agg) {
  if (!FMappedAgg) return;
  FMappedAgg = false;
  Unmap(FAggBD);
  Agg.reset();
}

// Has its own record and flag, so an image mapping can be open beside a canvas from MapAgg.
std::unique_ptr<TAgg2DImage> ThxBitmap::MapAggImg(TMapAccess Access) {
  if (!Map(Access, FAggImgBD)) return nullptr;
  FMappedAggImg = true;
  const ThxBitmapData data(FAggImgBD);
  return std::make_unique<TAgg2DImage>(TAgg2DImage{data.LowestAddress(), data.Width, data.Height, data.Pitch});
}

void ThxBitmap::UnMapAggImg(std::unique_ptr<TAgg2DImage>& AggImg) {
  if (!FMappedAggImg) return;
  FMappedAggImg = false;
  Unmap(FAggImgBD);
  AggImg.reset();
}

}  // namespace zv
