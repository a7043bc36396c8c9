/*
 * Makes the test clips by running the ffmpeg tool as a child process and hands out their paths.
 * The first call of MediaFixtures creates a temporary folder and lets Make fill it clip by clip;
 * later calls return the same struct. Some clips are stream copies or byte cuts of earlier ones,
 * so the order inside Make matters. A failed command raises an exception that ends Make, except
 * for the alpha clip, whose path is then left empty.
 */
#include "HX.MediaFixtures.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "zv_test_support.h"

namespace zv::test {

namespace {

// The tool by the search path (the process runner takes no bare names).
std::string FFmpegToolPath() {
  const char* path = std::getenv("PATH");
  std::string folders = path && *path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= folders.size()) {
    // After the last colon find gives npos, which min turns into the length, so the last folder is
    // still tried. With "/a:/b" (length 5) end is 2, then 5, while start goes 0, 3, 6 and the loop
    // stops.
    const size_t end = std::min(folders.find(':', start), folders.size());
    const std::string candidate = folders.substr(start, end - start) + "/ffmpeg";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  throw std::runtime_error("the ffmpeg tool is not installed (scripts/deps.sh installs it)");
}

}  // namespace

void RunFFmpegTool(const std::vector<std::string>& Args) {
  // The search runs once. If it throws, the static stays uninitialised and the next call searches
  // again.
  static const std::string tool = FFmpegToolPath();
  std::vector<std::string> argv = {tool, "-nostdin", "-v", "error", "-y"};
  argv.insert(argv.end(), Args.begin(), Args.end());
  const ProcessResult result = RunProcess(argv);
  if (result.exit_code != 0) {
    std::string command;
    for (const std::string& a : argv) command += a + " ";
    throw std::runtime_error("ffmpeg failed (" + std::to_string(result.exit_code) + "): " + command + "\n" +
                             result.err);
  }
}

namespace {

TMediaFixtures Make(const std::string& folder) {
  TMediaFixtures f;
  f.Folder = folder;
  f.Mp4 = folder + "/h264_aac.mp4";
  RunFFmpegTool({"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=2", "-f", "lavfi", "-i", "sine=f=440:d=2",
                 "-c:v", "libx264", "-pix_fmt", "yuv420p", "-bf", "2", "-threads", "1", "-c:a", "aac", "-shortest",
                 f.Mp4});
  f.Mp3Cover = folder + "/cover.mp3";
  // One frame of the second input, marked attached_pic, becomes the cover instead of a running
  // video stream.
  RunFFmpegTool({"-f", "lavfi", "-i", "sine=f=330:d=2", "-f", "lavfi", "-i", "testsrc2=s=64x64:d=1", "-map",
                 "0:a", "-map", "1:v", "-frames:v", "1", "-c:a", "libmp3lame", "-c:v", "png", "-disposition:v",
                 "attached_pic", "-id3v2_version", "3", f.Mp3Cover});
  const std::string srt = folder + "/subs.srt";
  WriteFile(srt, "1\n00:00:00,000 --> 00:00:01,000\nHello\n\n2\n00:00:01,000 --> 00:00:02,000\nWorld\n");
  f.SubtitleMkv = folder + "/subs.mkv";
  RunFFmpegTool({"-i", srt, f.SubtitleMkv});
  f.Vp9Alpha = folder + "/alpha.webm";
  // An ffmpeg that cannot encode this clip must not cost the tests all the others, so the failure
  // only empties the path. A missing tool would already have thrown at the first clip.
  try {
    RunFFmpegTool({"-f", "lavfi", "-i", "testsrc2=s=320x240:r=10:d=1,format=yuva420p", "-c:v", "libvpx-vp9",
                   "-pix_fmt", "yuva420p", "-threads", "1", f.Vp9Alpha});
  } catch (const std::runtime_error&) {
    f.Vp9Alpha.clear();
  }
  f.MatteTop = folder + "/matte_top.mkv";
  // The picture is split, one copy loses its colour, and vstack puts it under the other: 1080 +
  // 1080 = 2160 rows.
  RunFFmpegTool({"-f", "lavfi", "-i", "testsrc2=s=1920x1080:r=5:d=0.4", "-filter_complex",
                 "[0:v]split[c][m];[m]hue=s=0[g];[c][g]vstack,format=yuv420p", "-c:v", "ffv1", f.MatteTop});
  f.Apng = folder + "/anim.png";
  // The format is named because the .png ending alone would not select the animated writer.
  RunFFmpegTool({"-f", "lavfi", "-i", "testsrc2=s=64x48:r=5:d=1", "-plays", "0", "-f", "apng", f.Apng});
  f.Tone60 = folder + "/tone60.wav";
  RunFFmpegTool({"-f", "lavfi", "-i", "sine=f=1000:r=44100:d=60", "-c:a", "pcm_s16le", f.Tone60});
  f.Counter = folder + "/counter.mp4";
  RunFFmpegTool({"-f", "lavfi", "-i", "testsrc=s=160x120:r=30:d=10", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                 "-g", "30", "-bf", "0", "-threads", "1", f.Counter});
  f.CounterRotated = folder + "/counter_rotated.mp4";
  // Copied without encoding, so the frames stay those of Counter, which must exist by now.
  RunFFmpegTool({"-i", f.Counter, "-c", "copy", "-metadata:s:v:0", "rotate=90", f.CounterRotated});
  f.CounterTs = folder + "/counter.ts";
  RunFFmpegTool({"-i", f.Counter, "-c", "copy", f.CounterTs});
  f.CounterCut = folder + "/counter_cut.ts";
  const std::string whole = ReadFile(f.CounterTs);
  WriteFile(f.CounterCut, whole.substr(0, whole.size() / 2));
  f.CounterSound = folder + "/counter_sound.mp4";
  RunFFmpegTool({"-f", "lavfi", "-i", "testsrc2=s=160x120:r=30:d=10", "-f", "lavfi", "-i", "sine=f=440:d=10",
                 "-c:v", "libx264", "-pix_fmt", "yuv420p", "-g", "30", "-bf", "0", "-threads", "1", "-c:a", "aac",
                 f.CounterSound});
  // Writes the first 35 % of a file's bytes under a new name and returns that path; 1000 bytes
  // give 350. Multiplying before dividing keeps the integer result from becoming 0.
  const auto cut = [&folder](const std::string& Whole, const std::string& Name) {
    const std::string bytes = ReadFile(Whole);
    WriteFile(folder + "/" + Name, bytes.substr(0, bytes.size() * 35 / 100));
    return folder + "/" + Name;
  };
  // With faststart the index precedes the media data and so survives the cut; at the end of the
  // file it would be lost.
  RunFFmpegTool({"-i", f.CounterSound, "-c", "copy", "-movflags", "+faststart", folder + "/faststart.mp4"});
  f.CutMp4 = cut(folder + "/faststart.mp4", "cut.mp4");
  RunFFmpegTool({"-i", f.CounterSound, "-c", "copy", folder + "/whole.mkv"});
  f.CutMkv = cut(folder + "/whole.mkv", "cut.mkv");
  f.FlashBeep = folder + "/flash_beep.mp4";
  // At 30 fps frame 15 of each second falls at 0.5 s, while its neighbours at 0.467 and 0.533 s
  // lie outside 0.49 to 0.51, so exactly one frame turns white.
  RunFFmpegTool({"-f", "lavfi", "-i",
                 "color=c=black:s=160x120:r=30:d=4,drawbox=w=iw:h=ih:color=white:t=fill:"
                 "enable='between(mod(t,1),0.49,0.51)'",
                 "-f", "lavfi", "-i", "aevalsrc='if(between(mod(t,1),0.5,0.55),0.25*sin(2*PI*1000*t),0)':s=48000:d=4",
                 "-c:v", "libx264", "-pix_fmt", "yuv420p", "-threads", "1", "-c:a", "aac", "-ar", "48000",
                 f.FlashBeep});
  f.Mpeg1 = folder + "/counter.m1v";
  RunFFmpegTool({"-f", "lavfi", "-i", "testsrc=s=160x120:r=30:d=10", "-c:v", "mpeg1video", "-g", "30", "-b:v",
                 "200k", f.Mpeg1});
  return f;
}

}  // namespace

std::shared_ptr<ThxContextSoft> SoftDevice() {
  auto context = ThxContextSoft::Create();
  auto params = std::make_shared<ThxContextInitParams>();
  params->SetOutputHandle(ThxDirectXHandle::CreateFromHandle(0));
  context->SetInitParams(params);
  return context->InitContext(nullptr) ? context : nullptr;
}

const TMediaFixtures& MediaFixtures() {
  // Kept for the whole run: the folder goes with the program's end.
  static std::unique_ptr<TempDir> folder;
  static std::unique_ptr<TMediaFixtures> fixtures;
  static std::once_flag once;
  // If Make throws, the flag stays unset: the exception reaches the caller and the next call
  // starts over in a new folder.
  std::call_once(once, [] {
    folder = std::make_unique<TempDir>();
    fixtures = std::make_unique<TMediaFixtures>(Make(folder->path()));
  });
  return *fixtures;
}

}  // namespace zv::test
