// zvprobe-controls hotkey: the shortcut conversions of the hot-key settings.
//   hotkey to-text N...        stored text of each shortcut (decimal or 0x hex)
//   hotkey from-text TEXT...   shortcut of each stored text, in hex when it has modifiers
//   hotkey display TEXT...     display text of each stored text (or stored list)
//   hotkey contains ITEM LIST  whether the stored list holds the item
// zvprobe-controls msgdlg TYPE BUTTONS DEFAULT: the message window on the X
// display, through the message box the program calls. Prints the title,
// whether an icon shows, each button ("button: <caption> <result>"), the
// default button and the focused one, then "ready: <window id>"; the window
// answers real input and the returned result is printed as "result: N".
#include <QApplication>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "HX.HotKeys.h"
#include "HX.MessageDlg.h"
#include "HXctrl.Button.VCL.h"
#include "HXform.MessageDlg.VCL.h"
#include "probe_controls.h"
#include "zvprobe.h"

using namespace zv;
using zv::probe::Args;

namespace {

std::u16string U16(const std::string& Text) { return QString::fromStdString(Text).toStdU16String(); }
std::string U8(const std::u16string& Text) { return QString::fromStdU16String(Text).toStdString(); }

std::string ShortCutText(TShortCut Value) {
  char buf[16];
  if (Value > 0xFF) std::snprintf(buf, sizeof buf, "0x%04X", Value);
  else std::snprintf(buf, sizeof buf, "%u", Value);
  return buf;
}

int HotKey(const Args& args) {
  const char* usage = "hotkey to-text N... | from-text TEXT... | display TEXT... | contains ITEM LIST";
  probe::NeedArgs(args, 2, usage);
  const std::string& what = args[0];
  if (what == "contains") {
    probe::NeedArgs(args, 3, usage);
    std::printf("%s\n", HotKeyListContains(U16(args[1]), U16(args[2])) ? "true" : "false");
    return 0;
  }
  for (size_t i = 1; i < args.size(); ++i) {
    if (what == "to-text") {
      long long n = probe::ToInt(args[i], "shortcut");
      if (n < 0 || n > 0xFFFF) throw probe::Error("shortcut out of range: " + args[i]);
      std::printf("%s\n", U8(HotKeyToText(static_cast<TShortCut>(n))).c_str());
    } else if (what == "from-text") {
      std::printf("%s\n", ShortCutText(TextToHotKey(U16(args[i]))).c_str());
    } else if (what == "display") {
      std::printf("%s\n", U8(HotKeyListToDisplayText(U16(args[i]))).c_str());
    } else {
      throw probe::Error(usage);
    }
  }
  return 0;
}

TMsgDlgType ParseType(const std::string& Text) {
  static const std::pair<const char*, TMsgDlgType> types[] = {
      {"warning", mtWarning}, {"error", mtError}, {"information", mtInformation},
      {"confirmation", mtConfirmation}, {"custom", mtCustom}};
  for (const auto& [name, type] : types)
    if (Text == name) return type;
  throw probe::Error("unknown message type: " + Text);
}

// The right-hand buttons of the named set, in the message box's own order.
ThxDlgButtons ParseButtons(const std::string& Text) {
  static const std::pair<const char*, TMsgDlgBtn> names[] = {
      {"yes", mbYes},       {"no", mbNo},       {"ok", mbOK},         {"cancel", mbCancel},
      {"abort", mbAbort},   {"retry", mbRetry}, {"ignore", mbIgnore}, {"all", mbAll},
      {"notoall", mbNoToAll}, {"yestoall", mbYesToAll}, {"help", mbHelp}, {"close", mbClose}};
  std::vector<TModalResult> chosen;
  size_t start = 0;
  for (;;) {
    size_t comma = Text.find(',', start);
    std::string item = Text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    bool found = false;
    for (const auto& [name, button] : names)
      if (item == name) {
        for (const ThxDlgButton& b : ThxMessageDlg::ButtonsToVarArray({button})) chosen.push_back(b.Result);
        found = true;
      }
    if (!found) throw probe::Error("unknown button: " + item);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  ThxDlgButtons out;
  for (const ThxDlgButton& b : ThxMessageDlg::ButtonsToVarArray({mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry,
                                                                 mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbClose}))
    if (std::find(chosen.begin(), chosen.end(), b.Result) != chosen.end()) out.push_back(b);
  return out;
}

int MsgDlg(const Args& args) {
  const char* usage = "msgdlg TYPE BUTTONS DEFAULT [--timeout MS] [--message TEXT]";
  probe::NeedArgs(args, 3, usage);
  int timeout = 10000;
  std::string message = "Message text";
  for (size_t i = 3; i < args.size(); ++i) {
    if (args[i] == "--timeout" && i + 1 < args.size())
      timeout = probe::ToInt<int>(args[++i], "timeout");
    else if (args[i] == "--message" && i + 1 < args.size()) message = args[++i];
    else throw probe::Error(std::string("usage: ") + usage);
  }
  const TMsgDlgType type = ParseType(args[0]);
  const ThxDlgButtons buttons = ParseButtons(args[1]);
  const auto defaultResult = probe::ToInt<TModalResult>(args[2], "default result");
  probe::TProbeApp app("xcb");
  const char* root = std::getenv("ZV_SOURCE_ROOT");
  SetMessageIconFolder(std::string(root ? root : ".") + "/data/controls/dialogs");
  bool timedOut = false;
  SetMessageDlgShowHook([&](TForm_MessageDlg& Form) {
    std::printf("title: %s\nicon: %s\n", U8(Form.Caption()).c_str(), Form.Icon->Picture().isNull() ? "none" : "shown");
    for (ThxButton* b : Form.Buttons()) std::printf("button: %s %d\n", U8(b->Caption()).c_str(), b->ModalResult());
    ThxButton* def = Form.DefaultButton();
    std::printf("default: %s\n", def ? U8(def->Caption()).c_str() : "none");
    Form.OnShow = [&](ThxForm*) {
      static bool shown = false;
      if (shown) return;
      shown = true;
      QTimer::singleShot(0, [&Form] {
        Form.Widget()->activateWindow();
        // The control that has the focus whenever the window is active.
        QWidget* focus = Form.Widget()->focusWidget();
        ThxButton* def = Form.DefaultButton();
        std::printf("focused: %s\n", def && focus == def->Widget() ? U8(def->Caption()).c_str() : "none");
        std::printf("ready: %llu\n", static_cast<unsigned long long>(Form.Widget()->winId()));
        std::fflush(stdout);
      });
    };
    QTimer::singleShot(timeout, [&] {
      timedOut = true;
      ApplicationTerminate();
    });
  });
  const TModalResult result = ThxMessageDlg::hxMessageDlgEx(ThxMessageDlg::TypeToTitle(type), U16(message), type, {}, buttons, 0, defaultResult);
  SetMessageDlgShowHook(nullptr);
  if (timedOut) throw probe::Error("no answer within " + std::to_string(timeout) + " ms");
  std::printf("result: %d\n", result);
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("msgdlg", "msgdlg TYPE BUTTONS DEFAULT [--timeout MS] [--message TEXT]  the message window and its answer",
                 MsgDlg);
ZV_PROBE_COMMAND("hotkey", "hotkey to-text N... | from-text TEXT... | display TEXT... | contains ITEM LIST", HotKey);
