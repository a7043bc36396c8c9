// Subcommands for the formatting model: character attributes and run lists.
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "HX.AdvEditAttributes.h"
#include "HX.DPIHelper.h"
#include "HX.SysUtils.h"
#include "probe_text.h"
#include "zvprobe.h"

namespace {

using namespace zv;
using zv::probe::Args;
using zv::probe::G;
using zv::probe::Shown;

// The star takes the minimum digit count from the argument: 255 with a width of 6 gives 0x0000FF.
// A longer value is printed in full, never cut.
std::string Hex(uint32_t v, int width) {
  char b[32];
  std::snprintf(b, sizeof b, "0x%0*X", width, v);
  return b;
}
std::string B(bool v) { return v ? "true" : "false"; }

// Tests each enum value from 0 up to and including avEverythingExceptListStyles, so the names come
// out in enum order and a value placed after that one would not be listed.
std::string VarsText(TaeTextAttributeVars vars) {
  std::string out = "[";
  for (int i = 0; i <= static_cast<int>(TaeAttributeVar::avEverythingExceptListStyles); ++i) {
    auto v = static_cast<TaeAttributeVar>(i);
    if (!vars.Contains(v)) continue;
    // The string starts as "[", so a length above 1 means that a name is already there and a comma
    // is due.
    if (out.size() > 1) out += ", ";
    out += AttributeVarName(v);
  }
  return out + "]";
}

using Entries = std::vector<std::pair<std::string, std::string>>;

// Turns the attributes into name and text pairs in a fixed order. AttrsHash compares two dumps by
// index, so the list must have the same entries in the same order on each call. The DPI helper is
// needed for the pixel values near the end.
Entries Dump(const TaeTextAttributes& a, const IhxDPIHelper& dpi) {
  return {
      {"Font", Utf16ToUtf8(a.Font())},
      {"Size", G(a.Size())},
      {"SizeRaw", G(a.SizeRaw())},
      {"SizeInt", std::to_string(a.SizeInt())},
      {"SizeScaled", G(a.SizeScaled())},
      {"SizeOffset", G(a.SizeOffset())},
      {"DefaultSize", G(a.DefaultSize())},
      {"AutoSizeFactor", G(a.AutoSizeFactor())},
      {"ScaleFactor", G(a.ScaleFactor())},
      {"Color", Hex(a.Color(), 6)},
      {"BGColor", Hex(a.BGColor(), 6)},
      {"Alpha", std::to_string(a.Alpha())},
      {"IsBold", B(a.IsBold())},
      {"IsItalic", B(a.IsItalic())},
      {"IsStrikethrough", B(a.IsStrikethrough())},
      {"IsUnderline", B(a.IsUnderline())},
      {"IsSuperscript", B(a.IsSuperscript())},
      {"IsSubscript", B(a.IsSubscript())},
      {"IsStroked", B(a.IsStroked())},
      {"IsShadowed", B(a.IsShadowed())},
      {"StrokeColor", Hex(a.StrokeColor(), 6)},
      {"StrokeAlpha", std::to_string(a.StrokeAlpha())},
      {"StrokeWidthFactor", G(a.StrokeWidthFactor())},
      {"StrokeJoin", std::to_string(static_cast<int>(a.StrokeJoin()))},
      {"StrokePosition", std::to_string(static_cast<int>(a.StrokePosition()))},
      {"ShadowColor", Hex(a.ShadowColor(), 6)},
      {"ShadowAlpha", std::to_string(a.ShadowAlpha())},
      {"ShadowRadiusFactor", G(a.ShadowRadiusFactor())},
      {"ShadowAngle", std::to_string(a.ShadowAngle())},
      {"ShadowOffsetFactor", G(a.ShadowOffsetFactor())},
      {"TemplateStyle", std::to_string(a.TemplateStyle())},
      {"Tag", std::to_string(a.Tag())},
      {"Misspelled", std::to_string(a.Misspelled())},
      {"Height", G(a.GetHeight(dpi))},
      {"StrokeWidth", G(a.GetStrokeWidth(dpi))},
      {"ShadowRadius", G(a.GetShadowRadius(dpi))},
      {"ShadowOffset", G(a.GetShadowOffset(dpi))},
      {"NonDefaultAttributes", VarsText(a.NonDefaultAttributes())},
  };
}

int AttrsDefault(const Args&) {
  TaeTextAttributes a;
  ThxDPIHelper dpi;
  // Nothing is set on either object beforehand, so this prints the state their constructors leave.
  for (const auto& [k, v] : Dump(a, dpi)) std::printf("%s: %s\n", k.c_str(), v.c_str());
  return 0;
}

// A script is a file of lines, or (when no such file exists) the argument
// itself with lines separated by ";".
std::vector<std::string> ScriptLines(const std::string& arg) {
  std::vector<std::string> lines;
  // Whether the argument is a file is decided simply by trying to open it, so an existing file
  // wins over a script of the same text.
  std::ifstream file(arg);
  std::string text;
  if (file) {
    std::stringstream ss;
    ss << file.rdbuf();
    text = ss.str();
  } else {
    text = arg;
    // Only an inline script has its semicolons replaced: "SetBoldOn;Size 12" becomes two lines,
    // while a semicolon inside a file stays part of its line.
    for (char& c : text)
      if (c == ';') c = '\n';
  }
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    size_t start = line.find_first_not_of(' ');
    // Looks at the first character that is not a space, so an indented # still marks a comment.
    // Lines with nothing but spaces are dropped too.
    if (start == std::string::npos || line[start] == '#') continue;
    lines.push_back(line.substr(start));
  }
  return lines;
}

