// Probe subcommands of the media layer: what the demuxer finds in a file,
// decoding frames or sound through the stream codec, the picture
// conversion and the resampler, and the FFmpeg player: real-time playback
// into the software context, single frames and the player's log entry; the
// graph player (graph) and MIDI through the wrapper (midi).
#include <pulse/simple.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <mutex>

#include "HX.AudioContext.h"
#include "HX.AudioOutput.Pulse.h"
#include "HX.AudioOutput.Silent.h"
#include "HX.ContextSoft.h"
#include "HX.FFmpeg.Convert.h"
#include "HX.FFmpeg.Decoder.h"
#include "HX.FFmpeg.Player.h"
#include "HX.FFmpeg.Subpicture.h"
#include "HX.DirectShow.VMR9.h"
#include "HX.LogList.h"
#include "HX.PosterFrames.h"
#include "HX.VideoPlayer.h"
#include "HX.VideoPlayerWrapper.h"
#include "HX.Strings.h"
#include "HX.Thread.h"
#include "HX.SysUtils.h"
#include "ZV.MediaStartup.h"
#include "ZV.ShowStartup.h"
#include "probe_media_args.h"
#include "zvprobe.h"
#include "zvprobe_pulse.h"

namespace zv {
namespace {

// The services of a program that shows media: the show start-up (over an
// empty transitions folder) and the media start-up after it.
struct TMediaServices {
  probe::ScratchFolder Scratch{"zvprobe-media"};
  ThxShowStartup Show{{Scratch.Make("transitions"), std::string()}};
  ThxMediaStartup Media;
};

using probe::TakeFlag;
using probe::TakeOption;

int ProbeFile(const probe::Args& args) {
  probe::NeedArgs(args, 1, "probe FILE");
  TMediaServices services;
  std::unique_ptr<ThxFFmpegDecoder> decoder = ThxFFmpegDecoder::Open(args[0]);
  std::printf("open: %d\n", decoder ? 1 : 0);
  if (!decoder) return 0;
  std::printf("media_type: %s\n", decoder->MediaType() == fmtDVD ? "dvd" : "file");
  std::printf("audio_file: %d\n", decoder->AudioFile() ? 1 : 0);
  std::printf("duration_us: %lld\n", (long long)decoder->Duration());
  std::printf("first_frame_offset: %lld\n", (long long)decoder->FirstFrameOffset());
  std::printf("video_streams: %d\naudio_streams: %d\nsubtitle_streams: %d\n", decoder->VideoStreamCount(),
              decoder->AudioStreamCount(), decoder->SubTitleStreamCount());
  for (int i = 0; i < decoder->StreamCount(); ++i) {
    const AVStream* stream = decoder->Stream(i);
    std::printf("stream: %d %s %s\n", stream->index, StreamTypeName(stream), StreamCodecName(stream).c_str());
  }
  return 0;
}

ThxVideoAlphaChannelMode AlphaMode(const std::string& text) {
  if (text.empty()) return acmAuto;
  if (text == "top") return acmTopToBottom;
  if (text == "side") return acmSideBySide;
  throw probe::Error("--alpha takes top or side, not " + text);
}

int Decode(const probe::Args& given) {
  probe::Args args = given;
  const bool audio = TakeFlag(args, "--audio");
  const long long wanted = probe::ToInt(TakeOption(args, "--frames", "0"), "--frames");
  const ThxVideoAlphaChannelMode mode = AlphaMode(TakeOption(args, "--alpha"));
  const std::string png = TakeOption(args, "--png");
  const int threads = int(probe::ToInt(TakeOption(args, "--threads", "0"), "--threads"));
  probe::NeedArgs(args, 1, "decode FILE [--audio] [--frames N] [--alpha top|side] [--png OUT] [--threads N]");
  if (args.size() > 1) throw probe::Error("unexpected argument: " + args[1]);

  TMediaServices services;
  std::unique_ptr<ThxFFmpegDecoder> decoder = ThxFFmpegDecoder::Open(args[0]);
  if (!decoder) throw probe::Error("cannot open " + args[0]);
  const AVStream* stream = audio ? decoder->ActiveAudioStream() : decoder->ActiveVideoStream();
  if (!stream) throw probe::Error(std::string("no ") + (audio ? "audio" : "video") + " stream in " + args[0]);
  std::unique_ptr<ThxFFmpegStreamCodec> codec = ThxFFmpegStreamCodec::OpenStreamCodec(stream, threads);
  if (!codec) throw probe::Error("no decoder for " + StreamCodecName(stream));

  long long frames = 0, firstPts = AV_NOPTS_VALUE, lastPts = AV_NOPTS_VALUE, samplesIn = 0, samplesOut = 0;
  ThxFFmpegswr resampler(ThxFFmpegAudioData::Create(AV_SAMPLE_FMT_S16, 48000, 2, 0));
  ThxBitmap first;
  bool converted = false, resampled = true;
  const int64_t decoded = DecodeStreamFrames(*decoder, *stream, *codec, [&](AVFrame& frame) {
    if (frames == 0) firstPts = frame.best_effort_timestamp;
    lastPts = frame.best_effort_timestamp;
    if (audio) {
      ThxFFmpegAudioData source = ThxFFmpegAudioData::Create(frame);
      resampled = resampler.ScaleAudio(&source, frame.nb_samples) && resampled;
      samplesIn += frame.nb_samples;
      samplesOut += resampler.SamplesOut();
    } else if (frames == 0) {
      converted = ImageDataToBitmap(ThxFFmpegPicture::FromFrame(frame), AVPixelFormat(frame.format), first, true,
                                    true, mode, frame.height, frame.width);
    }
    ++frames;
    return wanted <= 0 || frames < wanted;
  });

  if (decoded < 0) throw probe::Error("no memory for a packet");
  std::printf("frames: %lld\n", frames);
  std::printf("first_pts: %lld\nlast_pts: %lld\n", firstPts, lastPts);
  if (audio) {
    if (!resampled) throw probe::Error("the resampler refused the sound");
    std::printf("samples_in: %lld\nsamples_out: %lld\nresampler_delay: %lld\n", samplesIn, samplesOut,
                (long long)resampler.Delay());
    return 0;
  }
  if (frames > 0) {
    if (!converted) throw probe::Error("the first picture did not convert");
    std::printf("bitmap: %dx%d\n", first.Width(), first.Height());
    if (!png.empty()) first.SaveToFile(png);
  }
  return 0;
}

int Duration(const probe::Args& args) {
  probe::NeedArgs(args, 1, "duration MICROSECONDS");
  std::printf("text: %s\n", Utf16ToUtf8(DurationToText(probe::ToInt(args[0], "microseconds"))).c_str());
  return 0;
}

// ---- The player ------------------------------------------------------------------

std::shared_ptr<ThxContextSoft> SoftContext() {
  auto context = ThxContextSoft::Create();
  auto params = std::make_shared<ThxContextInitParams>();
  params->SetOutputHandle(ThxDirectXHandle::CreateFromHandle(0));
  context->SetInitParams(params);
  if (!context->InitContext(nullptr)) throw probe::Error("the software context does not start");
  return context;
}

int64_t CpuMicroseconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (int64_t(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000000 + usage.ru_utime.tv_usec +
         usage.ru_stime.tv_usec;
}

// "A-B" or "T:POS" as two numbers.
std::pair<long long, long long> Pair(const std::string& text, char separator, const char* what) {
  const size_t at = text.find(separator);
  if (at == std::string::npos) throw probe::Error(std::string(what) + " takes two numbers, not " + text);
  return {probe::ToInt(text.substr(0, at), what), probe::ToInt(text.substr(at + 1), what)};
}

constexpr char kPlayUsage[] =
    "play FILE [--seconds S] [--seek-at T:POS] [--clip A-B] [--repeat] [--png-at T OUT]";

int Play(const probe::Args& given) {
  probe::Args args = given;
  const double seconds = probe::ToDouble(TakeOption(args, "--seconds", "0"), "--seconds");
  const std::string seekAt = TakeOption(args, "--seek-at");
  const std::string clip = TakeOption(args, "--clip");
  const bool repeat = TakeFlag(args, "--repeat");
  const probe::PngAt png = probe::TakePngAt(args);
  probe::NeedArgs(args, 1, kPlayUsage);
  if (args.size() > 1) throw probe::Error("unexpected argument: " + args[1]);

  TMediaServices services;
  ThxFFmpegPlayer player;
  player.SetContext(SoftContext());
  if (!player.OpenFile(args[0])) throw probe::Error("cannot open " + args[0]);
  if (!clip.empty()) {
    const auto [a, b] = Pair(clip, '-', "--clip");
    player.SetPlayClipMode(ThxVideoPlayerPlayClipMode::On);
    player.SetStartPos(a);
    player.SetEndPos(b);
    player.GotoStart();
  }
  player.SetRepeating(repeat);
  long long seekTime = -1, seekPos = 0;
  if (!seekAt.empty()) std::tie(seekTime, seekPos) = Pair(seekAt, ':', "--seek-at");
  const double pngTime = png.Time;
  // Without --seconds: until the end, with a margin over the duration.
  const double limit = seconds > 0 ? seconds : double(player.GetDuration()) / 1e6 + 5;

  const int64_t cpuStart = CpuMicroseconds();
  player.Play();
  const auto start = std::chrono::steady_clock::now();
  auto tick = start;
  bool sought = false, pngDone = false, afterSeekShown = false;
  std::chrono::steady_clock::time_point soughtAt, shownAt;
  for (;;) {
    // The consumer: takes the newest picture sixty times a second; after a
    // seek it also wakes when the seek's target is shown, to time it.
    tick += std::chrono::microseconds(16667);
    if (sought && !afterSeekShown) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(tick - std::chrono::steady_clock::now());
      if (player.OnSeekTargetEvent()->WaitForSet(uint32_t(std::max<int64_t>(0, left.count()))))
        shownAt = std::chrono::steady_clock::now();
    }
    std::this_thread::sleep_until(tick);
    ThxThread::CheckSynchronize();
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    IhxTexturePtr texture = player.Texture();
    // The first picture a seek shows is its target; a picture still in
    // flight from before the seek is not it.
    if (sought && !afterSeekShown && player.OnSeekTargetEvent()->IsSet()) {
      afterSeekShown = true;
      if (shownAt < soughtAt) shownAt = std::chrono::steady_clock::now();
      const auto shownAfter = shownAt - soughtAt;
      std::printf("after_seek_frame_us: %lld\n", (long long)player.VideoRenderer()->SeekTargetFrameTime());
      std::printf("after_seek_ms: %lld\n",
                  (long long)std::chrono::duration_cast<std::chrono::milliseconds>(shownAfter).count());
    }
    if (seekTime >= 0 && !sought && elapsed >= double(seekTime)) {
      sought = true;
      soughtAt = std::chrono::steady_clock::now();
      player.SetPosition(seekPos);
    }
    if (pngTime >= 0 && !pngDone && elapsed >= pngTime && texture) {
      pngDone = true;
      texture->SaveToFile(png.Out);
    }
    if (elapsed >= limit || (seconds <= 0 && !repeat && player.GraphComplete())) break;
  }
  const int64_t cpu = CpuMicroseconds() - cpuStart;
  std::printf("presented: %lld\n", (long long)player.VideoRenderer()->PresentedCount());
  std::printf("dropped: %lld\n", (long long)player.VideoRenderer()->DroppedCount());
  std::printf("position_us: %lld\n", (long long)player.Position());
  std::printf("graph_complete: %d\n", player.GraphComplete() ? 1 : 0);
  std::printf("loops: %lld\n", (long long)player.LoopCount());
  std::printf("cpu_ms: %lld\n", (long long)(cpu / 1000));
  player.CloseFile();
  return 0;
}

int Frame(const probe::Args& args) {
  probe::NeedArgs(args, 3, "frame FILE POS_US OUT.png");
  TMediaServices services;
  ThxFFmpegPlayer player;
  if (!player.OpenFileInfoOnly(args[0])) throw probe::Error("cannot open " + args[0]);
  ThxBitmap bitmap;
  if (!player.GetBitmapAtPos(bitmap, true, probe::ToInt(args[1], "POS_US")))
    throw probe::Error("no picture at " + args[1]);
  std::printf("video: %dx%d\nrotation: %d\nbitmap: %dx%d\n", player.VideoWidth(), player.VideoHeight(),
              player.Rotation(), bitmap.Width(), bitmap.Height());
  bitmap.SaveToFile(args[2]);
  return 0;
}

int Log(const probe::Args& args) {
  probe::NeedArgs(args, 1, "log FILE");
  TMediaServices services;
  ThxFFmpegPlayer player;
  if (!player.OpenFile(args[0])) throw probe::Error("cannot open " + args[0]);
  for (const std::u16string& line : player.LogLines()) std::printf("%s\n", Utf16ToUtf8(line).c_str());
  player.CloseFile();
  return 0;
}

// ---- Hearing the sound --------------------------------------------------------------

// The sink's monitor recorded with the time of each block (when its last
// sample was heard: the read's time less the recording's latency), so that
// a sample's time is known on the steady clock.
class ThxMonitorRecorder {
 public:
  static constexpr uint32_t kRate = 48000;
  explicit ThxMonitorRecorder(uint8_t Channels = 1) : FChannels(Channels) {}
  ~ThxMonitorRecorder() { Stop(); }
  bool Start() {
    pa_sample_spec format{PA_SAMPLE_S16LE, kRate, FChannels};
    pa_buffer_attr buffer{};
    buffer.maxlength = buffer.tlength = buffer.prebuf = buffer.minreq = uint32_t(-1);
    buffer.fragsize = uint32_t(kBlock * 2 * FChannels);
    int error = 0;
    FStream = pa_simple_new(nullptr, "zvprobe-media", PA_STREAM_RECORD, "@DEFAULT_MONITOR@", "sync", &format,
                            nullptr, &buffer, &error);
    if (!FStream) return false;
    FThread = std::thread([this] { Run(); });
    return true;
  }
  void Stop() {
    FStop = true;
    if (FThread.joinable()) FThread.join();
    if (FStream) pa_simple_free(FStream);
    FStream = nullptr;
  }
  // The samples, channels interleaved.
  const std::vector<int16_t>& Samples() const { return FSamples; }
  // What was heard as a 16-bit PCM WAV file; false when it cannot be written.
  bool SaveWav(const std::string& Path) const {
    std::FILE* file = std::fopen(Path.c_str(), "wb");
    if (!file) return false;
    const uint32_t data = uint32_t(FSamples.size() * 2);
    const auto u32 = [file](uint32_t v) {
      const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
      std::fwrite(b, 1, 4, file);
    };
    const auto u16 = [file](uint16_t v) {
      const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
      std::fwrite(b, 1, 2, file);
    };
    std::fwrite("RIFF", 1, 4, file);
    u32(36 + data);
    std::fwrite("WAVEfmt ", 1, 8, file);
    u32(16);
    u16(1);
    u16(FChannels);
    u32(kRate);
    u32(kRate * 2 * FChannels);
    u16(uint16_t(2 * FChannels));
    u16(16);
    std::fwrite("data", 1, 4, file);
    u32(data);
    for (int16_t sample : FSamples) u16(uint16_t(sample));
    return std::fclose(file) == 0;
  }
  // When sample 0 was heard: the median over the blocks.
  int64_t FirstHeardAt() const {
    std::vector<int64_t> starts = FStarts;
    if (starts.empty()) return 0;
    std::nth_element(starts.begin(), starts.begin() + std::ptrdiff_t(starts.size() / 2), starts.end());
    return starts[starts.size() / 2];
  }

