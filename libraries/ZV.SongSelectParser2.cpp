/*
 * Keeps one shared state for a parser library that is loaded on first use, bound to function
 * pointers and replaced in the background by a newer build. The script, parse and label calls
 * first go through SongSelectParserAvailable, which loads the file if needed and once per state
 * starts the update; without the library they answer empty, null or with SongSelectFuncs. The
 * update passes an updater object from the download worker to a main-thread step that unloads the
 * library, then to an install thread that queues the reload. One lock guards the state, and
 * FinalizeSongSelectParserLib stops both workers before it replaces that state.
 */
#include "ZV.SongSelectParser2.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "HX.FileUpdater.h"
#include "HX.Files.h"
#include "HX.HelperConnection.h"
#include "HX.LibLoader.h"
#include "HX.LogList.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HX.Thread.h"
#include "HX.ThreadServices.h"
#include "HX.WebBrowser.SongSelect.DLLFuncs.h"
#include "Platform.Thread.h"
#include "ZV.FileMgr.h"
#include "ZV.SongLabels.h"

namespace zv {
namespace {

constexpr char kObjectsAlive[] = "There are still references to objects created by the DLL in use.";
// The first try runs at once and each later one waits first, so ten tries wait at most 9 x 1000 ms
// = 9 seconds in total.
constexpr int kInstallTries = 10;
constexpr uint32_t kInstallRetryMs = 1000;

void Log(const std::u16string& Text) {
  if (ThxLogList* log = GlobalLogList()) log->AddList({u"SongSelectParser: " + Text});
}

// The result is the program's own string, so it stays valid after the library is unloaded; a null
// text becomes an empty string.
std::u16string Copied(const char16_t* Text) { return Text ? std::u16string(Text) : std::u16string(); }

// The library file as a failed load found it. The label functions ask on
// every title; a file unchanged since a failed load would fail the same
// way, so only a changed (or newly arrived) file is tried again.
struct TzvTriedFile {
  bool Exists = false;
  std::filesystem::file_time_type Time;
  uintmax_t Size = 0;
  // Existence, time and size must all match, so a replacement of the same length still counts as
  // changed through its time. The != used by SongSelectParserAvailable is derived from this.
  bool operator==(const TzvTriedFile&) const = default;
};

// Uses the error-code overloads, so a missing file is an answer and not an exception. A file whose
// time can't be read counts as missing: Exists stays false and Size 0, which compares equal on
// every later look until the file arrives.
TzvTriedFile TriedFile(const std::string& Folder) {
  TzvTriedFile file;
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::path(Folder) / kParserLibFileName;
  file.Time = std::filesystem::last_write_time(path, ec);
  file.Exists = !ec;
  if (file.Exists) file.Size = std::filesystem::file_size(path, ec);
  return file;
}

struct TzvParserLibExports {
  TGetSongSelectParserJS GetSongSelectParserJS = nullptr;
  TParseJavaScriptResultForSongData ParseJavaScriptResultForSongData = nullptr;
  TGetDLLDataInstanceCount GetDLLDataInstanceCount = nullptr;
  TCompareLabel CompareLabel = nullptr;
  TGetLabel GetLabel = nullptr;
  TParseLyrics ParseLyrics = nullptr;
};

// The install task: tries the rename until it works, waiting on its abort
// event between tries; joined before the binding's state goes.
struct TzvInstallTask {
  IhxEventObjPtr Abort = ThxEventObj::Create(false);
  std::thread Thread;
};

// Everything one run knows about the library and its update. Workers reach it through a weak
// pointer, while main-thread code goes through State().
struct TzvParserLibState {
  // Recursive because SongSelectParserAvailable holds it while LoadDependencies takes it again,
  // and because making the file manager may call back into the label functions on the same thread.
  std::recursive_mutex Lock;
  bool Loaded = false;
  bool Loading = false;  // a load runs on the thread holding Lock
  // Empty when there is no failure to remember; an empty value differs from every file, so the
  // next use then tries to load.
  std::optional<TzvTriedFile> FailedFile;
  std::vector<ThxModuleHandle> Handles;
  std::string LoadError;
  TzvParserLibExports Exports;
  std::string ExtensionsFolder;

