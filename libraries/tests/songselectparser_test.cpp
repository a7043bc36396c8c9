// The parser library binding over the parser libraries built in the test
// tree: loading by absolute path, the fallbacks without a library, the
// count of live objects, and the update over a mirror of the server with
// the helper program's pipe served by the test.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include "HX.FileUpdater.h"
#include "HX.HelperConnection.h"
#include "HX.MutexCP.h"
#include "HX.PipeIPC.h"
#include "HX.Thread.h"
#include "ZV.FileMgr.h"
#include "ZV.SongLabels.h"
#include "ZV.SongSelectParser2.h"
#include "zv_test_support.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

std::string Built(const char* Variable) {
  // An unset variable gives a null pointer, from which no std::string may be made. The empty path
  // returned instead makes the copy in the calling test fail.
  const char* path = std::getenv(Variable);
  return path ? path : "";
}

// An extensions folder holding one of the test-tree builds (or none).
class ParserLibTest : public ::testing::Test {
 protected:
  // The binding keeps its state in statics shared by the whole process, so a library loaded by one
  // test would otherwise still be there in the next. This also runs before Dir is destroyed, while
  // the library's file exists.
  void TearDown() override { FinalizeSongSelectParserLib(); }
  // Without a variable the folder stays empty, which is the case of no library. Call it with a
  // build only once per test, since copy_file throws when the target is already there.
  std::string Folder(const char* Variable = nullptr) {
    const std::string folder = Dir.file("extensions");
    fs::create_directories(folder);
    if (Variable) fs::copy_file(Built(Variable), folder + "/" + kParserLibFileName);
    ThxSongSelectParserLib::SetExtensionsFolder(folder);
    return folder;
  }
  test::TempDir Dir;
};

TEST_F(ParserLibTest, WithoutTheLibraryTheOwnLabelWordsAnswer) {
  Folder();
  EXPECT_FALSE(ThxSongSelectParserLib::SongSelectParserAvailable());
  EXPECT_EQ(ThxSongSelectParserLib::GetSongSelectParserScript(), u"");
  // The label comes back without its number and with a capital: "chorus 2" gives "Chorus".
  EXPECT_EQ(ThxSongSelectParserLib::GetLabel(u"chorus 2"), u"Chorus");
  // Two words for a chorus in different languages match, so labels are compared by kind and not by
  // spelling.
  EXPECT_TRUE(ThxSongSelectParserLib::CompareLabel(u"Koor", u"Refræn 2"));
  EXPECT_EQ(ThxSongSelectParserLib::GetLabel(u"Lobpreis 1"), u"") << "a word only the test library knows";
  // Parsing has no fallback: without the library even a result marked as successful gives null, so
  // callers must check for it.
  EXPECT_EQ(ThxSongSelectParserLib::DoSongSelectJSResultParseData(u"{\"LyricGrabSuccess\":true}"), nullptr);
  EXPECT_EQ(ThxSongSelectParserLib::ParseLyrics(u"Amazing grace"), nullptr);
  EXPECT_NE(ThxSongSelectParserLib::LoadError(), "");
}

// Whether the process maps a file of that path.
bool Mapped(const std::string& File) {
  // The system lists each mapped file here with its path, loaded libraries included. The match is
  // by substring, so a bare file name is enough, but a full path avoids a chance hit.
  return test::ReadFile("/proc/self/maps").find(File) != std::string::npos;
}

TEST_F(ParserLibTest, ALibraryArrivingLaterIsLoadedOnTheNextUse) {
  const std::string folder = Folder();
  EXPECT_FALSE(ThxSongSelectParserLib::SongSelectParserAvailable());
  EXPECT_EQ(ThxSongSelectParserLib::GetLabel(u"Lobpreis"), u"");
  // Copied only after two failed uses. The next call must find it without any reset, so a failed
  // load may not be remembered as final.
  fs::copy_file(Built("ZV_TEST_LYRICGRAB2"), folder + "/" + kParserLibFileName);
  EXPECT_EQ(ThxSongSelectParserLib::GetLabel(u"Lobpreis"), u"Lobpreis");
  EXPECT_TRUE(ThxSongSelectParserLib::Loaded());
}

