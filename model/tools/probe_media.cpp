// The model probe's media commands:
//   still WHAT W H OUT.png
//     WHAT is a picture file, "color:RRGGBB" or "gradient:ANGLE:RRGGBB,RRGGBB,..."
//     (the colours spread evenly); prepared on an element spanning a W x H
//     live output of the program's (its live controller, picture loader and
//     renderer, in the program's start); writes the texture and prints the drawing and texture sizes,
//     transparency, the resource and data hashes and a hash of the texels;
//   seek CLIP TICKS [--rewind]
//     sends a clip live on a live output of the program's, pauses it at its
//     start (or its end), seeks it forward (or back) with the controller's
//     timed seek through the program's play-back and player, and prints the
//     position after each tick;
//   feeds SCRIPT
//     lines "preview A DEV", "live B DEV", "stop B": preview panes and live
//     outputs of the program's showing the feed of a device (through the
//     program's feed backend, on the computer's own devices), then each
//     output's feed data, what the feed editor's status line would say of
//     its device, and every message 36887 they were sent, with its flag.
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "HX.Bitmap.h"
#include "HX.Context.h"
#include "HX.DPIHelper.h"
#include "HX.Files.h"
#include "HX.FileList.h"
#include "HX.Hash.h"
#include "HX.MsgHandler.h"
#include "HX.Sync.h"
#include "HX.SysUtils.h"
#include "HX.Thread.h"
#include "ZV.Presentations.GarbageCollector.h"
#include "ZV.Presentations.h"
#include "ZV.SlideElementColor.h"
#include "ZV.SlideElementFeed.h"
#include "ZV.SlideElementGradient.h"
#include "ZV.ShowController.Live.h"
#include "ZV.SlideElementImage.h"
#include "ZV.SlideElementVideo.h"
#include "probe_lines.h"
#include "probe_program_show.h"
#include "zvprobe.h"
#include "zvprobe_feeds.h"

