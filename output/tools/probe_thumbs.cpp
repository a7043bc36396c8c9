// zvprobe-output thumbs: a song of a data profile's library is sent to the
// shared thumbnail display control as the main window sends the live item,
// and remote clients ask for a picture of one of its slides: the first
// request is queued, the builder's thread paints the slide and tells of it,
// the second request gets the picture; a request for another presentation
// gets nothing.
//
//   thumbs DATADIR TITLE [--slide N] [--out FILE.png]
//
// N is 1-based (default 1); 0 asks for the presentation's own picture. The
// thumbnail caches go to a temporary folder. Prints "presentation:" (its
// database id), "slide:" (the row id asked for), "image:" per request
// (WxH or none), "new_image:" per picture the builder told of, and
// "other_image:" for the request naming another presentation.
#include <QApplication>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "HX.Bitmap.h"
#include "HX.ControlsStartup.h"
#include "HX.Strings.h"
#include "HX.Thread.h"
#include "ZV.Presentations.h"
#include "ZV.ProfileDB.h"
#include "ZV.ShowController.h"
#include "ZV.ShowStartup.h"
#include "ZV.SlideThumbnailBuilder.h"
#include "ZV.ThumbnailProfile.h"
#include "ZVctrl.PresentationWinShared.VCL.h"
#include "zvprobe.h"
#include "zvprobe_program.h"

using namespace zv;
using zv::probe::Args;

namespace {

constexpr const char* kUsage = "DATADIR TITLE [--slide N] [--out FILE.png]";
constexpr int kSharedSize = 192;
constexpr auto kBuildWait = std::chrono::seconds(20);


// The pictures the builder tells of, handed from its thread.
class TNewImages {
 public:
  void Add(int Width, int Height) {
    std::lock_guard<std::mutex> guard(FLock);
    FSizes.push_back(std::to_string(Width) + "x" + std::to_string(Height));
    FArrived.notify_all();
  }
  // Serves the main thread until one more picture came; false on time-out.
  bool WaitForNext(size_t& Seen) {
    const auto deadline = std::chrono::steady_clock::now() + kBuildWait;
    std::unique_lock<std::mutex> guard(FLock);
    while (FSizes.size() <= Seen) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      guard.unlock();
      ThxThread::CheckSynchronize(10);
      guard.lock();
      FArrived.wait_for(guard, std::chrono::milliseconds(10));
    }
    for (; Seen < FSizes.size(); ++Seen) std::printf("new_image: %s\n", FSizes[Seen].c_str());
    return true;
  }

 private:
  std::mutex FLock;
  std::condition_variable FArrived;
  std::vector<std::string> FSizes;
};

std::string Describe(const ThxBitmap* Picture) {
  if (!Picture) return "none";
  return std::to_string(Picture->Width()) + "x" + std::to_string(Picture->Height());
}

int Thumbs(const Args& args) {
  probe::NeedArgs(args, 2, kUsage);
  long long slideNumber = 1;
  std::string outFile;
  for (size_t i = 2; i < args.size(); ++i) {
    if (i + 1 >= args.size()) throw probe::Error(args[i] + " needs a value");
    if (args[i] == "--slide") {
      slideNumber = probe::ToInt(args[++i], "slide");
      if (slideNumber < 0) throw probe::Error("slide must not be negative");
    } else if (args[i] == "--out") {
      outFile = args[++i];
    } else {
      throw probe::Error("unknown option: " + args[i]);
    }
  }

  probe::ScratchFolder scratch("zvprobe-thumbs");
  // The program as its entry starts it, its main window made (the default
  // themes the song is read with).
  probe::TProgram program;
  program.MainWindow();

  // The main window's live item lives in a controller of its own.
  ThxShowController live;
  ThxPresentation* song = LoadLibrarySong(args[0], Utf8ToUtf16(args[1]), live.PresentationList());
  if (slideNumber > song->SlideCount())
    throw probe::Error("the song has " + std::to_string(song->SlideCount()) + " slides");

  TzvThumbnailProfile profile(TzvFolderLibraryFiles(args[0]).GetDataPath(), scratch.Make("shared"),
                              scratch.Make("thumbs"));
  ThxSlideThumbnailBuilder builder;
  builder.Init(profile);
  TNewImages images;
  {
    ThxPresentationWinShared shared(nullptr, &builder);
    shared.SetBounds(-kSharedSize, -kSharedSize, kSharedSize, kSharedSize);
    shared.SetOutputSize(TRect(0, 0, kSharedSize, kSharedSize));
    shared.SetDisplayMode(dmThumbs);
    shared.Init(dtMain, nullptr);
    shared.OnThreadNewImage = [&images](ThxPresentationWinShared*, ThxSlideThumbnailInfo& Info) {
      images.Add(Info.Image().Width(), Info.Image().Height());
    };
    ThxPresentation* copy = shared.LoadFromPresentation(song);
    if (!copy) throw probe::Error("the song could not be copied");
    const int64_t pres = copy->dbid();
    const int64_t slide = slideNumber == 0 ? 0 : copy->Slides(int(slideNumber - 1))->RowID();
    std::printf("presentation: %lld\nslide: %lld\n", static_cast<long long>(pres), static_cast<long long>(slide));

    std::unique_ptr<ThxBitmap> first = shared.RequestRemoteThumbnail(pres, slide);
    std::printf("image: %s\n", Describe(first.get()).c_str());
    size_t seen = 0;
    if (!first && !images.WaitForNext(seen)) throw probe::Error("no picture was made in time");
    std::unique_ptr<ThxBitmap> second = shared.RequestRemoteThumbnail(pres, slide);
    std::printf("image: %s\n", Describe(second.get()).c_str());
    if (second && !outFile.empty()) second->SaveToFile(outFile);
    std::unique_ptr<ThxBitmap> other = shared.RequestRemoteThumbnail(pres + 1, slide);
    std::printf("other_image: %s\n", Describe(other.get()).c_str());
    std::fflush(stdout);
  }
  builder.DeInit();
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("thumbs", kUsage, Thumbs);
