// The "build" subcommand: runs a script of text-builder lines, one
// operation a line with the builder's own names ("BoldOn", "AddText In the
// beginning", "Alignment center", "ListLevelInc"), and prints the RTF and
// the plain text of the result.
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "HX.AdvEditTextBuilder.h"
#include "HX.SysUtils.h"
#include "probe_text.h"
#include "zvprobe.h"

namespace {

using namespace zv;
using zv::probe::Args;
using zv::probe::Error;

using TBuilderStep = void (TaeTextBuilder::*)();

// Holds the builder methods that take no argument, keyed by the exact, case-sensitive verb. A new
// method of this kind needs only an entry here; one with an argument needs a branch in RunLine.
const std::map<std::string, TBuilderStep>& Steps() {
  using B = TaeTextBuilder;
  static const std::map<std::string, TBuilderStep> steps = {
      {"Clear", &B::Clear},
      {"ResetAllAttributes", &B::ResetAllAttributes},
      {"ResetTextAttributes", &B::ResetTextAttributes},
      {"ResetParagraphAttributes", &B::ResetParagraphAttributes},
      {"NewLine", &B::NewLine},
      {"FontNameReset", &B::FontNameReset},
      {"SizeReset", &B::SizeReset},
      {"ColorReset", &B::ColorReset},
      {"BackgroundColorReset", &B::BackgroundColorReset},
      {"AlphaReset", &B::AlphaReset},
      {"BoldOn", &B::BoldOn},
      {"BoldOff", &B::BoldOff},
      {"BoldReset", &B::BoldReset},
      {"ItalicOn", &B::ItalicOn},
      {"ItalicOff", &B::ItalicOff},
      {"ItalicReset", &B::ItalicReset},
      {"UnderlineOn", &B::UnderlineOn},
      {"UnderlineOff", &B::UnderlineOff},
      {"UnderlineReset", &B::UnderlineReset},
      {"StrikeThroughOn", &B::StrikeThroughOn},
      {"StrikeThroughOff", &B::StrikeThroughOff},
      {"StrikeThroughReset", &B::StrikeThroughReset},
      {"SuperscriptOn", &B::SuperscriptOn},
      {"SuperscriptOff", &B::SuperscriptOff},
      {"SuperscriptReset", &B::SuperscriptReset},
      {"SubscriptOn", &B::SubscriptOn},
      {"SubscriptOff", &B::SubscriptOff},
      {"SubscriptReset", &B::SubscriptReset},
      {"StrokeOn", &B::StrokeOn},
      {"StrokeOff", &B::StrokeOff},
      {"StrokePropertiesReset", &B::StrokePropertiesReset},
      {"ShadowOn", &B::ShadowOn},
      {"ShadowOff", &B::ShadowOff},
      {"ShadowPropertiesReset", &B::ShadowPropertiesReset},
      {"AlignmentReset", &B::AlignmentReset},
      {"ParaMarginsReset", &B::ParaMarginsReset},
      {"ListLevelReset", &B::ListLevelReset},
      {"ListLevelInc", &B::ListLevelInc},
      {"ListLevelDec", &B::ListLevelDec},
  };
  return steps;
}

// Accepts just these three lower-case names. Anything else, an empty name included, throws and
// ends the run.
TaeParagraphAlignment AlignmentNamed(const std::string& name) {
  if (name == "left") return TaeParagraphAlignment::aepaLeft;
  if (name == "center") return TaeParagraphAlignment::aepaCenter;
  if (name == "right") return TaeParagraphAlignment::aepaRight;
  throw Error("unknown alignment " + name);
}

// Splits the line at its first space only, so the argument keeps its other spaces: "AddText In the
// beginning" adds "In the beginning".
void RunLine(TaeTextBuilder& builder, const std::string& line) {
  const size_t space = line.find(' ');
  const std::string verb = line.substr(0, space);
  // The test for npos is needed: npos + 1 wraps to 0, and a verb without an argument would get the
  // whole line as its argument.
  const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
  // Parsed only when a branch calls it, as for verbs such as AddText the argument is not a number.
  // The verb is passed along as the name of the value.
  auto number = [&] { return zv::probe::ToInt<int32_t>(rest, verb.c_str()); };
  // The table is tried first, and its steps ignore the argument: "BoldOn x" does the same as
  // "BoldOn".
  auto step = Steps().find(verb);
  if (step != Steps().end())
    (builder.*(step->second))();
  else if (verb == "AddText")
    builder.AddText(Utf8ToUtf16(rest));
  else if (verb == "AddTag") {
    // Splits at the last space, so a caption may contain spaces but the GUID may not: "AddTag two
    // words ID" gives the caption "two words" and the GUID "ID".
    const size_t split = rest.rfind(' ');
    if (split == std::string::npos) throw Error("usage: AddTag CAPTION GUID");
    builder.AddTag(Utf8ToUtf16(rest.substr(0, split)), Utf8ToUtf16(rest.substr(split + 1)));
  } else if (verb == "FontName")
    builder.FontName(Utf8ToUtf16(rest));
  else if (verb == "Size")
    builder.Size(number());
  else if (verb == "Color")
    builder.Color(static_cast<TColor>(number()));
  else if (verb == "BackgroundColor")
    builder.BackgroundColor(static_cast<TColor>(number()));
  else if (verb == "Alpha")
    builder.Alpha(static_cast<uint8_t>(number()));
  else if (verb == "Alignment")
    builder.Alignment(AlignmentNamed(rest));
  else if (verb == "ListLevel")
    builder.ListLevel(number());
  else if (verb == "ListBulletText")
    builder.ListBulletText(Utf8ToUtf16(rest));
  else if (verb == "TemplateStyleNo")
    builder.TemplateStyleNo(number());
  else if (verb == "RTF")
    builder.SetRTF(Utf8ToUtf16(rest));
  else
    throw Error("unknown builder line: " + line);
}

// One builder runs through the whole script, so attributes set on one line are still in force on
// the next. Output comes only after the last line, so a line that throws leaves nothing printed.
int BuildCommand(const Args& args) {
  zv::probe::NeedArgs(args, 1, "build SCRIPT");
  std::istringstream script(probe::ReadBytes(args[0]));
  TaeTextBuilder builder;
  for (std::string line; std::getline(script, line);) {
    // getline cuts at LF, so a script with CR LF line ends leaves a CR here. "BoldOn" would then
    // not be found in the table, and AddText would add the CR to the text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A '#' starts a comment only as the first character. After a leading space the verb is empty,
    // and RunLine rejects the line.
    if (line.empty() || line[0] == '#') continue;
    RunLine(builder, line);
  }
  std::printf("rtf: %s\n", Utf16ToUtf8(builder.RTF()).c_str());
  std::printf("text: %s\n", probe::Escaped(builder.Text()).c_str());
  return 0;
}

}  // namespace

// This help text is written by hand and lists only some of the verbs; the full set is the table in
// Steps together with the branches of RunLine.
ZV_PROBE_COMMAND("build",
                 "SCRIPT (lines: AddText TEXT, AddTag CAPTION GUID, NewLine, BoldOn, Size N, Color N, "
                 "Alignment left|center|right, ListLevelInc, TemplateStyleNo N, RTF TEXT, ...; prints the RTF "
                 "and the plain text)",
                 BuildCommand);
