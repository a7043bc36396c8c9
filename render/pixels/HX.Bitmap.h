// The program's bitmap: premultiplied BGRA pixels with a re-entrant lock,
// loading that remembers the image type it came from (and saves back in it),
// a length-prefixed stream reader, resampling, thumbnails, AGG mappings and a
// luminance-coverage measure.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HX.Agg2DBase.h"
#include "HX.BitmapDataSource.h"
#include "HX.BitmapTypes.h"
#include "HX.Streams.h"

namespace zv {

class ThxBitmap;

// Font style bits of a canvas font.
enum : uint32_t { fsBold = 1, fsItalic = 2, fsUnderline = 4 };

struct TCanvasFont {
  std::u16string Family = u"Segoe UI";
  float Size = 12;
  uint32_t Style = 0;
};

// Measures text for a canvas font. The text layer registers the implementation
// (RegisterTextMeasurer); the pixel layer has no fonts of its own.
class IhxTextMeasurer {
 public:
  virtual ~IhxTextMeasurer() = default;
  virtual float TextWidth(const TCanvasFont& Font, const std::u16string& Text) = 0;
};
void RegisterTextMeasurer(std::shared_ptr<IhxTextMeasurer> Measurer);

// The drawing scene of a bitmap: its font and the BeginScene/EndScene bracket.
class TBitmapCanvas {
 public:
  explicit TBitmapCanvas(ThxBitmap& Bitmap) : FBitmap(Bitmap) {}
  TCanvasFont Font;
  // Raises an exception naming RegisterTextMeasurer when none is registered.
  float TextWidth(const std::u16string& Text) const;
  // False for an empty bitmap; brackets nest.
  bool BeginScene();
  void EndScene();
  int SceneDepth() const { return FSceneDepth; }

 private:
  ThxBitmap& FBitmap;
  int FSceneDepth = 0;
};

class ThxBitmap {
 public:
  ThxBitmap();
  ThxBitmap(int AWidth, int AHeight);
  static std::unique_ptr<ThxBitmap> CreateFromStream(TStream& AStream);
  static std::unique_ptr<ThxBitmap> CreateFromFile(const std::string& AFileName);
  virtual ~ThxBitmap();
  ThxBitmap(const ThxBitmap&) = delete;
  ThxBitmap& operator=(const ThxBitmap&) = delete;

  // Size, pixels and the load type.
  void Assign(const ThxBitmap& Source);
  void AssignTo(ThxBitmap& Dest) const { Dest.Assign(*this); }
  // Size and pixels of a decoded surface (converted to BGRA when needed).
  void Assign(const TBitmapSurface& Source);

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool IsEmpty() const { return FWidth <= 0 || FHeight <= 0; }
  TPixelFormat PixelFormat() const { return TPixelFormat::BGRA; }
  // New size; the pixels become transparent black.
  void SetSize(int AWidth, int AHeight);
  // The size, filled with opaque black.
  void Clear(int AWidth, int AHeight);
  // Fills every pixel with the (premultiplied) colour.
  void ClearColor(TAlphaColor AColor);

  // Pixel access: false for an empty bitmap.
  bool Map(TMapAccess Access, TBitmapData& Data);
  void Unmap(TBitmapData& Data);

  // The re-entrant lock (the bitmap's monitor).
  std::recursive_mutex& Monitor() const { return FMonitor; }
  TBitmapCanvas& Canvas() { return FCanvas; }

  const std::string& LoadDataType() const { return FLoadDataType; }

  // Detects the type by signature (files: else by extension); false with
  // nothing loaded when the type is unknown. Raises "Loading bitmap failed."
  // when a known type does not decode.
  bool LoadFromFile(const std::string& AFileName);
  // Reads from the position to the end of the stream.
  bool LoadFromStream(TStream& Stream);
  // Saves in the load type, else as PNG, at the stream's position.
  void SaveToStream(TStream& Stream);
  // Raises "Saving bitmap failed." when the codec of the extension fails or
  // there is none.
  void SaveToStream(TStream& Stream, const std::string& Extension);
  // By the file's extension.
  void SaveToFile(const std::string& AFileName);
  // A 32-bit little-endian length, then that many bytes of encoded image;
  // the stream is left after the record, also when decoding fails.
  void ReadData(TStream& Stream);

  // 0 to 100: the share of pixels in the most populated band of 16 levels.
  int GetLuminaceCoverage();

  std::unique_ptr<ThxBitmap> CreateThumbnail(int AWidth, int AHeight, ThxResampleQuality ResampleQuality);
  void Resize(int AWidth, int AHeight);
  void ResizeMaintainScale(int AWidth, int AHeight);
  void ResampleBitmap(ThxBitmap& Src, ThxResampleQuality ResampleQuality);
  void CopyBitmapPixels(ThxBitmap& Src, ThxResampleQuality ResampleQuality);

  // AGG mappings: one canvas and one image may be open at a time; the caller
  // owns what is handed out and gives it back to the matching unmap.
  std::unique_ptr<ThxAgg2DBase> MapAgg(TMapAccess Access);
  void UnMapAgg(std::unique_ptr<ThxAgg2DBase>& Agg);
  std::unique_ptr<TAgg2DImage> MapAggImg(TMapAccess Access);
  void UnMapAggImg(std::unique_ptr<TAgg2DImage>& AggImg);

 private:
  // Decodes with the type's codec, else with whichever codec knows the bytes;
  // answers the type of the codec that decoded them.
  std::string DecodeAndAssign(const std::string& type, const std::vector<uint8_t>& bytes);
  // Takes over a decoded surface's pixels (no copy when they are BGRA).
  void AssignDecoded(TBitmapSurface& Source);
  void ToSurface(TBitmapSurface& surface) const;

  std::string FLoadDataType;
  bool FMappedAgg = false;
  bool FMappedAggImg = false;
  TBitmapData FAggBD;
  TBitmapData FAggImgBD;

  std::vector<uint8_t> FPixels;
  int FWidth = 0;
  int FHeight = 0;
  mutable std::recursive_mutex FMonitor;
  TBitmapCanvas FCanvas{*this};
};

// The size a W x H picture takes in an AWidth x AHeight box keeping its
// aspect, the ratios compared at one decimal.
TPixSize MaintainScaleSize(int W, int H, int AWidth, int AHeight);

}  // namespace zv
