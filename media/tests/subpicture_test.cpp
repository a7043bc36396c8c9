// DVD subpictures: units written here (RLE rows and control sequences) go
// through FFmpeg's DVD subtitle decoder; their subframes, the palette
// changes, the choice of subframe between change times, and visibility.
#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "HX.FFmpeg.Convert.h"
#include "HX.FFmpeg.Player.h"
#include "HX.FFmpeg.Renderer.Subpicture.h"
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

// ---- The renderer in the player ---------------------------------------------------------

TEST(SubpictureHighlight, TheCutIsTheButtonsRectangleInItsOwnColours) {
  const std::vector<uint8_t> unit = ThreeContrasts();
  const ThxSubpicData data = DecodeDvdSubpicture(unit.data(), unit.size(), 0, Table());
  ASSERT_TRUE(data.Valid);
  ThxDVD_VM_BtnHilightInfo button;
  button.Area = TRect(4, 1, 12, 3);
  // Pixel kind 1: colour 9 (byte 1 high nibble), contrast 0xA (byte 3 high).
  button.Pallet.FBytes[0] = 0x00;
  button.Pallet.FBytes[1] = 0x90;
  button.Pallet.FBytes[2] = 0x00;
  button.Pallet.FBytes[3] = 0xA0;
  const ThxSubpicData cut = CutSubpicHighlight(data, button, Table(), false);
  ASSERT_TRUE(cut.Valid);
  EXPECT_EQ(cut.Area.Left, 4);
  EXPECT_EQ(cut.Area.Width(), 8);
  EXPECT_EQ(cut.Area.Height(), 2);
  ASSERT_EQ(cut.PixelData.size(), 16u);
  EXPECT_EQ(cut.PaletteData[1], 0xAA000000u | 0x909090u);
  EXPECT_EQ(cut.PaletteData[0] >> 24, 0u);
  // A button reaching outside the subpicture shows nothing.
  button.Area = TRect(10, 1, 20, 3);
  EXPECT_FALSE(CutSubpicHighlight(data, button, Table(), false).Valid);
  button.Area = TRect();
  EXPECT_FALSE(CutSubpicHighlight(data, button, Table(), false).Valid);
}

TEST(SubpictureHighlight, TheDecodersPaletteOptionListsTheSixteenColours) {
  const std::string option = DvdSubtitlePaletteOption(Table());
  EXPECT_EQ(option.substr(0, 21), "000000,101010,202020,");
  EXPECT_EQ(option.size(), 16u * 7 - 1);
}