TEST_F(ParserLibTest, ALibraryLackingAnExportIsNotLoaded) {
  // This build has no ParseLyrics. One missing export must rule out the library as a whole, so the
  // label words fall back too.
  const std::string folder = Folder("ZV_TEST_LYRICGRAB2_NO_PARSELYRICS");
  EXPECT_FALSE(ThxSongSelectParserLib::SongSelectParserAvailable());
  EXPECT_FALSE(ThxSongSelectParserLib::SongSelectParserAvailable()) << "tried again";
  // Checks the check: if the maps could not be read, the EXPECT_FALSE below would pass for the
  // wrong reason.
  ASSERT_TRUE(Mapped("zv_libraries_tests")) << "the maps are read";
  EXPECT_FALSE(Mapped(folder + "/" + kParserLibFileName)) << "each try closes the library again";
  EXPECT_NE(ThxSongSelectParserLib::LoadError().find("ParseLyrics"), std::string::npos)
      << ThxSongSelectParserLib::LoadError();
  // "Lobpreis" is known to the test library alone, so an empty answer shows that the own words
  // were used.
  EXPECT_EQ(ThxSongSelectParserLib::GetLabel(u"Lobpreis 1"), u"");
}

TEST_F(ParserLibTest, TheLoadedLibraryAnswersAndCountsItsObjects) {
  Folder("ZV_TEST_LYRICGRAB2");
  ASSERT_TRUE(ThxSongSelectParserLib::SongSelectParserAvailable()) << ThxSongSelectParserLib::LoadError();
  EXPECT_EQ(ThxSongSelectParserLib::GetLabel(u"Lobpreis 1"), u"Lobpreis");
  EXPECT_TRUE(ThxSongSelectParserLib::CompareLabel(u"Lobpreis", u"chorus 3"));
  EXPECT_NE(ThxSongSelectParserLib::GetSongSelectParserScript(), u"");
  // The library makes an object even for a failed result. The binding has to release it and return
  // null, or the count would stay at 1 and block a later unload.
  EXPECT_EQ(ThxSongSelectParserLib::DoSongSelectJSResultParseData(u"{\"LyricGrabSuccess\":false}"), nullptr);
  EXPECT_EQ(ThxSongSelectParserLib::GetDLLDataInstanceCount(), 0) << "an invalid result is released at once";
  ThxParsedSongDataPtr song = ThxSongSelectParserLib::DoSongSelectJSResultParseData(u"{\"LyricGrabSuccess\":true}");
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(std::u16string(song->GetSongNumber()), u"30639");
  ThxParsedLyricsDataPtr lyrics = ThxSongSelectParserLib::ParseLyrics(u"Amazing grace");
  ASSERT_NE(lyrics, nullptr);
  EXPECT_EQ(std::u16string(lyrics->GetWords()), u"Amazing grace");
  // One song and one lyrics object are alive, both made by the library.
  EXPECT_EQ(ThxSongSelectParserLib::GetDLLDataInstanceCount(), 2);
  // Written out in place of EXPECT_THROW because the text of the exception matters too.
  try {
    // Must refuse while objects live: their code is inside the library, and using or releasing
    // them after it was unmapped would crash.
    ThxSongSelectParserLib::UnLoadDependencies();
    ADD_FAILURE() << "unloaded with live objects";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "There are still references to objects created by the DLL in use.");
  }
  EXPECT_TRUE(ThxSongSelectParserLib::Loaded());
  // Both are released before the unload below, which the count of 0 then allows.
  song.reset();
  lyrics.reset();
  EXPECT_EQ(ThxSongSelectParserLib::GetDLLDataInstanceCount(), 0);
  ThxSongSelectParserLib::UnLoadDependencies();
  EXPECT_FALSE(ThxSongSelectParserLib::Loaded());
  EXPECT_EQ(ThxSongSelectParserLib::LoadError(), "Library was unloaded");
}