namespace {

using zv::probe::Args;
using zv::probe::Error;

std::u16string U16(const std::string& Text) { return zv::Utf8ToUtf16(Text); }

// ---- still -------------------------------------------------------------------

zv::TColor ParseRGB(const std::string& Text) {
  if (Text.size() != 6) throw Error("bad colour " + Text + " (want RRGGBB)");
  const long long rgb = std::stoll(Text, nullptr, 16);
  return zv::TColor((rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16);
}

// A resource for WHAT, owned by the element it is given to.
zv::ThxShowResource* MakeResource(const std::string& What) {
  if (What.rfind("color:", 0) == 0) {
    auto* color = new zv::ThxColorResource(zv::CreateUID());
    color->SetColor(ParseRGB(What.substr(6)));
    return color;
  }
  if (What.rfind("gradient:", 0) == 0) {
    const size_t colon = What.find(':', 9);
    if (colon == std::string::npos) throw Error("gradient wants ANGLE:RRGGBB,RRGGBB,...");
    std::vector<zv::TColor> stops;
    std::stringstream list(What.substr(colon + 1));
    for (std::string stop; std::getline(list, stop, ',');) stops.push_back(ParseRGB(stop));
    if (stops.size() < 2) throw Error("gradient wants at least two colours");
    zv::ThxGradientColors colors;
    for (size_t i = 0; i + 1 < stops.size(); ++i)
      colors.AddTColor(stops[i], stops[i + 1], float(i) / float(stops.size() - 1),
                       float(i + 1) / float(stops.size() - 1));
    auto* gradient = new zv::ThxGradientResource(zv::CreateUID());
    gradient->SetAngle(zv::probe::ToInt<int>(What.substr(9, colon - 9), "angle"));
    gradient->SetGradientColors(colors);
    return gradient;
  }
  if (!zv::FileExists(What)) throw Error("no such file " + What);
  auto* image = new zv::ThxImageResource(zv::CreateUID());
  image->SetFileName(U16(What));
  image->SetFileSize(int64_t(zv::GetFileSize64(What)));
  image->SetModifiedDate(zv::FileModifiedDate(What));
  return image;
}

uint32_t TexelHash(zv::ThxBitmap& Bitmap) {
  uint32_t hash = zv::kFNV1aOffsetBasis;
  zv::TBitmapData map;
  if (!Bitmap.Map(zv::TMapAccess::Read, map)) return hash;
  const zv::ThxBitmapData data(map);
  for (int y = 0; y < data.Height; ++y) zv::FNV1aUpdate(data.LineAddress(y), size_t(data.Width) * 4, hash);
  Bitmap.Unmap(map);
  return hash;
}

// One live output of the program's for still: its live controller in the
// program's start, on a W x H output made by its renderer factory, showing
// a presentation of one slide as its current slide.
class StillOutput {
 public:
  // Current: the slide is made the current one at once (else the caller
  // sends it live); Mode: the output's display mode (a preview pane's, a
  // live output's).
  StillOutput(int Width, int Height, bool Current = true, zv::ThxPresentationDisplayMode Mode = zv::dmLive)
      : FController(Mode) {
    const zv::TRect output(0, 0, Width, Height);
    FController.SetTargetSize(output);
    FRenderer = &zv::probe::MakeWindowlessRenderer(FController, output, true, Width, Height);
    FWidth = Width;
    FHeight = Height;
    zv::ThxPresentation* presentation = FController.PresentationList().CreatePresentation(zv::ptPresentation);
    FSlide = presentation->SlideList().Add(std::make_unique<zv::ThxSlide>(&presentation->SlideList()));
    if (Current) FController.SetRenderStateSlide(zv::rskCurrent, FSlide);
  }
  virtual ~StillOutput() {
    FController.AbortThreads();
    FController.ClearRenderState(zv::rskCurrent);
    FController.ClearPresentations();
    zv::ThxGarbageCollector::Global()->Flush(0xFFFFFFFF);
    FController.SetRenderer(nullptr);
    while (zv::ThxThread::CheckSynchronize()) {
    }
  }
  StillOutput(const StillOutput&) = delete;
  StillOutput& operator=(const StillOutput&) = delete;
  zv::ThxSlide& Slide() { return *FSlide; }
  zv::ThxLiveShowController& Controller() { return FController; }
  // A frame of the output, as its renderer paints one.
  void Frame() { zv::probe::PaintFrame(*FRenderer, FController, FWidth, FHeight); }

 private:
  zv::ThxLiveShowController FController;
  zv::IhxRendererView* FRenderer = nullptr;
  int FWidth = 0, FHeight = 0;
  zv::ThxSlide* FSlide = nullptr;
};

int RunStill(const Args& args) {
  constexpr const char* usage = "WHAT W H OUT.png";
  zv::probe::NeedArgs(args, 4, usage);
  const int width = zv::probe::ToInt<int>(args[1], "width"),
            height = zv::probe::ToInt<int>(args[2], "height");
  if (width <= 0 || height <= 0) throw Error("the element needs a width and a height");
  zv::probe::TModelProgram program;
  StillOutput live(width, height);
  // The element spans the W x H output.
  zv::ThxSlideElement* element = live.Slide().CreateElement(zv::etImage, -1);
  element->SetPosition(0, 0, 1, 1);
  zv::ThxShowResource* resource = MakeResource(args[0]);
  element->ForegroundPainter()->SetResource(resource);
  element->AttachResourceData();
  zv::ThxShowResourceData* data = element->ForegroundPainter()->ResourceData();
  if (!data) throw Error("no live data for " + args[0]);
  data->Prepare(false, element, resource);
  std::shared_ptr<zv::IhxTexture> texture = data->Texture();
  if (auto* gradient = dynamic_cast<zv::ThxGradientResourceData*>(data))
    std::printf("drawing: %dx%d\n", gradient->LastDrawWidth(), gradient->LastDrawHeight());
  else
    std::printf("drawing: %dx%d\n", data->Width(), data->Height());
  std::printf("prepared: %s\n", data->Prepared() ? "yes" : "no");
  if (texture) {
    zv::ThxBitmap bitmap(int(texture->GetWidth()), int(texture->GetHeight()));
    texture->CopyTo(bitmap);
    bitmap.SaveToFile(args[3]);
    std::printf("texture: %ux%u\n", texture->GetWidth(), texture->GetHeight());
    std::printf("texture_hash: 0x%08X\n", TexelHash(bitmap));
  } else {
    std::printf("texture: none\n");
  }
  std::printf("transparent: %s\n", data->GetTransparent() ? "yes" : "no");
  std::printf("resource_hash: 0x%08X\n", resource->ResourceHash());
  std::printf("data_hash: 0x%08X\n", resource->PainterDataHash(element->ForegroundPainter()));
  return 0;
}

ZV_PROBE_COMMAND("still", "WHAT W H OUT.png", RunStill);

// ---- seek ----------------------------------------------------------------------

// A clip on a small live output of the program's: its slide sent live as
// the operator sends it, the clip opened by the program's player, played
// and paused by the controller's transport.
class ClipOutput : public StillOutput {
 public:
  explicit ClipOutput(const std::string& Clip) : StillOutput(64, 48, false) {
    zv::ThxSlideElement* element = Slide().CreateElement(zv::etVideo, -1);
    element->SetPosition(0, 0, 1, 1);
    auto* resource = new zv::ThxVideoResource(zv::CreateUID());
    resource->SetFileName(U16(Clip));
    element->ForegroundPainter()->SetResource(resource);
    // The transport plays it, as a media item's clip.
    element->ForegroundPainter()->SetInteractive(true);
    element->AttachResourceData();
    FData = dynamic_cast<zv::ThxVideoResourceData*>(element->ForegroundPainter()->ResourceData());
    if (!FData) throw Error("no video data for " + Clip);
    // The slide lasts as long as its clip and then waits for the operator.
    Slide().SetStylePropertyValue(u"SlideAdvance", u"Action", zv::dtByte, zv::ThxVariant::Byte(zv::saClick));
    Controller().OnPrepareFailed = [this](const std::u16string&, const std::string& Message) { FFailure = Message; };
    Controller().PrepareSlide(&Slide(), false);
    Controller().GoLive(zv::lsSlide, &Slide(), true, true);
    FramesUntil(
        [this, &Clip] {
          // The player opens the file as the data is prepared.
          if (FData->Prepared() && !FData->Open()) throw Error("the program's player did not open " + Clip);
          return FData->Open() && Controller().Duration() > 0;
        },
        "the clip to open");
    // The operator's play, then pause.
    Controller().SetPlayState(zv::pbsPlaying);
    FramesUntil([this] { return FData->PlayerActive(); }, "the clip to play");
    Controller().SetPlayState(zv::pbsPaused);
  }
  ~ClipOutput() override { Controller().OnPrepareFailed = nullptr; }
  zv::ThxShowController& Transport() { return Controller(); }
  // The controller's progress as the end of a frame reports it.
  int64_t Progress() {
    Controller().CalculateProgress(true);
    return Controller().Progress();
  }
  // The transport's position set (100-ns units; past the end: the end).
  void MoveTo(int64_t Position) {
    Controller().SetProgress(std::min(Position, Controller().Duration()));
    Progress();
  }

 private:
  // Frames, with the main thread's queue served between them, until Done.
  void FramesUntil(const std::function<bool()>& Done, const std::string& What) {
    zv::probe::Pump(
        [&] {
          Frame();
          if (!FFailure.empty()) throw Error("the clip did not go live: " + FFailure);
          return Done();
        },
        What);
  }
  zv::ThxVideoResourceData* FData = nullptr;
  std::string FFailure;
};

int RunSeek(const Args& args) {
  constexpr const char* usage = "CLIP TICKS [--rewind]";
  zv::probe::NeedArgs(args, 2, usage);
  const int ticks = int(zv::probe::ToIntIn(args[1], "ticks", 0, 100000));
  const bool rewind = args.size() > 2 && args[2] == "--rewind";
  if (args.size() > 2 && !rewind) throw Error("unknown option " + args[2]);
  if (args.size() > 3) throw Error("unknown option " + args[3]);
  if (!zv::FileExists(args[0])) throw Error("no such file " + args[0]);
  zv::probe::TModelProgram program;
  ClipOutput live(args[0]);
  live.MoveTo(rewind ? INT64_MAX : 0);
  live.Transport().SeekStart(rewind);
  for (int tick = 1; tick <= ticks; ++tick) {
    live.Transport().SeekTick();
    // The frame the renderer paints after the tick.
    std::printf("tick %d: %.2f\n", tick, double(live.Progress()) / 10000000.0);
  }
  live.Transport().SeekEnd();
  return 0;
}

ZV_PROBE_COMMAND("seek", "CLIP TICKS [--rewind]", RunSeek);

// ---- feeds ----------------------------------------------------------------------

// An output of the program's showing a feed of DEVICE: a preview pane's
// (in preview mode, as the operator's preview plays media) or a live
// output's, its slide of one feed element spanning it sent live as the
// operator sends one, the feed taken through the program's feed backend.
class FeedOutput : public StillOutput {
 public:
  FeedOutput(zv::ThxPresentationDisplayMode Mode, const std::string& Name,
             const std::shared_ptr<std::vector<std::string>>& Messages, const std::u16string& Device)
      : StillOutput(64, 36, false, Mode) {
    FHandle = zv::ThxMsgHandler::CreateMsgHandle([Name, Messages](const zv::IhxMsgHandleMsgPtr& Msg) {
      if (Msg->GetMsg() != zv::kMsgFeedNotify) return;
      Messages->push_back(Name + ": flag " + std::to_string(Msg->GetlParam()) + " priority " +
                          std::to_string(Msg->GetwParam()));
    });
    zv::ThxSlideElement* element = Slide().CreateElement(zv::etFeed, -1);
    element->SetPosition(0, 0, 1, 1);
    auto* resource = new zv::ThxFeedResource(zv::CreateUID());
    resource->SetCaptureID(Device);
    element->ForegroundPainter()->SetResource(resource);
    element->AttachResourceData();
    FData = dynamic_cast<zv::ThxFeedResourceData*>(element->ForegroundPainter()->ResourceData());
    if (!FData) {
      zv::ThxMsgHandler::RemoveHandle(FHandle);
      throw Error("no feed data");
    }
    FData->AddNotifyHandle(FHandle);
    if (Mode == zv::dmPreview) Controller().SetPreviewMode(true);
    Controller().OnPrepareFailed = [this](const std::u16string&, const std::string& Message) { FFailure = Message; };
    try {
      Controller().PrepareSlide(&Slide(), false);
      Controller().GoLive(zv::lsSlide, &Slide(), true, true);
      zv::probe::Pump(
          [&] {
            Frame();
            if (!FFailure.empty()) throw Error("the feed did not go live: " + FFailure);
            return FData->Prepared();
          },
          "the feed to go live");
    } catch (...) {
      LetGo();
      throw;
    }
  }
  ~FeedOutput() override { LetGo(); }
  zv::ThxFeedResourceData& Data() { return *FData; }

 private:
  // The listeners go before the output does.
  void LetGo() {
    Controller().OnPrepareFailed = nullptr;
    FData->RemoveNotifyHandle(FHandle);
    zv::ThxMsgHandler::RemoveHandle(FHandle);
  }
  zv::IhxMsgHandlePtr FHandle;
  zv::ThxFeedResourceData* FData = nullptr;
  std::string FFailure;
};

class Feeds {
 public:
  ~Feeds() {
    // Later outputs first, as they wait on the earlier ones' devices.
    while (!FOrder.empty()) {
      FOutputs.erase(FOrder.back());
      FOrder.pop_back();
    }
    Drain();
  }

  void Run(const std::vector<std::string>& words) {
    const std::string& op = words[0];
    auto arg = [&](size_t i, const char* what) -> const std::string& {
      if (i >= words.size()) throw Error(std::string("missing ") + what);
      return words[i];
    };
    if (op == "preview" || op == "live") {
      const std::string& name = arg(1, "name");
      if (FOutputs.count(name)) throw Error("output " + name + " is shown already");
      FOutputs[name] = std::make_unique<FeedOutput>(op == "live" ? zv::dmLive : zv::dmPreview, name, FMessages,
                                                    U16(arg(2, "device")));
      FOrder.push_back(name);
    } else if (op == "stop") {
      Need(arg(1, "name")).Data().StopFeed();
    } else {
      throw Error("unknown line " + op);
    }
  }

  void Print() {
    Drain();
    for (const std::string& message : *FMessages) std::printf("message %s\n", message.c_str());
    FMessages->clear();
    for (const std::string& name : FOrder) {
      zv::ThxFeedResourceData& data = FOutputs[name]->Data();
      const bool found = data.DeviceFound(), inUse = data.DeviceInUse();
      std::printf("%s: device=%s priority=%d active=%s in_use=%s found=%s status=%s\n", name.c_str(),
                  zv::Utf16ToUtf8(data.CaptureID()).c_str(), data.Priority(), data.Active() ? "yes" : "no",
                  inUse ? "yes" : "no", found ? "yes" : "no",
                  zv::probe::FeedStatus(found, inUse).c_str());
    }
  }

 private:
  FeedOutput& Need(const std::string& Name) {
    const auto it = FOutputs.find(Name);
    if (it == FOutputs.end()) throw Error("no output " + Name);
    return *it->second;
  }
  static void Drain() {
    while (zv::ThxThread::CheckSynchronize()) {
    }
  }

  std::shared_ptr<std::vector<std::string>> FMessages = std::make_shared<std::vector<std::string>>();
  std::map<std::string, std::unique_ptr<FeedOutput>> FOutputs;
  std::vector<std::string> FOrder;
};

int RunFeeds(const Args& args) {
  zv::probe::NeedArgs(args, 1, "SCRIPT");
  return zv::probe::RunProgramScriptFile<Feeds>(args[0]);
}

ZV_PROBE_COMMAND("feeds", "SCRIPT", RunFeeds);

}  // namespace
