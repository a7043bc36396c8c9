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
//
// Receivers capture from a queue per source that the tests fill with
// zv_fake_ndi_send_video / zv_fake_ndi_send_audio (frames queued before a
// receiver exists wait for it); recv_get_queue reports that queue. With
// ZV_FAKE_NDI_STREAM="WIDTHxHEIGHT,N/D,FOURCC" an empty queue gives an
// endless stream paced at that rate, video and audio by turns (the probe
// and the bench). Frames handed out and not yet given back are counted
// (zv_fake_ndi_outstanding); the last tally is zv_fake_ndi_tally.
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <cstdio>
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

// One queued frame of a source.
struct FakeFrame {
  bool Video = true;
  TNDIlib_video_frame_v2 V;
  int64_t Bytes = 0;  // the size of the video buffer handed out
  int Samples = 0, Channels = 2, Rate = 48000;
};

struct FakeSource {
  std::deque<FakeFrame> Queue;
};

std::mutex gRecvLock;
std::condition_variable gRecvWake;
std::map<std::string, FakeSource> gSources;  // under gRecvLock
long long gOutstanding = 0;                  // under gRecvLock
TNDIlib_tally gTally;                        // under gRecvLock
int gTallyCalls = 0;

struct FakeReceiver {
  std::string Source;
  Clock::time_point Start = Clock::now();
  long long Streamed = 0;
  bool NextAudio = false;
};

// 4:2:2 and 4:2:0 layouts at a mid grey with alpha 0x80 for UYVA; other
// codes get a buffer of one byte a pixel, smaller than BGR0 would need.
void FillVideo(FakeFrame& F) {
  TNDIlib_video_frame_v2& v = F.V;
  const int64_t rows = v.yres;
  int64_t bytes = int64_t(v.line_stride_in_bytes) * rows;
  const uint32_t code = v.FourCC;
  if (code == NDILibFourCC('U', 'Y', 'V', 'A')) bytes += int64_t(v.line_stride_in_bytes / 2) * rows;
  if (code == NDILibFourCC('I', '4', '2', '0') || code == NDILibFourCC('N', 'V', '1', '2') ||
      code == NDILibFourCC('Y', 'V', '1', '2'))
    bytes += bytes / 2;
  F.Bytes = bytes > 0 ? bytes : 0;
  auto* data = new uint8_t[size_t(F.Bytes) + 1];
  const bool yuv = code == NDILibFourCC('U', 'Y', 'V', 'Y') || code == NDILibFourCC('U', 'Y', 'V', 'A');
  for (int64_t i = 0; i < F.Bytes; ++i) data[i] = yuv ? ((i & 1) ? 180 : 128) : 0xB0;
  if (code == NDILibFourCC('U', 'Y', 'V', 'A'))
    std::memset(data + int64_t(v.line_stride_in_bytes) * rows, 0x80,
                size_t(int64_t(v.line_stride_in_bytes / 2) * rows));
  v.p_data = data;
}

// Parses ZV_FAKE_NDI_STREAM; false without one.
bool StreamFormat(TNDIlib_video_frame_v2& V) {
  const char* stream = std::getenv("ZV_FAKE_NDI_STREAM");
  if (!stream) return false;
  int w = 0, h = 0, n = 0, d = 0;
  char code[5] = {};
  if (std::sscanf(stream, "%dx%d,%d/%d,%4s", &w, &h, &n, &d, code) != 5 || w < 1 || h < 1 || n < 1 || d < 1)
    return false;
  V = {};
  V.xres = w;
  V.yres = h;
  V.FourCC = NDILibFourCC(code[0], code[1], code[2], code[3]);
  V.frame_rate_N = n;
  V.frame_rate_D = d;
  V.picture_aspect_ratio = float(w) / float(h);
  V.line_stride_in_bytes = w * 2;
  return true;
}

void HandOut(const FakeFrame& F, TNDIlib_video_frame_v2* Video, TNDIlib_audio_frame_v2* Audio) {
  if (F.Video) {
    *Video = F.V;
  } else {
    Audio->sample_rate = F.Rate;
    Audio->no_channels = F.Channels;
    Audio->no_samples = F.Samples;
    Audio->channel_stride_in_bytes = F.Samples * 4;
    auto* samples = new float[size_t(F.Samples) * size_t(F.Channels) + 1];
    for (int c = 0; c < F.Channels; ++c)
      for (int i = 0; i < F.Samples; ++i)
        samples[size_t(c) * size_t(F.Samples) + size_t(i)] = 0.25f * float((i / 24) % 2 ? 1 : -1);
    Audio->p_data = samples;
  }
  ++gOutstanding;
}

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

