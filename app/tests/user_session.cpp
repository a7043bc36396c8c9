/*
 * Drives the program on an X server of its own the way a user would, with keys and clicks sent
 * through xdotool. What the program did is read back in two ways: as the text status of
 * zvprobe-app, which the parsers at the top turn into points and rectangles, and as screenshots
 * taken with import. The session holds the home folder, the server, the environment and the
 * process id, and Start has to succeed before the input and waiting methods are of use. The road
 * functions chain those methods into whole tasks such as making a song. After most actions they
 * wait for a window or a status value that shows the effect, and a wait that runs out is recorded
 * as a test failure.
 */
#include "user_session.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

// Handed to posix_spawn, so the program inherits the variables that ProgramEnvironment set in this
// process.
extern char** environ;

namespace zv::test {

namespace {

// Full paths, because Ok() checks them with access(), which does not search PATH.
constexpr char kXdotool[] = "/usr/bin/xdotool";
constexpr char kImport[] = "/usr/bin/import";

using Clock = std::chrono::steady_clock;

void Pause(int Ms) { std::this_thread::sleep_for(std::chrono::milliseconds(Ms)); }

// All three channels must pass, so a pure red is neither dark nor light. The gap between 48 and
// 110 leaves blended edge pixels out of both.
bool Dark(QRgb P) { return qRed(P) < 48 && qGreen(P) < 48 && qBlue(P) < 48; }
bool Light(QRgb P) { return qRed(P) > 110 && qGreen(P) > 110 && qBlue(P) > 110; }

// The first and last index of a true value; (-1, -2) when there is none.
std::pair<int, int> Span(const std::vector<bool>& Values) {
  // The empty span ends before it starts, so a loop from first + 1 up to last does not run at all.
  std::pair<int, int> span{-1, -2};
  for (int i = 0; i < int(Values.size()); ++i)
    if (Values[size_t(i)]) {
      if (span.first < 0) span.first = i;
      span.second = i;
    }
  return span;
}

}  // namespace

// "1920,0 640x480" gives X 1920, Y 0, W 640, H 480. When fewer than four numbers match, a fresh
// rectangle is returned rather than the half-filled one.
TScreenRect ParseScreenRect(const std::string& Text) {
  TScreenRect r;
  if (std::sscanf(Text.c_str(), "%d,%d %dx%d", &r.X, &r.Y, &r.W, &r.H) != 4) return {};
  return r;
}

// Entries are separated by semicolons. One that does not parse or is not Valid is dropped, so an
// index into the result can differ from the entry's place in the text.
std::vector<TScreenRect> ParseScreenRects(const std::string& Text) {
  std::vector<TScreenRect> rects;
  std::istringstream in(Text);
  for (std::string entry; std::getline(in, entry, ';');)
    if (const TScreenRect r = ParseScreenRect(entry); r.Valid()) rects.push_back(r);
  return rects;
}

// Takes both plain and named entries, reading the numbers after the first equals sign if there is
// one: "A=10,20;30,40;x" gives (10,20) and (30,40), and the last entry is dropped.
std::vector<std::pair<int, int>> ParsePoints(const std::string& Text) {
  std::vector<std::pair<int, int>> points;
  std::istringstream in(Text);
  for (std::string entry; std::getline(in, entry, ';');) {
    const size_t named = entry.find('=');
    int x = 0, y = 0;
    if (std::sscanf(entry.c_str() + (named == std::string::npos ? 0 : named + 1), "%d,%d", &x, &y) == 2)
      points.emplace_back(x, y);
  }
  return points;
}

// The name must fill the entry up to the equals sign, so "Edit" does not find "Edit_Title=5,6".
// Callers take a negative x as not found.
std::pair<int, int> NamedPoint(const std::string& Text, const std::string& Name) {
  std::istringstream in(Text);
  for (std::string entry; std::getline(in, entry, ';');) {
    int x = 0, y = 0;
    if (entry.rfind(Name + "=", 0) == 0 && std::sscanf(entry.c_str() + Name.size() + 1, "%d,%d", &x, &y) == 2)
      return {x, y};
  }
  return {-1, -1};
}

// The first line that starts with the key wins. A key with nothing after it gives an empty string,
// which stays distinct from "<missing>".
std::string StatusValue(const std::string& Status, const std::string& Key) {
  std::istringstream in(Status);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(Key + ": ", 0) == 0) return line.substr(Key.size() + 2);
  return "<missing>";
}

