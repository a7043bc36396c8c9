// Installing the demo content: a package of 2,000 songs, 500 media files and
// 100 presentations unpacked and merged into a fresh profile's empty
// libraries, from the job's start to its done event, under the profile's
// exclusive lock with the scanner paused. Goal: under 10 s.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../storage/tests/token_rows_double.h"
#include "../web/ZV.DemoDownloadHelper.h"
#include "HX.Files.h"
#include "HX.SQLiteDB.h"
#include "HX.Thread.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileBuilder6.h"
#include "ZV.FileMgr.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.ShowStartup.h"
#include "bench_home.h"
#include "zv_demo_package.h"

namespace {

// These counts both size the package and serve as the expected row counts after each install.
constexpr int kSongs = 2000;
constexpr int kMedia = 500;
constexpr int kPresentations = 100;

struct TDemoRig {
  TDemoRig() : Home("zv-demo-bench") {
    zv::ForceDirectories(Home.Dir + "/transitions");
    Show = std::make_unique<zv::ThxShowStartup>(zv::ThxShowStartupOptions{Home.Dir + "/transitions", ""});
    Tokens = std::make_unique<zv::test::TokenRowsDouble>();
    Blank = std::make_unique<zv::ThxPresentation>(zv::ptPresentationTheme);
    Blank->SetUID(u"BLANK");
    Blank->SetRevUID(u"BLANK");
    // The lookup returns Blank for any type and captures this, so it must be withdrawn before
    // Blank or the rig goes away.
    zv::RegisterDefaultThemeLookup([this](zv::ThxPresentationType) { return Blank.get(); });
    zv::RegisterConvertSettings([](zv::TzvFileMgr&) {});
    zv::RegisterPosterFrameCache(std::make_shared<TNoPosterFrames>());
    // The refresh asks a closed loopback port: the package made here is installed.
    zv::SetWebResourceBaseURL("http://127.0.0.1:9/");
    zv::test::TDemoPackageContents contents;
    contents.Songs = kSongs;
    contents.Media = zv::test::DemoImages(kMedia);
    contents.Presentations = [](const std::string& Data) { zv::test::WriteDemoPresentations(Data, kPresentations, false); };
    // The package is built once for the rig; each pass installs from its own copy.
    Package = zv::test::MakeDemoPackage(Home.Dir + "/made", contents);
  }
  // The registered hooks are withdrawn first, because the theme lookup hands out a pointer to
  // Blank. The objects then go in the reverse of the order they were made.
  ~TDemoRig() {
    zv::RegisterPosterFrameCache(nullptr);
    zv::RegisterConvertSettings(nullptr);
    zv::RegisterDefaultThemeLookup({});
    Blank.reset();
    Tokens.reset();
    Show.reset();
  }

  class TNoPosterFrames : public zv::IhxPosterFrameCache {
   public:
    void DeletePosterFrame(const std::u16string&) override {}
  };

  // Declared first, so the folder is ready before the constructor body uses its path and is
  // destroyed after the other members.
  TBenchHome Home;
  std::unique_ptr<zv::ThxShowStartup> Show;
  std::unique_ptr<zv::test::TokenRowsDouble> Tokens;
  std::unique_ptr<zv::ThxPresentation> Blank;
  std::string Package;
};

void BM_DemoInstall(benchmark::State& state) {
  TDemoRig rig;
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A new name in each pass (bench1, then bench2) gives a new profile folder, so no pass merges
    // into libraries that an earlier one filled.
    const std::string name = "bench" + std::to_string(++run);
    std::unique_ptr<zv::TzvFileMgr> mgr = zv::TzvFileMgr::CreateQuick(7);
    mgr->SetSilentMode(true);
    mgr->SetIgnoreDBVer(true);
    if (!zv::TzvProfilesMgr(mgr.get()).CreateNewProfile(name, rig.Home.Dir + "/" + name + "/", "Main", "en_US", true) ||
        mgr->LoadProfileByName(name) != 0) {
      state.SkipWithError("cannot make the profile");
      return;
    }
    zv::test::CreateProfileLibraries(*mgr);
    zv::ForceDirectories(zv::ExtractFilePath(mgr->DemoPackageFileName()));
    // The copy goes to the path the manager itself gives for the demo package, whose folder has to
    // exist first.
    zv::CopyFileProgress(rig.Package, mgr->DemoPackageFileName());
    zv::ThxFileBuilder6 builder;
    // The callbacks and the helper hold this plain pointer. The manager is declared before the
    // builder and therefore outlives it.
    zv::TzvFileMgr* m = mgr.get();
    builder.SetOnRelativePathToAbsolutePath([m](const std::string& p) { return m->RelativePathToAbsolutePath(p); });
    builder.SetOnAbsolutePathToRelativePath([m](const std::string& p) { return m->AbsolutePathToRelativePath(p); });
    builder.SetOnDataChanged([](const std::u16string&, int32_t, int64_t) {});
    builder.ResetBuilder(*mgr, {});
    auto helper = std::make_shared<zv::ThxDemoDownloadHelper>(zv::ThxDemoDownloadHelperSetup{m, &builder, ""});
    // This is a plain bool, so OnDone has to run on this thread; the waiting loop calls
    // CheckSynchronize so that queued calls can run here. The loop has no other way out, so a
    // failed install must raise OnDone too, and its error is read afterwards.
    bool done = false;
    helper->OnDone = [&done] { done = true; };
    state.ResumeTiming();

    helper->Install();
    while (!done) zv::ThxThread::CheckSynchronize(50);

    state.PauseTiming();
    if (helper->Error() != 0) state.SkipWithError("the install failed");
    const std::string data = mgr->DataPath();
    // Opens the library file for a single query and closes it on return, so no connection of the
    // check stays open.
    auto count = [&data](int Index, const char16_t* Query) {
      zv::ThxSQLDB db(data + zv::DatabaseFileName(Index), u"", true);
      return db.ExecSQLResultInt(Query);
    };
    // The libraries started empty, so the counts must match exactly: a missing item and one merged
    // twice both fail the run.
    if (count(zv::ldbSongs, u"SELECT Count(*) FROM song") != kSongs ||
        count(zv::ldbMedia, u"SELECT Count(*) FROM media") != kMedia ||
        count(zv::ldbPresentations, u"SELECT Count(*) FROM file_item") != kPresentations)
      state.SkipWithError("the install left items out");
    // The helper was given the builder's address, so it is let go before the builder's thread is
    // reset.
    helper.reset();
    builder.ResetThread();
    state.ResumeTiming();
  }
  state.counters["songs"] = kSongs;
  state.counters["media"] = kMedia;
  state.counters["presentations"] = kPresentations;
}
// Two fixed passes, because each one needs a whole profile set up off the clock. Wall time is used
// because the main thread mostly waits in CheckSynchronize, and its CPU time would miss work done
// on other threads.
BENCHMARK(BM_DemoInstall)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
