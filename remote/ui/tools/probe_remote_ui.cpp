// zvprobe-remote-ui: the remote-control drop-down, the MIDI configuration
// window and the cue-set export dialog, driven by a script of lines. Rows
// count from 1.
//
// remote-popup SCRIPT [OUT.png]: the drop-down the program's Remote tool
//   button opens, over the program's server (see RemotePopup): "theme
//   dark", "connect NAME TYPE" (a loopback device; TYPE a number or apple,
//   android, windowsphone, mixer, mac, windows, streamdeck, companion,
//   unknown), "pair N" (the operator's pairing), "drop NAME" (the device
//   disconnects), "hover N", "click pair|remove|perm N", "switch on|off",
//   "daemon absent|present". Prints the device rows and header,
//   "switch:", "prompt:", "save:" and "announced:".
// midi-popup SCRIPT [OUT.png]: the same drop-down with the lines of its
//   MIDI part, over the program's MIDI controls on its backend (ALSA's
//   sequencer): "midi add in|out", "midi open N", "midi device N NAME",
//   "midi caption N TEXT", "midi show N" (opens the MIDI drop-down, then
//   hovers device row N), "midi watch N" (for a real pointer); "midi plug
//   NAME in|out" and "midi fail NAME TEXT" print whether the system's
//   sequencer lists the port (its ports come from the system alone; with
//   no /dev/snd/seq there are none). Prints the MIDI rows too.
// midi-config SCRIPT [OUT.png]: the MIDI control configuration window as
//   the program opens it (TProgram, a home of the probe's own), on its
//   backend; before the window "type in|out", "plug in|out NAME" (whether
//   the sequencer lists it), "other CAPTION", "initial DEVICE"; inside
//   "device NAME" (picked when the device list holds it), "channel N|any",
//   "tab io|input|output", "train on|off", "focus ROW|autofill", "note CH
//   N V" (a note reaches the window from the system's sequencer alone),
//   "fill N", "cue N|none ROW", "rename TEXT", "ok|cancel|delete". Prints
//   the combos and status, then the maps, caption, channels and "saved:".
// midi-export SCRIPT DIR: the dialog over the program's MIDI controls and
//   settings store (TProgram, a home of the probe's own); before the dialog "input NAME|none", "stored
//   EDITION ROUTING [CUSTOM]", "stored-path PATH|empty", "earlier
//   lite|intro|standard" (an earlier export into DIR), "answer ok|cancel"
//   (the replace warning); inside "edition lite|intro|standard", "routing
//   none|device|iac|custom TEXT", "folder PATH", "fail-write", "ok",
//   "cancel". Prints the opened values, the messages, DIR's files and the
//   stored settings and path.
#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "HX.Files.h"
#include "HX.FolderDialog.VCL.h"
#include "HX.Messages.h"
#include "HX.MidiIOIntf.h"
#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.RadioButton.VCL.h"
#include "Platform.KnownFolders.h"
#include "ZV.FileMgr.h"
#include "ZV.MidiControls.h"
#include "ZV.MidiControlsHelper.h"
#include "ZV.Options.h"
#include "ZV.OptionsBase.h"
#include "ZV.RemoteDelegate.h"
#include "ZV.RemoteServer.h"
#include "ZV.RemoteServerData.h"
#include "ZVform.InstallBonjour.VCL.h"
#include "ZVform.MidiAbletonExport.VCL.h"
#include "ZVform.MidiControlConfig.VCL.h"
#include "ZVframe.MidiControl.VCL.h"
#include "ZVframe.MidiControls.VCL.h"
#include "ZVframe.MidiCueConfigItem.VCL.h"
#include "ZVframe.PopupMidiControls.VCL.h"
#include "ZVframe.RemoteClient.VCL.h"
#include "ZVframe.RemoteList.VCL.h"
#include "ZVframe.RemotePopup.VCL.h"
#include "main.h"
#include "zvprobe.h"
#include "zvprobe_boxes.h"
#include "zvprobe_dnssd.h"
#include "zvprobe_forms.h"
#include "zvprobe_program.h"
#include "zvprobe_remoteclient.h"
#include "zvprobe_remoteprogram.h"
#include "zvprobe_x.h"