  // Set by the first use and not cleared again in this state, so the reload after an install
  // doesn't start a second update.
  bool UpdateStarted = false;
  IhxEventObjPtr DownloadAbort = ThxEventObj::Create(false);
  std::unique_ptr<ThxThreadAction> UpdateAction;
  std::unique_ptr<IhxFileUpdater> PendingUpdater;  // between download and install
  std::unique_ptr<TzvInstallTask> Install;
  TzvParserLibUpdate UpdateResult = TzvParserLibUpdate::None;
  bool UpdateFinished = false;
};

// Replaced as a whole at finalisation; queued steps hold it weakly, so a
// step queued into a finished run finds nothing and does nothing. Never
// destroyed at exit: its worker is stopped by FinalizeSongSelectParserLib,
// not by a static destructor running after the thread services are gone.
std::shared_ptr<TzvParserLibState>& StatePtr() {
  static auto* state = new std::shared_ptr<TzvParserLibState>(std::make_shared<TzvParserLibState>());
  return *state;
}

// The reference is good only until finalisation replaces the state, so code that may run later or
// on another thread locks a weak pointer instead.
TzvParserLibState& State() { return *StatePtr(); }

// Builds the one-entry description that both Load and Unload are given. Its two functions refer to
// S, so the items must not outlive the state.
std::vector<ThxLibItem> LibItems(TzvParserLibState& S) {
  ThxLibItem item;
  item.Name = kParserLibFileName;
  // The loader's error text is S.LoadError: each missing export is named.
  item.Fixup = [&S](ThxModuleHandle module) {
    TzvParserLibExports& e = S.Exports;
    bool all = true;
    // Goes on after a miss, so one failed load reports all gaps, one per line: with two exports
    // missing, LoadError holds two "no export" entries separated by a line break.
    auto bind = [&](const char* name, auto& slot) {
      if (ThxLibLoader::FixupStub(module, name, slot)) return;
      S.LoadError += std::string(S.LoadError.empty() ? "" : "\r\n") + kParserLibFileName + ": no export " + name;
      all = false;
    };
    bind("GetSongSelectParserJS", e.GetSongSelectParserJS);
    bind("ParseJavaScriptResultForSongData", e.ParseJavaScriptResultForSongData);
    bind("GetDLLDataInstanceCount", e.GetDLLDataInstanceCount);
    bind("CompareLabel", e.CompareLabel);
    bind("GetLabel", e.GetLabel);
    bind("ParseLyrics", e.ParseLyrics);
    return all;
  };
  // Clears all six pointers together, so none is left pointing into unmapped code.
  item.Unfix = [&S] { S.Exports = TzvParserLibExports(); };
  return {item};
}

std::string ExtensionsFolder(TzvParserLibState& S) {
  return S.ExtensionsFolder.empty() ? FileMgr().ExtensionsPath() : S.ExtensionsFolder;
}

// Takes over the single reference the library handed out, without an AddRef of its own. The last
// copy to go calls Release, which lowers the library's count and so lets it be unloaded; a plain
// delete is ruled out by the protected destructor.
template <typename T>
std::shared_ptr<T> Held(T* Object) {
  return std::shared_ptr<T>(Object, [](T* o) { o->Release(); });
}

// Sets result and flag under one lock, so a caller that sees UpdateFinished true also finds the
// final result.
void FinishUpdate(TzvParserLibState& S, TzvParserLibUpdate Result) {
  std::lock_guard guard(S.Lock);
  S.UpdateResult = Result;
  S.UpdateFinished = true;
}

// On the main thread, after the install task succeeded.
void ReloadAfterInstall(const std::weak_ptr<TzvParserLibState>& Weak) {
  std::shared_ptr<TzvParserLibState> state = Weak.lock();
  // The weak pointer alone is not enough: a state already replaced may still be kept alive by
  // another holder, and it must not trigger a load into its successor.
  if (!state || state != StatePtr()) return;
  ThxSongSelectParserLib::SongSelectParserAvailable();
  FinishUpdate(*state, TzvParserLibUpdate::Installed);
}

// Moves the updater into a thread of its own, so the waits between tries don't block the main
// thread. The thread keeps its own copy of the abort event and a weak pointer to the state, and so
// doesn't touch the task object that owns it.
void StartInstall(TzvParserLibState& S, std::unique_ptr<IhxFileUpdater> Updater) {
  auto task = std::make_unique<TzvInstallTask>();
  const IhxEventObjPtr abort = task->Abort;
  std::weak_ptr<TzvParserLibState> weak = StatePtr();
  task->Thread = std::thread([updater = std::move(Updater), abort, weak]() mutable {
    platform::SetCurrentThreadName("SongSelectParserInstall");
    bool installed = false;
    for (int attempt = 0; attempt < kInstallTries && !installed; ++attempt) {
      // A set event ends the thread without recording a result, because the run it would report to
      // is ending.
      if (attempt > 0 && abort->WaitForSet(kInstallRetryMs)) return;  // finalised meanwhile
      installed = updater->InstallNewVersion();
    }
    updater.reset();
    if (!installed) {
      Log(u"the new build could not be installed; the old one stays");
      if (std::shared_ptr<TzvParserLibState> state = weak.lock()) FinishUpdate(*state, TzvParserLibUpdate::InstallFailed);
      return;
    }
    ThxThread::ForceQueue(nullptr, [weak] { ReloadAfterInstall(weak); });
  });
  std::lock_guard guard(S.Lock);
  S.Install = std::move(task);
}

// The update's done step (main thread).
void InstallDownloadedBuild(TzvParserLibState& S) {
  std::unique_ptr<IhxFileUpdater> updater;
  {
    std::lock_guard guard(S.Lock);
    updater = std::move(S.PendingUpdater);
  }
  if (!updater) return;  // the worker already said how it ended
  // The helper holds the library too: it is closed only when the unload
  // can succeed, so live objects leave both programs as they were.
  if (ThxSongSelectParserLib::GetDLLDataInstanceCount() > 0) {
    Log(u"a newer build waits: objects of the loaded one are still in use");
    FinishUpdate(S, TzvParserLibUpdate::Skipped);
    return;
  }
  GetHelperConnection().CloseHelper();
  // UnLoadDependencies counts the objects again and raises if there are any. If no library was
  // loaded it returns at once, so a first download into an empty folder takes this same path to
  // the install.
  try {
    ThxSongSelectParserLib::UnLoadDependencies();
  } catch (const std::exception& e) {
    Log(u"the loaded build would not unload: " + Utf8ToUtf16(e.what()));
    FinishUpdate(S, TzvParserLibUpdate::Skipped);
    return;
  }
  StartInstall(S, std::move(updater));
}

// Works out both paths here on the calling thread; the worker gets only copies, and a later
// SetExtensionsFolder doesn't redirect a running download.
void StartUpdate(TzvParserLibState& S) {
  const std::string local = AddPathDelimiter(ExtensionsFolder(S)) + kParserLibFileName;
  const std::string server = ExtensionsURL() + kParserLibFileName;
  std::weak_ptr<TzvParserLibState> weak = StatePtr();
  const IhxEventObjPtr abort = S.DownloadAbort;
  auto action = std::make_unique<ThxThreadAction>(
      "SongSelectParserInit",
      [weak, local, server, abort] {
        std::shared_ptr<IhxFileUpdaterService> service = FileUpdaterService();
        // Held for the whole download, so the state stays alive under the worker even if
        // finalisation replaces it meanwhile.
        std::shared_ptr<TzvParserLibState> state = weak.lock();
        if (!state) return;
        if (!service) {
          Log(u"no file updater is registered: the library is not updated");
          FinishUpdate(*state, TzvParserLibUpdate::NoUpdater);
          return;
        }
        std::unique_ptr<IhxFileUpdater> updater;
        try {
          updater = service->DownloadFile(local, server, abort, true, false);
        } catch (const std::exception& e) {
          Log(u"the download failed: " + Utf8ToUtf16(e.what()));
        }
        std::lock_guard guard(state->Lock);
        if (!updater || abort->IsSet()) {
          state->UpdateResult = TzvParserLibUpdate::NothingNew;
          state->UpdateFinished = true;
          return;  // an aborted download is freed here
        }
        // UpdateFinished stays false here: the update is still open, and the done step or the
        // install thread reports how it ends.
        state->PendingUpdater = std::move(updater);
      },
      [weak] {
        if (std::shared_ptr<TzvParserLibState> state = weak.lock()) InstallDownloadedBuild(*state);
      });
  std::lock_guard guard(S.Lock);
  S.UpdateAction = std::move(action);
}

}  // namespace

// Loads under the lock, then starts the update outside it. The update starts even when the load
// failed, which is how a missing library can arrive by download.
bool ThxSongSelectParserLib::SongSelectParserAvailable() {
  TzvParserLibState& s = State();
  bool start_update = false;
  {
    std::lock_guard guard(s.Lock);
    // Finding the folder may make the file manager, whose settings may ask
    // for label kinds again on this thread: those answer "not loaded".
    if (s.Loading) return false;
    if (!s.Loaded) {
      s.Loading = true;
      try {
        const std::string folder = ExtensionsFolder(s);
        // Looked at before the load, so a file replaced while the load runs differs from the
        // remembered one and is tried on the next use.
        const TzvTriedFile file = TriedFile(folder);
        if (s.FailedFile != file) s.FailedFile = LoadDependencies(folder) ? std::nullopt : std::optional(file);
      } catch (...) {
        s.Loading = false;
        throw;
      }
      s.Loading = false;
    }
    start_update = !s.UpdateStarted;
    s.UpdateStarted = true;
  }
  if (start_update) StartUpdate(s);
  std::lock_guard guard(s.Lock);
  return s.Loaded;
}

bool ThxSongSelectParserLib::LoadDependencies(const std::string& Directory) {
  TzvParserLibState& s = State();
  std::lock_guard guard(s.Lock);
  if (s.Loaded) return true;
  s.LoadError.clear();
  // The loader closes a library whose exports are incomplete again.
  s.Loaded = ThxLibLoader::Load(AddPathDelimiter(Directory), s.Handles, s.LoadError, LibItems(s));
  return s.Loaded;
}

void ThxSongSelectParserLib::UnLoadDependencies() {
  TzvParserLibState& s = State();
  std::lock_guard guard(s.Lock);
  if (!s.Loaded) return;
  // The count must be asked while the exports are still bound. Raising here, before anything is
  // changed, leaves the library fully usable.
  if (s.Exports.GetDLLDataInstanceCount() > 0) throw Exception(kObjectsAlive);
  s.LoadError = "Library was unloaded";
  s.Loaded = false;
  // Forgets an earlier failure, so the next use tries the file again even if it looks the same.
  s.FailedFile.reset();
  ThxLibLoader::Unload(s.Handles, LibItems(s));
}

std::u16string ThxSongSelectParserLib::GetSongSelectParserScript() {
  if (!SongSelectParserAvailable()) return std::u16string();
  // Held over both the call and the copy, because the returned text lives in the library's memory.
  std::lock_guard guard(State().Lock);
  return Copied(State().Exports.GetSongSelectParserJS());
}

// Answers null in three cases: no library, no result object, or a result that reports itself
// invalid.
ThxParsedSongDataPtr ThxSongSelectParserLib::DoSongSelectJSResultParseData(const std::u16string& JavaScriptResult) {
  if (!SongSelectParserAvailable()) return nullptr;
  IhxParsedSongData* result = nullptr;
  {
    std::lock_guard guard(State().Lock);
    State().Exports.ParseJavaScriptResultForSongData(JavaScriptResult.c_str(), &result);
  }
  if (!result) return nullptr;
  // Wrapped before the validity check, so that an invalid result is released on return too.
  ThxParsedSongDataPtr held = Held(result);
  return held->GetValid() ? held : nullptr;
}

// Unlike the song data, a result is handed out without asking GetValid, so the caller has to check
// it.
ThxParsedLyricsDataPtr ThxSongSelectParserLib::ParseLyrics(const std::u16string& Lyrics) {
  if (!SongSelectParserAvailable()) return nullptr;
  IhxParsedLyricsData* result = nullptr;
  {
    std::lock_guard guard(State().Lock);
    State().Exports.ParseLyrics(Lyrics.c_str(), &result);
  }
  return result ? Held(result) : nullptr;
}

bool ThxSongSelectParserLib::CompareLabel(const std::u16string& Label1, const std::u16string& Label2) {
  if (!SongSelectParserAvailable()) return SongSelectFuncs::CompareLabel(Label1, Label2);
  std::lock_guard guard(State().Lock);
  return State().Exports.CompareLabel(Label1.c_str(), Label2.c_str());
}

std::u16string ThxSongSelectParserLib::GetLabel(const std::u16string& aLabel) {
  if (!SongSelectParserAvailable()) return SongSelectFuncs::GetLabel(aLabel);
  std::lock_guard guard(State().Lock);
  return Copied(State().Exports.GetLabel(aLabel.c_str()));
}

// Doesn't try to load, unlike the parse and label calls, so the update can ask for the count
// without side effects.
int64_t ThxSongSelectParserLib::GetDLLDataInstanceCount() {
  std::lock_guard guard(State().Lock);
  return State().Loaded ? State().Exports.GetDLLDataInstanceCount() : 0;
}

bool ThxSongSelectParserLib::Loaded() {
  std::lock_guard guard(State().Lock);
  return State().Loaded;
}

std::string ThxSongSelectParserLib::LoadError() {
  std::lock_guard guard(State().Lock);
  return State().LoadError;
}

// Read at the next load try and when the update starts; a library already loaded stays bound.
void ThxSongSelectParserLib::SetExtensionsFolder(const std::string& Folder) {
  std::lock_guard guard(State().Lock);
  State().ExtensionsFolder = Folder;
}

TzvParserLibUpdate ThxSongSelectParserLib::UpdateResult() {
  std::lock_guard guard(State().Lock);
  return State().UpdateResult;
}

bool ThxSongSelectParserLib::UpdateFinished() {
  std::lock_guard guard(State().Lock);
  return State().UpdateFinished;
}

// From here on the first label question may load the library and start the update.
void RegisterSongLabelKinds() {
  RegisterLabelKindFunctions({&ThxSongSelectParserLib::CompareLabel, &ThxSongSelectParserLib::GetLabel});
}

// The order matters: signal and take out the workers under the lock, stop them outside it, and
// only then unload and replace the state.
void FinalizeSongSelectParserLib() {
  std::shared_ptr<TzvParserLibState> state = StatePtr();
  std::unique_ptr<ThxThreadAction> action;
  std::unique_ptr<TzvInstallTask> install;
  {
    std::lock_guard guard(state->Lock);
    state->DownloadAbort->SetEvent();
    // Moved out so that the wait happens without the lock: the install thread takes it in
    // FinishUpdate, and joining while holding it could deadlock.
    action = std::move(state->UpdateAction);
    install = std::move(state->Install);
  }
  action.reset();  // its done step is not run any more
  if (install) {
    install->Abort->SetEvent();
    // A std::thread destroyed while still joinable ends the program, so the join must come before
    // install goes out of scope.
    if (install->Thread.joinable()) install->Thread.join();
  }
  {
    std::lock_guard guard(state->Lock);
    state->PendingUpdater.reset();
    state->LoadError.clear();
    // Objects still held keep their code mapped: the library then stays
    // until the process ends.
    if (state->Loaded && state->Exports.GetDLLDataInstanceCount() == 0) {
      state->Loaded = false;
      ThxLibLoader::Unload(state->Handles, LibItems(*state));
    } else if (state->Loaded) {
      Log(u"left loaded at the end: objects it made are still in use");
    }
  }
  // Reloads already queued now fail their state check. A later use would begin a new run, with the
  // default folder and an update of its own.
  StatePtr() = std::make_shared<TzvParserLibState>();
}

}  // namespace zv
