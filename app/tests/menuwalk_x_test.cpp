// Every entry of the main menu and every tool button of the main window in
// the program itself, as an operator uses them: the real program on a home
// it has never seen (default settings), on an X server of the test's own
// with two monitors, in each interface mode. The walk opens a menu with a
// click on its title in the bar (and a submenu with a click on its entry),
// clicks the entry or the button, and reads what happened: the command the
// status says ran, and the window X maps for it, closed again with Escape
// (or its Close or Cancel button). It fails when a click on an enabled
// entry runs nothing, an entry that promises a window ("...") opens none,
// a command does not come back, a window stays open or the program stops
// answering. Exit and the on-line update check are left out; the walk
// lists what it did. One test per menu and mode keeps each short.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "user_session.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::StatusValue;
using test::TUserSession;
using Clock = std::chrono::steady_clock;

// Entries the walk leaves alone: Exit ends the program the walk runs in,
// and the update check goes on line.
const std::set<std::string> kNotWalked = {"Exit", "Check for Updates..."};

// How long the program may take on a machine busy with other tests: to
// answer a click, and to end a command whose windows are closed.
constexpr int kAnswerSeconds = 30;
// How long a window that loads a page first may take to show.
constexpr int kLateWindowSeconds = 30;

// One entry of the open menu, or one tool button, as the status lists it:
// "Caption=x,y[ off][ sub][ checked| unchecked]" or
// "Name=x,y[ off][ nocommand][ drop x,y]".
struct TEntry {
  std::string Caption;
  int X = -1, Y = -1;
  bool Off = false, Sub = false, Checkable = false, Checked = false, NoCommand = false;
  int DropX = -1, DropY = -1;
};

std::vector<TEntry> ParseEntries(const std::string& Text) {
  std::vector<TEntry> entries;
  std::istringstream in(Text);
  for (std::string item; std::getline(in, item, ';');) {
    const size_t eq = item.find('=');
    if (eq == std::string::npos) continue;
    TEntry e;
    e.Caption = item.substr(0, eq);
    std::istringstream rest(item.substr(eq + 1));
    std::string at;
    rest >> at;
    if (std::sscanf(at.c_str(), "%d,%d", &e.X, &e.Y) != 2) continue;
    for (std::string flag; rest >> flag;) {
      if (flag == "off") e.Off = true;
      if (flag == "sub") e.Sub = true;
      if (flag == "nocommand") e.NoCommand = true;
      if (flag == "checked" || flag == "unchecked") {
        e.Checkable = true;
        e.Checked = flag == "checked";
      }
      if (flag == "drop" && rest >> at) std::sscanf(at.c_str(), "%d,%d", &e.DropX, &e.DropY);
    }
    entries.push_back(e);
  }
  return entries;
}

const TEntry* FindEntry(const std::vector<TEntry>& Entries, const std::string& Caption) {
  for (const TEntry& e : Entries)
    if (e.Caption == Caption) return &e;
  return nullptr;
}

// The commands run so far, how many are still running, the last one.
struct TRuns {
  int Count = -1, Running = -1;
  std::string Last;
};

TRuns Runs(const std::string& Status) {
  TRuns r;
  std::istringstream in(StatusValue(Status, "actions_run"));
  in >> r.Count >> r.Running >> r.Last;
  return r;
}

// The program's shown windows other than the main one: X window id, title.
std::map<std::string, std::string> Windows(const std::string& Status) {
  std::map<std::string, std::string> windows;
  std::istringstream in(StatusValue(Status, "windows"));
  for (std::string item; std::getline(in, item, ';');) {
    const size_t space = item.find(' ');
    if (item.rfind("0x", 0) == 0 && space != std::string::npos) windows[item.substr(0, space)] = item.substr(space + 1);
  }
  return windows;
}

bool PromisesWindow(const std::string& Caption) {
  return Caption.size() > 3 && Caption.compare(Caption.size() - 3, 3, "...") == 0;
}

// Entries that promise a window and show it inside the main window: the
// status line that tells, and its value then.
const std::map<std::string, std::pair<std::string, std::string>> kShownInside = {
    {"New Song from SongSelect...", {"web_panel", "shown"}}};

// What the walk reports of the main window when a click changes it.
const char* const kWatched[] = {"mode", "web_panel", "output_live", "live", "schedule", "items", "tab"};