namespace zv::probe {
namespace {

namespace fs = std::filesystem;

std::string U8(const std::u16string& Text) { return Utf16ToUtf8(Text); }

// The text with its line breaks shown as " ; ".
std::string JoinedLines(const std::u16string& Text) {
  std::string out;
  for (const std::string& line : [&] {
         std::vector<std::string> parts;
         std::string all = U8(Text), cur;
         for (char c : all) {
           if (c == '\r') continue;
           if (c == '\n') {
             parts.push_back(cur);
             cur.clear();
           } else {
             cur += c;
           }
         }
         if (!cur.empty()) parts.push_back(cur);
         return parts;
       }())
    out += (out.empty() ? "" : " ; ") + line;
  return out;
}

std::vector<std::vector<std::string>> ReadScript(const std::string& File) {
  std::ifstream in(File);
  if (!in) throw Error("cannot read " + File);
  std::vector<std::vector<std::string>> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::vector<std::string> parts;
    for (std::string w; words >> w;) parts.push_back(w);
    if (!parts.empty() && parts[0][0] != '#') lines.push_back(parts);
  }
  return lines;
}

// The words from Index on, joined by blanks.
std::string Rest(const std::vector<std::string>& Line, size_t Index) {
  std::string text;
  for (size_t i = Index; i < Line.size(); ++i) text += (i > Index ? " " : "") + Line[i];
  return text;
}

void Need(const std::vector<std::string>& Line, size_t Count) {
  if (Line.size() < Count) throw Error("too few words in \"" + Rest(Line, 0) + "\"");
}

void SaveWidget(QWidget* Widget, const std::string& File) {
  if (File.empty()) return;
  const QImage image = Widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (!image.save(QString::fromStdString(File))) throw Error("cannot write " + File);
}

// Answers every prompt of the given form type that shows, counting them:
// a click on its button of the answer, as a user closes it.
template <typename T>
class TFormAnswerer {
 public:
  explicit TFormAnswerer(TModalResult Answer) : FAnswer(Answer) {
    FTimer.setInterval(10);
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      if (T* form = FindShownForm<T>(); form && form->Modal() && form->ModalResult() == mrNone) {
        ++Shown;
        if (ThxButton* button = ButtonOf(*form)) button->Click();
        else form->SetModalResult(FAnswer);
      }
    });
    FTimer.start();
  }
  int Shown = 0;

 private:
  ThxButton* ButtonOf(T& Form) const {
    for (QWidget* widget : Form.Widget()->template findChildren<QWidget*>())
      if (auto* button = dynamic_cast<ThxButton*>(ControlOfQtWidget(widget)))
        if (button->ModalResult() == FAnswer && button->Visible() && button->Enabled()) return button;
    return nullptr;
  }

  TModalResult FAnswer;
  QTimer FTimer;
};

// ---- remote-popup -----------------------------------------------------------

ThxRSDeviceType DeviceTypeOf(const std::string& Name) {
  static const std::pair<const char*, ThxRSDeviceType> names[] = {
      {"unknown", rsdtUnknown},   {"windowsphone", rsdtWindowsPhone}, {"apple", rsdtApplePhone},
      {"android", rsdtAndriodPhone}, {"mixer", rsdtMixer},          {"mac", rsdtMAC},
      {"windows", rsdtWindows},   {"streamdeck", rsdtStreamDeck},    {"companion", rsdtCompanion}};
  for (const auto& [name, type] : names)
    if (Name == name) return type;
  return ThxRSDeviceType(ToInt<uint8_t>(Name, "device type"));
}

// What the drop-down's script runs against: the program's server and the
// probe's DNS-SD daemon's switch.
struct TPopupSide {
  std::shared_ptr<ThxRemoteServer> Server;
  std::function<void(bool Present)> Daemon;
};

// What the program's sequencer lists of a port a "midi plug" or "midi
// fail" line names: ports come from the system's sequencer alone (ALSA's;
// without /dev/snd/seq it has none), so the probe plugs none and makes no
// open fail; it prints what the program sees.
void PrintMidiPort(const std::string& Name, bool Input) {
  const std::shared_ptr<IhxMidiBackend> backend = MidiBackend();
  const auto names = backend ? (Input ? backend->InputNames() : backend->OutputNames()) : std::vector<std::u16string>{};
  const bool listed = std::find(names.begin(), names.end(), Utf8ToUtf16(Name)) != names.end();
  std::cout << "midi-port: " << (Input ? "in " : "out ") << Name << " "
            << (listed ? "listed" : "not listed (no such port on this system's sequencer)") << "\n";
}

IhxRSClientDataPtr DeviceNamed(ThxRemoteServer& Server, const std::string& Name) {
  for (const IhxRSClientDataPtr& device : Server.CreateClientDataList(true))
    if (device->DeviceName() == Utf8ToUtf16(Name)) return device;
  return nullptr;
}

class TPopupScript {
 public:
  TPopupScript(TPopupSide Side, TFrame_RemotePopup& Popup) : FSide(std::move(Side)), FPopup(Popup) {}

  void Run(const std::vector<std::vector<std::string>>& Lines) {
    for (const auto& line : Lines) {
      // A pair click is shown before the list rebuilds from the announcement.
      if (!(line[0] == "click" && line.size() > 1 && line[1] == "pair")) Settle();
      Step(line);
    }
    Settle();
  }

