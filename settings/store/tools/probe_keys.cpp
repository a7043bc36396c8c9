// Probe subcommands of the live hot keys and the song-section labels:
// "keys" feeds keys to a song's slide list as the live list does, "label"
// parses titles over the built-in label table.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "HX.Files.h"
#include "HX.HashedStringList.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.WebBrowser.SongSelect.DLLFuncs.h"
#include "ZV.AdvEditRTFSong.h"
#include "ZV.ConvertSettingsBase.h"
#include "ZV.FileMgr.h"
#include "ZV.HotKeys.h"
#include "ZV.Options.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ProfileDB.h"
#include "ZV.ShowStartup.h"
#include "ZV.SongLabels.h"
#include "zvprobe.h"
#include "zvprobe_program.h"

namespace zv {
namespace {

using platform::TShiftState;

struct TKey {
  uint16_t Key = 0;
  TShiftState Shift = 0;
};

// "v", "2", "numpad2", "enter", "left", "ctrl+b", ...
TKey ParseKey(const std::string& name) {
  // Modifiers are cut off from the left, one per round: "ctrl+shift+b" leaves "shift+b", then "b".
  // What remains must be a named key, a numpad digit or a single character.
  TKey key;
  std::string rest = name;
  for (;;) {
    const size_t plus = rest.find('+');
    // A '+' in last place does not separate anything, so "ctrl+" leaves the loop whole and is
    // reported below as an unknown key.
    if (plus == std::string::npos || plus + 1 == rest.size()) break;
    const std::string modifier = rest.substr(0, plus);
    if (modifier == "ctrl")
      key.Shift |= platform::ssCtrl;
    else if (modifier == "shift")
      key.Shift |= platform::ssShift;
    else if (modifier == "alt")
      key.Shift |= platform::ssAlt;
    else
      throw probe::Error("unknown modifier: " + modifier);
    rest = rest.substr(plus + 1);
  }
  static const std::pair<const char*, uint16_t> kNamed[] = {
      {"enter", platform::VK_RETURN}, {"space", platform::VK_SPACE},   {"left", platform::VK_LEFT},
      {"right", platform::VK_RIGHT},  {"up", platform::VK_UP},         {"down", platform::VK_DOWN},
      {"home", platform::VK_HOME},    {"end", platform::VK_END},       {"pageup", platform::VK_PRIOR},
      {"pagedown", platform::VK_NEXT}, {"backspace", platform::VK_BACK}};
  for (const auto& [text, code] : kNamed)
    if (rest == text) {
      key.Key = code;
      return key;
    }
  // "numpad2" has 7 characters, and its last digit is added to the code of numpad 0.
  if (rest.size() == 7 && rest.compare(0, 6, "numpad") == 0 && rest[6] >= '0' && rest[6] <= '9') {
    key.Key = uint16_t(platform::VK_NUMPAD0 + (rest[6] - '0'));
  } else if (rest.size() == 1 && ((rest[0] >= 'a' && rest[0] <= 'z') || (rest[0] >= '0' && rest[0] <= '9'))) {
    // Virtual key codes of letters equal their upper-case characters and those of digits equal the
    // digits, so "v" becomes 'V' and "2" stays '2'. Upper-case input is refused; shift has to be
    // written as a modifier.
    key.Key = uint16_t(rest[0] >= 'a' ? rest[0] - 'a' + 'A' : rest[0]);
  } else {
    throw probe::Error("unknown key: " + name);
  }
  return key;
}

// Tries the whole table without stopping at the first hit, because one key may serve several
// actions. Names come out in table order with spaces between them, or "-" if none matched.
std::string MatchedActions(const TKey& key) {
  static const std::pair<const char*, bool (*)(uint16_t, TShiftState)> kActions[] = {
      {"SlideNext", IsSlideNextKey},       {"SlidePrev", IsSlidePrevKey},     {"SlideFirst", IsSlideFirstKey},
      {"SlideLast", IsSlideLastKey},       {"ScheduleNext", IsScheduleNextKey}, {"SchedulePrev", IsSchedulePrevKey},
      {"GoLiveNext", IsGoLiveNextKey},     {"BlackScreen", IsBlackScreenKey}, {"ClearScreen", IsClearScreenKey},
      {"LogoScreen", IsLogoScreenKey}};
  std::string matched;
  for (const auto& [name, is_key] : kActions)
    if (is_key(key.Key, key.Shift)) matched += (matched.empty() ? "" : " ") + std::string(name);
  return matched.empty() ? "-" : matched;
}

// Needs the default themes, so the caller has to make the main window first. A library that does
// not open, a missing theme and an unknown row id each throw an error of their own, so the result
// is not null.
ThxPresentation* LoadSong(const std::string& DataFolder, int64_t RowID, ThxPresentationList& List) {
  std::unique_ptr<ThxSQLDB> songs =
      ThxPresentationsLoader::OpenSongDB(TzvFolderLibraryFiles(DataFolder).GetDataPath(), true, false);
  if (!songs) throw probe::Error("no song library in " + DataFolder);
  ThxPresentation* theme = GetDefaultThemeForType(ptSong);
  if (!theme) throw probe::Error("there is no default song theme");
  ThxPresentation* song = ThxPresentationsLoader::SongToPresentationLow(nullptr, &List, *songs, RowID, nullptr, theme);
  if (!song) throw probe::Error("no song with row id " + std::to_string(RowID));
  return song;
}

int KeysCommand(const probe::Args& arguments) {
  probe::Args args;
  // Collected first and applied later, since the hot-key settings are reached only after the
  // program has started. Taking the pairs out here also lets --set stand anywhere among the
  // arguments.
  std::vector<std::pair<std::u16string, std::u16string>> sets;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] != "--set") {
      args.push_back(arguments[i]);
      continue;
    }
    if (i + 1 >= arguments.size()) throw probe::Error("missing value after --set");
    const std::string item = arguments[++i];
    const size_t eq = item.find('=');
    // The first '=' splits the item, so KEYS may itself contain one. NAME must not be empty, but
    // KEYS may be.
    if (eq == std::string::npos || eq == 0) throw probe::Error("--set needs NAME=KEYS: " + item);
    sets.emplace_back(Utf8ToUtf16(item.substr(0, eq)), Utf8ToUtf16(item.substr(eq + 1)));
  }
  probe::NeedArgs(args, 3, "DATADIR ROWID KEY... [--set NAME=KEYS]");
  const int64_t row = probe::ToInt(args[1], "ROWID");
  std::vector<std::string> keys(args.begin() + 2, args.end());
  // Only key names are checked in this pass; the number of a "wait:" is parsed when the main loop
  // reaches it.
  for (const std::string& key : keys)
    if (key.rfind("wait:", 0) != 0) ParseKey(key);  // a bad key fails before anything loads

  // The program as its entry starts it (the label kinds and the song label
  // test of its start-up list), its main window made (the default themes).
  probe::TProgram program;
  program.MainWindow();
  ThxPropertySet* scope = GlobalOptions().HotKeySettings();
  if (!scope) throw probe::Error("the settings have no hot-key scope");
  // Goes in before the song is loaded and the first key is tried. If a NAME is given twice, the
  // later value is set last.
  for (const auto& [name, value] : sets) scope->Field(u"HotKeys", name, dtStr, true)->SetAsString(value);

  ThxPresentationList list(nullptr);
  ThxPresentation* song = LoadSong(args[0], row, list);
  std::printf("slides: %d\n", song->SlideCount());
  // Declared outside the loop because it is handed from one key to the next together with the
  // clock, which lets a key be judged by those before it.
  TzvLabelKeyDownData data;
  // Time passes only through waits, so the result does not depend on how fast the probe runs:
  // after "wait:1500" the clock reads 1001500, and keys with no wait between them share the same
  // time.
  uint64_t now = 1000000;  // a stepped clock: waits add to it
  for (const std::string& name : keys) {
    if (name.rfind("wait:", 0) == 0) {
      now += probe::ToInt<uint64_t>(name.substr(5), "MS");
      continue;
    }
    const TKey key = ParseKey(name);
    uint16_t code = key.Key;
    // Set back for each key, so the printed slide is -1 unless the call sets another.
    int slide = -1;
    std::printf("key: %s\n", name.c_str());
    std::printf("actions: %s\n", MatchedActions(key).c_str());
    const bool taken = ProcessLabelJumpKey(code, key.Shift, song, slide, data, now);
    std::printf("taken: %d\n", taken ? 1 : 0);
    std::printf("slide: %d\n", slide);
  }
  std::printf("arrows_navigate_slides: %d\n", ArrowKeysNavigateSlides() ? 1 : 0);
  return 0;
}

