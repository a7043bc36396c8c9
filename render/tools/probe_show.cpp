// The show subcommand: a song of a data profile's library goes live on a
// headless output of the software device and is shown slide by slide in
// real time. Per slide it writes slide-N.png (the settled frame) and, from
// the second slide on, transition-N.png (the frame half-way through the
// transition into it), and prints the slide's title, its laid-out text
// lines and its frame count; at the end the frame statistics. It runs in
// the program as its entry starts it, its main window made (the default
// themes, the song label test of the start-up list).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "HX.Strings.h"
#include "ZV.HeadlessShow.h"
#include "ZV.Presentations.h"
#include "ZV.ShowStartup.h"
#include "probe_size.h"
#include "zvprobe.h"
#include "zvprobe_program.h"

namespace {

using zv::probe::Args;
using zv::probe::Error;

constexpr const char* kUsage = "DATADIR TITLE OUTDIR [--seconds-per-slide S] [--size WxH]";

std::string U8(const std::u16string& Text) { return zv::Utf16ToUtf8(Text); }

void SavePicture(zv::ThxBitmap* Picture, const std::string& FileName) {
  if (!Picture) throw Error("no picture for " + FileName);
  Picture->SaveToFile(FileName);
}

int Show(const Args& args) {
  zv::probe::NeedArgs(args, 3, kUsage);
  zv::ThxHeadlessShowOptions options;
  for (size_t i = 3; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (i + 1 >= args.size()) throw Error(a + " needs a value");
    if (a == "--seconds-per-slide") {
      options.SecondsPerSlide = zv::probe::ToDouble(args[++i], "seconds per slide");
      if (!(options.SecondsPerSlide >= 0)) throw Error("seconds per slide must not be negative");
    } else if (a == "--size") {
      zv::probe::ParseSize(args[++i], options.Width, options.Height);
    } else {
      throw Error("unknown option: " + a);
    }
  }
  const std::string outDir = args[2];
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  if (ec) throw Error("cannot make " + outDir + ": " + ec.message());

  zv::probe::TProgram program;
  program.MainWindow();
  zv::ThxHeadlessShow show(options);
  zv::ThxPresentation* song =
      zv::LoadLibrarySong(args[0], zv::Utf8ToUtf16(args[1]), show.Controller().PresentationList());
  std::printf("title: %s\nslides: %d\n", U8(song->Title()).c_str(), song->SlideList().Count());
  show.Run(*song, [&](zv::ThxShownSlide& slide) {
    const std::string n = std::to_string(slide.Number);
    SavePicture(slide.Settled.get(), outDir + "/slide-" + n + ".png");
    if (slide.HalfWay) SavePicture(slide.HalfWay.get(), outDir + "/transition-" + n + ".png");
    std::printf("slide %s title: %s\n", n.c_str(), U8(slide.Title).c_str());
    for (const std::u16string& line : slide.Lines)
      if (!line.empty()) std::printf("slide %s line: %s\n", n.c_str(), U8(line).c_str());
    if (slide.HalfWay)
      std::printf("slide %s transition percent: %.3f\n", n.c_str(), double(slide.HalfWayPercent));
    std::printf("slide %s frames: %llu\n", n.c_str(), static_cast<unsigned long long>(slide.Frames));
    std::fflush(stdout);
  });
  const zv::ThxShowFrameStats stats = show.Stats();
  std::printf("frames: %llu\ndropped: %llu\nmedian_frame_ms: %.2f\nmax_frame_ms: %.2f\n",
              static_cast<unsigned long long>(stats.Frames), static_cast<unsigned long long>(stats.Dropped),
              stats.MedianFrameMs, stats.MaxFrameMs);
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("show", kUsage, Show);