 private:
  static constexpr size_t kBlock = 240;
  void Run() {
    std::vector<int16_t> block(kBlock * FChannels);
    while (!FStop) {
      int error = 0;
      if (pa_simple_read(FStream, block.data(), block.size() * 2, &error) < 0) return;
      const int64_t now = AudioNowUs();
      const pa_usec_t latency = pa_simple_get_latency(FStream, &error);
      FSamples.insert(FSamples.end(), block.begin(), block.end());
      FStarts.push_back(now - int64_t(latency) - int64_t(FSamples.size() / FChannels) * 1000000 / kRate);
    }
  }
  const uint8_t FChannels;
  pa_simple* FStream = nullptr;
  std::thread FThread;
  std::atomic<bool> FStop{false};
  std::vector<int16_t> FSamples;
  std::vector<int64_t> FStarts;
};

// An idle null sink first plays out the silence it rendered ahead (up to
// its longest latency, about 2 s) before it takes a new stream at its
// proper delay: silence goes to it until it answers as a running sink does.
void WarmUpSink() {
  ThxAudioOutputPulse output;
  ThxAudioContextFormat format;
  format.Frequency = 48000;
  format.Channels = 2;
  format.Samples = 1024;
  if (!output.OpenDevice() || !output.InitFormat(format)) return;
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    void* data = nullptr;
    uint32_t bytes = 0;
    if (!output.LockNextChunk(data, bytes)) return;
    std::memset(data, 0, bytes);
    output.UnlockChunk(data, bytes);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if ((elapsed > 0.3 && output.Latency() < 200000) || elapsed > 5) return;
  }
}

// The program's PulseAudio output on a sound server, with what its default
// sink's monitor hears recorded: the server given in PULSE_SERVER (the
// user's, or one a test started), or else a server of the probe's own with
// a null sink.
class ThxHeardOutput {
 public:
  ThxHeardOutput(bool GivenServer, uint8_t Channels) : FRecorder(Channels) {
    if (!GivenServer) FServer = std::make_unique<probe::PrivateSoundServer>();
    SetAudioOutputFactory([]() -> std::unique_ptr<IhxAudioOutput> {
      auto output = std::make_unique<ThxAudioOutputPulse>();
      if (!output->OpenDevice()) throw probe::Error("the sound server does not answer");
      return output;
    });
    if (!FRecorder.Start()) throw probe::Error("the sound server's monitor does not record");
    WarmUpSink();
  }
  ~ThxHeardOutput() {
    FRecorder.Stop();
    SetAudioOutputFactory(nullptr);
  }
  // Ends the recording (once the players are closed).
  ThxMonitorRecorder& Stop() {
    FRecorder.Stop();
    return FRecorder;
  }