  void Print() {
    Settle();
    TFrame_RemoteList& list = *FPopup.Frame_RemoteList;
    int n = 0;
    std::vector<std::pair<int, std::string>> lines;
    for (TFrame_RemoteClient* row : list.Rows()) lines.emplace_back(row->Top(), RowLine(++n, *row));
    if (list.Panel_AvailableDevices->Visible())
      lines.emplace_back(list.Panel_AvailableDevices->Top(),
                         "header: " + U8(list.Label_HeaderAvailableDevices->Caption()));
    std::stable_sort(lines.begin(), lines.end(), [](auto& A, auto& B) { return A.first < B.first; });
    for (const auto& [top, text] : lines) std::cout << text << "\n";
    if (FPopup.Panel_Midi->Visible()) {
      int m = 0;
      for (TFrame_MidiControl* row : FPopup.MidiPopup()->Frame_MidiControls->Rows())
        std::cout << "midi " << ++m << ": " << U8(row->Label_Caption->Caption()) << " | "
                  << U8(row->Label_Status->Caption()) << " | " << (row->Dimmed() ? "dimmed" : "normal") << "\n";
    }
    std::cout << "switch: " << (FPopup.Button_RemoteEnabled->Selected() ? "on" : "off") << " ("
              << U8(FPopup.Button_RemoteEnabled->Caption()) << ")\n";
  }

 private:
  static std::string RowLine(int N, TFrame_RemoteClient& Row) {
    std::string buttons;
    if (Row.Panel_Pair->Visible()) buttons += Row.Button_Pair->Enabled() ? "pair" : "pair(disabled)";
    if (Row.Button_Remove->Visible()) buttons += std::string(buttons.empty() ? "" : " ") + "remove";
    if (Row.Button_Permissions->Visible())
      buttons += " perm:" + U8(Row.Button_Permissions->Icon().ImageName());
    return "row " + std::to_string(N) + ": " + U8(Row.Label_DeviceName->Caption()) + " | " +
           U8(Row.Label_Status->Caption()) + " | " + buttons + (Row.Highlighted() ? " | highlighted" : "");
  }

  TFrame_RemoteClient& RowOf(const std::string& Number) {
    const auto rows = FPopup.Frame_RemoteList->Rows();
    const long long n = ToInt(Number, "row");
    if (n < 1 || n > (long long)rows.size()) throw Error("no row " + Number);
    return *rows[size_t(n - 1)];
  }

  TFrame_MidiControl& MidiRowOf(const std::string& Number) {
    const auto rows = FPopup.MidiPopup()->Frame_MidiControls->Rows();
    const long long n = ToInt(Number, "MIDI row");
    if (n < 1 || n > (long long)rows.size()) throw Error("no MIDI row " + Number);
    return *rows[size_t(n - 1)];
  }

  // The list shows the server's latest client list.
  void Settle() {
    PumpUntil([&] { return FPopup.Frame_RemoteList->LastChangedRev() == FSide.Server->ChangeRev(); });
    PumpEvents();
  }

  void Step(const std::vector<std::string>& L) {
    const std::string& verb = L[0];
    if (verb == "connect") {
      Need(L, 3);
      auto client = std::make_unique<TProbeRemoteClient>(FSide.Server->Port());
      ThxJSONObject hello = ThxRemoteServerData::CreateJSONAction(u"connect");
      hello["uid"] = "uid-" + L[1];
      hello["device_name"] = L[1];
      hello["device_type"] = int(DeviceTypeOf(L[2]));
      client->SendRaw(RSJSONText(hello) + "\n");
      FClients.emplace_back(L[1], std::move(client));
      if (!PumpUntil([&] { return DeviceNamed(*FSide.Server, L[1]) != nullptr; }))
        throw Error("device " + L[1] + " did not connect");
      // Its row shows before the operator's next step (a pair click among
      // them, which is not settled first).
      Settle();
    } else if (verb == "pair") {
      Need(L, 2);
      FSide.Server->PairClientData(RowOf(L[1]).ClientData());
    } else if (verb == "drop") {
      Need(L, 2);
      for (auto& [name, client] : FClients)
        if (name == L[1]) client->Close();
      auto device = DeviceNamed(*FSide.Server, L[1]);
      if (device) PumpUntil([&] { return device->Status() != rscsConnected; });
    } else if (verb == "hover") {
      Need(L, 2);
      Hover(RowOf(L[1]).Panel_Main);
    } else if (verb == "click") {
      Need(L, 3);
      TFrame_RemoteClient& row = RowOf(L[2]);
      if (L[1] == "pair") row.Button_Pair->Click();
      else if (L[1] == "remove") {
        IhxRSClientDataPtr device = row.ClientData();
        row.Button_Remove->Click();
        // Unpairing ends the device's connection on its own thread first.
        PumpUntil([&] { return device->Status() != rscsUnPairing; });
      }
      else if (L[1] == "perm") row.Button_Permissions->Click();
      else throw Error("unknown button " + L[1]);
      // Pair disables at once: shown before the list rebuilds.
      if (L[1] == "pair") std::cout << "pair-clicked: " << (row.Button_Pair->Enabled() ? "enabled" : "disabled") << "\n";
    } else if (verb == "switch") {
      Need(L, 2);
      const bool on = L[1] == "on";
      FPopup.Button_RemoteEnabled->SelectedNoChange(on);
      FPopup.Button_RemoteEnabledClick();
    } else if (verb == "daemon") {
      Need(L, 2);
      FSide.Daemon(L[1] != "absent");
    } else if (verb == "midi") {
      MidiStep(L);
    } else {
      throw Error("unknown line \"" + Rest(L, 0) + "\"");
    }
  }

