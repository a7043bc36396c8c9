// The graph's MIDI source: a standard MIDI file played by FluidSynth into
// 16-bit stereo PCM at 44.1 kHz on the filter's own thread, rendered with
// fluid_synth_write_s16 into the graph's samples (FluidSynth's own audio
// driver is never used). The instruments come from the system's default
// General MIDI soundfont (the timgm6mb-soundfont package installs it);
// without one the output pin offers no type, so rendering it fails, and a
// log line says why. The duration comes from the file's own tempo map.
//
// Locks: FSourceLock (synth, player, segment) is taken by the thread around one
// block and by the public calls; never held while delivering.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "HX.DirectShow.Stream.h"

namespace zv {

extern const TGUID CLSID_MidiSource;

// The soundfont file used; "" puts the system default back (tests).
void SetMidiSoundFont(const std::string& FileName);
std::string MidiSoundFont();

// The length of a standard MIDI file in 100-ns units; false when it is not
// one.
bool MidiFileDuration(const std::string& FileName, int64_t& Duration);
// A tick of the file at a time (100-ns units), by its tempo map.
bool MidiFileTickAt(const std::string& FileName, int64_t Time, int& Tick);

class ThxMidiSourceFilter : public ThxSeekingSource, public IhxFileSourceFilter {
 public:
  ThxMidiSourceFilter();
  ~ThxMidiSourceFilter() override;

  HRESULT Load(const std::u16string& FileName, const ThxAMMediaType* Type) override;
  static bool ReadsFile(const std::u16string& FileName);

  HRESULT Stop() override;
  HRESULT Pause() override;

 protected:
  void StartStreaming() override;
  void StopStreaming() override;
  HRESULT SeekSource(int64_t Target) override;

 private:
  bool OpenSynth();
  void CloseSynth();
  void Loop();

  std::string FFileName;
  IhxPinPtr FOut;
  void* FSettings = nullptr;
  void* FSynth = nullptr;
  void* FPlayer = nullptr;
  std::atomic<bool> FQuit{false};
  std::thread FThread;
};

}  // namespace zv