 private:
  std::unique_ptr<probe::PrivateSoundServer> FServer;
  ThxMonitorRecorder FRecorder;
};

// ---- Sound -----------------------------------------------------------------------

constexpr char kAudioUsage[] = "audio FILE SECONDS OUT.wav [--volume V] [--pulse] [--no-device]";

// Plays the file's sound through the audio renderer and the program's
// PulseAudio output and saves what the sink heard as OUT.wav: on the probe's
// own null sink, or with --pulse the default sink of the server in
// PULSE_SERVER. With --no-device the silent output, as without a sound
// server (nothing is heard, no file is written).
int Audio(const probe::Args& given) {
  probe::Args args = given;
  const int volume = int(probe::ToIntIn(TakeOption(args, "--volume", "100"), "--volume", 0, 100));
  const bool pulse = TakeFlag(args, "--pulse");
  const bool noDevice = TakeFlag(args, "--no-device");
  probe::NeedArgs(args, 3, kAudioUsage);
  const double seconds = probe::ToDouble(args[1], "SECONDS", 0, 3600);
  TMediaServices services;
  std::unique_ptr<ThxHeardOutput> heard;
  if (noDevice)
    SetAudioOutputFactory([] { return std::make_unique<ThxAudioOutputSilent>(); });
  else
    heard = std::make_unique<ThxHeardOutput>(pulse, 2);
  {
    ThxFFmpegPlayer player;
    player.SetVolume(volume);
    if (!player.OpenFile(args[0])) throw probe::Error("cannot open " + args[0]);
    player.Play();
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
      ThxThread::CheckSynchronize(10);
      if (player.GraphComplete()) break;
    }
    ThxThread::CheckSynchronize(0);
    std::printf("graph_complete: %d\n", player.GraphComplete() ? 1 : 0);
    player.CloseFile();
  }
  size_t bytes = 0;
  if (heard) {
    const ThxMonitorRecorder& recorder = heard->Stop();
    if (!recorder.SaveWav(args[2])) throw probe::Error("cannot write " + args[2]);
    bytes = recorder.Samples().size() * 2;
  }
  SetAudioOutputFactory(nullptr);
  std::printf("bytes: %zu\n", bytes);
  return 0;
}

