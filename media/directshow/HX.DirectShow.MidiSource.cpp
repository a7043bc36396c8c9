/*
 * Parses a MIDI file's chunks and tempo events to learn its length, then lets FluidSynth play the
 * same file into timed PCM blocks. Load measures the file, builds the synth and player, and only
 * then gives the output pin its media type. Pause from the stopped state starts a thread that
 * renders and delivers block by block; Stop ends that thread, and a seek ends it before moving the
 * player. A seek parses the file again to turn a time into the tick the player needs.
 */
#include "HX.DirectShow.MidiSource.h"

#include <fluidsynth.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "HX.LogList.h"
#include "HX.Strings.h"
#include "Platform.Thread.h"

namespace zv {

const TGUID CLSID_MidiSource{0x5A560010, 0x4D49, 0x4449, {0x46, 0x4C, 0x55, 0x49, 0x44, 0x00, 0x00, 0x01}};

namespace {

constexpr uint32_t kRate = 44100;
constexpr int kBlockFrames = 1024;
const char* const kDefaultSoundFont = "/usr/share/sounds/sf2/default-GM.sf2";

std::mutex gSoundFontLock;
std::string gSoundFont;

// The parts of a standard MIDI file the duration needs.
struct TMidiMap {
  int Division = 480;
  int EndTick = 0;
  std::map<int, uint32_t> Tempos;  // tick -> microseconds a quarter
};

// Builds a number from 7-bit groups, high group first, where a set top bit means another byte
// follows: 0x81 0x48 gives (1 << 7) | 72 = 200. Four bytes at most are taken, and at End the value
// read so far is returned.
uint32_t ReadVar(const std::vector<uint8_t>& D, size_t& P, size_t End) {
  uint32_t v = 0;
  for (int i = 0; i < 4 && P < End; ++i) {
    const uint8_t b = D[P++];
    v = (v << 7) | (b & 0x7F);
    if (!(b & 0x80)) break;
  }
  return v;
}

bool ReadMap(const std::string& FileName, TMidiMap& Map) {
  std::ifstream in(FileName, std::ios::binary);
  std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (d.size() < 14 || std::string(d.begin(), d.begin() + 4) != "MThd") return false;
  const int tracks = (d[10] << 8) | d[11];
  const int division = (d[12] << 8) | d[13];
  if (division & 0x8000) return false;  // SMPTE time is not read here
  // A division of zero falls back to 480, since TimeOfTick divides by it.
  Map.Division = division > 0 ? division : 480;
  // The header's own length field is used, so a header longer than six bytes is stepped over
  // correctly.
  size_t pos = 8 + ((size_t(d[4]) << 24) | (d[5] << 16) | (d[6] << 8) | d[7]);
  for (int t = 0; t < tracks && pos + 8 <= d.size(); ++t) {
    const size_t length = (size_t(d[pos + 4]) << 24) | (d[pos + 5] << 16) | (d[pos + 6] << 8) | d[pos + 7];
    const bool track = std::string(d.begin() + ptrdiff_t(pos), d.begin() + ptrdiff_t(pos) + 4) == "MTrk";
    size_t p = pos + 8;
    const size_t end = std::min(d.size(), p + length);
    // The next chunk's position is fixed before the events are read, so leaving a track early or
    // skipping past its end cannot shift the following chunk.
    pos = p + length;
    if (!track) continue;
    int tick = 0;
    uint8_t status = 0;
    while (p < end) {
      tick += int(ReadVar(d, p, end));
      if (p >= end) break;
      // A byte without the top bit is already data: the previous status stays in force and the
      // byte is not consumed here.
      if (d[p] & 0x80) status = d[p++];
      if (status == 0xFF) {
        if (p >= end) break;
        const uint8_t type = d[p++];
        const uint32_t len = ReadVar(d, p, end);
        // Three bytes make the tempo: 07 A1 20 is 500000 microseconds a quarter, or 120 beats a
        // minute. Tempos from different tracks land in one map; a later one at the same tick
        // replaces the earlier.
        if (type == 0x51 && len == 3 && p + 3 <= end) Map.Tempos[tick] = (d[p] << 16) | (d[p + 1] << 8) | d[p + 2];
        p += len;
        if (type == 0x2F) break;
      } else if (status == 0xF0 || status == 0xF7) {
        p += ReadVar(d, p, end);
      } else {
        const uint8_t kind = status & 0xF0;
        // Program change and channel pressure carry one data byte, the other channel messages two.
        // A wrong size here would misread every later event of the track.
        p += (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
      }
    }
    Map.EndTick = std::max(Map.EndTick, tick);
  }
  return true;
}

// Walks the tempo map: the time of a tick, or the tick of a time.
int64_t TimeOfTick(const TMidiMap& Map, int Tick) {
  int64_t time = 0;
  int last = 0;
  uint32_t tempo = 500000;
  // Adds up the stretches between tempo changes. With 480 ticks a quarter, 500000 at first and
  // 250000 from tick 480, tick 960 lies at 5000000 + 2500000 = 7500000 units. A change at Tick
  // itself does not count, as it only affects what follows.
  for (const auto& [tick, value] : Map.Tempos) {
    if (tick >= Tick) break;
    time += int64_t(tick - last) * tempo * 10 / Map.Division;
    last = tick;
    tempo = value;
  }
  return time + int64_t(Tick - last) * tempo * 10 / Map.Division;
}

// Binary search for the first tick whose time is not before Time, which works because TimeOfTick
// never decreases. A time past the end gives EndTick, a time of zero or less gives 0.
int TickOfTime(const TMidiMap& Map, int64_t Time) {
  int lo = 0, hi = Map.EndTick;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (TimeOfTick(Map, mid) < Time) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

}  // namespace

void SetMidiSoundFont(const std::string& FileName) {
  std::lock_guard guard(gSoundFontLock);
  gSoundFont = FileName;
}

std::string MidiSoundFont() {
  std::lock_guard guard(gSoundFontLock);
  return gSoundFont.empty() ? kDefaultSoundFont : gSoundFont;
}

bool MidiFileDuration(const std::string& FileName, int64_t& Duration) {
  TMidiMap map;
  if (!ReadMap(FileName, map)) return false;
  Duration = TimeOfTick(map, map.EndTick);
  return true;
}

bool MidiFileTickAt(const std::string& FileName, int64_t Time, int& Tick) {
  TMidiMap map;
  if (!ReadMap(FileName, map)) return false;
  Tick = TickOfTime(map, Time);
  return true;
}

ThxMidiSourceFilter::ThxMidiSourceFilter() : ThxSeekingSource(u"MIDI Source", CLSID_MidiSource) {
  FOut = AddOutputPin(u"Output");
}

ThxMidiSourceFilter::~ThxMidiSourceFilter() {
  // The thread uses the synth and player, so it has to be joined before they are deleted.
  StopStreaming();
  CloseSynth();
}

bool ThxMidiSourceFilter::ReadsFile(const std::u16string& FileName) {
  int64_t duration;
  return MidiFileDuration(Utf16ToUtf8(FileName), duration);
}

HRESULT ThxMidiSourceFilter::Load(const std::u16string& FileName, const ThxAMMediaType*) {
  const std::string file = Utf16ToUtf8(FileName);
  int64_t duration = 0;
  // The file is checked before any field changes, so a refused file leaves the previous name and
  // duration in place.
  if (!MidiFileDuration(file, duration)) return VFW_E_UNKNOWN_FILE_TYPE;
  {
    std::lock_guard guard(FSourceLock);
    FFileName = file;
    FDuration = duration;
  }
  // OpenSynth takes FSourceLock itself, and the mutex is not recursive, hence the closed scope
  // above.
  if (!OpenSynth()) {
    if (ThxLogList* log = GlobalLogList())
      log->AddList({u"MIDI Source", u"No General MIDI soundfont at " + Utf8ToUtf16(MidiSoundFont()) +
                                        u": " + FileName + u" cannot be rendered"});
    return S_OK;
  }
  FOut->AddMediaType(AudioPCMType(kRate, 2));
  return S_OK;
}

bool ThxMidiSourceFilter::OpenSynth() {
  std::lock_guard guard(FSourceLock);
  fluid_settings_t* settings = new_fluid_settings();
  fluid_settings_setnum(settings, "synth.sample-rate", kRate);
  // Ties the player's progress to the samples rendered instead of a system timer, so the music
  // advances exactly as far as Loop asks for audio.
  fluid_settings_setstr(settings, "player.timing-source", "sample");
  fluid_synth_t* synth = new_fluid_synth(settings);
  if (!synth || fluid_synth_sfload(synth, MidiSoundFont().c_str(), 1) == FLUID_FAILED) {
    if (synth) delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return false;
  }
  fluid_player_t* player = new_fluid_player(synth);
  if (!player || fluid_player_add(player, FFileName.c_str()) != FLUID_OK) {
    if (player) delete_fluid_player(player);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return false;
  }
  // The fields are set only when everything succeeded; each failure above frees what it had made,
  // so a non-null FPlayer implies a usable synth.
  FSettings = settings;
  FSynth = synth;
  FPlayer = player;
  return true;
}

void ThxMidiSourceFilter::CloseSynth() {
  std::lock_guard guard(FSourceLock);
  // Taken down in reverse order of creation: the player uses the synth, and the synth uses the
  // settings.
  if (FPlayer) {
    fluid_player_stop(static_cast<fluid_player_t*>(FPlayer));
    delete_fluid_player(static_cast<fluid_player_t*>(FPlayer));
  }
  if (FSynth) delete_fluid_synth(static_cast<fluid_synth_t*>(FSynth));
  if (FSettings) delete_fluid_settings(static_cast<fluid_settings_t*>(FSettings));
  FPlayer = FSynth = FSettings = nullptr;
}

HRESULT ThxMidiSourceFilter::Pause() {
  // Read before the base class changes the state. Only a start from stopped launches the thread;
  // pausing a running graph leaves it alive.
  const bool starting = State() == State_Stopped;
  ThxSeekingSource::Pause();
  if (starting) StartStreaming();
  return S_OK;
}

HRESULT ThxMidiSourceFilter::Stop() {
  StopStreaming();
  return ThxSeekingSource::Stop();
}

void ThxMidiSourceFilter::StartStreaming() {
  {
    std::lock_guard guard(FSourceLock);
    if (!FPlayer || FThread.joinable()) return;
    fluid_player_play(static_cast<fluid_player_t*>(FPlayer));
  }
  // Sent before the thread exists, so the segment reaches the peer ahead of its first sample.
  DeliverNewSegment(FOut, FSegmentStart, FStopPosition);
  FQuit = false;
  FThread = std::thread([this] {
    platform::SetCurrentThreadName("GraphMidi");
    Loop();
  });
}

void ThxMidiSourceFilter::StopStreaming() {
  // The order matters: the quit flag first, then the flush that wakes a renderer blocking our
  // Deliver, then the join. Without the flush the join could wait until the sample's time came.
  // The flush ends only when no old block can still arrive.
  FQuit = true;
  DeliverBeginFlush(FOut);
  if (FThread.joinable()) FThread.join();
  DeliverEndFlush(FOut);
}

void ThxMidiSourceFilter::Loop() {
  int64_t time = 0;
  while (!FQuit) {
    ThxGraphSample sample;
    {
      std::lock_guard guard(FSourceLock);
      auto* player = static_cast<fluid_player_t*>(FPlayer);
      if (fluid_player_get_status(player) != FLUID_PLAYER_PLAYING) break;
      // Sample times count from the segment start, so that start is added before comparing with
      // the file position. A negative stop position means play to the end.
      if (FStopPosition >= 0 && FSegmentStart + time >= FStopPosition) break;
      sample.Data.resize(size_t(kBlockFrames) * 4);
      auto* pcm = reinterpret_cast<int16_t*>(sample.Data.data());
      // Left and right go into one buffer, at offsets 0 and 1 with a step of 2. A frame takes 4
      // bytes, a block 4096.
      fluid_synth_write_s16(static_cast<fluid_synth_t*>(FSynth), kBlockFrames, pcm, 0, 2, pcm, 1, 2);
    }
    sample.Start = time;
    // One block lasts 1024 * 10000000 / 44100 = 232199 units, about 23 ms.
    time += int64_t(kBlockFrames) * 10000000 / kRate;
    sample.End = time;
    sample.TimeSet = true;
    if (Deliver(FOut, sample) != S_OK && Flushing()) break;
  }
  // A thread told to quit stays silent, so a stop or seek is not taken for the end of the music.
  if (!FQuit) DeliverEndOfStream(FOut);
}

// Runs with FSourceLock held by SetPositions and the thread already joined, so it must not lock
// again. StartStreaming sets a newly made player going afterwards.
HRESULT ThxMidiSourceFilter::SeekSource(int64_t Target) {
  if (!FPlayer) return E_UNEXPECTED;
  int tick = 0;
  MidiFileTickAt(FFileName, Target, tick);
  auto* player = static_cast<fluid_player_t*>(FPlayer);
  // A player that reached its end is made again before it can seek.
  if (fluid_player_get_status(player) != FLUID_PLAYER_PLAYING) {
    fluid_player_stop(player);
    delete_fluid_player(player);
    player = new_fluid_player(static_cast<fluid_synth_t*>(FSynth));
    fluid_player_add(player, FFileName.c_str());
    FPlayer = player;
  }
  // Silences all channels; notes held at the old position would otherwise ring on after the jump.
  fluid_synth_all_sounds_off(static_cast<fluid_synth_t*>(FSynth), -1);
  fluid_player_seek(player, tick);
  return S_OK;
}

}  // namespace zv
