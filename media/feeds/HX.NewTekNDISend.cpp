// The NDI output: the paint buffer's sending of video and the audio thread.
#include "HX.NewTekNDISend.h"

#include <time.h>

#include <cmath>
#include <cstring>
#include <mutex>

#include "Platform.Thread.h"

namespace zv {
namespace {

// Turns rendered pictures and captured sound into one NDI stream. CreateNewTekAirSend picks a
// format and builds the sender object, whose constructor opens the NDI sender and starts the audio
// thread. That thread sends blocks of sound and advances the audio time stamp, which ProcessFrame
// on the paint thread compares with the video time stamp to choose between sending a picture and
// waiting. The threads meet through these stamps, the audio flag and the audio event, and both
// must have ended before the sender is destroyed.
constexpr int64_t kClockUnits = 480000;  // 1/480000 s
constexpr int kAudioSamples = 800;
constexpr int kAudioRate = 48000;

std::mutex gSoundLock;  // guards the two below
ThxNDISoundSourceFactory gSoundFactory;
std::function<int32_t(const std::string&)> gFormatSource;

// Counts the calling thread's CPU time, so waits add nothing; a difference means something only
// between two calls on the same thread.
int64_t ThreadCPUns() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

}  // namespace

void RegisterNDISoundSource(ThxNDISoundSourceFactory Factory) {
  std::lock_guard guard(gSoundLock);
  gSoundFactory = std::move(Factory);
}

void RegisterNewTekFormatSource(std::function<int32_t(const std::string& OutputName)> Source) {
  std::lock_guard guard(gSoundLock);
  gFormatSource = std::move(Source);
}

IhxPaintBufferPtr CreateNewTekAirSend(const std::string& Name, uint32_t FrameTime) {
  std::function<int32_t(const std::string&)> source;
  {
    // The function is copied under the lock and called outside it, so it may register a source
    // itself without locking gSoundLock twice.
    std::lock_guard guard(gSoundLock);
    source = gFormatSource;
  }
  auto send = std::make_shared<ThxNewTekNDISend>(source ? source(Name) : ntfNTSC1920x1080_29, Name);
  // The constructor does not report failure; a missing sender instance shows here and gives the
  // caller null.
  if (!send->Sending()) return nullptr;
  send->SetSourceClock(FrameTime);
  return send;
}

std::string ThxNewTekNDISend::ProductDescription() {
  return "<ndi_product long_name=\"Zevarinthal\" short_name=\"Zevarinthal Presentation Software\" "
         "manufacturer=\"Zevarinthal\" version=\"1.000.000\" session=\"default\" model_name=\"S1\" "
         "serial=\"\"/>";
}

// The base class is built before the members, so the frame time is worked out from Format for it.
// FFRameTime reads FNewTekSettings and FSourceClock reads FFRameTime, so their declaration order
// must stay.
ThxNewTekNDISend::ThxNewTekNDISend(int32_t Format, const std::string& NDIName)
    : ThxPaintBuffer(NewTekFrameTime(FormatToSettings(Format))),
      FName(NDIName),
      FFormat(Format),
      FNewTekSettings(FormatToSettings(Format)),
      FFRameTime(NewTekFrameTime(FNewTekSettings)),
      FSourceClock(FFRameTime),
      FAudioFrameEvent(ThxEventObj::Create(false)),
      FStopEvent(ThxEventObj::Create(false)) {
  const ThxNewTekSettings& s = FNewTekSettings;
  // At 30000/1001 frames per second this is 1001 * 480000 / 30000 = 16016 units; a block of 800
  // samples at 48000 Hz is 8000.
  FVideoSampleLength = std::llround(double(s.frame_rate_d) * kClockUnits / s.frame_rate_n);
  FAudioSampleLength = int64_t(kAudioSamples) * kClockUnits / kAudioRate;
  if (!ThxNewTekNDIDependecies::NDIAvailable()) return;
  const ThxNDILib& ndi = ThxNewTekNDIDependecies::Lib();
  TNDIlib_send_create create;
  create.p_ndi_name = FName.c_str();  // NDI names are UTF-8
  create.p_groups = "";
  // With both clocks on, the NDI runtime holds back send calls that come faster than the declared
  // rate.
  create.clock_video = true;
  create.clock_audio = true;
  FNDISendPtr = ndi.send_create(&create);
  if (!FNDISendPtr) return;
  std::string product = ProductDescription();
  TNDIlib_metadata_frame meta;
  meta.length = int32_t(product.size());
  meta.p_data = product.data();
  ndi.send_add_connection_metadata(FNDISendPtr, &meta);
  if (s.audio_enabled && StartAudio()) FAudioEnabled = true;
  FNDIVideoFrame.xres = s.xres;
  FNDIVideoFrame.yres = s.yres;
  FNDIVideoFrame.frame_rate_N = s.frame_rate_n;
  FNDIVideoFrame.frame_rate_D = s.frame_rate_d;
  FNDIVideoFrame.picture_aspect_ratio = s.aspect_ratio;
  FNDIVideoFrame.FourCC = NDIlib_FourCC_type_BGRA;
  FNDIVideoFrame.frame_format_type = NDIlib_frame_format_type_progressive;
  // BGRA takes 4 bytes a pixel: a width of 1920 gives 7680 bytes a line.
  FNDIVideoFrame.line_stride_in_bytes = s.xres * 4;
  FVideoBufSize = size_t(s.xres) * size_t(s.yres) * 4;
}

ThxNewTekNDISend::~ThxNewTekNDISend() {
  // The paint thread may be waiting on either event, so both are set before StopThread.
  FStopEvent->SetEvent();
  FAudioFrameEvent->SetEvent();
  StopThread();
  StopAudio();
  FlushVideo();
  if (FNDISendPtr) ThxNewTekNDIDependecies::Lib().send_destroy(FNDISendPtr);
}

bool ThxNewTekNDISend::StartAudio() {
  StopAudio();
  ThxNDISoundSourceFactory factory;
  {
    std::lock_guard guard(gSoundLock);
    factory = gSoundFactory;
  }
  if (!factory) return false;
  FSound = factory();
  if (!FSound || !FSound->Start(int(FNewTekSettings.no_channels), kAudioRate)) {
    FSound.reset();
    return false;
  }
  // One block, planar: all 800 samples of the first channel, then those of the next.
  FAudioData.assign(size_t(kAudioSamples) * FNewTekSettings.no_channels, 0.0f);
  FAudioThread = NewThread<ThxThreadLoopProc>(true);
  FAudioThread->SetName("NDI audio");
  FAudioThread->SetOnLoop([this] { SendAudioLoop(); });
  FAudioThread->UnPauseThread();
  return true;
}

// The thread must end first, since its loop reads FSound and writes FAudioData. Without a thread
// this just clears both, so it can be called repeatedly.
void ThxNewTekNDISend::StopAudio() {
  if (FAudioThread) {
    FAudioThread->SetAbortThread(true);
    FAudioThread->WaitForTerminateNoEvents(0);
    FAudioThread.reset();
  }
  FSound.reset();
  FAudioData.clear();
}

void ThxNewTekNDISend::SendAudioLoop() {
  const int channels = int(FNewTekSettings.no_channels);
  std::vector<float*> planes(static_cast<size_t>(channels), nullptr);
  // With two channels the planes start at floats 0 and 800, which matches the stride of 3200 bytes
  // given to NDI.
  for (int c = 0; c < channels; ++c) planes[size_t(c)] = FAudioData.data() + size_t(c) * kAudioSamples;
  TNDIlib_audio_frame_v2 frame;
  frame.sample_rate = kAudioRate;
  frame.no_channels = channels;
  frame.no_samples = kAudioSamples;
  frame.p_data = FAudioData.data();
  frame.channel_stride_in_bytes = kAudioSamples * int32_t(sizeof(float));
  while (!FAudioThread->GetAbortThread()) {
    if (!FSound->Read(planes.data(), kAudioSamples)) break;
    ThxNewTekNDIDependecies::Lib().send_send_audio_v2(FNDISendPtr, &frame);
    // The stamp moves before the event is set, so the woken paint thread sees the new value.
    FAudioTimeStamp.fetch_add(FAudioSampleLength);
    FAudioFrameEvent->SetEvent();
  }
  // The sound ended: video goes on at its own pace.
  FAudioEnabled = false;
  // Wakes a paint thread still waiting for sound; its next ProcessFrame finds the flag off and
  // takes the video-only path.
  FAudioFrameEvent->SetEvent();
}

bool ThxNewTekNDISend::ProcessFrame() {
  if (!FNDISendPtr) return false;
  // The priority applies to the calling thread, so it is raised on the first pass here and not in
  // the constructor.
  if (!FPaintThreadRaised) {
    // The sender's pace is the output's: it goes before ordinary work.
    platform::SetThreadPriority(ThxThread::CurrentThreadID(), platform::ThreadPriority::TimeCritical);
    FPaintThreadRaised = true;
  }
  const int64_t start = ThreadCPUns();
  if (FAudioEnabled) {
    // Reset before looking, so a frame of sound sent meanwhile still wakes us.
    FAudioFrameEvent->ResetEvent();
    // With 16016 units a picture, the first goes out at 0 against 0. The second waits until three
    // sound blocks give 24000, the third (at 32032) until five give 40000.
    if (FVideoTimeStamp.load() > FAudioTimeStamp.load()) {
      FPaintCPUns += ThreadCPUns() - start;
      FAudioFrameEvent->WaitForSet(FFRameTime);
      return true;
    }
    SendVideoFrame();
    FVideoTimeStamp += FVideoSampleLength;
    FPaintCPUns += ThreadCPUns() - start;
    return true;
  }
  SendVideoFrame();
  FVideoTimeStamp += FVideoSampleLength;
  FPaintCPUns += ThreadCPUns() - start;
  FStopEvent->WaitForSet(FFRameTime);
  return true;
}

void ThxNewTekNDISend::SendVideoFrame() {
  IhxPaintBufferDataPtr data;
  // Declared outside the try block so that the replaced picture's memory lives until after the
  // send below, when the runtime lets go of it.
  std::vector<uint8_t> previous;
  try {
    data = TakeFrame();
    if (data) {
      PaintBufferLockFrame(data, true);
      // Zero-filled, so a frame without data or of another size leaves the picture blank.
      std::vector<uint8_t> buffer(FVideoBufSize, 0);
      const int32_t stride = FNDIVideoFrame.line_stride_in_bytes;
      const uint8_t* src = data->GetBuffer();
      if (src && data->GetWidth() == FNDIVideoFrame.xres && data->GetHeight() == FNDIVideoFrame.yres) {
        // Equal pitch allows one copy; otherwise rows are copied singly, leaving out the source's
        // row padding.
        if (data->GetPitch() == stride)
          std::memcpy(buffer.data(), src, FVideoBufSize);
        else
          for (int32_t y = 0; y < FNDIVideoFrame.yres; ++y)
            std::memcpy(buffer.data() + size_t(y) * size_t(stride), src + int64_t(y) * data->GetPitch(),
                        size_t(stride));
      }
      // The runtime reads the previous buffer until the next send.
      previous.swap(FVideoBuffer);
      FVideoBuffer.swap(buffer);
      FNDIVideoFrame.p_data = FVideoBuffer.data();
    }
    // Null until the first frame has been taken, so nothing is sent before that; later it still
    // points to the last picture when no new one came.
    if (FNDIVideoFrame.p_data)
      ThxNewTekNDIDependecies::Lib().send_send_video_async_v2(FNDISendPtr, &FNDIVideoFrame);
  } catch (...) {
    // A frame that cannot be read is dropped; the output goes on.
  }
}

void ThxNewTekNDISend::FlushVideo() {
  // A null frame makes the runtime finish with the last picture, so the buffer may be freed only
  // after this call.
  if (FNDISendPtr) ThxNewTekNDIDependecies::Lib().send_send_video_async_v2(FNDISendPtr, nullptr);
  FVideoBuffer.clear();
  FNDIVideoFrame.p_data = nullptr;
}

}  // namespace zv
