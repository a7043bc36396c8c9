// Probe subcommands of the live inputs: the formats a device capability
// gives, with their names, the editor's choice lists and the best match;
// the program's list of live inputs and one input played, each with what
// the feed editor's status line says of it; sending over NDI. The inputs
// are the computer's own (capture nodes through udev and V4L2), or NDI
// sources and DeckLink cards through the runtime library given.
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "HX.AudioContext.h"
#include "HX.AudioOutput.Silent.h"
#include "HX.ContextSoft.h"
#include "HX.DeckLinkAPI.h"
#include "HX.FeedBasePlayerAudio.h"
#include "HX.FeedNDIPlayer.h"
#include "HX.FeedFormats.h"
#include "HX.FeedListBase.h"
#include "HX.MsgHandler.h"
#include "HX.NewTekFormat.h"
#include "HX.NewTekNDI.h"
#include "HX.NewTekNDISend.h"
#include "HX.SysUtils.h"
#include "HX.Thread.h"
#include "ZV.MediaStartup.h"
#include "ZV.ShowStartup.h"
#include "probe_media_args.h"
#include "zvprobe.h"
#include "zvprobe_feeds.h"

namespace zv {
namespace {

// The longest a command plays or watches: a day, in seconds.
constexpr double kLongestRun = 86400;

// The position of a name is the enum value: ParseDominance casts the index to the enum and
// PropsText indexes with the value. A new dominance needs its name at the same position.
constexpr const char* kDominanceNames[] = {"Unknown", "Lower", "Upper", "Progressive",
                                           "ProgressiveSegmented"};

// The match is exact, case included: "Upper" gives index 2, "upper" throws.
ThxFeedFieldDominance ParseDominance(const std::string& Text) {
  for (size_t i = 0; i < std::size(kDominanceNames); ++i)
    if (Text == kDominanceNames[i]) return ThxFeedFieldDominance(i);
  throw probe::Error("unknown field dominance " + Text);
}

// Empty fields are kept, so n separators give n + 1 parts: "a,,b" gives "a", "" and "b". Even an
// empty text gives one empty part, which is why callers may read element 0 without a check.
std::vector<std::string> Split(const std::string& Text, char Sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = Text.find(Sep, start)) != std::string::npos; start = at + 1)
    parts.push_back(Text.substr(start, at - start));
  parts.push_back(Text.substr(start));
  return parts;
}

// "W" "x" "H" into two numbers.
void ParsePair(const std::string& Text, int32_t& A, int32_t& B) {
  const std::vector<std::string> p = Split(Text, 'x');
  // "640" gives one part and "640x480x2" three; both are refused.
  if (p.size() != 2) throw probe::Error("expected WxH, not " + Text);
  A = int32_t(probe::ToInt(p[0], "width"));
  B = int32_t(probe::ToInt(p[1], "height"));
}

TGUID ParseSubType(const std::string& Text) {
  TGUID guid;
  // The GUID form is tried first. Text that does not parse as one must be exactly four characters,
  // which the FourCC needs.
  if (TextToGUID(Utf8ToUtf16(Text), guid)) return guid;
  if (Text.size() != 4) throw probe::Error("a sub-type is a FourCC or a braced GUID, not " + Text);
  return FourCCSubType(MakeFourCC(Text[0], Text[1], Text[2], Text[3]));
}

