// The live inputs' sound output: open with channel fallback, resample,
// queue, and free on the media task queue.
#include "HX.FeedBasePlayerAudio.h"

#include "HX.MediaTasks.h"

namespace zv {

// Opens a 16-bit sound queue for a feed, hands it blocks of samples and closes it again, with the
// queue guarded by one lock. A block arrives either through RenderAudio, which reopens the output
// when the rate or channel count changes and resamples to the opened format, or through
// QueueAudio, which passes the bytes on unchanged. The queue, its format and the resampler belong
// together, so opening starts by closing, and closing drops the resampler too. Closing just
// detaches the queue; a media task stops and frees it.
ThxFeedBasePlayerAudio::~ThxFeedBasePlayerAudio() {
  std::lock_guard guard(FAudioLock);
  DeInitAudioLocked();
}

// The chain ends at 0 from any start: 8 channels give 6, 4, 2, 1, then 0.
uint16_t ThxFeedBasePlayerAudio::FewerChannels(uint16_t Channels) {
  switch (Channels) {
    case 0:
    case 1:
      return 0;
    case 2:
      return 1;
    case 3:
      return 6;
    case 4:
      return 2;
    case 5:
      return 6;
    case 6:
      return 4;
    default:
      return 6;
  }
}

bool ThxFeedBasePlayerAudio::InitAudio(uint32_t Frequency, uint16_t Channels, ThxGetNewAudioBufferEvent CallBack) {
  std::lock_guard guard(FAudioLock);
  return InitAudioLocked(Frequency, Channels, std::move(CallBack));
}

bool ThxFeedBasePlayerAudio::InitAudioLocked(uint32_t Frequency, uint16_t Channels,
                                             ThxGetNewAudioBufferEvent CallBack) {
  DeInitAudioLocked();
  auto queue = std::make_unique<ThxDirectSoundQueue>();
  if (queue->OpenDefaultDevice()) {
    ThxDSAudioFormat format;
    format.Format = 1;
    format.Frequency = Frequency;
    format.BitsPerSample = 16;
    format.Samples = 1024;
    // The callback is moved once, before the loop, because the same queue object is offered each
    // channel count in turn.
    queue->SetOnGetNewAudioBuffer(std::move(CallBack));
    // Each refused channel count leads to the next of the table, and a
    // count seen before ends it (3 and 5 both lead to 6, 6 to 4, 4 to 2).
    for (uint16_t channels = Channels, tries = 0; channels != 0 && tries < 8;
         channels = FewerChannels(channels), ++tries) {
      format.Channels = channels;
      if (!queue->InitFormat(format)) continue;
      queue->SetVolume(FActualVolume);
      // An output opened in the middle of playback has missed PlayLow, so it is started here.
      if (FPlaying) queue->Play();
      FAudioFormat = format;
      FDirectSound = std::move(queue);
      FLastFrequency = Frequency;
      // Keeps the requested count, not the opened one. If 6 channels open as 4, the next 6-channel
      // block still matches in RenderAudio and does not reopen the output.
      FLastChannels = int16_t(Channels);
      return true;
    }
  }
  DeInitAudioLocked();
  return false;
}

void ThxFeedBasePlayerAudio::DeInitAudio() {
  std::lock_guard guard(FAudioLock);
  DeInitAudioLocked();
}

void ThxFeedBasePlayerAudio::DeInitAudioLocked() {
  if (FDirectSound) {
    FLastFrequency = 0;
    FLastChannels = 0;
    // Stopping waits for the filling thread: never on the caller.
    std::shared_ptr<ThxDirectSoundQueue> queue(FDirectSound.release());
    // The task holds its own reference, so the queue can outlive this player.
    RunMediaTask([queue]() mutable {
      queue->Stop();
      queue.reset();
    });
  }
  FAudioSwrCtx.reset();
}

bool ThxFeedBasePlayerAudio::ConnectFeedLow() {
  // The result is ignored on purpose of the flow: a feed connects even when no output opens.
  InitAudio(48000, 2);
  return true;
}

void ThxFeedBasePlayerAudio::DisconnectFeedLow() {
  DeInitAudio();
  ThxFeedBasePlayer::DisconnectFeedLow();
}

void ThxFeedBasePlayerAudio::SetActualVolume(int Value) {
  ThxFeedBasePlayer::SetActualVolume(Value);
  std::lock_guard guard(FAudioLock);
  if (FDirectSound) FDirectSound->SetVolume(Value);
}

bool ThxFeedBasePlayerAudio::PlayLow() {
  const bool result = ThxFeedBasePlayer::PlayLow();
  std::lock_guard guard(FAudioLock);
  if (FDirectSound) FDirectSound->Play();
  return result;
}

bool ThxFeedBasePlayerAudio::StopLow() {
  const bool result = ThxFeedBasePlayer::StopLow();
  std::lock_guard guard(FAudioLock);
  if (FDirectSound) FDirectSound->Stop();
  return result;
}

bool ThxFeedBasePlayerAudio::PauseLow() {
  const bool result = ThxFeedBasePlayer::PauseLow();
  std::lock_guard guard(FAudioLock);
  if (FDirectSound) FDirectSound->Pause();
  return result;
}

void ThxFeedBasePlayerAudio::RenderAudio(ThxFFmpegAudioData& AudioData, int Samples) {
  std::lock_guard guard(FAudioLock);
  // After a failed open both remembered values are 0, so the next block with a real rate differs
  // and tries again.
  if (AudioData.Frequency != FLastFrequency || int16_t(AudioData.Channels) != FLastChannels)
    InitAudioLocked(AudioData.Frequency, AudioData.Channels, nullptr);
  if (!FDirectSound) return;
  if (!FAudioSwrCtx)
    FAudioSwrCtx = std::make_unique<ThxFFmpegswr>(
        ThxFFmpegAudioData::Create(AV_SAMPLE_FMT_S16, FAudioFormat.Frequency, FAudioFormat.Channels, 0));
  if (!FAudioSwrCtx->ScaleAudio(&AudioData, Samples) || FAudioSwrCtx->BufferSize() <= 0) return;
  FDirectSound->RenderAudioBuffer(FAudioSwrCtx->Buffer(), uint32_t(FAudioSwrCtx->BufferSize()));
  FAudioBytes += FAudioSwrCtx->BufferSize();
}

// Nothing is converted here: the bytes must already have the rate, channels and sample size of the
// open output.
void ThxFeedBasePlayerAudio::QueueAudio(const uint8_t* Buffer, uint32_t Size) {
  std::lock_guard guard(FAudioLock);
  if (!FDirectSound || !Buffer || Size == 0) return;
  FDirectSound->RenderAudioBuffer(Buffer, Size);
  FAudioBytes += Size;
}

}  // namespace zv
