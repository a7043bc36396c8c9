// The sound of the DeckLink and NDI players: decoded blocks from the
// player's capture thread are resampled to 16-bit interleaved samples and
// queued on a ThxDirectSoundQueue, opened for the block's rate and
// channels (with fewer channels when the device refuses them).
//
// Guarantees:
// - A per-player audio lock (FAudioLock) serialises opening, replacing and
//   freeing the output against the volume and play-state changes of the
//   main thread: neither thread reaches an output handed over for freeing.
// - A closed output is freed on the media task queue, so neither the main
//   thread nor a capture thread waits for its filling thread.
// - Without a sound device the feed plays without sound; the next block
//   tries to open the output again.
//
// Lock order: the feed list's lock, then FAudioLock; nothing is called out
// of this class while FAudioLock is held but the sound queue.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "HX.DirectSoundQueue.h"
#include "HX.FFmpeg.Convert.h"
#include "HX.FeedBasePlayer.h"

namespace zv {

class ThxFeedBasePlayerAudio : public ThxFeedBasePlayer {
 public:
  using ThxFeedBasePlayer::ThxFeedBasePlayer;
  ~ThxFeedBasePlayerAudio() override;

  // True when the output opened.
  bool InitAudio(uint32_t Frequency, uint16_t Channels, ThxGetNewAudioBufferEvent CallBack = nullptr);
  void DeInitAudio();
  // Bytes handed to the output since the player was made.
  int64_t AudioBytes() const { return FAudioBytes.load(); }
  // The channel count tried after Channels was refused (0: give up).
  static uint16_t FewerChannels(uint16_t Channels);

 protected:
  bool ConnectFeedLow() override;
  void DisconnectFeedLow() override;
  void SetActualVolume(int Value) override;
  bool PlayLow() override;
  bool StopLow() override;
  bool PauseLow() override;

  // On the capture thread.
  void RenderAudio(ThxFFmpegAudioData& AudioData, int Samples);
  void QueueAudio(const uint8_t* Buffer, uint32_t Size);

 private:
  // Under FAudioLock.
  bool InitAudioLocked(uint32_t Frequency, uint16_t Channels, ThxGetNewAudioBufferEvent CallBack);
  void DeInitAudioLocked();

  std::recursive_mutex FAudioLock;
  std::unique_ptr<ThxDirectSoundQueue> FDirectSound;
  ThxDSAudioFormat FAudioFormat;
  std::unique_ptr<ThxFFmpegswr> FAudioSwrCtx;
  uint32_t FLastFrequency = 0;  // 16 bits would wrap at 96 kHz
  int16_t FLastChannels = 0;
  std::atomic<int64_t> FAudioBytes{0};
};

}  // namespace zv