class TMenuWalk {
 public:
  explicit TMenuWalk(TUserSession& S) : S(S) {}

  // Every entry of the menu titled Title, its submenus' too.
  void WalkMenu(const std::string& Title) { Walk({Title}); }

  // Every shown tool button, its drop-down too.
  void WalkToolBar() {
    const std::string status = S.Status();
    std::vector<TEntry> buttons = ParseEntries(StatusValue(status, "tool_bar"));
    ASSERT_GE(buttons.size(), 8u) << "the tool bar's buttons\n" << status;
    // Left to right, as they stand.
    std::sort(buttons.begin(), buttons.end(), [](const TEntry& A, const TEntry& B) { return A.X < B.X; });
    for (const TEntry& first : buttons) {
      const std::string name = "Tool bar > " + first.Caption;
      // As it stands now (Black takes Clear away).
      const std::vector<TEntry> standing = ParseEntries(StatusValue(S.Status(), "tool_bar"));
      const TEntry* now = FindEntry(standing, first.Caption);
      if (!now) {
        Log(name + ": gone from the tool bar");
        continue;
      }
      const TEntry b = *now;
      // The click gives the main window the keyboard, as a window manager
      // does (there is none here).
      S.FocusMain();
      if (b.Off) {
        Log(name + ": disabled");
      } else if (b.NoCommand) {
        Log(name + ": a click runs no command (its drop-down does)");
        EXPECT_GE(b.DropX, 0) << name << " has neither a command nor a drop-down";
      } else {
        Use(name, b.Caption, b.X, b.Y, false);
        if (::testing::Test::HasFatalFailure()) return;
      }
      if (b.DropX >= 0 && !b.Off) {
        Use(name + " (drop-down)", b.Caption, b.DropX, b.DropY, false);
        if (::testing::Test::HasFatalFailure()) return;
      }
    }
  }

  std::string Walked() const {
    std::string text;
    for (const std::string& line : FWalked) text += "  " + line + "\n";
    return text;
  }
  size_t Used() const { return FUsed; }

 private:
  void Log(const std::string& Line) { FWalked.push_back(Line); }

  static std::string PathText(const std::vector<std::string>& Path) {
    std::string text;
    for (const std::string& p : Path) text += (text.empty() ? "" : " > ") + p;
    return text;
  }

  void Press(int X, int Y) {
    test::RunProcess({"/usr/bin/xdotool", "mousemove", std::to_string(X), std::to_string(Y), "click", "1"});
  }

  // Escape until no menu is open.
  void CloseMenus() {
    for (int i = 0; i < 5; ++i) {
      if (StatusValue(S.Status(), "menu_open").empty()) return;
      test::RunProcess({"/usr/bin/xdotool", "key", "Escape"});
      if (!S.StatusWhen([](const std::string& s) { return StatusValue(s, "menu_open").empty(); }, 5).empty())
        return;
    }
    ADD_FAILURE() << "Escape closes the menus\n" << S.Status();
  }

  // Opens the menu of Path (a title of the bar, then submenus' captions)
  // with clicks; its entries, or none (with a failure) when it does not open.
  std::vector<TEntry> Open(const std::vector<std::string>& Path) {
    std::string status = S.Status();
    if (StatusValue(status, "menu_open") == Path.back()) return ParseEntries(StatusValue(status, "menu_entries"));
    CloseMenus();
    S.FocusMain();
    for (size_t depth = 0; depth < Path.size(); ++depth) {
      const std::string& wanted = Path[depth];
      const auto opened = [&wanted](const std::string& s) { return StatusValue(s, "menu_open") == wanted; };
      // A click that came while a menu was still closing may be lost: once
      // more after a while.
      for (int attempt = 0; attempt < 3; ++attempt) {
        status = S.Status();
        const std::vector<TEntry> at = depth == 0 ? ParseEntries(StatusValue(status, "menu_bar"))
                                                  : ParseEntries(StatusValue(status, "menu_entries"));
        const TEntry* entry = FindEntry(at, wanted);
        if (!entry) {
          ADD_FAILURE() << PathText(Path) << ": no " << wanted << " to click\n" << status;
          return {};
        }
        Press(entry->X, entry->Y);
        status = S.StatusWhen(opened, attempt == 2 ? kAnswerSeconds : 5);
        if (!status.empty()) break;
      }
      if (status.empty()) {
        ADD_FAILURE() << PathText(Path) << ": the menu does not open\n" << S.Status();
        return {};
      }
    }
    return ParseEntries(StatusValue(status, "menu_entries"));
  }