  void MidiStep(const std::vector<std::string>& L) {
    Need(L, 2);
    if (L[1] == "add") {
      Need(L, 3);
      FPopup.MidiPopup()->Frame_MidiControls->AddControl(L[2] == "out" ? mctOutput : mctInput);
    } else if (L[1] == "open") {
      Need(L, 3);
      MidiRowOf(L[2]).Button_OpenClose->Click();
    } else if (L[1] == "plug") {
      Need(L, 4);
      PrintMidiPort(L[2], L[3] != "out");
    } else if (L[1] == "fail") {
      Need(L, 4);
      PrintMidiPort(L[2], true);
    } else if (L[1] == "device") {
      Need(L, 4);
      auto control = MidiRowOf(L[2]).MidiControl();
      if (control->ControlType() == mctOutput) control->SetOutputDeviceName(Utf8ToUtf16(L[3]));
      else control->SetInputDeviceName(Utf8ToUtf16(L[3]));
    } else if (L[1] == "caption") {
      Need(L, 4);
      MidiRowOf(L[2]).MidiControl()->SetCaption(Utf8ToUtf16(Rest(L, 3)));
      FPopup.MidiPopup()->Frame_MidiControls->Rebuild();
    } else if (L[1] == "show") {
      // Opens the MIDI drop-down as the pointer over "MIDI" does, then
      // moves the pointer back to device row N.
      Need(L, 3);
      const std::string row = L[2];
      QTimer::singleShot(0, [this, row] {
        PrintMidiPopup();
        Hover(RowOf(row).Panel_Main);
      });
      Hover(FPopup.Button_Midi);
      PrintMidiPopup();
    } else if (L[1] == "watch") {
      // For a real pointer (xdotool): where the MIDI button and device row
      // N are, then wait until the MIDI drop-down has opened and closed.
      Need(L, 3);
      const auto centre = [](ThxWinControl* C) {
        QWidget* w = C->Widget();
        const QPoint p = w->mapToGlobal(QPoint(w->width() / 2, w->height() / 2));
        return std::to_string(p.x()) + " " + std::to_string(p.y());
      };
      std::cout << "midi-button: " << centre(FPopup.Button_Midi) << "\n";
      std::cout << "device-row: " << centre(RowOf(L[2]).Panel_Main) << std::endl;
      bool announced = false;
      QTimer poll;
      poll.setInterval(10);
      QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!announced && FPopup.MidiPopupShown()) {
          announced = true;
          std::cout << "midi-popup: shown" << std::endl;
          PrintXMidiPopup();
        }
      });
      poll.start();
      PumpUntil([&] { return announced && !FPopup.MidiPopupShown(); }, 20000);
      std::cout << "midi-popup: " << (announced ? (FPopup.MidiPopupShown() ? "open" : "closed") : "never shown")
                << std::endl;
      PrintXMidiPopup();
    } else {
      throw Error("unknown line \"" + Rest(L, 0) + "\"");
    }
    PumpEvents();
  }

  // The pointer moves over Control (and off every other row).
  void Hover(ThxWinControl* Control) {
    QWidget* w = Control->Widget();
    QCursor::setPos(w->mapToGlobal(QPoint(w->width() / 2, w->height() / 2)));
    for (TFrame_RemoteClient* row : FPopup.Frame_RemoteList->Rows())
      if (row->Panel_Main != Control) row->Panel_Main->Perform(CM_MOUSELEAVE);
    Control->Perform(CM_MOUSEENTER);
    if (auto* button = dynamic_cast<ThxCustomButtonBase*>(static_cast<ThxControl*>(Control))) button->UpdateHotState();
  }

  // Whether the MIDI drop-down is shown, and what the X server shows of it.
  void PrintMidiPopup() {
    std::cout << "midi-popup: " << (FPopup.MidiPopupShown() ? "shown" : "hidden") << "\n";
    PrintXMidiPopup();
  }
  void PrintXMidiPopup() {
    if (TFrame_PopupMidiControls* midi = FPopup.MidiPopup())
      if (midi->Panel_Main) probe::PrintXWindow("midi-popup x_window", midi->Panel_Main->Widget());
  }

  TPopupSide FSide;
  TFrame_RemotePopup& FPopup;
  std::vector<std::pair<std::string, std::unique_ptr<TProbeRemoteClient>>> FClients;
};