// ---- Lip sync --------------------------------------------------------------------

constexpr char kSyncUsage[] = "sync FILE [--pulse] [--seconds S]";

// A sound's onsets: the sample indexes where it rises above half its peak
// after at least a quarter second below it.
std::vector<size_t> Onsets(const std::vector<int16_t>& Samples, uint32_t Rate) {
  int peak = 0;
  for (int16_t s : Samples) peak = std::max(peak, std::abs(int(s)));
  std::vector<size_t> onsets;
  if (peak < 500) return onsets;
  size_t quiet = Rate;
  for (size_t i = 0; i < Samples.size(); ++i) {
    if (std::abs(int(Samples[i])) > peak / 2) {
      if (quiet >= Rate / 4) onsets.push_back(i);
      quiet = 0;
    } else {
      ++quiet;
    }
  }
  return onsets;
}

// The times (steady clock, microseconds) the white frames of the file were
// handed over: the frame events of the player, each frame's brightness in
// the middle of its texture, the renderer's hand-over tick.
class ThxFlashWatcher {
 public:
  explicit ThxFlashWatcher(ThxFFmpegPlayer& Player) : FPlayer(Player) {
    FPlayer.CreateOnFrameEvent(FFrame);
    FThread = std::thread([this] { Run(); });
  }
  ~ThxFlashWatcher() {
    FStop = true;
    FFrame->SetEvent();
    FThread.join();
    FPlayer.RemOnFrameEvent(FFrame);
  }
  std::vector<int64_t> Flashes() {
    std::lock_guard guard(FLock);
    return FFlashes;
  }