std::string ColorName(TColor color) {
  // Tested before formatting, or it would be printed as a number. Other colours are padded to at
  // least six hex digits.
  if (color == clNone) return "none";
  char text[16];
  std::snprintf(text, sizeof text, "0x%06X", static_cast<unsigned>(color));
  return text;
}

// Prints its results in two stages. The kind, the word and the comparison come from the word
// functions and are printed before the program starts; the label info needs the built-in label
// table and therefore the running program. "same" appears only with a second title and "colors"
// only if a label was found, so a reader of the output must allow for missing lines.
int LabelCommand(const probe::Args& arguments) {
  probe::Args args;
  int style = 0;
  bool generic = false, other = false;
  std::vector<std::u16string> without;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (a == "--generic") {
      generic = true;
    } else if (a == "--other") {
      other = true;
    } else if (a == "--style" || a == "--without") {
      if (i + 1 >= arguments.size()) throw probe::Error("missing value after " + a);
      if (a == "--style")
        style = probe::ToInt<int>(arguments[++i], "N");
      else
        without.push_back(Utf8ToUtf16(arguments[++i]));
    } else {
      // Anything that is not one of the four options counts as a title, even if it begins with
      // dashes.
      args.push_back(a);
    }
  }
  probe::NeedArgs(args, 1, "TEXT [TEXT2] [--style N] [--generic] [--other] [--without NAME]");
  if (args.size() > 2) throw probe::Error("unexpected argument: " + args[2]);
  const std::u16string text = Utf8ToUtf16(args[0]);
  std::printf("kind: %d\n", SongSelectFuncs::FindLabelKind(text));
  std::printf("word: %s\n", Utf16ToUtf8(SongSelectFuncs::GetLabel(text)).c_str());
  if (args.size() == 2)
    std::printf("same: %d\n", SongSelectFuncs::CompareLabel(text, Utf8ToUtf16(args[1])) ? 1 : 0);

  // The built-in labels, as the settings store loads them without a
  // user settings file, in the program as its entry starts it.
  probe::TProgram program;
  // Called for its effect, with the result dropped: the label table has to be loaded before names
  // can be taken out of it.
  GlobalOptions();
  for (const std::u16string& name : without) {
    // The list is keyed by upper-case names, so "Vamp" is erased as "VAMP". The change is made
    // between LockList and UnLockList, and before the title is parsed.
    TzvLabelInfos::TzvLabelInfoList& list = LabelInfos().LockList();
    list.erase(LocaleUpperCase(name));
    LabelInfos().UnLockList();
  }
  std::u16string shortcut, number;
  // A null result means that the title is no label under the given options; it is printed as "-".
  // shortcut and number are filled by the same call and are printed in either case.
  const std::unique_ptr<TzvLabelInfo> info = ParseSongLabel(text, style, shortcut, other, generic, number);
  std::printf("info: %s\n", info ? Utf16ToUtf8(info->LabelName).c_str() : "-");
  std::printf("shortcut: %s\n", Utf16ToUtf8(shortcut).c_str());
  std::printf("number: %s\n", Utf16ToUtf8(number).c_str());
  if (info)
    std::printf("colors: %s %s %s %s\n", ColorName(info->FBKColor[0]).c_str(), ColorName(info->FTXColor[0]).c_str(),
                ColorName(info->FBKColor[1]).c_str(), ColorName(info->FTXColor[1]).c_str());
  return 0;
}

}  // namespace

// The usage text also stands in the NeedArgs call of each command, so a changed option has to be
// changed in both places.
ZV_PROBE_COMMAND("label", "TEXT [TEXT2] [--style N] [--generic] [--other] [--without NAME]", LabelCommand);
ZV_PROBE_COMMAND("keys", "DATADIR ROWID KEY... [--set NAME=KEYS]  (KEY: v, 2, numpad2, enter, ctrl+b, wait:MS)",
                 KeysCommand);

}  // namespace zv