  void Walk(const std::vector<std::string>& Path) {
    const std::vector<TEntry> entries = Open(Path);
    ASSERT_FALSE(entries.empty()) << PathText(Path) << " has no entries";
    for (const TEntry& listed : entries) {
      const std::string name = PathText(Path) + " > " + listed.Caption;
      if (listed.Sub) {
        std::vector<std::string> sub = Path;
        sub.push_back(listed.Caption);
        Walk(sub);
        if (::testing::Test::HasFatalFailure()) return;
        continue;
      }
      if (kNotWalked.count(listed.Caption)) {
        Log(name + ": not walked");
        continue;
      }
      // The menu as it stands now (a command may have changed it).
      const std::vector<TEntry> now = Open(Path);
      ASSERT_FALSE(now.empty()) << name;
      const TEntry* entry = FindEntry(now, listed.Caption);
      if (!entry) {
        Log(name + ": gone from the menu");
        continue;
      }
      if (entry->Off) {
        Log(name + ": disabled");
        continue;
      }
      const TEntry before = *entry;
      Use(name, entry->Caption, entry->X, entry->Y, PromisesWindow(entry->Caption), entry->Checked);
      if (::testing::Test::HasFatalFailure()) return;
      if (before.Checkable) {
        // Its mark as the menu shows it again.
        const std::vector<TEntry> again = Open(Path);
        const TEntry* after = FindEntry(again, before.Caption);
        ASSERT_NE(after, nullptr) << name << "\n" << S.Status();
        FWalked.back() += after->Checked ? "; now checked" : "; now unchecked";
        if (!before.Checked) EXPECT_TRUE(after->Checked) << name << ": the click checks the entry";
      }
    }
    CloseMenus();
  }