// Measures how much light text stands on a dark picture. The picture is located first, as the span
// of mostly dark columns and rows, so that a light frame around it is not counted as words. A shot
// with no dark area gives 0.
int WordPixels(const QImage& Picture) {
  const QImage image = Picture.convertToFormat(QImage::Format_RGB32);
  const int w = image.width(), h = image.height();
  // With the edge pixels left out, a smaller image has no inside to count.
  if (w < 3 || h < 3) return 0;
  std::vector<int> darkInColumn(size_t(w), 0), darkInRow(size_t(h), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (Dark(image.pixel(x, y))) {
        ++darkInColumn[size_t(x)];
        ++darkInRow[size_t(y)];
      }
  // The picture's rows and columns are mostly dark, also where its words
  // cross them; a frame and the row around it are light.
  std::vector<bool> columns(static_cast<size_t>(w)), rows(static_cast<size_t>(h));
  // A column belongs to the picture from a quarter dark pixels on; at a height of 480 that is 120.
  // Multiplying instead of dividing avoids rounding.
  for (int x = 0; x < w; ++x) columns[size_t(x)] = darkInColumn[size_t(x)] * 4 >= h;
  for (int y = 0; y < h; ++y) rows[size_t(y)] = darkInRow[size_t(y)] * 4 >= w;
  const auto [left, right] = Span(columns);
  const auto [top, bottom] = Span(rows);
  // The picture's edge pixels may blend into its frame.
  int light = 0;
  for (int y = top + 1; y < bottom; ++y)
    for (int x = left + 1; x < right; ++x)
      if (Light(image.pixel(x, y))) ++light;
  return light;
}

// Gives the largest difference in red, green or blue at the same position. 256 is more than two
// channels can differ (255), so a null image or another size fails whatever limit a caller sets
// within that range.
int LargestChannelDifference(const QImage& A, const QImage& B) {
  if (A.isNull() || B.isNull() || A.size() != B.size()) return 256;
  // Brought to one 32-bit format, as the loop below reads the scan lines directly as QRgb values.
  const QImage a = A.convertToFormat(QImage::Format_RGB32), b = B.convertToFormat(QImage::Format_RGB32);
  int largest = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x)
      largest = std::max({largest, std::abs(qRed(pa[x]) - qRed(pb[x])), std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                          std::abs(qBlue(pa[x]) - qBlue(pb[x]))});
  }
  return largest;
}

// ---- The session ---------------------------------------------------------------------