TEST_F(ParserLibTest, RegisteringServesTheLabelTable) {
  Folder("ZV_TEST_LYRICGRAB2");
  // From here the program's label table asks the library too, so "Lobpreis" matches "chorus"
  // through the ordinary functions.
  RegisterSongLabelKinds();
  EXPECT_TRUE(LabelKindFunctionsRegistered());
  EXPECT_TRUE(zv::CompareLabel(std::u16string(u"Lobpreis"), std::u16string(u"chorus")));
  EXPECT_EQ(zv::GetLabel(std::u16string(u"chorus 1")), u"Chorus");
  // The registration is global, so an empty set is put back to keep it out of later tests.
  RegisterLabelKindFunctions({});
}

// An updater whose install never succeeds, as when the old file stays in
// use; it says when it is first tried and when it is freed.
class StuckUpdater : public IhxFileUpdater {
 public:
  StuckUpdater(IhxEventObjPtr Tried, std::shared_ptr<bool> Freed) : FTried(std::move(Tried)), FFreed(std::move(Freed)) {}
  // The flag is shared with the service, so the test can still read it once the updater is gone.
  ~StuckUpdater() override { *FFreed = true; }
  // Returning false tells the install task to try again later. The event is set on each try, and
  // the first one lets the test go on.
  bool InstallNewVersion() override {
    ++Tries;
    FTried->SetEvent();
    return false;
  }
  // Static because the updater belongs to the code under test and the test has no pointer to it,
  // and atomic because the task counts on another thread. It keeps its value between tests, so the
  // test sets it to 0 first.
  static inline std::atomic<int> Tries{0};

 private:
  IhxEventObjPtr FTried;
  std::shared_ptr<bool> FFreed;
};

class StuckUpdaterService : public IhxFileUpdaterService {
 public:
  IhxEventObjPtr Tried = ThxEventObj::Create(false);
  std::shared_ptr<bool> Freed = std::make_shared<bool>(false);
  // Downloads nothing: it notes the address asked for and hands out an updater that cannot
  // install.
  std::unique_ptr<IhxFileUpdater> DownloadFile(const std::string&, const std::string& ServerPath,
                                               const IhxEventObjPtr&, bool LibraryCheck, bool) override {
    EXPECT_TRUE(LibraryCheck);
    Server = ServerPath;
    return std::make_unique<StuckUpdater>(Tried, Freed);
  }
  // Written before the updater exists, and so before Tried can be set. The test reads it only
  // after seeing that event.
  std::string Server;
};

TEST_F(ParserLibTest, FinalisingStopsAnInstallThatWaitsBetweenTries) {
  Folder("ZV_TEST_LYRICGRAB2");
  auto service = std::make_shared<StuckUpdaterService>();
  // Service and base address are set before the first use of the library, since that use starts
  // the update.
  RegisterFileUpdaterService(service);
  SetWebResourceBaseURL("https://updates.invalid/");
  StuckUpdater::Tries = 0;
  ASSERT_TRUE(ThxSongSelectParserLib::SongSelectParserAvailable());
  // The done step runs on this (the main) thread; the install task then
  // tries at once and waits a second before the next try.
  while (!service->Tried->IsSet()) ThxThread::CheckSynchronize(100);
  // The address is the base, then the folder extensions/7, then the library's file name.
  EXPECT_EQ(service->Server, "https://updates.invalid/extensions/7/liblyricgrab2.so");
  EXPECT_FALSE(ThxSongSelectParserLib::Loaded()) << "unloaded for the install";
  FinalizeSongSelectParserLib();  // returns once the task has seen its abort event
  EXPECT_TRUE(*service->Freed);
  // With a second between tries only a few can have happened. A task that retried without waiting
  // would be far beyond 10.
  const int tries = StuckUpdater::Tries;
  EXPECT_LT(tries, 10);
  EXPECT_FALSE(ThxSongSelectParserLib::UpdateFinished()) << "a fresh state after finalisation";
  // Runs whatever the finished task left in the queue. A late call could load the library again or
  // try another install, and the checks below would show it.
  while (ThxThread::CheckSynchronize(0)) {
  }
  EXPECT_FALSE(ThxSongSelectParserLib::Loaded()) << "nothing was reloaded into the finished run";
  EXPECT_EQ(StuckUpdater::Tries, tries);
  RegisterFileUpdaterService(nullptr);
  FreeHelperConnection();  // made to ask the helper to close
}

