// A stand-in for the NDI runtime "libndi.so.5", for tests and the probe.
//
// Sources come from the control file named by ZV_FAKE_NDI_SOURCES (one
// UTF-8 name a line, read at each look). Senders pace like the runtime
// with clocking on: a video send returns at the next frame time of the
// frame's rate, an audio send at the time its samples end, both on the
// monotonic clock. What was sent is counted per process and read back
// with the fake's own zv_fake_ndi_counts. Built in variants: one whose
// initialize fails (ZV_FAKE_NDI_INIT_FAILS) and, by its link script, one
// lacking an entry point.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "HX.NewTekNDI.h"

using namespace zv;
using Clock = std::chrono::steady_clock;

namespace {

struct FakeFinder {
  std::vector<std::string> Names;  // as last handed out
  std::vector<TNDIlib_source> Sources;
};

std::vector<std::string> ReadSources() {
  std::vector<std::string> names;
  if (const char* file = std::getenv("ZV_FAKE_NDI_SOURCES")) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) names.push_back(line);
  }
  return names;
}

struct FakeSender {
  std::string Name;
  bool ClockVideo = false, ClockAudio = false;
  Clock::time_point Start = Clock::now();
  long long VideoFrames = 0, AudioFrames = 0;
  double VideoTime = 0, AudioTime = 0;  // seconds sent
};

std::mutex gLock;
long long gVideoFrames = 0, gAudioFrames = 0, gMetadata = 0;

void WaitUntil(const FakeSender& S, double Seconds) {
  std::this_thread::sleep_until(
      S.Start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(Seconds)));
}

}  // namespace

extern "C" {

bool NDIlib_initialize() {
#ifdef ZV_FAKE_NDI_INIT_FAILS
  return false;
#else
  return true;
#endif
}
void NDIlib_destroy() {}
const char* NDIlib_version() { return "fake 5"; }

NDIlib_find_instance_t NDIlib_find_create_v2(const TNDIlib_find_create*) { return new FakeFinder; }
void NDIlib_find_destroy(NDIlib_find_instance_t F) { delete static_cast<FakeFinder*>(F); }
// True when the sources differ from those last handed out (no wait: the
// control file is looked at once).
bool NDIlib_find_wait_for_sources(NDIlib_find_instance_t F, uint32_t) {
  return ReadSources() != static_cast<FakeFinder*>(F)->Names;
}
const TNDIlib_source* NDIlib_find_get_current_sources(NDIlib_find_instance_t F, uint32_t* Count) {
  auto* finder = static_cast<FakeFinder*>(F);
  finder->Names = ReadSources();
  finder->Sources.clear();
  for (const std::string& name : finder->Names) finder->Sources.push_back({name.c_str(), "127.0.0.1:5961"});
  if (Count) *Count = uint32_t(finder->Sources.size());
  return finder->Sources.data();
}

NDIlib_recv_instance_t NDIlib_recv_create_v3(const TNDIlib_recv_create_v3*) { return new int(0); }
void NDIlib_recv_destroy(NDIlib_recv_instance_t R) { delete static_cast<int*>(R); }
void NDIlib_recv_connect(NDIlib_recv_instance_t, const TNDIlib_source*) {}
NDIlib_frame_type_e NDIlib_recv_capture_v2(NDIlib_recv_instance_t, TNDIlib_video_frame_v2*,
                                           TNDIlib_audio_frame_v2*, TNDIlib_metadata_frame*, uint32_t) {
  return NDIlib_frame_type_none;
}
void NDIlib_recv_free_video_v2(NDIlib_recv_instance_t, const TNDIlib_video_frame_v2*) {}
void NDIlib_recv_free_audio_v2(NDIlib_recv_instance_t, const TNDIlib_audio_frame_v2*) {}
void NDIlib_recv_free_metadata(NDIlib_recv_instance_t, const TNDIlib_metadata_frame*) {}

NDIlib_send_instance_t NDIlib_send_create(const TNDIlib_send_create* C) {
  auto* s = new FakeSender;
  s->Name = C && C->p_ndi_name ? C->p_ndi_name : "";
  s->ClockVideo = C && C->clock_video;
  s->ClockAudio = C && C->clock_audio;
  return s;
}
void NDIlib_send_destroy(NDIlib_send_instance_t S) { delete static_cast<FakeSender*>(S); }
void NDIlib_send_send_video_async_v2(NDIlib_send_instance_t S, const TNDIlib_video_frame_v2* F) {
  auto* s = static_cast<FakeSender*>(S);
  if (!F) return;  // lets go of the last frame
  if (s->ClockVideo && F->frame_rate_N > 0) {
    s->VideoTime += double(F->frame_rate_D) / F->frame_rate_N;
    WaitUntil(*s, s->VideoTime);
  }
  std::lock_guard guard(gLock);
  ++gVideoFrames;
}
void NDIlib_send_send_audio_v2(NDIlib_send_instance_t S, const TNDIlib_audio_frame_v2* F) {
  auto* s = static_cast<FakeSender*>(S);
  if (!F) return;
  if (s->ClockAudio && F->sample_rate > 0) {
    s->AudioTime += double(F->no_samples) / F->sample_rate;
    WaitUntil(*s, s->AudioTime);
  }
  std::lock_guard guard(gLock);
  ++gAudioFrames;
}
void NDIlib_send_add_connection_metadata(NDIlib_send_instance_t, const TNDIlib_metadata_frame*) {
  std::lock_guard guard(gLock);
  ++gMetadata;
}

// What the senders of this process sent.
void zv_fake_ndi_counts(long long* Video, long long* Audio, long long* Metadata) {
  std::lock_guard guard(gLock);
  *Video = gVideoFrames;
  *Audio = gAudioFrames;
  *Metadata = gMetadata;
}

// The entry points the program binds and never calls.
#define ZV_FAKE_NDI_1(name)
#define ZV_FAKE_NDI_0(name) \
  void NDIlib_##name() {}
#define ZV_FAKE_NDI(name, called) ZV_FAKE_NDI_##called(name)
ZV_NDI_ENTRY_POINTS(ZV_FAKE_NDI)

}  // extern "C"
