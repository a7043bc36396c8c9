// zvprobe-app keys, remote, main: the main window offscreen on a data
// profile, driven by a script, printing after each line what the key
// routing, the remote commands or the window's actions did.
//
//   keys HOME PROFILE SCRIPT
//     mode N                 the stored interface mode (0 side by side ... 3 stacked contiguous)
//     focus schedule|prev|live|strip|edit|library|none   the keyboard focus (prev and live: the
//                            visible slide list or ledger view)
//     fg main|output         the window with the keyboard
//     key NAME [MODS]        a key press and release (NAME: PageDown, Escape, F10, Space, Left,
//                            Right, Up, Down, Return, A..Z, 0..9; MODS: ctrl,shift,alt joined by +)
//     mousedown, mouseup     a left button on the focused control's window
//     drag on|off            a drag runs
//     hotkey NAME LIST       the stored keys of a hot-key action ("LogoScreenKeys A-76")
//     outputs on|off         the Live button
//     options ... close      the lines between run while the options window is open
//   prints handled:, ran:, focus:, context:, want_context:, on_top:, stack:, live:
//
//   remote HOME PROFILE SCRIPT
//     schedule FILE, select ROW, enter   as in golive
//     inactive                the probe's client cannot become active (as a device that fails to)
//     Remote... ARGS          a method of the main window's remote interface, as the program's
//                             delegate calls it: RemoteGotoScheduleNo N, RemoteGotoSlideNo N,
//                             RemoteGetSlideInfo live|schedule PRES SLIDE, RemoteGotoSlideRowID
//                             live|schedule SLIDE PRES, the others without arguments
//     ask-info live|schedule PRES SLIDE, ask-image live|schedule PRES SLIDE
//                             asked as a device asks: through the program's remote delegate
//     wait-image live|schedule PRES SLIDE   ask-image until the picture came
//     enabled on|off, active on|off, name TEXT
//   The probe joins the program's remote delegate as a client, as each
//   device's connection does, and prints what the clients are told.
//   prints cursor:, live:, live_pres:, icon:, output:, then "call: ..." per call the client got
//
//   main HOME PROFILE SCRIPT
//     outputs on|off, restore, chooser N, options [broken] [ok], report KIND FILE
//     (KIND details|summary|songs), actions (the table and the menus)
//   prints outputs:, chooser:, and per line what it did
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

#include "HX.ControlsStartup.h"
#include "HX.MessageDlg.h"
#include "HX.Screens.h"
#include "HX.Streams.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HX.Thread.h"
#include "Platform.MainThread.h"
#include "ZV.DatabaseCheck.h"
#include "ZV.FileMgr.h"
#include "ZV.Options.h"
#include "ZV.Presentations.h"
#include "ZV.ProgramStartup.h"
#include "ZV.RemoteDelegate.h"
#include "ZV.RemoteServerTypes.h"
#include "ZV.ShowControllerPainting.h"
#include "ZVctrl.OutlineEdit.VCL.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVctrl.SlideSelector.VCL.h"
#include "ZVform.LiveOutput.VCL.h"
#include "ZVform.Options.VCL.h"
#include "ZVframe.ContiguousSelector.VCL.h"
#include "ZVframe.LiveOutput.VCL.h"
#include "ZVframe.OutlineView.VCL.h"
#include "Zevarinthal.h"
#include "main.h"
#include "probe_form.h"
#include "zvprobe.h"
#include "zvprobe_boxes.h"
#include "zvprobe_x.h"

using namespace zv;
using zv::probe::Args;
using zv::probe::Error;

