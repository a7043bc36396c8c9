// The audio output on a PulseAudio server (or PipeWire's PulseAudio
// server): one playback stream on a threaded main loop, its buffer 8 chunks
// long. LockNextChunk waits until the server can take a whole chunk and
// hands out memory from pa_stream_begin_write; UnlockChunk applies the
// volume's gain and writes it with pa_stream_write.
//
// A stream or server failure reopens the connection and the stream once
// ("restore"); when that fails too, the output goes on as the silent output
// (paced by the clock, IsDevice false) so that the player's sound still
// runs out and its file ends.
//
// A change of the server's default sink, or the removal of the stream's
// sink, arrives as a subscription event and reopens the stream on the
// default sink ("restore" again), so the sound follows the user's choice.
//
// Timing: a locked chunk is heard after the stream's latency as of the lock
// (what is queued in the stream and the sink's delay, interpolated between
// the server's timing updates); Discard flushes the stream before the chunk
// is written, which is then heard after the sink's delay alone.
//
// The server is the one libpulse finds (PULSE_SERVER, the user's runtime
// folder); it is never spawned.
//
// Threads: LockNextChunk and UnlockChunk on the audio thread, under the main
// loop's lock while they talk to the server; the stream's callbacks run on
// the main loop's thread and only signal. Interrupt takes the main loop's
// lock briefly.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "HX.AudioOutput.Silent.h"

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;

namespace zv {

class ThxAudioOutputPulse : public ThxAudioOutputSilent {
 public:
  ThxAudioOutputPulse();
  ~ThxAudioOutputPulse() override;

  bool OpenDevice() override;
  bool InitFormat(const ThxAudioContextFormat& Format) override;
  bool LockNextChunk(void*& Data, uint32_t& Bytes) override;
  void UnlockChunk(void* Data, uint32_t Bytes) override;
  void Interrupt() override;
  bool IsDevice() const override { return FValid.load() && !FBroken.load(); }
  int64_t ChunkHeardAt() override;
  void Discard() override;

  // The stream's latency in microseconds (0 when unknown).
  uint64_t Latency();
  // Set each time a sink change reopened the stream; reset by the caller.
  const IhxEventObjPtr& SinkRestoredEvent() const { return FSinkRestored; }

 private:
  bool Connect();
  bool OpenStream();
  void CloseStream();
  void Disconnect();
  bool StreamGood() const;
  // Reopens once; false (and broken from then on) when that fails.
  bool Restore();
  // On the main loop's thread: subscription events and server answers.
  static void SubscribeEvent(pa_context* Context, int Type, uint32_t Index, void* User);
  static void ServerInfo(pa_context* Context, const void* Info, void* User);

  pa_threaded_mainloop* FMainLoop = nullptr;
  pa_context* FContext = nullptr;
  pa_stream* FStream = nullptr;
  ThxAudioContextFormat FPulseFormat;
  uint32_t FAudioBytesPerFrame = 0;
  std::vector<uint8_t> FOwnChunk;
  bool FOwnChunkUsed = false;
  bool FInterrupted = false;
  // The locked chunk's time (0 unknown), and a flush due before its write.
  int64_t FHeardAt = 0;
  bool FFlush = false;
  std::atomic<bool> FValid{false};
  std::atomic<bool> FBroken{false};
  // Under the main loop's lock: the default sink last seen, and a sink
  // change not yet followed.
  std::string FDefaultSink;
  bool FSinkChanged = false;
  IhxEventObjPtr FSinkRestored;
};

}  // namespace zv