std::vector<ScopedEnv> ProgramEnvironment(const std::string& Home, const std::string& Display) {
  for (const char* sub : {"config", "data", "cache", "runtime", "common", "shared"})
    std::filesystem::create_directories(Home + "/" + sub);
  // A runtime folder has to be open to its owner alone. Replacing the permissions removes what the
  // umask left to group and others.
  std::filesystem::permissions(Home + "/runtime", std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  std::vector<ScopedEnv> env;
  // The folder variables point below the test's home, which keeps the user's own settings out of
  // the run. The platform is fixed to xcb so that Qt uses the X display given here, and the two
  // monitors stand side by side, the second starting at x 1920.
  for (auto [name, value] : std::vector<std::pair<std::string, std::string>>{
           {"HOME", Home},
           {"XDG_CONFIG_HOME", Home + "/config"},
           {"XDG_DATA_HOME", Home + "/data"},
           {"XDG_CACHE_HOME", Home + "/cache"},
           {"XDG_RUNTIME_DIR", Home + "/runtime"},
           {"ZV_COMMON_APPDATA", Home + "/common"},
           {"ZV_COMMON_DOCUMENTS", Home + "/shared"},
           {"DISPLAY", Display},
           {"QT_QPA_PLATFORM", "xcb"},
           {"ZV_TEST_MONITORS", "1920x1080+0+0,1920x1080+1920+0"}})
    env.emplace_back(name, value);
  return env;
}

// FEnv is built from FHome and FServer, so both must be declared before it in the class: members
// are initialised in the order of declaration, not of this list. The screen of 3840x1080 has room
// for both monitors. Without a server the display stays empty and Ok() is false.
TUserSession::TUserSession()
    : FServer(std::make_unique<XvfbServer>(std::vector<std::string>{}, "3840x1080x24")),
      FEnv(ProgramEnvironment(FHome.path(), FServer->Ok() ? FServer->Display() : std::string())) {}

// The body runs before the members are destroyed, so the program is ended while its X server and
// home folder still exist.
TUserSession::~TUserSession() {
  EndChild(FPid);
  FPid = -1;
}

bool TUserSession::Ok() const {
  return FServer->Ok() && access(kXdotool, X_OK) == 0 && access(kImport, X_OK) == 0;
}

std::string TUserSession::ProgramLog() const { return ReadFile(FHome.file("program.log")); }

// Ends the program of an earlier Start first, so one session runs one at a time. False means that
// it could not be spawned or that no main window came within 90 seconds; in the second case the
// process may still run and FPid still names it.
bool TUserSession::Start(const std::vector<std::string>& Args) {
  EndChild(FPid);
  std::vector<std::string> args{BinDir() + "/zevarinthal"};
  args.insert(args.end(), Args.begin(), Args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of args, which must not be changed or destroyed before
  // the spawn. The list has to end with a null pointer.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string log = FHome.file("program.log");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // Appended to, so after a restart the log still holds the output of the earlier run.
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  // The actions run in the order they were added: descriptor 1 must already be the log when it is
  // copied to 2.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // On an error the id is set to -1, which the FPid checks elsewhere read as no program.
  if (posix_spawn(&FPid, argv[0], &actions, nullptr, argv.data(), environ) != 0) FPid = -1;
  posix_spawn_file_actions_destroy(&actions);
  ++FStarts;
  if (FPid <= 0) return false;
  FMainWindow = Window("^Zevarinthal - ", 90);
  return !FMainWindow.empty();
}

// Gives the exit code, 128 when a signal ended the program, and -1 when time ran out or no program
// is running. The process is looked at before the clock, so even a timeout of 0 checks once.
int TUserSession::WaitForExit(int TimeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(TimeoutMs);
  while (FPid > 0) {
    int status = 0;
    if (waitpid(FPid, &status, WNOHANG) == FPid) {
      // The exit has been collected and the system may reuse the id, so it must not be waited for
      // or ended again.
      FPid = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    }
    if (Clock::now() > deadline) return -1;
    Pause(50);
  }
  return -1;
}

// An exit can be collected only once, so the call that finds it keeps the text, such as "exit 0"
// or "signal 11", in FEnded for later calls.
std::string TUserSession::ProgramState() {
  if (FPid <= 0) return FEnded.empty() ? "not started" : FEnded;
  int status = 0;
  if (waitpid(FPid, &status, WNOHANG) != FPid) return "running";
  FPid = -1;
  FEnded = WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                             : "signal " + std::to_string(WTERMSIG(status));
  return FEnded;
}

// Empty when the probe fails, which StatusWhen takes as not ready yet.
std::string TUserSession::Status() {
  const ProcessResult r = RunProcess({BinDir() + "/zvprobe-app", "status"});
  return r.exit_code == 0 ? r.out : std::string();
}

// Returns the very status that satisfied Ready, so that a caller can take positions from it
// without asking again; empty when time runs out. Ready is never called with an empty status.
std::string TUserSession::StatusWhen(const std::function<bool(const std::string&)>& Ready, int Seconds) {
  const auto deadline = Clock::now() + std::chrono::seconds(Seconds);
  while (Clock::now() < deadline) {
    const std::string status = Status();
    if (!status.empty() && Ready(status)) return status;
    Pause(100);
  }
  return {};
}

// Title is a regular expression. With --sync xdotool waits for a match without a limit of its own,
// so timeout ends it after Seconds. When several windows match, the id on the first line is taken.
std::string TUserSession::Window(const std::string& Title, int Seconds) {
  const ProcessResult found = RunProcess({"/usr/bin/timeout", std::to_string(Seconds), kXdotool, "search", "--sync",
                                          "--onlyvisible", "--name", Title});
  return found.exit_code == 0 ? found.out.substr(0, found.out.find('\n')) : std::string();
}

// A search without --sync looks once and fails when nothing matches, so it is repeated until then.
bool TUserSession::WindowGone(const std::string& Title, int Seconds) {
  const auto deadline = Clock::now() + std::chrono::seconds(Seconds);
  while (Clock::now() < deadline) {
    if (RunProcess({kXdotool, "search", "--onlyvisible", "--name", Title}).exit_code != 0) return true;
    Pause(100);
  }
  return false;
}

void TUserSession::Focus(const std::string& Window) {
  if (!Window.empty()) RunProcess({kXdotool, "windowfocus", "--sync", Window});
}

// The window is looked up again in case its id has changed. If none is found within 10 seconds,
// the last known id is used.
void TUserSession::FocusMain() {
  const std::string main = Window("^Zevarinthal - ", 10);
  if (!main.empty()) FMainWindow = main;
  Focus(FMainWindow);
}

// xdotool returns when the keys are sent, not when the program has handled them, hence the pause.
void TUserSession::Key(const std::string& Keys) {
  RunProcess({kXdotool, "key", "--delay", "60", Keys});
  Pause(150);
}

void TUserSession::Type(const std::string& Text) {
  RunProcess({kXdotool, "type", "--delay", "30", Text});
  Pause(150);
}

void TUserSession::Click(int X, int Y) {
  RunProcess({kXdotool, "mousemove", std::to_string(X), std::to_string(Y), "click", "1"});
  // Apart from the next click by more than the double-click time.
  Pause(600);
}

void TUserSession::Hover(int X, int Y) {
  RunProcess({kXdotool, "mousemove", std::to_string(X), std::to_string(Y)});
  Pause(300);
}

// The key is pressed before the first look, so a control that already has the focus is left first.
// Each press gets up to 2 seconds to show its effect: six tries wait about 12 seconds at most,
// besides the key pauses.
bool TUserSession::KeyUntilFocus(const std::string& Keys, const std::string& Control, int Tries) {
  for (int i = 0; i < Tries; ++i) {
    Key(Keys);
    if (!StatusWhen([&](const std::string& s) { return StatusValue(s, "focus") == Control; }, 2).empty())
      return true;
  }
  return false;
}

// A rectangle at 1920,0 of 1920x1080 becomes the crop "1920x1080+1920+0". The file is overwritten
// by the next shot, which does no harm as QImage has read it by then. A failed import gives a null
// image.
QImage TUserSession::Shot(const TScreenRect& Rect) {
  const std::string file = FHome.file("shot.png");
  const std::string crop =
      std::to_string(Rect.W) + "x" + std::to_string(Rect.H) + "+" + std::to_string(Rect.X) + "+" + std::to_string(Rect.Y);
  if (RunProcess({kImport, "-window", "root", "-crop", crop, file}).exit_code != 0) return {};
  return QImage(QString::fromStdString(file));
}

// Waits for an accepted picture that has also stopped changing, for instance after a fade.
QImage TUserSession::SecondMonitorSettled(const std::function<bool(const QImage&)>& Accept, int Seconds) {
  QImage last;
  return SecondMonitorWhen(
      [&](const QImage& Shown) {
        // The first shot is compared with a null image, which gives 256, so at least two shots are
        // needed. A difference of up to 2 in a channel still counts as unchanged.
        const bool settled = Accept(Shown) && LargestChannelDifference(Shown, last) <= 2;
        // Kept for refused pictures too, so that each shot is compared with the one just before
        // it.
        last = Shown;
        return settled;
      },
      Seconds);
}

// When time runs out the last shot is returned although it was not accepted, so a caller has to
// check the picture or Ms, which then stays -1. On success Ms is the time from the call until the
// picture was accepted.
QImage TUserSession::SecondMonitorWhen(const std::function<bool(const QImage&)>& Accept, int Seconds,
                                       long long* Ms) {
  const auto start = Clock::now();
  if (Ms) *Ms = -1;
  QImage shown;
  while (Clock::now() - start < std::chrono::seconds(Seconds)) {
    shown = SecondMonitor();
    if (!shown.isNull() && Accept(shown)) {
      if (Ms) *Ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
      return shown;
    }
  }
  return shown;
}

// ---- The road --------------------------------------------------------------------------

namespace road {

namespace {

// The status's answer for the failure message.
std::string Now(TUserSession& S) { return "program: " + S.ProgramState() + "\nstatus:\n" + S.Status(); }

}  // namespace

// The offer need not appear: when none is seen within Seconds, this returns without a failure.
void DismissDemoOffer(TUserSession& S, int Seconds) {
  // On a busy machine the dialog can be seen on the screen before it has
  // the keyboard (and gone for a moment as it is placed): once it is gone,
  // it is looked for again a moment later, and Escape pressed again.
  for (int round = 0; round < 3; ++round) {
    const std::string offer = S.Window("^Add/Remove Demo Data$", round == 0 ? Seconds : 3);
    if (offer.empty()) return;
    S.Focus(offer);
    S.Key("Escape");
    // A dialog that stays open ends the rounds, and the check after the loop waits once more
    // before it records the failure.
    if (!S.WindowGone("^Add/Remove Demo Data$")) break;
  }
  EXPECT_TRUE(S.WindowGone("^Add/Remove Demo Data$")) << "the demo offer closes with Escape";
}

// Makes a song through the File menu and the Song Editor by keyboard, with one click for the
// title. It stops at the first step whose effect does not show, which can leave the editor open.
bool MakeSong(TUserSession& S, const std::string& Title, const std::vector<TSongSection>& Sections) {
  // Counted before the editor opens, to be compared with the count after OK.
  const std::string before = StatusValue(S.Status(), "songs");
  S.FocusMain();
  S.Key("alt+f");
  S.Key("Return");  // the New submenu
  S.Key("Down");
  S.Key("Return");  // New Song...
  const std::string editor = S.Window("^Song Editor", 60);
  if (editor.empty()) {
    ADD_FAILURE() << "File -> New -> New Song... opens the Song Editor\n" << Now(S);
    return false;
  }
  if (S.StatusWhen([](const std::string& s) { return StatusValue(s, "focus") == "OutlineEdit_Words"; }, 30)
          .empty()) {
    ADD_FAILURE() << "the outline has the keyboard\n" << Now(S);
    return false;
  }
  for (size_t i = 0; i < Sections.size(); ++i) {
    // Two sections of two lines are typed as label, Shift+Return, line, Return, line, then
    // Ctrl+Return and the same again. The first section is already there in the new song.
    if (i > 0) S.Key("ctrl+Return");
    S.Type(Sections[i].Label);
    S.Key("shift+Return");
    for (size_t l = 0; l < Sections[i].Lines.size(); ++l) {
      if (l > 0) S.Key("Return");
      S.Type(Sections[i].Lines[l]);
    }
  }
  // Tab and Shift+Tab set the outline's list level, so the title field is
  // clicked, as an operator does; OK is a few controls before it. The
  // status is waited for: on a slow build the program is still taking the
  // typed keys when it is first asked, and does not answer in time.
  const auto titleIn = [](const std::string& s) { return NamedPoint(StatusValue(s, "window_controls"), "Edit_Title"); };
  const std::pair<int, int> title = titleIn(S.StatusWhen([&](const std::string& s) { return titleIn(s).first >= 0; }));
  if (title.first < 0) {
    ADD_FAILURE() << "the Song Editor shows its title field\n" << Now(S);
    return false;
  }
  S.Click(title);
  if (S.StatusWhen([](const std::string& s) { return StatusValue(s, "focus") == "Edit_Title"; }, 30).empty()) {
    ADD_FAILURE() << "a click on the title field gives it the keyboard\n" << Now(S);
    return false;
  }
  S.Type(Title);
  if (!S.KeyUntilFocus("shift+Tab", "Button_OK", 6)) {
    ADD_FAILURE() << "Shift+Tab reaches OK\n" << Now(S);
    return false;
  }
  S.Key("Return");
  if (!S.WindowGone("^Song Editor", 30)) {
    ADD_FAILURE() << "OK closes the Song Editor\n" << Now(S);
    return false;
  }
  // The count must be exactly one higher: 4 songs before means waiting for 5.
  const int wanted = (before == "<missing>" ? 0 : std::atoi(before.c_str())) + 1;
  if (S.StatusWhen([&](const std::string& s) { return StatusValue(s, "songs") == std::to_string(wanted); }).empty()) {
    ADD_FAILURE() << "the song is in the library\n" << Now(S);
    return false;
  }
  return true;
}

// Row counts from 1 and must not be lower, since Row - 1 is the index into the list.
bool AddSongToSchedule(TUserSession& S, int Row) {
  S.FocusMain();
  const std::string ready = S.StatusWhen([Row](const std::string& s) {
    return int(ParsePoints(StatusValue(s, "song_rows")).size()) >= Row &&
           !ParsePoints(StatusValue(s, "add_button")).empty();
  });
  if (ready.empty()) {
    ADD_FAILURE() << "the Songs list shows row " << Row << "\n" << Now(S);
    return false;
  }
  // Taken from the status that also gave the positions, so it is the count before the clicks
  // below.
  const std::string items = StatusValue(ready, "items");
  // The row is clicked first, so that the button acts on this song.
  S.Click(ParsePoints(StatusValue(ready, "song_rows"))[size_t(Row - 1)]);
  S.Click(ParsePoints(StatusValue(ready, "add_button")).front());
  const int wanted = std::atoi(items.c_str()) + 1;
  if (S.StatusWhen([&](const std::string& s) {
         return StatusValue(s, "items") == std::to_string(wanted) && !StatusValue(s, "schedule_rows").empty();
       }).empty()) {
    ADD_FAILURE() << "Add to Schedule puts the song into the schedule\n" << Now(S);
    return false;
  }
  return true;
}

// Row counts from 1 here too. Title is compared only in the side-by-side mode; with the combined
// view it is enough that the strip shows thumbnails.
bool SelectScheduleRow(TUserSession& S, int Row, const std::string& Title) {
  S.FocusMain();
  const std::string rows = S.StatusWhen([Row](const std::string& s) {
    return int(ParseScreenRects(StatusValue(s, "schedule_thumbs")).size()) >= Row;
  });
  if (rows.empty()) {
    ADD_FAILURE() << "the schedule shows row " << Row << "\n" << Now(S);
    return false;
  }
  // On its thumbnail: a click on a selected row's title edits the title.
  const TScreenRect thumb = ParseScreenRects(StatusValue(rows, "schedule_thumbs"))[size_t(Row - 1)];
  // Clicked again when the list has not taken the keyboard a while later:
  // on a sanitizer build a click that came while the program was still busy
  // starting was seen to leave the focus where it was.
  const auto scheduleFocused = [](const std::string& s) { return StatusValue(s, "focus") == "ScheduleSelector"; };
  std::string selected;
  // The first click gets 20 seconds to move the focus, the second 60. The loop ends early once a
  // status with the focus has come.
  for (int click = 0; click < 2 && selected.empty(); ++click) {
    S.Click(thumb.CentreX(), thumb.CentreY());
    selected = S.StatusWhen(scheduleFocused, click == 0 ? 20 : 60);
  }
  if (selected.empty()) {
    ADD_FAILURE() << "the schedule list has the keyboard\n" << Now(S);
    return false;
  }
  // The preview shows the item: in the preview column side by side, in the
  // live column's strip when combined; with the resource preview a schedule
  // item is previewed nowhere.
  const std::string mode = StatusValue(selected, "mode");
  if (mode == "1") return true;
  if (S.StatusWhen([&](const std::string& s) {
         return mode == "0" ? StatusValue(s, "preview").find("\"" + Title + "\"") != std::string::npos
                            : !ParseScreenRects(StatusValue(s, "strip_thumbs")).empty();
       }).empty()) {
    ADD_FAILURE() << "the schedule row is previewed\n" << Now(S);
    return false;
  }
  return true;
}

// Return goes to whatever has the keyboard, so the schedule row must have been selected before, as
// SelectScheduleRow does. The spaces around the 1 keep slide 10 from passing for slide 1.
bool GoLiveWithReturn(TUserSession& S, const std::string& Title) {
  S.Key("Return");
  if (S.StatusWhen([&](const std::string& s) {
         return StatusValue(s, "live").find(" \"" + Title + "\" 1 ") != std::string::npos;
       }).empty()) {
    ADD_FAILURE() << "Return sends the item live at its first slide\n" << Now(S);
    return false;
  }
  return true;
}

// The mode numbers do not follow the menu: mode 2 is the second entry, one Down away, and mode 1
// the third, two Downs away.
bool ChooseInterfaceMode(TUserSession& S, int Mode) {
  // The View menu's order: side by side, preview and live combined, live
  // with resource preview.
  const int entry = Mode == 0 ? 0 : Mode == 2 ? 1 : 2;
  S.FocusMain();
  S.Key("alt+v");
  for (int i = 0; i < entry; ++i) S.Key("Down");
  S.Key("Return");
  if (S.StatusWhen([Mode](const std::string& s) {
         const std::string mode = StatusValue(s, "mode");
         // The combined mode shows the strip once the schedule has items.
         return mode == std::to_string(Mode) || (Mode == 2 && mode == "3");
       }).empty()) {
    ADD_FAILURE() << "the View menu switches to mode " << Mode << "\n" << Now(S);
    return false;
  }
  return true;
}

// True means that the button was found and clicked, not that it did anything; the caller has to
// wait for the effect. The name must match the whole name in the status.
bool ClickToolButton(TUserSession& S, const std::string& Name) {
  const std::string status = S.StatusWhen(
      [&](const std::string& s) { return NamedPoint(StatusValue(s, "tool_buttons"), Name).first >= 0; });
  if (status.empty()) {
    ADD_FAILURE() << "the tool bar shows " << Name << "\n" << Now(S);
    return false;
  }
  S.FocusMain();
  S.Click(NamedPoint(StatusValue(status, "tool_buttons"), Name));
  return true;
}

}  // namespace road

}  // namespace zv::test