// FOURCC:WxH[-WxH][/GXxGY]@INTERVAL[-INTERVAL][,DOMINANCE][,STANDARDS]
ThxStreamConfigCaps ParseCaps(const std::string& Text) {
  ThxStreamConfigCaps caps;
  // The first colon and the first '@' cut the text in three. An '@' before the colon is refused,
  // because the length computed for the sizes would wrap around.
  const size_t colon = Text.find(':'), at = Text.find('@');
  if (colon == std::string::npos || at == std::string::npos || at < colon)
    throw probe::Error("expected FOURCC:WxH[-WxH][/GXxGY]@INTERVAL[-INTERVAL], not " + Text);
  caps.SubType = ParseSubType(Text.substr(0, colon));
  // For "YUY2:640x480-1920x1080/16x8@333333" this holds "640x480-1920x1080/16x8". The slash at 17
  // gives a granularity of 16 by 8, and the resize leaves the two sizes for the split at '-'.
  std::string sizes = Text.substr(colon + 1, at - colon - 1);
  const size_t slash = sizes.find('/');
  if (slash != std::string::npos) {
    ParsePair(sizes.substr(slash + 1), caps.OutputGranularityX, caps.OutputGranularityY);
    sizes.resize(slash);
  }
  const std::vector<std::string> range = Split(sizes, '-');
  ParsePair(range[0], caps.MinOutputWidth, caps.MinOutputHeight);
  // Without a second size the maximum equals the minimum, which makes a fixed size; the interval
  // below is treated the same way.
  if (range.size() > 1)
    ParsePair(range[1], caps.MaxOutputWidth, caps.MaxOutputHeight);
  else
    caps.MaxOutputWidth = caps.MinOutputWidth, caps.MaxOutputHeight = caps.MinOutputHeight;
  const std::vector<std::string> rest = Split(Text.substr(at + 1), ',');
  const std::vector<std::string> intervals = Split(rest[0], '-');
  caps.MinFrameInterval = probe::ToInt(intervals[0], "interval");
  caps.MaxFrameInterval =
      intervals.size() > 1 ? probe::ToInt(intervals[1], "interval") : caps.MinFrameInterval;
  // The trailing fields go by position, so standards can be given only after a dominance:
  // "@333333,Progressive,1". An empty dominance matches no name and throws.
  if (rest.size() > 1) caps.FieldDominance = ParseDominance(rest[1]);
  if (rest.size() > 2) caps.VideoStandard = uint32_t(probe::ToIntIn(rest[2], "standards", 0, UINT32_MAX));
  // The current format starts at the smallest size and the shortest interval, which is the highest
  // rate.
  caps.Width = caps.MinOutputWidth;
  caps.Height = caps.MinOutputHeight;
  caps.AvgTimePerFrame = caps.MinFrameInterval;
  return caps;
}

// The entry at Index gets a "*" in front. With -1 no entry is marked, since no position equals it.
void PrintList(const char* Name, const ThxFeedChoiceList& List, int Index) {
  std::printf("%s:", Name);
  for (size_t i = 0; i < List.size(); ++i)
    std::printf("%s%s%s", i ? " | " : " ", int(i) == Index ? "*" : "", Utf16ToUtf8(List[i].Text).c_str());
  std::printf("\n");
}

// "W,H,RATE,DOM,SUBTYPE,STD" of a props record, or with the input index
// last.
std::string PropsText(const ThxFeedBaseProps& P, bool Input = false) {
  // The field order has to stay that of ParseProps, so that a printed line can be given back as an
  // option. An empty sub-type prints as nothing between two commas and is read back as empty.
  return std::to_string(P.CaptureWidth()) + "," + std::to_string(P.CaptureHeight()) + "," +
         std::to_string(P.CaptureFrameRate()) + "," + kDominanceNames[int(P.CaptureFieldDominance())] + "," +
         Utf16ToUtf8(P.CaptureSubType()) + "," +
         std::to_string(Input ? P.CaptureInputIndex() : P.CaptureTVFormat());
}

// The same six values into a props record.
void ParseProps(const std::string& Text, ThxFeedBaseProps& P, bool Input) {
  const std::vector<std::string> v = Split(Text, ',');
  // Split keeps empty fields, so an empty sub-type still counts towards the six.
  if (v.size() != 6)
    throw probe::Error(std::string("expected W,H,RATE,DOM,SUBTYPE,") + (Input ? "INPUT" : "STD") + ", not " + Text);
  P.SetCaptureWidth(int32_t(probe::ToInt(v[0], "width")));
  P.SetCaptureHeight(int32_t(probe::ToInt(v[1], "height")));
  P.SetCaptureFrameRate(probe::ToInt(v[2], "rate"));
  P.SetCaptureFieldDominance(ParseDominance(v[3]));
  // A FourCC is turned into GUID text here, the same form that Formats stores for its first
  // format.
  P.SetCaptureSubType(v[4].empty() ? u"" : GUIDToText(ParseSubType(v[4])));
  if (Input)
    P.SetCaptureInputIndex(int32_t(probe::ToInt(v[5], "input")));
  else
    P.SetCaptureTVFormat(int32_t(probe::ToInt(v[5], "standard")));
}