  // A click on the entry or button at X, Y; what it opened is closed again.
  // Chosen: the entry is checked already (the active profile), so that
  // its click may run nothing.
  void Use(const std::string& Name, const std::string& Caption, int X, int Y, bool WantWindow, bool Chosen = false) {
    const std::string before = S.Status();
    ASSERT_FALSE(before.empty()) << Name << ": the program answers before\n" << S.ProgramState();
    const TRuns runs = Runs(before);
    const std::map<std::string, std::string> shown = Windows(before);
    const std::string menuBefore = StatusValue(before, "menu_open");
    Press(X, Y);
    ++FUsed;
    // What the click did: a command ran, a window or a menu opened, the
    // menu of the entry closed.
    const auto news = [&](const std::string& s) {
      for (const auto& [id, title] : Windows(s))
        if (!shown.count(id)) return true;
      const std::string menu = StatusValue(s, "menu_open");
      return Runs(s).Count > runs.Count || menu != menuBefore;
    };
    std::string status = S.StatusWhen(news, kAnswerSeconds);
    if (status.empty()) {
      ADD_FAILURE() << Name << ": the click does nothing; under the pointer: " << UnderPointer() << "\n"
                    << S.ProgramState() << "\n" << S.Status();
      CloseMenus();
      return;
    }
    std::string did;
    const TRuns ran = Runs(status);
    if (ran.Count > runs.Count) did = "ran " + ran.Last;
    const std::map<std::string, std::string> showing = Windows(status);
    const bool quiet = ran.Count == runs.Count && StatusValue(status, "menu_open").empty() &&
                       std::all_of(showing.begin(), showing.end(),
                                   [&shown](const auto& W) { return shown.count(W.first) > 0; });
    if (quiet && Chosen) {
      did = "already chosen";
    } else if (quiet) {
      ADD_FAILURE() << Name << ": the click closes the menu and runs nothing\n" << status;
    }
    // A command that has ended may still have a window queued: the next
    // answer comes after it. One that promises a window may show it once
    // its page has loaded (Getting Started).
    if (ran.Running == 0) status = S.Status();
    const auto opensWindow = [&shown](const std::string& s) {
      for (const auto& [id, title] : Windows(s))
        if (!shown.count(id)) return true;
      return false;
    };
    if (WantWindow && !opensWindow(status) && StatusValue(status, "menu_open").empty() &&
        !kShownInside.count(Caption)) {
      const std::string late = S.StatusWhen(opensWindow, kLateWindowSeconds);
      if (!late.empty()) status = late;
    }
    bool opened = false;
    for (int round = 0; round < 8; ++round) {
      std::map<std::string, std::string> open;
      for (const auto& [id, title] : Windows(status))
        if (!shown.count(id)) open[id] = title;
      const std::string menu = StatusValue(status, "menu_open");
      if (open.empty() && (menu.empty() || menu == menuBefore)) break;
      if (!menu.empty() && menu != menuBefore) {
        did += (did.empty() ? "" : ", ") + std::string("opened menu ") + menu + " (" +
               std::to_string(ParseEntries(StatusValue(status, "menu_entries")).size()) + " entries)";
        opened = true;
        CloseMenus();
      }
      if (!open.empty()) {
        // The newest first: a window it opened over the first may hold the
        // keyboard (a print dialog over its report's preview).
        const auto newest = std::max_element(open.begin(), open.end(), [](const auto& A, const auto& B) {
          return std::stoull(A.first, nullptr, 16) < std::stoull(B.first, nullptr, 16);
        });
        const std::string id = newest->first, title = newest->second;
        ASSERT_TRUE(Mapped(id)) << Name << ": the program shows \"" << title << "\" but X does not map it";
        const std::string closed = Close(id, title);
        did += (did.empty() ? "" : ", ") + std::string("opened \"") + title + "\", " + (closed.empty() ? "left open" : closed);
        opened = true;
        if (closed.empty()) break;
      }
      status = S.Status();
    }
    const std::string after = S.Status();
    for (const char* key : kWatched)
      if (StatusValue(after, key) != StatusValue(before, key))
        did += (did.empty() ? "" : ", ") + std::string(key) + " " + StatusValue(after, key);
    if (const auto inside = kShownInside.find(Caption); inside != kShownInside.end()) {
      EXPECT_EQ(StatusValue(after, inside->second.first), inside->second.second) << Name;
      WantWindow = false;
    }
    // What the command hid (an output the Live button takes away).
    for (const auto& [id, title] : shown)
      if (!Windows(status).count(id)) did += (did.empty() ? "" : ", ") + std::string("hid \"") + title + "\"";
    for (const auto& [id, title] : Windows(status))
      if (!shown.count(id)) ADD_FAILURE() << Name << ": \"" << title << "\" is left open\n" << status;
    status = S.StatusWhen([](const std::string& s) { return Runs(s).Running == 0; }, kAnswerSeconds);
    ASSERT_FALSE(status.empty()) << Name << ": the command does not come back\n"
                                 << S.ProgramState() << "\n" << S.Status();
    ASSERT_EQ(S.ProgramState(), "running") << Name;
    if (WantWindow) EXPECT_TRUE(opened) << Name << ": promises a window and opens none (" << did << ")";
    Log(Name + ": " + (did.empty() ? "ran" : did));
  }

  // The X window under the pointer and its name, for a click that went
  // astray.
  static std::string UnderPointer() {
    const std::string at = test::RunProcess({"/usr/bin/xdotool", "getmouselocation", "--shell"}).out;
    const size_t w = at.find("WINDOW=");
    if (w == std::string::npos) return at;
    const std::string id = at.substr(w + 7, at.find('\n', w) - w - 7);
    return id + " " + test::RunProcess({"/usr/bin/xdotool", "getwindowname", id}).out;
  }

  // The X window with the input focus and its name.
  static std::string FocusedWindow() {
    const std::string id = test::RunProcess({"/usr/bin/xdotool", "getwindowfocus"}).out;
    const std::string trimmed = id.substr(0, id.find('\n'));
    return trimmed + " " + test::RunProcess({"/usr/bin/xdotool", "getwindowname", trimmed}).out;
  }

