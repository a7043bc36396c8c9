// zvprobe-web-ui's cloud page subcommands: the substitution of page
// variables (subst) and the store popup's size rule (popupsize).
#include <cstdio>
#include <string>

#include "HX.SysUtils.h"
#include "HX.WebBrowser.Cloud.Shared.h"
#include "ZVform.WebBrowserPopup.VCL.h"
#include "zvprobe.h"

namespace zv::probe {
namespace {

void SplitPair(const std::string& Text, std::string& Name, std::string& Value) {
  const size_t eq = Text.find('=');
  if (eq == std::string::npos || eq == 0) throw Error("expected NAME=VALUE, got " + Text);
  Name = Text.substr(0, eq);
  Value = Text.substr(eq + 1);
}

// The browser's list (--var) first, then the global list (--global); with
// --clear a name neither knows is removed, as a browser's substitution does.
int Subst(const Args& args) {
  NeedArgs(args, 1, "subst TEXT [--var NAME=VALUE]... [--global NAME=VALUE]... [--clear]");
  ThxwbcVariableList browser, global;
  bool clear = false;
  for (size_t i = 1; i < args.size(); ++i) {
    std::string name, value;
    if (args[i] == "--clear") {
      clear = true;
    } else if ((args[i] == "--var" || args[i] == "--global") && i + 1 < args.size()) {
      SplitPair(args[i + 1], name, value);
      (args[i] == "--var" ? browser : global).SetVariable(Utf8ToUtf16(name), Utf8ToUtf16(value));
      ++i;
    } else {
      throw Error("unknown argument: " + args[i]);
    }
  }
  const std::u16string text = global.ReplaceVariables(browser.ReplaceVariables(Utf8ToUtf16(args[0]), false), clear);
  std::printf("result: %s\n", Utf16ToUtf8(text).c_str());
  return 0;
}

int PopupSize(const Args& args) {
  NeedArgs(args, 2, "popupsize W H --monitor WxH --ppi N");
  const int w = ToInt<int>(args[0], "width"), h = ToInt<int>(args[1], "height");
  int mw = 1920, mh = 1080, ppi = 96;
  for (size_t i = 2; i + 1 < args.size(); i += 2) {
    if (args[i] == "--monitor") {
      const size_t x = args[i + 1].find('x');
      if (x == std::string::npos) throw Error("expected WxH, got " + args[i + 1]);
      mw = ToInt<int>(args[i + 1].substr(0, x), "monitor width");
      mh = ToInt<int>(args[i + 1].substr(x + 1), "monitor height");
    } else if (args[i] == "--ppi") {
      ppi = ToInt<int>(args[i + 1], "ppi");
    } else {
      throw Error("unknown argument: " + args[i]);
    }
  }
  if (mw <= 0 || mh <= 0 || ppi <= 0) throw Error("monitor size and ppi must be positive");
  const TzvPopupSize size = PopupWindowSize(w, h, mw, mh, ppi);
  std::printf("window: %dx%d\n", size.Width, size.Height);
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("subst", "subst TEXT [--var NAME=VALUE]... [--global NAME=VALUE]... [--clear]", Subst);
ZV_PROBE_COMMAND("popupsize", "popupsize W H --monitor WxH --ppi N", PopupSize);

}  // namespace zv::probe
