// Probe subcommands for the file manager: the folders and files of a data
// version and of a profile, the profile files, the profile database locks
// and the shared temporary folder.
#include <signal.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "HX.Files.h"
#include "HX.Strings.h"
#include "ZV.FileMgr.h"
#include "zvprobe.h"
#include "zvprobe_boxes.h"
#include "zvprobe_program.h"

namespace zv {
namespace {

// ---- Argument helpers

// Removes "--name VALUE" from args; Fallback when absent.
std::string TakeOption(probe::Args& args, const std::string& name, const std::string& fallback = "") {
  // Takes the first match only: a repeated option stays in args and trips the later count or
  // leftover check. The value is whatever word follows, even one starting with "--". Given {list,
  // --locale, en_US}, i is 1, words 1 and 2 are erased and {list} remains, so positional words can
  // then be read by index.
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != name) continue;
    // An option given as the last word has nothing after it, and reading args[i + 1] would go past
    // the end.
    if (i + 1 >= args.size()) throw probe::Error("missing value after " + name);
    // Copied out before the erase, which destroys the element it came from.
    std::string value = args[i + 1];
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    return value;
  }
  return fallback;
}

// Removes the first occurrence of a word that carries no value and tells whether it was there.
// Like TakeOption it has to run before the positional words are counted.
bool TakeFlag(probe::Args& args, const std::string& name) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != name) continue;
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
  }
  return false;
}

// Call this once the known options are taken out: whatever is left is then a mistake, and the
// first leftover word is named in the error.
void NoMoreArgs(const probe::Args& args) {
  if (!args.empty()) throw probe::Error("unexpected argument: " + args.front());
}

// ---- Messages: printed, answered with their default button