// Taking --fix out of the copied arguments leaves just the CAPS. Each is added under its argument
// position, then the choice lists are printed for one selection.
int Formats(const probe::Args& given) {
  probe::Args args = given;
  const std::string fix = probe::TakeOption(args, "--fix");
  probe::NeedArgs(args, 1, "formats CAPS... [--fix W,H,RATE,DOM,SUBTYPE,STD]");
  ThxFeedFormats formats;
  for (size_t i = 0; i < args.size(); ++i) formats.AddFormat(ParseCaps(args[i]), int32_t(i));
  for (size_t i = 0; i < formats.Count(); ++i)
    std::printf("format: %s\n", Utf16ToUtf8(formats[i].DisplayName).c_str());

  // The selection the choice lists follow: the fixed props, else the first format.
  ThxFeedBaseProps props;
  if (!fix.empty()) {
    ParseProps(fix, props, false);
    IhxFeedFormatDataPtr data;
    // The index is asked for before FixFormat, which takes the props by reference and may change
    // them. The props printed below are those after the fix.
    const int index = formats.IndexOfBestMatch(props);
    const int iFormat = formats.FixFormat(props, data);
    std::printf("fix: %d\nfix_iformat: %d\nprops: %s\n", index, iFormat, PropsText(props).c_str());
  } else if (formats.Count() > 0) {
    const ThxFeedFormat& f = formats[0];
    props.SetCaptureWidth(f.Width);
    props.SetCaptureHeight(f.Height);
    props.SetCaptureFrameRate(f.FrameRate);
    props.SetCaptureFieldDominance(f.FieldDominance);
    props.SetCaptureSubType(GUIDToText(f.SubType));
    props.SetCaptureTVFormat(int32_t(ThxFeedFormats::GetFirstVideoStandard(f.VideoStandard)));
  }
  // Each list depends on the choices made before it, so the order matters: sizes, then the rates
  // of the chosen size, then the sub-types of the chosen rate and dominance, then the standards of
  // that sub-type.
  PrintList("sizes", formats.GetFormatComboList(), -1);
  formats.SetCaptureWidth(props.CaptureWidth());
  formats.SetCaptureHeight(props.CaptureHeight());
  PrintList("rates", formats.GetFrameRateComboList(), -1);
  formats.SetCaptureFrameRate(props.CaptureFrameRate());
  formats.SetCaptureFieldDominance(props.CaptureFieldDominance());
  PrintList("subtypes", formats.GetSubTypeComboList(), -1);
  formats.SetCaptureSubType(props.CaptureSubType());
  PrintList("standards", formats.GetTVFormatComboList(), -1);
  return 0;
}

ZV_PROBE_COMMAND("formats",
                 "formats CAPS... [--fix W,H,RATE,DOM,SUBTYPE,STD]  (CAPS: "
                 "FOURCC:WxH[-WxH][/GXxGY]@INTERVAL[-INTERVAL][,DOMINANCE][,STANDARDS])",
                 Formats);

// The position of a name is the format number that ParseNewTekFormat returns. Raising
// kNewTekFormatCount without adding a name would leave a null entry for that function to compare
// with.
constexpr const char* kNewTekFormatNames[kNewTekFormatCount] = {
    "ntfNTSC1920x1080_29", "ntfNTSC1920x1080_24", "ntfNTSC1280x720_60", "ntfNTSC720x480_29",
    "ntfPAL1920x1080_25",  "ntfPAL1280x720_50",   "ntfPAL720x576_25"};

