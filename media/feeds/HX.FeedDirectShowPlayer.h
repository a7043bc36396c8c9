// Plays a V4L2 capture device (any device id that is neither a DeckLink nor
// an NDI id) as a live feed: the capture source filter over the opened
// node feeds the "Capture Renderer" sink, whose "In" pin hands every
// buffer to the frame builder, which makes the texture. The capture
// format is the props' after FixFormat (VIDIOC_S_FMT/S_PARM), the input
// comes from VIDIOC_ENUMINPUT/S_INPUT (the cross-bar list, names made
// unique), the analog standard from the props' TV format. The device's
// sound is the sound server's capture source of the same USB device, read
// through the sound-capture interface into the audio base's sound queue.
//
// Guarantees:
// - RGB24 is read as it is; DV camcorders are no V4L2 devices here.
// - EBUSY at the format or at the stream's start sets DeviceInUse.
// - A paused feed is a stopped stream that keeps its last frame.
// - After the muted start the actual volume is applied again.
// - No sound finder, server or matching source: no sound, logged once per
//   device.
//
// Threads: connect, disconnect, the play state and the volume on the main
// thread; samples on the capture source's thread; the sound on the
// player's sound thread. The shown texture is the base's.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include "HX.FFmpeg.Frame.Video.h"
#include "HX.FeedBasePlayerAudio.h"
#include "HX.FeedCaptureSound.h"
#include "HX.V4L2CaptureSource.h"

namespace zv {

class ThxFeedDirectShowPlayer : public ThxFeedBasePlayerAudio {
 public:
  explicit ThxFeedDirectShowPlayer(IhxContextPtr Context);
  ~ThxFeedDirectShowPlayer() override;

  ThxFeedPlayerKind Kind() const override { return fpkCapture; }
  bool ValidFeed() override { return FSourceValid.load(std::memory_order_acquire); }
  ThxPlayBackState GetPlayBackState() override;
  void DisconnectFeedLow() override;
  // Buffers given back unread because they were short.
  int64_t SkippedBuffers() const { return FCaptureSource ? FCaptureSource->Skipped() : 0; }

  // Input names made unique: the first of a repeated name gets "-1", the
  // later ones "-2", "-3"..., then the list is sorted. Entries are
  // "name;index".
  static void MakeCrossBarList(const std::vector<std::u16string>& Names, std::vector<std::u16string>& List);

 protected:
  void DoDeviceLost() override;
  bool ConnectFeedLow() override;
  int GetVideoHeight() override { return FShownHeight.load(); }
  int GetVideoWidth() override { return FShownWidth.load(); }
  bool PlayLow() override;
  bool StopLow() override;
  bool PauseLow() override;

 private:
  bool FailConnect();
  bool ChooseCaptureFormat(int Fd, uint32_t& PixelFormat, uint32_t& ImageSize);
  bool SelectInput(int Fd);
  bool SetTVFormat(int Fd);
  void SampleHandler(IhxMediaSample& Sample);
  void StartSound();
  void StopSound();

  std::shared_ptr<ThxBaseFilter> FCaptureRenderer;
  std::shared_ptr<ThxV4L2CaptureSource> FCaptureSource;
  IhxPinPtr FPin;
  ThxFPVRDecodeData FDecodeData;
  // What the paint thread asks of the connection (ValidFeed and the picture
  // size), set by the main thread as it connects and disconnects.
  std::atomic<bool> FSourceValid{false};
  std::atomic<int> FShownWidth{0}, FShownHeight{0};
  IhxFFmpegFrameVideoPtr FVideoFrameBuilder;
  std::string FDeviceNode;
  std::unique_ptr<IhxNDISoundSource> FSound;
  std::thread FSoundThread;
  std::atomic<bool> FSoundStop{false};
};

}  // namespace zv