// Splits at any whitespace and treats several blanks as one, so no empty words appear; a blank
// line gives an empty list.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  std::string s;
  while (in >> s) w.push_back(s);
  return w;
}

using AttrSetter = std::function<void(TaeTextAttributes&, ThxDPIHelper&, const std::string&)>;

const std::map<std::string, AttrSetter>& AttrSetters() {
  using A = TaeTextAttributes;
  // The lambda runs once, at the first call, and the finished table is shared by later calls;
  // callers get a const reference and cannot alter it.
  static const std::map<std::string, AttrSetter> table = [] {
    std::map<std::string, AttrSetter> t;
    // For setters without a value: stores the member function pointer and calls it on the
    // attributes. Text after the name in the script is ignored.
    auto plain = [&](const char* name, void (A::*fn)()) {
      t[name] = [fn](A& a, ThxDPIHelper&, const std::string&) { (a.*fn)(); };
    };
    // For numeric setters: parses the value and uses the name in the error message. The closure
    // keeps only the pointer to the name, so name must be a string literal, which outlives the
    // table.
    auto num = [&](const char* name, std::function<void(A&, double)> fn) {
      t[name] = [fn, name](A& a, ThxDPIHelper&, const std::string& v) { fn(a, probe::ToDouble(v, name)); };
    };
    // For setters that take pixels: these need the DPI helper as well, so they get the one the
    // script is working with.
    auto px = [&](const char* name, void (A::*fn)(const IhxDPIHelper&, float)) {
      t[name] = [fn, name](A& a, ThxDPIHelper& d, const std::string& v) {
        (a.*fn)(d, probe::ToFloat(v, name));
      };
    };
    // These keys equal the method names, "Set" included, while the setters with a value below are
    // listed without it. "SetSizeDefault" and "Size" are therefore two separate entries.
    plain("SetBoldOn", &A::SetBoldOn); plain("SetBoldOff", &A::SetBoldOff); plain("SetBoldDefault", &A::SetBoldDefault);
    plain("SetItalicOn", &A::SetItalicOn); plain("SetItalicOff", &A::SetItalicOff);
    plain("SetItalicDefault", &A::SetItalicDefault);
    plain("SetStrikeThroughOn", &A::SetStrikeThroughOn); plain("SetStrikeThroughOff", &A::SetStrikeThroughOff);
    plain("SetUnderlineOn", &A::SetUnderlineOn); plain("SetUnderlineOff", &A::SetUnderlineOff);
    plain("SetSuperscriptOn", &A::SetSuperscriptOn); plain("SetSuperscriptOff", &A::SetSuperscriptOff);
    plain("SetSubscriptOn", &A::SetSubscriptOn); plain("SetSubscriptOff", &A::SetSubscriptOff);
    plain("SetStrokeOn", &A::SetStrokeOn); plain("SetStrokeOff", &A::SetStrokeOff);
    plain("SetStrokeOnDefault", &A::SetStrokeOnDefault);
    plain("SetShadowOn", &A::SetShadowOn); plain("SetShadowOff", &A::SetShadowOff);
    plain("SetShadowOnDefault", &A::SetShadowOnDefault);
    plain("SetFontDefault", &A::SetFontDefault); plain("SetSizeDefault", &A::SetSizeDefault);
    plain("SetColorDefault", &A::SetColorDefault); plain("SetStrokeWidthDefault", &A::SetStrokeWidthDefault);
    plain("SetAllDefault", &A::SetAllDefault); plain("SetAllDefaultSoft", &A::SetAllDefaultSoft);
    plain("ClearAutoSizeFactor", &A::ClearAutoSizeFactor); plain("FontSizeReset", &A::FontSizeReset);
    plain("UnScale", &A::UnScale);
    // Values arrive as double and are narrowed here to the type of each setter, which lets one
    // parser serve them all.
    num("Size", [](A& a, double v) { a.SetSize(float(v)); });
    num("SizeRaw", [](A& a, double v) { a.SetSizeRaw(float(v)); });
    num("SizeOffset", [](A& a, double v) { a.SetSizeOffset(float(v)); });
    num("DefaultSize", [](A& a, double v) { a.SetDefaultSize(float(v)); });
    num("AutoSizeFactor", [](A& a, double v) { a.SetAutoSizeFactor(float(v)); });
    num("ScaleFactor", [](A& a, double v) { a.SetScaleFactor(float(v)); });
    num("ReScale", [](A& a, double v) { a.ReScale(float(v)); });
    // A double holds every 32-bit integer exactly, so a colour number loses nothing on its way
    // through the parser.
    num("Color", [](A& a, double v) { a.SetColor(TColor(v)); });
    num("BGColor", [](A& a, double v) { a.SetBGColor(TColor(v)); });
    num("Alpha", [](A& a, double v) { a.SetAlpha(uint8_t(v)); });
    num("StrokeColor", [](A& a, double v) { a.SetStrokeColor(TColor(v)); });
    num("StrokeAlpha", [](A& a, double v) { a.SetStrokeAlpha(uint8_t(v)); });
    num("StrokeWidthFactor", [](A& a, double v) { a.SetStrokeWidthFactor(float(v)); });
    // Enum values are given by number, in the same form in which Dump prints them.
    num("StrokeJoin", [](A& a, double v) { a.SetStrokeJoin(TaeStrokeJoin(int(v))); });
    num("StrokePosition", [](A& a, double v) { a.SetStrokePosition(TaeStrokePosition(int(v))); });
    num("ShadowColor", [](A& a, double v) { a.SetShadowColor(TColor(v)); });
    num("ShadowAlpha", [](A& a, double v) { a.SetShadowAlpha(uint8_t(v)); });
    num("ShadowRadiusFactor", [](A& a, double v) { a.SetShadowRadiusFactor(float(v)); });
    num("ShadowAngle", [](A& a, double v) { a.SetShadowAngle(int32_t(v)); });
    num("ShadowOffsetFactor", [](A& a, double v) { a.SetShadowOffsetFactor(float(v)); });
    num("TemplateStyle", [](A& a, double v) { a.SetTemplateStyle(int32_t(v)); });
    num("Tag", [](A& a, double v) { a.SetTag(int32_t(v)); });
    num("Misspelled", [](A& a, double v) { a.SetMisspelled(int32_t(v)); });
    // The pixel forms stand beside the factor forms such as StrokeWidthFactor; only these depend
    // on the DPI in force when their line runs.
    px("StrokeWidth", &A::SetStrokeWidth);
    px("ShadowRadius", &A::SetShadowRadius);
    px("ShadowOffset", &A::SetShadowOffset);
    // The value is everything after the first space of the line, so a family name with spaces, as
    // in "Font Courier New", arrives whole.
    t["Font"] = [](A& a, ThxDPIHelper&, const std::string& v) { a.SetFont(Utf8ToUtf16(v)); };
    // Changes the helper and not the attributes. It affects pixel setters on later lines, so its
    // place in the script matters, and also the hashes and pixel values printed at the end.
    t["DPI"] = [](A&, ThxDPIHelper& d, const std::string& v) { d.SetDPI(probe::ToInt<int32_t>(v, "DPI")); };
    return t;
  }();
  return table;
}

