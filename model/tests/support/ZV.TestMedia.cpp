// Media backends of the test tree.
#include "ZV.TestMedia.h"

#include <algorithm>
#include <fstream>

#include "HX.Bitmap.h"
#include "HX.DataSet.h"
#include "HX.SysUtils.h"
#include "ZV.Presentations.h"

namespace zv {

// Props of another class copy nothing, yet OnChange still runs when Notify is set.
void ThxTestFeedProps::Assign(const IhxFeedProps& Src, bool Notify) {
  if (auto* src = dynamic_cast<const ThxTestFeedProps*>(&Src)) {
    Width = src->Width;
    Height = src->Height;
    FrameRate = src->FrameRate;
  }
  if (Notify && OnChange) OnChange();
}

void ThxTestFeedProps::Assign(const std::vector<ThxDataSet*>& Rows, bool MediaData) {
  // The size comes from row 0 for media data and from row 2 otherwise; the frame rate is read from
  // row 2 in both cases.
  ThxDataSet& sizes = ResourceRow(Rows, MediaData ? 0 : 2);
  Width = ResourceRowField(sizes, u"width").AsInteger();
  Height = ResourceRowField(sizes, u"height").AsInteger();
  FrameRate = int(ResourceRowField(ResourceRow(Rows, 2), u"frame_rate").AsInt64());
  if (OnChange) OnChange();
}

// Mirrors the row choice of the Assign above, so rows must be read back with the same MediaData
// value to give the same size.
void ThxTestFeedProps::AssignTo(const std::vector<ThxDataSet*>& Rows, bool MediaData) const {
  ThxDataSet& sizes = ResourceRow(Rows, MediaData ? 0 : 2);
  ResourceRowField(sizes, u"width").SetAsInteger(Width);
  ResourceRowField(sizes, u"height").SetAsInteger(Height);
  ResourceRowField(ResourceRow(Rows, 2), u"frame_rate").SetAsInt64(FrameRate);
}

void ThxTestFeedProps::UpdateHash(uint32_t& Hash) const {
  // Each value is hashed on top of the last, so a new property counts towards the hash only if it
  // is added to this list.
  for (int value : {Width, Height, FrameRate}) HashBytes(&value, sizeof value, Hash);
}

// Keeps a plain reference to the backend, which the destructor still uses, so the backend must
// outlive its players.
ThxTestFeedPlayer::ThxTestFeedPlayer(ThxTestFeedBackend& Backend, const std::u16string& DeviceID)
    : FBackend(Backend), FKind(FeedPlayerKindOfID(DeviceID)), FCaptureID(DeviceID) {}

ThxTestFeedPlayer::~ThxTestFeedPlayer() { DisconnectFeedLow(); }

bool ThxTestFeedPlayer::ConnectFeed() {
  DeviceFound = FBackend.Devices.count(FCaptureID) > 0;
  // A reference into the map, so assigning holder below claims the device. Looking it up adds a
  // null entry for a device not seen before, which counts as free.
  ThxTestFeedPlayer*& holder = FBackend.Holders[FCaptureID];
  // One player per device: a second is refused until the first disconnects, while the holder
  // itself may connect again.
  if (!DeviceFound || (holder && holder != this)) return false;
  holder = this;
  FConnected = true;
  return true;
}

void ThxTestFeedPlayer::DisconnectFeedLow() {
  // Searches by player, not by device, so it is harmless for one that never connected. Entries are
  // set to null rather than erased, which keeps the loop's iterator valid.
  for (auto& [device, holder] : FBackend.Holders)
    if (holder == this) holder = nullptr;
  FConnected = false;
}

std::unique_ptr<IhxFeedPlayer> ThxTestFeedBackend::CreateFeedPlayer(const std::u16string& DeviceID,
                                                                    const std::shared_ptr<IhxContext>&) {
  return std::make_unique<ThxTestFeedPlayer>(*this, DeviceID);
}

ThxTestFeedSetup::ThxTestFeedSetup() : Backend(std::make_shared<ThxTestFeedBackend>()) {
  RegisterFeedBackend(Backend);
  RegisterFeedTypeBitmap([](int, int Width, int Height, bool) {
    // A square icon: width 0 follows the height.
    const int side = Width > 0 && Height > 0 ? std::min(Width, Height) : std::max(Width, Height);
    auto icon = std::make_unique<ThxBitmap>(std::max(side, 1), std::max(side, 1));
    icon->ClearColor(0xFFFFFFFFu);
    return icon;
  });
  RegisterFeedResourceKind();
}

// Undoes the constructor's registrations in reverse order. The Backend member is released only
// after this body, when the registration is already gone.
ThxTestFeedSetup::~ThxTestFeedSetup() {
  ThxShowResource::UnregisterClass(rtFeed);
  RegisterFeedTypeBitmap(nullptr);
  RegisterFeedBackend(nullptr);
}

void ThxTestClipPlayBack::Stop(ThxSlide& Slide) {
  Log.push_back("stop");
  Position[&Slide] = 0;
}

// Reports success without moving Position; only Stop and GotoStart set it to 0 here.
bool ThxTestClipPlayBack::SeekStart(ThxSlide&, bool Rewinding) {
  Log.push_back(Rewinding ? "seek back" : "seek");
  return true;
}

void ThxTestClipPlayBack::GotoStart(ThxSlide& Slide) {
  Log.push_back("start");
  Position[&Slide] = 0;
}

// Reports the position of the first slide only, with the shared Length. True means the controller
// answered with something other than prUnchanged; without a controller, or with UpdateController
// false, nothing is reported.
bool ThxTestClipPlayBack::CalculateProgress(ThxPresentation& Presentation, bool AllowAdvance, bool UpdateController) {
  ThxSlide* slide = Presentation.SlideList().Count() ? Presentation.SlideList().Items(0) : nullptr;
  ThxShowController* controller = Presentation.ShowController();
  if (!UpdateController || !controller) return false;
  return controller->ReportProgress(Position[slide], Length, AllowAdvance) != ThxProgressReport::prUnchanged;
}

void ThxTestClipPlayBack::UpdateFoldBackNextItem(ThxSlide&, const std::u16string& NextItem, int64_t DurationLeft) {
  Log.push_back("next item " + Utf16ToUtf8(NextItem) + " " + std::to_string(DurationLeft));
}

void ThxTestClipPlayBack::UpdateNurseryAlert(ThxSlide&, const std::u16string& Text) {
  Log.push_back("nursery " + Utf16ToUtf8(Text));
}

// Reads lines of the form key:number, and the first match wins. The key must match everything
// before the colon, spaces included. std::stod skips blanks before the number and ignores text
// after it, so "duration: 2.5 s" gives 2.5, but it throws if no number follows. A file that cannot
// be opened yields Default.
double ReadClipValue(const std::string& FileName, const std::string& Key, double Default) {
  std::ifstream in(FileName);
  std::string line;
  while (std::getline(in, line)) {
    const size_t colon = line.find(':');
    if (colon != std::string::npos && line.substr(0, colon) == Key) return std::stod(line.substr(colon + 1));
  }
  return Default;
}

int64_t ReadClipDuration(const std::string& FileName) {
  const double seconds = ReadClipValue(FileName, "duration", -1);
  // The default of -1 marks a missing key, so a duration of 0 is still accepted.
  if (seconds < 0) throw Exception("No duration in the clip description " + FileName);
  // Seconds to units of 100 nanoseconds: 2.5 becomes 25000000.
  return int64_t(seconds * 10000000);
}

bool ThxTestVideoPlayer::OpenFile(const std::u16string& FileName) {
  const std::string name = Utf16ToUtf8(FileName);
  const double seconds = ReadClipValue(name, "duration", -1);
  // Returns before any member changes, so a failed open leaves the previous clip's size, position
  // and state in place and is not counted in Opens.
  if (seconds < 0) return false;
  FDuration = int64_t(seconds * 10000000);
  FWidth = int(ReadClipValue(name, "width", 0));
  FHeight = int(ReadClipValue(name, "height", 0));
  FPosition = 0;
  FState = 1;
  ++Opens;
  return true;
}

bool ThxTestVideoPlayer::OpenDVD(const std::u16string& Drive) {
  DVDDrive = Drive;
  return false;
}

// The position is kept; only a new OpenFile sets it back to 0 here.
void ThxTestVideoPlayer::Stop() {
  FState = 0;
  ++Stops;
}

// Time passes only in state 2. The position stops at the duration: at 20000000 of 25000000,
// advancing by 10000000 gives 25000000 and reports the end.
void ThxTestVideoPlayer::Advance(int64_t Ticks) {
  if (FState != 2) return;
  FPosition = std::min(FPosition + Ticks, FDuration);
  if (FPosition < FDuration) return;
  bool complete = true;
  if (OnGraphComplete) OnGraphComplete(this, complete, FPosition);
  // A handler that clears complete keeps the player in state 2, so later Advance calls go on.
  // Without a handler the clip simply ends in state 1.
  if (complete) FState = 1;
}

bool ThxTestPosterFrames::GetPosterFrame(const std::u16string& FileName, const std::u16string&,
                                         ThxMediaDetailInfo& Details, ThxVideoAlphaChannelMode, ThxBitmap& Bitmap,
                                         int64_t) {
  // Counted before the lookup, so failed attempts are included.
  ++Fetches;
  if (!GetMediaDetailInfo(FileName, Details, acmAuto, u"")) return false;
  Bitmap.SetSize(Details.Width, Details.Height);
  Bitmap.ClearColor(0xFF808080u);
  return true;
}

bool ThxTestPosterFrames::GetMediaDetailInfo(const std::u16string& FileName, ThxMediaDetailInfo& Details,
                                             ThxVideoAlphaChannelMode, const std::u16string&) {
  const std::string name = Utf16ToUtf8(FileName);
  const double seconds = ReadClipValue(name, "duration", -1);
  if (seconds < 0) return false;
  // Reset only once the clip is known to be readable: on failure the caller's Details stay as they
  // were, on success no field keeps an old value.
  Details = ThxMediaDetailInfo();
  Details.Duration = int64_t(seconds * 10000000);
  Details.Width = int(ReadClipValue(name, "width", 0));
  Details.Height = int(ReadClipValue(name, "height", 0));
  Details.vStreamCount = 1;
  // A description without an "audio" line counts as having one audio stream; a silent clip needs
  // "audio:0".
  Details.aStreamCount = int(ReadClipValue(name, "audio", 1));
  return true;
}

}  // namespace zv
