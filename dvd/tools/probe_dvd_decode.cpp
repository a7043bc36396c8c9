// Probe subcommands of the DVD layer's demuxers: a disc or a VOB file set
// played by the FFmpeg player on a software context, and a VOB file set as
// the demuxer reads it.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "HX.ContextSoft.h"
#include "HX.DVD.Startup.h"
#include "HX.FFmpeg.Convert.h"
#include "HX.FFmpeg.Decoder.DVD.h"
#include "HX.FFmpeg.Decoder.VOB.h"
#include "HX.FFmpeg.Player.h"
#include "HX.VideoPlayer.h"
#include "HX.DVDUtils.h"
#include "HX.SysUtils.h"
#include "HX.Thread.h"
#include "HX.Strings.h"
#include "ZV.MediaStartup.h"
#include "ZV.ShowStartup.h"
#include "probe_media_args.h"
#include "zvprobe.h"

namespace zv {
namespace {

// vob FILE: the set's sectors, its streams, and packets per stream.
int VobCommand(const probe::Args& Args) {
  probe::NeedArgs(Args, 1, "vob FILE");
  std::unique_ptr<ThxFFmpegVOBDecoder> decoder = ThxFFmpegVOBDecoder::Open(Args[0]);
  if (!decoder) throw probe::Error("cannot open " + Args[0] + " as a VOB set");
  std::printf("files: %s\n", decoder->VOB()->GetFileNamesStr().c_str());
  std::printf("sectors: %lld\n", static_cast<long long>(decoder->SectorCount()));
  AVPacket* packet = NewPacket();
  std::map<int, long long> counts;
  while (decoder->ReadFrame(packet) >= 0) {
    ++counts[packet->stream_index];
    UnrefPacket(packet);
  }
  FreePacket(packet);
  long long video = 0;
  for (int i = 0; i < decoder->StreamCount(); ++i) {
    const AVStream* stream = decoder->Stream(i);
    std::printf("stream %d: %s %s, id 0x%x, packets %lld\n", i, StreamTypeName(stream),
                avcodec_get_name(stream->codecpar->codec_id), stream->id, counts[i]);
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) video += counts[i];
  }
  std::printf("video_packets: %lld\n", video);
  return 0;
}

// ---- decode -------------------------------------------------------------------------------

struct TMediaServices {
  probe::ScratchFolder Scratch{"zvprobe-dvd"};
  ThxShowStartup Show{{Scratch.Make("transitions"), std::string()}};
  ThxMediaStartup Media;
  TMediaServices() { RegisterDVDDecoders(); }
  ~TMediaServices() { UnregisterDVDDecoders(); }
};

std::shared_ptr<ThxContextSoft> SoftContext() {
  auto context = ThxContextSoft::Create();
  auto params = std::make_shared<ThxContextInitParams>();
  params->SetOutputHandle(ThxDirectXHandle::CreateFromHandle(0));
  context->SetInitParams(params);
  if (!context->InitContext(nullptr)) throw probe::Error("the software context does not start");
  return context;
}

const char* StateName(ThxFFmpegDVDDecoderStateChangeType State) {
  static const char* const kNames[] = {"None",     "StateChanged", "Hop",           "AudioChanged",
                                       "StillWait", "NavWait",     "Jump",          "CellChange",
                                       "SubTitleChanged", "CLUTChanged", "ButtonChanged"};
  const size_t index = size_t(State);
  return index < std::size(kNames) ? kNames[index] : "Unknown";
}

// The picture with the shown subpicture drawn over it, as a painter draws it.
// The subpicture's area is in the disc's storage pixels (720x576) and the
// picture is saved at its display size (720x540 for 4:3), so the subpicture
// is scaled by the same factors as the video.
void SaveComposite(ThxFFmpegPlayer& Player, TPoint Storage, const std::string& FileName) {
  ThxBitmap frame;
  if (!BitmapFromTexture(Player.Texture(), frame, acmAuto, false)) throw probe::Error("no picture to save");
  if (IhxSubpictureTexturePtr subpic = Player.SubpicTexture()) {
    ThxBitmap over;
    TBitmapData target, source;
    if (BitmapFromTexture(subpic->GetTexture(), over, acmAuto, false) && frame.Map(TMapAccess::ReadWrite, target)) {
      if (over.Map(TMapAccess::Read, source)) {
        const ThxSubpicArea area = subpic->GetArea();
        const bool premultiplied = Player.PreMultiplied();
        const int storageW = Storage.X > 0 ? Storage.X : target.Width;
        const int storageH = Storage.Y > 0 ? Storage.Y : target.Height;
        // Each target pixel takes the subpicture pixel under its centre.
        for (int ty = 0; ty < target.Height; ++ty) {
          const int y = int((int64_t(ty) * 2 + 1) * storageH / (int64_t(target.Height) * 2)) - area.Top;
          if (y < 0 || y >= source.Height) continue;
          for (int tx = 0; tx < target.Width; ++tx) {
            const int x = int((int64_t(tx) * 2 + 1) * storageW / (int64_t(target.Width) * 2)) - area.Left;
            if (x < 0 || x >= source.Width) continue;
            const uint8_t* s = static_cast<const uint8_t*>(source.Data) + y * source.Pitch + x * 4;
            uint8_t* d = static_cast<uint8_t*>(target.Data) + ty * target.Pitch + tx * 4;
            const int a = s[3];
            for (int c = 0; c < 3; ++c)
              d[c] = uint8_t(std::min(255, (premultiplied ? s[c] : s[c] * a / 255) + d[c] * (255 - a) / 255));
          }
        }
        over.Unmap(source);
      }
      frame.Unmap(target);
    }
  }
  frame.SaveToFile(FileName);
}

constexpr char kDecodeUsage[] =
    "decode PATH [--script \"until menu; key 40; key 13; until StillWait; png\"] [--png-at T OUT.png] [--png OUT.png]";

// How long an until step waits for its event before the probe gives up.
constexpr double kUntilLimitSeconds = 120;

int DecodeCommand(const probe::Args& Given) {
  probe::Args args = Given;
  const std::string script = probe::TakeOption(args, "--script", "seconds 5");
  const probe::PngAt png = probe::TakePngAt(args);
  const std::string pngStep = probe::TakeOption(args, "--png");
  probe::NeedArgs(args, 1, kDecodeUsage);
  const double pngTime = png.Time;

  TMediaServices services;
  std::unique_ptr<ThxFFmpegDecoder> decoder = ThxFFmpegDecoder::Open(args[0]);
  if (!decoder) throw probe::Error("cannot open " + args[0]);
  std::mutex printLock;
  // The states reported so far, under the print lock. An until step looks
  // for its state from where the last until step found one or from the
  // last key, whichever is later.
  std::vector<std::string> reports;
  size_t searchFrom = 0;
  auto* dvd = dynamic_cast<ThxFFmpegDVDDecoder*>(decoder.get());
  if (dvd)
    dvd->SetOnStateChange([&](const ThxFFmpegDecoderStateChangeInfo& Reported) {
      std::lock_guard guard(printLock);
      reports.push_back(StateName(Reported.State));
      std::printf("state: %s\n", StateName(Reported.State));
      if (Reported.State == ThxFFmpegDVDDecoderStateChangeType::StillWait)
        std::printf("still_ms: %u\n", Reported.StillTimeMS);
      if (Reported.SetProgress) std::printf("progress_us: %lld\n", (long long)Reported.SetProgressValue);
      if (Reported.SetButton) std::printf("button: %d\n", Reported.SetButtonValue.Selected.ButtonNum);
      std::fflush(stdout);
    });
  ThxFFmpegPlayer player;
  player.SetContext(SoftContext());
  if (!player.OpenDecoder(std::move(decoder))) throw probe::Error("the player does not open " + args[0]);
  player.Play();
  const auto start = std::chrono::steady_clock::now();
  auto tick = start;
  bool pngDone = false;
  ThxSubpicArea lastArea;
  // A line each time the shown subpicture's area changes.
  auto sampleArea = [&] {
    const IhxSubpictureTexturePtr shown = player.SubpicTexture();
    const ThxSubpicArea area = shown ? shown->GetArea() : ThxSubpicArea();
    if (area.Left != lastArea.Left || area.Top != lastArea.Top || area.Right != lastArea.Right ||
        area.Bottom != lastArea.Bottom) {
      lastArea = area;
      std::lock_guard guard(printLock);
      std::printf("subpicture_area: %d,%d-%d,%d\n", area.Left, area.Top, area.Right, area.Bottom);
    }
  };
  // The consumer: takes the newest picture sixty times a second, for
  // Seconds or until Done answers true. The area Done found is printed
  // before the next step changes it (a key right after "until menu" did,
  // and the menu's first area was never printed).
  auto run = [&](double Seconds, const std::function<bool()>& Done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(Seconds);
    while (std::chrono::steady_clock::now() < until) {
      if (Done && Done()) {
        sampleArea();
        return true;
      }
      tick += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(tick);
      ThxThread::CheckSynchronize();
      const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      sampleArea();
      if (pngTime >= 0 && !pngDone && elapsed >= pngTime && player.Texture()) {
        pngDone = true;
        SaveComposite(player, dvd ? dvd->GetCurrentStorageResolution() : TPoint(), png.Out);
      }
    }
    return false;
  };
  std::stringstream steps(script);
  std::string step;
  while (std::getline(steps, step, ';')) {
    std::stringstream words(step);
    std::string verb, value;
    words >> verb >> value;
    if (verb.empty()) continue;
    if (verb == "wait" || verb == "seconds") {
      run(probe::ToDouble(value, verb.c_str()), nullptr);
    } else if (verb == "until") {
      // until menu: the menu is up with its buttons shown; until still: a still
      // holds the picture (the video stopped after its last frame); until
      // STATE: a report of that state.
      if (value.empty()) throw probe::Error("until takes menu, still or a state name");
      std::function<bool()> done;
      if (value == "menu") {
        if (!dvd) throw probe::Error("until menu needs a disc");
        done = [&] { return dvd->InMenu() && !dvd->ButtonRects().empty() && player.SubpicTexture() != nullptr; };
      } else if (value == "still") {
        done = [&] {
          ThxFFmpegPlayerBaseRenderer* video = player.VideoRenderer();
          return video && video->PlayingEvent() && !ThxEventObj::IsSet(video->PlayingEvent());
        };
      } else {
        done = [&, value] {
          std::lock_guard guard(printLock);
          for (size_t i = searchFrom; i < reports.size(); ++i)
            if (reports[i] == value) {
              searchFrom = i + 1;
              return true;
            }
          return false;
        };
      }
      if (!run(kUntilLimitSeconds, done)) throw probe::Error("until " + value + ": it never came");
      std::lock_guard guard(printLock);
      std::printf("until: %s\n", value.c_str());
    } else if (verb == "png") {
      if (pngStep.empty()) throw probe::Error("png needs --png OUT.png");
      if (!run(kUntilLimitSeconds, [&] { return player.Texture() != nullptr; }))
        throw probe::Error("png: no picture came");
      SaveComposite(player, dvd ? dvd->GetCurrentStorageResolution() : TPoint(), pngStep);
      std::lock_guard guard(printLock);
      std::printf("png: 1\n");
    } else if (verb == "key") {
      {
        std::lock_guard guard(printLock);
        searchFrom = std::max(searchFrom, reports.size());
      }
      const bool handled = player.KeyDown(uint16_t(probe::ToInt(value, "key")), 0);
      std::lock_guard guard(printLock);
      std::printf("key: %s %d\n", value.c_str(), handled ? 1 : 0);
    } else {
      throw probe::Error("unknown script step: " + verb);
    }
  }
  {
    // The decoder is asked before the print lock is taken: its state
    // reports print under that lock while holding the decoder's.
    IhxDVDInfo* info = player.DVDInfo();
    int32_t title = 0, chapter = 0;
    if (info) info->GetCurrentTitleInfo(title, chapter);
    const bool inMenu = dvd && dvd->InMenu();
    const size_t buttons = inMenu ? dvd->ButtonRects().size() : 0;
    ThxFFmpegPlayerSubpictureRenderer* subpic = player.SubpicRenderer();
    const int subpicStream = subpic ? subpic->StreamIndex() : -1;
    const bool subpicShown = player.SubpicTexture() != nullptr;
    const long long position = (long long)player.Position();
    std::lock_guard guard(printLock);
    if (info) std::printf("title: %d\nchapter: %d\n", title, chapter);
    std::printf("in_menu: %d\n", inMenu ? 1 : 0);
    if (inMenu) std::printf("buttons: %zu\n", buttons);
    std::printf("subpicture_stream: %d\n", subpicStream);
    std::printf("subpicture_shown: %d\n", subpicShown ? 1 : 0);
    std::printf("position_us: %lld\n", position);
    if (pngTime >= 0) std::printf("png: %d\n", pngDone ? 1 : 0);
  }
  if (dvd) dvd->SetOnStateChange(nullptr);
  player.CloseFile();
  return 0;
}


void PrintLocation(ThxVideoPlayer& Player) {
  ThxDVDPlaybackLocation2 location;
  if (!Player.DVDGetLocation(location)) {
    std::printf("location: none\n");
    return;
  }
  std::printf("location: title %u chapter %u time %u:%u:%u:%u flags %u\n", location.TitleNum, location.ChapterNum,
              location.TimeCode.bHours, location.TimeCode.bMinutes, location.TimeCode.bSeconds,
              location.TimeCode.bFrames, location.TimeCodeFlags);
}

void PrintPosition(ThxVideoPlayer& Player) {
  ThxDVDPlaybackLocation2 location;
  Player.DVDGetLocation(location);
  std::printf("position: %lld\n", static_cast<long long>(DVDTimeCodeToTime(location.TimeCode, location.TimeCodeFlags)));
}

// Pumps the main thread for Seconds, printing the location each second.
void PlayFor(ThxVideoPlayer& Player, double Seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(Seconds);
  auto next = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (std::chrono::steady_clock::now() < end) {
    ThxThread::CheckSynchronize(10);
    if (std::chrono::steady_clock::now() >= next) {
      PrintLocation(Player);
      next += std::chrono::seconds(1);
    }
  }
}

// What the player is given for PATH: a folder or file that exists, relative
// or not, as its absolute path (a bare name would be taken for a drive's,
// as it is by the player); anything else as it is, a drive's name.
std::string DiscPath(const std::string& Path) {
  std::error_code Error;
  if (!std::filesystem::exists(Path, Error)) return Path;
  const std::filesystem::path Absolute = std::filesystem::absolute(Path, Error);
  return Error ? Path : Absolute.lexically_normal().string();
}

// graph PATH [--script "title 2; seconds 3; bookmark; chapter 1; restore;
// flipped"]: the disc through the second player with our navigator.
int GraphCommand(const probe::Args& Given) {
  probe::Args Args = Given;
  const std::string Script = probe::TakeOption(Args, "--script");
  probe::NeedArgs(Args, 1, "graph PATH [--script S]");
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  TMediaServices Services;
  ThxVideoPlayer Player;
  // Each domain change the navigator posts, as the player passes it on.
  Player.OnDVDDomainChange = [](void*, int32_t Domain) { std::printf("domain_change: %d\n", int(Domain)); };
  Player.SetContext(SoftContext());
  const bool Opened = Player.OpenDVD(Utf8ToUtf16(DiscPath(Args[0])));
  std::printf("open: %d\nresult: 0x%08X\n", Opened ? 1 : 0, uint32_t(Player.LastResult()));
  if (!Opened) return 1;
  for (const IhxBaseFilterPtr& Filter : Player.Graph()->EnumFilters()) {
    ThxFilterInfo Info;
    Filter->QueryFilterInfo(Info);
    std::printf("filter: %s\n", Utf16ToUtf8(Info.achName).c_str());
  }
  Player.Play();
  PlayFor(Player, 0.5);
  std::vector<uint8_t> Saved;
  std::stringstream Steps(Script);
  std::string Step;
  while (std::getline(Steps, Step, ';')) {
    std::stringstream Words(Step);
    std::string Verb, Value;
    Words >> Verb >> Value;
    if (Verb.empty()) continue;
    if (Verb == "title") {
      std::printf("title: %d\n", Player.DVDSetTitle(uint32_t(probe::ToInt(Value, "title"))) ? 1 : 0);
    } else if (Verb == "chapter") {
      std::printf("chapter: %d\n", Player.DVDSetChapter(uint32_t(probe::ToInt(Value, "chapter"))) ? 1 : 0);
    } else if (Verb == "seconds") {
      PlayFor(Player, probe::ToDouble(Value, "seconds"));
    } else if (Verb == "bookmark") {
      std::shared_ptr<std::vector<uint8_t>> Bytes = Player.GetDVDBookMark();
      Saved = Bytes ? *Bytes : std::vector<uint8_t>();
      std::printf("bookmark_bytes: %zu\n", Saved.size());
      PrintPosition(Player);
    } else if (Verb == "restore" || Verb == "flipped") {
      std::vector<uint8_t> Bytes = Saved;
      if (Verb == "flipped" && !Bytes.empty()) Bytes[Bytes.size() / 2] ^= 0xFF;
      const HRESULT Result = Player.SetDVDBookMark(Bytes, false);
      std::printf("%s: 0x%08X\n", Verb.c_str(), uint32_t(Result));
      PlayFor(Player, 0.3);
      PrintPosition(Player);
    } else {
      throw probe::Error("unknown script step: " + Verb);
    }
  }
  Player.Stop();
  Player.OnDVDDomainChange = nullptr;
  return 0;
}

}  // namespace
}  // namespace zv

ZV_PROBE_COMMAND("graph", "PATH [--script S]", zv::GraphCommand);
ZV_PROBE_COMMAND("vob", "FILE", zv::VobCommand);
ZV_PROBE_COMMAND("decode", "PATH [--script S] [--png-at T OUT.png]", zv::DecodeCommand);