 private:
  void Run() {
    bool bright = false;
    while (!FStop) {
      if (!FFrame->WaitForSet(100)) continue;
      FFrame->ResetEvent();
      const int64_t before = FPlayer.VideoRenderer()->LastFrameTime();
      const uint32_t tick = uint32_t(FPlayer.VideoRenderer()->LastRenderTime());
      IhxTexturePtr texture = FPlayer.Texture();
      // Another frame came meanwhile: this one's time is not known.
      if (!texture || FPlayer.VideoRenderer()->LastFrameTime() != before) continue;
      IhxTextureLockPtr lock = texture->LockRect(nullptr, {tlfReadOnly});
      if (!lock) continue;
      const auto* row = static_cast<const uint8_t*>(lock->GetData()) + (texture->GetHeight() / 2) * lock->GetPitch();
      const bool now = row[(texture->GetWidth() / 2) * 4 + 1] > 128;
      if (now && !bright) {
        // The tick is the low 32 bits of the steady clock's milliseconds.
        const int64_t nowMs = AudioNowUs() / 1000;
        const int64_t at = nowMs - int64_t(uint32_t(uint32_t(nowMs) - tick));
        std::lock_guard guard(FLock);
        FFlashes.push_back(at * 1000);
      }
      bright = now;
    }
  }
  ThxFFmpegPlayer& FPlayer;
  IhxEventObjPtr FFrame;
  std::thread FThread;
  std::atomic<bool> FStop{false};
  std::mutex FLock;
  std::vector<int64_t> FFlashes;
};

