// The model probe's table listing:
//   tables [--file NAME]... [--uid UID]...
//     the presentation type of each file name, the parse, row, caption and
//     flag of each uid, then the fixed tables: the theme elements with their
//     captions, the text template styles, and every section, field, type
//     and value of the built-in presentation defaults (sorted by name).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "HX.Strings.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "zvprobe.h"

namespace {

using zv::probe::Args;
using zv::probe::Error;

// Indexed directly by the result of PresentationTypeFromExt, so the entries must keep that
// enumeration's order and cover each value it can return.
const char* const kPresentationTypeNames[] = {
    "ptNone", "ptVideo", "ptImage", "ptFeed", "ptDVD", "ptAudio", "ptSong", "ptScripture", "ptPresentation",
    "ptWeb", "ptPowerPoint", "ptTheme", "ptPresentationTheme", "ptSongTheme", "ptScriptureTheme",
    "ptFoldBack", "ptNursery", "ptMessage"};
const char* const kPushTypeNames[] = {"tptNone", "tptTarget", "tptSource"};
// Like the push names above, picked by a field of a theme element row, so a new enumerator needs
// its name at the same position here.
const char* const kStyleTypeNames[] = {
    "estNone", "estDefault", "estText", "estPresentation", "estSong", "estScripture", "estTitle", "estSubTitle",
    "estCopyright", "estMedia", "estFoldBack", "estFoldBackNextItem", "estFoldBackClock", "estNurseryAlert",
    "estMessageAlert", "estFoldBackSI"};

std::string U8(std::u16string_view text) { return zv::Utf16ToUtf8(text); }

// The parse, the index and the flag are each worked out from the uid itself; only the caption
// depends on an earlier result, the index.
void PrintUID(const std::string& uid) {
  const std::u16string text = zv::Utf8ToUtf16(uid);
  std::u16string name;
  int number = 0;
  const bool parsed = zv::ParseThemeElementName(text, name, number);
  const int index = zv::ThemeElementIndex(text);
  // After a failed parse the number is printed as 0, whatever the parser left in it, while the
  // name is printed as it stands.
  std::printf("uid %s parse=%s name=%s number=%d index=%d caption=\"%s\" flag=%d\n", uid.c_str(),
              parsed ? "true" : "false", U8(name).c_str(), parsed ? number : 0, index,
              U8(zv::ThemeElementCaption(index)).c_str(), zv::ThemeElementFlag(text));
}

void PrintTables() {
  std::printf("theme-elements:\n");
  for (int row = 0; row < zv::kThemeElementCount; ++row) {
    const zv::TThemeElementInfo& info = zv::ThemeElementRow(row);
    std::printf("  %d %s hint=\"%s\" %s %s caption=\"%s\"\n", row, U8(info.UID).c_str(), U8(info.HintText).c_str(),
                kPushTypeNames[info.PushType], kStyleTypeNames[info.ElementStyleType],
                U8(zv::ThemeElementCaption(row)).c_str());
  }
  std::printf("template-styles:\n");
  // Here row only walks the table: the number printed is the style's own StyleNo, not its position
  // as for the theme elements.
  for (int row = 0; row < zv::kTemplateStyleCount; ++row) {
    const zv::TTemplateStyleInfo& style = zv::TemplateStyleRow(row);
    std::printf("  %d parent=%d never-list-item=%s\n", style.StyleNo, style.ParentStyleNo,
                style.NeverListItem ? "yes" : "no");
  }
}

// Calls itself for nested sections, handing down the path so far: a section "A" at the top prints
// "[A]", and its field "B" then prints as "A/B". An empty section leaves just its heading.
void PrintSection(const zv::ThxPropertySet& Set, const std::string& Path) {
  std::vector<std::u16string> names;
  for (const auto& entry : Set.Values()) names.push_back(entry.first);
  // Makes the listing independent of the order in which Values() yields its entries. The
  // comparison is by UTF-16 code unit, so "Z" comes before "a".
  std::sort(names.begin(), names.end());
  for (const std::u16string& name : names) {
    zv::ThxPropertyValue* value = Set.Field(name);
    const std::string path = Path.empty() ? U8(name) : Path + "/" + U8(name);
    if (value->FieldType() == zv::dtPropSet) {
      std::printf("  [%s]\n", path.c_str());
      PrintSection(*value->GetPropSet(), path);
    } else {
      std::printf("  %s %s %s\n", path.c_str(), zv::FieldTypeName(value->FieldType()), U8(value->AsString()).c_str());
    }
  }
}

constexpr const char* kTablesUsage = "[--file NAME]... [--uid UID]...";

int RunTables(const Args& args) {
  for (size_t i = 0; i < args.size(); i += 2) {
    // Options are taken in pairs and handled at once, so for "--file a.mp4 --uid" the file's line
    // is already printed when the missing value raises the error, and the tables are not reached.
    if (i + 1 >= args.size()) throw Error(std::string("missing value for ") + args[i]);
    if (args[i] == "--file")
      std::printf("file %s %s\n", args[i + 1].c_str(),
                  kPresentationTypeNames[zv::PresentationTypeFromExt(zv::Utf8ToUtf16(args[i + 1]))]);
    else if (args[i] == "--uid")
      PrintUID(args[i + 1]);
    else
      throw Error("unknown option " + args[i] + "; usage: tables " + kTablesUsage);
  }
  PrintTables();
  std::printf("defaults:\n");
  PrintSection(zv::ThxPresentationDefaults(), "");
  return 0;
}

ZV_PROBE_COMMAND("tables", kTablesUsage, RunTables);

}  // namespace
