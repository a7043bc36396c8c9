// The live output published as an NDI source: a paint buffer whose thread
// hands the newest rendered frame to the NDI sender, with the sound the
// computer plays sent alongside by a thread of its own.
//
// Video and sound are counted in 1/480000 s. With sound, a video frame is
// sent only once the sound sent so far has reached the video, so a receiver
// sees them in step on the sound's clock; while sound is behind, the paint
// thread waits (at most one frame time) for the audio thread's per-frame
// event instead of spinning. When the audio thread ends, sound is off and
// video keeps its own pace (one frame per frame time). A frame of another
// size than the format's is sent black; with no new frame the last picture
// is sent again. Without the NDI runtime the object exists and sends
// nothing.
//
// Threads: the renderer adds frames, the "PaintBuffer" thread sends video
// (ProcessFrame), the audio thread sends sound. Destruction stops the
// paint thread, then the audio thread, then flushes and destroys the
// sender. The sound comes from the registered sound source (the sound
// layer's capture of the default output's monitor); none registered, or
// one that does not start, gives an output without sound.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HX.NewTekFormat.h"
#include "HX.NewTekNDI.h"
#include "HX.PaintBuffer.h"

namespace zv {

// What the computer plays, as planar 32-bit float.
class IhxNDISoundSource {
 public:
  virtual ~IhxNDISoundSource() = default;
  virtual bool Start(int Channels, int SampleRate) = 0;
  // Fills Samples samples of each channel (silence while nothing plays);
  // false when the source ended.
  virtual bool Read(float* const* Planes, int Samples) = 0;
};
using ThxNDISoundSourceFactory = std::function<std::unique_ptr<IhxNDISoundSource>()>;
// Null removes it.
void RegisterNDISoundSource(ThxNDISoundSourceFactory Factory);

// Which format an output sends in (the output's "NewTek_Format" setting,
// which the program's settings layer knows): given the sender name the
// renderer uses. None set: the first format. Null removes it.
void RegisterNewTekFormatSource(std::function<int32_t(const std::string& OutputName)> Source);
// The renderer's NDI sender factory: a sender of the output's format with
// the renderer's frame interval as its source clock. The media start-up
// registers it while the NDI runtime is loaded.
IhxPaintBufferPtr CreateNewTekAirSend(const std::string& Name, uint32_t FrameTime);

class ThxNewTekNDISend : public ThxPaintBuffer {
 public:
  ThxNewTekNDISend(int32_t Format, const std::string& NDIName);
  ~ThxNewTekNDISend() override;

  int32_t Format() const { return FFormat; }
  uint32_t FrameTime() const { return FFRameTime; }
  // The renderer's frame interval: stored only, it does not change the pace.
  uint32_t SourceClock() const { return FSourceClock.load(); }
  void SetSourceClock(uint32_t Value) { FSourceClock.store(Value); }
  bool AudioEnabled() const { return FAudioEnabled.load(); }
  bool Sending() const { return FNDISendPtr != nullptr; }
  // Sound and video sent so far, 1/480000 s.
  int64_t AudioTimeStamp() const { return FAudioTimeStamp.load(); }
  int64_t VideoTimeStamp() const { return FVideoTimeStamp.load(); }
  // The CPU time the paint thread spent, in milliseconds.
  double PaintCPUms() const { return FPaintCPUns.load() / 1e6; }
  static std::string ProductDescription();

 protected:
  bool ProcessFrame() override;

 private:
  bool StartAudio();
  void StopAudio();
  void SendAudioLoop();
  void SendVideoFrame();
  void FlushVideo();

  std::string FName;
  NDIlib_send_instance_t FNDISendPtr = nullptr;
  int32_t FFormat;
  ThxNewTekSettings FNewTekSettings;
  uint32_t FFRameTime;
  std::atomic<uint32_t> FSourceClock;
  TNDIlib_video_frame_v2 FNDIVideoFrame;
  size_t FVideoBufSize = 0;
  std::vector<uint8_t> FVideoBuffer;  // the frame the runtime may still read
  int64_t FVideoSampleLength = 0;
  int64_t FAudioSampleLength = 8000;
  std::atomic<int64_t> FAudioTimeStamp{0}, FVideoTimeStamp{0};
  std::atomic<bool> FAudioEnabled{false};
  std::atomic<int64_t> FPaintCPUns{0};
  bool FPaintThreadRaised = false;  // paint thread only
  std::unique_ptr<IhxNDISoundSource> FSound;
  std::vector<float> FAudioData;
  IhxEventObjPtr FAudioFrameEvent;  // set by the audio thread per frame
  IhxEventObjPtr FStopEvent;        // ends the video-only pause at once
  ThxThreadPtr<ThxThreadLoopProc> FAudioThread;
};

}  // namespace zv
