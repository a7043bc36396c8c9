/*
 * Plays chunks through a PulseAudio stream served by the library's threaded main loop, and falls
 * back to the silent output it derives from when the stream cannot be restored. The loop's
 * callbacks note what changed and signal; the audio thread, waiting in LockNextChunk, wakes and
 * does the work, such as reopening the stream. A chunk goes from LockNextChunk through the
 * caller's fill to UnlockChunk, which applies the volume, flushes if Discard asked for it, and
 * writes.
 */
#include "HX.AudioOutput.Pulse.h"

#include <pulse/pulseaudio.h>

#include <cstring>

#include "HX.LogList.h"

namespace zv {

namespace {

// Connecting, opening a stream and waiting for room share this one signal, so each of them checks
// its own condition again after every wake-up.
void Signal(pa_threaded_mainloop* Loop) { pa_threaded_mainloop_signal(Loop, 0); }

void ContextState(pa_context*, void* User) { Signal(static_cast<pa_threaded_mainloop*>(User)); }
void StreamState(pa_stream*, void* User) { Signal(static_cast<pa_threaded_mainloop*>(User)); }
void StreamWrite(pa_stream*, size_t, void* User) { Signal(static_cast<pa_threaded_mainloop*>(User)); }

class TLoopLock {
 public:
  explicit TLoopLock(pa_threaded_mainloop* Loop) : FLoop(Loop) { pa_threaded_mainloop_lock(FLoop); }
  ~TLoopLock() { pa_threaded_mainloop_unlock(FLoop); }