// The drop-down as the program opens it from its Remote tool button, over
// the program's server (TProgram), on a new home of the probe's own: its
// remote control switched on in the profile's settings, announced to the
// probes' fake DNS-SD daemon ("daemon absent" puts a bus without one in
// its place); "theme dark" picks the dark interface from the View menu's
// action. The script runs once the drop-down shows; the main window saves
// what it changed as it closes.
int RemotePopup(const Args& args) {
  NeedArgs(args, 1, "remote-popup SCRIPT [OUT.png]");
  auto lines = ReadScript(args[0]);
  const std::string out = args.size() > 1 ? args[1] : "";
  bool dark = false;
  std::erase_if(lines, [&](const auto& L) { return L[0] == "theme" && L.size() > 1 && (dark = L[1] == "dark", true); });
  auto daemon = std::make_unique<TProbeDNSSD>(TProbeDNSSD::TDaemon::Accepting);
  TProgram program;
  // The name the tests' drop-down has always shown.
  SwitchRemoteControlOn(u"Test");
  TMessageBoxes messages;
  StartListening(program);
  TFormZevarinthalMain& form = program.MainWindow();
  if (dark) form.Action_InterfaceColorExecute(int(icDark));
  TFormAnswerer<TForm_InstallBonjour> prompt(mrCancel);
  // A control the MIDI drop-down adds opens its configuration window,
  // which the script closes as the user does.
  TFormAnswerer<TForm_MidiControlConfig> config(mrCancel);
  const std::shared_ptr<ThxRemoteServer> server = GlobalRemoteServer();
  const int saveRev = server->SaveRev();
  TPopupSide side{server, [&daemon](bool Present) {
                    daemon.reset();
                    daemon = std::make_unique<TProbeDNSSD>(Present ? TProbeDNSSD::TDaemon::Accepting
                                                                   : TProbeDNSSD::TDaemon::None);
                  }};
  int failed = 0;
  std::string failure;
  QTimer::singleShot(0, [&] {
    TFrame_RemotePopup* popup = nullptr;
    try {
      Pump([&] { return (popup = TFrame_RemotePopup::Shown()) != nullptr; }, "the remote-control drop-down");
      TPopupScript script(side, *popup);
      script.Run(lines);
      script.Print();
      probe::PrintXWindow("x_window", popup->Panel_Main->Widget());
      SaveWidget(popup->Panel_Main->Widget(), out);
    } catch (const std::exception& E) {
      failed = 1;
      failure = E.what();
    }
    if (popup) popup->CloseUp();
  });
  form.ToolButton_RemoteDropDown();
  if (failed) throw Error(failure);
  std::cout << "prompt: " << (prompt.Shown ? "shown" : "none") << "\n";
  std::cout << "save: " << (server->SaveRev() != saveRev ? 1 : 0) << "\n";
  // Without a daemon the server still listens, unannounced.
  std::cout << "announced: " << (server->GetActive() && server->Announced() ? "yes" : "no") << "\n";
  for (const auto& shown : messages.Shown) std::cout << "message: " << U8(shown.Msg) << "\n";
  return 0;
}

// ---- midi-config ----------------------------------------------------------------