// Plays a file of flashes and beeps (one of each at the same moments) to
// its end through the program's PulseAudio output and tells how much later
// each beep was heard than its flash was shown: on the probe's own null
// sink or, with --pulse, on the default sink of the server in PULSE_SERVER,
// recorded back from the sink's monitor.
int Sync(const probe::Args& given) {
  probe::Args args = given;
  const bool pulse = TakeFlag(args, "--pulse");
  const double seconds = probe::ToDouble(TakeOption(args, "--seconds", "0"), "--seconds", 0, 3600);
  probe::NeedArgs(args, 1, kSyncUsage);
  TMediaServices services;
  ThxHeardOutput heard(pulse, 1);
  std::vector<int64_t> flashes;
  bool device = false;
  {
    ThxFFmpegPlayer player;
    player.SetContext(SoftContext());
    if (!player.OpenFile(args[0])) throw probe::Error("cannot open " + args[0]);
    device = player.AudioRenderer() && player.AudioRenderer()->AudioDevice();
    ThxFlashWatcher watcher(player);
    player.Play();
    const double limit = seconds > 0 ? seconds : double(player.GetDuration()) / 1e6 + 5;
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < limit &&
           !player.GraphComplete())
      ThxThread::CheckSynchronize(10);
    flashes = watcher.Flashes();
    player.CloseFile();
  }
  const ThxMonitorRecorder& monitor = heard.Stop();
  std::vector<int64_t> beeps;
  const int64_t firstHeard = monitor.FirstHeardAt();
  for (size_t at : Onsets(monitor.Samples(), ThxMonitorRecorder::kRate))
    beeps.push_back(firstHeard + int64_t(at) * 1000000 / ThxMonitorRecorder::kRate);
  std::printf("output: pulse\nserver: %s\ndevice: %d\nflashes: %zu\nbeeps: %zu\n", pulse ? "given" : "own",
              device ? 1 : 0, flashes.size(), beeps.size());
  double sum = 0, worst = 0;
  int pairs = 0;
  std::string list;
  for (int64_t flash : flashes) {
    // The beep nearest to the flash, within half a second.
    int64_t best = INT64_MAX;
    for (int64_t beep : beeps)
      if (std::llabs(beep - flash) < std::llabs(best)) best = beep - flash;
    if (std::llabs(best) > 500000) continue;
    const double ms = double(best) / 1000.0;
    char text[32];
    std::snprintf(text, sizeof text, "%s%.1f", list.empty() ? "" : " ", ms);
    list += text;
    sum += ms;
    worst = std::max(worst, std::fabs(ms));
    ++pairs;
  }
  std::printf("pairs: %d\nsync_ms: %s\n", pairs, list.c_str());
  std::printf("sync_mean_ms: %.1f\nsync_worst_ms: %.1f\n", pairs ? sum / pairs : 0.0, worst);
  return 0;
}

ZV_PROBE_COMMAND("sync", kSyncUsage, Sync);

// ---- Subpictures -----------------------------------------------------------------

// Decodes a raw DVD subpicture unit and lists its subframes, then what is
// shown every 100 ms: visible or not, and the subframe in force.
int Subpic(const probe::Args& args) {
  probe::NeedArgs(args, 1, "subpic SPUFILE");
  std::FILE* file = std::fopen(args[0].c_str(), "rb");
  if (!file) throw probe::Error("cannot read " + args[0]);
  std::vector<uint8_t> unit;
  uint8_t buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0 && unit.size() < 65536)
    unit.insert(unit.end(), buffer, buffer + n);
  std::fclose(file);
  ThxDVD_PGC_ColorTableRGB table{};
  for (size_t i = 0; i < table.size(); ++i) table[i] = uint32_t(0x111111 * i);
  const ThxSubpicData data = DecodeDvdSubpicture(unit.data(), unit.size(), 0, table);
  if (!data.Valid) throw probe::Error("no subpicture in " + args[0]);
  std::printf("area: %d,%d %dx%d\nstart_ms: %lld\nend_ms: %lld\nforced: %d\nsubframes: %zu\n", data.Area.Left,
              data.Area.Top, data.Area.Width(), data.Area.Height(), (long long)(data.StartTime / 1000),
              (long long)(data.EndTime / 1000), data.Forced ? 1 : 0, data.Subframes.size());
  for (const ThxSubpicSubframe& frame : data.Subframes)
    std::printf("subframe: start_ms=%lld colors=%d,%d,%d,%d alpha=%d,%d,%d,%d\n", (long long)frame.StartTime,
                frame.ColorMap[0], frame.ColorMap[1], frame.ColorMap[2], frame.ColorMap[3], frame.Alpha[0],
                frame.Alpha[1], frame.Alpha[2], frame.Alpha[3]);
  const int64_t last = (data.EndTime ? data.EndTime : data.StartTime + 3000000) + 200000;
  for (int64_t now = 0; now <= last; now += 100000) {
    uint32_t toChange = 0;
    const bool visible = SubpicVisibility(data.StartTime, data.EndTime, now, toChange);
    int64_t toNext = 0;
    const size_t index = ChooseSubpicSubframe(data.Subframes, (now - data.StartTime) / 1000, toNext);
    std::printf("at_ms: %lld visible=%d subframe=%zu\n", (long long)(now / 1000), visible ? 1 : 0,
                data.Subframes.empty() ? 0 : index);
  }
  return 0;
}

