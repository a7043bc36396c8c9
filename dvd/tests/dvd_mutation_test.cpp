// Mutated copies of the authored disc: bytes of its information files and
// VOBs flipped, fields set to extreme values, files cut short. Every copy
// opens or fails with a message, its titles and debug text are read, and
// the machine plays it as the decoder would (waits and stills released,
// menu buttons pressed, each title played, a seek) until it stops or a
// bounded number of requests has passed. The sequence is fixed by its seed,
// so a failure names the case that shows it.
//
// ZV_DVD_MUTATION_SECONDS runs the loop that long (the sanitizer builds'
// long run); otherwise it runs kCases cases.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "HX.DVD.VM.h"
#include "HX.DVD.h"
#include "HX.FFmpeg.Decoder.VOB.h"
#include "HX.FFmpeg.Decoder.h"
#include "dvd_test_support.h"
#include "zv_test_support.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

constexpr int kCases = 120;
constexpr int kRequests = 4000;

const char* const kInfoFiles[] = {"VIDEO_TS.IFO", "VTS_01_0.IFO", "VTS_02_0.IFO"};
const char* const kVOBFiles[] = {"VIDEO_TS.VOB", "VTS_01_0.VOB", "VTS_01_1.VOB", "VTS_02_1.VOB"};

// One mutation of the copy in Folder, chosen by Random; its description.
std::string Mutate(const std::string& Folder, std::mt19937& Random) {
  auto pick = [&](int Count) { return static_cast<int>(Random() % static_cast<unsigned>(Count)); };
  const bool Info = pick(4) != 0;
  const std::string Name = Info ? kInfoFiles[pick(3)] : kVOBFiles[pick(4)];
  const std::string File = Folder + Name;
  std::string Bytes = test::ReadFile(File);
  if (Bytes.empty()) return Name + ": empty";
  std::string What;
  switch (pick(4)) {
    case 0: {  // a few bytes flipped
      const int Count = 1 + pick(8);
      for (int I = 0; I < Count; ++I) Bytes[static_cast<size_t>(pick(static_cast<int>(Bytes.size())))] ^= char(1 + pick(255));
      What = std::to_string(Count) + " bytes flipped";
      break;
    }
    case 1: {  // a 16- or 32-bit field made extreme
      static const uint32_t Extremes[] = {0, 1, 2, 0x7F, 0xFF, 0x7FFF, 0xFFFF, 0x7FFFFFFF, 0xFFFFFFFF};
      const uint32_t Value = Extremes[pick(9)];
      const int Width = pick(2) ? 2 : 4;
      const size_t At = static_cast<size_t>(pick(static_cast<int>(std::min<size_t>(Bytes.size(), Info ? 4096 : Bytes.size()))));
      for (int I = 0; I < Width && At + I < Bytes.size(); ++I)
        Bytes[At + I] = char(Value >> (8 * (Width - 1 - I)));
      What = std::to_string(Width * 8) + "-bit " + std::to_string(Value) + " at " + std::to_string(At);
      break;
    }
    case 2: {  // a sector zeroed
      const size_t Sector = static_cast<size_t>(pick(static_cast<int>((Bytes.size() + 2047) / 2048)));
      for (size_t I = Sector * 2048; I < std::min(Bytes.size(), Sector * 2048 + 2048); ++I) Bytes[I] = 0;
      What = "sector " + std::to_string(Sector) + " zeroed";
      break;
    }
    default: {  // cut short
      Bytes.resize(static_cast<size_t>(pick(static_cast<int>(Bytes.size()))));
      What = "cut to " + std::to_string(Bytes.size());
      break;
    }
  }
  test::WriteFile(File, Bytes);
  return Name + ": " + What;
}

