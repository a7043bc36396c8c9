// Probe subcommands of the media layer: what the demuxer finds in a file,
// and decoding frames or sound through the stream codec, the picture
// conversion and the resampler.
#include <cstdio>
#include <memory>
#include <string>

#include "HX.FFmpeg.Convert.h"
#include "HX.FFmpeg.Decoder.h"
#include "HX.SysUtils.h"
#include "ZV.MediaStartup.h"
#include "ZV.ShowStartup.h"
#include "probe_media_args.h"
#include "zvprobe.h"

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

ZV_PROBE_COMMAND("probe", "probe FILE", ProbeFile);
ZV_PROBE_COMMAND("decode", "decode FILE [--audio] [--frames N] [--alpha top|side] [--png OUT] [--threads N]",
                 Decode);
ZV_PROBE_COMMAND("duration", "duration MICROSECONDS", Duration);

}  // namespace
}  // namespace zv