namespace {

constexpr const char* kUsage = "HOME PROFILE SCRIPT";

using TLine = std::vector<std::string>;
using probe::Joined;
using probe::Pump;
using probe::PumpFor;
using probe::ReadScript;

bool OnOff(const std::string& Word) {
  if (Word == "on") return true;
  if (Word == "off") return false;
  throw Error("on or off expected: " + Word);
}

void Need(const TLine& W, size_t N) {
  if (W.size() < N) throw Error(W[0] + " needs " + std::to_string(N - 1) + " argument(s)");
}

const char* ContextName(ThxGoLiveContext Context) {
  return Context == glcSchedule ? "schedule" : Context == glcResource ? "resource" : "web";
}

const char* AreaName(ThxFocusArea Area) {
  static const char* const names[] = {"none", "schedule", "prev", "live", "strip",
                                      "library", "edit", "web", "resource_preview"};
  return Area < sizeof(names) / sizeof(names[0]) ? names[Area] : "?";
}

ThxShowController* LiveShow(TFormZevarinthalMain& Form) {
  TForm_LiveOutput* output = Form.FormLiveOutput();
  ThxPresentationWin* display = output && output->Frame_LiveOutput ? output->Frame_LiveOutput->PresentationWin()
                                                                    : nullptr;
  return display ? display->ShowController() : nullptr;
}

int64_t LivePresID(TFormZevarinthalMain& Form) {
  ThxShowController* live = LiveShow(Form);
  if (!live) return 0;
  ThxScopedModelLock<ThxShowController> lock(live);
  ThxPresentation* p = live->GetCurrentPresentation();
  return p ? p->dbid() : 0;
}

// The main window as the program makes it, shown and started on the
// profile; its message boxes are answered with their default button and
// printed; Run gets the form.
void WithMainForm(const Args& args, const std::function<void(TFormZevarinthalMain&)>& Run) {
  probe::NeedArgs(args, 3, kUsage);
  probe::RunMainWindow(args[0], args[1], [&](TFormZevarinthalMain& Form, probe::TProgram&) {
    probe::TMessageBoxes boxes;
    boxes.OnShown = [](const probe::TShownBox& Box) {
      std::cout << "box: " << probe::OneLine(Box.Msg) << "\n";
    };
    PumpFor(50);
    Run(Form);
  });
}

// ---- Lines all three share -------------------------------------------------------------

bool ScheduleLine(TFormZevarinthalMain& Form, const TLine& W) {
  const std::string& c = W[0];
  if (c == "schedule") {
    Need(W, 2);
    probe::OpenSchedule(Form, W[1]);
  } else if (c == "select") {
    Need(W, 2);
    probe::SelectScheduleRow(Form, probe::ToInt<int>(W[1], "row"));
  } else if (c == "enter") {
    uint16_t key = platform::VK_RETURN;
    Form.ScheduleSelectorKeyDown(key, {});
    PumpFor(50);
  } else if (c == "alt") {
    Need(W, 2);
    Form.SetAltEnabled(OnOff(W[1]));
  } else if (c == "foldback") {
    Need(W, 2);
    Form.SetFoldBackEnabled(OnOff(W[1]));
  } else if (c == "outputs") {
    Need(W, 2);
    if (OnOff(W[1]) != Form.ShowLiveOutputChecked()) Form.Actions().Execute(u"Action_ShowLiveOutput");
  } else {
    return false;
  }
  return true;
}

// ---- keys ------------------------------------------------------------------------------------

int KeyOfName(const std::string& Name) {
  static const std::pair<const char*, int> names[] = {
      {"PageDown", Qt::Key_PageDown}, {"PageUp", Qt::Key_PageUp}, {"Escape", Qt::Key_Escape},
      {"F10", Qt::Key_F10},           {"Space", Qt::Key_Space},   {"Left", Qt::Key_Left},
      {"Right", Qt::Key_Right},       {"Up", Qt::Key_Up},         {"Down", Qt::Key_Down},
      {"Return", Qt::Key_Return},     {"Home", Qt::Key_Home},     {"End", Qt::Key_End}};
  for (const auto& [name, key] : names)
    if (Name == name) return key;
  if (Name.size() == 1 && Name[0] >= 'A' && Name[0] <= 'Z') return Qt::Key_A + (Name[0] - 'A');
  if (Name.size() == 1 && Name[0] >= '0' && Name[0] <= '9') return Qt::Key_0 + (Name[0] - '0');
  throw Error("unknown key name: " + Name);
}

Qt::KeyboardModifiers ModsOf(const std::string& Text) {
  Qt::KeyboardModifiers mods;
  std::istringstream parts(Text);
  for (std::string part; std::getline(parts, part, '+');) {
    if (part == "ctrl")
      mods |= Qt::ControlModifier;
    else if (part == "shift")
      mods |= Qt::ShiftModifier;
    else if (part == "alt")
      mods |= Qt::AltModifier;
    else
      throw Error("unknown modifier: " + part);
  }
  return mods;
}

// The window the keys go to: the live output's after "fg output", else
// the main window's.
QWindow* KeyWindow(TFormZevarinthalMain& Form) {
  if (Form.ForegroundOverride && Form.ForegroundOverride() == kfOutput && Form.FormLiveOutput())
    return Form.FormLiveOutput()->Widget()->window()->windowHandle();
  return Form.Widget()->window()->windowHandle();
}

class TKeyScript {
 public:
  explicit TKeyScript(TFormZevarinthalMain& Form) : F(Form) {}

