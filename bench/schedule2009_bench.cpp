// Reading an older-generation schedule file of a few thousand items: songs
// (words, default theme copy), videos referenced by a path that exists and
// audio items embedded once and shared. Each pass opens the file and makes
// every item a presentation; the time should grow in step with the items.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../storage/tests/support/schedule2009_writer.h"
#include "HX.DPIHelper.h"
#include "HX.Files.h"
#include "HX.Strings.h"
#include "HX.Sync.h"
#include "ZV.AdvEditRTFSong.h"
#include "ZV.FileMgr.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ScheduleFile2009.h"
#include "ZV.SlideElementAudio.h"
#include "ZV.SlideElementText.h"

namespace {

namespace zvs = zv::test::zvs;

// Times the opening of a generated schedule file and the conversion of its items to presentations.
// A rig points the environment at a temporary home, starts the services the loader uses and writes
// the file once; each timed pass then reads it through a new schedule object. When the rig goes,
// it stops the services, deletes the folder and puts the environment back.
constexpr std::pair<const char*, const char*> kHome[] = {
    {"HOME", ""},          {"XDG_CONFIG_HOME", "config"},   {"XDG_DATA_HOME", "data"},
    {"XDG_CACHE_HOME", "cache"}, {"XDG_STATE_HOME", "state"}, {"XDG_RUNTIME_DIR", "runtime"},
    {"ZV_COMMON_APPDATA", "common"}, {"ZV_COMMON_DOCUMENTS", "docs"}};

struct TScheduleRig {
  TScheduleRig() {
    // The file manager's folders live in a private home for the run.
    char pattern[] = "/tmp/zv-schedule-bench-XXXXXX";
    // mkdtemp replaces the X's in place, so the pattern has to be a writable array and not a
    // string literal.
    Dir = mkdtemp(pattern);
    for (const char* sub : {"config", "data", "cache", "state", "runtime", "common", "docs", "work"})
      std::filesystem::create_directories(Dir + "/" + sub);
    // The XDG rules want the runtime folder open to its owner alone (mode 0700).
    std::filesystem::permissions(Dir + "/runtime", std::filesystem::perms::owner_all);
    for (const auto& [name, sub] : kHome) {
      const char* old = getenv(name);
      // An unset variable is kept as nullopt, apart from one set to an empty string, so that the
      // destructor can unset it again.
      Saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
      setenv(name, (Dir + "/" + sub).c_str(), 1);
    }

    zv::InitializeHXSync();
    zv::RegisterSingleMonitorPPI(96);
    Startup = std::make_unique<zv::ThxModelStartup>();
    zv::RegisterMediaResourceKinds();
    zv::ThxTextResource::RegisterResourceClass();
    zv::RegisterMediaStorage();
    zv::RegisterConvertSettings([](zv::TzvFileMgr&) {});
    zv::RegisterRTFSongLabelTest([](const std::u16string&, bool) { return false; });
    SongTheme = std::make_unique<zv::TzvSongTheme>(nullptr);
    // The lookup captures this rig and hands out a plain pointer; the rig keeps ownership of the
    // theme.
    zv::RegisterDefaultThemeLookup([this](zv::ThxPresentationType) { return SongTheme.get(); });
    Mgr = zv::TzvFileMgr::CreateFileMgrDefaultProfile();
    std::ofstream(Dir + "/clip.mp4") << "clip";

    zv::TaeRTFSong words;
    words.SetText(u"Amazing grace how sweet the sound\r\n\r\nThat saved a wretch like me\r\n\r\n");
    // Made once here; each song item is written with this same text.
    Words = zv::Utf16ToUtf8(words.RTF());
  }
  // The file manager goes before its finalizer runs, and the theme lookup is cleared before the
  // theme it points to is freed.
  ~TScheduleRig() {
    Mgr.reset();
    zv::RegisterDefaultThemeLookup({});
    SongTheme.reset();
    zv::RegisterRTFSongLabelTest({});
    zv::FinalizeFileMgr();
    zv::RegisterConvertSettings(nullptr);
    zv::UnregisterMediaStorage();
    Startup.reset();
    zv::FinalizeHXSync();
    std::error_code ec;
    // The error_code form reports a failed delete without throwing; an exception leaving a
    // destructor would end the program.
    std::filesystem::remove_all(Dir, ec);
    for (const auto& [name, value] : Saved) {
      if (value)
        setenv(name, value->c_str(), 1);
      else
        unsetenv(name);
    }
  }

  // Items of three kinds in turn.
  std::string Schedule(int Items) {
    zv::test::T2009ScheduleWriter writer(Items);
    // Added once, outside the loop: the audio items all store this one offset, so their number
    // does not multiply the 4096 bytes.
    const int64_t audio = writer.AddEmbedded(std::string(4096, 'a'));
    for (int i = 0; i < Items; ++i) {
      zv::test::T2009Item& item = writer.Item(i);
      item.Text(zvs::Title, "Item " + std::to_string(i));
      // 1000 items give 334 songs (0, 3, ... 999), 333 videos and 333 audio items.
      switch (i % 3) {
        case 0:
          item.Type(zvs::Song).Text(zvs::ReferenceNumber, std::to_string(1000 + i)).Data(writer.AddPrefixed(Words));
          break;
        case 1:
          item.Type(zvs::Video).Text(zvs::MediaPath, Dir + "/clip.mp4");
          break;
        default:
          item.Type(zvs::Audio).Text(zvs::MediaPath, "C:\\Music\\hymn.mp3").Byte(zvs::Embedded, 1)
              .I64(zvs::MediaOffset, audio);
          break;
      }
    }
    const std::string file = Dir + "/schedule-" + std::to_string(Items) + ".zvs";
    writer.Save(file);
    return file;
  }

  std::string Dir;
  std::unique_ptr<zv::ThxModelStartup> Startup;
  std::unique_ptr<zv::ThxPresentation> SongTheme;
  std::unique_ptr<zv::TzvFileMgr> Mgr;
  std::string Words;
  // The names point at the string literals in kHome, which live as long as the program, so plain
  // pointers are enough.
  std::vector<std::pair<const char*, std::optional<std::string>>> Saved;
};

void BM_Schedule2009Read(benchmark::State& State) {
  TScheduleRig rig;
  const int items = int(State.range(0));
  const std::string file = rig.Schedule(items);
  for (auto _ : State) {
    zv::Tzv2009ScheduleFile schedule(rig.Mgr.get());
    if (!schedule.OpenFile(file, rig.Dir + "/work")) State.SkipWithError("cannot open the schedule");
    int loaded = 0;
    // Each non-null result adds 1, so a single failed item among 1000 leaves 999 and marks the run
    // as an error instead of passing for a quick one.
    for (int i = 0; i < schedule.ItemCount(); ++i) loaded += schedule.FileItemToPresentation(i) != nullptr;
    if (loaded != items) State.SkipWithError("an item did not load");
    benchmark::DoNotOptimize(loaded);
  }
  State.SetComplexityN(items);
  State.SetItemsProcessed(State.iterations() * items);
}
// The sizes double, so linear reading should double the time at each step; oN fits the times to
// the count given to SetComplexityN.
BENCHMARK(BM_Schedule2009Read)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