int32_t ParseNewTekFormat(const std::string& Text) {
  for (int32_t i = 0; i < kNewTekFormatCount; ++i)
    if (Text == kNewTekFormatNames[i]) return i;
  throw probe::Error("unknown NDI format " + Text);
}

// What the program's output placement is answered for an NDI format.
int NDIFormat(const probe::Args& args) {
  probe::NeedArgs(args, 1, "ndi-format FORMAT");
  const int32_t format = ParseNewTekFormat(args[0]);
  const std::optional<TRect> rect = NewTekFormatResolution(format);
  const ThxNewTekSettings s = FormatToSettings(format);
  // The numerator is cast to double first, so the division keeps its fraction; 30000/1001 prints
  // as 29.97 with four significant digits.
  std::printf("rect: %d,%d,%d,%d\nrate: %d/%d\nfps: %s\nframe_time_ms: %u\n", rect->Left, rect->Top,
              rect->Right, rect->Bottom, s.frame_rate_n, s.frame_rate_d,
              Utf16ToUtf8(Format(u"%.4g", double(s.frame_rate_n) / s.frame_rate_d)).c_str(),
              NewTekFrameTime(s));
  return 0;
}

// "ndi: unavailable: ..." from a loader's failure text.
void PrintUnavailable(const char* Name, std::string Errors) {
  // Line breaks become spaces so that the report stays on one output line.
  for (char& c : Errors)
    if (c == '\r' || c == '\n') c = ' ';
  // When the text is all spaces or empty, the search gives npos and the erase clears the whole
  // string.
  Errors.erase(0, Errors.find_first_not_of(' '));
  std::printf("%s: unavailable: %s\n", Name, Errors.c_str());
}

// "status: ..." as the feed editor's status line says it of a device
// (Found and InUse as the player found it); nothing when it says nothing.
void PrintStatus(bool Found, bool InUse) {
  const std::string text = probe::FeedStatus(Found, InUse);
  if (!text.empty()) std::printf("status: %s\n", text.c_str());
}

// The merged live-input list, then one line per change message while
// watching. The watch is the program's main loop in small: it waits on the
// feed list's device-change descriptor and the main thread's queue, and a
// readable descriptor goes to TakeDeviceChanges.
int Feeds(const probe::Args& given) {
  probe::Args args = given;
  // With the default of 0 the list is printed once and the watch loop does not run.
  const double watch = probe::ToDouble(probe::TakeOption(args, "--watch", "0"), "--watch", 0, kLongestRun);
  ThxMediaStartupOptions options;
  options.NDILibrary = probe::TakeOption(args, "--ndi-library");
  options.DeckLinkLibrary = probe::TakeOption(args, "--decklink-library");
  if (!args.empty())
    throw probe::Error("feeds takes only --watch S, --ndi-library PATH and --decklink-library PATH, not " +
                       args[0]);
  // The order of these three matters: the media start-up follows the show start-up, and on return
  // they go in reverse, so the scratch folder outlives both.
  probe::ScratchFolder scratch("zvprobe-media");
  ThxShowStartup show({scratch.Make("transitions"), std::string()});
  ThxMediaStartup media(options);
  // Asked after the media start-up, which is given the library paths.
  if (!ThxDeckLinkAPI::DeckLinkAvailable()) PrintUnavailable("decklink", ThxDeckLinkAPI::Errors());
  if (!ThxNewTekNDIDependecies::NDIAvailable()) PrintUnavailable("ndi", ThxNewTekNDIDependecies::Errors());
  ThxFeedListBase& list = GlobalFeedList();
  int changes = 0;
  IhxMsgHandlePtr handle = ThxMsgHandler::CreateMsgHandle([&](const IhxMsgHandleMsgPtr& Msg) {
    if (Msg->GetMsg() != kMsgFeedListChanged) return;
    std::printf("changed: %d\n", ++changes);
    // Flushed for each change, so that a reader on a pipe sees the line while the watch goes on.
    std::fflush(stdout);
  });
  // Registered before the list is printed, so that a change arriving during the printing is not
  // missed.
  list.AddNotifyHandle(handle);
  // The lock is held over the whole loop, because the count and the entries are read in separate
  // calls.
  list.Lock();
  for (size_t i = 0; i < list.FeedList().Count(); ++i)
    std::printf("%s;%s\n", Utf16ToUtf8(list.FeedList()[i].DeviceID).c_str(),
                Utf16ToUtf8(list.FeedList()[i].DisplayName).c_str());
  list.UnLock();
  // No device is opened here, so the status is asked as for one that is found and not in use.
  PrintStatus(true, false);
  std::fflush(stdout);
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(watch);
  while (std::chrono::steady_clock::now() < end) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    pollfd fd{list.DeviceChangeFd(), POLLIN, 0};
    // The wait is the time left, between 0 and 20 ms: 500 left waits 20, 7 left waits 7. The lower
    // bound matters because a negative timeout would make poll wait without end.
    if (fd.fd >= 0 && poll(&fd, 1, int(std::clamp<int64_t>(left.count(), 0, 20))) > 0) list.TakeDeviceChanges();
    // With a descriptor, poll has already done the waiting, so the queue is just checked. Without
    // one the wait happens here, for at least 1 ms, so that the loop does not spin.
    ThxThread::CheckSynchronize(
        fd.fd >= 0 ? 0 : uint32_t(std::max<int64_t>(1, std::min<int64_t>(left.count(), 20))));
  }
  // Messages still queued are delivered before the handle goes, so that the last changes are
  // printed too. The handler refers to locals of this function and must be gone before it returns.
  while (ThxThread::CheckSynchronize()) {
  }
  list.RemoveNotifyHandle(handle);
  ThxMsgHandler::RemoveHandle(handle);
  return 0;
}

