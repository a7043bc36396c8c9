// zvprobe-controls hmsf, timeedit, spin and drives: the spin edit, the two
// time editors and the optical drives as the drive combo sees them.
//
//   hmsf FPS TICKS [--max TICKS]            text: the HMSF editor shows
//   timeedit MS [FIELDS] [--type FIELD KEYS] text: (all four fields),
//                                            shown: (the placed ones), ms:
//     FIELDS: a comma list of hours, minutes, seconds, hundredths
//   spin MIN MAX VALUE [--wrap] [--increment N] ACTIONS...
//     ACTIONS: up, down, type:TEXT, enter, leave; start: and then one
//     value: line after each action
//   drives [--fake EVENTS]                  device:, name:, path: of each
//     optical drive, "drives: 0" without any; with --fake the program reads
//     its drives from a drive file of the probe's own (ZV_TEST_OPTICAL_DRIVES,
//     no drive at first), and the comma list of events drive[:NAME],
//     insert:LABEL[@MOUNT], eject, remove (of one drive, /dev/sr0) each
//     writes it anew, printing "event:" and the list after each
//   shellicons FILE [--large]               the system image list's pictures
//     side by side into a PNG; count: and size: printed
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

#include "HX.SysUtils.h"
#include "HXctrl.HMSFEdit.VCL.h"
#include "HXctrl.SpinEdit.VCL.h"
#include "HXctrl.TimeEdit.VCL.h"
#include "UPTShellUtils.h"
#include "probe_controls.h"
#include "zvprobe.h"
#include "zvprobe_drives.h"

using namespace zv;
using zv::probe::Args;

namespace {

void Drain() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

std::string Out(const std::u16string& Text) { return Utf16ToUtf8(Text); }

// Presses and releases each key of the text in the line edit, as typing does
// (printable ASCII's Qt key codes are its upper-case codes).
void TypeKeys(QWidget* Target, const std::string& Keys) {
  for (char c : Keys) {
    const int key = std::toupper(static_cast<unsigned char>(c));
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(c)));
    QApplication::sendEvent(Target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(QChar(c)));
    QApplication::sendEvent(Target, &release);
    Drain();
  }
}

// A window with the control under test and an edit that takes the focus
// away from it.
struct TProbeWindow {
  TProbeWindow() {
    Form = std::make_unique<ThxWinControl>(nullptr);
    Form->SetBounds(0, 0, 300, 120);
    Other = new ThxEdit(Form.get());
    Other->SetParent(Form.get());
    Other->SetBounds(10, 80, 100, 21);
  }
  void Show() {
    Form->Show();
    Form->Widget()->activateWindow();
    Drain();
  }
  void Focus(ThxWinControl* Control) {
    Control->SetFocus();
    Drain();
  }
  std::unique_ptr<ThxWinControl> Form;
  ThxEdit* Other;
};

int HMSF(const Args& args) {
  probe::NeedArgs(args, 2, "hmsf FPS TICKS [--max TICKS]");
  const auto fps = probe::ToInt<int>(args[0], "FPS");
  const long long ticks = probe::ToInt(args[1], "TICKS");
  long long max = std::numeric_limits<int64_t>::max();
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--max" && i + 1 < args.size())
      max = probe::ToInt(args[++i], "--max");
    else
      throw probe::Error("unknown argument: " + args[i]);
  }
  if (fps < 1) throw probe::Error("FPS must be at least 1");
  probe::TProbeApp app;
  TProbeWindow window;
  auto* edit = new ThxHMSFEdit(window.Form.get());
  edit->SetParent(window.Form.get());
  edit->SetMaxMediaTime(max);
  edit->SetFPS(fps);
  edit->SetMediaTime(ticks);
  std::printf("text: %s\nticks: %lld\n", Out(edit->Text()).c_str(),
              static_cast<long long>(edit->MediaTime()));
  return 0;
}

ThxTimeFieldEdit* TimeField(ThxTimeEdit* Edit, const std::string& Name) {
  if (Name == "hours") return Edit->Hours();
  if (Name == "minutes") return Edit->Minutes();
  if (Name == "seconds") return Edit->Seconds();
  if (Name == "hundredths") return Edit->Hundreds();
  throw probe::Error("unknown field: " + Name);
}

