// The audio renderer of the FFmpeg player. It has no thread of its own: its
// input (ThxFFmpegAudiContextInput) is called on the audio context's thread
// ("DS8Audio") whenever the output wants a chunk, and the renderer then runs
// its message loop there, decoding and resampling packets until the chunk is
// full. The output's demand paces decoding.
//
// The sound is signed 16-bit at the codec's rate: stereo when the output
// takes it, otherwise the fallback channel counts (stereo to mono); when no
// count is taken the file plays without sound. Without a sound server the
// context's silent output takes the chunks at the real rate, so an audio
// file still ends.
//
// Every frame that one packet brings out is converted and kept (a packet
// that holds several frames loses none); a frame without a time stamp, or a
// frame while the player is not playing, makes the rest of the chunk silent.
//
// Sync: each chunk is heard after the output's latency (the chunks queued
// in it and the device's delay: ChunkHeardAt). The sound is put where the
// clock will be when it is heard: sound that would come late is skipped,
// sound that would come early waits behind silence, whenever the two drift
// more than kAudioSyncSlack apart. When playing starts, and after a flush
// (a seek), what the output still holds (silence, or sound from before)
// is dropped, so that the new sound is heard at once.
//
// Threads and locks: FillBuffer on "DS8Audio"; the converted sound is read
// and flushed under the base's FLock (taken briefly, never while waiting,
// and given up once the pause is asked for: a stream change pauses the fill
// while it holds that lock); StartLoop and PauseLoop from the player's
// threads. The pause sets the abort event and waits (at most 1000 ms) for
// the fill to return, then pauses the context on the media task queue;
// releasing the context also runs there, so the caller never waits for the
// audio thread (without the queue both run on the caller, which then waits).
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "HX.AudioContext.h"
#include "HX.FFmpeg.Convert.h"
#include "HX.FFmpeg.Renderer.Base.h"

namespace zv {

// How far sound and clock may drift apart before the sound is moved, in
// microseconds.
constexpr int64_t kAudioSyncSlack = 10000;

// What the audio renderer needs of its player beside the base's host.
class IhxFFmpegAudioRendererHost {
 public:
  virtual ~IhxFFmpegAudioRendererHost() = default;
  // Clock microseconds per microsecond of time (the playback speed).
  virtual double AudioClockRate() { return 1.0; }
  // The volume the player plays at now (0..100: volume, mute, fade).
  virtual int32_t PlayerActualVolume() = 0;
  // The position a presented frame reports.
  virtual void AudioPositionInternal(int64_t Value) = 0;
  virtual bool AudioAllowResync() = 0;
  // The clock counts on from the seek's target as of now.
  virtual void AudioRestartClock() = 0;
};

class ThxFFmpegPlayerAudioRenderer;

class ThxFFmpegAudiContextInput : public IhxAudioInput {
 public:
  void FillBuffer(void* Data, uint32_t Bytes) override;
  void PlayingChanged(bool) override {}
  void Attach(ThxFFmpegPlayerAudioRenderer* Parent) { FParent.store(Parent); }
  void Detach() { FParent.store(nullptr); }
  // Detaches and waits for a running fill to leave.
  void DetachAndWait();

 private:
  std::mutex FFillLock;
  std::atomic<ThxFFmpegPlayerAudioRenderer*> FParent{nullptr};
};

// The fallback channel count for a count the output refused (0: give up).
uint16_t AudioChannelFallback(uint16_t Channels);

class ThxFFmpegPlayerAudioRenderer : public ThxFFmpegPlayerBaseRenderer {
 public:
  ThxFFmpegPlayerAudioRenderer();
  ~ThxFFmpegPlayerAudioRenderer() override;

  bool AudioValid() const { return FAudioValid.load(); }
  // A sound device plays the sound (else the silent output takes it).
  bool AudioDevice();
  const ThxFFmpegAudioData& AudioFormat() const { return FAudioFormat; }
  void StartLoop() override;
  void PauseLoop() override;

  // The fill of one chunk, on the audio thread.
  void FillBuffer(uint8_t* Data, uint32_t Bytes);
  // Microseconds until the sound handed to the output so far is heard.
  int64_t UnheardSound() const;

 protected:
  bool DoInitRenderer() override;
  void DoDeInitRenderer() override;
  IhxEventObjPtr GetAbortEvent() override { return FAbortEvent; }
  bool DecodePacketMsg(AVPacket* Packet, int& aResult, bool NotForced, bool InSeekTarget, bool WantFrame) override;
  void FlushBuffers() override;

 private:
  // The sound of one chunk from its start: the bytes filled.
  uint32_t FillChunk(uint8_t* Data, uint32_t Bytes, bool Playing, bool Starts);
  bool DecodePacket(AVPacket* Packet, int& Len, int& aResult);
  int64_t GetCurrentPTS(const AVPacket* Packet) const;
  // The frame step: bytes appended, -1 (nothing) or -2 (dropped).
  int FrameStep(const AVPacket* Packet, bool NotForced, bool InSeekTarget, bool WantFrame);
  bool PresentationCheck(int64_t& Position, bool InSeekTarget, bool WantFrame);
  void FreeAudio();
  int32_t ActualVolume();
  // The player's clock when the chunk being filled starts to be heard.
  int64_t ChunkClock(ThxAudioContext* Context);
  // Moves the sound (skips it, or silence in front of it) so that the byte
  // at FAudioBufIndex is heard at its time; Heard is the clock when chunk
  // byte Pos is heard. Under FLock.
  void Align(int64_t Heard, uint8_t* Data, uint32_t Bytes, uint32_t& Pos);

  std::unique_ptr<ThxFFmpegswr> FSwrCtx;
  IhxEventObjPtr FAbortEvent;
  std::shared_ptr<ThxAudioContext> FIAudioContext;
  // Lives as long as the renderer; attached while the sound is open.
  std::shared_ptr<ThxFFmpegAudiContextInput> FInput;
  ThxFFmpegAudioData FAudioFormat;
  // The converted sound not yet handed out (under FLock).
  std::vector<uint8_t> FAudioBuf;
  // The position (microseconds) of FAudioBuf's first byte.
  int64_t FAudioBufPosition = 0;
  int FAudioResult = -1;
  size_t FAudioBufIndex = 0;
  std::atomic<bool> FAudioValid{false};
  // On the audio thread: playing at the last fill.
  bool FWasPlaying = false;
  // A flush asks the output to drop what it holds.
  std::atomic<bool> FDiscardOutput{false};
  // When the last sound handed out is heard (AudioNowUs time).
  std::atomic<int64_t> FSoundHeardUntil{0};
};

}  // namespace zv
