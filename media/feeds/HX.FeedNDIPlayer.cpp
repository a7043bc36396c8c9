// The NDI receive player: receiver, receive and video threads, the
// two-frame queue and the conversion of frames into textures.
#include "HX.FeedNDIPlayer.h"

#include <cmath>
#include <vector>

#include "HX.FeedListBase.h"
#include "HX.FeedNDI.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"

namespace zv {
namespace {

// The longest a connect blocks for a first picture; it succeeds even when none arrives in time.
constexpr uint32_t kFirstFrameWaitMs = 4000;
// Also bounds how long a disconnect waits for the receive thread, which sees FAbort only between
// two captures.
constexpr uint32_t kCaptureTimeOutMs = 1000;

const ThxNDILib& NDI() { return ThxNewTekNDIDependecies::Lib(); }

// How a FourCC is read: FFmpeg's layout and the bytes a pixel takes in the
// first plane; AV_PIX_FMT_NONE for a code this player cannot read.
struct ThxNDILayout {
  AVPixelFormat Format = AV_PIX_FMT_NONE;
  int BytesPerPixel = 0;
  // Planar420 means two chroma planes of half stride after the luma, with V first if SwapChroma is
  // set. SecondPlane is one interleaved chroma plane of full stride. Alpha is a separate plane
  // behind the picture, so it stays false for RGBA and BGRA, whose alpha sits in the pixel.
  bool Planar420 = false, SwapChroma = false, SecondPlane = false, Alpha = false;
};

ThxNDILayout LayoutOf(uint32_t FourCC) {
  switch (FourCC) {
    case NDILibFourCC('I', '4', '2', '0'):
      return {AV_PIX_FMT_YUV420P, 1, true, false, false, false};
    case NDILibFourCC('Y', 'V', '1', '2'):
      return {AV_PIX_FMT_YUV420P, 1, true, true, false, false};
    case NDILibFourCC('N', 'V', '1', '2'):
      return {AV_PIX_FMT_NV12, 1, false, false, true, false};
    case NDILibFourCC('R', 'G', 'B', 'A'):
      return {AV_PIX_FMT_RGBA, 4, false, false, false, false};
    case NDILibFourCC('B', 'G', 'R', 'A'):
      return {AV_PIX_FMT_BGRA, 4, false, false, false, false};
    case NDILibFourCC('U', 'Y', 'V', 'Y'):
      return {AV_PIX_FMT_UYVY422, 2, false, false, false, false};
    case NDILibFourCC('U', 'Y', 'V', 'A'):
      return {AV_PIX_FMT_UYVY422, 2, false, false, false, true};
    case NDILibFourCC('R', 'G', 'B', 'X'):
      return {AV_PIX_FMT_RGB0, 4, false, false, false, false};
    case NDILibFourCC('B', 'G', 'R', 'X'):
      return {AV_PIX_FMT_BGR0, 4, false, false, false, false};
    default:
      return {};
  }
}

}  // namespace

ThxFeedNDIPlayer::ThxFeedNDIPlayer(IhxContextPtr Context)
    : ThxFeedBasePlayerAudio(std::move(Context)), FFrameEvent(ThxEventObj::Create(false)) {}

// Both threads run on this object, so they have to be joined before its members go.
ThxFeedNDIPlayer::~ThxFeedNDIPlayer() { DisconnectFeed(); }

// In 100-ns units: 30000/1001 gives 333667 and 25/1 gives 400000. A rate without a positive
// numerator and denominator gives 0. The product is taken in double because 10000000 * 1001 would
// not fit 32 bits.
int64_t ThxFeedNDIPlayer::FrameDuration(const TNDIlib_video_frame_v2& Frame) {
  if (Frame.frame_rate_N <= 0 || Frame.frame_rate_D <= 0) return 0;
  return Round(10000000.0 * double(Frame.frame_rate_D) / double(Frame.frame_rate_N));
}

// Fits the picture's aspect ratio by shrinking one side, so neither side exceeds the frame's. 720
// x 576 at 16:9 would need a width of 1024, so the width stays and the height becomes 405; 720 x
// 480 at 4:3 keeps its height and becomes 640 wide.
void ThxFeedNDIPlayer::FrameTextureSize(const TNDIlib_video_frame_v2& Frame, int& Width, int& Height) {
  Width = Frame.xres;
  Height = Frame.yres;
  const double aspect = Frame.picture_aspect_ratio;
  // Written as a negation so that NaN is caught together with zero and negative values.
  if (!(aspect > 0) || std::isinf(aspect)) return;  // square pixels
  if (Frame.xres < Round(Frame.yres * aspect))
    Height = int(Round(Frame.xres / aspect));
  else
    Width = int(Round(Frame.yres * aspect));
}

// Finds the source by FCaptureID, makes a receiver, starts both threads and lets them run until a
// first frame is shown or the wait ends. The player is then left paused; PlayLow resumes
// receiving.
bool ThxFeedNDIPlayer::ConnectFeedLow() {
  DisconnectFeed();
  if (!ThxNewTekNDIDependecies::NDIAvailable()) return false;
  std::shared_ptr<ThxFeedNDI> feeds = GlobalFeedList().Enumerator<ThxFeedNDI>();
  if (!feeds) return false;
  FFeedDevice = feeds->CreateDevice(FCaptureID);
  auto* source = FFeedDevice ? dynamic_cast<ThxFeedNDISourceInterface*>(FFeedDevice->InterfacePtr.get()) : nullptr;
  if (!source) {
    FFeedDevice.reset();
    return false;
  }
  DeviceFound = true;
  // These strings must outlive recv_create_v3, since the settings hold only pointers into them.
  const std::string name = Utf16ToUtf8(source->GetDisplayName()), url = Utf16ToUtf8(source->GetURLAddress());
  TNDIlib_recv_create_v3 settings;
  settings.source_to_connect_to = {name.c_str(), url.c_str()};
  // The SDK picks the layout that costs it least, so the frame's FourCC has to be looked up for
  // each frame.
  settings.color_format = NDIlib_recv_color_format_fastest;
  settings.bandwidth = NDIlib_recv_bandwidth_highest;
  settings.allow_video_fields = false;
  FNDIRecInst = NDI().recv_create_v3(&settings);
  if (!FNDIRecInst) {
    FFeedDevice.reset();
    return false;
  }
  // A tally set before this point was not sent, as there was no receiver; the new one gets the
  // current state here.
  SendTally();
  ThxFeedBasePlayerAudio::ConnectFeedLow();
  {
    std::lock_guard guard(FStateLock);
    // Set although the player is not playing yet, or the receive thread would sleep and no first
    // frame would come. FAbort is still true from an earlier disconnect and must be cleared before
    // the threads start.
    FPlayingEvent = true;
    FAbort = false;
    FVideoEnqueued = false;
  }
  // A signal left by an earlier connection would end the wait below at once.
  FFrameEvent->ResetEvent();
  FVRendererThread = std::thread([this] { VideoLoop(); });
  FParserThread = std::thread([this] { ReceiveLoop(); });
  FFrameEvent->WaitForSet(kFirstFrameWaitMs);
  SetPlayingEvent(false);
  // Set only now, so the receive thread discards the audio that arrives while the first picture is
  // awaited.
  FReady = true;
  FValidFeed = true;
  FState = pbsPaused;
  return true;
}

void ThxFeedNDIPlayer::DisconnectFeedLow() {
  // The receive thread tests this before it renders audio, so it is cleared ahead of the base's
  // disconnect, while that thread still runs.
  FReady = false;
  ThxFeedBasePlayerAudio::DisconnectFeedLow();
  {
    std::lock_guard guard(FStateLock);
    // Changed under the lock so that a thread between testing its condition and falling asleep
    // cannot miss the wake-up.
    FAbort = true;
  }
  FStateWake.notify_all();
  if (FVRendererThread.joinable()) FVRendererThread.join();
  if (FParserThread.joinable()) FParserThread.join();
  std::deque<ThxFrame> left;
  {
    std::lock_guard guard(FStateLock);
    left.swap(FVideoQueue);
  }
  // Queued frames are the receiver's memory and must go back before recv_destroy; with both
  // threads joined, nobody else touches them.
  for (const ThxFrame& f : left) GiveBack(*f);
  FTextureList.Clear();
  if (FNDIRecInst) NDI().recv_destroy(FNDIRecInst);
  FNDIRecInst = nullptr;
  FFeedDevice.reset();
  FValidFeed = false;
  std::lock_guard guard(FLastLock);
  // Forgetting the last format makes the next connection's first frame count as a change, so its
  // format is posted again.
  FLastFeedProps.ClearProps();
  FLastFourCC = 0;
}

void ThxFeedNDIPlayer::SetPlayingEvent(bool Value) {
  {
    std::lock_guard guard(FStateLock);
    FPlayingEvent = Value;
  }
  // Both threads wait on this one condition variable, each with its own predicate, so waking just
  // one might reach the wrong thread.
  FStateWake.notify_all();
}

void ThxFeedNDIPlayer::GiveBack(const TNDIlib_video_frame_v2& Frame) {
  if (FNDIRecInst) NDI().recv_free_video_v2(FNDIRecInst, &Frame);
}

// Sleeps while not playing, otherwise takes one frame at a time from the receiver. Video goes to
// the queue for the video thread, and audio is rendered right here. A capture that times out just
// leads back to the abort test.
void ThxFeedNDIPlayer::ReceiveLoop() {
  auto frame = std::make_unique<TNDIlib_video_frame_v2>();
  for (;;) {
    {
      std::unique_lock guard(FStateLock);
      FStateWake.wait(guard, [this] { return FAbort || FPlayingEvent; });
      if (FAbort) return;
    }
    TNDIlib_audio_frame_v2 audio;
    const NDIlib_frame_type_e type = NDI().recv_capture_v2(FNDIRecInst, frame.get(), &audio, nullptr, kCaptureTimeOutMs);
    if (type == NDIlib_frame_type_video) {
      TNDIlib_recv_queue queued;
      NDI().recv_get_queue(FNDIRecInst, &queued);
      std::vector<ThxFrame> dropped;
      // If more video already waits in the receiver, showing this frame would only add delay. The
      // video thread may still wake for the emptied queue; it then finds no frames and goes back
      // to waiting.
      if (queued.video_frames > 0) {
        // Behind the source: this frame and the waiting ones go.
        std::lock_guard guard(FStateLock);
        for (ThxFrame& f : FVideoQueue) dropped.push_back(std::move(f));
        FVideoQueue.clear();
        dropped.push_back(std::move(frame));
      } else {
        {
          std::lock_guard guard(FStateLock);
          // A full queue loses its oldest frame, so the newest always gets in and the receive
          // thread never waits for rendering.
          while (FVideoQueue.size() >= kVideoQueueSize) {
            dropped.push_back(std::move(FVideoQueue.front()));
            FVideoQueue.pop_front();
          }
          FVideoQueue.push_back(std::move(frame));
          FVideoEnqueued = true;
        }
        FStateWake.notify_all();
      }
      // Done after the state lock is left, so the SDK call does not hold up the other thread.
      for (const ThxFrame& f : dropped) GiveBack(*f);
      FFramesDropped += int64_t(dropped.size());
      // The old object was moved into the queue or the dropped list, so the next capture needs a
      // new one.
      frame = std::make_unique<TNDIlib_video_frame_v2>();
    } else if (type == NDIlib_frame_type_audio) {
      if (FReady && audio.p_data && audio.no_samples > 0 && audio.no_channels > 0) {
        ThxFFmpegAudioData data =
            ThxFFmpegAudioData::Create(AV_SAMPLE_FMT_FLTP, uint32_t(audio.sample_rate),
                                       uint32_t(audio.channel_stride_in_bytes),
                                       reinterpret_cast<uint8_t*>(audio.p_data), uint16_t(audio.no_channels));
        RenderAudio(data, audio.no_samples);
      }
      // Audio is given back even when it was not rendered, for instance before FReady is set.
      NDI().recv_free_audio_v2(FNDIRecInst, &audio);
    }
    std::this_thread::yield();
  }
}

// Swaps the whole queue out under the lock and renders without it, so receiving goes on meanwhile.
// Frames still queued at an abort are left to DisconnectFeedLow.
void ThxFeedNDIPlayer::VideoLoop() {
  for (;;) {
    std::deque<ThxFrame> frames;
    {
      std::unique_lock guard(FStateLock);
      FStateWake.wait(guard, [this] { return FAbort || FVideoEnqueued; });
      if (FAbort) return;
      FVideoEnqueued = false;
      frames.swap(FVideoQueue);
    }
    for (const ThxFrame& f : frames) {
      // A frame that cannot be shown counts as dropped, and is given back like any other.
      if (!RenderNDIFrame(*f)) ++FFramesDropped;
      GiveBack(*f);
    }
  }
}

bool ThxFeedNDIPlayer::RenderNDIFrame(const TNDIlib_video_frame_v2& Frame) {
  const ThxNDILayout layout = LayoutOf(Frame.FourCC);
  if (layout.Format == AV_PIX_FMT_NONE || !Frame.p_data || Frame.xres < 1 || Frame.yres < 1) return false;
  const int64_t stride = Frame.line_stride_in_bytes;
  // A 1920-pixel UYVY line needs at least 3840 bytes; a shorter or negative stride is refused. The
  // 64-bit product cannot overflow.
  if (stride < int64_t(Frame.xres) * layout.BytesPerPixel) return false;
  const int64_t duration = FrameDuration(Frame);
  int width = 0, height = 0;
  FrameTextureSize(Frame, width, height);
  if (width < 1 || height < 1 || !FContext) return false;
  IhxTexturePtr texture = FContext->GetTextureFromBuffer(uint32_t(width), uint32_t(height), {rtTexture, rtLockable},
                                                         FTextureList);
  if (!texture) return false;
  {
    // The inner block ends the texture lock before the texture is shown.
    IhxTextureLockPtr lock = texture->LockRect(nullptr, {tlfDiscard, tlfNoSysLock});
    if (!lock) return false;
    uint8_t* planes[4] = {Frame.p_data, nullptr, nullptr, nullptr};
    int lines[4] = {int(stride), 0, 0, 0};
    const int64_t luma = stride * Frame.yres;
    // For 1920 x 1080 with stride 1920, the first chroma plane starts at 2073600 and the second
    // 960 * 540 bytes later, at 2592000. YV12 stores V first, so the two pointers trade places.
    if (layout.Planar420) {
      uint8_t* u = Frame.p_data + luma;
      uint8_t* v = u + (stride / 2) * (Frame.yres / 2);
      planes[layout.SwapChroma ? 2 : 1] = u;
      planes[layout.SwapChroma ? 1 : 2] = v;
      lines[1] = lines[2] = int(stride / 2);
    } else if (layout.SecondPlane) {
      planes[1] = Frame.p_data + luma;
      lines[1] = int(stride);
    }
    const uint8_t* alpha = layout.Alpha ? Frame.p_data + luma : nullptr;
    // UYVY takes two bytes per pixel and the alpha plane one, so alpha lines are half the stride:
    // 1920 for 3840.
    if (!FFFmpegsws.BufferToTextureData(planes, lines, layout.Alpha ? int(stride / 2) : 0, alpha,
                                        texture->GetPixelFormat(), int(texture->GetHeight()),
                                        int(texture->GetWidth()), lock->GetPitch(),
                                        static_cast<uint8_t*>(lock->GetData()), layout.Format))
      return false;
  }
  SetShownTexture(texture);
  CountFrame();
  // Releases ConnectFeedLow, after the texture is set so that a picture is there when the connect
  // returns.
  FFrameEvent->SetEvent();
  bool changed = false;
  {
    std::lock_guard guard(FLastLock);
    // Compares the texture's size, not the frame's, so a new aspect ratio can count as a change as
    // well.
    if (FLastFeedProps.CaptureWidth() != int(texture->GetWidth()) ||
        FLastFeedProps.CaptureHeight() != int(texture->GetHeight()) || FLastFeedProps.CaptureFrameRate() != duration ||
        FLastFourCC != Frame.FourCC) {
      FLastFeedProps.SetCaptureWidth(int32_t(texture->GetWidth()));
      FLastFeedProps.SetCaptureHeight(int32_t(texture->GetHeight()));
      FLastFeedProps.SetCaptureFrameRate(duration);
      FLastFeedProps.SetCaptureFieldDominance(ThxFeedFieldDominance::Progressive);
      TGUID subType;
      ThxFeedNDI::FourCCToSubType(Frame.FourCC, subType);
      FLastFeedProps.SetCaptureSubType(GUIDToText(subType));
      FLastFourCC = Frame.FourCC;
      changed = true;
    }
  }
  // Posted after FLastLock is left, because ApplyFormatChange takes the same lock.
  if (changed) PostFormatChanged();
  return true;
}

// Copies what the video thread recorded under FLastLock and works on the copy, so the lock is not
// held while the props change and their handlers run. Without a device only the props are updated,
// and FFormats stays as it is.
void ThxFeedNDIPlayer::ApplyFormatChange() {
  ThxFeedBaseProps last;
  uint32_t fourCC = 0;
  {
    std::lock_guard guard(FLastLock);
    last.AssignNoChange(FLastFeedProps);
    fourCC = FLastFourCC;
  }
  FFeedProps.Assign(last);
  if (FFeedDevice) {
    auto formats = std::make_unique<ThxFeedFormats>();
    TGUID subType;
    ThxFeedNDI::FourCCToSubType(fourCC, subType);
    auto* source = dynamic_cast<ThxFeedNDISourceInterface*>(FFeedDevice->InterfacePtr.get());
    const std::u16string name = source ? source->GetDisplayName() : FCaptureID;
    // The one format is named by its source, not by its size.
    formats->AddFormat(name, last.CaptureWidth(), last.CaptureHeight(), last.CaptureFrameRate(),
                       last.CaptureFieldDominance(), subType)
        .Key = name;
    FFormats = std::move(formats);
  }
  DoDelayedFeedPropsChanged();
  // Receiving resumes only for a playing player; a paused or stopped one stays so after a format
  // change.
  if (FState == pbsPlaying) SetPlayingEvent(true);
}

void ThxFeedNDIPlayer::DoDeviceLost() {
  ThxFeedBasePlayerAudio::DoDeviceLost();
  // Otherwise the last picture of the lost source would stay on show.
  SetShownTexture(nullptr);
}

void ThxFeedNDIPlayer::SendTally() {
  if (!FNDIRecInst) return;
  TNDIlib_tally tally;
  // Bit 1 of FTally is program and bit 0 preview, so 3 reports both.
  tally.on_program = (FTally & 2) != 0;
  tally.on_preview = (FTally & 1) != 0;
  NDI().recv_set_tally(FNDIRecInst, &tally);
}

void ThxFeedNDIPlayer::TallyChanged() { SendTally(); }

// Without a receiver the base's result stands and the state is left alone.
bool ThxFeedNDIPlayer::PlayLow() {
  const bool result = ThxFeedBasePlayerAudio::PlayLow();
  if (!FNDIRecInst) return result;
  SetPlayingEvent(true);
  FState = pbsPlaying;
  return true;
}

bool ThxFeedNDIPlayer::StopLow() {
  const bool result = ThxFeedBasePlayerAudio::StopLow();
  if (!FNDIRecInst) return result;
  // Receiver and threads stay alive, so playing again needs no new connection. A capture already
  // under way may still deliver one more frame.
  SetPlayingEvent(false);
  FState = pbsStopped;
  return true;
}

bool ThxFeedNDIPlayer::PauseLow() {
  const bool result = ThxFeedBasePlayerAudio::PauseLow();
  if (!FNDIRecInst) return result;
  SetPlayingEvent(false);
  FState = pbsPaused;
  return true;
}

}  // namespace zv