ZV_PROBE_COMMAND("subpic", "subpic SPUFILE", Subpic);

// ---- Poster frames -----------------------------------------------------------------

constexpr char kPosterUsage[] = "poster FILE DIR UID [--alpha top|side]";

// The poster frame of FILE under UID in the cache folder DIR: the details,
// the cached file's name, and whether the cache answered (then the media
// is not opened, and need not exist).
int Poster(const probe::Args& given) {
  probe::Args args = given;
  const ThxVideoAlphaChannelMode mode = AlphaMode(TakeOption(args, "--alpha"));
  probe::NeedArgs(args, 3, kPosterUsage);
  const std::string& file = args[0];
  const std::string& folder = args[1];
  const std::string& uid = args[2];
  if (!ValidPosterFrameUID(Utf8ToUtf16(uid)))
    throw probe::Error("uid refused (letters, digits, -, { and } only): " + uid);
  TMediaServices services;
  const auto cachedName = [&]() -> std::string {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      const std::string name = entry.path().filename().string();
      ThxMediaDetailInfo parsed;
      if (name.compare(0, uid.size() + 1, uid + ".") == 0 && ParsePosterFrameName(name.substr(uid.size()), parsed))
        return name;
    }
    return std::string();
  };
  const bool cached = !cachedName().empty();
  int64_t grabbed = -1;
  if (!cached) {
    ThxBitmap probe;
    if (GrabMediaFrame(file, &probe, mode, nullptr, -1, &grabbed))
      std::printf("grab_ms: %lld\n", (long long)(grabbed / 10000));
  }
  ThxBitmap bitmap;
  ThxMediaDetailInfo info;
  if (!ThxPosterFrames::GetPosterFrame(folder, file, uid, -1, bitmap, mode, &info))
    throw probe::Error("no poster frame for " + file);
  std::printf("duration: %lld\nwidth: %d\nheight: %d\nvideo_streams: %d\naudio_streams: %d\n",
              (long long)info.Duration, info.Width, info.Height, info.vStreamCount, info.aStreamCount);
  std::printf("video_type: %d\naudio_type: %d\naudio_profile: %d\nbitmap: %dx%d\n", info.vStreamType,
              info.aStreamType, info.aStreamProfile, bitmap.Width(), bitmap.Height());
  std::printf("poster: %s\ncached: %d\n", cachedName().c_str(), cached ? 1 : 0);
  return 0;
}

// ---- The graph player ---------------------------------------------------------------

// The newest entry of the global log list, as the program keeps it.
void PrintNewestLog() {
  ThxLogList* log = GlobalLogList();
  if (!log) return;
  std::string text = Utf16ToUtf8(log->GetText());
  const std::string separator = Utf16ToUtf8(ThxLogList::Separator);
  const size_t first = text.find(separator);
  if (first == std::string::npos) return;
  const size_t start = first + separator.size();
  const size_t next = text.find(separator, start);
  std::string entry = text.substr(start, next == std::string::npos ? std::string::npos : next - start);
  std::erase(entry, '\r');
  while (!entry.empty() && (entry.front() == '\n')) entry.erase(entry.begin());
  while (!entry.empty() && (entry.back() == '\n')) entry.pop_back();
  std::printf("%s\n", entry.c_str());
}

// Delivers main-thread messages until Done or the time is up.
void PumpFor(double Seconds, const std::function<bool()>& Done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(Seconds);
  while (!Done() && std::chrono::steady_clock::now() < end) ThxThread::CheckSynchronize(10);
}

