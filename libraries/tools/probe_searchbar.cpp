// Probe subcommand of the search and locate bar: the real bar over the song
// library's list of DATADIR's library (its first row selected), driven by a
// script, one command a line, each echoed ("> ") before its effect. Time is
// a stepped clock: "type" moves it on, and a pending search fires once
// 200 ms have passed since the last change.
//   attach songs              the bar searches the song list with the song
//                             library's search fields; prints "menu:" items
//                             and "hint:"
//   mode                      the mode button: "mode: search|locate"
//   type TEXT [MS]            MS (default 0) pass, then TEXT is appended
//   key K                     Up Down Left Right Home End Enter Escape Back
//                             Delete or a number: "key: K -> selector|
//                             edit|bar text=TEXT index=N"
//   menu TAG                  the menu item of that tag: menu and hint
//   wait MS                   time passes
// Each search prints "search: TEXT flag=F at=T".
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "HX.SysUtils.h"
#include "HXctrl.Edit.VCL.h"
#include "Platform.VirtualKeys.h"
#include "ZVctrl.SongSelector.VCL.h"
#include "ZVframe.SearchLocationBar.VCL.h"
#include "probe_song_list.h"
#include "zvprobe.h"
#include "zvprobe_program.h"

namespace zv {
namespace {

using namespace platform;

constexpr long long kSearchDelay = 200;
// The longest step of the clock a script may take: a day.
constexpr long long kLongestWait = 24LL * 60 * 60 * 1000;

uint16_t KeyOf(const std::string& Name) {
  static const std::map<std::string, uint16_t> keys = {
      {"Up", VK_UP},     {"Down", VK_DOWN},     {"Left", VK_LEFT},     {"Right", VK_RIGHT}, {"Home", VK_HOME},
      {"End", VK_END},   {"Enter", VK_RETURN},  {"Escape", VK_ESCAPE}, {"Back", VK_BACK},   {"Delete", VK_DELETE}};
  const auto it = keys.find(Name);
  return it != keys.end() ? it->second : probe::ToInt<uint16_t>(Name, "key");
}

void PrintMenu(TFrame_SearchLocateBar& Bar) {
  std::string menu = Bar.MenuText();
  for (char& c : menu)
    if (c == '\n') c = ' ';
  std::printf("menu: %s\nhint: %s\n", menu.c_str(), Utf16ToUtf8(Bar.Search()->TextHint()).c_str());
}

int SearchBarCommand(const probe::Args& args) {
  probe::NeedArgs(args, 2, "search-bar DATADIR SCRIPT");
  std::ifstream script(args[1]);
  if (!script) throw probe::Error("cannot read " + args[1]);
  probe::TProgram program;
  probe::TProbeSongList selector(nullptr);
  selector.SetBounds(0, 0, 300, 200);
  selector.Open(args[0]);
  selector.SetSelectedIndex(1);
  TFrame_SearchLocateBar bar(nullptr);
  bar.SetBounds(0, 0, 240, 26);
  bar.HandleNeeded();
  long long now = 0, changed = 0;
  bar.OnSearch = [&now](const std::u16string& Text, int32_t Flag) {
    std::printf("search: %s flag=%d at=%lld\n", Utf16ToUtf8(Text).c_str(), Flag, now);
  };
  // Moves the clock, firing a pending search when its moment comes.
  auto pass = [&](long long Ms) {
    const long long until = now + Ms;
    if (bar.SearchTimerActive() && changed + kSearchDelay <= until) {
      now = changed + kSearchDelay;
      bar.SearchTimerFired();
    }
    now = until;
  };
  for (std::string line; std::getline(script, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::printf("> %s\n", line.c_str());
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "attach") {
      std::string what;
      words >> what;
      if (what != "songs") throw probe::Error("unknown target " + what);
      bar.SetSelector(&selector, SongSearchFields());
      PrintMenu(bar);
    } else if (command == "mode") {
      bar.ButtonSelectorClick();
      std::printf("mode: %s\n", bar.Mode() == slmSearch ? "search" : "locate");
    } else if (command == "type") {
      std::string text, ms;
      words >> text >> ms;
      pass(ms.empty() ? 0 : probe::ToIntIn(ms, "milliseconds", 0, kLongestWait));
      bar.Search()->SetText(bar.SearchText() + Utf8ToUtf16(text));
      changed = now;
    } else if (command == "key") {
      std::string name;
      words >> name;
      uint16_t key = KeyOf(name);
      const std::u16string before = bar.SearchText();
      bar.SearchKeyDown(key, {});
      const char* who = key != 0 ? "edit" : bar.SearchText() != before ? "bar" : "selector";
      if (bar.SearchText() != before) changed = now;
      std::printf("key: %s -> %s text=%s index=%d\n", name.c_str(), who, Utf16ToUtf8(bar.SearchText()).c_str(),
                  selector.SelectedIndex());
    } else if (command == "menu") {
      std::string tag;
      words >> tag;
      if (!bar.ChooseMenuItem(probe::ToInt<int32_t>(tag, "tag"))) throw probe::Error("no menu item " + tag);
      changed = now;
      PrintMenu(bar);
    } else if (command == "wait") {
      std::string ms;
      words >> ms;
      pass(probe::ToIntIn(ms, "milliseconds", 0, kLongestWait));
    } else {
      throw probe::Error("unknown command " + command);
    }
  }
  pass(kSearchDelay);
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("search-bar", "DATADIR SCRIPT", SearchBarCommand);

}  // namespace zv