 private:
  pa_threaded_mainloop* FLoop;
};

}  // namespace

ThxAudioOutputPulse::ThxAudioOutputPulse() : FSinkRestored(ThxEventObj::Create(false)) {}

void ThxAudioOutputPulse::ServerInfo(pa_context*, const void* Info, void* User) {
  auto* self = static_cast<ThxAudioOutputPulse*>(User);
  const auto* info = static_cast<const pa_server_info*>(Info);
  if (!info || !info->default_sink_name) return;
  const std::string sink = info->default_sink_name;
  // The first answer only records the sink. A later, different name asks for a new stream, which
  // cannot be opened here: OpenStream waits for the loop, and this callback runs on the loop's own
  // thread.
  if (!self->FDefaultSink.empty() && sink != self->FDefaultSink) {
    self->FSinkChanged = true;
    Signal(self->FMainLoop);
  }
  self->FDefaultSink = sink;
}

void ThxAudioOutputPulse::SubscribeEvent(pa_context* Context, int Type, uint32_t Index, void* User) {
  auto* self = static_cast<ThxAudioOutputPulse*>(User);
  const int facility = Type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
  const int kind = Type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
  if (facility == PA_SUBSCRIPTION_EVENT_SERVER && kind == PA_SUBSCRIPTION_EVENT_CHANGE) {
    // The event does not carry the new default sink, so it is asked for and ServerInfo compares
    // it. Dropping the operation's reference does not cancel it.
    if (pa_operation* op = pa_context_get_server_info(
            Context, [](pa_context* C, const pa_server_info* I, void* U) { ServerInfo(C, I, U); }, self))
      pa_operation_unref(op);
  } else if (facility == PA_SUBSCRIPTION_EVENT_SINK && kind == PA_SUBSCRIPTION_EVENT_REMOVE && self->FStream &&
             pa_stream_get_device_index(self->FStream) == Index) {
    self->FSinkChanged = true;
    Signal(self->FMainLoop);
  }
}

ThxAudioOutputPulse::~ThxAudioOutputPulse() {
  if (!FMainLoop) return;
  // Stopped first and without the lock, as the library demands; after that no callback can run, so
  // the stream and then its context are taken down unlocked.
  pa_threaded_mainloop_stop(FMainLoop);
  CloseStream();
  Disconnect();
  pa_threaded_mainloop_free(FMainLoop);
}

bool ThxAudioOutputPulse::OpenDevice() {
  if (!FMainLoop) {
    FMainLoop = pa_threaded_mainloop_new();
    if (!FMainLoop) return false;
    if (pa_threaded_mainloop_start(FMainLoop) < 0) {
      pa_threaded_mainloop_free(FMainLoop);
      FMainLoop = nullptr;
      return false;
    }
  }
  TLoopLock lock(FMainLoop);
  FValid = Connect();
  return FValid.load();
}

// The caller holds the loop lock, which pa_threaded_mainloop_wait gives up only while it waits, so
// a state change between the check and the wait cannot be missed.
bool ThxAudioOutputPulse::Connect() {
  Disconnect();
  FContext = pa_context_new(pa_threaded_mainloop_get_api(FMainLoop), "Zevarinthal");
  if (!FContext) return false;
  pa_context_set_state_callback(FContext, ContextState, FMainLoop);
  if (pa_context_connect(FContext, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    Disconnect();
    return false;
  }
  for (;;) {
    const pa_context_state_t state = pa_context_get_state(FContext);
    if (state == PA_CONTEXT_READY) {
      pa_context_set_subscribe_callback(
          FContext, [](pa_context* C, pa_subscription_event_type_t T, uint32_t I, void* U) { SubscribeEvent(C, T, I, U); },
          this);
      if (pa_operation* op = pa_context_subscribe(
              FContext, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER), nullptr, nullptr))
        pa_operation_unref(op);
      if (pa_operation* op = pa_context_get_server_info(
              FContext, [](pa_context* C, const pa_server_info* I, void* U) { ServerInfo(C, I, U); }, this))
        pa_operation_unref(op);
      return true;
    }
    if (!PA_CONTEXT_IS_GOOD(state)) {
      Disconnect();
      return false;
    }
    pa_threaded_mainloop_wait(FMainLoop);
  }
}

void ThxAudioOutputPulse::Disconnect() {
  if (!FContext) return;
  pa_context_set_state_callback(FContext, nullptr, nullptr);
  pa_context_set_subscribe_callback(FContext, nullptr, nullptr);
  pa_context_disconnect(FContext);
  pa_context_unref(FContext);
  FContext = nullptr;
}

bool ThxAudioOutputPulse::InitFormat(const ThxAudioContextFormat& Format) {
  // The base takes the format even if the stream then fails, because the fallback paths run
  // through it.
  if (!ThxAudioOutputSilent::InitFormat(Format)) return false;
  if (!FMainLoop || !FValid.load() || FBroken.load()) return false;
  if (Format.Channels == 0 || Format.Channels > PA_CHANNELS_MAX) return false;
  if (!(Format.BitsPerSample == 16 || (Format.Format == acfFloat && Format.BitsPerSample == 32))) return false;
  TLoopLock lock(FMainLoop);
  FPulseFormat = Format;
  // Holds the bytes of a whole chunk, not of one frame: 16-bit stereo with 1024 samples gives 2 x
  // 2 x 1024 = 4096.
  FAudioBytesPerFrame = Format.ChunkBytes();
  FOwnChunk.assign(FAudioBytesPerFrame, 0);
  return OpenStream();
}

bool ThxAudioOutputPulse::OpenStream() {
  CloseStream();
  if (!FContext || pa_context_get_state(FContext) != PA_CONTEXT_READY) return false;
  pa_sample_spec sampleFormat{};
  sampleFormat.format = FPulseFormat.Format == acfFloat ? PA_SAMPLE_FLOAT32LE : PA_SAMPLE_S16LE;
  sampleFormat.rate = FPulseFormat.Frequency;
  sampleFormat.channels = uint8_t(FPulseFormat.Channels);
  FStream = pa_stream_new(FContext, "Zevarinthal player", &sampleFormat, nullptr);
  if (!FStream) return false;
  pa_stream_set_state_callback(FStream, StreamState, FMainLoop);
  pa_stream_set_write_callback(FStream, StreamWrite, FMainLoop);
  pa_buffer_attr attr{};
  attr.maxlength = uint32_t(-1);
  attr.tlength = kNumBuffer * FAudioBytesPerFrame;
  // Playing starts with the first chunk (also again after a flush), so that
  // a chunk is heard after the sink's delay and what is queued before it.
  attr.prebuf = FAudioBytesPerFrame;
  attr.minreq = FAudioBytesPerFrame;
  attr.fragsize = uint32_t(-1);
  // ADJUST_LATENCY makes the target length cover the sink's share of the latency too. The two
  // timing flags keep the delay figures current, so LockNextChunk can read the latency without
  // asking the server and waiting.
  const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_AUTO_TIMING_UPDATE |
                                       PA_STREAM_INTERPOLATE_TIMING);
  // No device is named, so the server picks the sink; this is how a reopened stream can move to a
  // new default.
  if (pa_stream_connect_playback(FStream, nullptr, &attr, flags, nullptr, nullptr) < 0) {
    CloseStream();
    return false;
  }
  for (;;) {
    const pa_stream_state_t state = pa_stream_get_state(FStream);
    if (state == PA_STREAM_READY) return true;
    if (!PA_STREAM_IS_GOOD(state)) {
      CloseStream();
      return false;
    }
    pa_threaded_mainloop_wait(FMainLoop);
  }
}

void ThxAudioOutputPulse::CloseStream() {
  if (!FStream) return;
  pa_stream_set_state_callback(FStream, nullptr, nullptr);
  pa_stream_set_write_callback(FStream, nullptr, nullptr);
  pa_stream_disconnect(FStream);
  pa_stream_unref(FStream);
  FStream = nullptr;
}

bool ThxAudioOutputPulse::StreamGood() const {
  return FContext && FStream && pa_context_get_state(FContext) == PA_CONTEXT_READY &&
         pa_stream_get_state(FStream) == PA_STREAM_READY;
}

bool ThxAudioOutputPulse::Restore() {
  if (ThxLogList* log = GlobalLogList()) log->AddList({u"Audio", u"PulseAudio stream lost: restore"});
  // A live context is kept and only the stream is made anew. When this fails, FBroken sends later
  // calls to the silent output, so the audio thread is still paced.
  if ((FContext && pa_context_get_state(FContext) == PA_CONTEXT_READY) || Connect())
    if (OpenStream()) return true;
  FBroken = true;
  if (ThxLogList* log = GlobalLogList()) log->AddList({u"Audio", u"No Audio Device"});
  return false;
}