constexpr char kGraphUsage[] = "graph FILE [--seconds S]";

// Opens FILE through the second player on the software context and plays
// it for S seconds (default: to its end); the graph log, the state and the
// positions after.
int Graph(const probe::Args& given) {
  probe::Args args = given;
  const std::string seconds = TakeOption(args, "--seconds");
  probe::NeedArgs(args, 1, kGraphUsage);
  TMediaServices services;
  ThxVideoPlayer player;
  player.SetContext(SoftContext());
  bool complete = false;
  player.OnGraphComplete = [&](void*, int64_t, bool&) { complete = true; };
  const bool opened = player.OpenFile(Utf8ToUtf16(args[0]));
  PrintNewestLog();
  std::printf("open: %d\nresult: 0x%08X\n", opened ? 1 : 0, uint32_t(player.LastResult()));
  if (!opened) return 1;
  player.Play();
  const double limit = seconds.empty() ? double(player.Duration()) / 1e7 + 10.0 : std::stod(seconds);
  PumpFor(limit, [&] { return complete; });
  const int state = int(player.State());
  std::printf("state: %s\n", state == 2 ? "playing" : state == 1 ? "paused" : "stopped");
  std::printf("duration: %lld\nposition: %lld\ngraph_complete: %d\n", (long long)player.Duration(),
              (long long)player.Position(), complete ? 1 : 0);
  IhxBaseFilterPtr vmr;
  if (player.Graph() && player.Graph()->FindFilterByName(u"Video Mixing Renderer 9", vmr) == S_OK)
    if (auto renderer = std::dynamic_pointer_cast<ThxVideoMixingRenderer9>(vmr))
      std::printf("presented: %llu\ndropped: %llu\n", (unsigned long long)renderer->PresentedFrames(),
                  (unsigned long long)renderer->DroppedFrames());
  std::printf("video: %dx%d\n", player.VideoWidth(), player.VideoHeight());
  return 0;
}

constexpr char kMidiUsage[] = "midi FILE OUT.wav [--pulse]";

// Plays a MIDI file through the player wrapper (its second player) and the
// program's PulseAudio output and saves what the sink heard as OUT.wav (on
// the probe's own null sink, or with --pulse the server in PULSE_SERVER).
int Midi(const probe::Args& given) {
  probe::Args args = given;
  const bool pulse = TakeFlag(args, "--pulse");
  probe::NeedArgs(args, 2, kMidiUsage);
  TMediaServices services;
  ThxHeardOutput heard(pulse, 2);
  bool complete = false;
  int64_t completedAt = -1;
  {
    ThxVideoPlayerWrapper wrapper;
    wrapper.SetContext(SoftContext());
    wrapper.OnGraphComplete = [&](void*, bool&, int64_t Position) {
      complete = true;
      completedAt = Position;
    };
    const bool opened = wrapper.OpenFile(Utf8ToUtf16(args[0]));
    PrintNewestLog();
    std::printf("open: %d\n", opened ? 1 : 0);
    if (!opened) return 1;
    std::printf("second_player: %d\n", wrapper.SecondPlayer() ? 1 : 0);
    wrapper.Play();
    PumpFor(double(wrapper.Duration()) / 1e7 + 10.0, [&] { return complete; });
    std::printf("duration: %lld\nposition: %lld\ngraph_complete: %d\ncompleted_at: %lld\n",
                (long long)wrapper.Duration(), (long long)wrapper.Position(), complete ? 1 : 0,
                (long long)completedAt);
    wrapper.Stop();
  }
  const ThxMonitorRecorder& recorder = heard.Stop();
  if (!recorder.SaveWav(args[1])) throw probe::Error("cannot write " + args[1]);
  std::printf("wav_bytes: %zu\n", recorder.Samples().size() * 2);
  return 0;
}

ZV_PROBE_COMMAND("graph", kGraphUsage, Graph);
ZV_PROBE_COMMAND("midi", kMidiUsage, Midi);
ZV_PROBE_COMMAND("poster", kPosterUsage, Poster);
ZV_PROBE_COMMAND("probe", "probe FILE", ProbeFile);
ZV_PROBE_COMMAND("audio", kAudioUsage, Audio);
ZV_PROBE_COMMAND("play", kPlayUsage, Play);
ZV_PROBE_COMMAND("frame", "frame FILE POS_US OUT.png", Frame);
ZV_PROBE_COMMAND("log", "log FILE", Log);
ZV_PROBE_COMMAND("decode", "decode FILE [--audio] [--frames N] [--alpha top|side] [--png OUT] [--threads N]",
                 Decode);
ZV_PROBE_COMMAND("duration", "duration MICROSECONDS", Duration);

}  // namespace
}  // namespace zv
