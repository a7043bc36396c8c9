// Probe subcommands for the settings store: the scopes as loaded under the
// caller's HOME and XDG folders, a window placement under a fake monitor
// layout, and the conversion of older settings.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "HX.Files.h"
#include "HX.Strings.h"
#include "Platform.Monitors.h"
#include "ZV.ConvertSettingsBase.h"
#include "ZV.FileMgr.h"
#include "ZV.OptionsBase.h"
#include "zvprobe.h"

namespace zv {
namespace {

// Takes the first occurrence of the option and its value out of args, so that whatever is left can
// be checked as names or strays: {"--scope", "U"} returns "U" and leaves args empty. A repeated
// option stays behind and is refused later by NoMoreArgs. The token after the name is taken as it
// stands, even if it starts with dashes.
std::string TakeOption(probe::Args& args, const std::string& name, const std::string& fallback = "") {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != name) continue;
    if (i + 1 >= args.size()) throw probe::Error("missing value after " + name);
    // Copied before the erase, which destroys or overwrites the string it comes from.
    std::string value = args[i + 1];
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
               args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    return value;
  }
  return fallback;
}

// Has to run after the options and names have been taken out, because anything still in args
// counts as an error. Just the first leftover is named.
void NoMoreArgs(const probe::Args& args) {
  if (!args.empty()) throw probe::Error("unexpected argument: " + args.front());
}

// Both switches are set before the manager is handed out, so no caller gets one without them. The
// caller owns the result and must keep it alive for as long as a store uses it.
std::unique_ptr<TzvFileMgr> QuietFileMgr() {
  std::unique_ptr<TzvFileMgr> mgr = TzvFileMgr::CreateQuick(7);
  mgr->SetSilentMode(true);
  mgr->SetIgnoreDBVer(true);
  return mgr;
}

const char* TypeName(ThxFieldType type) {
  switch (type) {
    case dtInt:
      return "int";
    case dtInt64:
      return "int64";
    case dtNumeric:
      return "float";
    case dtStr:
      return "string";
    case dtBoolean:
      return "bool";
    case dtByte:
      return "byte";
    case dtDateTime:
      return "datetime";
    default:
      return FieldTypeName(type);
  }
}

