// The DVD layer's demuxers over FFmpeg's "mpeg" demuxer: the I/O callback
// table, the VOB file set decoder, the DVD decoder under a driver of its
// state changes, the start-up registration, the player taken off the
// streams a reopen frees, and the disc played by the
// FFmpeg player on a software context (through the probe).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "HX.Bitmap.h"
#include "HX.DVD.Startup.h"
#include "HX.FFmpeg.Decoder.DVD.h"
#include "HX.FFmpeg.Decoder.VOB.h"
#include "HX.FFmpeg.Player.h"
#include "HX.MediaFixtures.h"
#include "dvd_test_support.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using T = ThxFFmpegDVDDecoderStateChangeType;

std::string DiscFile(const std::string& Name) { return test::DVDTestDisc() + "/VIDEO_TS/" + Name; }

// ---- The callback table ----------------------------------------------------------------------

struct TSeekCase {
  const char* Name;
  int64_t Offset;
  int Whence;
  int64_t From;
  int64_t Answer;
  int64_t Block;
};

TEST(DVDSectorCallbacks, SeeksFollowTheTable) {
  constexpr int64_t N = 100;
  const TSeekCase cases[] = {
      {"set", 4096, SEEK_SET, 7, 4096, 2},
      {"forced set moves", 4096, SEEK_SET | AVSEEK_FORCE, 7, 4096, 2},
      {"inside a sector lands on its start", 5000, SEEK_SET, 0, 4096, 2},
      {"current", 2048, SEEK_CUR, 3, 8192, 4},
      {"end", 4096, SEEK_END, 0, (N - 2) * 2048, N - 2},
      {"negative is the start", -10, SEEK_SET, 5, 0, 0},
      {"beyond the end is the end", (N + 5) * 2048, SEEK_SET, 0, N * 2048, N},
      {"another origin stays", 0, 7, 9, 9 * 2048, 9},
  };
  for (const TSeekCase& c : cases) {
    SCOPED_TRACE(c.Name);
    int64_t current = c.From;
    EXPECT_EQ(SeekBlocks(c.Offset, c.Whence, N, current), c.Answer);
    EXPECT_EQ(current, c.Block);
  }
  EXPECT_TRUE(IsSizeQuery(AVSEEK_SIZE));
  EXPECT_TRUE(IsSizeQuery(AVSEEK_SIZE | AVSEEK_FORCE));
  EXPECT_FALSE(IsSizeQuery(AVSEEK_FORCE));
  EXPECT_EQ(SeekOrigin(SEEK_SET | AVSEEK_FORCE), SEEK_SET);
}

TEST(DVDSectorCallbacks, TheVOBSetAnswersSizeSeeksAndShortReads) {
  std::unique_ptr<ThxFFmpegVOBDecoder> vob = ThxFFmpegVOBDecoder::Open(DiscFile("VTS_01_1.VOB"));
  ASSERT_NE(vob, nullptr);
  const int64_t n = vob->SectorCount();
  EXPECT_EQ(n * 2048, int64_t(std::filesystem::file_size(DiscFile("VTS_01_1.VOB"))));
  EXPECT_EQ(vob->SeekPacket(0, AVSEEK_SIZE), n * 2048);
  EXPECT_EQ(vob->SeekPacket(0, AVSEEK_SIZE | AVSEEK_FORCE), n * 2048);
  EXPECT_EQ(vob->SeekPacket(4096, SEEK_END), (n - 2) * 2048);

  // A read under 2048 bytes gets the rest of the same pack next.
  std::vector<uint8_t> whole(2048), parts(2048);
  ASSERT_EQ(vob->SeekPacket(2048, SEEK_SET | AVSEEK_FORCE), 2048);
  ASSERT_EQ(vob->ReadPacket(whole.data(), 2048), 2048);
  ASSERT_EQ(vob->SeekPacket(2048, SEEK_SET), 2048);
  ASSERT_EQ(vob->ReadPacket(parts.data(), 1000), 1000);
  ASSERT_EQ(vob->ReadPacket(parts.data() + 1000, 2048), 1048);
  EXPECT_EQ(parts, whole);
  EXPECT_EQ(vob->CurrentSector(), 2);

  // From the start: exactly n packs, then the end.
  ASSERT_EQ(vob->SeekPacket(0, SEEK_SET), 0);
  int64_t reads = 0;
  while (vob->ReadPacket(whole.data(), 2048) == 2048) ++reads;
  EXPECT_EQ(reads, n);
  EXPECT_EQ(vob->ReadPacket(whole.data(), 2048), AVERROR_EOF);
}