std::string OneLine(const std::u16string& text) {
  // Keeps one message on one line of output, so a reader can go line by line. A carriage return is
  // dropped and a line feed becomes a backslash and an n: "A\r\nB" prints as A\nB. Going byte by
  // byte is fine for UTF-8, since the bytes of a multi-byte character never equal either control
  // character.
  std::string line = Utf16ToUtf8(text);
  std::string out;
  for (char c : line) {
    if (c == '\r') continue;
    if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

// The program's own message boxes, each printed with its right-hand
// buttons as it shows and answered with a click on its default button.
struct TPrintedBoxes {
  // The handler must be in place before any command work that can show a box, so ProfileCommand
  // makes this object before its file manager.
  TPrintedBoxes() {
    Boxes.OnShown = [](const probe::TShownBox& Box) {
      std::string buttons;
      // Captions are joined with commas and no trailing one: OK and Cancel give [OK,Cancel], and a
      // box without right-hand buttons gives [].
      for (const probe::TShownBox::TButton& b : Box.RightButtons)
        buttons += (buttons.empty() ? "" : ",") + Utf16ToUtf8(b.Caption);
      std::printf("message: %s: %s [%s]\n", OneLine(Box.Title).c_str(), OneLine(Box.Msg).c_str(), buttons.c_str());
    };
  }
  probe::TMessageBoxes Boxes;
};

// The program as its entry starts it, on the caller's home (HOME), for the
// commands whose boxes show.
probe::TProgramOptions CallersHome() {
  // An unset HOME and an empty one are treated alike: both fall back to the default options.
  const char* home = std::getenv("HOME");
  if (!home || !*home) return {};
  return {home, ""};
}

// ---- Holding: until the time passed or SIGTERM/SIGINT came; either way the
// command then ends normally, so every lock and the temporary folder are
// released as a program leaving does.

void Hold(const std::string& seconds_text) {
  // No --hold arrives here as an empty string: the command goes straight on and signal handling
  // stays untouched.
  if (seconds_text.empty()) return;
  const long long seconds = probe::ToInt(seconds_text, "SECONDS");
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  // sigtimedwait needs the signals blocked. Unblocked, SIGTERM would end the process by its
  // default action and no destructor would release the locks.
  sigprocmask(SIG_BLOCK, &set, nullptr);  // before the line that tells others to go on
  std::printf("holding: %lld\n", seconds);
  // Output to a pipe is buffered, so without the flush another process waiting for the "holding:"
  // line would not see it until the hold is over.
  std::fflush(stdout);
  timespec timeout{static_cast<time_t>(seconds), 0};
  // The result is not needed, because a timeout and a signal lead to the same normal return. A
  // signal received here is taken off the pending set, so unblocking below does not deliver it
  // again.
  sigtimedwait(&set, nullptr, &timeout);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// The caller owns the manager and must keep it alive as long as any TzvProfile or TzvProfilesMgr
// built on its raw pointer. The profile and lock commands pass a fixed 7; paths and presdir pass
// on --version.
std::unique_ptr<TzvFileMgr> QuietFileMgr(int version) {
  std::unique_ptr<TzvFileMgr> mgr = TzvFileMgr::CreateQuick(version);
  mgr->SetSilentMode(true);
  mgr->SetIgnoreDBVer(true);
  return mgr;
}

// ---- paths

using Getter = std::function<std::string(const TzvFileMgr&)>;

// The label is made from the method's own name, so the two cannot drift apart: ZV_PATH(TempPath)
// yields "TempPath" and a lambda calling m.TempPath(). The std::string conversion lets getters
// with different string return types share one signature, and each must be callable on a const
// manager.
#define ZV_PATH(name) {#name, [](const TzvFileMgr& m) { return std::string(m.name()); }}

// The order of this table is the order of the printed lines. It is built on the first call and
// then reused.
const std::vector<std::pair<const char*, Getter>>& PathProperties() {
  static const std::vector<std::pair<const char*, Getter>> properties = {
      ZV_PATH(DataAppMajorVer),
      ZV_PATH(ComputerPath),
      ZV_PATH(OldComputerSettingsPath),
      ZV_PATH(ProfilesPath),
      ZV_PATH(ComputerSettingsPath),
      ZV_PATH(ComputerAddictDictPath),
      ZV_PATH(CustomFontFallbacksPath),
      ZV_PATH(SuperfontsPath),
      ZV_PATH(BiblePluginsPath),
      ZV_PATH(BibleDownloadDBFileName),
      ZV_PATH(BibleLocksPath),
      ZV_PATH(PackagesPluginsPath),
      ZV_PATH(DemoPackageFileName),
      ZV_PATH(ExtensionsPath),
      ZV_PATH(TransitionsPath),
      ZV_PATH(EffectsPath),
      ZV_PATH(ShapesPath),
      ZV_PATH(ShapesPresetFile),
      ZV_PATH(ShapesListFile),
      ZV_PATH(ComputerDataPath),
      ZV_PATH(WebPath),
      ZV_PATH(UpdatesPath),
      ZV_PATH(LocalUserPath),
      ZV_PATH(LocalUserSettingsPath),
      ZV_PATH(LocalUserAddictPath),
      ZV_PATH(LocalUserDataPath),
      ZV_PATH(SharedPath),
      ZV_PATH(TempRootPath),
      ZV_PATH(TempPath),
      ZV_PATH(ComputerSettingsFile),
      ZV_PATH(OldComputerSettingsFile),
      ZV_PATH(HotKeySettingsFile),
      ZV_PATH(RemoteControlSettingsFile),
      ZV_PATH(WebVarsComputerFile),
      ZV_PATH(UserIDFile),
      ZV_PATH(UserSettingsFile),
      ZV_PATH(WindowSettingsFile),
      ZV_PATH(HistoryFile),
      ZV_PATH(BibleSettingsFile),
      ZV_PATH(WebVarsUserFile),
      ZV_PATH(UserID),
      ZV_PATH(ActiveProfileName),
      ZV_PATH(ProfileUID),
      ZV_PATH(SharedDataInstPath),
      ZV_PATH(SharedDataOptionsPath),
      ZV_PATH(SharedDataOptionsProfilePath),
      ZV_PATH(SharedDataOptionsProfileDataPath),
      ZV_PATH(SharedDataOptionsLiveFile),
      ZV_PATH(SharedDataOptionsAltFile),
      ZV_PATH(SharedDataOptionsFoldBackFile),
      ZV_PATH(SharedDataOptionsLiveNurseryFile),
      ZV_PATH(SharedDataOptionsLiveMessageFile),
      ZV_PATH(SharedDataOptionsFoldBackMessageFile),
      ZV_PATH(SharedDataOptionsAltOutMessageFile),
      ZV_PATH(SharedDataOptionsAltOutNurseryFile),
      ZV_PATH(SharedDataOptionsThumbnailPath),
      ZV_PATH(DatabaseRootPath),
      ZV_PATH(DataPath),
      ZV_PATH(SharedDataLocksPath),
      ZV_PATH(DataCacheTempPath),
      ZV_PATH(PosterFramePath),
      ZV_PATH(ThumbnailPath),
      ZV_PATH(OldDatabaseRootPath),
      ZV_PATH(OldDataPath),
      ZV_PATH(ResourceRoot),
      ZV_PATH(ResVideoPath),
      ZV_PATH(ResImagePath),
      ZV_PATH(ResAudioPath),
      ZV_PATH(ResPresentationPath),
      ZV_PATH(ResThemePath),
      ZV_PATH(ResSchedulePath),
      ZV_PATH(MediaDataPath),
  };
  return properties;
}

#undef ZV_PATH

// Works on a copy, because taking options out changes the list and the given one is const.
int PathsCommand(const probe::Args& given) {
  probe::Args args = given;
  const int version = probe::ToInt<int>(TakeOption(args, "--version", "7"), "version");
  const std::string profile = TakeOption(args, "--profile");
  NoMoreArgs(args);
  std::unique_ptr<TzvFileMgr> mgr = QuietFileMgr(version);
  std::printf("Version: %d\n", mgr->Version());
  // A failed load is reported by its number and does not stop the command; the paths are printed
  // after it either way.
  if (!profile.empty()) std::printf("load: %d\n", mgr->LoadProfileByFile(profile));
  for (const auto& [name, get] : PathProperties()) std::printf("%s: %s\n", name, get(*mgr).c_str());
  // Folders only the profile names.
  if (const TzvProfile* p = mgr->ActiveProfile()) {
    // Without an active profile this block is left out, so the output ends with the table's last
    // property.
    const std::pair<const char*, std::string> own[] = {
        {"SharedDataOptionsProfileArchivePath", p->SharedDataOptionsProfileArchivePath()},
        {"ArchivePath", p->ArchivePath()},
        {"DataCachePath", p->DataCachePath()},
        {"OldDataOptionsPath", p->OldDataOptionsPath()},
        {"OldDataOptionsFile", p->OldDataOptionsFile()}};
    for (const auto& [name, value] : own) std::printf("%s: %s\n", name, value.c_str());
  }
  return 0;
}

// ---- profile

void PrintRecord(const TzvProfileRec& rec) {
  std::printf("Id: %s\nName: %s\nDataInstPath: %s\nOptions: %s\nDesiredLocale: %s\n", rec.Id.c_str(),
              rec.Name.c_str(), rec.DataInstPath.c_str(), rec.Options.c_str(), rec.DesiredLocale.c_str());
}

void PrintResult(bool ok) { std::printf("result: %s\n", ok ? "true" : "false"); }

// Options are taken out first, wherever they stand, so the later checks see only positional words.
// "create P /data Main --locale en_US" leaves P, /data and Main once the action is removed, which
// is the count of 3 that create and update demand.
int ProfileCommand(const probe::Args& given) {
  probe::Args args = given;
  // Has to come before front(), which is undefined on an empty list.
  probe::NeedArgs(args, 1, "profile create|update|list|load|delete|next NAME [LOCATION OPTIONS]");
  const std::string action = args.front();
  args.erase(args.begin());
  const std::string locale = TakeOption(args, "--locale");
  const std::string rename = TakeOption(args, "--rename");
  const bool no_folder = TakeFlag(args, "--no-folder");
  // These locals are destroyed in reverse order: the profiles helper and the manager go first,
  // then the boxes, and the program last.
  probe::TProgram program(CallersHome());
  TPrintedBoxes boxes;
  std::unique_ptr<TzvFileMgr> mgr = QuietFileMgr(7);
  const TzvProfilesMgr profiles(mgr.get());

  // Both actions work without a name, so they are settled before one is required below.
  if (action == "list" || action == "next") {
    NoMoreArgs(args);
    if (action == "next") {
      std::printf("next: %s\n", profiles.GetNextProfileName().c_str());
      return 0;
    }
    for (const std::string& name : profiles.GetProfilesList()) std::printf("profile: %s\n", name.c_str());
    return 0;
  }
  probe::NeedArgs(args, 1, "profile ACTION NAME");
  const std::string name = args[0];
  if (action == "create" || action == "update") {
    if (args.size() != 3) throw probe::Error("usage: profile " + action + " NAME LOCATION OPTIONS");
    // --no-folder matters only to create and --rename only to update. An update without --rename
    // passes the same name as old and new; a missing --locale arrives as an empty string.
    const bool ok = action == "create"
                        ? profiles.CreateNewProfile(name, args[1], args[2], locale, !no_folder)
                        : profiles.UpdateProfile(name, rename.empty() ? name : rename, args[1], args[2], locale);
    PrintResult(ok);
    if (ok) PrintRecord(profiles.GetProfileDataByName(rename.empty() ? name : rename));
    // A refused create or update still ends with 0: the outcome is in the "result:" line, while
    // exceptions are kept for wrong usage.
    return 0;
  }
  if (args.size() != 1) throw probe::Error("unexpected argument: " + args[1]);
  if (action == "delete") {
    PrintResult(profiles.DeleteProfileByName(name));
    return 0;
  }
  if (action == "load") {
    // Loads into a profile object of its own instead of making it the manager's active profile.
    TzvProfile profile(mgr.get());
    const int result = profile.LoadByName(name);
    std::printf("result: %d\n", result);
    std::printf("Valid: %s\n", profile.Valid() ? "true" : "false");
    // The details are printed only for result 0, whereas Valid is shown for failed loads too.
    if (result == 0) {
      std::printf("ProfileUID: %s\nDesiredLocale: %s\nSharedDataInstPath: %s\nLocksPath: %s\n",
                  profile.ProfileUID().c_str(), profile.DesiredLocale().c_str(), profile.SharedDataInstPath().c_str(),
                  profile.LocksPath().c_str());
    }
    return 0;
  }
  throw probe::Error("unknown profile action: " + action + " (known: create, update, list, load, delete, next)");
}

// ---- lock

int LockCommand(const probe::Args& given) {
  probe::Args args = given;
  const std::string hold = TakeOption(args, "--hold");
  if (args.size() != 2) throw probe::Error("usage: lock PROFILE use|exclusive|options [--hold SECONDS]");
  const std::pair<const char*, TzvProfileLockType> kinds[] = {
      {"use", pltUseLock}, {"exclusive", pltExclusive}, {"options", pltOptions}};
  // pltNone stands for "no word matched" and so must not appear in the table above.
  TzvProfileLockType kind = pltNone;
  for (const auto& [word, type] : kinds)
    if (args[1] == word) kind = type;
  if (kind == pltNone) throw probe::Error("unknown lock type: " + args[1] + " (known: use, exclusive, options)");

  std::unique_ptr<TzvFileMgr> mgr = QuietFileMgr(7);
  TzvProfile profile(mgr.get());
  const int loaded = profile.LoadByName(args[0]);
  if (loaded != 0) throw probe::Error("profile " + args[0] + " does not load: result " + std::to_string(loaded));
  // A lock that is not obtained is an answer to print, not an exception: the error number and
  // client file name follow, and the hold still runs.
  const bool ok = profile.LockDB(kind);
  PrintResult(ok);
  std::printf("error: %d\n", profile.LockDBErrorNo());
  std::printf("client: %s\n", ExtractFileName(profile.DBClientFileName()).c_str());
  // The profile and its manager are still in scope here, so a lock obtained above lasts through
  // the wait.
  Hold(hold);
  return 0;
}

// ---- presdir: a "pres-" working folder of this process

int PresDirCommand(const probe::Args& given) {
  probe::Args args = given;
  const int version = probe::ToInt<int>(TakeOption(args, "--version", "7"), "version");
  const std::string hold = TakeOption(args, "--hold");
  NoMoreArgs(args);
  std::unique_ptr<TzvFileMgr> mgr = QuietFileMgr(version);
  // Printed before the hold so that others can look into the folder while this process still has
  // its manager.
  std::printf("folder: %s\n", mgr->GetNewPresentationDir().c_str());
  Hold(hold);
  return 0;
}

// The usage texts here are not tied to the parsing: a changed option has to be edited both here
// and in its command.
ZV_PROBE_COMMAND("paths", "[--version N] [--profile FILE]", PathsCommand);
ZV_PROBE_COMMAND("profile",
                 "create|update|list|load|delete|next NAME [LOCATION OPTIONS] [--locale L] [--rename NEW] "
                 "[--no-folder]",
                 ProfileCommand);
ZV_PROBE_COMMAND("lock", "PROFILE use|exclusive|options [--hold SECONDS]", LockCommand);
ZV_PROBE_COMMAND("presdir", "[--version N] [--hold SECONDS]", PresDirCommand);

}  // namespace
}  // namespace zv