std::string FileText(const std::string& File) {
  std::ifstream in(File, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string MapText(const ThxMidiCommandNoteCues& Cues) {
  std::string text;
  for (const auto& cue : Cues) text += (text.empty() ? "" : " ") + U8(cue.Command) + "=" + std::to_string(cue.NoteValue);
  return text.empty() ? "(none)" : text;
}

TFrame_MidiCueConfigItem* CueRow(TForm_MidiControlConfig& Form, const std::string& Caption) {
  for (auto* rows : {&Form.InputRows, &Form.OutputRows})
    for (TFrame_MidiCueConfigItem* row : *rows)
      if (row->Parent()->Visible() || rows == &Form.InputRows)
        if (U8(row->Label_Caption->Caption()) == Caption &&
            ((rows == &Form.InputRows) == (Form.ActivePage() != kMidiPageOutputCues)))
          return row;
  throw Error("no cue row \"" + Caption + "\"");
}

void SelectComboText(ThxComboBox* Combo, const std::string& Text) {
  for (int i = 0; i < Combo->Items().Count(); ++i)
    if (U8(Combo->Items().Get(i)) == Text) {
      Combo->SelectItem(i);
      return;
    }
  throw Error("no item \"" + Text + "\"");
}

bool HasComboText(ThxComboBox* Combo, const std::string& Text) {
  for (int i = 0; i < Combo->Items().Count(); ++i)
    if (U8(Combo->Items().Get(i)) == Text) return true;
  return false;
}

void ConfigStep(TForm_MidiControlConfig& Form, const std::vector<std::string>& L, bool& Closed) {
  const std::string& verb = L[0];
  if (verb == "device") {
    Need(L, 2);
    // The list holds the devices the system's sequencer has (and the
    // control's own device, marked when absent).
    if (!HasComboText(Form.ComboBox_Device, Rest(L, 1))) {
      std::cout << "device-pick: " << Rest(L, 1) << " not in the list\n";
      return;
    }
    SelectComboText(Form.ComboBox_Device, Rest(L, 1));
    // The device opens on the sequencer's side first.
    PumpUntil([&] { return Form.StatusText().find(u"Waiting") == std::u16string::npos; }, 5000);
  } else if (verb == "channel") {
    Need(L, 2);
    SelectComboText(Form.ComboBox_Channel, L[1] == "any" ? "Any" : L[1]);
  } else if (verb == "tab") {
    Need(L, 2);
    Form.SetActivePage(L[1] == "io" ? kMidiPageIO : L[1] == "output" ? kMidiPageOutputCues : kMidiPageInputCues);
  } else if (verb == "train") {
    Form.SetActivePage(kMidiPageInputCues);
    Form.Button_Train->SelectedNoChange(L.size() < 2 || L[1] == "on");
    Form.TrainClick();
  } else if (verb == "focus") {
    Need(L, 2);
    const std::string what = Rest(L, 1);
    if (what == "autofill") Form.Edit_AutoFill->SetFocus();
    else CueRow(Form, what)->FocusEdit();
    PumpEvents();
  } else if (verb == "note") {
    Need(L, 4);
    ToIntIn(L[1], "channel", 1, 16);
    ToInt<uint8_t>(L[2], "note");
    if (L.size() > 3) ToIntIn(L[3], "velocity", 0, 127);
    // The window hears the control's device, which only the system's
    // sequencer plays on.
    std::cout << "played: no (the probe plays on no port of its own; the status line shows "
              << U8(Form.StatusText()) << ")\n";
  } else if (verb == "fill") {
    Need(L, 2);
    Form.Edit_AutoFill->SetText(Utf8ToUtf16(L[1]));
    Form.FillClick();
  } else if (verb == "cue") {
    Need(L, 3);
    TFrame_MidiCueConfigItem* row = CueRow(Form, Rest(L, 2));
    row->Edit_Note->SetText(Utf8ToUtf16(L[1] == "none" ? "" : L[1]));
    row->Commit();
  } else if (verb == "rename") {
    Need(L, 2);
    Form.Edit_Name->SetText(Utf8ToUtf16(Rest(L, 1)));
  } else if (verb == "ok" || verb == "cancel" || verb == "delete") {
    std::cout << "status: " << U8(Form.StatusText()) << "\n";
    std::cout << "channel: " << U8(Form.ComboBox_Channel->Items().Get(Form.ComboBox_Channel->ItemIndex())) << "\n";
    std::string items;
    for (int i = 0; i < Form.ComboBox_Channel->Items().Count(); ++i)
      items += (i ? "," : "") + U8(Form.ComboBox_Channel->Items().Get(i));
    std::cout << "channels: " << items << "\n";
    std::string devices;
    for (int i = 0; i < Form.ComboBox_Device->Items().Count(); ++i)
      devices += (i ? " | " : "") + U8(Form.ComboBox_Device->Items().Get(i));
    std::cout << "devices: " << devices << "\n";
    std::cout << "device: " << U8(Form.ComboBox_Device->Items().Get(Form.ComboBox_Device->ItemIndex())) << "\n";
    // The window's own buttons, clicked as the user clicks them.
    (verb == "delete" ? Form.Button_Delete : verb == "ok" ? Form.Button_OK : Form.Button_Cancel)->Click();
    Closed = true;
  } else {
    throw Error("unknown line \"" + Rest(L, 0) + "\"");
  }
}

int MidiConfig(const Args& args) {
  NeedArgs(args, 1, "midi-config SCRIPT [OUT.png]");
  auto lines = ReadScript(args[0]);
  const std::string out = args.size() > 1 ? args[1] : "";
  // The program's start on a home of the probe's own: its MIDI controls,
  // their store and backend, its remote delegate.
  TProgram program;
  if (!MidiControlList() || !GlobalRemoteDelegate()) throw Error("the program started no MIDI controls");
  TMessageBoxes messages;
  messages.Answer(mrYes);
  ThxMidiControlList& list = *MidiControlList();
  ThxMidiControlType type = mctInput;
  std::vector<std::vector<std::string>> inside;
  for (const auto& L : lines) {
    if (L[0] == "type") type = L.size() > 1 && L[1] == "out" ? mctOutput : mctInput;
    else if (L[0] == "plug") {
      Need(L, 3);
      PrintMidiPort(Rest(L, 2), L[1] != "out");
    }
    else if (L[0] == "other") list.NewControl(Utf8ToUtf16(Rest(L, 1)), u"");
    else if (L[0] == "initial") {
      // The control's stored device before the window opens.
      inside.insert(inside.begin(), {"#initial", Rest(L, 1)});
    } else inside.push_back(L);
  }
  std::shared_ptr<IhxMidiControl> control = list.NewControl(u"Control A", u"");
  control->SetControlType(type);
  control->SetDelegate(GlobalRemoteDelegate());
  for (const auto& L : inside)
    if (L[0] == "#initial") {
      if (type == mctOutput) control->SetOutputDeviceName(Utf8ToUtf16(L[1]));
      else control->SetInputDeviceName(Utf8ToUtf16(L[1]));
    }
  std::erase_if(inside, [](const auto& L) { return L[0] == "#initial"; });
  // Saved as the program starts with it; a later save rewrites the file.
  SaveMidiControlsIfChanged();
  SaveMidiControlsIfChanged();
  const std::string storeFile = MidiControlStore()->DBFileName();
  const std::string storedBefore = FileText(storeFile);
  std::string failure;
  bool closed = false;
  QTimer::singleShot(0, [&] {
    TForm_MidiControlConfig* form = FindShownForm<TForm_MidiControlConfig>();
    try {
      if (!form) throw Error("the window did not show");
      for (const auto& L : inside) {
        ConfigStep(*form, L, closed);
        if (closed) break;
      }
      SaveWidget(form->Widget(), out);
    } catch (const std::exception& E) {
      failure = E.what();
    }
    if (form && !closed) form->SetModalResult(mrCancel);
  });
  ConfigureMidiControl(control);
  if (!failure.empty()) throw Error(failure);
  const bool deleted = list.GetControlByClientUID(control->GetUID()) == nullptr;
  std::cout << "caption: " << U8(control->Caption()) << "\n";
  std::cout << "deleted: " << (deleted ? 1 : 0) << "\n";
  std::cout << "in: " << MapText(control->GetInputCommandMap()) << "\n";
  std::cout << "out: " << MapText(control->GetOutputCommandMap()) << "\n";
  std::cout << "input-device: " << U8(control->InputDeviceName()) << "\n";
  std::cout << "input-channel: " << control->InputChannel() << "\n";
  std::cout << "output-channel: " << control->OutputChannel() << "\n";
  std::cout << "saved: " << (FileText(storeFile) != storedBefore ? 1 : 0) << "\n";
  std::cout << "unsaved: " << (ThxMidiControlRev::Changed() ? 1 : 0) << "\n";
  for (const auto& shown : messages.Shown) std::cout << "message: " << U8(shown.Msg) << "\n";
  return 0;
}

// ---- midi-export ----------------------------------------------------------------

int MidiExport(const Args& args) {
  NeedArgs(args, 2, "midi-export SCRIPT DIR");
  const auto lines = ReadScript(args[0]);
  const std::string dir = AddPathDelimiter(args[1]);
  // The program's start on a home of the probe's own: its MIDI controls
  // and their store, its settings store.
  TProgram program;
  if (!MidiControlList()) throw Error("the program started no MIDI controls");
  TzvOptionsBase& options = GlobalOptions();
  TMessageBoxes messages;
  auto folders = std::make_shared<ThxScriptedFolderBrowser>();
  auto previousFolders = RegisterFolderBrowser(folders);
  std::shared_ptr<IhxMidiControl> control = MidiControlList()->NewControl(u"Cues", u"");
  control->SetInputDeviceName(u"Pads:in");
  control->ResetInputCommandMapToDefaults();
  options.SavePath(kAbletonExportPathName, dir);
  std::vector<std::vector<std::string>> inside;
  for (const auto& L : lines) {
    if (L[0] == "input") control->SetInputDeviceName(L.size() > 1 && L[1] != "none" ? Utf8ToUtf16(Rest(L, 1)) : u"");
    else if (L[0] == "stored") {
      Need(L, 3);
      MidiControlStore()->SaveMidiExportSettings(ToInt<int>(L[1], "edition"), ToInt<int>(L[2], "routing"),
                                                 Utf8ToUtf16(Rest(L, 3)));
    } else if (L[0] == "stored-path") {
      options.SavePath(kAbletonExportPathName, L.size() > 1 && L[1] != "empty" ? Rest(L, 1) : "");
    } else if (L[0] == "earlier") {
      // An earlier export of that edition into DIR.
      Need(L, 2);
      ExportAbletonCueSets(*control, dir, u"earlier", L[1] == "lite" ? aeLite : L[1] == "intro" ? aeIntro : aeStandard,
                           u"");
    } else if (L[0] == "answer") {
      Need(L, 2);
      messages.Answer(L[1] == "ok" ? mrOk : mrCancel);
    } else inside.push_back(L);
  }
  std::string failure;
  // One line per turn of the dialog's loop, so that an OK is answered by
  // the dialog (its close check runs the export) before the next line.
  std::function<void(size_t)> step = [&](size_t Index) {
    TForm_MidiAbletonExport* form = FindShownForm<TForm_MidiAbletonExport>();
    if (!form) return;
    // A message box the last line opened (the replace warning) is answered
    // first: its loop serves this queue too.
    if (ThxForm* top = ThxForm::TopWindow(); top && top != form) {
      QTimer::singleShot(10, [&step, Index] { step(Index); });
      return;
    }
    try {
      if (Index == 0) {
        std::cout << "opened-edition: " << int(form->Edition()) << "\n";
        std::cout << "opened-routing: " << int(form->RoutingOption()) << "\n";
        std::cout << "device-routing: " << (form->Radio_DeviceName->Enabled() ? "enabled" : "disabled") << "\n";
        std::cout << "opened-path: " << form->ExportDirectory() << "\n";
      } else if (inside[Index - 1][0] == "ok") {
        std::cout << "ok: stays\n";
      }
      if (Index >= inside.size()) {
        form->SetModalResult(mrCancel);
        return;
      }
      const auto& L = inside[Index];
      if (L[0] == "edition") {
        Need(L, 2);
        ThxRadioButton* radio = L[1] == "lite" ? form->Radio_Lite : L[1] == "intro" ? form->Radio_Intro : form->Radio_Standard;
        radio->Click();
      } else if (L[0] == "routing") {
        Need(L, 2);
        ThxRadioButton* radio = L[1] == "none" ? form->Radio_None
                                : L[1] == "device" ? form->Radio_DeviceName
                                : L[1] == "iac" ? form->Radio_IAC
                                                : form->Radio_Custom;
        radio->Click();
        if (L[1] == "custom") form->SetRoutingCustom(Utf8ToUtf16(Rest(L, 2)));
      } else if (L[0] == "folder") {
        Need(L, 2);
        folders->Push(Rest(L, 1));
        form->ChooseFolderClick();
      } else if (L[0] == "fail-write") {
        // A folder where the export's first file goes: writing it fails.
        const std::vector<std::string> names = form->SetFileNames();
        ForceDirectories(form->Edition() == aeStandard ? names[0] : names[1]);
      } else if (L[0] == "ok") {
        std::cout << "files-label: " << JoinedLines(form->FileLabelText()) << "\n";
        form->SetModalResult(mrOk);
      } else if (L[0] == "cancel") {
        form->SetModalResult(mrCancel);
        return;
      } else {
        throw Error("unknown line \"" + Rest(L, 0) + "\"");
      }
    } catch (const std::exception& E) {
      failure = E.what();
      form->SetModalResult(mrCancel);
      return;
    }
    QTimer::singleShot(0, [&step, Index] { step(Index + 1); });
  };
  QTimer::singleShot(0, [&step] { step(0); });
  const TModalResult result = ShowMidiAbletonExport(control, nullptr, options);
  std::cout << "result: " << (result == mrOk ? "ok" : "cancel") << "\n";

  RegisterFolderBrowser(previousFolders);
  if (!failure.empty()) throw Error(failure);
  for (const auto& shown : messages.Shown)
    std::cout << "message: " << JoinedLines(shown.Msg) << "\n";
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(dir)) files.push_back(e.path().filename().string() + (e.is_directory() ? "/" : ""));
  std::sort(files.begin(), files.end());
  for (const std::string& f : files) std::cout << "file: " << f << "\n";
  int edition = -1, routing = -1;
  std::u16string custom;
  MidiControlStore()->LoadMidiExportSettings(edition, routing, custom);
  std::cout << "stored: " << edition << " " << routing << " " << U8(custom) << "\n";
  TzvOptionsBase reread(FileMgr());
  std::cout << "stored-path: " << reread.LoadPath(kAbletonExportPathName) << "\n";
  std::cout << "documents: " << platform::KnownFolderPath(platform::KnownFolder::Documents) << "\n";
  return 0;
}

ZV_PROBE_COMMAND("remote-popup", "remote-popup SCRIPT [OUT.png] (the program's remote-control drop-down)", RemotePopup);
ZV_PROBE_COMMAND("midi-popup",
                 "midi-popup SCRIPT [OUT.png] (the program's remote-control drop-down and its MIDI part)", RemotePopup);
ZV_PROBE_COMMAND("midi-config", "midi-config SCRIPT [OUT.png] (the MIDI control configuration window)", MidiConfig);
ZV_PROBE_COMMAND("midi-export", "midi-export SCRIPT DIR (the cue-set export dialog)", MidiExport);

}  // namespace
}  // namespace zv::probe
