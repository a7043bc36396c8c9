/*
 * Feeds an audio output from an input on a thread of its own, and holds the volume arithmetic and
 * the choice of output that go with it. AudioLoop locks a chunk, has the input fill it and hands
 * it back, until the abort flag is set. Stopping follows one order: set the abort flag, interrupt
 * the output, then wait for the thread.
 */
#include "HX.AudioContext.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "HX.AudioOutput.Pulse.h"
#include "HX.AudioOutput.Silent.h"
#include "HX.LogList.h"

namespace zv {

namespace {

std::mutex gFactoryLock;
TAudioOutputFactory gFactory;

void Log(const std::u16string& Line) {
  if (ThxLogList* log = GlobalLogList()) log->AddList({u"Audio", Line});
}

}  // namespace

int64_t AudioNowUs() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// The scale is linear in hundredths of a decibel: 100 gives 0, 50 gives -2000 and 1 gives -3960.
// Zero and below jump to -10000, and values above 100 count as 100.
int32_t VolumeAttenuation(int32_t Volume) {
  if (Volume <= 0) return -10000;
  return int32_t(std::lround((1.0 - std::min(Volume, 100) / 100.0) * -4000.0));
}

// Volume 50 becomes 10^(-2000 / 2000) = 0.1. Volume 0 is answered apart, because its attenuation
// would still leave a factor of 0.00001 and not true silence.
double VolumeGain(int32_t Volume) {
  if (Volume <= 0) return 0.0;
  return std::pow(10.0, VolumeAttenuation(Volume) / 2000.0);
}

void ApplySoftwareGain(void* Data, uint32_t Bytes, const ThxAudioContextFormat& Format, double Gain) {
  if (!Data || Gain == 1.0) return;
  if (Format.Format == acfFloat && Format.BitsPerSample == 32) {
    float* samples = static_cast<float*>(Data);
    for (uint32_t i = 0; i < Bytes / 4; ++i) samples[i] = float(samples[i] * Gain);
  } else if (Format.BitsPerSample == 16) {
    int16_t* samples = static_cast<int16_t*>(Data);
    for (uint32_t i = 0; i < Bytes / 2; ++i)
      samples[i] = int16_t(std::clamp<long>(std::lround(samples[i] * Gain), -32768, 32767));
  } else if (Gain == 0.0) {
    std::memset(Data, 0, Bytes);
  }
}

void SetAudioOutputFactory(TAudioOutputFactory Factory) {
  std::lock_guard guard(gFactoryLock);
  gFactory = std::move(Factory);
}

std::unique_ptr<IhxAudioOutput> CreateDefaultAudioOutput() {
  // Test programs set ZV_AUDIO_OUTPUT=silent so that no test reaches a real
  // sound server.
  const char* forced = std::getenv("ZV_AUDIO_OUTPUT");
  if (!forced || std::string_view(forced) != "silent") {
    auto pulse = std::make_unique<ThxAudioOutputPulse>();
    if (pulse->OpenDevice()) return pulse;
  }
  auto silent = std::make_unique<ThxAudioOutputSilent>();
  silent->OpenDevice();
  return silent;
}

std::unique_ptr<IhxAudioOutput> CreateAudioOutput() {
  TAudioOutputFactory factory;
  {
    std::lock_guard guard(gFactoryLock);
    // Copied so that the factory runs outside the lock and may itself call SetAudioOutputFactory.
    factory = gFactory;
  }
  return factory ? factory() : CreateDefaultAudioOutput();
}

// ---- The context -------------------------------------------------------------------

ThxAudioContext::ThxAudioContext(ThxAudioContextType Type) : FAudioContextType(Type) {
  FDSAudioThread = NewThread<ThxThreadLoopProc>(true);
  FDSAudioThread->SetName("DS8Audio");
  FDSAudioThread->SetPriority(TThreadPriority::TimeCritical);
  FDSAudioThread->SetOnLoop([this] { AudioLoop(); });
  FAbortEvent = FDSAudioThread->AbortEvent();
  // Such a context has no output, so PlayingChanged returns at once and GetPlaying stays false.
  if (Type == actSDL2) return;
  FOutput = CreateAudioOutput();
  if (FOutput && !FOutput->IsDevice()) Log(u"No Audio Device");
}

ThxAudioContext::~ThxAudioContext() {
  if (FDSAudioThread) {
    // The flag comes before the interrupt: the loop, woken from its wait, must already see it, or
    // it would lock again and wait on. The output is freed last because AudioLoop uses it without
    // a check.
    FDSAudioThread->SetAbortThread(true);
    if (FOutput) FOutput->Interrupt();
    FDSAudioThread->WaitForPause(1000);
    FDSAudioThread.reset();
  }
  FAbortEvent.reset();
  {
    std::lock_guard guard(FInputLock);
    FInput.reset();
  }
  FOutput.reset();
}

IhxEventObjPtr ThxAudioContext::GetAbortEvent() { return FAbortEvent; }
void ThxAudioContext::SetAbortEvent(IhxEventObjPtr Value) { FAbortEvent = std::move(Value); }

std::shared_ptr<IhxAudioInput> ThxAudioContext::GetInput() {
  std::lock_guard guard(FInputLock);
  return FInput;
}

void ThxAudioContext::SetInput(std::shared_ptr<IhxAudioInput> Value) {
  std::lock_guard guard(FInputLock);
  FInput = std::move(Value);
}

void ThxAudioContext::SetPlaying(bool Value) {
  if (FPlaying.load() == Value) return;
  PlayingChanged(Value);
}

void ThxAudioContext::SetVolume(int32_t Value) {
  Value = std::clamp(Value, 0, 100);
  if (FVolume.load() == Value) return;
  VolumeChanged(Value);
}

void ThxAudioContext::VolumeChanged(int32_t Value) {
  FVolume.store(Value);
  // While paused the output stays muted; PlayingChanged hands over the stored volume at the next
  // start.
  if (FOutput && FPlaying.load()) FOutput->SetVolume(Value);
}

void ThxAudioContext::PlayingChanged(bool Value) {
  if (!FOutput) return;
  FPlaying.store(Value);
  if (Value) {
    FOutput->SetVolume(FVolume.load());
    // The flag is still set from the last pause, and AudioLoop would leave at once if it were not
    // cleared before the thread goes on.
    FDSAudioThread->SetAbortThread(false);
    FDSAudioThread->UnPauseThread();
  } else {
    FOutput->SetVolume(0);
    FDSAudioThread->SetAbortThread(true);
    FOutput->Interrupt();
    // The sound thread never waits for the main thread, so the main thread
    // does not run its queue meanwhile: the pause comes under the callers'
    // locks (a video player's, its graph's), and queued work takes locks
    // that come before those.
    FDSAudioThread->WaitForPauseNoEvents(1000);
  }
  if (std::shared_ptr<IhxAudioInput> input = GetInput()) input->PlayingChanged(Value);
}

bool ThxAudioContext::InitFormat(const ThxAudioContextFormat& Format) {
  return FOutput && Format.ChunkBytes() > 0 && FOutput->InitFormat(Format);
}

uint32_t ThxAudioContext::AddSilence(uint32_t BufferPos, void* AudioPtr, uint32_t AudioBytes) {
  if (BufferPos >= AudioBytes) return BufferPos;
  std::memset(static_cast<uint8_t*>(AudioPtr) + BufferPos, 0, AudioBytes - BufferPos);
  return AudioBytes;
}

void ThxAudioContext::AudioLoop() {
  while (!FDSAudioThread->GetAbortThread()) {
    void* data = nullptr;
    uint32_t bytes = 0;
    if (!FOutput->LockNextChunk(data, bytes)) continue;
    // Fetched anew for each chunk, so a new input takes over at the next one. The shared pointer
    // keeps the old input alive until its chunk is handed back, even if SetInput replaces it
    // meanwhile.
    std::shared_ptr<IhxAudioInput> input = GetInput();
    try {
      if (input)
        input->FillBuffer(data, bytes);
      else
        AddSilence(0, data, bytes);
    } catch (...) {
      // Overwrites whatever the input wrote before it threw; the chunk is still locked and must go
      // back whole.
      AddSilence(0, data, bytes);
    }
    FOutput->UnlockChunk(data, bytes);
  }
}

}  // namespace zv
