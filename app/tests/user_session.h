// A user's session of the program, for the tests that walk an operator's
// road through it: the real program started on a home it has never seen
// (default settings, no fixture), on an X server of the test's own with two
// monitors side by side (1920 x 1080 each), driven only by xdotool keys and
// clicks, and looked at with ImageMagick's import. The program's read-only
// status answer (zvprobe-app status) tells where things are on the screen
// and what the outputs hold; it drives nothing.
//
// Each session has its own X server and home, so sessions of parallel test
// programs never meet; the program and the server end with the session.
//
// The pictures are judged by their pixels. The default themes of a new
// profile show white words on black: WordPixels counts the light pixels
// inside the dark picture of a crop (a thumbnail's frame and the row around
// it left out), so an all-background picture counts none.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QImage>

#include "xvfb.h"
#include "zv_test_support.h"

namespace zv::test {

// A rectangle of the screen as the status gives it: "x,y WxH".
struct TScreenRect {
  int X = 0, Y = 0, W = 0, H = 0;
  bool Valid() const { return W > 0 && H > 0; }
  int CentreX() const { return X + W / 2; }
  int CentreY() const { return Y + H / 2; }
};
// One "x,y WxH"; invalid when the text is not one.
TScreenRect ParseScreenRect(const std::string& Text);
// ";"-separated rectangles (the invalid ones left out).
std::vector<TScreenRect> ParseScreenRects(const std::string& Text);
// The "x,y" points of a ";"-separated list ("name=x,y" entries give theirs).
std::vector<std::pair<int, int>> ParsePoints(const std::string& Text);
// The point of "Name=x,y" in such a list; (-1, -1) when absent.
std::pair<int, int> NamedPoint(const std::string& Text, const std::string& Name);
// The text after "Key: " on the status line that starts with it;
// "<missing>" when there is none.
std::string StatusValue(const std::string& Status, const std::string& Key);

// The light pixels (all channels above 110) inside the dark picture of
// Picture: from the first to the last column and row of which at least a
// quarter of the pixels are dark (all channels below 48), each side trimmed
// by a pixel. 0 when there is no dark picture or it shows only its
// background.
int WordPixels(const QImage& Picture);
// The largest difference of one colour channel between two pictures of one
// size; 256 when they differ in size or one is empty.
int LargestChannelDifference(const QImage& A, const QImage& B);

// What the program started by a test runs in: HOME, the XDG folders and the
// machine-wide folders in Home (made here), the X server Display with Qt's
// xcb platform, and the two monitors side by side.
std::vector<ScopedEnv> ProgramEnvironment(const std::string& Home, const std::string& Display);

// The sections of a song as the outline takes them: a label, then its lines.
struct TSongSection {
  std::string Label;
  std::vector<std::string> Lines;
};

class TUserSession {
 public:
  TUserSession();
  ~TUserSession();
  TUserSession(const TUserSession&) = delete;
  TUserSession& operator=(const TUserSession&) = delete;

  // The X server runs and xdotool and import are there.
  bool Ok() const;
  const std::string& Home() const { return FHome.path(); }
  // The program's output (standard output and error) of every start.
  std::string ProgramLog() const;

  // Starts build/bin/zevarinthal with the arguments; waits for its main
  // window (false after 90 s).
  bool Start(const std::vector<std::string>& Args = {});
  // Waits up to TimeoutMs for the program to end on its own; its exit code,
  // -1 on time-out.
  int WaitForExit(int TimeoutMs);
  bool Running() const { return FPid > 0; }
  // "running", or how the program ended ("exit N", "signal N").
  std::string ProgramState();
  // The main window's X window id (the last one found).
  const std::string& MainWindow() const { return FMainWindow; }

  // The status answer; "" while the program does not answer.
  std::string Status();
  // The first answer Ready accepts, asked every 100 ms; "" after Seconds.
  std::string StatusWhen(const std::function<bool(const std::string&)>& Ready, int Seconds = 60);

  // The first visible window whose title matches the regular expression;
  // "" after Seconds.
  std::string Window(const std::string& Title, int Seconds = 60);
  // Whether no visible window matches any more within Seconds.
  bool WindowGone(const std::string& Title, int Seconds = 30);
  void Focus(const std::string& Window);
  // The main window (found again: its X window may be made anew).
  void FocusMain();
  // One xdotool key argument list ("alt+f", "Return", "shift+Tab"), to the
// window with the input focus. Without a window manager a click does not
// move the focus between the program's windows: FocusMain gives it to the
// main window, as a window manager does on a click.
  void Key(const std::string& Keys);
  void Type(const std::string& Text);
  void Click(int X, int Y);
  void Click(const std::pair<int, int>& At) { Click(At.first, At.second); }
  void Hover(int X, int Y);
  // Presses Key until the status names Control as focused; false after
  // Tries presses.
  bool KeyUntilFocus(const std::string& Key, const std::string& Control, int Tries);

  // A piece of the screen; a null picture when import fails.
  QImage Shot(const TScreenRect& Rect);
  QImage SecondMonitor() { return Shot({1920, 0, 1920, 1080}); }
  // The second monitor, taken until Accept takes a picture (at most
  // Seconds); the last picture taken. Ms gets the time the accepted one
  // took from the call, -1 when none was.
  QImage SecondMonitorWhen(const std::function<bool(const QImage&)>& Accept, int Seconds, long long* Ms = nullptr);
  // The same until an accepted picture equals the one before it (within 2
  // per channel): a transition has ended.
  QImage SecondMonitorSettled(const std::function<bool(const QImage&)>& Accept, int Seconds);

 private:
  std::unique_ptr<XvfbServer> FServer;
  TempDir FHome;
  std::vector<ScopedEnv> FEnv;
  pid_t FPid = -1;
  std::string FEnded;
  std::string FMainWindow;
  int FStarts = 0;
};

// The operator's steps on a new profile, each waiting for what it leads to
// and failing the test (ADD_FAILURE) with the status when it does not come.
namespace road {

// Cancels the demo-data offer a new profile makes (waited for up to Seconds).
void DismissDemoOffer(TUserSession& S, int Seconds = 60);
// File -> New -> New Song..., the sections typed into the outline (the label,
// Shift+Enter, the lines with Enter, Ctrl+Enter before the next section), the
// title, OK; the library holds one song more.
bool MakeSong(TUserSession& S, const std::string& Title, const std::vector<TSongSection>& Sections);
// The Songs list's row clicked, then the Add to Schedule button.
bool AddSongToSchedule(TUserSession& S, int Row);
// The schedule's first row clicked; its preview is waited for.
bool SelectScheduleRow(TUserSession& S, int Row, const std::string& Title);
// Return in the schedule list sends the selected item live.
bool GoLiveWithReturn(TUserSession& S, const std::string& Title);
// View -> the mode's entry (0 side by side, 1 live with resource preview,
// 2 preview and live combined); the status's mode follows.
bool ChooseInterfaceMode(TUserSession& S, int Mode);
// A tool bar button (its name, e.g. "ToolButton_BlackScreen") clicked.
bool ClickToolButton(TUserSession& S, const std::string& Name);

}  // namespace road

}  // namespace zv::test