ThxTimeEditFields ParseFields(const std::string& List) {
  static const std::pair<const char*, ThxTimeEditField> names[] = {
      {"hours", tefHours}, {"minutes", tefMinutes}, {"seconds", tefSeconds}, {"hundredths", tefHundreds}};
  ThxTimeEditFields fields = 0;
  size_t start = 0;
  while (start <= List.size()) {
    const size_t comma = std::min(List.find(',', start), List.size());
    const std::string name = List.substr(start, comma - start);
    bool known = false;
    for (auto& [n, f] : names)
      if (name == n) {
        fields |= static_cast<ThxTimeEditFields>(1u << f);
        known = true;
      }
    if (!known) throw probe::Error("unknown field: " + name);
    start = comma + 1;
  }
  return fields;
}

int TimeEdit(const Args& args) {
  probe::NeedArgs(args, 1, "timeedit MS [FIELDS] [--type FIELD KEYS]");
  const long long ms = probe::ToInt(args[0], "MS");
  if (ms < 0 || ms > std::numeric_limits<uint32_t>::max()) throw probe::Error("MS out of range");
  ThxTimeEditFields fields = AllTimeEditFields;
  std::string typeField, typeKeys;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--type" && i + 2 < args.size()) {
      typeField = args[i + 1];
      typeKeys = args[i + 2];
      i += 2;
    } else if (args[i].rfind("--", 0) != 0) {
      fields = ParseFields(args[i]);
    } else {
      throw probe::Error("unknown argument: " + args[i]);
    }
  }
  probe::TProbeApp app;
  TProbeWindow window;
  auto* edit = new ThxTimeEdit(window.Form.get());
  edit->SetParent(window.Form.get());
  edit->SetBounds(10, 10, 150, 23);
  edit->SetFields(fields);
  edit->SetMilliseconds(static_cast<uint32_t>(ms));
  if (!typeField.empty()) {
    ThxTimeFieldEdit* field = TimeField(edit, typeField);
    window.Show();
    window.Focus(field);
    TypeKeys(field->EditWidget(), typeKeys);
    window.Focus(window.Other);
  }
  std::u16string shown;
  const char16_t* separators[] = {u"", u":", u":", u"."};
  for (int i = 0; i < 4; ++i)
    if (edit->Field(i)->Visible()) shown += (shown.empty() ? u"" : separators[i]) + edit->Field(i)->Text();
  std::printf("text: %s\nshown: %s\nms: %u\n", Out(edit->Text()).c_str(), Out(shown).c_str(),
              edit->Milliseconds());
  return 0;
}

int Spin(const Args& args) {
  const char* usage = "spin MIN MAX VALUE [--wrap] [--increment N] ACTIONS...";
  probe::NeedArgs(args, 3, usage);
  const auto min = probe::ToInt<int>(args[0], "MIN");
  const auto max = probe::ToInt<int>(args[1], "MAX");
  const auto value = probe::ToInt<int>(args[2], "VALUE");
  probe::TProbeApp app;
  TProbeWindow window;
  auto* spin = new ThxSpinEdit(window.Form.get());
  spin->SetParent(window.Form.get());
  spin->SetBounds(10, 10, 80, 23);
  spin->SetMinValue(min);
  spin->SetMaxValue(max);
  std::vector<std::string> actions;
  for (size_t i = 3; i < args.size(); ++i) {
    if (args[i] == "--wrap")
      spin->SetWrap(true);
    else if (args[i] == "--increment" && i + 1 < args.size())
      spin->SetIncrement(probe::ToInt<int>(args[++i], "--increment"));
    else
      actions.push_back(args[i]);
  }
  spin->SetValue(value);
  window.Show();
  std::printf("start: %d\n", spin->Value());
  for (const std::string& action : actions) {
    if (action == "up") {
      spin->SpinUp();
    } else if (action == "down") {
      spin->SpinDown();
    } else if (action.rfind("type:", 0) == 0) {
      if (!spin->Edit()->Focused()) window.Focus(spin->Edit());
      spin->Edit()->SelectAll();
      TypeKeys(spin->Edit()->EditWidget(), action.substr(5));
    } else if (action == "enter") {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(QChar(13)));
      QApplication::sendEvent(spin->Edit()->EditWidget(), &press);
      Drain();
    } else if (action == "leave") {
      window.Focus(window.Other);
    } else {
      throw probe::Error("unknown action: " + action);
    }
    std::printf("value: %d\n", spin->Value());
  }
  return 0;
}