// Sorting makes the output independent of the order in which the set hands out its values. The
// order is by UTF-16 code unit, so "Zoom" comes before "alpha".
std::vector<std::u16string> SortedNames(const ThxPropertySet& set) {
  std::vector<std::u16string> names;
  for (const auto& [name, value] : set.Values()) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

// Walks nested sets depth first and extends the path at each level. An int Left with value 10
// inside a set Main of scope U prints as "U/Main/Left: int 10". Only leaves print a line, so an
// empty nested set leaves no trace in the output.
void DumpSet(const std::string& path, ThxPropertySet& set) {
  for (const std::u16string& name : SortedNames(set)) {
    ThxPropertyValue* value = set.Field(name);
    const std::string here = path + "/" + Utf16ToUtf8(name);
    if (value->FieldType() == dtPropSet) {
      DumpSet(here, *value->GetPropSet());
      continue;
    }
    std::u16string text;
    PropertyValueToIniText(*value, text);
    std::printf("%s: %s %s\n", here.c_str(), TypeName(value->FieldType()), Utf16ToUtf8(text).c_str());
  }
}

// Serves as the list of accepted --scope values and also fixes the order in which scopes and files
// are printed.
constexpr const char16_t* kScopes[] = {u"C", u"U", u"W", u"H", u"K", u"RC"};

int DumpCommand(const probe::Args& arguments) {
  probe::Args args = arguments;
  const std::string only = TakeOption(args, "--scope");
  NoMoreArgs(args);
  // No --scope means every scope, so an empty value counts as known. The comparison is exact: "U"
  // passes and "u" is refused. The check comes before the manager is created, so a mistyped scope
  // ends the command before any settings are loaded.
  bool known = only.empty();
  for (const char16_t* scope : kScopes) known = known || Utf8ToUtf16(only) == scope;
  if (!known) throw probe::Error("unknown scope: " + only);
  std::unique_ptr<TzvFileMgr> mgr = QuietFileMgr();
  TzvOptionsBase store(*mgr);
  for (const char16_t* scope : kScopes) {
    if (!only.empty() && Utf8ToUtf16(only) != scope) continue;
    ThxPropertyValue* value = store.Field(scope);
    // A scope without a field, or whose field is not a set, is skipped without an error.
    if (value && value->FieldType() == dtPropSet) DumpSet(Utf16ToUtf8(scope), *value->GetPropSet());
  }
  // The file list ignores --scope: even with "--scope U" the files of the other scopes are
  // printed, provided they exist on disk.
  for (const char16_t* scope : kScopes) {
    const std::string file = store.ScopeFileName(scope);
    if (FileExists(file)) std::printf("file: %s\n", file.c_str());
  }
  return 0;
}

// "X,Y,W,H[,primary][,id]; ..."
std::vector<platform::ThxMonitorInfo> ParseMonitors(const std::string& text) {
  std::vector<platform::ThxMonitorInfo> monitors;
  size_t start = 0;
  // The "<=" lets an empty text, or one that ends in ";", run one more round with an empty item.
  // "0,0,8,6;" has length 8: the first round sets start to 8, the second finds an empty item at
  // the end and breaks.
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    std::string item = Utf16ToUtf8(Trim(Utf8ToUtf16(text.substr(start, end - start))));
    start = end + 1;
    // Blank items between separators are skipped and use up no monitor number.
    if (item.empty()) {
      if (end >= text.size()) break;
      continue;
    }
    std::vector<std::string> fields;
    // Runs until a field has no comma after it; npos as the length then takes the rest of the
    // item. Empty fields are kept, so "0,0,,5" yields four fields and the blank third one goes on
    // to ToInt.
    for (size_t p = 0;;) {
      size_t comma = item.find(',', p);
      fields.push_back(
          Utf16ToUtf8(Trim(Utf8ToUtf16(item.substr(p, comma == std::string::npos ? comma : comma - p)))));
      if (comma == std::string::npos) break;
      p = comma + 1;
    }
    if (fields.size() < 4) throw probe::Error("a monitor needs X,Y,W,H: " + item);
    platform::ThxMonitorInfo m;
    // Counts the monitors accepted so far, so the first gets number 0 and the name "FAKE-1".
    m.MonitorNum = static_cast<int>(monitors.size());
    m.Left = probe::ToInt<int>(fields[0], "X");
    m.Top = probe::ToInt<int>(fields[1], "Y");
    m.Width = probe::ToInt<int>(fields[2], "W");
    m.Height = probe::ToInt<int>(fields[3], "H");
    // The extra fields may come in either order. Only the exact word "primary" sets the flag; any
    // other text becomes the device ID, and the last such field wins. If no item says "primary",
    // no monitor is marked here.
    for (size_t f = 4; f < fields.size(); ++f) {
      if (fields[f] == "primary")
        m.Primary = true;
      else
        m.DeviceID = fields[f];
    }
    m.DeviceName = "FAKE-" + std::to_string(m.MonitorNum + 1);
    monitors.push_back(m);
  }
  // Reached for an empty text and for one made of separators and blanks, such as ";;".
  if (monitors.empty()) throw probe::Error("no monitors given");
  return monitors;
}

// A window that only has a scale factor.
class ScaledWindow : public IzvPlacedWindow {
 public:
  explicit ScaledWindow(double scale) : scale_(scale) {}
  // The getters give fixed answers and the setters drop their argument, so the scale is the one
  // thing that can differ between two of these windows.
  TRect GetNormalRect() const override { return {}; }
  void SetNormalRect(const TRect&) override {}
  TWindowState GetWindowState() const override { return wsNormal; }
  void SetWindowState(TWindowState) override {}
  TRect GetBoundsRect() const override { return {}; }
  void SetBoundsRect(const TRect&) override {}
  void BringToTop() override {}
  double GetScaleFactor() const override { return scale_; }

 private:
  double scale_;
};