// ---- The VOB file set decoder -------------------------------------------------------------------

int64_t FFprobeVideoPackets(const std::string& File) {
  const test::ProcessResult r = test::RunProcess(
      {"/usr/bin/ffprobe", "-v", "error", "-count_packets", "-select_streams", "v", "-show_entries", "stream=nb_read_packets",
       "-of", "csv=p=0", File});
  return r.exit_code == 0 ? std::stoll(r.out) : -1;
}

TEST(DVDVOBDecoder, DemuxesTheSetAsFFprobeDoes) {
  const test::ProcessResult r = test::RunProbe("zvprobe-dvd", {"vob", DiscFile("VTS_01_1.VOB")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const int64_t expected = FFprobeVideoPackets(DiscFile("VTS_01_1.VOB"));
  ASSERT_GT(expected, 0);
  const int64_t bytes = int64_t(std::filesystem::file_size(DiscFile("VTS_01_1.VOB")));
  EXPECT_NE(r.out.find("sectors: " + std::to_string(bytes / 2048) + "\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("video_packets: " + std::to_string(expected) + "\n"), std::string::npos) << r.out;
}

TEST(DVDVOBDecoder, AZeroedSectorIsPlayedPast) {
  test::TempDir dir;
  const std::string file = dir.file("VTS_01_1.VOB");
  std::filesystem::copy_file(DiscFile("VTS_01_1.VOB"), file);
  {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(100 * 2048);
    const std::vector<char> zero(2048, 0);
    f.write(zero.data(), std::streamsize(zero.size()));
  }
  std::unique_ptr<ThxFFmpegVOBDecoder> vob = ThxFFmpegVOBDecoder::Open(file);
  ASSERT_NE(vob, nullptr);
  AVPacket* packet = NewPacket();
  int64_t video = 0;
  int result = 0;
  while ((result = vob->ReadFrame(packet)) >= 0) {
    if (vob->Stream(packet->stream_index)->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) ++video;
    UnrefPacket(packet);
  }
  FreePacket(packet);
  EXPECT_EQ(result, AVERROR_EOF);
  EXPECT_EQ(vob->CurrentSector(), vob->SectorCount());
  EXPECT_GT(video, FFprobeVideoPackets(DiscFile("VTS_01_1.VOB")) - 10);
}

TEST(DVDVOBDecoder, ANameWithoutFilesDoesNotOpen) {
  test::TempDir dir;
  EXPECT_EQ(ThxFFmpegVOBDecoder::Open(dir.file("VTS_01_1.VOB")), nullptr);
  EXPECT_EQ(ThxFFmpegVOBDecoder::Open(""), nullptr);
}

// ---- The DVD decoder under a driver ----------------------------------------------------------------

// Plays the decoder as the player's decode thread does, recording the
// changes; Hand decides what the player writes back.
struct TDriver {
  ThxFFmpegDVDDecoder& Decoder;
  std::vector<ThxFFmpegDecoderStateChangeInfo> Changes;
  std::function<void(ThxFFmpegDecoderStateChangeInfo&)> Hand;
  int Reopens = 0;
  // Reads until Until holds or Limit reads went by; false on the end.
  bool Run(const std::function<bool()>& Until, int Limit = 20000) {
    AVPacket* packet = NewPacket();
    bool ok = false;
    for (int i = 0; i < Limit; ++i) {
      ThxFFmpegDecoderStateChangeInfo info;
      if (Decoder.CheckState(info)) {
        if (Hand) Hand(info);
        Changes.push_back(info);
        Decoder.UpdateState(
            info, [this] { return ++Reopens > 0; }, nullptr);
      } else {
        const int result = Decoder.ReadFrame(packet);
        UnrefPacket(packet);
        if (result < 0 && result != -999 && result != AVERROR(EAGAIN)) break;
      }
      if (Until()) {
        ok = true;
        break;
      }
    }
    FreePacket(packet);
    return ok;
  }
  bool Saw(T State) const {
    for (const auto& c : Changes)
      if (c.State == State) return true;
    return false;
  }
};

TEST(DVDDecoder, OpensIntoTheMenuAndAButtonPlaysTitleTwo) {
  std::unique_ptr<ThxFFmpegDVDDecoder> dvd = ThxFFmpegDVDDecoder::Open(DiscFile("VIDEO_TS.IFO"));
  ASSERT_NE(dvd, nullptr);
  EXPECT_EQ(dvd->MediaType(), fmtDVD);
  EXPECT_FALSE(dvd->AllowResync());
  EXPECT_TRUE(dvd->AllowForceClock());
  EXPECT_EQ(dvd->GetDiscID().size(), 32u);
  TDriver driver{*dvd};
  // The menu's still never ends by itself: the player waits there.
  driver.Hand = [](ThxFFmpegDecoderStateChangeInfo& Info) {
    if (Info.State == T::StillWait) EXPECT_EQ(Info.StillTimeMS, kDVDStillInfinite);
  };
  ASSERT_TRUE(driver.Run([&] { return driver.Saw(T::StillWait); }));
  EXPECT_TRUE(dvd->InMenu());
  EXPECT_EQ(dvd->ButtonRects().size(), 2u);
  EXPECT_EQ(dvd->GetCurrentStorageResolution(), TPoint(720, 576));
  EXPECT_TRUE(driver.Saw(T::CLUTChanged));
  EXPECT_TRUE(driver.Saw(T::ButtonChanged));
  // The NAV packs carry a real highlight colour table: the selected
  // button's pattern pixels are opaque.
  const ThxFFmpegDecoderStateChangeInfo* button = nullptr;
  for (const auto& c : driver.Changes)
    if (c.State == T::ButtonChanged && c.SetButton) button = &c;
  ASSERT_NE(button, nullptr);
  const ThxDVD_PCI_SL_COLI& pallet = button->SetButtonValue.Selected.Pallet;
  EXPECT_TRUE(pallet.A(0) || pallet.A(1) || pallet.A(2) || pallet.A(3)) << pallet.ToString();
  // Keys other than Return and the arrows are not the menu's.
  EXPECT_FALSE(dvd->KeyDown(65, 0));
  dvd->KeyDown(40, 0);
  EXPECT_TRUE(ThxEventObj::IsSet(dvd->WantStillTimeoutEvent()));
  EXPECT_TRUE(dvd->KeyDown(13, 0));
  driver.Changes.clear();
  ASSERT_TRUE(driver.Run([&] { return driver.Saw(T::StateChanged); }));
  EXPECT_EQ(driver.Reopens, 1);
  int32_t title = 0, chapter = 0;
  ASSERT_TRUE(dvd->GetCurrentTitleInfo(title, chapter));
  EXPECT_EQ(title, 2);
  EXPECT_FALSE(dvd->InMenu());
  EXPECT_EQ(dvd->Duration(), 2000000);
  ASSERT_NE(dvd->ActiveVideoStream(), nullptr);
  ASSERT_NE(dvd->ActiveAudioStream(), nullptr);
  EXPECT_EQ(dvd->ActiveAudioStream()->id, 0x80);
}

TEST(DVDDecoder, AKeyBetweenTheStillsReadAndItsFirstReportStillEndsIt) {
  std::unique_ptr<ThxFFmpegDVDDecoder> dvd = ThxFFmpegDVDDecoder::Open(DiscFile("VIDEO_TS.IFO"));
  ASSERT_NE(dvd, nullptr);
  AVPacket* packet = NewPacket();
  bool reported = false, timeoutSet = false;
  for (int i = 0; i < 20000 && !reported; ++i) {
    ThxFFmpegDecoderStateChangeInfo info;
    if (dvd->CheckState(info)) {
      if (info.State == T::StillWait) {
        reported = true;
        timeoutSet = ThxEventObj::IsSet(dvd->WantStillTimeoutEvent());
        break;
      }
      dvd->UpdateState(info, [] { return true; }, nullptr);
      continue;
    }
    dvd->ReadFrame(packet);
    UnrefPacket(packet);
    // The operator's key, after every read: also after the one that met
    // the menu's still, before the decode thread looked again.
    if (dvd->InMenu()) dvd->SelectRelativeButton(DVD_Relative_Lower);
  }
  FreePacket(packet);
  ASSERT_TRUE(reported);
  EXPECT_TRUE(timeoutSet);
}

TEST(DVDDecoder, AStillCutShortIsReportedAgainWithWhatWasLeft) {
  std::unique_ptr<ThxFFmpegDVDDecoder> dvd = ThxFFmpegDVDDecoder::Open(DiscFile("VIDEO_TS.IFO"));
  ASSERT_NE(dvd, nullptr);
  TDriver driver{*dvd};
  ASSERT_TRUE(driver.Run([&] { return driver.Saw(T::StillWait); }));
  dvd->KeyDown(40, 0);
  dvd->KeyDown(13, 0);
  // Title 2's cell: a 5 s still. The first report is cut short at 1.2 s
  // left, the second runs out.
  std::vector<uint32_t> reported;
  driver.Hand = [&](ThxFFmpegDecoderStateChangeInfo& Info) {
    if (Info.State != T::StillWait) return;
    reported.push_back(Info.StillTimeMS);
    Info.StillTimeMS = reported.size() == 1 ? 1200 : 0;
  };
  driver.Changes.clear();
  ASSERT_TRUE(driver.Run([&] { return reported.size() >= 2; }));
  EXPECT_EQ(reported[0], 5000u);
  EXPECT_EQ(reported[1], 1200u);
  // Then the disc goes on: back to the menu after the title.
  driver.Changes.clear();
  EXPECT_TRUE(driver.Run([&] { return driver.Saw(T::StateChanged); }));
}

TEST(DVDDecoder, ReadsWhileAChangeIsPendingReplayTheLastNavPack) {
  std::unique_ptr<ThxFFmpegDVDDecoder> dvd = ThxFFmpegDVDDecoder::Open(DiscFile("VIDEO_TS.IFO"));
  ASSERT_NE(dvd, nullptr);
  // The highlight comes after the menu's first NAV pack.
  TDriver driver{*dvd};
  ASSERT_TRUE(driver.Run([&] { return driver.Saw(T::ButtonChanged); }));
  AVPacket* packet = NewPacket();
  ThxFFmpegDecoderStateChangeInfo info;
  for (int i = 0; i < 1000 && !dvd->CheckState(info); ++i) {
    dvd->ReadFrame(packet);
    UnrefPacket(packet);
  }
  ASSERT_NE(info.State, T::None);
  std::vector<uint8_t> a(2048), b(2048);
  ASSERT_EQ(dvd->ReadPacket(a.data(), 2048), 2048);
  ASSERT_EQ(dvd->ReadPacket(b.data(), 2048), 2048);
  EXPECT_EQ(a, b);
  EXPECT_EQ(dvd->ReadFrame(packet), -999);
  FreePacket(packet);
}

TEST(DVDDecoder, TitleOnePlaysPastAZeroedSector) {
  test::TempDir dir;
  test::CopyVideoTS(dir.path());
  const std::string vob = dir.path() + "/VIDEO_TS/VTS_01_1.VOB";
  {
    // A pack in the middle that is not a NAV pack (those carry a system
    // header right after the pack header).
    std::fstream f(vob, std::ios::in | std::ios::out | std::ios::binary);
    int64_t sector = 100;
    for (;; ++sector) {
      char header[18] = {};
      f.seekg(sector * 2048);
      f.read(header, sizeof header);
      if (uint8_t(header[17]) != 0xBB) break;
    }
    f.seekp(sector * 2048);
    const std::vector<char> zero(2048, 0);
    f.write(zero.data(), std::streamsize(zero.size()));
  }
  std::unique_ptr<ThxFFmpegDVDDecoder> dvd = ThxFFmpegDVDDecoder::Open(dir.path() + "/VIDEO_TS/VIDEO_TS.IFO");
  ASSERT_NE(dvd, nullptr);
  dvd->Lock();
  ASSERT_TRUE(dvd->VM()->NavPlayTitle(1, 1));
  dvd->Unlock();
  TDriver driver{*dvd};
  driver.Hand = [](ThxFFmpegDecoderStateChangeInfo& Info) {
    if (Info.State == T::StillWait) Info.StillTimeMS = 0;
  };
  // Into title 1, then through it to the menu its post part calls.
  int chains = 0;
  ASSERT_TRUE(driver.Run([&] {
    chains = 0;
    for (const auto& c : driver.Changes) chains += c.State == T::StateChanged;
    return chains >= 2;
  }));
  EXPECT_EQ(dvd->Error(), 0);
}

TEST(DVDDecoder, WhatDoesNotOpen) {
  test::TempDir dir;
  EXPECT_EQ(ThxFFmpegDVDDecoder::Open(dir.file("VIDEO_TS.IFO")), nullptr);
  std::unique_ptr<ThxFFmpegDVDDecoder> dvd = ThxFFmpegDVDDecoder::Open(DiscFile("VIDEO_TS.IFO"));
  ASSERT_NE(dvd, nullptr);
  bool cursor = false;
  EXPECT_FALSE(dvd->MouseUp(ThxDVDMouseButton::Right, 0, TPoint(150, 130), cursor));
  // Seeking to 0 before the first packet moves nothing.
  EXPECT_TRUE(dvd->SeekFile(0, true));
}

// ---- Start-up --------------------------------------------------------------------------------------

TEST(DVDStartup, TheFactoryOpensDiscsAndVOBSets) {
  RegisterDVDDecoders();
  std::unique_ptr<ThxFFmpegDecoder> disc = ThxFFmpegDecoder::Open(DiscFile("VIDEO_TS.IFO"));
  std::unique_ptr<ThxFFmpegDecoder> vob = ThxFFmpegDecoder::Open(DiscFile("VTS_02_1.VOB"));
  UnregisterDVDDecoders();
  ASSERT_NE(disc, nullptr);
  EXPECT_EQ(disc->MediaType(), fmtDVD);
  EXPECT_NE(dynamic_cast<IhxDVDState*>(disc.get()), nullptr);
  ASSERT_NE(vob, nullptr);
  EXPECT_EQ(vob->MediaType(), fmtFile);
  EXPECT_EQ(ThxFFmpegDecoder::Open(DiscFile("VTS_02_1.VOB")), nullptr);
}

// ---- In the player -----------------------------------------------------------------------------------

// A pixel of a saved picture, in the bitmap's B, G, R order.
struct TPixel {
  int B, G, R;
};

TPixel PixelAt(ThxBitmap& Picture, int X, int Y) {
  TBitmapData data;
  if (X < 0 || Y < 0 || X >= Picture.Width() || Y >= Picture.Height() || !Picture.Map(TMapAccess::Read, data))
    return {-1, -1, -1};
  const uint8_t* p = static_cast<const uint8_t*>(data.Data) + Y * data.Pitch + X * 4;
  const TPixel pixel{p[0], p[1], p[2]};
  Picture.Unmap(data);
  return pixel;
}

bool IsYellow(TPixel P) { return P.R > 200 && P.G > 200 && P.B < 60; }
bool IsBlue(TPixel P) { return P.B > 200 && P.G < 40 && P.R < 40; }
bool IsRed(TPixel P) { return P.R > 200 && P.G < 40 && P.B < 40; }

// The probe's picture, saved at the 4:3 display size of the disc's 720x576.
void LoadDisplayed(const std::string& File, ThxBitmap& Picture) {
  ASSERT_TRUE(Picture.LoadFromFile(File));
  ASSERT_EQ(Picture.Width(), 720);
  ASSERT_EQ(Picture.Height(), 540);
}

TEST(DVDPlayback, TheMenuLeadsToTitleTwoInThePlayer) {
  test::TempDir dir;
  const std::string png = dir.file("title2.png");
  const test::ProcessResult r =
      test::RunProbe("zvprobe-dvd", {"decode", DiscFile("VIDEO_TS.IFO"), "--script",
                                     "until menu; key 40; key 13; until StateChanged; until StillWait; until still; png",
                                     "--png", png});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const size_t key = r.out.find("key: 13 1\n");
  ASSERT_NE(key, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("state: StateChanged\n", key), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("title: 2\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("in_menu: 0\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("png: 1\n"), std::string::npos) << r.out;
  // In the still of title 2's last frame (after its 2 s of red): red at
  // the centre.
  ThxBitmap picture;
  ASSERT_NO_FATAL_FAILURE(LoadDisplayed(png, picture));
  const TPixel centre = PixelAt(picture, 360, 270);
  EXPECT_TRUE(IsRed(centre)) << centre.R << " " << centre.G << " " << centre.B;
}

TEST(DVDPlayback, TitleTwosStillHoldsThenPlayGoesOn) {
  const test::ProcessResult r = test::RunProbe(
      "zvprobe-dvd", {"decode", DiscFile("VIDEO_TS.IFO"), "--script",
                     "until menu; key 40; key 13; until StillWait; until StateChanged; until menu"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const size_t still = r.out.find("state: StillWait\nstill_ms: 5000\n");
  ASSERT_NE(still, std::string::npos) << r.out;
  // After the still the title's post part calls the menu again.
  EXPECT_NE(r.out.find("state: StateChanged\n", still), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("in_menu: 1\n", still), std::string::npos) << r.out;
}

TEST(DVDPlayback, TheSelectedButtonIsCutFromTheMenusSubpicture) {
  // The menu's subpicture stays up through the still, cut to the selected
  // button and drawn in the NAV pack's highlight colours; Down selects
  // button 2. The picture is taken after the menu's 2 s of video, in the
  // still (each step waits for its event, however slow the decoder).
  test::TempDir dir;
  const std::string png = dir.file("menu.png");
  const test::ProcessResult r = test::RunProbe(
      "zvprobe-dvd", {"decode", DiscFile("VIDEO_TS.IFO"), "--script",
                     "until menu; key 40; until StillWait; until still; png", "--png", png});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("button: 2\n"), std::string::npos) << r.out;
  const size_t first = r.out.find("subpicture_area: 100,100-300,160\n");
  EXPECT_NE(first, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("subpicture_area: 100,300-300,360\n", first), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("subpicture_shown: 1\n"), std::string::npos) << r.out;
  ASSERT_NE(r.out.find("png: 1\n"), std::string::npos) << r.out;
  ThxBitmap picture;
  ASSERT_NO_FATAL_FAILURE(LoadDisplayed(png, picture));
  // Button 2 is 100,300-299,359 on the disc: 100,281-299,336 at 4:3.
  struct TPlace {
    int X, Y;
    bool Highlight;
  };
  const TPlace places[] = {
      {200, 309, true},  {101, 282, true},  {298, 335, true},   // inside button 2
      {200, 122, false},                                         // button 1, not selected
      {98, 309, false},  {302, 309, false}, {200, 278, false},  {200, 339, false},  // just outside
      {500, 309, false}, {360, 60, false},
  };
  for (const TPlace& place : places) {
    const TPixel pixel = PixelAt(picture, place.X, place.Y);
    if (place.Highlight)
      EXPECT_TRUE(IsYellow(pixel)) << place.X << "," << place.Y << ": " << pixel.R << " " << pixel.G << " " << pixel.B;
    else
      EXPECT_TRUE(IsBlue(pixel)) << place.X << "," << place.Y << ": " << pixel.R << " " << pixel.G << " " << pixel.B;
  }
}

TEST(DVDPlayback, TheMenuWaitsWithItsTwoButtons) {
  const test::ProcessResult r =
      test::RunProbe("zvprobe-dvd", {"decode", DiscFile("VIDEO_TS.IFO"), "--script", "until StillWait; until still"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("still_ms: 4294967295\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("in_menu: 1\nbuttons: 2\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("state: StateChanged\n"), std::string::npos) << r.out;
}

// ---- The player's reopen ---------------------------------------------------------------------------

// A player that shows its renderers.
class TOpenPlayer : public ThxFFmpegPlayer {
 public:
  using ThxFFmpegFileHandle::AllRenderers;
};

// A menu's VOB read as a plain file, with one new program chain that
// reopens it as the DVD decoder does: the old streams are freed inside
// UpdateState, before the new ones are attached.
class TReopeningDemuxer : public ThxFFmpegFileStreamDecoder, public IhxDVDState {
 public:
  TOpenPlayer* Player = nullptr;
  std::atomic<bool> Go{false};
  IhxEventObjPtr Reopened = ThxEventObj::Create(false);
  // The renderers that still held a stream when it was freed.
  std::atomic<int> Holding{-1};

  bool Open(const std::string& FileName) {
    FWantStillTimeoutEvent = ThxEventObj::Create(false);
    return OpenFile(FileName);
  }
  bool CheckState(ThxFFmpegDecoderStateChangeInfo& Info) override {
    if (!Go.load() || Holding.load() >= 0) return false;
    Info = ThxFFmpegDecoderStateChangeInfo();
    Info.State = T::StateChanged;
    return true;
  }
  void UpdateState(ThxFFmpegDecoderStateChangeInfo&, const ThxDVDStateChangedCallBack& StateChanged,
                   const ThxDVDStreamChangedCallBack&) override {
    int holding = 0;
    for (ThxFFmpegPlayerBaseRenderer* renderer : Player->AllRenderers())
      if (renderer && renderer->Stream()) ++holding;
    FreeFormatCtx();
    const bool reopened = OpenFormat(FileName());
    if (reopened && StateChanged) StateChanged();
    Holding = holding;
    Reopened->SetEvent();
  }
};

TEST(DVDPlayback, ANewProgramChainTakesTheRenderersOffTheStreamsItFrees) {
  auto demuxer = std::make_unique<TReopeningDemuxer>();
  ASSERT_TRUE(demuxer->Open(DiscFile("VIDEO_TS.VOB")));
  TReopeningDemuxer* seen = demuxer.get();
  TOpenPlayer player;
  seen->Player = &player;
  player.SetContext(test::SoftDevice());
  ASSERT_TRUE(player.OpenDecoder(std::move(demuxer)));
  ASSERT_NE(player.VideoRenderer()->Stream(), nullptr);
  ASSERT_TRUE(player.OnSeekTargetEvent()->WaitForSet(60000));
  seen->Go = true;
  ASSERT_TRUE(seen->Reopened->WaitForSet(60000));
  EXPECT_EQ(seen->Holding.load(), 0);
  // And each is on the reopened file's stream, at the player's level.
  EXPECT_EQ(player.VideoRenderer()->Stream(), seen->ActiveVideoStream());
  EXPECT_TRUE(player.VideoRenderer()->PlayerInited());
  player.CloseFile();
}

}  // namespace
}  // namespace zv