ZV_PROBE_COMMAND("feeds", "feeds [--watch S] [--ndi-library PATH] [--decklink-library PATH]", Feeds);

const char* PlayerName(ThxFeedPlayerKind Kind) {
  switch (Kind) {
    case fpkDeckLink:
      return "ThxFeedBlackMagicPlayer";
    case fpkNDI:
      return "ThxFeedNDIPlayer";
    // Every kind other than DeckLink and NDI is named as the DirectShow player.
    default:
      return "ThxFeedDirectShowPlayer";
  }
}

constexpr char kFeedUsage[] =
    "feed ID [--props W,H,RATE,DOM,SUBTYPE,INPUT] [--seconds S] [--out OUT.png] [--tally T] "
    "[--ndi-library P] [--decklink-library P]";

// Plays a live input for SECONDS through the registered feed backend into
// a software context, as a feed element would, and tells what came.
int Feed(const probe::Args& given) {
  probe::Args args = given;
  const std::string props = probe::TakeOption(args, "--props");
  const double seconds = probe::ToDouble(probe::TakeOption(args, "--seconds", "1"), "--seconds", 0, kLongestRun);
  const std::string out = probe::TakeOption(args, "--out");
  const std::string tally = probe::TakeOption(args, "--tally");
  ThxMediaStartupOptions options;
  options.NDILibrary = probe::TakeOption(args, "--ndi-library");
  options.DeckLinkLibrary = probe::TakeOption(args, "--decklink-library");
  probe::NeedArgs(args, 1, kFeedUsage);
  // NeedArgs accepts more arguments than the number it is given, so extras are refused here.
  if (args.size() > 1) throw probe::Error("unexpected argument: " + args[1]);
  probe::ScratchFolder scratch("zvprobe-media");
  ThxShowStartup show({scratch.Make("transitions"), std::string()});
  ThxMediaStartup media(options);
  // The probe never reaches the user's speakers.
  SetAudioOutputFactory([] { return std::make_unique<ThxAudioOutputSilent>(); });
  auto context = ThxContextSoft::Create();
  auto params = std::make_shared<ThxContextInitParams>();
  params->SetOutputHandle(ThxDirectXHandle::CreateFromHandle(0));
  context->SetInitParams(params);
  if (!context->InitContext(nullptr)) throw probe::Error("the software context did not start");
  const std::u16string id = Utf8ToUtf16(args[0]);
  {
    // The block ends the player's life before the final drain of the queue and before the audio
    // factory is cleared.
    std::unique_ptr<IhxFeedPlayer> made = FeedBackend().CreateFeedPlayer(id, context);
    // The cast gives null both for no player and for one of another class, so one check covers
    // both.
    auto* player = dynamic_cast<ThxFeedBasePlayer*>(made.get());
    if (!player) throw probe::Error("the feed backend made no player");
    player->SetCaptureID(id);
    // The player's own props are changed in place, before ConnectFeed. Without --props they stay
    // as the player set them.
    if (!props.empty()) ParseProps(props, player->FeedProps(), true);
    player->OnDelayedFeedPropsChanged = [player] {
      std::printf("props_changed: %s\n", PropsText(player->FeedProps(), true).c_str());
      std::fflush(stdout);
    };
    std::printf("player: %s\n", PlayerName(player->Kind()));
    const bool connected = player->ConnectFeed();
    // Printed whether or not the connection succeeded. A failed connection skips the playing but
    // still reaches the counts below, and the command returns 0.
    std::printf("connected: %d\ndevice_found: %d\nin_use: %d\nprops: %s\n", connected ? 1 : 0,
                player->DeviceFound ? 1 : 0, player->DeviceInUse ? 1 : 0, PropsText(player->FeedProps(), true).c_str());
    PrintStatus(player->DeviceFound, player->DeviceInUse);
    std::fflush(stdout);
    if (connected) {
      if (!tally.empty()) player->SetTally(int(probe::ToInt(tally, "tally")));
      player->Play();
      // With --seconds 0 the timed loop does not run, but messages already queued are still
      // delivered.
      const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
      while (std::chrono::steady_clock::now() < end) ThxThread::CheckSynchronize(20);
      while (ThxThread::CheckSynchronize()) {
      }
    }
    // Null for a player without sound, which then reports 0 audio bytes.
    auto* audio = dynamic_cast<ThxFeedBasePlayerAudio*>(player);
    std::printf("frames: %lld\naudio_bytes: %lld\n", (long long)player->FramesRendered(),
                (long long)(audio ? audio->AudioBytes() : 0));
    if (auto* ndi = dynamic_cast<ThxFeedNDIPlayer*>(player))
      std::printf("dropped: %lld\n", (long long)ndi->FramesDropped());
    if (!out.empty()) {
      // The texture has to be fetched while the player is still alive. If no picture came, --out
      // ends in an error and not in an empty file.
      IhxTexturePtr texture = player->Texture();
      if (!texture) throw probe::Error("no frame to write");
      texture->SaveToFile(out);
    }
    // The handler holds a plain pointer to the player, so it is taken off before the player is
    // destroyed.
    player->OnDelayedFeedPropsChanged = nullptr;
  }
  while (ThxThread::CheckSynchronize()) {
  }
  SetAudioOutputFactory(nullptr);
  return 0;
}