// An MPEG-2 program stream of the ffmpeg tool's, with a DVD subtitle stream
// of the given units (pts in ms) muxed in beside its picture.
std::string SubtitledProgramStream(const std::string& Name,
                                   const std::vector<std::pair<int64_t, std::vector<uint8_t>>>& Units) {
  const std::string folder = test::MediaFixtures().Folder;
  const std::string video = folder + "/" + Name + ".video.mpg";
  const std::string out = folder + "/" + Name + ".mpg";
  if (std::filesystem::exists(out)) return out;
  test::RunFFmpegTool({"-f", "lavfi", "-i", "color=c=black:s=320x240:r=25:d=4", "-c:v", "mpeg2video", "-g", "12",
                       "-f", "dvd", video});
  AVFormatContext* in = nullptr;
  if (avformat_open_input(&in, video.c_str(), nullptr, nullptr) < 0 || avformat_find_stream_info(in, nullptr) < 0)
    throw std::runtime_error("cannot read " + video);
  const int index = av_find_best_stream(in, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (index < 0) throw std::runtime_error("no picture in " + video);
  AVFormatContext* muxer = nullptr;
  avformat_alloc_output_context2(&muxer, nullptr, "dvd", out.c_str());
  AVStream* picture = avformat_new_stream(muxer, nullptr);
  avcodec_parameters_copy(picture->codecpar, in->streams[index]->codecpar);
  picture->time_base = in->streams[index]->time_base;
  AVStream* subtitle = avformat_new_stream(muxer, nullptr);
  subtitle->codecpar->codec_type = AVMEDIA_TYPE_SUBTITLE;
  subtitle->codecpar->codec_id = AV_CODEC_ID_DVD_SUBTITLE;
  subtitle->time_base = {1, 90000};
  if (avio_open(&muxer->pb, out.c_str(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(muxer, nullptr) < 0)
    throw std::runtime_error("cannot write " + out);
  // Times count from the picture's first frame, as the player's do.
  const int64_t start = in->start_time == AV_NOPTS_VALUE ? 0 : in->start_time;
  for (const auto& [ms, bytes] : Units) {
    AVPacket* packet = av_packet_alloc();
    av_new_packet(packet, int(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), packet->data);
    packet->stream_index = 1;
    packet->pts = packet->dts = av_rescale_q(ms * 1000 + start, {1, 1000000}, subtitle->time_base);
    av_interleaved_write_frame(muxer, packet);
    av_packet_free(&packet);
  }
  AVPacket* packet = av_packet_alloc();
  while (av_read_frame(in, packet) >= 0) {
    if (packet->stream_index == index) {
      av_packet_rescale_ts(packet, in->streams[index]->time_base, picture->time_base);
      packet->stream_index = 0;
      av_interleaved_write_frame(muxer, packet);
    }
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  av_write_trailer(muxer);
  avio_closep(&muxer->pb);
  avformat_free_context(muxer);
  avformat_close_input(&in);
  return out;
}

// A subpicture from 0.5 s to about 1.5 s, and one from 2.5 s without an end.
std::vector<std::pair<int64_t, std::vector<uint8_t>>> TwoSubtitles() {
  return {{500, SpuUnit({{0, {0x03, 0x43, 0x21, 0x04, 0xFF, 0xF0}}, {88, {0x02}}})},
          {2500, SpuUnit({{0, {0x03, 0x43, 0x21, 0x04, 0xFF, 0xF0}}})}};
}

// The player on a clock the test steps; waits observe the player's frame
// events and give up only for a broken player.
struct TSteppedPlayer {
  std::atomic<int64_t> Now{1000000000};
  ThxFFmpegPlayer Player;
  IhxEventObjPtr Frame;
  TSteppedPlayer() {
    Player.SetClockSource([this] { return Now.load(); });
    Player.SetContext(test::SoftDevice());
    Player.CreateOnFrameEvent(Frame);
  }
  // Moves the clock to Ms and waits until Holds is true.
  bool At(int64_t Ms, const std::function<bool()>& Holds) {
    Now = 1000000000 + Ms * 1000;
    if (Player.SubpicRenderer()) Player.SubpicRenderer()->UpdateTiming();
    for (int i = 0; i < 600; ++i) {
      if (Holds()) return true;
      Frame->WaitForSet(100);
      Frame->ResetEvent();
    }
    return Holds();
  }
  // Waits for the first picture at the start (it restarts the clock from
  // where it is), then steps the clock a second at a time, each time until
  // the picture has caught up (one more than 3 s behind the clock has the
  // player resynchronise, which would skip ahead to the clock), then past
  // the end until the graph completes.
  // Opens the two-subtitle file, counts the ends it announces in Ends and
  // plays it to its end.
  bool PlayTwoSubtitlesToEnd(std::atomic<int>& Ends) {
    if (!Player.OpenFile(SubtitledProgramStream("two-subtitles", TwoSubtitles()))) return false;
    Player.SetOnGraphComplete([&Ends](void*, int64_t, bool&) { ++Ends; });
    Player.Play();
    return PlayToEnd();
  }
  bool PlayToEnd() {
    if (!At(0, [&] { return Player.Texture() != nullptr; })) return false;
    for (int64_t ms = 1000; ms < 4000; ms += 1000)
      if (!At(ms, [&] { return Player.VideoRenderer()->LastFrameTime() >= (ms - 200) * 1000; })) return false;
    return At(4500, [&] { return Player.GraphComplete(); });
  }
};

TEST(SubpictureRenderer, SubpicturesAppearAndGoAtTheirTimes) {
  const std::string file = SubtitledProgramStream("two-subtitles", TwoSubtitles());
  TSteppedPlayer stepped;
  ThxFFmpegPlayer& player = stepped.Player;
  ASSERT_TRUE(player.OpenFile(file));
  ASSERT_NE(player.SubpicRenderer(), nullptr);
  ASSERT_TRUE(player.SubpicRenderer()->Valid());
  player.Play();
  EXPECT_TRUE(stepped.At(200, [&] { return player.Texture() != nullptr; }));
  EXPECT_EQ(player.SubpicTexture(), nullptr);
  ASSERT_TRUE(stepped.At(700, [&] { return player.SubpicTexture() != nullptr; }));
  const IhxSubpictureTexturePtr first = player.SubpicTexture();
  EXPECT_EQ(first->GetStartFrameTime(), 500000);
  EXPECT_EQ(first->GetArea().Width(), 16);
  EXPECT_NE(first->GetEndFrameTime(), 0);
  EXPECT_TRUE(stepped.At(1800, [&] { return player.SubpicTexture() == nullptr; }));
  ASSERT_TRUE(stepped.At(2700, [&] { return player.SubpicTexture() != nullptr; }));
  EXPECT_EQ(player.SubpicTexture()->GetStartFrameTime(), 2500000);
  // Forced-only hides the unforced subpicture, and shows it again.
  player.SubpicRenderer()->SetForcedOnly(true);
  EXPECT_TRUE(stepped.At(2800, [&] { return player.SubpicTexture() == nullptr; }));
  player.SubpicRenderer()->SetForcedOnly(false);
  EXPECT_TRUE(stepped.At(2900, [&] { return player.SubpicTexture() != nullptr; }));
  // A highlighted button inside it shows only the button's rectangle.
  ThxDVD_VM_HilightState highlight;
  highlight.Valid = true;
  highlight.Selected.Area = TRect(4, 1, 12, 3);
  highlight.Selected.Pallet.FBytes[1] = 0x90;
  highlight.Selected.Pallet.FBytes[3] = 0xF0;
  player.SubpicRenderer()->SetColorTable(Table());
  player.SubpicRenderer()->SetHilightState(highlight);
  ASSERT_TRUE(stepped.At(3000, [&] {
    const IhxSubpictureTexturePtr shown = player.SubpicTexture();
    return shown && shown->GetArea().Width() == 8;
  }));
  const IhxSubpictureTexturePtr cut = player.SubpicTexture();
  EXPECT_EQ(cut->GetArea().Left, 4);
  EXPECT_EQ(cut->GetArea().Height(), 2);
  const auto [alpha, red] = AlphaRed(cut->GetTexture(), 2, 1);
  EXPECT_EQ(alpha, 0xFF);
  EXPECT_NEAR(red, 0x90, 1);
  // The subtitle stream does not hold the end of the file.
  stepped.At(4500, [&] { return player.GraphComplete(); });
  EXPECT_TRUE(player.GraphCompleteEvent()->WaitForSet(60000));
}

// After the end, subpicture settings (a DVD's progress, forced-only, a
// highlight) go through the subpicture renderer, which clears its end and
// reaches it again: the graph stays complete and the end is announced once.
TEST(SubpictureRenderer, ASettingAfterTheEndLeavesTheGraphComplete) {
  TSteppedPlayer stepped;
  ThxFFmpegPlayer& player = stepped.Player;
  std::atomic<int> ends{0};
  ASSERT_TRUE(stepped.PlayTwoSubtitlesToEnd(ends));
  EXPECT_EQ(ends.load(), 1);
  ThxFFmpegPlayerSubpictureRenderer* subpic = player.SubpicRenderer();
  subpic->SetForcedOnly(true);
  // At posts a timing step too; the unforced subpicture goes, and the
  // renderer is at its end again.
  ASSERT_TRUE(stepped.At(4500, [&] { return player.SubpicTexture() == nullptr && subpic->GetEOF(); }));
  subpic->SetForcedOnly(false);
  ASSERT_TRUE(stepped.At(4500, [&] { return player.SubpicTexture() != nullptr && subpic->GetEOF(); }));
  EXPECT_TRUE(player.GraphComplete());
  EXPECT_TRUE(player.GraphCompleteEvent()->IsSet());
  EXPECT_EQ(ends.load(), 1);
}

// A Play after the end runs the graph again; with nothing left to play it
// completes again at once, the subpicture renderer (whose last subpicture
// has no end) draining again rather than holding the end.
TEST(SubpictureRenderer, APlayAfterTheEndCompletesAgain) {
  TSteppedPlayer stepped;
  ThxFFmpegPlayer& player = stepped.Player;
  std::atomic<int> ends{0};
  ASSERT_TRUE(stepped.PlayTwoSubtitlesToEnd(ends));
  ASSERT_NE(player.SubpicTexture(), nullptr);
  EXPECT_EQ(ends.load(), 1);
  player.Pause();
  player.Play();
  EXPECT_TRUE(player.GraphCompleteEvent()->WaitForSet(60000));
  EXPECT_EQ(ends.load(), 2);
  EXPECT_TRUE(player.SubpicRenderer()->GetEOF());
}

}  // namespace
}  // namespace zv