bool ThxAudioOutputPulse::LockNextChunk(void*& Data, uint32_t& Bytes) {
  if (!FMainLoop || !FValid.load() || FBroken.load()) return ThxAudioOutputSilent::LockNextChunk(Data, Bytes);
  TLoopLock lock(FMainLoop);
  if (!StreamGood() && !Restore()) return false;
  while (!FInterrupted) {
    if (FSinkChanged) {
      FSinkChanged = false;
      if (ThxLogList* log = GlobalLogList()) log->AddList({u"Audio", u"PulseAudio sink changed: restore"});
      if (!OpenStream() && !Restore()) return false;
      FSinkRestored->SetEvent();
    }
    if (!StreamGood() && !Restore()) return false;
    // With 4096-byte chunks, 3000 writable bytes mean another wait and 4096 end it. The error
    // value size_t(-1) would pass as a huge amount of room, so it is ruled out first.
    const size_t writable = pa_stream_writable_size(FStream);
    if (writable != size_t(-1) && writable >= FAudioBytesPerFrame) break;
    pa_threaded_mainloop_wait(FMainLoop);
  }
  if (FInterrupted) {
    FInterrupted = false;
    return false;
  }
  size_t size = FAudioBytesPerFrame;
  void* memory = nullptr;
  // The library may offer less room than asked for, but the caller gets a whole chunk, so a short
  // offer is given back and FOwnChunk is used.
  FOwnChunkUsed = pa_stream_begin_write(FStream, &memory, &size) < 0 || !memory || size < FAudioBytesPerFrame;
  if (FOwnChunkUsed) {
    if (memory) pa_stream_cancel_write(FStream);
    memory = FOwnChunk.data();
  }
  Data = memory;
  Bytes = FAudioBytesPerFrame;
  pa_usec_t latency = 0;
  int negative = 0;
  // Read before the chunk is written, so the latency is the delay of its first sample: at 5000000
  // us with a latency of 40000 us it is heard at 5040000. A negative latency counts as none, and a
  // failed query gives 0, unknown.
  FHeardAt = pa_stream_get_latency(FStream, &latency, &negative) >= 0 ? AudioNowUs() + (negative ? 0 : int64_t(latency))
                                                                     : 0;
  return true;
}

int64_t ThxAudioOutputPulse::ChunkHeardAt() {
  if (!FMainLoop || !FValid.load() || FBroken.load()) return ThxAudioOutputSilent::ChunkHeardAt();
  return FHeardAt;
}

void ThxAudioOutputPulse::Discard() {
  if (!FMainLoop || !FValid.load() || FBroken.load()) {
    ThxAudioOutputSilent::Discard();
    return;
  }
  TLoopLock lock(FMainLoop);
  if (!FStream) return;
  // Only noted here; UnlockChunk flushes right before it writes, so the chunk now being filled is
  // not thrown away.
  FFlush = true;
  // What is left after the flush: the sink's own delay.
  const pa_timing_info* timing = pa_stream_get_timing_info(FStream);
  // The queued sound no longer counts: with 20000 us in the sink and 1000 us of transport, the
  // chunk is heard 21000 us from now.
  FHeardAt = AudioNowUs() + (timing ? int64_t(timing->sink_usec + timing->transport_usec) : 0);
}

void ThxAudioOutputPulse::UnlockChunk(void* Data, uint32_t Bytes) {
  if (!FMainLoop || !FValid.load() || FBroken.load() || !FStream) {
    ThxAudioOutputSilent::UnlockChunk(Data, Bytes);
    return;
  }
  // Done before the lock is taken, so that scaling the samples does not hold up the loop's thread.
  ApplySoftwareGain(Data, Bytes, FPulseFormat, VolumeGain(Volume()));
  TLoopLock lock(FMainLoop);
  if (!FStream) return;
  if (FFlush) {
    FFlush = false;
    if (pa_operation* op = pa_stream_flush(FStream, nullptr, nullptr)) pa_operation_unref(op);
  }
  // Memory of our own is copied by the library; memory from begin_write is
  // the library's already.
  if (pa_stream_write(FStream, Data, Bytes, nullptr, 0, PA_SEEK_RELATIVE) < 0 && !FOwnChunkUsed)
    pa_stream_cancel_write(FStream);
}

void ThxAudioOutputPulse::Interrupt() {
  ThxAudioOutputSilent::Interrupt();
  if (!FMainLoop) return;
  TLoopLock lock(FMainLoop);
  // Set under the lock, so a waiter cannot miss it between its check and its wait. Set while no
  // one waits, it stays and ends the next wait in LockNextChunk.
  FInterrupted = true;
  Signal(FMainLoop);
}

uint64_t ThxAudioOutputPulse::Latency() {
  if (!FMainLoop || !FStream) return 0;
  TLoopLock lock(FMainLoop);
  pa_usec_t usec = 0;
  int negative = 0;
  if (pa_stream_get_latency(FStream, &usec, &negative) < 0 || negative) return 0;
  return usec;
}

}  // namespace zv