NDIlib_recv_instance_t NDIlib_recv_create_v3(const TNDIlib_recv_create_v3* C) {
  auto* r = new FakeReceiver;
  r->Source = C && C->source_to_connect_to.p_ndi_name ? C->source_to_connect_to.p_ndi_name : "";
  return r;
}
void NDIlib_recv_destroy(NDIlib_recv_instance_t R) { delete static_cast<FakeReceiver*>(R); }
void NDIlib_recv_connect(NDIlib_recv_instance_t, const TNDIlib_source*) {}
NDIlib_frame_type_e NDIlib_recv_capture_v2(NDIlib_recv_instance_t R, TNDIlib_video_frame_v2* Video,
                                           TNDIlib_audio_frame_v2* Audio, TNDIlib_metadata_frame*,
                                           uint32_t TimeoutMs) {
  auto* r = static_cast<FakeReceiver*>(R);
  std::unique_lock guard(gRecvLock);
  FakeSource& source = gSources[r->Source];
  TNDIlib_video_frame_v2 stream;
  if (source.Queue.empty() && StreamFormat(stream)) {
    FakeFrame f;
    if (r->NextAudio) {
      f.Video = false;
      f.Samples = int(48000LL * stream.frame_rate_D / stream.frame_rate_N);
    } else {
      f.V = stream;
      guard.unlock();
      std::this_thread::sleep_until(r->Start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                                   double(r->Streamed) * stream.frame_rate_D / stream.frame_rate_N)));
      ++r->Streamed;
      FillVideo(f);
      guard.lock();
    }
    r->NextAudio = !r->NextAudio;
    HandOut(f, Video, Audio);
    return f.Video ? NDIlib_frame_type_video : NDIlib_frame_type_audio;
  }
  gRecvWake.wait_for(guard, std::chrono::milliseconds(TimeoutMs), [&] { return !source.Queue.empty(); });
  if (source.Queue.empty()) return NDIlib_frame_type_none;
  FakeFrame f = source.Queue.front();
  source.Queue.pop_front();
  HandOut(f, Video, Audio);
  return f.Video ? NDIlib_frame_type_video : NDIlib_frame_type_audio;
}
void NDIlib_recv_free_video_v2(NDIlib_recv_instance_t, const TNDIlib_video_frame_v2* F) {
  if (!F) return;
  delete[] F->p_data;
  std::lock_guard guard(gRecvLock);
  --gOutstanding;
}
void NDIlib_recv_free_audio_v2(NDIlib_recv_instance_t, const TNDIlib_audio_frame_v2* F) {
  if (!F) return;
  delete[] F->p_data;
  std::lock_guard guard(gRecvLock);
  --gOutstanding;
}
bool NDIlib_recv_set_tally(NDIlib_recv_instance_t, const TNDIlib_tally* T) {
  std::lock_guard guard(gRecvLock);
  if (T) gTally = *T;
  ++gTallyCalls;
  return true;
}
void NDIlib_recv_get_queue(NDIlib_recv_instance_t R, TNDIlib_recv_queue* Q) {
  if (!Q) return;
  std::lock_guard guard(gRecvLock);
  *Q = {};
  for (const FakeFrame& f : gSources[static_cast<FakeReceiver*>(R)->Source].Queue)
    ++(f.Video ? Q->video_frames : Q->audio_frames);
}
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

// Queues Count video frames of the source (Stride 0: the FourCC's own).
void zv_fake_ndi_send_video(const char* Source, int XRes, int YRes, uint32_t FourCC, int RateN, int RateD,
                            float Aspect, int Stride, int Count) {
  std::lock_guard guard(gRecvLock);
  for (int i = 0; i < Count; ++i) {
    FakeFrame f;
    f.V.xres = XRes;
    f.V.yres = YRes;
    f.V.FourCC = FourCC;
    f.V.frame_rate_N = RateN;
    f.V.frame_rate_D = RateD;
    f.V.picture_aspect_ratio = Aspect;
    const bool packed4 = FourCC == NDILibFourCC('B', 'G', 'R', 'A') || FourCC == NDILibFourCC('R', 'G', 'B', 'A') ||
                         FourCC == NDILibFourCC('B', 'G', 'R', 'X') || FourCC == NDILibFourCC('R', 'G', 'B', 'X');
    const bool planar = FourCC == NDILibFourCC('I', '4', '2', '0') || FourCC == NDILibFourCC('N', 'V', '1', '2') ||
                        FourCC == NDILibFourCC('Y', 'V', '1', '2');
    f.V.line_stride_in_bytes = Stride > 0 ? Stride : XRes * (packed4 ? 4 : planar ? 1 : 2);
    FillVideo(f);
    gSources[Source ? Source : ""].Queue.push_back(f);
  }
  gRecvWake.notify_all();
}

// Queues one audio frame of Samples planar float samples on each channel.
void zv_fake_ndi_send_audio(const char* Source, int Rate, int Channels, int Samples) {
  std::lock_guard guard(gRecvLock);
  FakeFrame f;
  f.Video = false;
  f.Rate = Rate;
  f.Channels = Channels;
  f.Samples = Samples;
  gSources[Source ? Source : ""].Queue.push_back(f);
  gRecvWake.notify_all();
}

// Frames still queued for a source.
int zv_fake_ndi_queued(const char* Source) {
  std::lock_guard guard(gRecvLock);
  return int(gSources[Source ? Source : ""].Queue.size());
}

// Drops what is queued (frames never handed out).
void zv_fake_ndi_clear() {
  std::lock_guard guard(gRecvLock);
  for (auto& [name, source] : gSources)
    for (FakeFrame& f : source.Queue)
      if (f.Video) delete[] f.V.p_data;
  gSources.clear();
}

long long zv_fake_ndi_outstanding() {
  std::lock_guard guard(gRecvLock);
  return gOutstanding;
}

// The last tally sent; the number of sends.
int zv_fake_ndi_tally(bool* OnProgram, bool* OnPreview) {
  std::lock_guard guard(gRecvLock);
  *OnProgram = gTally.on_program;
  *OnPreview = gTally.on_preview;
  return gTallyCalls;
}

// The entry points the program binds and never calls.
#define ZV_FAKE_NDI_1(name)
#define ZV_FAKE_NDI_0(name) \
  void NDIlib_##name() {}
#define ZV_FAKE_NDI(name, called) ZV_FAKE_NDI_##called(name)
ZV_NDI_ENTRY_POINTS(ZV_FAKE_NDI)

}  // extern "C"
