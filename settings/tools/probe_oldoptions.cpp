// The import of an older generation's output options.
//
//   import-old OPTIONS.ini [--computer FILE] --type live|foldback|nursery|message|foldback-message
//              [--output WxH]
//       the output's built-in global theme with the old options copied in
//       over one screen of WxH (1024x768 without --output): "output:", then
//       every value written in order ("SLIDE/UID/SECTION/KEY: type value",
//       globals as "P/SECTION/KEY: type value") and the rectangles of the
//       elements written ("rect SLIDE/UID: x y w h").
//   profile-convert HOME PROFILE
//       the profile conversion of PROFILE in the program started on the
//       home HOME (the import registered by the program's start-up): "kind:", "result:", then
//       for each settings file written "file: NAME" and the stored values of
//       its theme in the same form (own values of each element, the "P"
//       globals) with the element rectangles.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "HX.Files.h"
#include "HX.PropertySet.h"
#include "HX.Screens.h"
#include "HX.Strings.h"
#include "ZV.ConvertData.h"
#include "ZV.FileMgr.h"
#include "ZV.OldOptionsImport.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ProfileDB.h"
#include "ZV.ShowController.h"
#include "ZVform.Options.VCL.h"
#include "probe_settings_print.h"
#include "zvprobe.h"
#include "zvprobe_program.h"

namespace zv {
namespace {

using probe::Args;
using probe::Error;
using settings_probe::Utf8;

// Formats by the field type, not by what the variant holds, so a variant carrying text is
// converted here. Both commands use it, which keeps their output in one form.
std::string ValueText(ThxFieldType Type, const ThxVariant& Value) {
  char text[64];
  switch (Type) {
    case dtStr:
      return "\"" + Utf8(Value.ToString()) + "\"";
    case dtNumeric:
      // Six significant digits: 0.123456789 prints as 0.123457 and 1234567 as 1.23457e+06, so
      // smaller differences do not show.
      std::snprintf(text, sizeof text, "%.6g", Value.ToDouble());
      return text;
    case dtBoolean:
      return Value.ToBoolean() ? "true" : "false";
    // The remaining field types all print as whole numbers.
    default:
      return std::to_string(Value.ToInt64());
  }
}

// Drops a leading "dt" only: dtNumeric gives "Numeric", while a name without that prefix stays
// whole.
std::string TypeText(ThxFieldType Type) {
  std::string name = FieldTypeName(Type);
  return name.rfind("dt", 0) == 0 ? name.substr(2) : name;
}

// "SLIDE/UID", with "?" in place of the slide's UID for an element that has no slide.
std::string ElementPath(ThxSlideElement* Element) {
  return Utf8(Element->Slide() ? Element->Slide()->UID() : u"?") + "/" + Utf8(Element->UID());
}

void PrintRect(ThxSlideElement* Element) {
  const ThxVectorRectF d = Element->Dims();
  std::printf("rect %s: %.6g %.6g %.6g %.6g\n", ElementPath(Element).c_str(), double(d.Left), double(d.Top),
              double(d.Width), double(d.Height));
}

// The values held in a set, nested sets joined by "/", sorted by name.
void PrintSet(const std::string& Prefix, const ThxPropertySet& Set) {
  // The map orders the keys by their UTF-16 code units, so the output does not depend on the set's
  // own order. Its pointers are borrowed from Set, which must stay unchanged during the loop.
  std::map<std::u16string, ThxPropertyValue*> sorted;
  for (const auto& [key, value] : Set.Values()) sorted[key] = value.get();
  for (const auto& [key, value] : sorted) {
    // Keys starting with "$" are left out, along with any set nested under them.
    if (!key.empty() && key[0] == u'$') continue;
    if (value->FieldType() == dtPropSet) {
      // The key joins the prefix: with prefix "P/", a set "A" holding "B" prints as "P/A/B". A set
      // field without a set prints nothing.
      if (value->GetPropSet()) PrintSet(Prefix + Utf8(key) + "/", *value->GetPropSet());
      continue;
    }
    if (value->IsNull()) continue;
    // Values go through their text, and ValueText converts that back by field type. Numeric fields
    // are replaced below by the double itself, so they skip the text step.
    ThxVariant v = ThxVariant::Text(value->AsString());
    if (value->FieldType() == dtNumeric) v = ThxVariant::Double(value->AsDouble());
    std::printf("%s%s: %s %s\n", Prefix.c_str(), Utf8(key).c_str(), TypeText(value->FieldType()).c_str(),
                ValueText(value->FieldType(), v).c_str());
  }
}

// Leaves Type untouched when it returns false, so the caller may read it only after true. An empty
// text, as when --type was not given, is not in the table and fails too.
bool ParseType(const std::string& Text, ThxOptionsConvertType& Type) {
  static const std::map<std::string, ThxOptionsConvertType> kTypes = {
      {"live", octLive},         {"foldback", octFoldBack},        {"nursery", octLiveNursery},
      {"message", octLiveMessage}, {"foldback-message", octFoldBackMessage}};
  const auto found = kTypes.find(Text);
  if (found == kTypes.end()) return false;
  Type = found->second;
  return true;
}

int ImportOldCommand(const Args& args) {
  constexpr char kUsage[] =
      "import-old OPTIONS.ini [--computer FILE] --type live|foldback|nursery|message|foldback-message [--output WxH]";
  std::string options, computer, type;
  int width = 1024, height = 768;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Checked ahead of the branches, so each args[++i] below stays in range. The increment also
    // keeps the option's value from being read as the next argument.
    if ((a == "--computer" || a == "--type" || a == "--output") && i + 1 >= args.size())
      throw Error(a + " needs a value");
    if (a == "--computer") {
      computer = args[++i];
    } else if (a == "--type") {
      type = args[++i];
    } else if (a == "--output") {
      const std::string size = args[++i];
      // Splits at the first "x": for "1920x1080" x is 4, giving "1920" and "1080".
      const size_t x = size.find('x');
      if (x == std::string::npos) throw Error("--output takes WxH: " + size);
      width = probe::ToInt<int>(size.substr(0, x), "width");
      height = probe::ToInt<int>(size.substr(x + 1), "height");
    } else if (options.empty()) {
      // The first word that is no option is the options file; a second one ends in the usage
      // error.
      options = a;
    } else {
      throw Error(std::string("usage: ") + kUsage);
    }
  }
  ThxOptionsConvertType kind;
  // The order matters: kind has a value only once ParseType has returned true, and every other
  // outcome throws here.
  if (options.empty() || !ParseType(type, kind)) throw Error(std::string("usage: ") + kUsage);
  if (!FileExists(options)) throw Error("no such file: " + options);