// The helper program's side: its mutex and its pipe, recording requests.
class FakeHelper {
 public:
  FakeHelper() : FMutex(ThxMutex::Create(kHelperMutexName)) {
    FServer.ServerName = kHelperPipeName;
    // The handler runs on the server's side while the test reads the list, hence the lock here and
    // in Closes(). It is set before Start(), so that no request arrives without it. Each reply is
    // numbered by the requests received so far.
    FServer.OnPipeRequest = [this](const ThxPipeMessage& request, ThxPipeMessage& reply) {
      std::lock_guard<std::mutex> guard(FLock);
      FRequests.push_back(request);
      SetPipeResponse(reply, static_cast<int32_t>(FRequests.size()));
      reply.SetInteger(u"Result", 1);
    };
    FServer.Start();
  }
  // Counts the requests that carry 2 both as type and as message id. The comparison gives true or
  // false, which adds 1 or 0.
  int Closes() {
    std::lock_guard<std::mutex> guard(FLock);
    int closes = 0;
    for (const ThxPipeMessage& r : FRequests)
      closes += r.GetInteger(u"RequestType") == 2 && r.GetInteger(u"MessageID") == 2;
    return closes;
  }

 private:
  IhxMutexPtr FMutex;
  ThxPipeServer FServer;
  std::mutex FLock;
  std::vector<ThxPipeMessage> FRequests;
};