// The options and the flag are removed before the name is read, so NAME may stand before, between
// or after them.
int WinRectCommand(const probe::Args& arguments) {
  probe::Args args = arguments;
  const std::string monitors = TakeOption(args, "--monitors");
  const std::string scale_text = TakeOption(args, "--scale");
  // The flag has no value, so TakeOption would wrongly swallow the next argument. Returning
  // straight after the erase keeps the loop from going on over shifted elements.
  const bool maximized = [&] {
    for (size_t i = 0; i < args.size(); ++i)
      if (args[i] == "--maximized") {
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
      }
    return false;
  }();
  probe::NeedArgs(args, 1, "NAME --monitors \"X,Y,W,H[,primary][,id]; ...\" [--scale S] [--maximized]");
  const std::u16string name = Utf8ToUtf16(args[0]);
  args.erase(args.begin());
  NoMoreArgs(args);
  if (monitors.empty()) throw probe::Error("--monitors is required");
  // Declared before the manager and the store, so the fake layout is in force when they are
  // created and is removed after they are destroyed.
  platform::ThxMonitorListOverride layout(ParseMonitors(monitors));
  // Stays null without --scale, and LoadWindowRect is then called with a null window.
  std::unique_ptr<ScaledWindow> window;
  if (!scale_text.empty()) {
    const double scale = probe::ToDouble(scale_text, "S");
    // Written as a negated ">" so that NaN is refused too: each ordered comparison with NaN is
    // false.
    if (!(scale > 0)) throw probe::Error("the scale must be positive");
    window = std::make_unique<ScaledWindow>(scale);
  }
  std::unique_ptr<TzvFileMgr> mgr = QuietFileMgr();
  TzvOptionsBase store(*mgr);
  TWindowState state = wsNormal;
  TRect rect;
  const bool found = store.LoadWindowRect(name, window.get(), maximized, state, rect);
  std::printf("result: %s\n", found ? "true" : "false");
  // The rectangle and state are printed only on success, in the same X,Y,W,H order that --monitors
  // takes. A miss is a normal answer: it prints "result: false" and the command still returns 0.
  if (found) {
    std::printf("rect: %d,%d,%d,%d\n", rect.Left, rect.Top, rect.Width(), rect.Height());
    std::printf("state: %d\n", static_cast<int>(state));
  }
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("dump", "[--scope C|U|W|H|K|RC]", DumpCommand);
ZV_PROBE_COMMAND("winrect", "NAME --monitors \"X,Y,W,H[,primary][,id]; ...\" [--scale S] [--maximized]",
                 WinRectCommand);

}  // namespace zv

namespace zv {
namespace {

int ConvertCommand(const probe::Args& arguments) {
  probe::Args args = arguments;
  const std::string monitors = TakeOption(args, "--monitors");
  NoMoreArgs(args);
  // Held by pointer because the override is optional: without --monitors none is created. Declared
  // at function level, it stays in force through the whole conversion.
  std::unique_ptr<platform::ThxMonitorListOverride> layout;
  if (!monitors.empty()) layout = std::make_unique<platform::ThxMonitorListOverride>(ParseMonitors(monitors));
  std::unique_ptr<TzvFileMgr> mgr = QuietFileMgr();
  // The hook is shared by the whole class, not tied to this manager, so it is set before the
  // conversion starts and cleared after it.
  TzvConvertSettingsBase::OnConvertLog = [](const std::string& kind, const std::string& file) {
    std::printf("%s: %s\n", kind.c_str(), file.c_str());
    // Flushed line by line, so what was already reported is out even if the process dies midway.
    std::fflush(stdout);
  };
  TzvConvertSettingsBase::ConvertSettings(*mgr);
  TzvConvertSettingsBase::OnConvertLog = nullptr;
  // Printed only when ConvertSettings returned without throwing, so its absence tells a caller
  // that the run broke off.
  std::printf("done: yes\n");
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("convert", "[--monitors \"X,Y,W,H[,primary][,id]; ...\"]", ConvertCommand);

}  // namespace zv
