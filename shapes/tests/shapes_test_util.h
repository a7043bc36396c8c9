// Shared bits of the shape tests: the committed preset file, small
// shape-properties snippets, a shape that is only a size, pixel access.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HX.Bitmap.h"
#include "HX.Shape.DrawingML.PresetGeom.h"
#include "HX.Shape.Intf.h"
#include "HX.Shape.XMLNS.h"
#include "HX.SysUtils.h"
#include "zv_test_support.h"

namespace zv::test {

inline std::string PresetFilePath() {
  const char* root = std::getenv("ZV_SOURCE_ROOT");
  return std::string(root ? root : ".") + "/data/presetShapeDefinitions.xml";
}

// Installs the committed preset collection (once per process; tests that
// remove it put it back).
inline void EnsurePresets() {
  if (!PresetGeomsAssigned()) InitPresetGeom(PresetFilePath());
}

// "<p:spPr ...>" + inner + "</p:spPr>" with both prefixes declared.
inline std::string ShapeProperties(const std::string& inner) {
  return std::string("<p:spPr xmlns:p=\"") + kPresentationMLNamespace + "\" xmlns:a=\"" + kDrawingMLNamespace +
         "\">" + inner + "</p:spPr>";
}

// A custom geometry with the given adjust values, guides and handles.
inline std::string CustomGeometry(const std::string& av, const std::string& gd, const std::string& ah = "",
                                  const std::string& extent = "<a:xfrm><a:ext cx=\"1000\" cy=\"500\"/></a:xfrm>") {
  return ShapeProperties(extent + "<a:custGeom><a:avLst>" + av + "</a:avLst><a:gdLst>" + gd + "</a:gdLst><a:ahLst>" +
                         ah + "</a:ahLst><a:pathLst/></a:custGeom>");
}

// Rectangles by their four edges.
#define ZV_EXPECT_RECT(l, t, r, b, el, et, er, eb) \
  do {                                             \
    EXPECT_EQ(l, el);                              \
    EXPECT_EQ(t, et);                              \
    EXPECT_EQ(r, er);                              \
    EXPECT_EQ(b, eb);                              \
  } while (false)

inline std::string Gd(const std::string& name, const std::string& formula) {
  return "<a:gd name=\"" + name + "\" fmla=\"" + formula + "\"/>";
}

// A shape that is only a size.
class TSizedShape : public IhxShape {
 public:
  TSizedShape(float w, float h) : FSize{w, h} {}
  TSizeF GetDesignedSize() override { return FSize; }
  void SetDesignedSize(const TSizeF& Value) override { FSize = Value; }
  float GetWidth() override { return FSize.cx; }
  void SetWidth(float Value) override { FSize.cx = Value; }
  float GetHeight() override { return FSize.cy; }
  void SetHeight(float Value) override { FSize.cy = Value; }
  bool DefinesTextRect() override { return false; }
  TRectF GetTextRect() override { return {0, 0, FSize.cx, FSize.cy}; }
  bool IsEmpty() override { return false; }
  bool CanRenderLayers() override { return false; }
  TSizeF DesignedDims() override { return FSize; }

 private:
  TSizeF FSize;
};

// The message of the exception fn raises.
template <class Fn>
std::string MessageOf(Fn fn) {
  try {
    fn();
  } catch (const Exception& e) {
    return e.what();
  }
  return "no exception";
}

// A custom geometry of the given pixel size whose paths use pixel units.
inline std::string PixelGeometry(int w, int h, const std::string& paths) {
  return ShapeProperties("<a:xfrm><a:ext cx=\"" + std::to_string(w * 9525) + "\" cy=\"" + std::to_string(h * 9525) +
                         "\"/></a:xfrm><a:custGeom><a:pathLst>" + paths + "</a:pathLst></a:custGeom>");
}

// A pixel as 0xAARRGGBB, premultiplied as stored.
inline uint32_t PixelAt(ThxBitmap& bitmap, int x, int y) {
  TBitmapData mapped;
  if (!bitmap.Map(TMapAccess::Read, mapped)) return 0;
  const uint8_t* p = ThxBitmapData(mapped).LineAddress(y) + 4 * x;
  const uint32_t value = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  bitmap.Unmap(mapped);
  return value;
}

inline std::vector<uint32_t> AllPixels(ThxBitmap& bitmap) {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) pixels.push_back(PixelAt(bitmap, x, y));
  return pixels;
}

// The picture in File equals the golden file of this folder's test data
// (ZV_UPDATE_GOLDEN=1 writes the golden file afresh).
inline void ExpectGoldenPicture(const std::string& File, const std::string& Golden) {
  ThxBitmap painted;
  ASSERT_TRUE(painted.LoadFromFile(File)) << File;
  const std::string golden_path = TestData(Golden);
  const char* update = std::getenv("ZV_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") painted.SaveToFile(golden_path);
  ThxBitmap golden;
  ASSERT_TRUE(golden.LoadFromFile(golden_path)) << "missing golden file " << golden_path;
  ASSERT_EQ(golden.Width(), painted.Width()) << Golden;
  ASSERT_EQ(golden.Height(), painted.Height()) << Golden;
  EXPECT_TRUE(AllPixels(golden) == AllPixels(painted)) << "pixels differ from " << Golden;
}

}  // namespace zv::test