// Requests as the decoder makes them, with the menu's buttons pressed now
// and then; false when the machine stopped or could not go on.
bool Play(ThxDVD_VM& VM, int Requests, std::mt19937& Random) {
  for (int I = 0; I < Requests; ++I) {
    const uint8_t* Pack = nullptr;
    int Size = 0;
    ThxDVD_VM_Pack_Status Status = psError;
    if (!VM.NavGetNextPack(Pack, Size, Status)) {
      if (Status == psReadError) continue;
      return false;
    }
    if (Size < 0 || Size > DVDPackSize || (Size > 0 && !Pack)) ADD_FAILURE() << "payload size " << Size;
    if (Status == psStop) return false;
    if (Status == psWait) {
      if (VM.NavGetCurInButtonMenu() && Random() % 4 == 0) {
        if (Random() % 2) VM.NavButton_SelectLower();
        VM.NavButton_Activate();
      }
      VM.NavWaitSkip();
    }
    if (Status == psStill) VM.NavStillSkip();
  }
  return true;
}

void RunCase(const std::string& Folder, std::mt19937& Random, bool Dump) {
  ThxDVDVideo Disc(fs::path(Folder).parent_path().parent_path().string());
  if (!Disc.Valid()) {
    EXPECT_FALSE(Disc.Error().empty());
    return;
  }
  test::ReadDamagedDisc(Disc, Dump);
  ThxDVD_VM VM;
  VM.InsertDVD(&Disc);
  Play(VM, kRequests, Random);
  int Titles = 0;
  VM.NavGetTitleCount(Titles);
  for (int T = 1; T <= std::min(Titles, 4); ++T) {
    if (!VM.NavPlayTitle(T, 1)) continue;
    Play(VM, kRequests / 4, Random);
    int64_t Block = 0;
    VM.NavSetBlockPosition(static_cast<int64_t>(Random() % 512), TDVDSeekOrigin::soBeginning, true, Block);
    Play(VM, kRequests / 8, Random);
  }
}

// The demuxer over a mutated VOB set: every packet is read, none past the set.
void DemuxVOB(const std::string& File) {
  std::unique_ptr<ThxFFmpegVOBDecoder> Decoder = ThxFFmpegVOBDecoder::Open(File);
  if (!Decoder) return;
  AVPacket* Packet = NewPacket();
  for (int I = 0; I < 20000 && Decoder->ReadFrame(Packet) >= 0; ++I) UnrefPacket(Packet);
  FreePacket(Packet);
}

TEST(DVDMutations, MutatedDiscsOpenPlayAndEnd) {
  test::TempDir Dir;
  test::CopyVideoTS(Dir.path());
  const std::string Pristine = Dir.path() + "/VIDEO_TS/";
  const std::string Copy = Dir.path() + "/copy/VIDEO_TS/";
  const char* Seconds = std::getenv("ZV_DVD_MUTATION_SECONDS");
  const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds ? std::atoi(Seconds) : 0);
  std::mt19937 Random(158);
  int Case = 0;
  for (; Seconds ? std::chrono::steady_clock::now() < Until : Case < kCases; ++Case) {
    fs::remove_all(Dir.path() + "/copy");
    fs::create_directories(Copy);
    for (const auto& Entry : fs::directory_iterator(Pristine)) fs::copy_file(Entry.path(), Copy + Entry.path().filename().string());
    // Without the backups a damaged information file is the one read.
    for (const char* Backup : {"VIDEO_TS.BUP", "VTS_01_0.BUP", "VTS_02_0.BUP"})
      if (Random() % 2) fs::remove(Copy + Backup);
    std::string What = Mutate(Copy, Random);
    if (Random() % 2) What += "; " + Mutate(Copy, Random);
    SCOPED_TRACE("case " + std::to_string(Case) + ": " + What);
    test::WithinSeconds(60, [&] {
      RunCase(Copy, Random, Case % 16 == 0);
      if (What.find(".VOB") != std::string::npos && Case % 4 == 0) DemuxVOB(Copy + "VTS_01_1.VOB");
    });
    if (HasFailure()) break;
  }
  std::printf("mutated discs: %d\n", Case);
}

}  // namespace
}  // namespace zv