int AttrsHash(const Args& args) {
  probe::NeedArgs(args, 1, "SCRIPT");
  TaeTextAttributes a;
  ThxDPIHelper dpi;
  // Taken before the script runs, as the baseline that shows which entries the script changed.
  const Entries before = Dump(a, dpi);
  for (const auto& line : ScriptLines(args[0])) {
    auto space = line.find(' ');
    // With no space in the line, space is npos and substr returns the whole line as the name.
    std::string name = line.substr(0, space);
    // The npos case needs its own branch: npos + 1 wraps round to 0, and substr would return the
    // setter's name as its value.
    std::string value = space == std::string::npos ? "" : line.substr(space + 1);
    auto it = AttrSetters().find(name);
    if (it == AttrSetters().end()) throw probe::Error("unknown setter: " + name);
    it->second(a, dpi, value);
  }
  // Four of the hashes are computed with the DPI helper, so a DPI line in the script can reach
  // them; AttributesHash is taken from the attributes alone.
  std::printf("FormatCacheHash: %s\n", Hex(a.GetFormatCacheHash(dpi), 8).c_str());
  std::printf("StrokeCacheHash: %s\n", Hex(a.GetStrokeCacheHash(dpi), 8).c_str());
  std::printf("ShadowCacheHash: %s\n", Hex(a.GetShadowCacheHash(dpi), 8).c_str());
  std::printf("FinalRenderHash: %s\n", Hex(a.GetFinalRenderHash(dpi), 8).c_str());
  std::printf("AttributesHash: %s\n", Hex(a.AttributesHash(), 8).c_str());
  // The size and pixel values always; the rest where the script changed them.
  static const char* const always[] = {"Size", "SizeRaw", "Height", "StrokeWidth"};
  const Entries after = Dump(a, dpi);
  for (size_t i = 0; i < after.size(); ++i) {
    // Compares the printed texts at the same index of both dumps. A pixel value can differ because
    // the DPI changed, even if no attribute was set.
    bool show = after[i].second != before[i].second;
    for (const char* k : always) show = show || after[i].first == k;
    if (show) std::printf("%s: %s\n", after[i].first.c_str(), after[i].second.c_str());
  }
  return 0;
}