void PrintDrives() {
  const std::vector<std::u16string> roots = GetOpticalDriveRoots();
  if (roots.empty()) std::printf("drives: 0\n");
  for (const std::u16string& root : roots) {
    PItemIDList pidl = nullptr;
    if (FAILED(PathToPIDL(root, pidl))) continue;
    std::u16string name, path;
    GetPIDLDisplayName(pidl, pnkInFolder, name);
    PIDLToPath(pidl, path);
    FreePIDL(pidl);
    std::printf("device: %s\nname: %s\npath: %s\n", Out(root).c_str(), Out(name).c_str(), Out(path).c_str());
  }
}

void RunDriveEvent(probe::TProbeDriveFile& Drives, const std::string& Event) {
  const std::string device = "/dev/sr0";
  const size_t colon = Event.find(':');
  const std::string verb = Event.substr(0, colon);
  const std::string arg = colon == std::string::npos ? "" : Event.substr(colon + 1);
  if (verb == "drive") {
    Drives.AddDrive(device, arg);
  } else if (verb == "insert") {
    const size_t at = arg.find('@');
    Drives.InsertDisc(device, arg.substr(0, at), at == std::string::npos ? "" : arg.substr(at + 1));
  } else if (verb == "eject") {
    Drives.EjectDisc(device);
  } else if (verb == "remove") {
    Drives.RemoveDrive(device);
  } else {
    throw probe::Error("unknown event: " + Event);
  }
}

int Drives(const Args& args) {
  std::vector<std::string> events;
  bool fake = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--fake") {
      fake = true;
      if (i + 1 < args.size()) {
        const std::string list = args[++i];
        for (size_t start = 0; start <= list.size();) {
          const size_t comma = std::min(list.find(',', start), list.size());
          if (comma > start) events.push_back(list.substr(start, comma - start));
          start = comma + 1;
        }
      }
    } else {
      throw probe::Error("unknown argument: " + args[i]);
    }
  }
  for (const std::string& event : events) {
    const std::string verb = event.substr(0, event.find(':'));
    if (verb != "drive" && verb != "insert" && verb != "eject" && verb != "remove")
      throw probe::Error("unknown event: " + event);
  }
  // Before the program's list is first asked for: it reads the file.
  std::unique_ptr<probe::TProbeDriveFile> file;
  if (fake) file = std::make_unique<probe::TProbeDriveFile>();
  probe::TProbeApp app;
  PrintDrives();
  for (const std::string& event : events) {
    RunDriveEvent(*file, event);
    file->WriteAndAwait();
    Drain();  // the change notice reaches the shell's list through the event loop
    std::printf("event: %s\n", event.c_str());
    PrintDrives();
  }
  return 0;
}

int ShellIcons(const Args& args) {
  probe::NeedArgs(args, 1, "shellicons FILE [--large]");
  const bool large = args.size() > 1 && args[1] == "--large";
  probe::TProbeApp app;
  const char* root = std::getenv("ZV_SOURCE_ROOT");
  SetShellIconFolder(std::string(root ? root : ".") + "/data/controls/shell");
  TImageList* list = GetSysImageList(large ? sisLarge : sisSmall);
  QImage strip(list->Width() * list->Count(), list->Height(), QImage::Format_ARGB32_Premultiplied);
  strip.fill(Qt::white);
  {
    ThxCanvas canvas(strip);
    for (int i = 0; i < list->Count(); ++i) list->Draw(canvas, i * list->Width(), 0, i);
  }
  if (!strip.save(QString::fromStdString(args[0]), "PNG")) throw probe::Error("cannot write " + args[0]);
  std::printf("count: %d\nsize: %d\n", list->Count(), list->Width());
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("hmsf", "hmsf FPS TICKS [--max TICKS]  the text of the media-time editor", HMSF);
ZV_PROBE_COMMAND("timeedit", "timeedit MS [FIELDS] [--type FIELD KEYS]  the text of the time edit", TimeEdit);
ZV_PROBE_COMMAND("spin", "spin MIN MAX VALUE [--wrap] [--increment N] ACTIONS...  the spin edit's values",
                 Spin);
ZV_PROBE_COMMAND("shellicons", "shellicons FILE [--large]  the system image list's pictures into a PNG",
                 ShellIcons);
ZV_PROBE_COMMAND("drives", "drives [--fake EVENTS]  the optical drives as the drive combo lists them",
                 Drives);
