// DVD subpictures: units written here (RLE rows and control sequences) go
// through FFmpeg's DVD subtitle decoder; their subframes, the palette
// changes, the choice of subframe between change times, and visibility.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "HX.FFmpeg.Convert.h"
#include "HX.FFmpeg.Subpicture.h"
#include "HX.MediaFixtures.h"
#include "HX.SubpictureTexture.h"

namespace zv {
namespace {

struct TSequence {
  uint16_t Delay;  // in 1024/90 ms
  std::vector<uint8_t> Commands;
};

// A 16 x 4 unit of colour 1, its control sequences in order; the last
// sequence points at itself.
std::vector<uint8_t> SpuUnit(const std::vector<TSequence>& Sequences) {
  std::vector<uint8_t> unit = {0, 0, 0, 0};
  // Each row is one 16-bit code: run to the end of the line in colour 1.
  const size_t top = unit.size();
  unit.insert(unit.end(), {0x00, 0x01, 0x00, 0x01});
  const size_t bottom = unit.size();
  unit.insert(unit.end(), {0x00, 0x01, 0x00, 0x01});
  const auto put16 = [&](size_t At, size_t Value) {
    unit[At] = uint8_t(Value >> 8);
    unit[At + 1] = uint8_t(Value);
  };
  put16(2, unit.size());
  for (size_t i = 0; i < Sequences.size(); ++i) {
    const size_t at = unit.size();
    unit.insert(unit.end(), {0, 0, 0, 0});
    put16(at, Sequences[i].Delay);
    if (i == 0) {
      unit.push_back(0x01);  // start display
      unit.insert(unit.end(), {0x05, 0x00, 0x00, 0x0F, 0x00, 0x00, 0x03});  // area 0..15 x 0..3
      unit.insert(unit.end(), {0x06, 0, 0, 0, 0});
      put16(unit.size() - 4, top);
      put16(unit.size() - 2, bottom);
    }
    unit.insert(unit.end(), Sequences[i].Commands.begin(), Sequences[i].Commands.end());
    unit.push_back(0xFF);
    put16(at + 2, i + 1 < Sequences.size() ? unit.size() : at);
  }
  put16(0, unit.size());
  return unit;
}

ThxDVD_PGC_ColorTableRGB Table() {
  ThxDVD_PGC_ColorTableRGB table{};
  for (size_t i = 0; i < table.size(); ++i) table[i] = uint32_t(0x101010 * i);
  return table;
}

// Contrast of pixel value 1 changes at 0, 500 and 1000 ms (delays 0, 44, 88).
std::vector<uint8_t> ThreeContrasts() {
  return SpuUnit({{0, {0x03, 0x43, 0x21, 0x04, 0x00, 0xF0}},
                  {44, {0x04, 0x00, 0x80}},
                  {88, {0x04, 0x00, 0x30}},
                  {176, {0x02}}});
}

TEST(Subpicture, AUnitChangingContrastThreeTimesGivesThreeSubframes) {
  const std::vector<uint8_t> unit = ThreeContrasts();
  const ThxSubpicData data = DecodeDvdSubpicture(unit.data(), unit.size(), 0, Table());
  ASSERT_TRUE(data.Valid);
  EXPECT_EQ(data.Area.Width(), 16);
  EXPECT_EQ(data.Area.Height(), 4);
  ASSERT_EQ(data.PixelData.size(), 64u);
  for (uint8_t pixel : data.PixelData) ASSERT_EQ(pixel, 1);
  ASSERT_EQ(data.Subframes.size(), 3u);
  const int64_t starts[] = {0, 500, 1001};
  const uint8_t alphas[] = {0xFF, 0x88, 0x33};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(data.Subframes[i].StartTime, starts[i]);
    EXPECT_EQ(data.Subframes[i].Alpha[1], alphas[i]);
    EXPECT_TRUE(data.Subframes[i].SetAlpha);
  }
  EXPECT_TRUE(data.Subframes[0].SetColorMap);
  EXPECT_EQ(data.Subframes[0].ColorMap[3], 4);
  EXPECT_EQ(data.Subframes[0].ColorMap[1], 2);
  EXPECT_EQ(data.Subframes[0].ColorMap[0], 1);
  // Subframe 0 is in the palette: colour-table entry 2, contrast 0xFF.
  EXPECT_EQ(data.PaletteData[1], 0xFF202020u);
  EXPECT_EQ(data.EndTime, 2002000);
}

TEST(Subpicture, TheSubframeInForceIsTheLastStartedOne) {
  const std::vector<uint8_t> unit = ThreeContrasts();
  const std::vector<ThxSubpicSubframe> frames = ReadSubpicSubframes(unit.data(), unit.size());
  ASSERT_EQ(frames.size(), 3u);
  struct Case {
    int64_t Ms;
    size_t Index;
    int64_t ToNext;
  } cases[] = {{0, 0, 500}, {499, 0, 1}, {500, 1, 501}, {750, 1, 251}, {1001, 2, -1}, {5000, 2, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Ms);
    int64_t next = 0;
    EXPECT_EQ(ChooseSubpicSubframe(frames, c.Ms, next), c.Index);
    EXPECT_EQ(next, c.ToNext);
  }
  ThxSubpicData data = DecodeDvdSubpicture(unit.data(), unit.size(), 0, Table());
  ASSERT_TRUE(ApplySubpicSubframe(data, 2, Table()));
  EXPECT_EQ(data.PaletteData[1] >> 24, 0x33u);
  EXPECT_FALSE(ApplySubpicSubframe(data, 3, Table()));
  PremultiplySubpicPalette(data);
  EXPECT_EQ(data.PaletteData[1], 0x33060606u);  // 0x20 x 0x33 div 256
}

TEST(Subpicture, BrokenUnitsNeverReadPastTheirEnd) {
  std::vector<uint8_t> unit = ThreeContrasts();
  // Cut inside the last contrast command, then a control offset past the end.
  for (size_t size : {unit.size() - 3, size_t(9), size_t(12)}) {
    std::vector<uint8_t> cut(unit.begin(), unit.begin() + size);
    EXPECT_LE(ReadSubpicSubframes(cut.data(), cut.size()).size(), 3u);
  }
  unit[2] = 0xFF;
  EXPECT_TRUE(ReadSubpicSubframes(unit.data(), unit.size()).empty());
  // One contrast change is no subframe list.
  const std::vector<uint8_t> single = SpuUnit({{0, {0x04, 0x00, 0xF0}}});
  EXPECT_TRUE(ReadSubpicSubframes(single.data(), single.size()).empty());
}

TEST(Subpicture, VisibilityAndTheWaitUntilItChanges) {
  struct Case {
    int64_t Start, End, Now;
    bool Visible;
    uint32_t ToChange;
  } cases[] = {{1000000, 3000000, 0, false, 1000},        {1000000, 3000000, 1000000, true, 2000},
               {1000000, 3000000, 2999900, true, 1},       {1000000, 3000000, 3000000, false, uint32_t(-1)},
               {1000000, 0, 9000000, true, uint32_t(-1)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Now);
    uint32_t toChange = 0;
    EXPECT_EQ(SubpicVisibility(c.Start, c.End, c.Now, toChange), c.Visible);
    EXPECT_EQ(toChange, c.ToChange);
  }
}

// Alpha and red of the texture's pixel (BGRA, as drawn).
std::pair<int, int> AlphaRed(const IhxTexturePtr& Texture, int X, int Y) {
  ThxBitmap bitmap;
  if (!BitmapFromTexture(Texture, bitmap, acmAuto, false)) return {-1, -1};
  TBitmapData data;
  if (!bitmap.Map(TMapAccess::Read, data)) return {-1, -1};
  const uint8_t* p = static_cast<const uint8_t*>(data.Data) + Y * data.Pitch + X * 4;
  const std::pair<int, int> result{p[3], p[2]};
  bitmap.Unmap(data);
  return result;
}

TEST(SubpictureTexture, ATextureSwitchesItsPaletteAtEachSubframesTime) {
  const IhxContextPtr context = test::SoftDevice();
  ASSERT_NE(context, nullptr);
  const std::vector<uint8_t> unit = ThreeContrasts();
  ThxSubpicData data = DecodeDvdSubpicture(unit.data(), unit.size(), 0, Table());
  ASSERT_TRUE(data.Valid);
  // Shown from 1 s: the subframe times count from there.
  IhxTexturePtr first = RenderSubpictureToTexture(context, data);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetWidth(), 16u);
  EXPECT_EQ(AlphaRed(first, 3, 2), std::make_pair(0xFF, 0x20));
  IhxSubpictureTexturePtr shown = ThxSubpictureTexture::CreateSubpictureTexture(first, 1000000, 0, &data, 0);
  auto& texture = dynamic_cast<ThxSubpictureTexture&>(*shown);
  EXPECT_TRUE(texture.GetHasSubframes());
  struct Step {
    int64_t ClockMs;
    bool Changed;
    int32_t Active;
    int64_t ToNext;
    int Alpha;
  } steps[] = {{1200, false, 0, 300, 0xFF}, {1500, true, 1, 501, 0x88}, {1700, false, 1, 301, 0x88},
               {2100, true, 2, -1, 0x33}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.ClockMs);
    bool changed = false;
    EXPECT_EQ(texture.SwitchSubframe(step.ClockMs * 1000, context, Table(), false, changed), step.ToNext);
    EXPECT_EQ(changed, step.Changed);
    EXPECT_EQ(texture.GetActiveSubframe(), step.Active);
    EXPECT_EQ(AlphaRed(texture.GetTexture(), 3, 2).first, step.Alpha);
  }
  uint32_t toChange = 0;
  EXPECT_FALSE(texture.GetVisibility(500000, toChange));
  EXPECT_EQ(toChange, 500u);
  EXPECT_TRUE(texture.GetVisibility(1500000, toChange));
  data.Area = {};
  EXPECT_EQ(RenderSubpictureToTexture(context, data), nullptr);
}

}  // namespace
}  // namespace zv
