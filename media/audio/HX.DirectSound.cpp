/*
 * Keeps an audio output fed from its own thread. The calls build on each other: OpenDefaultDevice
 * sets FOutput, InitFormat needs it and sets the chunk size, and Play does nothing until both are
 * there. From then on AudioLoop locks a chunk, has it filled and unlocks it, until the abort flag
 * is seen.
 */
#include "HX.DirectSound.h"

#include <algorithm>
#include <cstring>

#include "HX.LogList.h"

namespace zv {

ThxDirectSound::ThxDirectSound() {
  FDSAudioThread = NewThread<ThxThreadLoopProc>(true);
  FDSAudioThread->SetName("DSAudio");
  FDSAudioThread->SetPriority(TThreadPriority::TimeCritical);
  FDSAudioThread->SetOnLoop([this] { AudioLoop(); });
  FAbortEvent = FDSAudioThread->AbortEvent();
}

// A subclass that overrides FillChunk has to stop the thread in its own destructor, since its part
// of the object is already gone here.
ThxDirectSound::~ThxDirectSound() {
  if (FDSAudioThread) {
    FDSAudioThread->SetAbortThread(true);
    if (FOutput) FOutput->Interrupt();
    FDSAudioThread->WaitForPause(1000);
    FDSAudioThread.reset();
  }
  FOutput.reset();
}

bool ThxDirectSound::OpenDefaultDevice() {
  if (FOutput) return true;
  std::unique_ptr<IhxAudioOutput> output = CreateAudioOutput();
  // The default output comes connected; a factory's may still need it.
  if (!output || (!output->IsDevice() && !output->OpenDevice())) return false;
  if (!output->IsDevice())
    if (ThxLogList* log = GlobalLogList()) log->AddList({u"Audio", u"No Audio Device"});
  FOutput = std::move(output);
  return true;
}

bool ThxDirectSound::InitFormat(const ThxDSAudioFormat& Format) {
  // Refused while playing, because the audio thread reads FCallBack without a lock.
  if (!FOutput || FPlaying.load()) return false;
  ThxAudioContextFormat format;
  if (Format.Format == 1)
    format.Format = acfPCM;
  else if (Format.Format == 3 && Format.BitsPerSample == 32)
    format.Format = acfFloat;
  else
    return false;
  format.Channels = Format.Channels;
  format.Frequency = Format.Frequency;
  format.Samples = Format.Samples;
  format.BitsPerSample = Format.BitsPerSample;
  // The output is asked before any member changes, so a refused format leaves this object's
  // earlier one in place.
  if (format.ChunkBytes() == 0 || format.Frequency == 0 || !FOutput->InitFormat(format)) return false;
  FFormat = format;
  FAudioBytesPerFrame = format.ChunkBytes();
  FBufferBytes = FAudioBytesPerFrame * kNumBuffer;
  FCallBack = Format.CallBack;
  return true;
}

void ThxDirectSound::Play() {
  if (!FOutput || FAudioBytesPerFrame == 0) return;
  // SetVolume passes on only changed values, and only to an output that exists, so the stored
  // volume is sent again here.
  FOutput->SetVolume(FVolume.load());
  FDSAudioThread->SetAbortThread(false);
  FDSAudioThread->UnPauseThread();
  FPlaying.store(true);
}

void ThxDirectSound::Stop() { Pause(); }

void ThxDirectSound::Pause() {
  // The flag is set before the interrupt: a lock that is cut short returns to AudioLoop, which
  // must find the flag or it would wait for another chunk.
  FDSAudioThread->SetAbortThread(true);
  if (FOutput) FOutput->Interrupt();
  FDSAudioThread->WaitForPause(1000);
  FPlaying.store(false);
}

void ThxDirectSound::SetVolume(int32_t Value) {
  Value = std::clamp(Value, 0, 100);
  if (FVolume.exchange(Value) == Value) return;
  if (FOutput) FOutput->SetVolume(Value);
}

bool ThxDirectSound::GetAbortThread() const { return FDSAudioThread->GetAbortThread(); }

void ThxDirectSound::FillChunk(uint8_t* Data, uint32_t Bytes) { std::memset(Data, 0, Bytes); }

void ThxDirectSound::AudioLoop() {
  while (!FDSAudioThread->GetAbortThread()) {
    void* data = nullptr;
    uint32_t bytes = 0;
    if (!FOutput->LockNextChunk(data, bytes)) continue;
    uint8_t* chunk = static_cast<uint8_t*>(data);
    // An exception must not leave the thread's loop. The chunk then goes out as silence, and every
    // successful lock still gets its unlock.
    try {
      if (FCallBack)
        FCallBack(chunk, bytes);
      else
        FillChunk(chunk, bytes);
    } catch (...) {
      std::memset(chunk, 0, bytes);
    }
    FOutput->UnlockChunk(data, bytes);
  }
}

}  // namespace zv