  // Runs Lines from Index up to a "close" (or the end); the index after it.
  size_t Run(const std::vector<TLine>& Lines, size_t Index) {
    for (; Index < Lines.size(); ++Index) {
      const TLine& w = Lines[Index];
      std::cout << "> " << Joined(w) << "\n";
      if (w[0] == "close") return Index + 1;
      if (w[0] == "options") {
        size_t next = Index + 1;
        F.OnOptionsShown = [&](TForm_Options&) { next = Run(Lines, Index + 1); };
        F.Actions().Execute(u"Action_Options");
        F.OnOptionsShown = nullptr;
        std::cout << "options_open: " << (F.OptionsWindowOpen() ? 1 : 0) << "\n";
        Index = next - 1;
        continue;
      }
      Line(w);
      PumpFor(20);
      Print();
    }
    return Index;
  }

 private:
  void Line(const TLine& W) {
    const std::string& c = W[0];
    if (ScheduleLine(F, W)) return;
    if (c == "mode") {
      Need(W, 2);
      F.SetStoredInterfaceMode(
          ThxInterfaceMode(probe::ToIntIn(W[1], "mode", imSideBySide, imStackedContiguous)));
    } else if (c == "focus") {
      Need(W, 2);
      Focus(W[1]);
    } else if (c == "fg") {
      Need(W, 2);
      Foreground(W[1]);
    } else if (c == "key") {
      Need(W, 2);
      const int key = KeyOfName(W[1]);
      const Qt::KeyboardModifiers mods = W.size() > 2 ? ModsOf(W[2]) : Qt::KeyboardModifiers();
      QWindow* window = KeyWindow(F);
      QKeyEvent press(QEvent::KeyPress, key, mods);
      QCoreApplication::sendEvent(window, &press);
      // Handled: the hook kept the key from the control.
      FHandled = F.LastKeyHandled() ? "true" : "false";
      QKeyEvent release(QEvent::KeyRelease, key, mods);
      QCoreApplication::sendEvent(window, &release);
    } else if (c == "mousedown" || c == "mouseup") {
      QWindow* window = KeyWindow(F);
      const bool down = c == "mousedown";
      const QPointF at(1, 1);
      QMouseEvent event(down ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, at, window->mapToGlobal(at),
                        Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      // The application hook sees it as the window gets it; no control is
      // under the corner, so no control takes the focus from it.
      F.ApplicationMessage(window, &event);
    } else if (c == "hotkey") {
      // The stored list of one hot-key action, as the options window keeps it.
      Need(W, 3);
      std::string list;
      for (size_t i = 2; i < W.size(); ++i) list += (i > 2 ? " " : "") + W[i];
      GlobalOptions().HotKeySettings()->Field(u"HotKeys", Utf8ToUtf16(W[1]), dtStr, true)->SetAsString(Utf8ToUtf16(list));
    } else if (c == "context") {
      Need(W, 2);
      F.SetGoLiveContext(W[1] == "schedule" ? glcSchedule : W[1] == "resource" ? glcResource : glcWeb);
    } else if (c == "drag") {
      Need(W, 2);
      F.SetDragInProgress(OnOff(W[1]));
    } else {
      throw Error("unknown script command: " + c);
    }
  }

  void Focus(const std::string& Area) {
    if (Area == "schedule") {
      if (!F.ScheduleSelector) throw Error("no schedule list");
      F.ScheduleSelector->Widget()->setFocus(Qt::OtherFocusReason);
    } else if (Area == "edit") {
      if (!FEdit) FEdit = new QLineEdit(F.Widget());
      FEdit->show();
      FEdit->setFocus(Qt::OtherFocusReason);
    } else if (Area == "library") {
      IzvItemListView* songs = F.SongSelectorCtrl();
      ThxBaseSelector* selector = songs ? songs->AsBaseSelector() : nullptr;
      if (!selector) throw Error("no library list in this build");
      selector->Widget()->setFocus(Qt::OtherFocusReason);
    } else if (Area == "prev" || Area == "live" || Area == "strip") {
      ThxWinControl* target = ListControl(Area);
      if (!target || !target->CanFocus()) throw Error("no " + Area + " list shown (the interface mode shows none)");
      target->SetFocus();
    } else if (Area == "none") {
      F.Widget()->setFocus(Qt::OtherFocusReason);
    } else if (Area == "output") {
      Foreground("output");
    } else {
      throw Error("no " + Area + " list in this build");
    }
    PumpFor(20);
  }

  // The visible slide list or ledger view of the column, or the strip.
  ThxWinControl* ListControl(const std::string& Area) {
    if (Area == "strip") return F.ContiguousSelector && F.ContiguousSelector->Visible() ? F.ContiguousSelector : nullptr;
    const bool prev = Area == "prev";
    ThxSlideSelector* list = prev ? F.SlideSelector_Prev : F.SlideSelector_Live;
    TFrame_OutlineView* ledger = prev ? F.Frame_PrevOutlineView : F.Frame_LiveOutlineView;
    if (ledger && ledger->Visible()) return ledger->OutlineEdit;
    return list && list->Visible() ? list : nullptr;
  }

  void Foreground(const std::string& Which) {
    if (Which != "main" && Which != "output") throw Error("main or output expected: " + Which);
    if (Which == "output" && !(F.FormLiveOutput() && F.FormLiveOutput()->Widget()->isVisible()))
      throw Error("the output is not shown (outputs on first)");
    // The offscreen platform moves no keyboard between windows: the form
    // is told which one has it.
    const ThxKeyForeground fg = Which == "main" ? kfMain : kfOutput;
    F.ForegroundOverride = [fg] { return fg; };
  }

  void Print() {
    std::cout << "handled: " << FHandled << "\n";
    std::cout << "ran: " << (FHandled == "-" ? "-" : F.LastRan()) << "\n";
    std::cout << "focus: " << AreaName(F.FocusArea()) << "\n";
    std::cout << "context: " << ContextName(F.GoLiveContext()) << "\n";
    std::cout << "want_context: " << ContextName(F.WantGoLiveContext())
              << (F.WantNewGoLiveContext() ? " (pending)" : "") << "\n";
    std::cout << "on_top: " << (F.LiveOutputOnTop() ? 1 : 0) << "\n";
    std::cout << "stack: " << F.StackingText() << "\n";
    std::cout << "live: " << TFormZevarinthalMain::OutputShowText(F.FormLiveOutput()) << "\n";
    std::cout.flush();
    FHandled = "-";
  }

  TFormZevarinthalMain& F;
  QLineEdit* FEdit = nullptr;
  std::string FHandled = "-";
};

int Keys(const Args& args) {
  const std::vector<TLine> script = ReadScript(args.size() > 2 ? args[2] : std::string());
  WithMainForm(args, [&](TFormZevarinthalMain& Form) { TKeyScript(Form).Run(script, 0); });
  return 0;
}

// ---- remote ----------------------------------------------------------------------------------

ThxRSRecordType RecOf(const std::string& Word) {
  if (Word == "live") return rsrtLive;
  if (Word == "schedule") return rsrtSchedule;
  throw Error("live or schedule expected: " + Word);
}

const char* RecName(ThxRSRecordType RecType) { return RecType == rsrtLive ? "live" : "schedule"; }

// The probe as a client of the program's remote delegate, as each device's
// connection is: it writes down, under its lock, what it is told (a call
// may come on any thread), and copies what it keeps.
class TProbeClient final : public IhxRemoteClient {
 public:
  static constexpr const char16_t* kUID = u"zvprobe-client";
  bool CanActivate = true;

