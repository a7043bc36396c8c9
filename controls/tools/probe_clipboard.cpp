// Probe commands of the clipboard: set texts per data type in one session
// (and keep serving them on X until another program takes the clipboard),
// read one type, list the types on offer.
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>

#include <cstdio>
#include <string>

#include "HX.Clipboard.h"
#include "probe_controls.h"
#include "zvprobe.h"

using namespace zv;
using zv::probe::Args;

namespace {

// Sets, reads and lists clipboard contents in short sessions on X. ClipSet and ClipGet resolve
// type names with ParseType before the application starts on xcb, so a wrong type ends the command
// before the clipboard is touched; they then work through the object OpenClipboard returns.
// ClipTypes asks Qt's clipboard directly instead. After setting, ClipSet runs an event loop of its
// own, because an X client can hand over its selection only while it handles events.
const char* kTypes = "text|unicode|rtf|presentation|sourceid|shell|NUMBER";

ThxDataType ParseType(const std::string& Name) {
  RegisterDataTypes();  // the numbers are known before the application starts
  if (Name == "text") return DataTypeText;
  if (Name == "unicode") return DataTypeUnicodeText;
  if (Name == "rtf") return DataTypeRTF;
  if (Name == "presentation") return DataTypePresentationData;
  if (Name == "sourceid") return DataTypeSourceID;
  if (Name == "shell") return DataTypeShellIDList;
  // Any other name must be a number from 1 to 65535, checked on the wide integer before the cast.
  // 0 is refused: clip-types prints it for a format with no data type.
  long long number = probe::ToInt(Name, "data type");
  if (number < 1 || number > 0xFFFF) throw probe::Error(std::string("data type must be ") + kTypes + ": " + Name);
  return static_cast<ThxDataType>(number);
}

std::shared_ptr<IhxClipboard> OpenClipboard() {
  auto clipboard = ThxClipboard::Create();
  if (!clipboard) throw probe::Error("the clipboard could not be opened");
  return clipboard;
}

// clip-set TYPE TEXT [TYPE TEXT]... [--serve MS]
int ClipSet(const Args& args) {
  const char* usage = "clip-set TYPE TEXT [TYPE TEXT]... [--serve MS]";
  int serve = 0;
  Args pairs;
  // --serve may stand anywhere and takes the next argument with it; the rest must pair up. "text A
  // --serve 500 rtf B" leaves text A rtf B: two items, with serve at 500.
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--serve") {
      if (i + 1 >= args.size()) throw probe::Error("--serve needs a value");
      serve = probe::ToInt<int>(args[++i], "milliseconds");
    } else {
      pairs.push_back(args[i]);
    }
  }
  if (pairs.empty() || pairs.size() % 2 != 0) throw probe::Error(std::string("usage: ") + usage);
  std::vector<std::pair<ThxDataType, std::u16string>> items;
  for (size_t i = 0; i < pairs.size(); i += 2)
    items.emplace_back(ParseType(pairs[i]), QString::fromStdString(pairs[i + 1]).toStdU16String());
  probe::TProbeApp app("xcb");
  auto clipboard = OpenClipboard();
  for (const auto& [type, text] : items) clipboard->SetAsString(type, text);
  std::printf("set: %zu\n", items.size());
  // Flushed now because the loop below may run for long, and a reader on a pipe would otherwise
  // get the line only at the end.
  std::fflush(stdout);
  // On X the owner serves the data: stay until another program owns the
  // clipboard or the time is up.
  bool lost = false;
  // The signal alone does not say who changed the clipboard, so ownership is checked to tell a
  // takeover from this program's own change.
  QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, [&] {
    if (!QGuiApplication::clipboard()->ownsClipboard()) lost = true;
  });
  QElapsedTimer timer;
  timer.start();
  // With serve at 0 the loop is skipped and "until timeout" is printed. processEvents returns at
  // once when nothing is pending, so the sleep keeps the wait from spinning.
  while (!lost && timer.elapsed() < serve) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  std::printf("served: %s\n", lost ? "until taken" : "until timeout");
  return 0;
}
ZV_PROBE_COMMAND("clip-set", "clip-set TYPE TEXT [TYPE TEXT]... [--serve MS]  one clipboard session setting each type",
                 ClipSet);

int ClipGet(const Args& args) {
  probe::NeedArgs(args, 1, "clip-get TYPE");
  ThxDataType type = ParseType(args[0]);
  probe::TProbeApp app("xcb");
  auto clipboard = OpenClipboard();
  std::printf("valid: %s\n", clipboard->IsValidType(type) ? "true" : "false");
  std::printf("text: %s\n", QString::fromStdU16String(clipboard->GetAsString(type)).toUtf8().constData());
  return 0;
}
ZV_PROBE_COMMAND("clip-get", "clip-get TYPE  the clipboard's text of the data type", ClipGet);

int ClipTypes(const Args& args) {
  probe::TProbeApp app("xcb");
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  // Without data nothing is printed and the command still succeeds.
  if (data)
    for (const QString& format : data->formats())
      std::printf("%s: %u\n", format.toUtf8().constData(), unsigned(DataTypeOfMimeType(format)));
  return 0;
}
ZV_PROBE_COMMAND("clip-types", "clip-types  the MIME types on offer with their data type (0: none)", ClipTypes);

}  // namespace