// The binding runs in a separate probe process here, so each run starts with nothing loaded, as a
// newly started program does.
class ParserLibProbe : public ::testing::Test {
 protected:
  ParserLibProbe() {
    fs::create_directories(Dir.file("ext"));
    fs::create_directories(Dir.file("empty"));
    // The same path below the server's root that the binding asks for, so this folder can stand in
    // for the server.
    fs::create_directories(Dir.file("server/extensions/7"));
  }
  test::ProcessResult Run(std::vector<std::string> Args) {
    test::ProcessResult r = test::RunProbe("zvprobe-libraries", Args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return r;
  }
  test::IsolatedHome Home;
  test::TempDir Dir;
};

std::string Sha256Of(const std::string& File) {
  // sha256sum prints 64 hex digits and then the file name, so the first 64 characters are the
  // hash. A failed run gives an empty string and no exception.
  const test::ProcessResult r = test::RunProcess({"/usr/bin/sha256sum", File});
  return r.out.substr(0, 64);
}

TEST_F(ParserLibProbe, NoFileOrAnIncompleteLibraryFallsBack) {
  test::ProcessResult r = Run({"parserlib", Dir.file("empty")});
  EXPECT_EQ(test::ProbeValue(r.out, "loaded"), "0");
  EXPECT_EQ(test::ProbeValue(r.out, "script_chars"), "0");
  EXPECT_EQ(test::ProbeValue(r.out, "label"), "Chorus");
  // The program's updater finds no server (the probe's is a closed local
  // port): nothing is installed.
  EXPECT_EQ(test::ProbeValue(r.out, "update"), "nothing-new");
  EXPECT_FALSE(fs::exists(Dir.file("empty/liblyricgrab2.so")));
  // The second case: the file is there but lacks an export. The error must name that export, which
  // a missing file would not do.
  fs::copy_file(Built("ZV_TEST_LYRICGRAB2_NO_PARSELYRICS"), Dir.file("ext/liblyricgrab2.so"));
  r = Run({"parserlib", Dir.file("ext")});
  EXPECT_EQ(test::ProbeValue(r.out, "loaded"), "0");
  EXPECT_NE(test::ProbeValue(r.out, "load_error").find("ParseLyrics"), std::string::npos);
}

TEST_F(ParserLibProbe, AnUpdateWaitsForLiveObjectsThenInstalls) {
  // Made before the first run, so that the probe finds the helper's mutex and pipe in place.
  FakeHelper helper;
  const std::string installed = Dir.file("ext/liblyricgrab2.so");
  const std::string served = Dir.file("server/extensions/7/liblyricgrab2.so");
  fs::copy_file(Built("ZV_TEST_LYRICGRAB2"), installed);
  fs::copy_file(Built("ZV_TEST_LYRICGRAB2_NEWER"), served);
  // The server's date: an hour after the installed build's; the server
  // publishes the build's hash beside it, which the program checks.
  fs::last_write_time(served, fs::last_write_time(installed) + std::chrono::hours(1));
  // The same form as sha256sum's own output: hash, two spaces, file name.
  test::WriteFile(served + ".sha256", Sha256Of(served) + "  liblyricgrab2.so\n");
  // Taken before the probe can replace the file. The ASSERT makes sure the two builds differ, or
  // the comparisons below could not tell them apart.
  const std::string old_build = Sha256Of(installed);
  ASSERT_NE(old_build, Sha256Of(served));

  // With --hold the probe keeps one parser object alive. The library cannot be unloaded then, so
  // the update is skipped and the old file stays.
  test::ProcessResult r = Run({"parserlib", Dir.file("ext"), "--hold", "--update", Dir.file("server")});
  EXPECT_EQ(test::ProbeValue(r.out, "loaded"), "1");
  EXPECT_EQ(test::ProbeValue(r.out, "objects"), "1");
  EXPECT_EQ(test::ProbeValue(r.out, "update"), "skipped");
  EXPECT_EQ(test::ProbeValue(r.out, "unload"), "There are still references to objects created by the DLL in use.");
  EXPECT_EQ(test::ProbeValue(r.out, "installed_sha256"), old_build);
  EXPECT_EQ(helper.Closes(), 0) << "the helper keeps its library while the install waits";
  EXPECT_FALSE(fs::exists(installed + ".tmp")) << "the skipped download is not left behind";

  // The same update without a held object. The skipped run must not count as done, so the newer
  // build is fetched again and installed this time.
  r = Run({"parserlib", Dir.file("ext"), "--update", Dir.file("server")});
  EXPECT_EQ(test::ProbeValue(r.out, "update"), "installed");
  EXPECT_EQ(test::ProbeValue(r.out, "loaded_after_update"), "1");
  // "Build:2" appears in the newer build's script, so the new library is really loaded and not
  // just copied into place.
  EXPECT_NE(test::ProbeValue(r.out, "script_after_update").find("Build:2"), std::string::npos);
  EXPECT_EQ(test::ProbeValue(r.out, "installed_sha256"), Sha256Of(served));
  // Exactly one request to close, and it belongs to this run, since the count was 0 after the
  // skipped one.
  EXPECT_EQ(helper.Closes(), 1);

  // The installed file now matches the server's, so a third run must find nothing to do and not
  // install the same build over and over.
  r = Run({"parserlib", Dir.file("ext"), "--update", Dir.file("server")});
  EXPECT_EQ(test::ProbeValue(r.out, "update"), "nothing-new");
}

}  // namespace
}  // namespace zv