ZV_PROBE_COMMAND("feed", kFeedUsage, Feed);

// A 440 Hz tone at the rate the reader asks for, as fast as it is read:
// the NDI runtime's audio clock paces it.
class ThxToneSource : public IhxNDISoundSource {
 public:
  bool Start(int Channels, int SampleRate) override {
    FChannels = Channels;
    FRate = SampleRate;
    return true;
  }
  // The planes are separate buffers, one per channel, and each gets the same samples.
  bool Read(float* const* Planes, int Samples) override {
    for (int i = 0; i < Samples; ++i, ++FAt) {
      // FAt counts samples over all reads, so the sine continues across block borders; restarting
      // it for each block would break the wave. At 48000 Hz one period is about 109 samples, and
      // the peak is a quarter of full scale.
      const float v = 0.25f * float(std::sin(2 * 3.14159265358979 * 440.0 * double(FAt) / FRate));
      for (int c = 0; c < FChannels; ++c) Planes[c][i] = v;
    }
    return true;
  }

 private:
  int FChannels = 2, FRate = 48000;
  int64_t FAt = 0;
};

// Sends a grey picture for SECONDS through the NDI runtime given (the
// stand-in one for tests) and tells what was sent.
int NDISend(const probe::Args& given) {
  probe::Args args = given;
  const bool no_sound = probe::TakeFlag(args, "--no-sound");
  ThxMediaStartupOptions options;
  options.NDILibrary = probe::TakeOption(args, "--ndi-library");
  probe::NeedArgs(args, 3, "ndi-send FORMAT NAME SECONDS [--no-sound] [--ndi-library PATH]");
  const int32_t format = ParseNewTekFormat(args[0]);
  const double seconds = probe::ToDouble(args[2], "seconds", 0, kLongestRun);
  probe::ScratchFolder scratch("zvprobe-media");
  ThxShowStartup show({scratch.Make("transitions"), std::string()});
  ThxMediaStartup media(options);
  if (!ThxNewTekNDIDependecies::NDIAvailable()) throw probe::Error("the NDI runtime is unavailable");
  // Registered before the sender is made and cleared after it is gone, so the source is available
  // for the sender's whole life.
  if (!no_sound) RegisterNDISoundSource([] { return std::make_unique<ThxToneSource>(); });
  const ThxNewTekSettings s = FormatToSettings(format);
  // Four bytes per BGRA pixel, all 0x80, alpha included; 1920 by 1080 takes 8294400 bytes. The
  // buffer is declared outside the sender's block, so it outlives the sender that is given its
  // address.
  std::vector<uint8_t> grey(size_t(s.xres) * size_t(s.yres) * 4, 0x80);
  int64_t video_frames = 0, audio_frames = 0, max_lead = 0;
  double paint_ms = 0;
  {
    auto sender = std::make_shared<ThxNewTekNDISend>(format, args[1]);
    // One picture is handed over for the whole run. The loop below just samples the clocks and
    // delivers messages.
    sender->AddFrame(s.xres, s.yres, TPixelFormat::BGRA, grey.data(), s.xres * 4, 0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      // The lead of video over sound, sampled; a sent frame counts once sent.
      const int64_t lead = sender->VideoTimeStamp() - sender->AudioTimeStamp();
      // The maximum starts at 0, so sound running ahead of the picture reports as 0 and not as a
      // negative lead.
      if (sender->AudioEnabled()) max_lead = std::max(max_lead, lead);
      ThxThread::CheckSynchronize(5);
    }
    // The time stamps count 480000 units a second. At 30000/1001 a frame lasts 1001 * 480000 /
    // 30000 = 16016 units, so a stamp of 160160 means 10 frames. The lower bound of 1 keeps the
    // divisor from being zero.
    video_frames = sender->VideoTimeStamp() /
                   std::max<int64_t>(1, std::llround(double(s.frame_rate_d) * 480000 / s.frame_rate_n));
    // An audio frame is 8000 units, a sixtieth of a second. The totals are copied out here because
    // the sender ends with this block.
    audio_frames = sender->AudioTimeStamp() / 8000;
    paint_ms = sender->PaintCPUms();
    std::printf("sound: %s\n", sender->AudioEnabled() ? "on" : "off");
  }
  RegisterNDISoundSource(nullptr);
  // 480 units make a millisecond, so a lead of 8000 prints as 16.7.
  std::printf("video_frames: %lld\naudio_frames: %lld\nmax_video_lead_ms: %.1f\npaint_cpu_ms: %.1f\n",
              (long long)video_frames, (long long)audio_frames, double(max_lead) / 480.0, paint_ms);
  return 0;
}

ZV_PROBE_COMMAND("ndi-send", "ndi-send FORMAT NAME SECONDS [--no-sound] [--ndi-library PATH]", NDISend);

ZV_PROBE_COMMAND("ndi-format", "ndi-format FORMAT", NDIFormat);

}  // namespace
}  // namespace zv