  probe::TProgram program;
  // Set up before the theme is made and kept as a local, so it lives until the command returns.
  ThxScreensOverride screens({MakeScreen(width, height, 96)});
  std::unique_ptr<ThxPresentation> theme = MakeOldOptionsTheme(kind);
  std::printf("type: %s\n", OptionsConvertTypeName(kind));
  const TRect output = GetOldOutputRect(theme.get());
  std::printf("output: %dx%d\n", output.Width(), output.Height());
  std::vector<ThxSlideElement*> written;
  std::set<ThxSlideElement*> seen;
  // The callback prints each value as it is reported, so the lines follow the order of writing and
  // are not sorted as in PrintSet.
  TForm_Options::CopyOldZevarinthalOptions(
      theme.get(), kind, options, computer,
      [&](ThxSlideElement* Element, const std::u16string& Section, const std::u16string& Key, ThxFieldType FieldType,
          const ThxVariant& Value) {
        const std::string where = Element ? ElementPath(Element) : std::string("P");
        std::printf("%s/%s/%s: %s %s\n", where.c_str(), Utf8(Section).c_str(), Utf8(Key).c_str(),
                    TypeText(FieldType).c_str(), ValueText(FieldType, Value).c_str());
        // seen filters repeats while written keeps the order of first writes: values for A, B, A
        // list A, B. Values without an element add no rectangle.
        if (Element && seen.insert(Element).second) written.push_back(Element);
      });
  // Printed after the copy has finished, so the rectangles show the final dimensions, not those
  // between two writes.
  for (ThxSlideElement* e : written) PrintRect(e);
  return 0;
}

int ProfileConvertCommand(const Args& args) {
  probe::NeedArgs(args, 2, "profile-convert HOME PROFILE");
  if (!DirectoryExists(args[0])) throw Error("no such folder: " + args[0]);
  probe::TProgram program({.Home = args[0]});
  ThxScreensOverride screens({MakeScreen(1024, 768, 96)});

  std::unique_ptr<TzvFileMgr> mgr = TzvFileMgr::CreateQuick(7);
  TzvProfile profile(mgr.get());
  const int loaded = profile.LoadByName(args[1]);
  // Any result other than 0 stops the command before the conversion starts.
  if (loaded != 0) throw Error("profile " + args[1] + " does not load: result " + std::to_string(loaded));
  TzvConvertProfile convert(mgr.get(), &profile);
  const TzvDatabaseConvertType kind = convert.ConvertType();
  std::printf("kind: %s\n", ConvertTypeName(kind));
  const bool ok = convert.Convert(kind);
  // A false result does not end the command; the files that exist are still listed and the exit
  // code stays 0.
  std::printf("result: %s\n", ok ? "true" : "false");

  // Declared outside the loop because its presentation list is handed to every load below.
  ThxShowController controller;
  for (int index = 0; index < 5; ++index) {
    const std::string file = profile.SharedDataOptionsProfileDataPath() + ProfileDBFileName(index);
    // Indices 0 to 4 are tried in turn, and one without a file is passed over silently.
    if (!FileExists(file)) continue;
    std::printf("file: %s\n", ProfileDBFileName(index).c_str());
    ThxPresentationList& list = controller.PresentationList();
    ThxPresentation* theme =
        ThxPresentationsLoader::DBFileToPresentation(mgr.get(), file, &list, nullptr, nullptr, u"", u"", 0, false);
    // The "file:" line is already out by now, so a file that gives no theme shows as that line
    // alone.
    if (!theme) continue;
    if (ThxPropertySet* globals = theme->Globals())
      if (ThxPropertyValue* p = globals->Field(u"P"); p && p->GetPropSet())
        PrintSet("P/", *p->GetPropSet());
    for (int s = 0; s < theme->SlideCount(); ++s) {
      ThxSlide* slide = theme->Slides(s);
      for (int e = 0; e < slide->ElementCount(); ++e) {
        ThxSlideElement* element = slide->Elements(e);
        PrintSet(ElementPath(element) + "/", element->StyleProperties());
        // Every element gets its rectangle here, even when PrintSet found no values, unlike
        // import-old, which prints only elements written to.
        PrintRect(element);
      }
    }
  }
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("import-old",
                 "OPTIONS.ini [--computer FILE] --type live|foldback|nursery|message|foldback-message [--output WxH]",
                 ImportOldCommand);
ZV_PROBE_COMMAND("profile-convert", "HOME PROFILE", ProfileConvertCommand);

}  // namespace zv