  // Whether X maps the window (it may come a moment after Qt shows it).
  bool Mapped(const std::string& Id) {
    const auto deadline = Clock::now() + std::chrono::seconds(kAnswerSeconds);
    while (Clock::now() < deadline) {
      const test::ProcessResult info = test::RunProcess({"/usr/bin/xwininfo", "-id", Id});
      if (info.out.find("Map State: IsViewable") != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // Closes the window as an operator does: Escape in it, else its Close or
  // Cancel button; how it went, empty (with a failure) when it stays.
  std::string Close(const std::string& Id, const std::string& Title) {
    const auto gone = [&Id](const std::string& s) { return !s.empty() && !Windows(s).count(Id); };
    for (int i = 0; i < 2; ++i) {
      test::RunProcess({"/usr/bin/xdotool", "windowfocus", "--sync", Id, "key", "Escape"});
      if (!S.StatusWhen(gone, 5).empty()) return "closed by Escape";
    }
    const std::string status = S.Status();
    // Where the keys and the clicks went, for a window that took neither.
    std::string went = "X focus after Escape: " + FocusedWindow();
    const std::vector<TEntry> controls = ParseEntries(StatusValue(status, "window_controls"));
    for (const char* name : {"Button_Close", "Button_Cancel", "ButtonClose", "ButtonCancel", "Btn_Close",
                             "Btn_Cancel", "Button_OK"}) {
      if (const TEntry* button = FindEntry(controls, name)) {
        test::RunProcess({"/usr/bin/xdotool", "windowfocus", "--sync", Id});
        Press(button->X, button->Y);
        if (!S.StatusWhen(gone, kAnswerSeconds).empty()) return std::string("closed by ") + name;
        went += std::string("; ") + name + " at " + std::to_string(button->X) + "," + std::to_string(button->Y) +
                ", under the pointer: " + UnderPointer();
      }
    }
    ADD_FAILURE() << "\"" << Title << "\" (" << Id << ") closes neither with Escape nor with a Close or Cancel button; "
                  << went << "\n" << status << "\nnow:\n" << S.Status();
    return {};
  }

  TUserSession& S;
  std::vector<std::string> FWalked;
  size_t FUsed = 0;
};

struct TWalkCase {
  int Mode;          // 0 side by side, 1 live with resource preview, 2 combined
  const char* Menu;  // a title of the menu bar, or "Tool bar"
};

void PrintTo(const TWalkCase& C, std::ostream* Out) { *Out << C.Menu << " in mode " << C.Mode; }

class MenuWalkX : public ::testing::TestWithParam<TWalkCase> {};

TEST_P(MenuWalkX, EveryEntryRunsOrOpensItsWindowWhichClosesAgain) {
  TUserSession S;
  if (!S.Ok() || !test::HasCommand("xwininfo")) GTEST_SKIP() << "needs Xvfb, xdotool, xwininfo and ImageMagick";
  ASSERT_TRUE(S.Start()) << S.ProgramLog();
  test::road::DismissDemoOffer(S);
  const TWalkCase c = GetParam();
  if (c.Mode != 0) ASSERT_TRUE(test::road::ChooseInterfaceMode(S, c.Mode));
  // The profile's menus are in the bar.
  ASSERT_FALSE(S.StatusWhen([](const std::string& s) {
                  return StatusValue(s, "menu_bar").find("View=") != std::string::npos;
                }).empty())
      << S.Status();
  TMenuWalk walk(S);
  if (std::string(c.Menu) == "Tool bar")
    walk.WalkToolBar();
  else
    walk.WalkMenu(c.Menu);
  std::printf("The walk of %s in mode %d:\n%s", c.Menu, c.Mode, walk.Walked().c_str());
  EXPECT_GE(walk.Used(), 1u) << walk.Walked();
  ASSERT_FALSE(HasFailure()) << walk.Walked() << "\n" << S.ProgramLog();
  EXPECT_EQ(S.ProgramState(), "running");
}

std::vector<TWalkCase> Cases() {
  std::vector<TWalkCase> cases;
  for (int mode : {0, 1, 2})
    for (const char* menu : {"File", "Edit", "Live", "Profiles", "View", "Help", "Tool bar"})
      cases.push_back({mode, menu});
  return cases;
}

std::string CaseName(const ::testing::TestParamInfo<TWalkCase>& Info) {
  static const char* const modes[] = {"SideBySide", "ResourcePreview", "Combined"};
  std::string menu = Info.param.Menu;
  std::erase(menu, ' ');
  return std::string(modes[Info.param.Mode]) + menu;
}

INSTANTIATE_TEST_SUITE_P(Modes, MenuWalkX, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
}  // namespace zv