  std::vector<std::string> TakeCalls() {
    std::lock_guard<std::mutex> guard(FLock);
    return std::exchange(FCalls, {});
  }
  // Whether a picture of the row came since the last ask.
  bool HasImage(ThxRSRecordType RecType, int64_t PresRowID, int64_t SlideRowID) {
    std::lock_guard<std::mutex> guard(FLock);
    for (const TImage& image : FImages)
      if (image.RecType == RecType && image.PresRowID == PresRowID && image.SlideRowID == SlideRowID)
        return true;
    return false;
  }

  bool GetActive() override {
    std::lock_guard<std::mutex> guard(FLock);
    return FActive;
  }
  void SetActive(bool Value) override {
    std::lock_guard<std::mutex> guard(FLock);
    FActive = Value && CanActivate;
    FCalls.push_back("SetActive " + std::to_string(Value ? 1 : 0));
  }
  bool GetLivePreview() override {
    std::lock_guard<std::mutex> guard(FLock);
    return FLivePreview;
  }
  void SetLivePreview(bool Value) override {
    std::lock_guard<std::mutex> guard(FLock);
    FLivePreview = Value;
  }
  std::u16string GetUID() override { return kUID; }
  void StatusChanged(const ThxRSStatus&) override {}
  void CurrentImageChanged() override {}
  void UpdateSlideImage(std::shared_ptr<IhxRSSlideImageWrapper> SlideImage, const std::u16string&) override {
    const ThxRSSlideImage* image = SlideImage ? SlideImage->GetObject() : nullptr;
    if (!image) return;
    // The JPEG a device gets, at the size it is made.
    QImage picture;
    if (ThxMemoryStream* stream = image->Stream())
      picture.loadFromData(static_cast<const uchar*>(stream->Memory()), int(stream->Size()), "JPEG");
    std::ostringstream line;
    line << "UpdateSlideImage " << RecName(image->RecType) << " " << image->PresRowID << " "
         << image->SlideRowID << " " << picture.width() << "x" << picture.height();
    std::lock_guard<std::mutex> guard(FLock);
    FCalls.push_back(line.str());
    FImages.push_back({image->RecType, image->PresRowID, image->SlideRowID});
  }
  void UpdateSlideInfo(std::shared_ptr<IhxRSSlideInfoWrapper> SlideInfo) override {
    const ThxRSSlideInfo* info = SlideInfo ? SlideInfo->GetObject() : nullptr;
    if (!info) return;
    std::ostringstream line;
    line << "UpdateSlideInfo " << info->PresRowID << " " << info->SlideRowID << " title=\""
         << Utf16ToUtf8(info->Title) << "\" content=\"" << Utf16ToUtf8(info->Content) << "\" bk=" << std::hex
         << info->LabelBKColor << " tx=" << info->LabelTXColor;
    std::lock_guard<std::mutex> guard(FLock);
    FCalls.push_back(line.str());
  }