// Prints the start offset of each run, for instance [0, 5, 9], or [] for an empty list.
std::string Starts(const TaeTextRunAttributeList& list) {
  std::string out = "[";
  for (int i = 0; i < list.RunCount(); ++i) out += (i ? ", " : "") + std::to_string(list.GetRunOffset(i));
  return out + "]";
}

// Reads the words from index from onwards as numbers and accepts commas as well as spaces, so
// "0,5,9" and "0 5 9" give the same three values. The what text names the operation in a parse
// error.
std::vector<int32_t> Numbers(const std::vector<std::string>& w, size_t from, const char* what) {
  std::vector<int32_t> n;
  for (size_t i = from; i < w.size(); ++i) {
    std::string item = w[i];
    for (char& c : item)
      if (c == ',') c = ' ';
    for (const auto& part : Words(item)) n.push_back(probe::ToInt<int32_t>(part, what));
  }
  return n;
}

// Guards the indexing of n that follows each call. It checks only the minimum; surplus numbers
// pass.
void Need(const std::vector<int32_t>& n, size_t count, const std::string& line) {
  if (n.size() < count) throw probe::Error("too few numbers: " + line);
}

// Lines: "start S1 S2 ..." (runs with equal attributes), "add START [COLOR]",
// "insert INDEX COUNT", "delete INDEX COUNT NEWLENGTH", "split INDEX",
// "extract-right RUNINDEX", "append OFFSET S1 S2 ...", "combine".
int Runs(const Args& args) {
  probe::NeedArgs(args, 1, "SCRIPT");
  // A single list lives through the whole script, so each operation works on the result of the
  // lines before it. It starts out empty.
  auto list = std::make_unique<TaeTextRunAttributeList>();
  for (const auto& line : ScriptLines(args[0])) {
    auto w = Words(line);
    const std::string& op = w[0];
    auto n = Numbers(w, 1, op.c_str());
    // Echoed before the operation is carried out, so if that throws, the output still ends with
    // the line concerned.
    std::printf("> %s\n", line.c_str());
    if (op == "start") {
      // Replaces the list instead of adding to it, so a script can begin a new case halfway
      // through.
      list = std::make_unique<TaeTextRunAttributeList>();
      for (int32_t s : n) list->AddRunToEnd(s, nullptr);
    } else if (op == "add") {
      Need(n, 1, line);
      TaeTextAttributes a;
      // The colour is optional. Giving it makes the run's attributes differ from those of its
      // neighbours, which matters for a later "combine".
      if (n.size() > 1) a.SetColor(TColor(n[1]));
      list->AddRunToEnd(n[0], &a);
    } else if (op == "insert") {
      Need(n, 2, line);
      list->Insert(n[0], n[1]);
    } else if (op == "delete") {
      Need(n, 3, line);
      list->Delete(n[0], n[1], n[2]);
    } else if (op == "split") {
      Need(n, 1, line);
      list->Split(n[0]);
    } else if (op == "extract-right") {
      Need(n, 1, line);
      // The runs taken out come back as a list of their own, which is printed and then dropped;
      // the script goes on with what remains.
      auto right = list->ExtractRight(n[0]);
      std::printf("extracted: %s\n", Starts(*right).c_str());
    } else if (op == "append") {
      Need(n, 1, line);
      TaeTextRunAttributeList source;
      // Counting starts at 1 because n[0] is the offset: "append 10 0 4" builds a source with runs
      // at 0 and 4 and appends it with offset 10.
      for (size_t i = 1; i < n.size(); ++i) source.AddRunToEnd(n[i], nullptr);
      list->AppendRunList(n[0], source);
    } else if (op == "combine") {
      list->CombineIdenticalAttribRuns();
    } else {
      throw probe::Error("unknown run operation: " + op);
    }
    // Printed after each operation, so the output shows the effect of every step and not just the
    // final list.
    std::printf("runs: %s\n", Starts(*list).c_str());
  }
  return 0;
}

ZV_PROBE_COMMAND("attrs-default", "(prints a new character attributes object)", AttrsDefault);
ZV_PROBE_COMMAND("attrs-hash", "SCRIPT (setter lines, file or ';'-separated)", AttrsHash);
ZV_PROBE_COMMAND("runs", "SCRIPT (run-list operations, file or ';'-separated)", Runs);

}  // namespace