 private:
  struct TImage {
    ThxRSRecordType RecType;
    int64_t PresRowID, SlideRowID;
  };
  std::mutex FLock;
  std::vector<std::string> FCalls;
  std::vector<TImage> FImages;
  bool FActive = false, FLivePreview = false;
};

// A row asked for as a device asks: the program's delegate carries it to
// the main window on the main thread, and the answer back.
ThxRSSlideInfo Request(const TLine& W, int64_t PresRowID) {
  ThxRSSlideInfo info;
  info.RecType = RecOf(W[1]);
  info.PresRowID = PresRowID;
  info.SlideRowID = probe::ToInt<int64_t>(W[3], "slide row id");
  info.ClientDataUID = TProbeClient::kUID;
  return info;
}

void WaitIdle(ThxRemoteDelegate& Delegate) {
  Pump([&] { return Delegate.QueuedRequests() == 0; }, "the remote delegate's requests");
  PumpFor(20);
}

void RemoteLine(TFormZevarinthalMain& F, ThxRemoteDelegate& Delegate, TProbeClient& Client, const TLine& W) {
  const std::string& c = W[0];
  if (ScheduleLine(F, W)) return;
  const auto num = [&](size_t I) { return probe::ToInt(W.at(I), "number"); };
  const auto pres = [&](size_t I) { return W.at(I) == "live" ? LivePresID(F) : num(I); };
  if (c == "inactive") {
    Client.CanActivate = false;
  } else if (c == "enabled") {
    Need(W, 2);
    F.SetRemoteControlEnabled(OnOff(W[1]));
  } else if (c == "active") {
    Need(W, 2);
    F.SetRemoteControlActive(OnOff(W[1]));
  } else if (c == "name") {
    Need(W, 2);
    F.SetRemoteControlDisplayName(Utf8ToUtf16(W[1]));
  } else if (c == "RemoteLogoChange") {
    F.RemoteLogoChange(true);
  } else if (c == "RemoteBlackChange") {
    F.RemoteBlackChange(true);
  } else if (c == "RemoteClearChange") {
    Need(W, 2);
    F.RemoteClearChange(OnOff(W[1]));
  } else if (c == "RemotePrevSchedule") {
    F.RemotePrevSchedule();
  } else if (c == "RemoteNextSchedule") {
    F.RemoteNextSchedule();
  } else if (c == "RemotePrevSlide") {
    F.RemotePrevSlide();
  } else if (c == "RemoteNextSlide") {
    F.RemoteNextSlide();
  } else if (c == "RemotePrevBuild") {
    F.RemotePrevBuild();
  } else if (c == "RemoteNextBuild") {
    F.RemoteNextBuild();
  } else if (c == "RemoteGotoStartOfPres") {
    F.RemoteGotoStartOfPres();
  } else if (c == "RemoteGotoStartOfSlide") {
    F.RemoteGotoStartOfSlide();
  } else if (c == "RemotePlayPauseToggle") {
    F.RemotePlayPauseToggle();
  } else if (c == "RemotePlay") {
    F.RemotePlay();
  } else if (c == "RemotePause") {
    F.RemotePause();
  } else if (c == "RemoteGotoScheduleNo") {
    Need(W, 2);
    F.RemoteGotoScheduleNo(probe::ToInt<int>(W[1], "item number"));
  } else if (c == "RemoteGotoSlideNo") {
    Need(W, 2);
    F.RemoteGotoSlideNo(probe::ToInt<int>(W[1], "slide number"));
  } else if (c == "RemoteGotoSlideRowID") {
    Need(W, 4);
    F.RemoteGotoSlideRowID(RecOf(W[1]), num(2), num(3));
  } else if (c == "RemoteGetSlideInfo") {
    Need(W, 4);
    ThxRSSlideInfo info = Request(W, pres(2));
    std::cout << "result: " << (F.RemoteGetSlideInfo(info) ? "ok" : "failed") << "\n";
  } else if (c == "ask-info" || c == "ask-image") {
    Need(W, 4);
    const ThxRSSlideInfo info = Request(W, pres(2));
    c == "ask-info" ? Delegate.GetSlideInfo(info) : Delegate.GetSlideImage(info);
    WaitIdle(Delegate);
  } else if (c == "wait-image") {
    // The schedule list builds a picture not cached yet on its thread and
    // hands it on itself: asked again as a device asks until it came.
    Need(W, 4);
    const ThxRSSlideInfo info = Request(W, pres(2));
    Pump(
        [&] {
          Delegate.GetSlideImage(info);
          WaitIdle(Delegate);
          return Client.HasImage(info.RecType, info.PresRowID, info.SlideRowID);
        },
        "the slide picture");
  } else {
    throw Error("unknown script command: " + c);
  }
}

int Remote(const Args& args) {
  const std::vector<TLine> script = ReadScript(args.size() > 2 ? args[2] : std::string());
  WithMainForm(args, [&](TFormZevarinthalMain& Form) {
    const std::shared_ptr<ThxRemoteDelegate> delegate = GlobalRemoteDelegate();
    if (!delegate) throw Error("the program made no remote delegate");
    auto client = std::make_shared<TProbeClient>();
    delegate->AddClient(client);
    struct TLeave {
      ThxRemoteDelegate& Delegate;
      std::shared_ptr<IhxRemoteClient> Client;
      ~TLeave() { Delegate.RemClient(Client); }
    } leave{*delegate, client};
    for (const TLine& w : script) {
      std::cout << "> " << Joined(w) << "\n";
      RemoteLine(Form, *delegate, *client, w);
      PumpFor(20);
      WaitIdle(*delegate);
      std::cout << "cursor: " << Form.RemoteScheduleIndex() << "\n";
      std::cout << "live: " << TFormZevarinthalMain::OutputShowText(Form.FormLiveOutput()) << "\n";
      std::cout << "live_pres: " << LivePresID(Form) << "\n";
      std::cout << "icon: " << Utf16ToUtf8(Form.RemoteIcon()) << "\n";
      if (ThxShowController* live = LiveShow(Form))
        std::cout << "output: " << live->OutputWidth() << "x" << live->OutputHeight() << "\n";
      for (const std::string& call : client->TakeCalls()) std::cout << "call: " << call << "\n";
      std::cout.flush();
    }
  });
  return 0;
}

// ---- main ------------------------------------------------------------------------------------

// What the X server shows of the outputs (nothing off it).
void PrintOutputsOnX(TFormZevarinthalMain& F) {
  if (!probe::OnXServer()) return;
  std::string text;
  const std::pair<const char*, TForm_LiveOutput*> outputs[] = {
      {"live", F.FormLiveOutput()}, {"alt", F.FormAltOutput()}, {"foldback", F.FormFoldBackOutput()}};
  for (const auto& [name, output] : outputs)
    text += std::string(text.empty() ? "" : " ") + name + "=" +
            probe::XWindowState(output ? output->Widget() : nullptr);
  std::cout << "outputs_x: " << text << "\n";
}

std::string OutputsText(TFormZevarinthalMain& F) {
  std::string text;
  const std::pair<const char*, TForm_LiveOutput*> outputs[] = {
      {"live", F.FormLiveOutput()}, {"alt", F.FormAltOutput()}, {"foldback", F.FormFoldBackOutput()}};
  for (const auto& [name, output] : outputs)
    text += std::string(text.empty() ? "" : " ") + name + "=" +
            (output && output->Widget() && output->Widget()->isVisible() ? "shown" : "hidden");
  return text;
}

void MainLine(TFormZevarinthalMain& F, const TLine& W) {
  const std::string& c = W[0];
  if (ScheduleLine(F, W)) {
    std::cout << "outputs: " << OutputsText(F) << "\n";
    PrintOutputsOnX(F);
    return;
  }
  if (c == "restore") {
    F.Widget()->showMinimized();
    PumpFor(50);
    F.Widget()->showNormal();
    PumpFor(50);
    std::cout << "outputs: " << OutputsText(F) << "\n";
    PrintOutputsOnX(F);
  } else if (c == "chooser") {
    Need(W, 2);
    F.MenuItem_OutputClick(probe::ToInt<int>(W[1], "tag"));
    const TFormZevarinthalMain::TOutputChooserState s = F.PopupMenu_OutputsPopup();
    std::cout << "chooser: live=" << s.LiveChecked << " alt=" << s.AltChecked << (s.AltVisible ? "" : "(hidden)")
              << " foldback=" << s.FoldBackChecked << (s.FoldBackVisible ? "" : "(hidden)") << "\n";
  } else if (c == "options") {
    bool broken = false, ok = false;
    for (size_t i = 1; i < W.size(); ++i) {
      if (W[i] == "broken")
        broken = true;
      else if (W[i] == "ok")
        ok = true;
      else
        throw Error("options [broken] [ok]: " + W[i]);
    }
    ThxPresentation* live = F.LiveGlobalTheme();
    if (broken && live) {
      // Options data the window cannot take: the song slide without its
      // content element.
      for (int i = 0; i < live->SlideCount(); ++i)
        if (ThxSlideElement* element = live->Slides(i)->FindElementByUID(u"CONTENT_SONG"))
          live->Slides(i)->ElementList().DeleteElement(live->Slides(i)->ElementList().IndexOf(element));
    }
    F.OnOptionsShown = [&](TForm_Options& Options) {
      std::cout << "options_open: " << (F.OptionsWindowOpen() ? 1 : 0) << "\n";
      Options.SetModalResult(ok ? mrOk : mrCancel);
    };
    F.Actions().Execute(u"Action_Options");
    F.OnOptionsShown = nullptr;
    std::cout << "options_open: " << (F.OptionsWindowOpen() ? 1 : 0) << "\n";
  } else if (c == "report") {
    Need(W, 3);
    const ThxReportKind kind = W[1] == "details"   ? rkScheduleDetails
                               : W[1] == "summary" ? rkScheduleSummary
                               : W[1] == "songs"   ? rkSongList
                                                   : throw Error("details, summary or songs expected: " + W[1]);
    std::cout << "formats: " << ReportFormats(kind) << "\n";
    const bool written = F.ExportReport(kind, Utf8ToUtf16(W[2]));
    std::cout << "written: " << (written ? 1 : 0) << "\n";
  } else if (c == "actions") {
    std::cout << F.ActionsText();
  } else {
    throw Error("unknown script command: " + c);
  }
}

int Main(const Args& args) {
  const std::vector<TLine> script = ReadScript(args.size() > 2 ? args[2] : std::string());
  WithMainForm(args, [&](TFormZevarinthalMain& Form) {
    for (const TLine& w : script) {
      std::cout << "> " << Joined(w) << "\n";
      MainLine(Form, w);
      PumpFor(20);
      std::cout.flush();
    }
  });
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("keys", kUsage, Keys);
ZV_PROBE_COMMAND("remote", kUsage, Remote);
ZV_PROBE_COMMAND("main", kUsage, Main);
